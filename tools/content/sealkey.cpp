/*
 * Settles which key a subcommand works with and loads its input file. ReadKeyedInput answers help
 * first, then has TakeKeyOption strip the key options from a copy of the arguments, and only then
 * counts what is left and reads the first. Each failure becomes one message and an exit code, so
 * later steps can rely on the earlier ones.
 */
#include "sealkey.h"

#include <climits>
#include <cstdio>
#include <iterator>

#include "command.h"
#include "duo_config.h"
#include "io/pixmap.h"

namespace tool {

namespace {

// Reads two digits per byte, high digit first: "1aF0" gives 1*16+10 = 26 and 15*16+0 = 240. A bad
// length leaves out untouched, but a bad digit leaves it holding the bytes parsed so far.
bool ParseHex(const std::string& hex, std::vector<uint8_t>& out) {
    if (hex.empty() || hex.size() % 2 != 0) {
        return false;
    }
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = hex[j];
            unsigned digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                return false;
            }
            value = value * 16 + digit;
        }
        out.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

}  // namespace

bool TakeKeyOption(std::vector<std::string>& args, std::vector<uint8_t>& key, std::string& error) {
    // The default goes in first and a key option overwrites it. After a failure key may hold this
    // default or a partial parse, while args is still unchanged.
    key.assign(std::begin(duo_config::kContentKey), std::end(duo_config::kContentKey));
    bool chosen = false;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg != "--key-hex" && arg != "--user-id") {
            rest.push_back(arg);
            continue;
        }
        if (chosen) {
            error = "give one key option only";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, so "--user-id --key-hex"
        // selects the text "--key-hex".
        const std::string& value = args[++i];
        if (arg == "--key-hex") {
            if (!ParseHex(value, key)) {
                error = "--key-hex wants an even number of hex digits, at least two";
                return false;
            }
        } else {
            key.assign(value.begin(), value.end());
            // The terminating zero is part of the key: "ab" becomes the three bytes 61 62 00.
            key.push_back(0);
        }
        chosen = true;
    }
    args = rest;
    return true;
}

bool WantsHelp(const std::vector<std::string>& args) {
    return args.size() == 1 && (args[0] == "--help" || args[0] == "-h");
}

std::optional<int> ReadKeyedInput(const std::vector<std::string>& given, const std::string& name,
                                  const char* usage, const char* help, size_t positional,
                                  KeyedInput& out) {
    if (WantsHelp(given)) {
        std::printf("usage: duo-content %s\n\n%s", usage, help);
        return 0;
    }
    out.args = given;
    std::string error;
    if (!TakeKeyOption(out.args, out.key, error)) {
        return Fail(name + ": " + error);
    }
    // Key options are already gone, so they may stand before, between or after the positional
    // arguments. The read below uses args[0], so positional must be at least 1.
    if (out.args.size() != positional) {
        return Fail(std::string("usage: duo-content ") + usage);
    }
    if (!ReadFileBytes(out.args[0], out.input)) {
        return Fail(name + ": cannot read " + out.args[0]);
    }
    // The largest accepted input is 2147483631 bytes, so a length up to 16 bytes greater still
    // fits an int.
    if (out.input.size() > static_cast<size_t>(INT_MAX) - 16) {
        return Fail(name + ": " + out.args[0] + " is too large");
    }
    return std::nullopt;
}

}  // namespace tool
