/*
 * Turns the argument list into a ShellOptions and completes it for the machine it runs on.
 * ParseShellOptions gives the arguments to an OptionReader, which tries the table of flags, then
 * the table of paths, and last the options whose values need checking. In the string fields an
 * empty value stands for "not given". ResolveShellDefaults and ApplyServerOptions both rely on
 * that and so come after parsing: the first fills in folders still empty, the second passes on
 * addresses that are not.
 */
#include "shelloptions.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/serverconfig.h"
#include "duo_config.h"
#include "printable.h"
#include "serverurl.h"

namespace host {

namespace {

// A positive window size such as 1280x800; sizes beyond any screen are refused.
bool ParseSize(const std::string& text, int& width, int& height) {
    // The limit itself is allowed: 16384x16384 passes, 16385x800 does not.
    constexpr int kLargest = 16384;
    // Splits at the first lower-case x. "1280X800" has none and fails; in "1x2x3" the height part
    // is "2x3", which fails below because parsing stops at its x.
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    int w = 0;
    int h = 0;
    // from_chars skips no blanks, takes no plus sign and reports overflow as an error. The pointer
    // test refuses a number followed by something else, such as "12a".
    const auto first = std::from_chars(begin, begin + x, w);
    if (first.ec != std::errc() || first.ptr != begin + x) {
        return false;
    }
    const auto second = std::from_chars(begin + x + 1, end, h);
    if (second.ec != std::errc() || second.ptr != end) {
        return false;
    }
    // from_chars reads a minus sign for an int, so "-5x800" gets this far and is refused here.
    if (w <= 0 || h <= 0 || w > kLargest || h > kLargest) {
        return false;
    }
    // Written only once both numbers have passed, so a refused text leaves the caller's size as it
    // was.
    width = w;
    height = h;
    return true;
}

// An argument inside a message: quoted, escaped and kept short.
std::string Quoted(const std::string& arg) {
    constexpr size_t kShownBytes = 80;
    // Appended piece by piece: GCC 12 warns falsely about "'" + text + "'".
    std::string quoted(1, '\'');
    quoted += Printable(arg, kShownBytes);
    quoted += '\'';
    return quoted;
}

// from_chars also reads "inf" and "nan" as doubles, so isfinite is needed to refuse them.
// Exponents are fine: "1.7e9" is 1700000000. The output may be changed even when the result is
// false, as with "-3", so callers should pass a local variable.
bool ParseSeconds(const std::string& text, double& seconds) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, seconds);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(seconds) &&
           seconds >= 0.0;
}

}  // namespace

// Written by hand, not built from the option tables below: a new option, or a changed default such
// as 1280x800 in ShellOptions, needs its line changed here too.
std::string ShellUsage() {
    return "usage: duoscope [OPTIONS]\n"
           "\n"
           "Duoscope, the spot-the-differences game.\n"
           "\n"
           "  --help               show this text and exit\n"
           "  --version            show the game's name and version and exit\n"
           "  --storage DIR        where the game keeps its saves and downloads\n"
           "                       (default: $XDG_DATA_HOME/duoscope or ~/.local/share/duoscope)\n"
           "  --resources DIR      the game's resources (default: ../Resources or, installed,\n"
           "                       ../share/duoscope next to the binary)\n"
           "  --size WxH           window or frame size in pixels (default: 1280x800)\n"
           "  --fullscreen         start in fullscreen (F11 or Alt+Enter toggles it)\n"
           "  --headless           no window: render off-screen (needs --script)\n"
           "  --script FILE        drive the game with the steps in FILE, then quit\n"
           "  --screenshots DIR    where the script's screenshot steps write their PNG files\n"
           "  --clock SECONDS      fix the game's clock (seconds since 1970); a script run\n"
           "                       fixes it to 1700000000 unless told otherwise\n"
           "  --server URL         the catalogue server's base address, ending with the\n"
           "                       game's folder on it (default: the build's DUO_SERVER_BASE)\n"
           "  --web-root URL       the web server's root address (default: the build's\n"
           "                       DUO_WEB_ROOT)\n"
           "\n"
           "In the window: the left mouse button and fingers tap; the wheel, or two\n"
           "fingers, zoom the pictures of a game.\n"
           "Keys: Escape          the back key (leaves a scene, closes a dialog)\n"
           "      Backspace       closes a dialog\n"
           "      F11, Alt+Enter  fullscreen on and off\n"
           "      F9              simulates a lost graphics context\n"
           "      F1              How to play (on the main menu and in the settings)\n"
           "      S               the settings (on the main menu)\n"
           "  In a game:\n"
           "      1 2 3 4         the tools, in the order shown: magnifier, extra time,\n"
           "                      freeze time, pass level\n"
           "      + -             zoom in and out around the mouse pointer (= and the\n"
           "                      keypad's + and - too); 0 shows the whole pictures\n"
           "      P               pause and resume (as does a tap on the clock)\n"
           "  In the settings:\n"
           "      Up, Down        choose the music or the effects slider\n"
           "      Left, Right     move it\n"
           "  In the catalogue (More Sets):\n"
           "      Up, Down        scroll by a third of a row, as a notch of the wheel does\n"
           "      Page Up, Down   scroll by the view between header and footer\n"
           "      Home, End       the first row, the last\n"
           "\n"
           "Environment: DUO_PHOTO_FOLDER  the folder the catalogue's \"Your photos\" makes a\n"
           "                               package of, in place of the folder chooser\n";
}

std::string ShellVersion() {
    return std::string("Duoscope ") + duo_config::kVersion + "\n";
}

namespace {

// The options that name a folder or a file, and where each is kept.
struct PathOption {
    const char* name;
    std::string ShellOptions::*member;
    // Completes the message for an empty name: "--script wants a file, not an empty name".
    const char* kind;
};
// The member pointers tie an option to its field, so another path option needs a row here and a
// field in ShellOptions, with no change to ReadOne.
constexpr PathOption kPathOptions[] = {
    {"--storage", &ShellOptions::storageDir, "folder"},
    {"--resources", &ShellOptions::resourcesDir, "folder"},
    {"--script", &ShellOptions::scriptFile, "file"},
    {"--screenshots", &ShellOptions::screenshotsDir, "folder"},
};

// An option without a value. Meeting it sets its field to true and nothing here sets it back, so
// giving it twice is harmless.
struct FlagOption {
    const char* name;
    bool ShellOptions::*member;
};
constexpr FlagOption kFlagOptions[] = {
    {"--help", &ShellOptions::help},         {"-h", &ShellOptions::help},
    {"--version", &ShellOptions::version},   {"--fullscreen", &ShellOptions::fullscreen},
    {"--headless", &ShellOptions::headless},
};

// Reads the options one at a time; each takes its value from the arguments after it.
class OptionReader {
public:
    // Keeps references to all three arguments, which must outlive the reader; ParseShellOptions
    // uses it as a temporary within one expression.
    OptionReader(const std::vector<std::string>& args, ShellOptions& options, std::string& error)
        : args_(args), options_(options), error_(error) {}

    // The index is a member because Value moves it too. With "--size", "800x600", "--headless",
    // ReadOne gets index 0, Value takes index 1, and the loop goes on at 2.
    bool ReadAll() {
        for (i_ = 0; i_ < args_.size(); ++i_) {
            if (!ReadOne(args_[i_])) {
                return false;
            }
        }
        return true;
    }

private:
    // Takes the next argument whatever it looks like, so in "--script --headless" the second word
    // becomes the file name. At the end of the list it leaves out and the index unchanged.
    bool Value(const std::string& arg, std::string& out) {
        if (i_ + 1 >= args_.size()) {
            error_ = arg + " needs a value";
            return false;
        }
        out = args_[++i_];
        return true;
    }

    bool ReadOne(const std::string& arg);
    bool ReadValued(const std::string& arg);

    const std::vector<std::string>& args_;
    ShellOptions& options_;
    std::string& error_;
    size_t i_ = 0;
};

// Names must match in full: "--size=800x600" is in no table, falls through to ReadValued and ends
// there as an unknown option.
bool OptionReader::ReadOne(const std::string& arg) {
    for (const FlagOption& flag : kFlagOptions) {
        if (arg == flag.name) {
            options_.*flag.member = true;
            return true;
        }
    }
    for (const PathOption& path : kPathOptions) {
        if (arg != path.name) {
            continue;
        }
        // A name left empty would quietly mean "not given" (the default storage, no script).
        std::string& out = options_.*path.member;
        if (Value(arg, out) && out.empty()) {
            error_ = arg + " wants a " + path.kind + ", not an empty name";
            return false;
        }
        return !out.empty();
    }
    return ReadValued(arg);
}

// Last in the chain, so whatever matches nothing here, a stray word included, is reported as
// unknown. Values go through a local text first and reach the options only after their check.
bool OptionReader::ReadValued(const std::string& arg) {
    std::string text;
    if (arg == "--size") {
        if (!Value(arg, text)) {
            return false;
        }
        if (!ParseSize(text, options_.width, options_.height)) {
            error_ = "--size wants WIDTHxHEIGHT in pixels, such as 1280x800, not " + Quoted(text);
            return false;
        }
    } else if (arg == "--server" || arg == "--web-root") {
        if (!Value(arg, text)) {
            return false;
        }
        // The stored address can differ from the typed one: the host becomes lower case, port 080
        // becomes 80 and a missing final slash is added. The message quotes the text as typed,
        // with the reason from NormaliseServerUrl in parentheses.
        std::string normalised;
        std::string problem;
        if (!NormaliseServerUrl(text, normalised, problem)) {
            error_ = arg + " wants an http:// or https:// address (" + problem + "), not " +
                     Quoted(text);
            return false;
        }
        (arg == "--server" ? options_.serverBase : options_.webRoot) = normalised;
    } else if (arg == "--clock") {
        double seconds = 0.0;
        if (!Value(arg, text)) {
            return false;
        }
        if (!ParseSeconds(text, seconds)) {
            error_ = "--clock wants seconds since 1970, not " + Quoted(text);
            return false;
        }
        // Being optional, the field tells "--clock 0" from no --clock at all.
        options_.clock = seconds;
    } else {
        error_ = "unknown option " + Quoted(arg) + " (see duoscope --help)";
        return false;
    }
    return true;
}

}  // namespace

bool ParseShellOptions(const std::vector<std::string>& args, ShellOptions& options,
                       std::string& error) {
    if (!OptionReader(args, options, error).ReadAll()) {
        return false;
    }
    // Checked after the whole list is read, so --script may come before or after --headless.
    if (options.headless && options.scriptFile.empty()) {
        error = "--headless needs --script FILE: nothing would drive the game otherwise";
        return false;
    }
    return true;
}

// Changes the one shared CServerConfig. With a fresh ShellOptions both strings are empty and
// nothing is set.
void ApplyServerOptions(const ShellOptions& options) {
    CServerConfig& config = CServerConfig::Instance();
    if (!options.serverBase.empty()) {
        config.SetServerBase(options.serverBase);
    }
    if (!options.webRoot.empty()) {
        config.SetWebRoot(options.webRoot);
    }
}

// Folders already set are kept without a look at the disk, and the storage folder is neither
// checked nor created here.
bool ResolveShellDefaults(const ShellSurroundings& surroundings, ShellOptions& options,
                          std::string& error) {
    namespace fs = std::filesystem;
    if (options.storageDir.empty()) {
        // The XDG rules say to ignore a relative path, so "data" with HOME "/home/u" gives
        // "/home/u/.local/share/duoscope".
        if (!surroundings.xdgDataHome.empty() && surroundings.xdgDataHome.front() == '/') {
            options.storageDir = surroundings.xdgDataHome + "/duoscope";
        } else if (!surroundings.home.empty()) {
            options.storageDir = surroundings.home + "/.local/share/duoscope";
        } else {
            error = "no storage folder: neither XDG_DATA_HOME nor HOME is set (use --storage DIR)";
            return false;
        }
    }
    if (options.resourcesDir.empty()) {
        // With an error_code, is_directory returns false for a folder it cannot examine instead of
        // throwing, and the next choice is tried.
        std::error_code ec;
        const fs::path binary(surroundings.executableDir);
        const fs::path buildTree = binary / ".." / "Resources";
        // An absolute installedResources replaces the binary's folder in this join. An empty one
        // would give the binary's own folder, which exists, hence the test for it below.
        const fs::path installed = binary / surroundings.installedResources;
        // Without the binary's folder the path would be "../Resources", taken from the working
        // directory, so that case is skipped.
        if (!binary.empty() && fs::is_directory(buildTree, ec)) {
            // Folds the ".." as text: "/opt/build/bin/../Resources" becomes
            // "/opt/build/Resources".
            options.resourcesDir = buildTree.lexically_normal().string();
        } else if (!binary.empty() && !surroundings.installedResources.empty() &&
                   fs::is_directory(installed, ec)) {
            options.resourcesDir = installed.lexically_normal().string();
        } else {
            // The last resort is taken without checking that it exists.
            options.resourcesDir = surroundings.builtInResourcesDir;
        }
    }
    return true;
}

}  // namespace host
