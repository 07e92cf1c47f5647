// Opens web pages for the game ("@openurl@") and store pages ("openstore") with the
// desktop's opener, xdg-open. The address comes from outside (a downloaded list can name
// any store identifier), so only absolute http and https addresses are opened, in the form
// libcurl's parser gives them, and the opener is started directly with the address as its
// one argument - never through a shell. Headless runs open nothing: they log the address.
//
// One per shell, owned by the alert handler, used on the frame thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

// Starts argv[0] (looked up on PATH) with the arguments, without a shell, and returns at
// once; false when it is not found or cannot be started. The program runs as a grandchild
// whose parent, started for it alone, has already been reaped when this returns: the
// system adopts it, so an opener that ends leaves no defunct child of the game behind,
// however long the game runs without opening another page.
bool SpawnDetached(const std::vector<std::string>& argv);

// argv0 itself when it holds a "/" and is an executable file, else the first executable file of that name on PATH;
// empty when there is none.
std::string FindProgram(const std::string& argv0);

class UrlOpener {
public:
    static constexpr const char* kOpener = "xdg-open";

    // How a command line is started; the real one spawns it, tests record it.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // storePage: the address a store identifier is appended to.
    UrlOpener(bool headless, std::string storePage, Launcher launcher = {});
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // False, with a reason, when the address is refused or the opener cannot start. A
    // headless run refuses nothing it would open, and opens nothing.
    bool OpenUrl(const std::string& url, std::string& note);
    // The store identifier is letters, digits, ".", "_" and "-" only.
    bool OpenStore(const std::string& id, std::string& note);

    // The store page of an identifier, or empty when the identifier is refused.
    std::string StorePageFor(const std::string& id) const;

private:
    bool Launch(const std::vector<std::string>& argv);

    bool headless_;
    std::string storePage_;
    Launcher launcher_;
};

}  // namespace host
