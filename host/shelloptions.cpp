/*
 * Turns the command line into ShellOptions in two passes and hands the server addresses to the
 * game. ParseShellOptions walks the arguments once and records or refuses each;
 * ResolveShellDefaults then fills the folders that are still empty, looking at the machine only
 * through ShellSurroundings and directory checks. ApplyServerOptions writes to the shared
 * CServerConfig, so it belongs after a successful parse. An empty string stands for "not given" in
 * the folders and addresses, and both the parser and the resolver report a refusal as false with a
 * message in error.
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
    // The bound is inclusive: 16384 passes and 16385 is refused. width and height are written only
    // after both numbers have passed, so a refusal leaves the caller's values alone.
    constexpr int kLargest = 16384;
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    int w = 0;
    int h = 0;
    // from_chars skips no blanks and takes no plus sign, and it must stop exactly at the x, so
    // "x800" and "12a0x800" both fail here. A number too large for int fails through ec.
    const auto first = std::from_chars(begin, begin + x, w);
    if (first.ec != std::errc() || first.ptr != begin + x) {
        return false;
    }
    // Only the first x separates the numbers. In "1280x800x2" this reads 800 and stops at the
    // second x, short of end, so the text is refused.
    const auto second = std::from_chars(begin + x + 1, end, h);
    if (second.ec != std::errc() || second.ptr != end) {
        return false;
    }
    // from_chars accepts a minus sign, so "-5x10" gets this far and is refused here, as is a zero
    // side.
    if (w <= 0 || h <= 0 || w > kLargest || h > kLargest) {
        return false;
    }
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

// The whole text must be one number; decimals and exponents count, so "1.5e3" gives 1500.
// from_chars also reads "inf" and "nan", which isfinite turns away. A refused value such as -5 may
// already be in seconds when this returns false, so the caller passes a local.
bool ParseSeconds(const std::string& text, double& seconds) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, seconds);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(seconds) &&
           seconds >= 0.0;
}

}  // namespace

// The options and defaults are repeated here by hand: a change in ParseShellOptions or in the
// initial values of ShellOptions needs the same change in this text.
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
           "In the window: the left mouse button and fingers tap.\n"
           "Keys: Escape          the back key (leaves a scene, closes a dialog)\n"
           "      Backspace       closes a dialog\n"
           "      F11, Alt+Enter  fullscreen on and off\n"
           "      F9              simulates a lost graphics context\n";
}

std::string ShellVersion() {
    return std::string("Duoscope ") + duo_config::kVersion + "\n";
}

// Goes from left to right and stops at the first mistake. A repeated option overwrites the earlier
// value, and --help and --version are merely recorded, so a mistake after them still fails the
// parse.
bool ParseShellOptions(const std::vector<std::string>& args, ShellOptions& options,
                       std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the following argument and moves i onto it, so that the loop's own step then
        // passes over it: for {"--size", "800x600"} i goes from 0 to 1 here and to 2 in the loop.
        // arg is a reference bound before the move and still names the option in later messages.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Holds a value that has to be checked before it may reach options; the plain folder and
        // file options are written straight to their fields.
        std::string text;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--storage") {
            if (!value(options.storageDir)) {
                return false;
            }
        } else if (arg == "--resources") {
            if (!value(options.resourcesDir)) {
                return false;
            }
        } else if (arg == "--script") {
            if (!value(options.scriptFile)) {
                return false;
            }
        } else if (arg == "--screenshots") {
            if (!value(options.screenshotsDir)) {
                return false;
            }
        } else if (arg == "--size") {
            if (!value(text)) {
                return false;
            }
            if (!ParseSize(text, options.width, options.height)) {
                error =
                    "--size wants WIDTHxHEIGHT in pixels, such as 1280x800, not " + Quoted(text);
                return false;
            }
        } else if (arg == "--server" || arg == "--web-root") {
            if (!value(text)) {
                return false;
            }
            // The address is normalised into a local, so a refused one never reaches options; the
            // message quotes the text as it was typed.
            std::string normalised;
            std::string problem;
            if (!NormaliseServerUrl(text, normalised, problem)) {
                error = arg + " wants an http:// or https:// address (" + problem + "), not " +
                        Quoted(text);
                return false;
            }
            (arg == "--server" ? options.serverBase : options.webRoot) = normalised;
        } else if (arg == "--clock") {
            double seconds = 0.0;
            if (!value(text)) {
                return false;
            }
            if (!ParseSeconds(text, seconds)) {
                error = "--clock wants seconds since 1970, not " + Quoted(text);
                return false;
            }
            // The field is optional, so "--clock 0" is a given time of 0 and not the same as no
            // --clock.
            options.clock = seconds;
        } else {
            error = "unknown option " + Quoted(arg) + " (see duoscope --help)";
            return false;
        }
    }
    // Checked after the loop so that --headless and --script may come in either order. An empty
    // --script value counts as none.
    if (options.headless && options.scriptFile.empty()) {
        error = "--headless needs --script FILE: nothing would drive the game otherwise";
        return false;
    }
    return true;
}

// A checked address ends with "/" and so is never empty, which lets empty mean that the option was
// absent and the configured value stays.
void ApplyServerOptions(const ShellOptions& options) {
    CServerConfig& config = CServerConfig::Instance();
    if (!options.serverBase.empty()) {
        config.SetServerBase(options.serverBase);
    }
    if (!options.webRoot.empty()) {
        config.SetWebRoot(options.webRoot);
    }
}

bool ResolveShellDefaults(const ShellSurroundings& surroundings, ShellOptions& options,
                          std::string& error) {
    namespace fs = std::filesystem;
    if (options.storageDir.empty()) {
        // A relative XDG_DATA_HOME is passed over in favour of HOME, since it would make the
        // storage folder depend on the working directory.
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
        std::error_code ec;
        const fs::path binary(surroundings.executableDir);
        const fs::path buildTree = binary / ".." / "Resources";
        const fs::path installed = binary / surroundings.installedResources;
        // Without the binary's folder the path would be "../Resources" from the working directory,
        // hence the empty check. The error_code form of is_directory gives false on a failed
        // lookup instead of throwing.
        if (!binary.empty() && fs::is_directory(buildTree, ec)) {
            options.resourcesDir = buildTree.lexically_normal().string();
        } else if (!binary.empty() && !surroundings.installedResources.empty() &&
                   fs::is_directory(installed, ec)) {
            // With the binary in /usr/bin and "../share/duoscope" this gives /usr/share/duoscope.
            options.resourcesDir = installed.lexically_normal().string();
        } else {
            // The last resort is taken without checking that it exists.
            options.resourcesDir = surroundings.builtInResourcesDir;
        }
    }
    return true;
}

}  // namespace host
