#include "catalogueserver.h"

#include <netdb.h>
#include <sys/socket.h>

#include <filesystem>
#include <thread>

#include "serverloop.h"

namespace catalogue {

namespace {

// Files up to this size are answered from memory (the package list, the more-games list,
// the help page), while all of them fit in the budget; larger ones are sent from the file.
constexpr size_t kKeptFileLimit = size_t{1} << 20;
constexpr size_t kKeptBudget = size_t{64} << 20;
constexpr int kBacklog = 4096;

// A listening socket on the first address of host that takes it.
UniqueFd ListenOn(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return UniqueFd();
    }
    UniqueFd listener;
    for (const addrinfo* a = found; a != nullptr && !listener; a = a->ai_next) {
        UniqueFd sock(
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        // Only a port left waiting by an earlier run is reused: not SO_REUSEPORT, which
        // would let a second server share a port in use without a word.
        const int yes = 1;
        if (sock && ::setsockopt(sock.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
            ::bind(sock.Get(), a->ai_addr, a->ai_addrlen) == 0 &&
            ::listen(sock.Get(), kBacklog) == 0) {
            listener = std::move(sock);
        }
    }
    ::freeaddrinfo(found);
    return listener;
}

int BoundPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

}  // namespace

CatalogueServer::CatalogueServer(ServerOptions options) : options_(std::move(options)) {}

// Defined here because the header only forward-declares httplib::Server, and unique_ptr needs the
// full type to delete it.
CatalogueServer::~CatalogueServer() = default;

bool CatalogueServer::Bind(std::string& error) {
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::canonical(options_.root, ec);
    if (ec || !std::filesystem::is_directory(root, ec)) {
        error = "the root " + options_.root + " is not a folder";
        return false;
    }
    files_ = std::make_unique<PublishedFiles>(root.string(), kKeptFileLimit, kKeptBudget);
    context_.appDir = options_.appDir;
    context_.throttle = options_.throttle;
    context_.timeoutMs = options_.timeout * 1000L;
    context_.files = files_.get();
    listener_ = ListenOn(options_.host, options_.port);
    port_ = listener_ ? BoundPort(listener_.Get()) : 0;
    if (port_ <= 0) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port) +
                " (is the port taken?)";
        return false;
    }
    return true;
}

bool CatalogueServer::Serve() {
    {
        std::lock_guard lock(loopsMutex_);
        if (stopping_) {
            return true;
        }
        for (int i = AllowedCpus(); i > 0; --i) {
            loops_.push_back(std::make_unique<ServerLoop>(listener_.Get(), context_));
            if (!loops_.back()->IsReady()) {
                return false;
            }
        }
    }
    std::vector<std::jthread> others;
    for (size_t i = 1; i < loops_.size(); ++i) {
        others.emplace_back([this, i] { loops_[i]->Run(stopping_); });
    }
    loops_.front()->Run(stopping_);
    return true;
}

void CatalogueServer::Stop() {
    stopping_ = true;
    std::lock_guard lock(loopsMutex_);
    for (const auto& loop : loops_) {
        loop->Wake();
    }
}

}  // namespace catalogue
