// duo-content unpack on archives made by hand: it extracts what the writer could have
// written and refuses, writing nothing, names the writer refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

using duo_test::ListFiles;
using duo_test::TempDir;
using duo_test::WriteContentFile;

// A payload with one index entry whose 32-byte name field is given whole, and its data.
std::string OneEntryArchive(const std::string& nameField, const std::string& data) {
    std::string payload(12 + 40, '\0');
    const int32_t head[3] = {1, static_cast<int32_t>(0x822a3f09u), 1};
    std::memcpy(payload.data(), head, sizeof head);
    const int32_t index[2] = {52, static_cast<int32_t>(data.size())};
    std::memcpy(payload.data() + 12, index, sizeof index);
    std::memcpy(payload.data() + 20, nameField.data(), std::min<size_t>(nameField.size(), 32));
    return payload + data;
}

int Unpack(const std::string& archive, const std::string& dir) {
    const std::string command = std::string(DUO_BIN_DIR) + "/duo-content unpack '" + archive +
                                "' '" + dir + "' 2>/dev/null";
    return std::system(command.c_str());
}

TEST(UnpackTest, RefusesNamesTheWriterRefuses) {
    struct Case {
        std::string nameField;
        bool extracts;
    };
    const Case cases[] = {
        {"plain.txt", true},           {std::string(31, 'n'), true},
        {std::string(32, 'n'), false},  // no terminating zero inside the field
        {"bell\a.txt", false},         {"esc\x1b[2J", false},
        {"line\nbreak", false},        {"del\x7f", false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteContentFile(dir / "items.pkg", OneEntryArchive(c.nameField, "data"));
        const int status = Unpack(dir / "items.pkg", dir / "out");
        EXPECT_EQ(status == 0, c.extracts) << c.nameField;
        const std::vector<std::string> written = ListFiles(dir / "out");
        if (c.extracts) {
            EXPECT_EQ(written, std::vector<std::string>{c.nameField}) << c.nameField;
        } else {
            EXPECT_TRUE(written.empty()) << c.nameField;
        }
    }
}

}  // namespace
