#include "script.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <utility>

#include "printable.h"
#include "storage/regularfile.h"

namespace host {

namespace {

// The keys a script can press, with the engine's key codes for them.
struct NamedKey {
    const char* name;
    engine::KeyCode code;
};
constexpr NamedKey kKeys[] = {
    {"back", engine::KeyCode::Back},     {"backspace", engine::KeyCode::Backspace},
    {"up", engine::KeyCode::UpArrow},    {"down", engine::KeyCode::DownArrow},
    {"pageup", engine::KeyCode::PageUp}, {"pagedown", engine::KeyCode::PageDown},
    {"home", engine::KeyCode::Home},     {"end", engine::KeyCode::End},
    {"f1", engine::KeyCode::F1}};

// Frames and seconds are capped so a typing slip cannot make a run last for days.
constexpr int kMaxFrames = 30 * 60 * 60;
constexpr double kMaxSeconds = 60.0 * 60.0;
// Design coordinates may reach a little outside the screen, never far.
constexpr float kMaxCoordinate = 10000.0f;

// A word of the script inside a message: quoted, escaped and kept short.
constexpr size_t kShownWordBytes = 40;
std::string Quoted(const std::string& word) {
    // Appended piece by piece: GCC 12 warns falsely about "'" + text + "'".
    std::string quoted(1, '\'');
    quoted += Printable(word, kShownWordBytes);
    quoted += '\'';
    return quoted;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

bool ToFloat(const std::string& text, float& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(value) &&
           std::fabs(value) <= kMaxCoordinate;
}

bool ToFrames(const std::string& text, int& frames) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, frames);
    return r.ec == std::errc() && r.ptr == end && frames >= 1 && frames <= kMaxFrames;
}

bool ToPercent(const std::string& text, int& percent) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, percent);
    return r.ec == std::errc() && r.ptr == end && percent >= 1 && percent <= 100;
}

bool ToSeconds(const std::string& text, double& seconds) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, seconds);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(seconds) && seconds > 0.0 &&
           seconds <= kMaxSeconds;
}

// A screenshot name becomes a file name in the screenshots folder: keep it to one plain
// component so a script can never write elsewhere.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name.front() == '.') {
        return false;
    }
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

class LineParser {
public:
    LineParser(std::vector<std::string> words, ScriptStep& step, std::string& error)
        : words_(std::move(words)), step_(step), error_(error) {}

    bool Parse();

private:
    bool Fail(const std::string& message) {
        error_ = message;
        return false;
    }
    bool Arity(size_t count, const char* usage) {
        return words_.size() == count + 1 || Fail(std::string("expected '") + usage + "'");
    }
    bool Point(size_t at, engine::Vec2& point) {
        return (ToFloat(words_[at], point.x) && ToFloat(words_[at + 1], point.y)) ||
               Fail(Quoted(words_[at] + " " + words_[at + 1]) + " is not a design point");
    }
    bool Tap();
    bool Hover();
    bool Drag();
    bool Key();
    bool Wait();
    bool WaitDownloads();
    bool WaitProgress();
    bool Idle();
    bool Limit(size_t at);
    bool Screenshot();
    bool Memory();
    bool Bare(ScriptStep::Kind kind);

    std::vector<std::string> words_;
    ScriptStep& step_;
    std::string& error_;
};

bool LineParser::Parse() {
    const std::string& verb = words_[0];
    if (verb == "tap") {
        return Tap();
    }
    if (verb == "drag") {
        return Drag();
    }
    if (verb == "hover") {
        return Hover();
    }
    if (verb == "key") {
        return Key();
    }
    if (verb == "wait") {
        return Wait();
    }
    if (verb == "wait-downloads") {
        return WaitDownloads();
    }
    if (verb == "wait-progress") {
        return WaitProgress();
    }
    if (verb == "idle") {
        return Idle();
    }
    if (verb == "screenshot") {
        return Screenshot();
    }
    if (verb == "memory") {
        return Memory();
    }
    if (verb == "background") {
        return Bare(ScriptStep::Kind::Background);
    }
    if (verb == "foreground") {
        return Bare(ScriptStep::Kind::Foreground);
    }
    if (verb == "lose-context") {
        return Bare(ScriptStep::Kind::LoseContext);
    }
    if (verb == "quit") {
        return Bare(ScriptStep::Kind::Quit);
    }
    return Fail("unknown step " + Quoted(verb));
}

bool LineParser::Tap() {
    step_.kind = ScriptStep::Kind::Tap;
    return Arity(2, "tap X Y") && Point(1, step_.from);
}

bool LineParser::Hover() {
    step_.kind = ScriptStep::Kind::Hover;
    return Arity(2, "hover X Y") && Point(1, step_.from);
}

bool LineParser::Drag() {
    step_.kind = ScriptStep::Kind::Drag;
    if (!Arity(5, "drag X1 Y1 X2 Y2 FRAMES") || !Point(1, step_.from) || !Point(3, step_.to)) {
        return false;
    }
    return ToFrames(words_[5], step_.frames) ||
           Fail(Quoted(words_[5]) + " is not a frame count from 1 to " +
                std::to_string(kMaxFrames));
}

bool LineParser::Key() {
    step_.kind = ScriptStep::Kind::Key;
    if (!Arity(1, "key NAME")) {
        return false;
    }
    for (const NamedKey& key : kKeys) {
        if (words_[1] == key.name) {
            step_.keyName = key.name;
            step_.keyCode = key.code;
            return true;
        }
    }
    return Fail("unknown key " + Quoted(words_[1]) + " (known: back, backspace, up, down, pageup, pagedown, home, end, f1)");
}

bool LineParser::Wait() {
    step_.kind = ScriptStep::Kind::Wait;
    if (!Arity(1, "wait FRAMES or wait SECONDSs")) {
        return false;
    }
    const std::string& amount = words_[1];
    if (!amount.empty() && amount.back() == 's') {
        return ToSeconds(amount.substr(0, amount.size() - 1), step_.seconds) ||
               Fail(Quoted(amount) + " is not a time from 0 to " +
                    std::to_string(static_cast<int>(kMaxSeconds)) + " seconds");
    }
    return ToFrames(amount, step_.frames) ||
           Fail(Quoted(amount) + " is not a frame count from 1 to " + std::to_string(kMaxFrames));
}

bool LineParser::WaitDownloads() {
    step_.kind = ScriptStep::Kind::WaitDownloads;
    if (words_.size() > 2) {
        return Fail("expected 'wait-downloads [SECONDS]'");
    }
    return Limit(1);
}

bool LineParser::WaitProgress() {
    step_.kind = ScriptStep::Kind::WaitProgress;
    if (words_.size() < 2 || words_.size() > 3) {
        return Fail("expected 'wait-progress PERCENT [SECONDS]'");
    }
    return (ToPercent(words_[1], step_.percent) ||
            Fail(Quoted(words_[1]) + " is not a percentage from 1 to 100")) &&
           Limit(2);
}

bool LineParser::Idle() {
    step_.kind = ScriptStep::Kind::Idle;
    if (!Arity(1, "idle SECONDSs")) {
        return false;
    }
    const std::string& amount = words_[1];
    return (amount.size() > 1 && amount.back() == 's' &&
            ToSeconds(amount.substr(0, amount.size() - 1), step_.seconds)) ||
           Fail(Quoted(amount) + " is not a time from 0 to " +
                std::to_string(static_cast<int>(kMaxSeconds)) + " seconds, such as 10s");
}

// The optional limit of a real-time wait, the word at `at`; "12" and "12s" both mean seconds.
bool LineParser::Limit(size_t at) {
    step_.seconds = ScriptStep::kDownloadWaitSeconds;
    if (words_.size() <= at) {
        return true;
    }
    std::string amount = words_[at];
    if (amount.size() > 1 && amount.back() == 's') {
        amount.pop_back();
    }
    return ToSeconds(amount, step_.seconds) ||
           Fail(Quoted(words_[at]) + " is not a time from 0 to " +
                std::to_string(static_cast<int>(kMaxSeconds)) + " seconds");
}

bool LineParser::Screenshot() {
    step_.kind = ScriptStep::Kind::Screenshot;
    if (!Arity(1, "screenshot NAME")) {
        return false;
    }
    step_.name = words_[1];
    if (step_.name.size() > 4 && step_.name.ends_with(".png")) {
        step_.name.resize(step_.name.size() - 4);
    }
    return IsPlainName(step_.name) ||
           Fail(Quoted(words_[1]) + " is not a plain file name (letters, digits, - _ .)");
}

bool LineParser::Memory() {
    step_.kind = ScriptStep::Kind::Memory;
    if (!Arity(1, "memory NAME")) {
        return false;
    }
    step_.name = words_[1];
    return IsPlainName(step_.name) ||
           Fail(Quoted(words_[1]) + " is not a plain name (letters, digits, - _ .)");
}

bool LineParser::Bare(ScriptStep::Kind kind) {
    step_.kind = kind;
    return Arity(0, words_[0].c_str());
}

}  // namespace

bool Script::HasScreenshots() const {
    for (const ScriptStep& step : steps) {
        if (step.kind == ScriptStep::Kind::Screenshot) {
            return true;
        }
    }
    return false;
}

bool ParseScript(const std::string& text, Script& script, std::string& error) {
    script.steps.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.size() > kMaxScriptLineBytes) {
            error = std::to_string(number) + ": the line is longer than " +
                    std::to_string(kMaxScriptLineBytes) + " bytes";
            return false;
        }
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.resize(hash);
        }
        std::vector<std::string> words = Words(line);
        if (words.empty()) {
            continue;
        }
        ScriptStep step;
        step.line = number;
        std::string problem;
        if (!LineParser(std::move(words), step, problem).Parse()) {
            error = std::to_string(number) + ": " + problem;
            return false;
        }
        script.steps.push_back(step);
    }
    return true;
}

bool LoadScriptFile(const std::string& path, Script& script, std::string& error) {
    constexpr size_t kShownPathBytes = 200;
    const std::string shown = Printable(path, kShownPathBytes);
    std::string text;
    switch (fund::ReadRegularFile(path, kMaxScriptBytes, text)) {
        case fund::FileRead::Ok:
            break;
        case fund::FileRead::Folder:
            error = shown + " is a folder, not a script";
            return false;
        case fund::FileRead::NotRegular:
            error = shown + " is not a regular file, so it cannot be a script";
            return false;
        case fund::FileRead::TooLarge:
            error = shown + " is larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) +
                    " MiB, too large for a script";
            return false;
        case fund::FileRead::Missing:
        case fund::FileRead::Unreadable:
            error = "cannot read the script " + shown;
            return false;
    }
    std::string problem;
    if (!ParseScript(text, script, problem)) {
        error = shown + ":" + problem;
        return false;
    }
    return true;
}

}  // namespace host
