/*
 * Opens web addresses and store pages through a separate program. UrlOpener checks the address,
 * stops there with a note when headless, and otherwise hands the command to the injected launcher
 * or, without one, to SpawnDetached. That finds the program with FindProgram and executes it
 * directly, with no shell in between. OpenStore builds an address from a checked identifier and
 * then takes the same path.
 */
#include "urlopener.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "curlhandles.h"

extern char** environ;

namespace host {

namespace {

constexpr size_t kLongestStoreId = 200;

// The identifier is appended to storePage_, so characters with a meaning in an address, such as
// '/', '&' and '%', are refused.
bool IsStoreId(const std::string& id) {
    if (id.empty() || id.size() > kLongestStoreId) {
        return false;
    }
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

// X_OK alone would also accept a folder that may be searched, hence the test for a regular file.
bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindProgram(const std::string& argv0) {
    if (argv0.empty() || argv0.find('/') != std::string::npos) {
        return IsExecutableFile(argv0) ? argv0 : std::string();
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t begin = 0;
    // The "<=" admits an empty last entry: for "/bin:" begin reaches 5, the size, and that entry
    // is read as ".".
    while (begin <= dirs.size()) {
        const size_t colon = std::min(dirs.find(':', begin), dirs.size());
        const std::string dir = colon > begin ? dirs.substr(begin, colon - begin) : ".";
        const std::string candidate = dir + "/" + argv0;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
        begin = colon + 1;
    }
    return {};
}

bool SpawnDetached(const std::vector<std::string>& argv) {
    const std::string program = argv.empty() ? std::string() : FindProgram(argv[0]);
    if (program.empty()) {
        return false;
    }
    // Everything the children use is made before forking: between fork and exec only
    // async-signal-safe calls are allowed in a process with threads.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    // Forks twice so that the opener is not this process's child: the middle process exits at once
    // and is reaped below, and the opener leaves no zombie here.
    const pid_t middle = ::fork();
    if (middle < 0) {
        return false;
    }
    if (middle == 0) {
        const pid_t opener = ::fork();
        if (opener == 0) {
            ::execve(program.c_str(), args.data(), environ);
            ::_exit(127);
        }
        ::_exit(opener < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // True means the second fork worked; a failing execve is not reported here.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

UrlOpener::UrlOpener(bool headless, std::string storePage, Launcher launcher)
    : headless_(headless), storePage_(std::move(storePage)), launcher_(std::move(launcher)) {}

bool UrlOpener::Launch(const std::vector<std::string>& argv) {
    return launcher_ ? launcher_(argv) : SpawnDetached(argv);
}

bool UrlOpener::OpenUrl(const std::string& url, std::string& note) {
    const std::string address = NormaliseHttpUrl(url);
    if (address.empty()) {
        note = "refused: not an absolute http or https address";
        return false;
    }
    if (headless_) {
        note = "headless, not opened: " + address;
        return true;
    }
    if (!Launch({kOpener, address})) {
        note = std::string("cannot start ") + kOpener;
        return false;
    }
    note = "opened " + address;
    return true;
}

// Empty when either the identifier or the resulting address is refused, so OpenStore needs one
// test for both.
std::string UrlOpener::StorePageFor(const std::string& id) const {
    return IsStoreId(id) ? NormaliseHttpUrl(storePage_ + id) : std::string();
}

bool UrlOpener::OpenStore(const std::string& id, std::string& note) {
    const std::string page = StorePageFor(id);
    if (page.empty()) {
        note = "refused: not a store identifier";
        return false;
    }
    return OpenUrl(page, note);
}

}  // namespace host
