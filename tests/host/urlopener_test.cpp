/*
 * Checks that a program is started with its arguments unchanged and that store addresses are built
 * from plain identifiers alone. The spawn tests start real child processes and wait for them; the
 * store test compares strings and opens nothing.
 */
#include "urlopener.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

TEST(SpawnWithoutShellTest, TheArgumentReachesTheProgramAsItIsWithoutAShell) {
    duo_test::TempDir dir;
    // A shell would split this at the ";", run the "$(...)" and expand the "*".
    const std::string name = dir / "page?a=1;touch hacked $(touch hacked2) *";
    pid_t child = 0;
    ASSERT_TRUE(host::SpawnWithoutShell({"touch", name}, child));
    int status = 0;
    // Waiting comes before the folder is listed, since the child may not have created the file yet
    // when the spawn call returns.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(duo_test::ListFiles(dir.Path()),
              (std::vector<std::string>{"page?a=1;touch hacked $(touch hacked2) *"}));
    // A shell would have run "touch hacked" in the working directory, not in the temporary folder,
    // so that place is checked too.
    EXPECT_FALSE(std::filesystem::exists("hacked"));
}

TEST(SpawnWithoutShellTest, AMissingProgramIsReported) {
    pid_t child = 0;
    // An empty list names no program, so the call must fail without starting a child.
    EXPECT_FALSE(host::SpawnWithoutShell({}, child));
    const bool started = host::SpawnWithoutShell({"duoscope-no-such-opener"}, child);
    if (started) {  // some C libraries report a failed exec only through the child's status
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_NE(WEXITSTATUS(status), 0);
    }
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
