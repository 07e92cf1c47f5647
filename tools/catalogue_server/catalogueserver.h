// CatalogueServer: the development catalogue server. It answers the four addresses the game
// asks for with the files of a published catalogue folder - nothing else of the folder or
// of the machine can be reached: the addresses map onto fixed file names, a package name
// is checked as the game checks it, and links are not followed. A bad query gets 400, an
// unknown address or a missing file 404. Each request is logged as one line on stdout.
//
// Serve blocks; Stop (from any thread) ends it and cuts throttled answers short.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "serveroptions.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace catalogue {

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
    // Answers requests until Stop.
    bool Serve();
    void Stop();

private:
    void AddRoutes();
    void SendFile(const httplib::Request& request, httplib::Response& response,
                  const std::string& name, const char* type);

    ServerOptions options_;
    std::string root_;
    int port_ = 0;
    std::unique_ptr<httplib::Server> server_;
    std::atomic<bool> stopping_ = false;
};

}  // namespace catalogue
