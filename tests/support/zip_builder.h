// Zip archives made to order for tests, hostile ones included: libzip writes any entry name
// it is given (it cleans nothing), any Unix file type, and stored or deflated data.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace duo_test {

struct ZipItem {
    std::string name;
    std::string data;
    mode_t mode = S_IFREG | 0644;  // S_IFDIR for a folder, S_IFLNK for a link (data: target)
    bool stored = false;           // the data as it is, not deflated
};

// The archive's bytes; empty (with a test failure) when libzip refuses.
inline std::vector<uint8_t> MakeZip(const std::vector<ZipItem>& items) {
    TempDir dir;
    const std::string path = dir / "made.zip";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    if (archive == nullptr) {
        return {};
    }
    std::list<std::string> kept;  // libzip reads the data only when the archive is closed
    for (const ZipItem& item : items) {
        zip_int64_t index = -1;
        if ((item.mode & S_IFMT) == S_IFDIR) {
            index = zip_dir_add(archive, item.name.c_str(), ZIP_FL_ENC_GUESS);
        } else {
            kept.push_back(item.data);
            zip_source_t* source =
                zip_source_buffer(archive, kept.back().data(), kept.back().size(), 0);
            index = zip_file_add(archive, item.name.c_str(), source, ZIP_FL_ENC_GUESS);
            if (index < 0) {
                zip_source_free(source);
            }
        }
        EXPECT_GE(index, 0) << "libzip refused " << item.name;
        if (index >= 0) {
            const auto at = static_cast<zip_uint64_t>(index);
            zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t{item.mode} << 16);
            if (item.stored) {
                zip_set_file_compression(archive, at, ZIP_CM_STORE, 0);
            }
        }
    }
    if (zip_close(archive) != 0) {
        ADD_FAILURE() << "libzip cannot write the archive";
        zip_discard(archive);
        return {};
    }
    return ReadBytes(path);
}

}  // namespace duo_test
