// What the catalogue servers answer: the four addresses of the game, and nothing else of
// the published folder or of the machine. Both duo-catalogue-server and nginx with the
// shipped site file are asked the same questions.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "servers.h"

namespace {

using duo_test::kCommonQuery;

struct Question {
    const char* what;
    std::string target;
    int status;        // for duo-catalogue-server
    int nginxStatus;   // for nginx, where its own answer differs (0: the same)
    const char* file;  // the published file the body must equal, or null
};

// The common query comes first, so rest has to bring its own "&", as in "&version=1".
std::string Q(const std::string& rest = "") {
    return std::string(kCommonQuery) + rest;
}

// The table is shared by both servers, so a row holds for each of them unless it sets nginxStatus.
// The macro is joined to "/" as adjacent literals, so it must be a string literal, and since file
// names are appended directly it has to end in a slash.
std::vector<Question> Questions() {
    const std::string app = "/" DUO_SERVER_APP_PATH;
    return {
        {"the catalogue update", app + "list.php?" + Q("&version=1"), 200, 0, "info.zip"},
        {"a package", app + "file.php?name=Kitchen_Shelf&" + Q(), 200, 0, "Kitchen_Shelf.zip"},
        {"the more-games list", "/more/start.php?" + Q("&version=0"), 200, 0, "more.zip"},
        {"the help page", "/faq.php?" + Q(), 200, 0, "faq.html"},
        // A package's page is opened in a browser: it needs its name, not the game's query.
        {"a package's page", app + "page.php?name=Starry_Night", 200, 0,
         "Starry_Night.page.html"},
        {"a page without a name", app + "page.php", 400, 0, nullptr},
        {"a page with a parent step", app + "page.php?name=../faq", 400, 0, nullptr},
        {"a page not published", app + "page.php?name=Nothing_Here", 404, 0, nullptr},
        {"a page by its file's name", "/Starry_Night.page.html", 404, 0, nullptr},
        {"no query", app + "list.php", 400, 0, nullptr},
        {"a query without type", app + "list.php?app=a&scale=2&os=android", 400, 0, nullptr},
        {"a scale that is no number", app + "list.php?app=a&scale=x&os=a&type=t", 400, 0, nullptr},
        {"a version that is no number", "/more/start.php?" + Q("&version=new"), 400, 0, nullptr},
        {"a package without a name", app + "file.php?" + Q(), 400, 0, nullptr},
        {"a name with a parent step", app + "file.php?name=../info&" + Q(), 400, 0, nullptr},
        {"an encoded parent step", app + "file.php?name=%2E%2E%2Finfo&" + Q(), 400, 0, nullptr},
        {"a name with a slash", app + "file.php?name=a/b&" + Q(), 400, 0, nullptr},
        {"a package not published", app + "file.php?name=Nothing_Here&" + Q(), 404, 0, nullptr},
        {"a link out of the folder", app + "file.php?name=escape&" + Q(), 404, 0, nullptr},
        {"the folder itself", "/", 404, 0, nullptr},
        {"a published file by name", "/info.zip", 404, 0, nullptr},
        {"a published file in the game's folder", app + "info.zip", 404, 0, nullptr},
        {"a walk out of the folder", app + "../../etc/passwd", 404, 400, nullptr},
        {"an encoded walk", "/%2e%2e/%2e%2e/etc/passwd", 404, 400, nullptr},
        {"another page", app + "admin.php?" + Q(), 404, 0, nullptr},
        {"a longer address", app + "list.php/extra?" + Q(), 404, 0, nullptr},
    };
}

// The published copy with a link that leads out of it, as a careless publisher might make.
void PlantLink(const duo_test::PublishedCopy& copy) {
    // Packages are asked for without their ending, so the question with name=escape reaches this
    // link. Without the link that question would still get its 404, but only because no such file
    // exists, and would prove nothing about links.
    std::filesystem::create_symlink("/etc/passwd", copy / "escape.zip");
}

// Puts every question to the server on port through one client. An ASSERT in here returns from
// this function only; the calling test goes on after it.
void Ask(int port, bool nginx, const duo_test::PublishedCopy& copy) {
    httplib::Client client("127.0.0.1", port);
    for (const Question& q : Questions()) {
        SCOPED_TRACE(std::string(q.what) + ": " + q.target);
        const auto answer = client.Get(q.target.c_str());
        // No answer at all (a refused or broken connection, say) gives an empty result, which must
        // not be dereferenced below.
        ASSERT_TRUE(answer);
        // The walk "../../etc/passwd" shows the choice: 400 is expected when nginx is true, 404
        // otherwise. A row with nginxStatus 0 expects q.status from both.
        const int status = nginx && q.nginxStatus != 0 ? q.nginxStatus : q.status;
        EXPECT_EQ(answer->status, status);
        if (q.file != nullptr) {
            const auto bytes = duo_test::ReadBytes(copy / q.file);
            EXPECT_EQ(answer->body, std::string(bytes.begin(), bytes.end()));
        } else {
            // The planted link and the walks aim at /etc/passwd, whose entry for root begins with
            // "root:". Looking for it in the body catches a leak even under the expected status.
            EXPECT_EQ(answer->body.find("root:"), std::string::npos);
        }
    }
}

// The link is planted before the server starts, so it is there from the first question on.
TEST(CatalogueServerTest, AnswersTheGamesAddressesAndNothingElse) {
    duo_test::PublishedCopy copy;
    PlantLink(copy);
    duo_test::CatalogueServer server(copy.Root(), copy.Dir() / "server.log");
    ASSERT_TRUE(server.IsUp()) << duo_test::ReadLog(server.Log());
    Ask(server.Port(), false, copy);
    // HEAD is answered like GET, without the body; other methods are not.
    httplib::Client client("127.0.0.1", server.Port());
    // The temporary string lives until the end of the whole expression, so the pointer from
    // c_str() stays valid during the call.
    const auto head = client.Head(("/faq.php?" + Q()).c_str());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    // The same address answers a GET with 200, so the 404 here is due to the method alone.
    const auto post =
        client.Post(("/" DUO_SERVER_APP_PATH "list.php?" + Q()).c_str(), "x", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 404);
}

TEST(CatalogueServerTest, LogsOneLinePerRequest) {
    duo_test::PublishedCopy copy;
    duo_test::CatalogueServer server(copy.Root(), copy.Dir() / "server.log");
    ASSERT_TRUE(server.IsUp());
    httplib::Client client("127.0.0.1", server.Port());
    ASSERT_TRUE(client.Get(("/more/start.php?" + Q("&version=0")).c_str()));
    ASSERT_TRUE(client.Get("/nowhere"));
    // The server is stopped before its log is read, since the last check looks for the line about
    // its stopping.
    server.Process().Stop();
    const std::string log = duo_test::ReadLog(server.Log());
    // The expected line holds the client's address, method, target with its query, status and body
    // size. The newline closes it, so a logged size with further digits does not match; the check
    // for /nowhere leaves the size open.
    const std::string more = "127.0.0.1 GET /more/start.php?" + Q("&version=0") + " 200 " +
                             std::to_string(std::filesystem::file_size(copy / "more.zip")) + "\n";
    EXPECT_NE(log.find(more), std::string::npos) << log;
    EXPECT_NE(log.find("127.0.0.1 GET /nowhere 404 "), std::string::npos) << log;
    EXPECT_NE(log.find("duo-catalogue-server: stopped"), std::string::npos) << log;
}

// The limit may change how the answer is cut up in time, but not its content, so the whole body is
// compared with the published file.
TEST(CatalogueServerTest, AThrottledServerSendsTheSameBytes) {
    duo_test::PublishedCopy copy;
    duo_test::CatalogueServer server(copy.Root(), copy.Dir() / "server.log",
                                     {"--throttle", "400000"});
    ASSERT_TRUE(server.IsUp());
    httplib::Client client("127.0.0.1", server.Port());
    const auto answer = client.Get(("/more/start.php?" + Q()).c_str());
    ASSERT_TRUE(answer);
    const auto bytes = duo_test::ReadBytes(copy / "more.zip");
    EXPECT_EQ(answer->body, std::string(bytes.begin(), bytes.end()));
}

// Asks the same table as the test of duo-catalogue-server, with nginx set to true so that its own
// statuses count. GTEST_SKIP returns from the test, so nothing below runs without nginx.
TEST(NginxSiteTest, AnswersTheGamesAddressesAndNothingElse) {
    if (!duo_test::NginxServer::Available()) {
        GTEST_SKIP() << duo_test::NginxServer::kMissing;
    }
    duo_test::PublishedCopy copy;
    PlantLink(copy);
    duo_test::NginxServer nginx(copy.Root(), copy.Dir().Path());
    ASSERT_TRUE(nginx.IsUp()) << nginx.Errors();
    Ask(nginx.Port(), true, copy);
}

// One run of the program: the arguments after its name, the exit code it must end with, and a
// piece of text its output must contain.
struct Invocation {
    std::vector<std::string> args;
    int code;
    const char* says;
};

// The exit codes fall into two failures: 2 for a command line that is wrong in itself, 1 for one
// that reads well but cannot be carried out, such as a missing folder or a taken port.
TEST(CatalogueServerTest, ItsCommandLine) {
    duo_test::TempDir dir;
    // The holder takes a free port itself, so no other program can take it first.
    duo_test::CatalogueServer holder(DUO_CATALOGUE_DIR, dir / "holder.log");
    ASSERT_TRUE(holder.IsUp());
    // The holder has to outlive the loop below: the last run expects this port to be in use.
    const int taken = holder.Port();
    const Invocation runs[] = {
        {{"--help"}, 0, "--throttle BYTES"},
        {{}, 2, "--root DIR is required"},
        {{"--root"}, 2, "--root needs a value"},
        {{"--root", DUO_CATALOGUE_DIR, "--port", "70000"}, 2, "--port wants a port"},
        {{"--root", DUO_CATALOGUE_DIR, "--throttle", "0"}, 2, "--throttle wants bytes"},
        {{"--root", DUO_CATALOGUE_DIR, "--app-dir", "../up"}, 2, "--app-dir wants a plain path"},
        {{"--root", DUO_CATALOGUE_DIR, "--serve-everything"}, 2, "unknown option"},
        {{"--root", dir / "missing"}, 1, "is not a folder"},
        {{"--root", DUO_CATALOGUE_DIR, "--port", std::to_string(taken)}, 1, "(is the port taken?)"},
    };
    // Numbers the logs run0.log, run1.log and so on, so a message left by one run cannot satisfy
    // the check of another.
    int n = 0;
    for (const Invocation& run : runs) {
        std::vector<std::string> argv = {std::string(DUO_BIN_DIR) + "/duo-catalogue-server"};
        argv.insert(argv.end(), run.args.begin(), run.args.end());
        const std::string log = dir / ("run" + std::to_string(n++) + ".log");
        duo_test::ChildProcess child;
        ASSERT_TRUE(child.Start(argv, log));
        // Waiting comes before the search in the log, so the program has had its time to write the
        // message. The limit matters because a command line accepted by mistake would start a
        // server that keeps running.
        EXPECT_EQ(child.Wait(std::chrono::seconds(30)), run.code) << duo_test::ReadLog(log);
        EXPECT_NE(duo_test::ReadLog(log).find(run.says), std::string::npos)
            << duo_test::ReadLog(log);
    }
}

}  // namespace
