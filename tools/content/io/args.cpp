/*
 * Sorts a subcommand's arguments into named values, positional words and a help mark. Parse has to
 * run first, since Get and GetInt read the values it stores.
 */
#include "io/args.h"

#include <cerrno>
#include <cstdlib>

namespace tool {

bool Args::Parse(const std::vector<std::string>& args, const std::set<std::string>& known,
                 const std::set<std::string>& flags) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            help_ = true;
            continue;
        }
        if (a.rfind("--", 0) != 0) {
            positional_.push_back(a);
            continue;
        }
        const std::string name(a.begin() + 2, a.end());
        if (flags.count(name) != 0) {
            values_.insert_or_assign(name, std::string(1, '1'));
            continue;
        }
        if (known.count(name) == 0) {
            error_ = std::string("unknown option ").append(a);
            return false;
        }
        if (i + 1 >= args.size()) {
            error_ = std::string("option ").append(a).append(" needs a value");
            return false;
        }
        // Stepping i keeps the value from being read as an argument itself. It is taken even if it
        // starts with "--", and a repeated option keeps its last value.
        values_[name] = args[++i];
    }
    return true;
}

std::string Args::Get(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

bool Args::GetInt(const std::string& name, long fallback, long& out) const {
    auto it = values_.find(name);
    if (it == values_.end()) {
        out = fallback;
        return true;
    }
    // strtol reports overflow through errno and never clears it, so an old error would look like a
    // new one.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    // Refuses empty text and trailing characters; out is then left unchanged.
    if (errno != 0 || end == it->second.c_str() || *end != '\0') {
        return false;
    }
    out = v;
    return true;
}

}  // namespace tool
