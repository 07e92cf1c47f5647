#include "urlopener.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Waits for a file the detached program makes: it runs on its own, with no child of ours to
// wait for.
bool AppearsWithin(const std::filesystem::path& file, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

TEST(SpawnDetachedTest, TheArgumentReachesTheProgramAsItIsWithoutAShellAndNoChildIsLeft) {
    duo_test::TempDir dir;
    // A shell would split this at the ";", run the "$(...)" and expand the "*".
    const std::string name = dir / "page?a=1;touch hacked $(touch hacked2) *";
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(host::SpawnDetached({"touch", name + std::to_string(i)}));
    }
    // Nothing of ours is left to reap, whether the openers have ended yet or not.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    ASSERT_TRUE(AppearsWithin(name + "9", std::chrono::seconds(20)));
    ASSERT_TRUE(AppearsWithin(name + "0", std::chrono::seconds(20)));
    EXPECT_FALSE(std::filesystem::exists("hacked"));
    EXPECT_FALSE(std::filesystem::exists(dir / "hacked2"));
}

TEST(SpawnDetachedTest, AMissingProgramIsReported) {
    EXPECT_FALSE(host::SpawnDetached({}));
    EXPECT_FALSE(host::SpawnDetached({"duoscope-no-such-opener"}));
    EXPECT_FALSE(host::SpawnDetached({"/nonexistent/xdg-open"}));
    EXPECT_EQ(host::FindProgram("duoscope-no-such-opener"), "");
    EXPECT_EQ(host::FindProgram("/bin/sh"), "/bin/sh");
    EXPECT_FALSE(host::FindProgram("touch").empty());
}

TEST(UrlOpenerTest, StorePagesAreMadeOnlyFromPlainIdentifiers) {
    const host::UrlOpener opener(true, "https://store.example/app?id=");
    // An empty page means that the identifier was refused. "x&id=evil" would otherwise add a
    // second parameter to the address; letters, digits, dots, hyphens and underscores pass, while
    // the two bytes of an accented letter do not.
    const struct {
        const char* id;
        const char* page;
    } cases[] = {
        {"org.duoscope.cometcats", "https://store.example/app?id=org.duoscope.cometcats"},
        {"A-b_9", "https://store.example/app?id=A-b_9"},
        {"", ""},
        {"x&id=evil", ""},
        {"../../admin", ""},
        {"a b", ""},
        {"caf\xC3\xA9", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(opener.StorePageFor(c.id), c.page) << c.id;
    }
}

}  // namespace
