/*
 * Turns the command line into ServerOptions and holds the help text. ParseServerOptions first puts
 * in the build's port and folder, then walks the arguments from left to right, so a repeated
 * option keeps its last value. ToNumber and IsAppDir check a value before it is stored, and the
 * first problem ends parsing with a message in error. The options may then be partly filled, so
 * the caller should use them only after a true result.
 */
#include "serveroptions.h"

#include <charconv>

namespace catalogue {

namespace {

bool ToNumber(const std::string& text, long low, long high, long& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    // The whole text has to be the number: "80x" stops before the end, and " 80" or "+80" does not
    // parse at all. A value too large for long comes back as an error code, not as a wrapped
    // number.
    return !text.empty() && r.ec == std::errc() && r.ptr == end && value >= low && value <= high;
}

// The game's folder is a path below the server's root: plain components only.
bool IsAppDir(const std::string& dir) {
    // An empty path is allowed and puts the game's addresses directly under the server's root.
    if (dir.empty()) {
        return true;
    }
    if (dir.front() == '/' || dir.back() == '/') {
        return false;
    }
    size_t start = 0;
    // Takes one component per turn. For "a/b" the parts are "a" (start 0, end 1) and "b" (start 2,
    // end 3); start then becomes 4, past the size of 3, and the loop ends. "a//b" gives an empty
    // part and is refused.
    while (start <= dir.size()) {
        size_t end = dir.find('/', start);
        if (end == std::string::npos) {
            end = dir.size();
        }
        const std::string part = dir.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        // Only these characters pass, so the path holds no space, '%' or '?' that would need
        // escaping or end the path in an address.
        for (char c : part) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
            if (!ok) {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string ServerUsage() {
    return std::string(
               "usage: duo-catalogue-server --root DIR [OPTIONS]\n"
               "\n"
               "Serves the catalogue folder that `duo-content publish` lays out (the build's\n"
               "is build/<preset>/catalogue) at the addresses the game asks for:\n"
               "  /APPDIR/list.php?...          the catalogue update (info.zip)\n"
               "  /APPDIR/file.php?name=NAME&...  a package (NAME.zip)\n"
               "  /more/start.php?...           the more-games list (more.zip)\n"
               "  /faq.php?...                  the help page (faq.html)\n"
               "Every query must carry app=, scale=, os= and type=. Nothing else is served.\n"
               "\n"
               "  --help               show this text and exit\n"
               "  --root DIR           the published catalogue folder (required)\n"
               "  --host ADDRESS       the address to listen on (default: 127.0.0.1)\n"
               "  --port N             the port, 0 for any free one (default: ") +
           std::to_string(DUO_SERVER_DEFAULT_PORT) +
           ")\n"
           "  --app-dir PATH       the game's folder on the server (default: " +
           std::string(DUO_SERVER_APP_DIR) +
           ")\n"
           "  --throttle BYTES     send every answer at this many bytes per second, so\n"
           "                       a download's progress can be watched (default: full speed)\n"
           "  --timeout SECONDS    how long a request's head may take to arrive, a kept\n"
           "                       connection may wait for its next request, and an answer\n"
           "                       may wait for a client that stopped reading (default: 10)\n"
           "\n"
           "One line per request goes to standard output. Stop the server with Ctrl+C.\n";
}

bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options,
                        std::string& error) {
    options.port = DUO_SERVER_DEFAULT_PORT;
    options.appDir = DUO_SERVER_APP_DIR;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        // A new option with a value has to be named here as well as in the chain below, or its
        // value stays empty and the next argument is read as an option. The form "--port=80"
        // matches nothing and is reported as unknown.
        const bool takesValue = arg == "--root" || arg == "--host" || arg == "--port" ||
                                arg == "--app-dir" || arg == "--throttle" || arg == "--timeout";
        if (takesValue) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            // Advancing i here keeps the loop from reading the value as an option of its own.
            value = args[++i];
        }
        long number = 0;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--root") {
            options.root = value;
        } else if (arg == "--host") {
            if (value.empty()) {
                error = "--host needs an address";
                return false;
            }
            options.host = value;
        } else if (arg == "--port") {
            // 0 is accepted and asks for any free port; main prints the one the server reports
            // after binding.
            if (!ToNumber(value, 0, 65535, number)) {
                error = "--port wants a port from 0 to 65535, not '" + value + "'";
                return false;
            }
            options.port = static_cast<int>(number);
        } else if (arg == "--app-dir") {
            if (!IsAppDir(value)) {
                error = "--app-dir wants a plain path such as duoscope, not '" + value + "'";
                return false;
            }
            options.appDir = value;
        } else if (arg == "--throttle") {
            // The range starts at 1 because 0 in options.throttle means full speed, which is what
            // leaving the option out gives. The upper end, 1L << 40, is 1099511627776 bytes per
            // second.
            if (!ToNumber(value, 1, 1L << 40, number)) {
                error = "--throttle wants bytes per second (at least 1), not '" + value + "'";
                return false;
            }
            options.throttle = number;
        } else if (arg == "--timeout") {
            if (!ToNumber(value, 1, 3600, number)) {
                error = "--timeout wants seconds from 1 to 3600, not '" + value + "'";
                return false;
            }
            options.timeout = number;
        } else {
            error = "unknown option '" + arg + "' (see duo-catalogue-server --help)";
            return false;
        }
    }
    // Checked after all arguments, so --root may stand anywhere and an empty value for it is
    // caught here too. --help lifts only this requirement: a bad option beside it still fails.
    if (!options.help && options.root.empty()) {
        error = "--root DIR is required: the folder `duo-content publish` wrote";
        return false;
    }
    return true;
}

}  // namespace catalogue
