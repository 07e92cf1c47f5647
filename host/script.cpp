/*
 * Turns the text of a script into a list of steps, or into one message about the first line it
 * cannot accept. LoadScriptFile reads the file under a size cap and hands the text to ParseScript,
 * which cuts it into lines, drops comments and splits the rest into words. A LineParser for each
 * remaining line picks a method by the first word, and that method fills one ScriptStep. Numbers
 * and names are checked against their ranges here, before any step runs. A message gains its line
 * number in ParseScript and the path in LoadScriptFile.
 */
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
// Letters and digits by themselves ("a", "7"); these by name.
constexpr NamedKey kKeys[] = {
    {"back", engine::KeyCode::Back},         {"backspace", engine::KeyCode::Backspace},
    {"plus", engine::KeyCode::Plus},         {"minus", engine::KeyCode::Minus},
    {"equals", engine::KeyCode::Equals},     {"space", engine::KeyCode::Space},
    {"return", engine::KeyCode::Return},     {"left", engine::KeyCode::LeftArrow},
    {"right", engine::KeyCode::RightArrow},  {"up", engine::KeyCode::UpArrow},
    {"down", engine::KeyCode::DownArrow},    {"pageup", engine::KeyCode::PageUp},
    {"pagedown", engine::KeyCode::PageDown}, {"home", engine::KeyCode::Home},
    {"end", engine::KeyCode::End},           {"f1", engine::KeyCode::F1},
};

// The key a script names, or None.
engine::KeyCode KeyNamed(const std::string& name) {
    // The sum relies on the engine's letter codes following one another: "c" gives the code of A
    // plus 2. The digits below work the same way. Capitals match neither these branches nor the
    // table, so "A" gives None.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::A) + (name[0] - 'a'));
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Digit0) +
                                            (name[0] - '0'));
    }
    for (const NamedKey& key : kKeys) {
        if (name == key.name) {
            return key.code;
        }
    }
    return engine::KeyCode::None;
}

// Frames and seconds are capped so a typing slip cannot make a run last for days.
constexpr int kMaxFrames = 30 * 60 * 60;
constexpr double kMaxSeconds = 60.0 * 60.0;
// Design coordinates may reach a little outside the screen, never far.
constexpr float kMaxCoordinate = 10000.0f;
// A wheel turned further in one step than any hand turns it is a typing slip.
constexpr float kMaxNotches = 100.0f;
// Window sizes: what a display can show.
constexpr int kMaxWindowSide = 16384;

// A word of the script inside a message: quoted, escaped and kept short.
constexpr size_t kShownWordBytes = 40;
std::string Quoted(const std::string& word) {
    // Appended piece by piece: GCC 12 warns falsely about "'" + text + "'".
    std::string quoted(1, '\'');
    // The limit counts bytes of the word, not of the escaped result, so a word full of control
    // bytes can come out longer than 40 characters.
    quoted += Printable(word, kShownWordBytes);
    quoted += '\'';
    return quoted;
}

// Splits at whitespace, which includes a carriage return, so a script with CRLF line ends parses
// like any other. A line of blanks gives an empty list.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// from_chars accepts no leading blank or plus sign, and the comparison with end refuses leftovers,
// as in "12px". It does accept "inf" and "nan", which isfinite turns away. value may already be
// overwritten when the result is false.
bool ToFloat(const std::string& text, float& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(value) &&
           std::fabs(value) <= kMaxCoordinate;
}

// Whole numbers only: "2.5" stops at the point, short of end, and is refused. A number too large
// for an int sets an error code instead of wrapping into the range.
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

// Follows the same rules as ToFloat with its own range: above 0 and at most 3600, fractions
// allowed.
bool ToSeconds(const std::string& text, double& seconds) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, seconds);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(seconds) && seconds > 0.0 &&
           seconds <= kMaxSeconds;
}

// A screenshot name becomes a file name in the screenshots folder: keep it to one plain
// component so a script can never write elsewhere.
bool IsPlainName(const std::string& name) {
    // Refusing a leading dot rules out "." and "..", which the character check below would let
    // through.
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

// Parses one line into one step. Parse dispatches on the first word; the chosen method sets the
// kind, checks the number of words and only then reads them by index. On failure the step may be
// half filled and the caller must drop it.
class LineParser {
public:
    // The words are taken over, but step and error are held by reference and must outlive the
    // parser.
    LineParser(std::vector<std::string> words, ScriptStep& step, std::string& error)
        : words_(std::move(words)), step_(step), error_(error) {}

    bool Parse();

private:
    // Returns false so that a check can end in "|| Fail(...)" and hand its result straight back.
    bool Fail(const std::string& message) {
        error_ = message;
        return false;
    }
    bool Arity(size_t count, const char* usage) {
        // The verb itself is words_[0], hence the extra one: "tap X Y" has a count of 2 and needs
        // three words.
        return words_.size() == count + 1 || Fail(std::string("expected '") + usage + "'");
    }
    // Reads two words without a bounds check, so Arity must have passed first. A message quotes
    // both words together, whichever of them was bad.
    bool Point(size_t at, engine::Vec2& point) {
        return (ToFloat(words_[at], point.x) && ToFloat(words_[at + 1], point.y)) ||
               Fail(Quoted(words_[at] + " " + words_[at + 1]) + " is not a design point");
    }
    bool Tap();
    bool Hover();
    bool Drag();
    bool Key();
    bool Wheel();
    bool Pinch();
    bool Size();
    bool FocusLost() { return Bare(ScriptStep::Kind::FocusLost); }
    bool Wait();
    bool WaitReal();
    bool WaitDownloads() {
        return RealTimeWait(ScriptStep::Kind::WaitDownloads, "wait-downloads [SECONDS]");
    }
    bool WaitPrograms() {
        return RealTimeWait(ScriptStep::Kind::WaitPrograms, "wait-programs [SECONDS]");
    }
    bool RealTimeWait(ScriptStep::Kind kind, const char* usage);
    bool WaitProgress();
    bool Idle();
    bool Limit(size_t at);
    bool Screenshot();
    bool Memory();
    bool Background() { return Bare(ScriptStep::Kind::Background); }
    bool Foreground() { return Bare(ScriptStep::Kind::Foreground); }
    bool LoseContext() { return Bare(ScriptStep::Kind::LoseContext); }
    bool Quit() { return Bare(ScriptStep::Kind::Quit); }
    bool Bare(ScriptStep::Kind kind);
    bool FrameCount(size_t at);

    std::vector<std::string> words_;
    ScriptStep& step_;
    std::string& error_;
};

// Needs at least one word; ParseScript skips lines that have none.
bool LineParser::Parse() {
    using Step = bool (LineParser::*)();
    struct Verb {
        const char* name;
        Step parse;
    };
    // A new step needs an entry here, a method, a Kind, and a case in the runner's switches.
    static constexpr Verb kVerbs[] = {
        {"tap", &LineParser::Tap},
        {"drag", &LineParser::Drag},
        {"hover", &LineParser::Hover},
        {"key", &LineParser::Key},
        {"wheel", &LineParser::Wheel},
        {"pinch", &LineParser::Pinch},
        {"size", &LineParser::Size},
        {"focus-lost", &LineParser::FocusLost},
        {"wait", &LineParser::Wait},
        {"wait-real", &LineParser::WaitReal},
        {"wait-downloads", &LineParser::WaitDownloads},
        {"wait-programs", &LineParser::WaitPrograms},
        {"wait-progress", &LineParser::WaitProgress},
        {"idle", &LineParser::Idle},
        {"screenshot", &LineParser::Screenshot},
        {"memory", &LineParser::Memory},
        {"background", &LineParser::Background},
        {"foreground", &LineParser::Foreground},
        {"lose-context", &LineParser::LoseContext},
        {"quit", &LineParser::Quit},
    };
    for (const Verb& verb : kVerbs) {
        if (words_[0] == verb.name) {
            // The table holds pointers to member functions, so the call has to name the object as
            // well.
            return (this->*verb.parse)();
        }
    }
    return Fail("unknown step " + Quoted(words_[0]));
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
    // The && chain stops at the first failure, which keeps Point and FrameCount from indexing
    // words that are not there and keeps the first message from being overwritten.
    return Arity(5, "drag X1 Y1 X2 Y2 FRAMES") && Point(1, step_.from) && Point(3, step_.to) &&
           FrameCount(5);
}

bool LineParser::FrameCount(size_t at) {
    return ToFrames(words_[at], step_.frames) ||
           Fail(Quoted(words_[at]) + " is not a frame count from 1 to " +
                std::to_string(kMaxFrames));
}

bool LineParser::Key() {
    step_.kind = ScriptStep::Kind::Key;
    if (!Arity(1, "key NAME")) {
        return false;
    }
    step_.keyCode = KeyNamed(words_[1]);
    if (step_.keyCode == engine::KeyCode::None) {
        // The list in this message is written out by hand and has to follow kKeys when a key is
        // added.
        return Fail("unknown key " + Quoted(words_[1]) +
                    " (known: back, backspace, a..z, 0..9, plus, minus, equals, space, return, "
                    "left, right, up, down, pageup, pagedown, home, end, f1)");
    }
    step_.keyName = words_[1];
    return true;
}

bool LineParser::Wheel() {
    step_.kind = ScriptStep::Kind::Wheel;
    if (!Arity(3, "wheel X Y NOTCHES") || !Point(1, step_.from)) {
        return false;
    }
    // ToFloat allows values up to 10000, so the tighter limit on notches is applied on top. The
    // message spells out 100 itself and must change together with kMaxNotches.
    return (ToFloat(words_[3], step_.notches) && step_.notches != 0.0f &&
            std::fabs(step_.notches) <= kMaxNotches) ||
           Fail(Quoted(words_[3]) + " is not a number of notches from -100 to 100, not 0");
}

bool LineParser::Pinch() {
    step_.kind = ScriptStep::Kind::Pinch;
    // The two distances are read with Point because they are a pair of numbers too: D1 lands in
    // to.x and D2 in to.y.
    if (!Arity(5, "pinch X Y D1 D2 FRAMES") || !Point(1, step_.from) || !Point(3, step_.to)) {
        return false;
    }
    // Point lets zero and negative numbers through, which are fine for a position but not for a
    // distance between fingers.
    if (step_.to.x <= 0.0f || step_.to.y <= 0.0f) {
        return Fail(Quoted(words_[3] + " " + words_[4]) + " are not two distances above 0");
    }
    return FrameCount(5);
}

bool LineParser::Size() {
    step_.kind = ScriptStep::Kind::Resize;
    if (!Arity(1, "size WxH")) {
        return false;
    }
    const std::string& text = words_[1];
    // The first "x" divides the text: "1280x720" gives "1280" and "720". In "1280x720x2" the
    // second part is "720x2", which side refuses because its digits end too early.
    const size_t x = text.find('x');
    const auto side = [](const std::string& part, int& value) {
        const char* end = part.data() + part.size();
        const auto r = std::from_chars(part.data(), end, value);
        return r.ec == std::errc() && r.ptr == end && value >= 1 && value <= kMaxWindowSide;
    };
    return (x != std::string::npos && side(text.substr(0, x), step_.width) &&
            side(text.substr(x + 1), step_.height)) ||
           Fail(Quoted(text) + " is not a size WxH of 1 to " + std::to_string(kMaxWindowSide) +
                " pixels a side");
}

bool LineParser::Wait() {
    step_.kind = ScriptStep::Kind::Wait;
    if (!Arity(1, "wait FRAMES or wait SECONDSs")) {
        return false;
    }
    const std::string& amount = words_[1];
    // The trailing "s" decides the unit: "wait 90" stores 90 frames, "wait 1.5s" stores 1.5
    // seconds and leaves frames at 0, which is how the runner tells them apart. A lone "s" leaves
    // an empty number and is refused.
    if (!amount.empty() && amount.back() == 's') {
        return ToSeconds(amount.substr(0, amount.size() - 1), step_.seconds) ||
               Fail(Quoted(amount) + " is not a time from 0 to " +
                    std::to_string(static_cast<int>(kMaxSeconds)) + " seconds");
    }
    return ToFrames(amount, step_.frames) ||
           Fail(Quoted(amount) + " is not a frame count from 1 to " + std::to_string(kMaxFrames));
}

bool LineParser::WaitReal() {
    step_.kind = ScriptStep::Kind::WaitReal;
    if (!Arity(1, "wait-real SECONDS")) {
        return false;
    }
    // Arity has made sure that the word exists, so the default in Limit never applies to
    // wait-real.
    return Limit(1);
}

bool LineParser::RealTimeWait(ScriptStep::Kind kind, const char* usage) {
    step_.kind = kind;
    // Only too many words are an error here, since the limit may be left out; Limit then supplies
    // the default.
    if (words_.size() > 2) {
        return Fail(std::string("expected '") + usage + "'");
    }
    return Limit(1);
}

bool LineParser::WaitProgress() {
    step_.kind = ScriptStep::Kind::WaitProgress;
    if (words_.size() < 2 || words_.size() > 3) {
        return Fail("expected 'wait-progress PERCENT [SECONDS]'");
    }
    // The percentage is compulsory and the limit, as the third word, optional: "wait-progress 50"
    // waits for 50 percent with the default limit.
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
    // The "s" is required here, unlike in wait-real: "idle 10" is refused and "idle 10s" accepted.
    return (amount.size() > 1 && amount.back() == 's' &&
            ToSeconds(amount.substr(0, amount.size() - 1), step_.seconds)) ||
           Fail(Quoted(amount) + " is not a time from 0 to " +
                std::to_string(static_cast<int>(kMaxSeconds)) + " seconds, such as 10s");
}

// The optional limit of a real-time wait, the word at `at`; "12" and "12s" both mean seconds.
bool LineParser::Limit(size_t at) {
    // The default goes in first, so a missing word leaves 30 seconds in place.
    step_.seconds = ScriptStep::kDownloadWaitSeconds;
    if (words_.size() <= at) {
        return true;
    }
    std::string amount = words_[at];
    // One "s" at most is removed: "12s" becomes "12", while "12ss" becomes "12s" and fails in
    // ToSeconds.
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
    // "menu" and "menu.png" both store "menu". A bare ".png" is too short to be trimmed and then
    // fails IsPlainName for its leading dot.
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
    // Nothing is trimmed here, so "menu.png" stays as written.
    step_.name = words_[1];
    return IsPlainName(step_.name) ||
           Fail(Quoted(words_[1]) + " is not a plain name (letters, digits, - _ .)");
}

bool LineParser::Bare(ScriptStep::Kind kind) {
    step_.kind = kind;
    // The verb serves as its own usage text: "quit now" gives "expected 'quit'".
    return Arity(0, words_[0].c_str());
}

}  // namespace

// Looks at the parsed steps without running them, so a screenshot placed after a quit counts too.
bool Script::HasScreenshots() const {
    for (const ScriptStep& step : steps) {
        if (step.kind == ScriptStep::Kind::Screenshot) {
            return true;
        }
    }
    return false;
}

bool ParseScript(const std::string& text, Script& script, std::string& error) {
    // Steps of an earlier parse are dropped first. After a failure the script holds the steps
    // before the bad line.
    script.steps.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted as well, so the number matches what an editor shows.
        ++number;
        // Measured before the comment is cut off, so a long comment counts towards the limit.
        if (line.size() > kMaxScriptLineBytes) {
            error = std::to_string(number) + ": the line is longer than " +
                    std::to_string(kMaxScriptLineBytes) + " bytes";
            return false;
        }
        // The mark works inside a word too: "screenshot a#b" becomes "screenshot a".
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.resize(hash);
        }
        std::vector<std::string> words = Words(line);
        if (words.empty()) {
            continue;
        }
        // A fresh step for each line keeps unused fields at their defaults; a wait in seconds
        // depends on frames being 0.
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
    // The path is escaped and cut for messages only; the file is opened by the original one.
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
        // The problem already begins with its line number, so the parts join to "PATH:12: unknown
        // step 'x'".
        error = shown + ":" + problem;
        return false;
    }
    return true;
}

}  // namespace host
