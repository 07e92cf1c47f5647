// duoscope-fetch: the game's network stack in a process of its own (fetchservice.h). The
// game starts it on its first download, on its standard input; it is no program to run by
// hand.
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "fetcher/fetchservice.h"

int main(int /*argc*/, char** /*argv*/) {
    ::signal(SIGPIPE, SIG_IGN);
    if (::isatty(0)) {
        std::fprintf(stderr, "duoscope-fetch is started by the game, not by hand\n");
        return 2;
    }
    host::FetchService service(0);
    return service.Run();
}
