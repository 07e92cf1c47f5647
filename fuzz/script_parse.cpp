// The headless script parser on any text: a script it accepts holds only steps whose
// values lie in their ranges, in line order; one it refuses says which line and why in one
// short line without raw control bytes.
#include <cstdint>
#include <string>

#include "script.h"

namespace {

bool IsPlain(const std::string& text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > host::kMaxScriptBytes) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    host::Script script;
    std::string error;
    if (!host::ParseScript(text, script, error)) {
        // The line number, ": ", then a message of bounded length.
        const size_t colon = error.find(": ");
        if (colon == 0 || colon == std::string::npos || error.size() > 300 || !IsPlain(error) ||
            error.find_first_not_of("0123456789") != colon) {
            __builtin_trap();
        }
        return 0;
    }
    int line = 0;
    for (const host::ScriptStep& step : script.steps) {
        using Kind = host::ScriptStep::Kind;
        if (step.line <= line) {
            __builtin_trap();
        }
        line = step.line;
        const bool framesOk = step.kind == Kind::Drag   ? step.frames >= 1
                              : step.kind == Kind::Wait ? (step.frames >= 1) != (step.seconds > 0)
                                                        : true;
        const bool nameOk = step.kind != Kind::Screenshot ||
                            (!step.name.empty() && step.name.front() != '.' &&
                             step.name.find('/') == std::string::npos && IsPlain(step.name));
        const bool waitOk = (step.kind != Kind::WaitDownloads && step.kind != Kind::WaitProgress) ||
                            step.seconds > 0;
        const bool percentOk =
            step.kind != Kind::WaitProgress || (step.percent >= 1 && step.percent <= 100);
        if (!framesOk || !nameOk || !waitOk || !percentOk) {
            __builtin_trap();
        }
    }
    return 0;
}
