// duo-catalogue-server: serves a published catalogue folder to the game on this machine.
// Ctrl+C (SIGINT) or SIGTERM stops it: both are taken by one thread, which stops the
// server, so no work happens inside a signal handler.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "catalogueserver.h"
#include "serveroptions.h"

namespace {

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "duo-catalogue-server: %s\n", message.c_str());
    return code;
}

// Each kept connection takes a descriptor, and a large answer a second one: the soft limit
// (often 1024) is raised to what the system allows this process.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

bool IsLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

}  // namespace

int main(int argc, char** argv) {
    // Every request line reaches a reader at once, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    catalogue::ServerOptions options;
    std::string error;
    if (!catalogue::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options,
                                       error)) {
        return Fail(error, 2);
    }
    if (options.help) {
        std::fputs(catalogue::ServerUsage().c_str(), stdout);
        return 0;
    }
    // Blocked before any thread starts, so the server's threads never take them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that goes away mid-answer is an error return of the write, not a signal.
    signal(SIGPIPE, SIG_IGN);
    RaiseDescriptorLimit();

    catalogue::CatalogueServer server(options);
    if (!server.Bind(error)) {
        return Fail(error, 1);
    }
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    const std::string base = "http://" + options.host + ":" + std::to_string(server.Port()) + "/";
    std::printf("duo-catalogue-server: serving %s at %s (the game's base address %s%s)\n",
                options.root.c_str(), base.c_str(), base.c_str(),
                options.appDir.empty() ? "" : (options.appDir + "/").c_str());
    if (!IsLoopback(options.host)) {
        std::printf("duo-catalogue-server: listening beyond this machine on %s\n",
                    options.host.c_str());
    }
    const bool served = server.Serve();
    // Serving may end without a signal; the stopper is then woken with one.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    std::printf("duo-catalogue-server: stopped\n");
    return served ? 0 : 1;
}
