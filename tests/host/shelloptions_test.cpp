/*
 * Tests the path from command line to settings: host::ParseShellOptions fills a ShellOptions,
 * host::ResolveShellDefaults supplies folders that were not given, and host::ApplyServerOptions
 * copies server addresses into the shared CServerConfig. Parsing is checked with one full command
 * line, the defaults, a table of refusals and a table of addresses in normal form. The folder
 * tests use a temporary directory, because the resources folder chosen depends on which
 * directories exist at the time of the call. The usage and version texts are checked as well, so
 * help must keep up with the options and keys.
 */
#include "shelloptions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/serverconfig.h"
#include "duo_config.h"
#include "support/temp_dir.h"

namespace {

using host::ShellOptions;

// Taking the vector by value lets a test write its arguments as a brace list. The list holds only
// the arguments, without a program name, so an empty one means that nothing was given.
bool Parse(std::vector<std::string> args, ShellOptions& options, std::string& error) {
    return host::ParseShellOptions(args, options, error);
}

// --headless is accepted here because --script comes with it; alone it is refused, as the error
// table shows.
TEST(ShellOptionsTest, ReadsEveryOption) {
    ShellOptions o;
    std::string error;
    ASSERT_TRUE(Parse(
        {"--storage", "/s", "--resources", "/r", "--size", "800x480", "--fullscreen", "--headless",
         "--script", "a.script", "--screenshots", "/shots", "--clock", "1700000000.5"},
        o, error))
        << error;
    EXPECT_EQ(o.storageDir, "/s");
    EXPECT_EQ(o.resourcesDir, "/r");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 480);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptFile, "a.script");
    EXPECT_EQ(o.screenshotsDir, "/shots");
    // Must be an ASSERT, because reading an empty optional on the next line would be undefined
    // behaviour.
    ASSERT_TRUE(o.clock.has_value());
    EXPECT_DOUBLE_EQ(*o.clock, 1700000000.5);
    EXPECT_FALSE(o.help);
}

TEST(ShellOptionsTest, DefaultsToAWindowOfTheDesignSize) {
    ShellOptions o;
    std::string error;
    ASSERT_TRUE(Parse({}, o, error));
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 800);
    EXPECT_FALSE(o.headless);
    // An absent clock is an empty optional and not 0, so a caller can tell "not given" from a real
    // time.
    EXPECT_FALSE(o.clock.has_value());
    ASSERT_TRUE(Parse({"--help"}, o, error));
    EXPECT_TRUE(o.help);
    EXPECT_NE(host::ShellUsage().find("--screenshots DIR"), std::string::npos);
}

// A refused command line and a piece of the message expected for it. Matching only a piece leaves
// the rest of the wording free to change.
struct BadArgs {
    std::vector<std::string> args;
    const char* message;
};

// Lets googletest show the arguments of a failing case. It must stay in the namespace of BadArgs
// to be found.
void PrintTo(const BadArgs& c, std::ostream* out) {
    for (const auto& a : c.args) {
        *out << a << ' ';
    }
}

class ShellOptionsErrorTest : public ::testing::TestWithParam<BadArgs> {};

TEST_P(ShellOptionsErrorTest, RefusesWithAMessage) {
    ShellOptions o;
    std::string error;
    EXPECT_FALSE(Parse(GetParam().args, o, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// An option without a value and an option with an empty one give different messages. Numbers must
// be used up to the end, so "12x8x" fails as a size and "8o" as a port, and ports 0 and 99999 are
// out of range. Control bytes are refused both raw and percent-encoded: "%0d%0a" would decode to a
// line break. User information, a query and a fragment each have a message of their own.
INSTANTIATE_TEST_SUITE_P(
    Args, ShellOptionsErrorTest,
    ::testing::Values(BadArgs{{"--bogus"}, "unknown option '--bogus'"},
                      BadArgs{{"--storage"}, "--storage needs a value"},
                      BadArgs{{"--storage", ""}, "--storage wants a folder, not an empty name"},
                      BadArgs{{"--resources", ""}, "--resources wants a folder, not an empty"},
                      BadArgs{{"--script", ""}, "--script wants a file, not an empty name"},
                      BadArgs{{"--screenshots", ""}, "--screenshots wants a folder, not an"},
                      BadArgs{{"--size", "1280"}, "--size wants WIDTHxHEIGHT"},
                      BadArgs{{"--size", "0x800"}, "--size wants"},
                      BadArgs{{"--size", "12x8x"}, "--size wants"},
                      BadArgs{{"--size", "99999x800"}, "--size wants"},
                      BadArgs{{"--clock", "soon"}, "--clock wants seconds"},
                      BadArgs{{"--clock", "-5"}, "--clock wants seconds"},
                      BadArgs{{"--headless"}, "--headless needs --script"},
                      BadArgs{{"--server"}, "--server needs a value"},
                      BadArgs{{"--server", "ftp://h/"}, "--server wants an http"},
                      BadArgs{{"--server", "h/duo/"}, "--server wants an http"},
                      BadArgs{{"--web-root", "http://"}, "--web-root wants"},
                      BadArgs{{"--server", "http://h:99999/"}, "the port"},
                      BadArgs{{"--server", "http://h:0/"}, "the port"},
                      BadArgs{{"--server", "http://[::1/"}, "--server wants an http"},
                      BadArgs{{"--server", "http://h/%0d%0a"}, "control byte"},
                      BadArgs{{"--server", "http://h/%7F/"}, "control byte"},
                      BadArgs{{"--server", "http://h/\x01/"}, "control byte"},
                      BadArgs{{"--server", "http://h/duo/#x"}, "fragment"},
                      BadArgs{{"--web-root", "http://user:pw@h/"}, "user information"},
                      BadArgs{{"--web-root", "http://user@h/"}, "user information"},
                      BadArgs{{"--server", "http://h/duo/?x=1"}, "query"},
                      BadArgs{{"--server", "http://h/a b/"}, "--server wants an http"},
                      BadArgs{{"--server", "http://h/a,b/"}, "--server wants an http"},
                      BadArgs{{"--server", "http:/h/duo/"}, "--server wants an http"},
                      BadArgs{{"--server", "http:///h/duo/"}, "--server wants an http"},
                      BadArgs{{"--server", "http://h:/duo/"}, "the port"},
                      BadArgs{{"--server", "http://h:8o/duo/"}, "the port"},
                      BadArgs{{"--server", "http://h!x/duo/"}, "--server wants an http"},
                      BadArgs{{"--server", "http://[zz::1]/duo/"}, "--server wants an http"},
                      BadArgs{{"--server", "1http://h/"}, "--server wants an http"}));

// Schemes and host names are case-insensitive; the address is kept in its normal form.
TEST(ShellOptionsTest, ServerAddressesAreNormalised) {
    // Only the scheme and host are lowered; the path keeps its case, so "/Duo" stays as it is
    // apart from the slash added at its end. Port 080 becomes 80, and 65535 is still accepted. Dot
    // segments are resolved: in "/a/./b/../c" the single dot disappears and ".." removes "b",
    // leaving "/a/c/". The escape "%41" is kept and not decoded to "A".
    const std::pair<const char*, const char*> cases[] = {
        {"HTTP://Example.COM:8080/Duo", "http://example.com:8080/Duo/"},
        {"hTTpS://example.org", "https://example.org/"},
        {"http://127.0.0.1:9100/duo/", "http://127.0.0.1:9100/duo/"},
        {"http://[::1]:8765/duoscope/", "http://[::1]:8765/duoscope/"},
        {"http://h:65535/%41/", "http://h:65535/%41/"},
        {"http://h:080/a/./b/../c", "http://h:80/a/c/"},
        {"http://h/a/..", "http://h/"},
    };
    for (const auto& [given, normal] : cases) {
        ShellOptions o;
        std::string error;
        // Both options get the same address, so each case also proves that they share one normal
        // form.
        ASSERT_TRUE(Parse({"--server", given, "--web-root", given}, o, error)) << error;
        EXPECT_EQ(o.serverBase, normal);
        EXPECT_EQ(o.webRoot, normal);
    }
}

TEST(ShellOptionsTest, ServerAddressesOverrideTheBuildSettingsOnlyWhenGiven) {
    CServerConfig& config = CServerConfig::Instance();
    // Read before anything is applied, because the web root of the build is not a fixed value that
    // the test could spell out.
    const std::string buildWebRoot = config.GetWebRoot();
    ShellOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--server", "http://127.0.0.1:9100/duo"}, o, error)) << error;
    host::ApplyServerOptions(o);
    EXPECT_EQ(config.GetServerBase(), "http://127.0.0.1:9100/duo/");
    // Only --server was given, so applying the options must leave the web root alone instead of
    // overwriting it with an empty string.
    EXPECT_EQ(config.GetWebRoot(), buildWebRoot);

    ASSERT_TRUE(Parse({"--web-root", "https://example.org"}, o, error)) << error;
    host::ApplyServerOptions(o);
    EXPECT_EQ(config.GetWebRoot(), "https://example.org/");
    EXPECT_NE(host::ShellUsage().find("--server URL"), std::string::npos);
    EXPECT_NE(host::ShellUsage().find("--web-root URL"), std::string::npos);
    // The configuration object is shared by the whole process, so without this the addresses set
    // above would still be there for later tests.
    config.Reset();
}

class ShellDefaultsTest : public ::testing::Test {
protected:
    // Must be declared before root_: members are initialised in the order of declaration, and
    // root_ takes its value from this object.
    duo_test::TempDir dir_;
    const std::filesystem::path root_ = dir_.Path();
};

// The brace list gives, in order, XDG_DATA_HOME, the home folder, the folder of the binary, the
// built-in resources folder and the installed resources folder relative to the binary. Storage is
// "duoscope" under the first, or under ".local/share" in the home folder when the first can't be
// used.
TEST_F(ShellDefaultsTest, StorageFollowsXdgThenHome) {
    std::string error;
    ShellOptions o;
    ASSERT_TRUE(host::ResolveShellDefaults({"/xdg", "/home/p", "", "/built", ""}, o, error));
    EXPECT_EQ(o.storageDir, "/xdg/duoscope");

    // A relative XDG_DATA_HOME is invalid and ignored.
    ShellOptions relative;
    ASSERT_TRUE(host::ResolveShellDefaults({"rel", "/home/p", "", "/built", ""}, relative, error));
    EXPECT_EQ(relative.storageDir, "/home/p/.local/share/duoscope");

    // A folder from the command line wins even though XDG_DATA_HOME is usable.
    ShellOptions given;
    given.storageDir = "/mine";
    ASSERT_TRUE(host::ResolveShellDefaults({"/xdg", "/home/p", "", "/built", ""}, given, error));
    EXPECT_EQ(given.storageDir, "/mine");

    // With neither variable there is no place to fall back to, so the call fails and its message
    // points to the option that solves it.
    ShellOptions none;
    EXPECT_FALSE(host::ResolveShellDefaults({"", "", "", "/built", ""}, none, error));
    EXPECT_NE(error.find("--storage DIR"), std::string::npos);
}

// The two calls pass the same values, and only the directory created between them changes the
// answer. For a binary in "bin" the folder looked for is "Resources" beside "bin", not inside it.
// The built-in path is returned without being created here, so it serves as the last resort.
TEST_F(ShellDefaultsTest, ResourcesNextToTheBinaryWinOverTheBuiltInFolder) {
    std::filesystem::create_directories(root_ / "bin");
    std::string error;
    ShellOptions without;
    ASSERT_TRUE(host::ResolveShellDefaults({"", "/h", (root_ / "bin").string(), "/built", ""},
                                           without, error));
    EXPECT_EQ(without.resourcesDir, "/built");

    std::filesystem::create_directories(root_ / "Resources");
    // A fresh object, so that the "/built" found by the first call can't carry over into the
    // second.
    ShellOptions with;
    ASSERT_TRUE(host::ResolveShellDefaults({"", "/h", (root_ / "bin").string(), "/built", ""}, with,
                                           error));
    EXPECT_EQ(with.resourcesDir, (root_ / "Resources").string());
}

// An installed game: bin/duoscope beside share/duoscope, and no build tree around it.
TEST_F(ShellDefaultsTest, AnInstalledGameFindsItsResourcesFromItsOwnPlace) {
    std::filesystem::create_directories(root_ / "usr/bin");
    const std::string bin = (root_ / "usr/bin").string();
    std::string error;
    ShellOptions missing;
    ASSERT_TRUE(
        host::ResolveShellDefaults({"", "/h", bin, "/built", "../share/duoscope"}, missing, error));
    EXPECT_EQ(missing.resourcesDir, "/built");

    // The relative path starts from the binary's folder: "usr/bin" joined with "../share/duoscope"
    // gives "usr/share/duoscope". The comparison below is on strings, so the result must come back
    // with the ".." already resolved.
    std::filesystem::create_directories(root_ / "usr/share/duoscope");
    ShellOptions installed;
    ASSERT_TRUE(host::ResolveShellDefaults({"", "/h", bin, "/built", "../share/duoscope"},
                                           installed, error));
    EXPECT_EQ(installed.resourcesDir, (root_ / "usr/share/duoscope").string());
}

TEST(ShellOptionsTest, VersionNamesTheGameAndItsVersion) {
    ShellOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--version"}, o, error)) << error;
    EXPECT_TRUE(o.version);
    EXPECT_EQ(host::ShellVersion(), std::string("Duoscope ") + duo_config::kVersion + "\n");
    EXPECT_NE(host::ShellUsage().find("--version"), std::string::npos);
    // The help text must name these keys as well as the options, so renaming or dropping one there
    // breaks this test.
    for (const char* key : {"Escape", "Backspace", "F11", "Alt+Enter", "F9"}) {
        EXPECT_NE(host::ShellUsage().find(key), std::string::npos) << key;
    }
}

}  // namespace
