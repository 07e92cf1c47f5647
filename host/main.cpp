// duoscope: the desktop host shell's entry point. Reads the command line, loads the script
// (if any) and hands over to DesktopShell.
//
// Nothing the shell calls is meant to throw, but the standard library can (an allocation
// failing, a thread that cannot start): a last-resort handler turns any exception that
// reaches main, or ends another thread, into one line on stderr and exit code 70, never an
// abort.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "desktopshell.h"
#include "engine/Heap.h"
#include "printable.h"
#include "script.h"
#include "shelloptions.h"
#include "startupphases.h"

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

constexpr int kInternalError = 70;

[[noreturn]] void ReportAndExit(const char* what) {
    std::fprintf(stderr, "duoscope: internal error: %s\n", host::Printable(what, 200).c_str());
    std::fflush(stderr);
    std::_Exit(kInternalError);
}

// Reached when an exception ends a thread other than main's, or a destructor throws.
[[noreturn]] void OnTerminate() {
    const std::exception_ptr current = std::current_exception();
    if (current) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            ReportAndExit(e.what());
        } catch (...) {
        }
    }
    ReportAndExit("the program was ended by an unexpected error");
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

// Files every resources folder of the game holds: without them the game would start with
// neither art nor words, so a wrong --resources is refused instead of shown as a blank.
constexpr std::array<const char*, 2> kResourceMarks = {"font.ttf", "package.txt.cpt"};

bool CheckResources(const std::string& dir, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        error = "no resources folder at " + dir + ": give the game's with --resources DIR";
        return false;
    }
    for (const char* mark : kResourceMarks) {
        if (!std::filesystem::is_regular_file(std::filesystem::path(dir) / mark, ec)) {
            error = "the resources folder " + dir + " lacks the game's files (no " + mark +
                    "): give the game's with --resources DIR";
            return false;
        }
    }
    return true;
}

int Run(int argc, char** argv) {
    host::StartupPhase("main");
    host::ShellOptions options;
    std::string error;
    if (!host::ParseShellOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        return Fail(error);
    }
    if (options.help) {
        std::fputs(host::ShellUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(host::ShellVersion().c_str(), stdout);
        return 0;
    }
    const host::ShellSurroundings surroundings{EnvOrEmpty("XDG_DATA_HOME"), EnvOrEmpty("HOME"),
                                               ExecutableDir(), DUO_RESOURCES_DIR,
                                               DUO_INSTALLED_RESOURCES};
    if (!host::ResolveShellDefaults(surroundings, options, error) ||
        !CheckResources(options.resourcesDir, error)) {
        return Fail(error);
    }
    host::Script script;
    if (!options.scriptFile.empty() && (!host::LoadScriptFile(options.scriptFile, script, error) ||
                                        !CheckScreenshots(options, script, error))) {
        return Fail(error);
    }
    host::DesktopShell shell(std::move(options), std::move(script));
    return shell.Run();
}

}  // namespace

int main(int argc, char** argv) {
    engine::Heap::KeepFreedMemory();
    engine::Heap::PutSdlBuffersOnLargePages();
    std::set_terminate(&OnTerminate);
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        ReportAndExit(e.what());
    } catch (...) {
        ReportAndExit("an unknown exception");
    }
}
