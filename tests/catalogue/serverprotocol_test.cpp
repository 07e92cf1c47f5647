// How the catalogue servers speak HTTP for the files they serve: byte ranges clamped to the
// file, conditional requests, kept-alive connections, a file replaced while it is being
// sent. Asked of duo-catalogue-server and of nginx with the shipped site file alike, so a
// client sees one behaviour from either; then what only duo-catalogue-server promises:
// slow clients hold up nobody, and every connection has its timeouts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "rawhttp.h"
#include "servers.h"

namespace {

using duo_test::RawAnswer;
using duo_test::RawConnection;
using duo_test::Request;
using duo_test::ServerKind;
using namespace std::chrono_literals;

std::string Q(const std::string& rest = "") {
    return std::string(duo_test::kCommonQuery) + rest;
}

std::string PackageTarget(const std::string& name) {
    return "/" DUO_SERVER_APP_PATH "file.php?name=" + name + "&" + Q();
}

const std::string kList = "/" DUO_SERVER_APP_PATH "list.php?" + Q("&version=1");
const std::string kHelp = "/faq.php?" + Q();

std::string FileBytes(const std::string& path) {
    const auto bytes = duo_test::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Writes bytes beside path and renames them over it, as publishing does.
void Replace(const std::string& path, const std::string& bytes) {
    std::ofstream(path + ".new", std::ios::binary) << bytes;
    std::filesystem::permissions(path + ".new", std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write |
                                                    std::filesystem::perms::others_read);
    std::filesystem::rename(path + ".new", path);
}

// A file of size bytes that differs from another made with another seed at every byte.
std::string Pattern(size_t size, char seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(seed + static_cast<char>(i % 251) * 2);
    }
    return bytes;
}

class ServersTest : public ::testing::TestWithParam<ServerKind> {
protected:
    void SetUp() override {
        server_ = std::make_unique<duo_test::EitherServer>(GetParam(), copy_);
        if (server_->Missing()) {
            GTEST_SKIP() << duo_test::NginxServer::kMissing;
        }
        ASSERT_TRUE(server_->IsUp()) << server_->Problem();
    }

    RawAnswer Ask(const std::string& request) {
        RawConnection connection(server_->Port());
        RawAnswer answer;
        EXPECT_TRUE(connection.Send(request) && connection.Read(answer)) << request;
        return answer;
    }

    duo_test::PublishedCopy copy_;
    std::unique_ptr<duo_test::EitherServer> server_;
};

struct RangeCase {
    const char* what;
    std::string header;
    int status;
    uint64_t first;
    uint64_t length;
};

std::vector<RangeCase> RangeCases(uint64_t size) {
    const std::string n = std::to_string(size);
    return {
        {"the first bytes", "bytes=0-99", 206, 0, 100},
        {"a middle part", "bytes=500-899", 206, 500, 400},
        {"a suffix", "bytes=-100", 206, size - 100, 100},
        {"from an offset on", "bytes=1000-", 206, 1000, size - 1000},
        {"the last byte", "bytes=" + std::to_string(size - 1) + "-", 206, size - 1, 1},
        {"a last byte past the end", "bytes=0-" + std::to_string(size + 70000), 206, 0, size},
        {"a last byte far past the end", "bytes=0-999999999999", 206, 0, size},
        {"a suffix longer than the file", "bytes=-" + std::to_string(size + 1), 206, 0, size},
        {"a range starting at the end", "bytes=" + n + "-", 416, 0, 0},
        {"a range past the end",
         "bytes=" + std::to_string(size + 3000) + "-" + std::to_string(size + 4000), 416, 0, 0},
        {"an empty suffix", "bytes=-0", 416, 0, 0},
        {"a last byte before the first", "bytes=10-5", 416, 0, 0},
        {"no numbers", "bytes=abc", 416, 0, 0},
        {"a number past 64 bits", "bytes=0-18446744073709551616", 416, 0, 0},
        {"one part inside and one past the end", "bytes=0-1," + std::to_string(size + 10) + "-",
         206, 0, 2},
        {"another unit", "items=0-3", 200, 0, size},
        {"no range in it", "bytes=", 200, 0, size},
    };
}

// Both kinds of file: one answered from memory, one sent from the file.
TEST_P(ServersTest, RangesAreClampedToTheFile) {
    for (const char* name : {"faq.html", "Kitchen_Shelf.zip"}) {
        const std::string bytes = FileBytes(copy_ / name);
        const std::string target =
            name == std::string("faq.html") ? kHelp : PackageTarget("Kitchen_Shelf");
        for (const RangeCase& c : RangeCases(bytes.size())) {
            SCOPED_TRACE(std::string(name) + ", " + c.what + ": " + c.header);
            const RawAnswer answer = Ask(Request(target, {"Range: " + c.header}));
            EXPECT_EQ(answer.status, c.status);
            EXPECT_LE(answer.body.size(), bytes.size());
            if (c.status == 416) {
                EXPECT_EQ(answer.Header("content-range"),
                          "bytes */" + std::to_string(bytes.size()));
                continue;
            }
            EXPECT_TRUE(answer.body == bytes.substr(c.first, c.length))
                << answer.body.size() << " bytes";
            if (c.status == 206) {
                EXPECT_EQ(answer.Header("content-range"),
                          "bytes " + std::to_string(c.first) + "-" +
                              std::to_string(c.first + c.length - 1) + "/" +
                              std::to_string(bytes.size()));
            }
        }
    }
}

TEST_P(ServersTest, ConditionalRequestsAnswerNotModified) {
    const RawAnswer first = Ask(Request(kList));
    ASSERT_EQ(first.status, 200);
    const std::string tag = first.Header("etag");
    const std::string date = first.Header("last-modified");
    ASSERT_FALSE(tag.empty());
    ASSERT_FALSE(date.empty());
    EXPECT_EQ(first.Header("accept-ranges"), "bytes");
    struct Case {
        std::vector<std::string> headers;
        int status;
    };
    const Case cases[] = {
        {{"If-None-Match: " + tag}, 304},
        {{"If-None-Match: W/" + tag}, 304},
        {{"If-None-Match: \"other\", " + tag}, 304},
        {{"If-None-Match: *"}, 304},
        {{"If-None-Match: \"other\""}, 200},
        {{"If-Modified-Since: " + date}, 304},
        {{"If-Modified-Since: Sat, 01 Jan 2000 00:00:00 GMT"}, 200},
        {{"If-Modified-Since: yesterday"}, 200},
        {{"Range: bytes=0-3", "If-Range: " + tag}, 206},
        {{"Range: bytes=0-3", "If-Range: " + date}, 206},
        {{"Range: bytes=0-3", "If-Range: \"other\""}, 200},
        {{"Range: bytes=0-3", "If-None-Match: " + tag}, 304},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers.back());
        const RawAnswer answer = Ask(Request(kList, c.headers));
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.Header("etag"), tag);
        if (c.status == 304) {
            EXPECT_TRUE(answer.body.empty());
        }
    }
}

TEST_P(ServersTest, OneConnectionCarriesManyRequests) {
    const std::string list = FileBytes(copy_ / "info.zip");
    const std::string help = FileBytes(copy_ / "faq.html");
    RawConnection connection(server_->Port());
    RawAnswer answer;
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(connection.Send(Request(i % 2 ? kHelp : kList)) && connection.Read(answer));
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(answer.body == (i % 2 ? help : list));
    }
    // Refusals and ranges keep it too, and requests sent together are answered in order.
    ASSERT_TRUE(connection.Send(Request("/nowhere") + Request(kHelp, {"Range: bytes=-10"}) +
                                Request(kHelp, {}, "HEAD")));
    ASSERT_TRUE(connection.Read(answer));
    EXPECT_EQ(answer.status, 404);
    ASSERT_TRUE(connection.Read(answer));
    EXPECT_EQ(answer.status, 206);
    EXPECT_EQ(answer.body, help.substr(help.size() - 10));
    ASSERT_TRUE(connection.Read(answer, true));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.Header("content-length"), std::to_string(help.size()));
    ASSERT_TRUE(connection.Send(Request(kHelp)) && connection.Read(answer));
    EXPECT_TRUE(answer.body == help);
}

// Far larger than what the sockets between them can hold, so most of it is read from the
// file after the rename.
constexpr size_t kLargeFile = 48u << 20;
constexpr size_t kBeforeRename = 256u << 10;

TEST_P(ServersTest, AFileReplacedWhileSentIsNeverSentMixed) {
    const std::string before = Pattern(kLargeFile, 'a');
    const std::string after = Pattern(kLargeFile, 'b');
    Replace(copy_ / "Large.zip", before);
    RawConnection slow(server_->Port());
    RawAnswer head;
    ASSERT_TRUE(slow.Send(Request(PackageTarget("Large"))) && slow.Read(head, true));
    ASSERT_EQ(head.status, 200);
    std::string body = slow.ReadBytes(kBeforeRename);
    ASSERT_EQ(body.size(), kBeforeRename);
    Replace(copy_ / "Large.zip", after);
    body += slow.ReadBytes(kLargeFile - kBeforeRename, 60s);
    EXPECT_TRUE(body == before) << "a mixed answer of " << body.size() << " bytes";
    EXPECT_TRUE(Ask(Request(PackageTarget("Large"))).body == after);

    // A small file, kept in memory, replaced by one of the same size and time: the next
    // answer is the new one.
    const std::string help = FileBytes(copy_ / "faq.html");
    EXPECT_TRUE(Ask(Request(kHelp)).body == help);
    struct stat old {};
    ASSERT_EQ(::stat((copy_ / "faq.html").c_str(), &old), 0);
    const std::string changed = Pattern(help.size(), 'c');
    Replace(copy_ / "faq.html", changed);
    const timespec times[2] = {old.st_atim, old.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, (copy_ / "faq.html").c_str(), times, 0), 0);
    EXPECT_TRUE(Ask(Request(kHelp)).body == changed);
}

INSTANTIATE_TEST_SUITE_P(Servers, ServersTest,
                         ::testing::Values(ServerKind::CatalogueServer, ServerKind::Nginx),
                         duo_test::ServerKindName);

TEST(CatalogueServerTest, GivesAFileTheValidatorsNginxGivesIt) {
    if (!duo_test::NginxServer::Available()) {
        GTEST_SKIP() << duo_test::NginxServer::kMissing;
    }
    duo_test::PublishedCopy copy;
    duo_test::EitherServer ours(ServerKind::CatalogueServer, copy);
    duo_test::EitherServer nginx(ServerKind::Nginx, copy);
    ASSERT_TRUE(ours.IsUp() && nginx.IsUp()) << ours.Problem() << nginx.Problem();
    for (const std::string& target : {kList, PackageTarget("Kitchen_Shelf")}) {
        RawAnswer a;
        RawAnswer b;
        RawConnection toOurs(ours.Port());
        RawConnection toNginx(nginx.Port());
        ASSERT_TRUE(toOurs.Send(Request(target, {}, "HEAD")) && toOurs.Read(a, true));
        ASSERT_TRUE(toNginx.Send(Request(target, {}, "HEAD")) && toNginx.Read(b, true));
        EXPECT_EQ(a.Header("etag"), b.Header("etag"));
        EXPECT_EQ(a.Header("last-modified"), b.Header("last-modified"));
        EXPECT_EQ(a.Header("content-length"), b.Header("content-length"));
    }
}

// Clients that send their request slowly, or never read their answer, each hold a
// connection; the server answers everyone else meanwhile.
TEST(CatalogueServerTest, SlowClientsHoldUpNobody) {
    duo_test::PublishedCopy copy;
    Replace(copy / "Large.zip", Pattern(kLargeFile, 'a'));
    duo_test::EitherServer server(ServerKind::CatalogueServer, copy);
    ASSERT_TRUE(server.IsUp()) << server.Problem();
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.Port()));
        const std::string request = Request(kHelp);
        // Half send all but the end of their head; the others ask for a large file and
        // never read it.
        ASSERT_TRUE(i % 2 ? slow.back()->Send(request.substr(0, request.size() - 3))
                          : slow.back()->Send(Request(PackageTarget("Large"))));
    }
    for (int probe = 0; probe < 3; ++probe) {
        RawConnection connection(server.Port());
        RawAnswer answer;
        // A liveness bound, generous for a loaded machine: a server that waits on the slow
        // clients answers in seconds or never.
        ASSERT_TRUE(connection.Send(Request(kList)) && connection.Read(answer, false, 1s))
            << "probe " << probe;
        EXPECT_EQ(answer.status, 200);
    }
}

TEST(CatalogueServerTest, ConnectionsHaveTimeouts) {
    duo_test::PublishedCopy copy;
    Replace(copy / "Large.zip", Pattern(kLargeFile, 'a'));
    duo_test::EitherServer server(ServerKind::CatalogueServer, copy, {"--timeout", "1"});
    ASSERT_TRUE(server.IsUp()) << server.Problem();

    // A head sent a byte at a time, for ever: closed once its deadline has passed, although
    // bytes keep coming.
    RawConnection trickle(server.Port());
    const std::string request =
        "GET " + kHelp + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(200, 'x');
    bool closed = false;
    for (size_t i = 0; i < request.size() && !closed; ++i) {
        closed = !trickle.Send(request.substr(i, 1)) || trickle.ClosedWithin(100ms);
    }
    EXPECT_TRUE(closed) << "still open after trickling its whole head";

    // A kept connection that asks nothing more.
    RawConnection idle(server.Port());
    RawAnswer answer;
    ASSERT_TRUE(idle.Send(Request(kHelp)) && idle.Read(answer));
    EXPECT_TRUE(idle.ClosedWithin(10s));

    // A client that stops reading its answer: the server gives up on it.
    RawConnection stalled(server.Port());
    ASSERT_TRUE(stalled.Send(Request(PackageTarget("Large"))));
    std::this_thread::sleep_for(3s);  // the stall itself, longer than the timeout
    const std::string got = stalled.ReadBytes(kLargeFile, 20s);
    EXPECT_LT(got.size(), kLargeFile);
}

}  // namespace
