// Args: the "--name value" options and positional arguments of one subcommand.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tool {

class Args {
public:
    // `flags` are the options that take no value. Returns false (with error set) on an
    // option that is not in `known`/`flags` or misses its value.
    bool Parse(const std::vector<std::string>& args, const std::set<std::string>& known,
               const std::set<std::string>& flags = {});

    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    std::string Get(const std::string& name, const std::string& fallback = "") const;
    // false when the value is not a whole number.
    bool GetInt(const std::string& name, long fallback, long& out) const;
    const std::vector<std::string>& Positional() const { return positional_; }
    const std::string& Error() const { return error_; }
    bool WantsHelp() const { return help_; }

private:
    std::map<std::string, std::string> values_;
    std::vector<std::string> positional_;
    std::string error_;
    bool help_ = false;
};

}  // namespace tool
