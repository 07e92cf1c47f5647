// duoscope: the desktop host shell's entry point. Reads the command line, loads the script
// (if any) and hands over to DesktopShell.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desktopshell.h"
#include "script.h"
#include "shelloptions.h"

namespace {

std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string ExecutableDir() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "duoscope: %s\n", message.c_str());
    return 2;
}

bool LoadScript(const std::string& file, host::Script& script, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + file;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string problem;
    if (!host::ParseScript(text, script, problem)) {
        error = file + ":" + problem;
        return false;
    }
    return true;
}

// A script that takes screenshots needs the off-screen frame (a window's picture is gone
// once shown) and a folder to write them to.
bool CheckScreenshots(const host::ShellOptions& options, const host::Script& script,
                      std::string& error) {
    if (!script.HasScreenshots()) {
        return true;
    }
    if (!options.headless) {
        error = "the script takes screenshots, which needs --headless";
        return false;
    }
    if (options.screenshotsDir.empty()) {
        error = "the script takes screenshots: give a folder with --screenshots DIR";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.screenshotsDir, ec);
    if (ec) {
        error = "cannot create the screenshots folder " + options.screenshotsDir;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    host::ShellOptions options;
    std::string error;
    if (!host::ParseShellOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        return Fail(error);
    }
    if (options.help) {
        std::fputs(host::ShellUsage().c_str(), stdout);
        return 0;
    }
    const host::ShellSurroundings surroundings{EnvOrEmpty("XDG_DATA_HOME"), EnvOrEmpty("HOME"),
                                               ExecutableDir(), DUO_RESOURCES_DIR};
    if (!host::ResolveShellDefaults(surroundings, options, error)) {
        return Fail(error);
    }
    host::Script script;
    if (!options.scriptFile.empty() && (!LoadScript(options.scriptFile, script, error) ||
                                        !CheckScreenshots(options, script, error))) {
        return Fail(error);
    }
    host::DesktopShell shell(std::move(options), std::move(script));
    return shell.Run();
}
