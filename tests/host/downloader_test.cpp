#include "downloader.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "support/download_bench.h"
#include "support/game_files.h"
#include "support/serve_in_thread.h"
#include "support/temp_dir.h"
#include "support/tree_snapshot.h"
#include "support/zip_builder.h"

namespace {

using duo_test::MakeZip;
using duo_test::ZipItem;

constexpr const char* kPackage = "Kitchen_Shelf";
// The drip takes this many bytes at 1280 a second: about 16 s.
constexpr size_t kDripBytes = 20000;

std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The published package's files as archive entries under folder/ (its name, or another).
std::vector<ZipItem> StagedPackage(const std::string& folder) {
    std::vector<ZipItem> items;
    const std::string stage = std::string(DUO_PACKAGE_STAGE) + "/" + kPackage;
    for (const std::string& name : duo_test::ListFiles(stage)) {
        items.push_back({folder + "/" + name, AsText(duo_test::ReadBytes(stage + "/" + name))});
    }
    return items;
}

// The package with one file replaced (or left out, for empty data) or added.
std::string Changed(std::vector<ZipItem> items, const std::string& name, const std::string& data) {
    const std::string path = std::string(kPackage) + "/" + name;
    std::erase_if(items, [&](const ZipItem& item) { return item.name == path; });
    if (!data.empty()) {
        items.push_back({path, data});
    }
    return AsText(MakeZip(items));
}

// A sealed PNG header declaring a picture far larger than any the game shows.
std::string HugePictureHeader() {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    png += std::string("\0\0\x2e\xe0\0\0\x13\x88\x08\x02\0\0\0\0\0\0\0", 17);  // 12000 x 5000
    return AsText(duo_test::SealWithContentKey(png));
}

// A server that answers each address with one kind of trouble, on a free loopback port.
class HostileServer {
public:
    explicit HostileServer(const std::string& outside) {
        const std::string good =
            AsText(duo_test::ReadBytes(std::string(DUO_CATALOGUE_DIR) + "/" + kPackage + ".zip"));
        const std::string in = std::string(kPackage) + "/";
        Serve("/good.zip", good);
        Serve("/empty.zip", "");
        Serve("/not-a-zip.zip", std::string(5000, 'h'));
        Serve("/dotdot.zip", AsText(MakeZip({{in + "1.jpg.cpt", "x"}, {in + "../../x", "up"}})));
        Serve("/absolute.zip",
              AsText(MakeZip({{in + "1.jpg.cpt", "x"}, {outside + "/abs", "in"}})));
        Serve("/link.zip", AsText(MakeZip({{in + "link", outside, S_IFLNK | 0777},
                                           {in + "link/evil", "through the link"}})));
        Serve("/bomb.zip", AsText(MakeZip({{in + "bomb", std::string(32 << 20, '\0')}})));
        Serve("/other-package.zip", AsText(MakeZip({{"Photo_Walk/1.jpg.cpt", "x"}})));
        // Archives that unpack cleanly into a package that cannot be played.
        const std::vector<ZipItem> whole = StagedPackage(kPackage);
        Serve("/no-altered-picture.zip", Changed(whole, "2-1.jpg.cpt", ""));
        Serve("/garbage-level-file.zip", Changed(whole, "level.txt.cpt", "garbage"));
        Serve("/undecodable-picture.zip",
              Changed(whole, "3.jpg.cpt", AsText(duo_test::SealWithContentKey("not a picture"))));
        Serve("/huge-picture.zip", Changed(whole, "4-1.jpg.cpt", HugePictureHeader()));
        Serve("/only-its-folder.zip", AsText(MakeZip({{in, "", S_IFDIR | 0755}})));
        // A whole package that also brings a progress file of its own.
        Serve("/with-progress.zip", Changed(whole, "save.dat", "progress from the archive"));
        Serve("/impostor.zip", AsText(MakeZip(StagedPackage("Sunny_Garden"))));
        server_.Get("/truncated.zip", [good](const httplib::Request&, httplib::Response& r) {
            r.set_content_provider(good.size(), "application/zip",
                                   [good](size_t offset, size_t, httplib::DataSink& sink) {
                                       // Half the body, then the connection drops.
                                       if (offset >= good.size() / 2) {
                                           return false;
                                       }
                                       return sink.write(good.data() + offset, good.size() / 2);
                                   });
        });
        server_.Get("/stall.zip", [this, good](const httplib::Request&, httplib::Response& r) {
            r.set_content_provider(
                good.size(), "application/zip",
                [this, good](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset == 0) {
                        return sink.write(good.data(), 1000);
                    }
                    while (!stopping_) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                    return false;
                });
        });
        // Just above the stall limit: 64 bytes every 50 ms of a declared 20,000.
        server_.Get("/drip.zip", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content_provider(kDripBytes, "application/zip",
                                   [this](size_t offset, size_t, httplib::DataSink& sink) {
                                       if (stopping_) {
                                           return false;
                                       }
                                       std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                       const std::string drop(
                                           std::min<size_t>(64, kDripBytes - offset), 'd');
                                       return sink.write(drop.data(), drop.size());
                                   });
        });
        server_.Get("/endless", [this](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider(
                "application/zip", [this](size_t, httplib::DataSink& sink) {
                    const std::string block(64 * 1024, 'e');
                    return !stopping_ && sink.write(block.data(), block.size());
                });
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("file:///etc/passwd");
        });
        server_.Get("/loop",
                    [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        serving_ = std::make_unique<duo_test::ServeInThread>(server_);
    }
    ~HostileServer() {
        stopping_ = true;  // lets the stalled and endless answers end
        serving_.reset();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    // The lambda keeps its own copy of body, as requests arrive long after this call has returned.
    void Serve(const std::string& path, std::string body) {
        server_.Get(path, [body](const httplib::Request&, httplib::Response& r) {
            r.set_content(body, "application/zip");
        });
    }

    httplib::Server server_;
    std::atomic<bool> stopping_ = false;
    int port_ = 0;
    std::unique_ptr<duo_test::ServeInThread> serving_;
};

// Small limits keep the failing downloads short: a transfer that sends nothing after its first
// bytes falls below 100 bytes per second, and the endless one meets the 8 MiB cap.
host::DownloadSettings TestSettings() {
    host::DownloadSettings settings;
    settings.stallSeconds = 2;
    settings.stallBytesPerSecond = 100;
    settings.maxBytes = 8 << 20;
    settings.archive.maxBytes = 16 << 20;
    return settings;
}

// Member order matters: outside_ is derived from files_, server_ takes outside_, and bench_ needs
// the game folder. Destruction runs backwards, so the bench goes before the server it downloads
// from.
class HostileServerTest : public ::testing::Test {
protected:
    HostileServerTest()
        : outside_(files_.Root() / "outside"),
          server_(outside_),
          bench_(GameDir(), TestSettings()) {
        std::filesystem::create_directories(outside_);
        // This folder lies under the same root as the game's files, so a snapshot of the root also
        // notices a change here.
        duo_test::WriteBytes(outside_ + "/untouched", {1, 2, 3});
        for (const char* folder : {"Info", "More"}) {
            std::filesystem::create_directories(files_.Storage() + folder);
        }
    }
    std::string GameDir() const {
        const std::string dir = files_.Storage();
        // Drops the last character of Storage(), the separator that the other helpers rely on when
        // they append a name directly.
        return dir.substr(0, dir.size() - 1);
    }
    std::string Archive() const { return files_.Storage() + kPackage + ".zip"; }
    std::string Folder() const { return files_.Storage() + kPackage; }

    duo_test::GameFiles files_;
    std::string outside_;
    HostileServer server_;
    duo_test::DownloadBench bench_;
};

TEST_F(HostileServerTest, APackageInstallsAndItsArchiveGoes) {
    duo_test::DownloadRecorder heard;
    ASSERT_EQ(bench_.Fetch(server_.Url("/good.zip"), Archive(), heard),
              DownloadCallback::SUCCEEDED);
    EXPECT_TRUE(duo_test::IsPlayable(kPackage));
    EXPECT_FALSE(std::filesystem::exists(Archive()));
    EXPECT_EQ(duo_test::ListFiles(Folder()).size(), 26u);
    // Asserted because back() needs at least one progress report.
    ASSERT_FALSE(heard.Progress().empty());
    EXPECT_EQ(heard.Progress().back(), 100);
    // Equal neighbours pass, so progress may repeat a value but must not fall.
    EXPECT_TRUE(std::is_sorted(heard.Progress().begin(), heard.Progress().end()));
    // Nothing of the download's work files stays behind.
    for (const std::string& name : duo_test::ListFiles(files_.Root().Path())) {
        // The names of work files contain a percent sign, as in "%part" and "%staging".
        EXPECT_EQ(name.find('%'), std::string::npos) << name;
    }
}

TEST_F(HostileServerTest, EveryHostileAnswerFailsAndLeavesTheInstalledPackageAsItWas) {
    duo_test::DownloadRecorder first;
    ASSERT_EQ(bench_.Fetch(server_.Url("/good.zip"), Archive(), first),
              DownloadCallback::SUCCEEDED);
    duo_test::WriteBytes(Folder() + "/save.dat", {7, 7, 7});  // the player's progress
    const duo_test::TreeSnapshot before = duo_test::SnapshotTree(files_.Root().Path());
    for (const char* path :
         {"/dotdot.zip", "/absolute.zip", "/link.zip", "/bomb.zip", "/other-package.zip",
          "/truncated.zip", "/missing.zip", "/stall.zip", "/endless", "/empty.zip",
          "/not-a-zip.zip", "/to-file", "/loop", "/no-altered-picture.zip",
          "/garbage-level-file.zip", "/undecodable-picture.zip", "/huge-picture.zip",
          "/only-its-folder.zip"}) {
        SCOPED_TRACE(path);
        duo_test::DownloadRecorder heard;
        EXPECT_EQ(bench_.Fetch(server_.Url(path), Archive(), heard), DownloadCallback::FAILED);
        EXPECT_EQ(duo_test::SnapshotTree(files_.Root().Path()), before);
        EXPECT_TRUE(duo_test::IsPlayable(kPackage));
    }
}

TEST_F(HostileServerTest, AnUpdateReplacesThePackageAndKeepsItsProgress) {
    duo_test::DownloadRecorder first;
    ASSERT_EQ(bench_.Fetch(server_.Url("/good.zip"), Archive(), first),
              DownloadCallback::SUCCEEDED);
    duo_test::WriteBytes(Folder() + "/save.dat", {7, 7, 7});
    // One byte stands in for the picture; a size above 1000 afterwards shows that the update wrote
    // it anew, while save.dat must come through with its three bytes.
    duo_test::WriteBytes(Folder() + "/1.jpg.cpt", {0});  // a damaged picture the update mends
    duo_test::DownloadRecorder again;
    ASSERT_EQ(bench_.Fetch(server_.Url("/good.zip"), Archive(), again),
              DownloadCallback::SUCCEEDED);
    EXPECT_EQ(duo_test::ReadBytes(Folder() + "/save.dat"), (std::vector<uint8_t>{7, 7, 7}));
    EXPECT_GT(duo_test::ReadBytes(Folder() + "/1.jpg.cpt").size(), 1000u);
    EXPECT_TRUE(duo_test::IsPlayable(kPackage));
}

// Nothing of a package that cannot be played reaches the disk, and the log says why.
TEST_F(HostileServerTest, APackageThatCannotBePlayedIsRefusedAndTheLogSaysWhy) {
    std::vector<std::string> warnings;
    engine::SetLogSink([&](engine::LogLevel level, const std::string&, const std::string& text) {
        if (level == engine::LogLevel::Warning) {
            warnings.push_back(text);
        }
    });
    const duo_test::TreeSnapshot before = duo_test::SnapshotTree(files_.Root().Path());
    duo_test::DownloadRecorder heard;
    EXPECT_EQ(bench_.Fetch(server_.Url("/no-altered-picture.zip"), Archive(), heard),
              DownloadCallback::FAILED);
    engine::SetLogSink({});
    EXPECT_EQ(duo_test::SnapshotTree(files_.Root().Path()), before);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("the package is refused: the picture 2-1.jpg.cpt of level 2 is "
                               "missing"),
              std::string::npos)
        << warnings[0];
}

// The player's progress is the player's: no archive brings one, and an update keeps it.
TEST_F(HostileServerTest, AnArchivesProgressFileNeverReplacesThePlayers) {
    duo_test::DownloadRecorder first;
    ASSERT_EQ(bench_.Fetch(server_.Url("/with-progress.zip"), Archive(), first),
              DownloadCallback::SUCCEEDED);
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/save.dat"));
    duo_test::WriteBytes(Folder() + "/save.dat", {7, 7, 7});
    duo_test::DownloadRecorder update;
    ASSERT_EQ(bench_.Fetch(server_.Url("/with-progress.zip"), Archive(), update),
              DownloadCallback::SUCCEEDED);
    EXPECT_EQ(duo_test::ReadBytes(Folder() + "/save.dat"), (std::vector<uint8_t>{7, 7, 7}));
}

// A package built into the game keeps the player's progress in the folder of its name.
TEST_F(HostileServerTest, ADownloadUnderABuiltInPackagesNameLeavesItsProgressAlone) {
    const std::string progress = files_.Storage() + "Sunny_Garden/save.dat";
    duo_test::WriteBytes(progress, {1, 2, 3});
    const duo_test::TreeSnapshot before = duo_test::SnapshotTree(files_.Root().Path());
    duo_test::DownloadRecorder heard;
    EXPECT_EQ(
        bench_.Fetch(server_.Url("/impostor.zip"), files_.Storage() + "Sunny_Garden.zip", heard),
        DownloadCallback::FAILED);
    EXPECT_EQ(duo_test::SnapshotTree(files_.Root().Path()), before);
    EXPECT_EQ(duo_test::ReadBytes(progress), (std::vector<uint8_t>{1, 2, 3}));
}

// A server that drips just fast enough for the stall limit is given up at the download's
// deadline: its grace plus the declared size at the least average rate.
TEST_F(HostileServerTest, ADrippingServerFailsAtTheDeadlineNotAtItsOwnPace) {
    host::DownloadSettings settings = TestSettings();
    settings.graceSeconds = 0.5;
    settings.minAverageBytesPerSecond = 10000.0;  // a deadline of 2.5 s
    duo_test::DownloadBench slow(GameDir(), settings);
    std::vector<std::string> warnings;
    engine::SetLogSink([&](engine::LogLevel level, const std::string&, const std::string& text) {
        if (level == engine::LogLevel::Warning) {
            warnings.push_back(text);
        }
    });
    duo_test::DownloadRecorder heard;
    EXPECT_EQ(slow.Fetch(server_.Url("/drip.zip"), Archive(), heard), DownloadCallback::FAILED);
    engine::SetLogSink({});
    // The deadline ended it, not the drip's end (its body is no archive): the reason says so.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("too slow: "), std::string::npos) << warnings[0];
    EXPECT_FALSE(std::filesystem::exists(Archive()));
    EXPECT_FALSE(std::filesystem::exists(Archive() + "%part"));
}

// A loopback port whose connections the kernel accepts and nobody ever answers.
class SilentPort {
public:
    SilentPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(fd_, 8) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~SilentPort() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

// Neither the stall rule (bytes over time) nor the deadline may be what ends it: only the
// silence, after its own limit.
TEST_F(HostileServerTest, AServerThatAcceptsAndSendsNothingFailsAfterTheSilentLimit) {
    const SilentPort silent;
    ASSERT_GT(silent.Port(), 0);
    host::DownloadSettings settings = TestSettings();
    settings.silentSeconds = 1.0;
    settings.stallSeconds = 600;
    settings.graceSeconds = 600.0;
    duo_test::DownloadBench bench(GameDir(), settings);
    std::vector<std::string> warnings;
    engine::SetLogSink([&](engine::LogLevel level, const std::string&, const std::string& text) {
        if (level == engine::LogLevel::Warning) {
            warnings.push_back(text);
        }
    });
    const duo_test::TreeSnapshot before = duo_test::SnapshotTree(files_.Root().Path());
    duo_test::DownloadRecorder heard;
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/x.zip";
    EXPECT_EQ(bench.Fetch(url, Archive(), heard), DownloadCallback::FAILED);
    engine::SetLogSink({});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no byte arrived for 1 s"), std::string::npos) << warnings[0];
    EXPECT_EQ(duo_test::SnapshotTree(files_.Root().Path()), before);
}

// The player cancels half way: the transfer stops, nothing of it stays, no report follows,
// the installed package is as it was, and the same package can be asked for again at once.
TEST_F(HostileServerTest, ACancelledDownloadLeavesNothingAndReportsNothing) {
    duo_test::DownloadRecorder first;
    ASSERT_EQ(bench_.Fetch(server_.Url("/good.zip"), Archive(), first),
              DownloadCallback::SUCCEEDED);
    const duo_test::TreeSnapshot before = duo_test::SnapshotTree(files_.Root().Path());
    const std::string url = server_.Url("/stall.zip");
    duo_test::DownloadRecorder heard;
    CDownloadMgr::Instance().AddCallBack(&heard, url);
    CDownloadMgr::Instance().Download(url, Archive());
    ASSERT_TRUE(bench_.DeliverUntil([&] { return !heard.Progress().empty(); }));
    EXPECT_GT(CDownloadMgr::Instance().GetSizeKiB(url), 0);  // the declared length, told
    ASSERT_TRUE(std::filesystem::exists(Archive() + "%part"));
    EXPECT_TRUE(CDownloadMgr::Instance().Cancel(url));
    EXPECT_FALSE(bench_.Downloads().HasPending());
    ASSERT_TRUE(bench_.DeliverUntil([&] { return !std::filesystem::exists(Archive() + "%part"); }));
    bench_.Downloads().Deliver();
    EXPECT_TRUE(heard.Results().empty());
    EXPECT_EQ(duo_test::SnapshotTree(files_.Root().Path()), before);

    duo_test::DownloadRecorder again;
    EXPECT_EQ(bench_.Fetch(server_.Url("/good.zip"), Archive(), again),
              DownloadCallback::SUCCEEDED);
    EXPECT_TRUE(duo_test::IsPlayable(kPackage));
    EXPECT_TRUE(heard.Results().empty());
}

TEST_F(HostileServerTest, RefusedRequestsAreReportedLaterNotDuringTheCall) {
    const std::string url = server_.Url("/good.zip");
    struct Case {
        const char* what;
        std::string destination;
    } cases[] = {
        {"outside the game's folder", outside_ + "/x.zip"},
        {"a parent step", files_.Storage() + "../x.zip"},
        {"not an archive", files_.Storage() + "x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const duo_test::TreeSnapshot before = duo_test::SnapshotTree(files_.Root().Path());
        duo_test::DownloadRecorder heard;
        // The callback is registered under the address before the download is asked for, so even
        // an immediate report would be heard.
        CDownloadMgr::Instance().AddCallBack(&heard, url);
        CDownloadMgr::Instance().Download(url, c.destination);
        EXPECT_TRUE(heard.Results().empty());  // never inside the game's own call
        // The refusal waits in the queue until Deliver hands it over, exactly once; after that
        // nothing is pending.
        EXPECT_TRUE(bench_.Downloads().HasPending());
        bench_.Downloads().Deliver();
        EXPECT_EQ(heard.Results(),
                  (std::vector<DownloadCallback::RESULT>{DownloadCallback::FAILED}));
        EXPECT_FALSE(bench_.Downloads().HasPending());
        EXPECT_EQ(duo_test::SnapshotTree(files_.Root().Path()), before);
    }
}

// Whether pid is a child of this process that has ended and not been reaped.
bool IsDefunct(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// A fetcher that sends what no fetcher may, or dies half way through a body: the transfer
// fails with the alert, the installed package stays as it was, and the fetcher is reaped.
TEST_F(HostileServerTest, AFetcherThatMisbehavesFailsTheTransferAndInstallsNothing) {
    duo_test::DownloadRecorder first;
    ASSERT_EQ(bench_.Fetch(server_.Url("/good.zip"), Archive(), first),
              DownloadCallback::SUCCEEDED);
    const duo_test::TreeSnapshot installed = duo_test::SnapshotTree(Folder());
    for (const char* mode :
         {"unknown-kind", "oversized", "bad-progress", "bad-done", "dies-mid-body"}) {
        SCOPED_TRACE(mode);
        host::DownloadSettings settings = TestSettings();
        settings.fetcher = {std::string(DUO_BIN_DIR) + "/duo_fake_fetcher", mode};
        {
            duo_test::DownloadBench bench(GameDir(), settings);
            duo_test::DownloadRecorder heard;
            EXPECT_EQ(bench.Fetch(server_.Url("/good.zip"), Archive(), heard),
                      DownloadCallback::FAILED);
            EXPECT_EQ(bench.Downloads().FetcherPid(), 0);
        }
        EXPECT_EQ(duo_test::SnapshotTree(Folder()), installed);
        EXPECT_FALSE(std::filesystem::exists(Archive()));
        // A body cut short with its version stays to be continued, like a dropped line's.
        EXPECT_EQ(std::filesystem::exists(Archive() + "%part"),
                  std::string(mode) == "dies-mid-body");
        std::filesystem::remove(Archive() + "%part");
        std::filesystem::remove(Archive() + "%resume");
    }
}

// A transfer cancelled half way is forgotten by the fetcher, which then serves the next
// one; the fetcher killed while a body arrives fails that download, the next one starts a
// new fetcher and installs, the dead one is reaped, and an idle fetcher ends by itself.
TEST_F(HostileServerTest, AKilledFetcherFailsItsTransferAndTheNextOneStartsAnother) {
    host::DownloadSettings settings = TestSettings();
    settings.fetcherIdleSeconds = 0.5;
    duo_test::DownloadBench bench(GameDir(), settings);
    const std::string url = server_.Url("/stall.zip");
    duo_test::DownloadRecorder cancelled;
    CDownloadMgr::Instance().AddCallBack(&cancelled, url);
    CDownloadMgr::Instance().Download(url, Archive());
    ASSERT_TRUE(bench.DeliverUntil([&] { return !cancelled.Progress().empty(); }));
    const pid_t first = bench.Downloads().FetcherPid();
    EXPECT_TRUE(CDownloadMgr::Instance().Cancel(url));
    duo_test::DownloadRecorder heard;
    CDownloadMgr::Instance().AddCallBack(&heard, url);
    CDownloadMgr::Instance().Download(url, Archive());
    ASSERT_TRUE(bench.DeliverUntil([&] { return !heard.Progress().empty(); }));
    EXPECT_TRUE(cancelled.Results().empty());
    const pid_t killed = bench.Downloads().FetcherPid();
    EXPECT_EQ(killed, first);
    ASSERT_GT(killed, 0);
    ASSERT_EQ(::kill(killed, SIGKILL), 0);
    ASSERT_TRUE(bench.DeliverUntil([&] { return !heard.Results().empty(); }));
    EXPECT_EQ(heard.Results().back(), DownloadCallback::FAILED);
    EXPECT_FALSE(std::filesystem::exists(Folder()));
    EXPECT_FALSE(IsDefunct(killed));

    duo_test::DownloadRecorder again;
    EXPECT_EQ(bench.Fetch(server_.Url("/good.zip"), Archive(), again),
              DownloadCallback::SUCCEEDED);
    EXPECT_TRUE(duo_test::IsPlayable(kPackage));
    const pid_t second = bench.Downloads().FetcherPid();
    EXPECT_NE(second, killed);
    ASSERT_TRUE(bench.DeliverUntil([&] { return bench.Downloads().FetcherPid() == 0; }));
    EXPECT_FALSE(IsDefunct(second));
}

}  // namespace
