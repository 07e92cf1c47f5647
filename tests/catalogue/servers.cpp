/*
 * Runs two kinds of HTTP server as child processes over a copied catalogue folder and puts one
 * type in front of both. A PublishedCopy comes first: its folder is what EitherServer serves, and
 * the log or nginx's work files go beside it. duo-catalogue-server chooses its own port, which is
 * read back from its log, while nginx is given a port in a generated configuration and polled
 * until it answers. A server that did not come up shows in IsUp(), and Problem() then gives the
 * text for the test's message.
 */
#include "servers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "httplib.h"

namespace duo_test {

namespace fs = std::filesystem;

namespace {

// Waits until nginx answers HTTP on the port (any status will do) while the child runs. An
// answer from another server means another program took the port first: nginx cannot bind
// it and ends.
bool NginxAnswers(ChildProcess& nginx, int port) {
    // The steady clock keeps the 20 seconds independent of changes to the system time. IsRunning()
    // ends the wait early when nginx exits, so the next port is tried without sitting out the
    // deadline.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end && nginx.IsRunning()) {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(1);
        const httplib::Result answer = client.Get("/");
        // The result is tested first because a failed request holds no response to read. A missing
        // Server header reads as an empty string and fails the prefix test.
        if (answer && answer->get_header_value("Server").starts_with("nginx")) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

// root_ is built from dir_, so dir_ has to stay declared before it in the class.
PublishedCopy::PublishedCopy() : root_(dir_ / "published") {
    fs::create_directories(root_);
    // The iterator does not descend, and copy_file reports an error for a directory by throwing,
    // so the build's catalogue folder has to be flat.
    for (const auto& entry : fs::directory_iterator(DUO_CATALOGUE_DIR)) {
        fs::copy_file(entry.path(), root_ + "/" + entry.path().filename().string());
    }
    // Replaces the folder's mode with 0755. Without the execute bit for others, another user could
    // not pass through it to the published files.
    fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
}

CatalogueServer::CatalogueServer(const std::string& root, const std::string& log,
                                 const std::vector<std::string>& extra)
    : log_(log) {
    // Port 0 leaves the choice to the server, so no port has to be found beforehand.
    std::vector<std::string> argv = {std::string(DUO_BIN_DIR) + "/duo-catalogue-server", "--root",
                                     root, "--port", "0"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    if (!process_.Start(argv, log_)) {
        return;
    }
    // Blocks until the log has the line that carries the address; port_ is still 0 here.
    const std::string line = WaitForLine(process_, log_, "serving");
    std::smatch match;
    // A line whose address has port 40123 gives "40123" as the first group, so port_ becomes
    // 40123. Without a match port_ stays 0, which IsUp() reports as down.
    if (std::regex_search(line, match, std::regex("http://127\\.0\\.0\\.1:([0-9]+)/"))) {
        port_ = std::stoi(match[1].str());
    }
}

std::string CatalogueServer::Base() const {
    // The last two literals are joined at compile time, so DUO_SERVER_APP_PATH must be a string
    // literal. The address is of use only once IsUp() holds.
    return "http://127.0.0.1:" + std::to_string(port_) + "/" DUO_SERVER_APP_PATH;
}

std::string CatalogueServer::WebRoot() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

bool NginxServer::Available() {
    for (const char* path : {"/usr/sbin/nginx", "/usr/bin/nginx"}) {
        if (::access(path, X_OK) == 0) {
            return true;
        }
    }
    return false;
}

NginxServer::NginxServer(const std::string& root, const std::string& work, long bytesPerSecond)
    : work_(work) {
    // A port free a moment ago may be taken by another program before nginx binds it; then
    // nginx ends, and another free port is tried.
    for (int attempt = 0; attempt < 3 && !up_; ++attempt) {
        // After three failures port_ still holds the last port tried, so up_, not port_, tells
        // whether nginx runs.
        up_ = StartOn(FreeLoopbackPort(), root, bytesPerSecond);
    }
}

bool NginxServer::StartOn(int port, const std::string& root, long bytesPerSecond) {
    // An earlier attempt may have run out of time with its nginx still alive; it has to end before
    // its files are rewritten and process_ is used again.
    process_.Stop();
    port_ = port;
    std::ifstream in(DUO_NGINX_SITE);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string site((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Replaces the whole directive up to its semicolon, so "listen 80;" becomes a loopback listen
    // on port_. The pattern needs a line break and exactly four spaces before the word; a
    // directive indented otherwise stays as it was.
    site = std::regex_replace(site, std::regex("\n    listen [^;]*;"),
                              "\n    listen 127.0.0.1:" + std::to_string(port_) + ";");
    site = std::regex_replace(site, std::regex("\n    root [^;]*;"), "\n    root " + root + ";");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // nginx reads it.
    std::ofstream(work_ + "/site.conf") << site;
    // The pid file, logs and temporary folders all go under work_, so nginx needs no write access
    // to system folders. A limit_rate of 0 means no limit.
    std::ofstream(work_ + "/nginx.conf") << "worker_processes 1;\n"
                                         << "pid " << work_ << "/nginx.pid;\n"
                                         << "error_log " << work_ << "/error.log;\n"
                                         << "events { worker_connections 64; }\n"
                                         << "http {\n"
                                         << "  access_log " << work_ << "/access.log;\n"
                                         << "  client_body_temp_path " << work_ << "/body;\n"
                                         << "  proxy_temp_path " << work_ << "/proxy;\n"
                                         << "  fastcgi_temp_path " << work_ << "/fastcgi;\n"
                                         << "  uwsgi_temp_path " << work_ << "/uwsgi;\n"
                                         << "  scgi_temp_path " << work_ << "/scgi;\n"
                                         << "  limit_rate " << bytesPerSecond << ";\n"
                                         << "  include " << work_ << "/site.conf;\n"
                                         << "}\n";
    // With "daemon off" nginx stays in the foreground, so the child that process_ watches and
    // stops is nginx's own master process.
    return process_.Start({"nginx", "-p", work_, "-c", work_ + "/nginx.conf", "-g", "daemon off;"},
                          work_ + "/nginx.out") &&
           NginxAnswers(process_, port_);
}

NginxServer::~NginxServer() {
    process_.Stop();
}

std::string NginxServer::Base() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" DUO_SERVER_APP_PATH;
}

std::string NginxServer::WebRoot() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// nginx.out adds what nginx printed before it opened the configured error log, such as a complaint
// about the configuration.
std::string NginxServer::Errors() const {
    return ReadLog(work_ + "/error.log") + ReadLog(work_ + "/nginx.out");
}

// GoogleTest appends this to the test's name, so each kind needs a distinct name of letters,
// digits or underscores.
std::string ServerKindName(const ::testing::TestParamInfo<ServerKind>& info) {
    return info.param == ServerKind::Nginx ? "Nginx" : "CatalogueServer";
}

// Ends in one of three states: ours_ set, nginx_ set, or missing_ true with both pointers null.
// The copy's folder must stay in place while the server runs.
EitherServer::EitherServer(ServerKind kind, const PublishedCopy& copy,
                           const std::vector<std::string>& extra)
    : log_(copy.Dir() / "server.log") {
    if (kind == ServerKind::CatalogueServer) {
        ours_ = std::make_unique<CatalogueServer>(copy.Root(), log_, extra);
    } else if (NginxServer::Available()) {
        nginx_ = std::make_unique<NginxServer>(copy.Root(), copy.Dir().Path());
    } else {
        missing_ = true;
    }
}

bool EitherServer::IsUp() const {
    return ours_ ? ours_->IsUp() : nginx_ && nginx_->IsUp();
}

int EitherServer::Port() const {
    return ours_ ? ours_->Port() : nginx_ ? nginx_->Port() : 0;
}

// With both pointers null nginx was not found, so the skip message is the answer.
std::string EitherServer::Problem() const {
    return ours_ ? ReadLog(log_) : nginx_ ? nginx_->Errors() : NginxServer::kMissing;
}

}  // namespace duo_test
