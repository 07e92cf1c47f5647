// Photographs made into a package from inside the game: the content tool run as a child,
// its lines read as they come, and the package it installed listed by the game.
#include "content/photopackjob.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "content/packagedata.h"
#include "duo_config.h"
#include "io/pixmap.h"
#include "scene/scenes.h"
#include "support/game_files.h"

namespace {

namespace fs = std::filesystem;
using State = CPhotoPackJob::State;

// Points the game's environment at this test's own folders, then runs jobs against either the real
// content tool or a shell script in its place.
class PhotoPackJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tool installs into the game folder named after the application.
        CEnviroment::Instance().Init(files_.Root() / "ext", duo_config::kAppId, "test-user",
                                     duo_config::kAppId);
        // The list is one shared instance, so what an earlier test left in it is dropped, once the
        // environment names this test's folders.
        CLocalPackageData::Instance().Reset();
    }
    void TearDown() override { CLocalPackageData::Instance().Reset(); }

    // Makes a folder with the first photos of two prepared pictures, so photos may be 0, 1 or 2; a
    // larger number would run past the arrays. The text file is written in every case, which
    // leaves a folder of 0 photos not empty.
    std::string Folder(const std::string& name, int photos) const {
        const std::string folder = files_.Root() / name;
        fs::create_directories(folder);
        // Drawn scenes saved as JPEG that give levels, as in the end-to-end test.
        const char* themes[] = {"aquarium", "street"};
        const char* names[] = {"a-reef.jpg", "b-street.jpg"};
        for (int i = 0; i < photos; ++i) {
            EXPECT_TRUE(tool::WriteFileBytes(folder + "/" + names[i],
                                             tool::EncodeJpeg(scene::Draw(themes[i], 3 + i), 88)));
        }
        EXPECT_TRUE(tool::WriteFileText(folder + "/notes.txt", "not a picture\n"));
        return folder;
    }
    // A stand-in for the tool: a script of these lines.
    std::string FakeTool(const std::string& body) const {
        const std::string path = files_.Root() / "fake-tool";
        EXPECT_TRUE(tool::WriteFileText(path, "#!/bin/sh\n" + body + "\n"));
        ::chmod(path.c_str(), 0755);
        return path;
    }
    // Poll moves the job along and is called on every round, also while the job is stopping. The
    // loop gives up after 120 seconds, so a tool that hangs shows up as a wrong state instead of
    // blocking the tests.
    static State RunToTheEnd(CPhotoPackJob& job) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while ((job.Poll() == State::Running || job.GetState() == State::Stopping) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return job.GetState();
    }

    duo_test::GameFiles files_;
};

TEST_F(PhotoPackJobTest, TheToolBesideTheGameMakesThePackageAndTheGameListsIt) {
    EXPECT_EQ(CPhotoPackJob::ToolBesideGame(), std::string(DUO_BIN_DIR) + "/duo-content");
    const std::string folder = Folder("Holiday 2024", 2);
    CPhotoPackJob job;
    std::string why;
    // The slash at the end must not empty the name: the last part, Holiday 2024, becomes
    // Holiday_2024.
    ASSERT_TRUE(job.Start(folder + "/", why)) << why;
    ASSERT_EQ(RunToTheEnd(job), State::Done) << job.GetError();
    EXPECT_EQ(job.GetName(), "Holiday_2024");
    EXPECT_EQ(job.GetLevels(), 2);
    EXPECT_EQ(job.GetDone(), 2);
    EXPECT_EQ(job.GetTotal(), 2);
    EXPECT_EQ(job.GetSkippedCount(), 0);  // the text file is no photograph
    const PackageInfo* listed = CLocalPackageData::Instance().Find("Holiday_2024");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->count, 2);
    EXPECT_EQ(listed->Check(), PackageInfo::Pictures::All);

    // The same folder again takes a new name: the package made first stays as it was.
    CPhotoPackJob again;
    ASSERT_TRUE(again.Start(folder, why)) << why;
    ASSERT_EQ(RunToTheEnd(again), State::Done) << again.GetError();
    EXPECT_EQ(again.GetName(), "Holiday_2024_2");
    EXPECT_NE(CLocalPackageData::Instance().Find("Holiday_2024"), nullptr);
    // What the game saves next keeps both.
    ASSERT_TRUE(CLocalPackageData::Instance().Save());
    CLocalPackageData reread;
    EXPECT_NE(reread.Find("Holiday_2024"), nullptr);
    EXPECT_NE(reread.Find("Holiday_2024_2"), nullptr);
}

TEST_F(PhotoPackJobTest, AFolderWithoutPhotographsSaysSoAndListsNothing) {
    CPhotoPackJob job;
    std::string why;
    // Start accepts the folder although it holds only notes.txt; the failure shows once the job
    // has run.
    ASSERT_TRUE(job.Start(Folder("Notes", 0), why)) << why;
    EXPECT_EQ(RunToTheEnd(job), State::Failed);
    EXPECT_EQ(job.GetError().rfind("no JPEG or PNG photographs in ", 0), 0u) << job.GetError();
    EXPECT_EQ(CLocalPackageData::Instance().Find("Notes"), nullptr);
    // Nothing runs any more, so Cancel goes straight to Idle, without Stopping, and clears the
    // error.
    job.Cancel();
    EXPECT_EQ(job.GetState(), State::Idle);
    EXPECT_TRUE(job.GetError().empty());
}

TEST_F(PhotoPackJobTest, WhatTheToolSaysIsReadAndKeptWithinBounds) {
    // Progress goes to standard output, skips and the final error to standard error, and the job
    // reads both. 9/3 is passed over, so 2/3 is the last value kept; the \001 in each skip line is
    // a control character that comes out as a question mark.
    CPhotoPackJob job(FakeTool(
        "echo 'photo-pack: progress 1/3'\n"
        "echo 'photo-pack: progress 9/3'\n"  // not believed
        "echo 'photo-pack: progress 2/3'\n"
        "i=0; while [ $i -lt 30 ]; do\n"
        "  printf 'duo-content: photo-pack: skipped p%d.jpg: fewer than 15\\001 good\\n' $i >&2\n"
        "  i=$((i + 1)); done\n"
        "echo 'duo-content: photo-pack: none of the photographs gives a level' >&2\n"
        "exit 1"));
    std::string why;
    ASSERT_TRUE(job.Start(files_.Root() / "anything", why)) << why;
    EXPECT_EQ(RunToTheEnd(job), State::Failed);
    EXPECT_EQ(job.GetDone(), 2);
    EXPECT_EQ(job.GetTotal(), 3);
    EXPECT_EQ(job.GetSkippedCount(), 30);
    // All 30 skips are counted, but the kept texts stop at kKeptSkips.
    ASSERT_EQ(job.GetSkipped().size(), CPhotoPackJob::kKeptSkips);
    EXPECT_EQ(job.GetSkipped()[0], "p0.jpg: fewer than 15? good");
    EXPECT_EQ(job.GetError(), "none of the photographs gives a level");
}

TEST_F(PhotoPackJobTest, AToolThatClaimsSuccessWithoutAPackageIsAFailure) {
    // The script ends with status 0 and a success line but installs nothing; the job has to look
    // in the installed list before it reports Done.
    CPhotoPackJob job(FakeTool("echo 'photo-pack: installed Fake with 3 levels'"));
    std::string why;
    ASSERT_TRUE(job.Start(files_.Root() / "Fake", why)) << why;
    EXPECT_EQ(RunToTheEnd(job), State::Failed);
    EXPECT_NE(job.GetError().find("does not hold Fake"), std::string::npos) << job.GetError();
    EXPECT_EQ(CLocalPackageData::Instance().Find("Fake"), nullptr);
}

TEST_F(PhotoPackJobTest, CancellingStopsTheToolAndListsNothing) {
    // With exec the sleep takes the shell's place, so stopping the child stops the sleep itself
    // and leaves no process behind.
    CPhotoPackJob job(FakeTool("echo 'photo-pack: progress 0/5'\nexec /bin/sleep 30"));
    std::string why;
    ASSERT_TRUE(job.Start(files_.Root() / "Slow", why)) << why;
    EXPECT_EQ(job.Poll(), State::Running);
    EXPECT_FALSE(job.Start(files_.Root() / "Other", why));  // one at a time
    job.Cancel();
    // Cancel does not wait for the tool: the job stays in Stopping until polling finds that the
    // child has ended.
    EXPECT_EQ(job.GetState(), State::Stopping);
    EXPECT_EQ(RunToTheEnd(job), State::Idle);
    EXPECT_EQ(engine::ChildProcess::GetRunningCount(), 0);
    EXPECT_EQ(CLocalPackageData::Instance().Find("Slow"), nullptr);

    // A job that goes while its tool runs takes the tool with it.
    {
        CPhotoPackJob going(FakeTool("exec /bin/sleep 30"));
        ASSERT_TRUE(going.Start(files_.Root() / "Slow", why)) << why;
    }
    // No polling happens here, so the destructor itself must have ended the child by the time the
    // scope closes.
    EXPECT_EQ(engine::ChildProcess::GetRunningCount(), 0);
}

TEST_F(PhotoPackJobTest, StartRefusesWhatTheToolCannotDo) {
    std::string why;
    EXPECT_FALSE(CPhotoPackJob("").Start(files_.Root() / "x", why));
    EXPECT_NE(why.find("not installed"), std::string::npos) << why;
    CPhotoPackJob job(FakeTool("exit 0"));
    EXPECT_FALSE(job.Start("relative/folder", why));
    EXPECT_FALSE(job.Start("", why));
    // A game folder the tool would not install into.
    CEnviroment::Instance().Init(files_.Root() / "ext", "other.package", "u", "other.package");
    // The path is absolute and the tool exists, so the refusal comes from the environment set just
    // above.
    EXPECT_FALSE(job.Start(files_.Root() / "x", why));
    EXPECT_EQ(job.GetState(), State::Idle);
}

TEST(PhotoPackJobLines, OnlyWellFormedProgressIsBelieved) {
    // The whole line has to match: a blank at the end or the prefix of the error lines spoils it.
    // Accepted values have done from 0 to total and total at least 1, so 12/12 passes while 13/12
    // and 1/0 do not. Totals as large as 2000000 are refused too.
    struct Case {
        const char* line;
        bool ok;
        int done;
        int total;
    } cases[] = {
        {"photo-pack: progress 3/12", true, 3, 12},
        {"photo-pack: progress 0/1", true, 0, 1},
        {"photo-pack: progress 12/12", true, 12, 12},
        {"photo-pack: progress 13/12", false, 0, 0},
        {"photo-pack: progress 1/0", false, 0, 0},
        {"photo-pack: progress -1/3", false, 0, 0},
        {"photo-pack: progress 1/3 ", false, 0, 0},
        {"photo-pack: progress 1/", false, 0, 0},
        {"photo-pack: progress 1", false, 0, 0},
        {"photo-pack: progress 99999999999/99999999999", false, 0, 0},
        {"photo-pack: progress 1/2000000", false, 0, 0},
        {"duo-content: photo-pack: progress 1/3", false, 0, 0},
    };
    for (const Case& c : cases) {
        int done = 0;
        int total = 0;
        EXPECT_EQ(CPhotoPackJob::ParseProgress(c.line, done, total), c.ok) << c.line;
        EXPECT_EQ(done, c.done) << c.line;
        EXPECT_EQ(total, c.total) << c.line;
    }
    EXPECT_EQ(CPhotoPackJob::FolderName("/home/me/Holiday 2024/"), "Holiday 2024");
    // The root has no last part, which gives an empty name.
    EXPECT_EQ(CPhotoPackJob::FolderName("/"), "");
}

}  // namespace
