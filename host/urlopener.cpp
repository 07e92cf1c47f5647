/*
 * Opens web and store pages by starting the desktop's opener as a child process. OpenStore checks
 * the identifier, builds the page address and passes it to OpenUrl, which normalises it, stops
 * there in a headless run and otherwise goes through Launch. Launch uses the injected launcher
 * when there is one; otherwise it spawns the opener and keeps its pid in children_ until Reap
 * collects it.
 */
#include "urlopener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#include "curlhandles.h"

// Declared outside the namespace so that it names the C library's variable and not a new one in
// host.
extern char** environ;

namespace host {

namespace {

constexpr size_t kLongestStoreId = 200;

// The ranges are spelled out so that the locale has no say. "/", "?", "&" and "%" are excluded, so
// an identifier cannot add a path step or a query to the store address.
bool IsStoreId(const std::string& id) {
    if (id.empty() || id.size() > kLongestStoreId) {
        return false;
    }
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

}  // namespace

bool SpawnWithoutShell(const std::vector<std::string>& argv, pid_t& child) {
    if (argv.empty()) {
        return false;
    }
    // The pointers borrow the strings of argv, which outlive the call, and the list must end with
    // a null pointer. child is meaningful only when this returns true, and the caller then has to
    // wait for it.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    return ::posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) == 0;
}

UrlOpener::UrlOpener(bool headless, std::string storePage, Launcher launcher)
    : headless_(headless), storePage_(std::move(storePage)), launcher_(std::move(launcher)) {}

UrlOpener::~UrlOpener() {
    Reap();
}

// Openers hand the page to the browser and end quickly; the finished ones are collected
// whenever another page opens, so none lingers as a zombie for long.
void UrlOpener::Reap() {
    // waitpid gives 0 for a child still running, which stays listed; a pid means it was collected
    // and -1 that it cannot be waited for, and both are dropped. WNOHANG keeps the frame thread
    // and the destructor from blocking.
    std::erase_if(children_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool UrlOpener::Launch(const std::vector<std::string>& argv) {
    if (launcher_) {
        return launcher_(argv);
    }
    Reap();
    pid_t child = 0;
    if (!SpawnWithoutShell(argv, child)) {
        return false;
    }
    children_.push_back(child);
    return true;
}

bool UrlOpener::OpenUrl(const std::string& url, std::string& note) {
    // The check comes before the headless branch, so a headless run reports the same refusals as a
    // windowed one.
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
