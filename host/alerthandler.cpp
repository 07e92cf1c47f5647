#include "alerthandler.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstdio>

#include "engine/Log.h"

namespace host {

namespace {
constexpr std::array<const char*, 5> kMarkedTitles = {"@cmd@", "@openurl@", "@analytics_page@",
                                                      "@analytics_event@", "@download@"};
}  // namespace

bool IsMarkedTitle(const std::string& title) {
    for (const char* marked : kMarkedTitles) {
        if (title == marked) {
            return true;
        }
    }
    return false;
}

std::string EscapeForLog(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

AlertHandler::AlertHandler(const std::string& storageDir, bool headless)
    : headless_(headless), log_(std::fopen((storageDir + "/" + kLogFileName).c_str(), "ab")) {
    if (!log_) {
        DUO_LOGW("host", "cannot open the command log in %s", storageDir.c_str());
    }
}

void AlertHandler::WriteLine(const std::string& line, bool echo) {
    if (log_) {
        std::fprintf(log_.get(), "%s\n", line.c_str());
        std::fflush(log_.get());
    }
    if (echo) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

void AlertHandler::OnAlert(const std::string& text, const std::string& title) {
    if (IsMarkedTitle(title)) {
        WriteLine(title + " " + EscapeForLog(text), headless_);
        return;
    }
    WriteLine("alert [" + EscapeForLog(title) + "] " + EscapeForLog(text), headless_);
    if (!headless_) {
        pending_.push_back({title, text});
    }
}

void AlertHandler::ShowPending(SDL_Window* parent) {
    std::vector<Pending> showing;
    showing.swap(pending_);
    for (const Pending& alert : showing) {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, alert.title.c_str(),
                                     alert.text.c_str(), parent) != 0) {
            DUO_LOGW("host", "cannot show an alert box: %s", SDL_GetError());
        }
    }
}

}  // namespace host
