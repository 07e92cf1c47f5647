// CatalogueServer: the development catalogue server. It answers the four addresses the game
// asks for with the files of a published catalogue folder - nothing else of the folder or
// of the machine can be reached: the addresses map onto fixed file names, a package name
// is checked as the game checks it, and links are not followed. A bad query gets 400, an
// unknown address or a missing file 404. Each request is logged as one line on stdout.
//
// It serves as a static web server would, so that the game sees the same answers from it
// as from nginx: kept-alive connections, byte ranges, ETag and Last-Modified with 304 for
// a conditional request. One non-blocking loop per CPU the process may use serves every
// connection, so slow clients hold no thread, and each connection has timeouts.
//
// Serve blocks; Stop (from any thread) ends it and cuts throttled answers short.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "connection.h"
#include "publishedfiles.h"
#include "serveroptions.h"
#include "uniquefd.h"

namespace catalogue {

class ServerLoop;

class CatalogueServer {
public:
    explicit CatalogueServer(ServerOptions options);
    ~CatalogueServer();
    CatalogueServer(const CatalogueServer&) = delete;
    CatalogueServer& operator=(const CatalogueServer&) = delete;

    // Checks the root and binds the address; false with a reason otherwise.
    bool Bind(std::string& error);
    // The bound port (the chosen one when --port 0 was asked for).
    int Port() const { return port_; }
    // Answers requests until Stop; false when the serving loops could not be made.
    bool Serve();
    void Stop();

private:
    ServerOptions options_;
    int port_ = 0;
    UniqueFd listener_;
    std::unique_ptr<PublishedFiles> files_;
    ServeContext context_;
    std::atomic<bool> stopping_ = false;
    std::mutex loopsMutex_;
    std::vector<std::unique_ptr<ServerLoop>> loops_;
};

}  // namespace catalogue
