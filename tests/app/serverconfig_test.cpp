/*
 * Exercises the server settings: their defaults, the checks on overrides, and the query strings
 * built from them. The setters return false for a value they refuse and leave the earlier one in
 * place. The settings live in a singleton, so the fixture resets them after each test.
 */
#include "app/serverconfig.h"

#include <gtest/gtest.h>

#include "app/enviroment.h"
#include "duo_config.h"
#include "support/game_files.h"

namespace {

class ServerConfigTest : public ::testing::Test {
protected:
    void TearDown() override { CServerConfig::Instance().Reset(); }
    CServerConfig& config = CServerConfig::Instance();
};

TEST_F(ServerConfigTest, StartsFromTheBuildSettings) {
    EXPECT_EQ(config.GetServerBase(), duo_config::kServerBase);
    EXPECT_EQ(config.GetWebRoot(), duo_config::kWebRoot);
    EXPECT_EQ(config.GetContentType(), duo_config::kContentType);
    EXPECT_EQ(config.GetServerBase().back(), '/');
}

TEST_F(ServerConfigTest, OverridesTakeHttpAddressesAndEndThemWithASlash) {
    EXPECT_TRUE(config.SetServerBase("https://games.example.org/duoscope"));
    EXPECT_EQ(config.GetServerBase(), "https://games.example.org/duoscope/");
    EXPECT_TRUE(config.SetWebRoot("http://127.0.0.1:9000/"));
    EXPECT_EQ(config.GetWebRoot(), "http://127.0.0.1:9000/");

    // Each value goes to both setters, so the two addresses must obey the same rules: an http or
    // https scheme, a host, and no spaces, line breaks or commas.
    for (const char* refused :
         {"", "ftp://example.org/", "file:///etc/", "http://", "https:///path", "http://a b/",
          "http://x/\n", "http://x/a,b/", "example.org/"}) {
        EXPECT_FALSE(config.SetServerBase(refused)) << refused;
        EXPECT_FALSE(config.SetWebRoot(refused)) << refused;
    }
    EXPECT_EQ(config.GetServerBase(), "https://games.example.org/duoscope/");
    EXPECT_EQ(config.GetWebRoot(), "http://127.0.0.1:9000/");
}

TEST_F(ServerConfigTest, TheContentTypeCannotChangeAQuery) {
    EXPECT_TRUE(config.SetContentType("puzzle_2.hd"));
    // Characters such as & and = would end the value or start another parameter once the type is
    // placed in a query.
    for (const char* refused : {"", "a&b", "a=b", "a b", "a#", "a/b"}) {
        EXPECT_FALSE(config.SetContentType(refused)) << refused;
    }
    EXPECT_EQ(config.GetContentType(), "puzzle_2.hd");
}

TEST_F(ServerConfigTest, TheCommonQueryNamesAppScaleOsAndType) {
    duo_test::GameFiles files;
    config.SetContentType("spot");
    EXPECT_EQ(config.GetCommonQuery(),
              "app=org.duoscope.test&scale=" + std::to_string(CEnviroment::Instance().GetScale()) +
                  "&os=android&type=spot");
}

TEST_F(ServerConfigTest, QueryValuesArePercentEncoded) {
    // Letters, digits and - . _ ~ pass unchanged; other bytes become % and two upper-case hex
    // digits, so a space (0x20) gives %20 and byte 0xff gives %FF.
    const std::pair<const char*, const char*> cases[] = {
        {"org.duoscope.game", "org.duoscope.game"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a&b=c#d?e%f/g+h", "a%26b%3Dc%23d%3Fe%25f%2Fg%2Bh"},
        {"\x01\x7f\xff", "%01%7F%FF"},
        {"", ""},
    };
    for (const auto& [value, encoded] : cases) {
        EXPECT_EQ(CServerConfig::EncodeQueryValue(value), encoded) << value;
    }
}

}  // namespace
