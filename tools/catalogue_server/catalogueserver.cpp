/*
 * Answers a few fixed HTTP addresses with files from one folder. Bind resolves the folder,
 * registers the routes and takes the port; Serve then blocks inside httplib until Stop is called
 * from another thread. A route hands its file name to SendFile, which checks the query, loads the
 * whole file and gives httplib a provider that writes it in pieces, pausing before each one when a
 * throttle is set. The flag stopping_ links Stop to those providers, which may be asleep on other
 * threads.
 */
#include "catalogueserver.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "content/packageinfo.h"

namespace catalogue {

namespace {

// The published folder holds small files; anything far larger is not one of them.
constexpr off_t kLargestFile = off_t{1} << 30;
// The largest piece of an unthrottled answer; stopping_ is looked at between pieces.
constexpr size_t kChunk = 64 * 1024;
// A throttled answer goes out in this many pieces a second.
constexpr long kPiecesPerSecond = 20;

// Accepts only text that is an int from end to end. from_chars skips no blanks and takes no plus
// sign, so "-2" passes while "+2", " 2" and "2x" fail; a number too large for int fails through
// r.ec.
bool IsNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// The query every request of the game carries.
bool HasCommonQuery(const httplib::Request& request) {
    // An absent parameter reads as an empty string, so "app=" and no app at all are refused alike.
    for (const char* key : {"app", "os", "type"}) {
        if (request.get_param_value(key).empty()) {
            return false;
        }
    }
    if (!IsNumber(request.get_param_value("scale"))) {
        return false;
    }
    // The version may be left out, but once present it must be a number: "version=" is refused.
    return !request.has_param("version") || IsNumber(request.get_param_value("version"));
}

void Refuse(httplib::Response& response, int status, const std::string& why) {
    response.status = status;
    response.set_content(why + "\n", "text/plain; charset=utf-8");
}

// The whole file, read through a descriptor that refuses a link in the last place and
// anything but a regular file; null when there is none.
std::shared_ptr<std::string> ReadPublished(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    // Type and size are asked of the open descriptor, not of the path, so they describe the very
    // file that is read even if the name is replaced meanwhile.
    struct stat st;
    std::shared_ptr<std::string> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLargestFile) {
        bytes = std::make_shared<std::string>(static_cast<size_t>(st.st_size), '\0');
        size_t have = 0;
        // read may deliver less than asked for, hence the loop. A file that shrank since fstat
        // gives 0 here and the whole answer is dropped; an empty file skips the loop and yields an
        // empty string, not null.
        while (have < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + have, bytes->size() - have);
            if (n <= 0) {
                bytes.reset();
                break;
            }
            have += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace

CatalogueServer::CatalogueServer(ServerOptions options)
    : options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {}

// Defined here because the header only forward-declares httplib::Server, and unique_ptr needs the
// full type to delete it.
CatalogueServer::~CatalogueServer() = default;

bool CatalogueServer::Bind(std::string& error) {
    std::error_code ec;
    // Links on the way to the root are resolved once, here; ReadPublished refuses a link only as
    // the file itself.
    const std::filesystem::path root = std::filesystem::canonical(options_.root, ec);
    if (ec || !std::filesystem::is_directory(root, ec)) {
        error = "the root " + options_.root + " is not a folder";
        return false;
    }
    root_ = root.string();
    AddRoutes();
    // httplib's default lets a second server share a port silently (SO_REUSEPORT); a port in
    // use must be refused, so only a port left waiting by an earlier run is reused.
    server_->set_socket_options([](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(options_.host);
    } else if (server_->bind_to_port(options_.host, options_.port)) {
        port_ = options_.port;
    }
    // Catches both failures: bind_to_any_port returns a negative number, and a failed bind_to_port
    // leaves port_ at 0.
    if (port_ <= 0) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port) +
                " (is the port taken?)";
        return false;
    }
    return true;
}

bool CatalogueServer::Serve() {
    return server_->listen_after_bind();
}

void CatalogueServer::Stop() {
    // Set before the server is stopped, so that a provider asleep in a throttled answer gives up
    // at its next slice.
    stopping_ = true;
    server_->stop();
}

void CatalogueServer::AddRoutes() {
    const std::string app = options_.appDir.empty() ? "" : "/" + options_.appDir;
    server_->Get(app + "/list.php", [this](const httplib::Request& q, httplib::Response& r) {
        SendFile(q, r, "info.zip", "application/zip");
    });
    server_->Get(app + "/file.php", [this](const httplib::Request& q, httplib::Response& r) {
        const std::string name = q.get_param_value("name");
        // The name becomes part of a path, so it is checked before anything is appended to it.
        if (!PackageInfo::IsSafeName(name)) {
            Refuse(r, 400, "name= must be a package name");
            return;
        }
        SendFile(q, r, name + ".zip", "application/zip");
    });
    server_->Get("/more/start.php", [this](const httplib::Request& q, httplib::Response& r) {
        SendFile(q, r, "more.zip", "application/zip");
    });
    server_->Get("/faq.php", [this](const httplib::Request& q, httplib::Response& r) {
        SendFile(q, r, "faq.html", "text/html; charset=utf-8");
    });
    server_->set_error_handler([](const httplib::Request&, httplib::Response& r) {
        // httplib also comes here after Refuse has set an error status; a body that is already
        // written is kept.
        if (r.body.empty()) {
            Refuse(r, r.status, r.status == 404 ? "not found" : "bad request");
        }
    });
    server_->set_logger([](const httplib::Request& q, const httplib::Response& r) {
        const std::string length = r.get_header_value("Content-Length");
        std::printf("%s %s %s %d %s\n", q.remote_addr.c_str(), q.method.c_str(), q.target.c_str(),
                    r.status, length.empty() ? "0" : length.c_str());
        std::fflush(stdout);
    });
}

void CatalogueServer::SendFile(const httplib::Request& request, httplib::Response& response,
                               const std::string& name, const char* type) {
    // The query is checked before the disk is touched, so a bad query gets 400 even when the file
    // is missing.
    if (!HasCommonQuery(request)) {
        Refuse(response, 400, "the query needs app=, scale=, os= and type=");
        return;
    }
    const std::shared_ptr<std::string> bytes = ReadPublished(root_ + "/" + name);
    if (!bytes) {
        Refuse(response, 404, name + " is not published");
        return;
    }
    const long rate = options_.throttle;
    // At 100000 bytes a second a piece is 5000 bytes and takes 50 ms. The lower bound of 1 matters
    // for rates under 20, where the division gives 0 and no answer would ever advance.
    const size_t piece =
        rate > 0 ? static_cast<size_t>(std::max(1L, rate / kPiecesPerSecond)) : kChunk;
    // The provider shares ownership of bytes, which keeps the buffer alive after SendFile returns.
    // httplib calls it with a growing offset until everything is sent; returning false breaks the
    // answer off.
    response.set_content_provider(
        bytes->size(), type,
        [this, bytes, rate, piece](size_t offset, size_t length, httplib::DataSink& sink) {
            const size_t n = std::min(piece, length);
            if (rate > 0) {
                // Sleeps in short slices, so that stopping the server is not held up.
                auto left = std::chrono::microseconds(static_cast<long>(n) * 1000000L / rate);
                while (left.count() > 0 && !stopping_) {
                    const auto slice = std::min(left, std::chrono::microseconds(100000));
                    std::this_thread::sleep_for(slice);
                    left -= slice;
                }
            }
            return !stopping_ && sink.write(bytes->data() + offset, n);
        });
}

}  // namespace catalogue
