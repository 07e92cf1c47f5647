// The desktop shell's command line. Parsing only records what was asked for; the defaults
// that depend on the machine (storage under the XDG data directory, resources next to the
// binary) are filled in by ResolveShellDefaults, so both halves stay testable.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct ShellOptions {
    bool help = false;
    bool version = false;
    std::string storageDir;    // empty until resolved
    std::string resourcesDir;  // empty until resolved
    int width = 1280;
    int height = 800;
    bool fullscreen = false;
    bool headless = false;
    std::string scriptFile;
    std::string screenshotsDir;
    std::optional<double> clock;  // a fixed "now" in seconds since the epoch
    std::string serverBase;       // the catalogue server's base address, normalised (ending
                                  // with "/"); empty: the build's
    std::string webRoot;          // the web server's root address, likewise
};

// The usage text printed by --help.
std::string ShellUsage();
// The line printed by --version: the game's name and version.
std::string ShellVersion();

// Parses the arguments after the program name. On failure returns false with a one-line
// message in error and leaves options partly filled.
bool ParseShellOptions(const std::vector<std::string>& args, ShellOptions& options,
                       std::string& error);

// Hands the --server and --web-root addresses (already checked by the parser) to the game's
// server settings; the build's values stay for those not given.
void ApplyServerOptions(const ShellOptions& options);

// What the defaults are made from; the shell reads them from its environment.
struct ShellSurroundings {
    std::string xdgDataHome;          // $XDG_DATA_HOME, possibly empty
    std::string home;                 // $HOME, possibly empty
    std::string executableDir;        // the folder holding the running binary
    std::string builtInResourcesDir;  // the build tree's Resources, fixed at compile time
    std::string installedResources;   // where an installed game's are, from its binary's folder
};

// Fills in the storage and resources folders left unset. Storage: $XDG_DATA_HOME/duoscope
// when that variable holds an absolute path, else $HOME/.local/share/duoscope. Resources:
// <binary>/../Resources when that folder exists (a build tree), else the installed folder
// from the binary's (such as <binary>/../share/duoscope) when that exists, else the
// compile-time folder. Fails with a message when no storage folder can be derived.
bool ResolveShellDefaults(const ShellSurroundings& surroundings, ShellOptions& options,
                          std::string& error);

}  // namespace host
