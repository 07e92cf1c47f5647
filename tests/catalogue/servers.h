// The catalogue servers the tests talk to, each started by the test on a free loopback
// port and stopped with it: duo-catalogue-server, and nginx with the site file the build
// ships. Both serve a private copy of the published catalogue folder, which a test may
// change (publish a newer package, plant a link) without touching the build's.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "childprocess.h"
#include "support/temp_dir.h"

namespace duo_test {

// A copy of the build's published catalogue, readable by everyone (nginx's workers run as
// another user).
class PublishedCopy {
public:
    PublishedCopy();
    const std::string& Root() const { return root_; }
    std::string operator/(const std::string& name) const { return root_ + "/" + name; }
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
    std::string root_;
};

class CatalogueServer {
public:
    // Starts the server on root with the extra arguments; check IsUp().
    CatalogueServer(const std::string& root, const std::string& log,
                    const std::vector<std::string>& extra = {});
    bool IsUp() const { return port_ > 0; }
    int Port() const { return port_; }
    // The game's --server and --web-root for this server.
    std::string Base() const;
    std::string WebRoot() const;
    const std::string& Log() const { return log_; }
    ChildProcess& Process() { return process_; }

private:
    std::string log_;
    ChildProcess process_;
    int port_ = 0;
};

class NginxServer {
public:
    // Whether nginx is installed; when not, tests that need it skip with this message.
    static bool Available();
    static constexpr const char* kMissing =
        "nginx is not installed (scripts/install-deps.sh installs it); skipping the nginx run";

    // nginx with the build's site file, its root and listen address changed to root and a
    // free loopback port, its logs and work files in work; with a rate, every answer goes
    // out at that many bytes a second (so a download's progress can be seen).
    NginxServer(const std::string& root, const std::string& work, long bytesPerSecond = 0);
    ~NginxServer();
    bool IsUp() const { return up_; }
    int Port() const { return port_; }
    std::string Base() const;
    std::string WebRoot() const;
    // The error log, for the message of a failed start.
    std::string Errors() const;

private:
    // Writes the configuration for port and runs nginx on it; true once nginx answers there.
    bool StartOn(int port, const std::string& root, long bytesPerSecond);

    std::string work_;
    ChildProcess process_;
    int port_ = 0;
    bool up_ = false;
};

// The two servers, for tests asked of both.
enum class ServerKind { CatalogueServer, Nginx };
std::string ServerKindName(const ::testing::TestParamInfo<ServerKind>& info);

// One of the two on a published copy; duo-catalogue-server with the extra arguments.
class EitherServer {
public:
    EitherServer(ServerKind kind, const PublishedCopy& copy,
                 const std::vector<std::string>& extra = {});
    // nginx was asked for and is not installed: the test skips.
    bool Missing() const { return missing_; }
    bool IsUp() const;
    int Port() const;
    // What the server said, for the message of a failed start.
    std::string Problem() const;

private:
    bool missing_ = false;
    std::string log_;
    std::unique_ptr<CatalogueServer> ours_;
    std::unique_ptr<NginxServer> nginx_;
};

// The game's common query, as any request of it carries.
inline constexpr const char* kCommonQuery =
    "app=org.duoscope.game&scale=2&os=android&type=duoscope";

}  // namespace duo_test
