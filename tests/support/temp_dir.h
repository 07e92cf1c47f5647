// Test helpers for files: a fresh temporary folder per test (removed with everything in it
// afterwards), whole-file reads and writes, and sealed content files written with the
// build's content key exactly as the game's own lists are.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "duo_config.h"
#include "storage/crypt.h"

namespace duo_test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "duo_test_XXXXXX");
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const char* made = ::mkdtemp(name.data());
        EXPECT_NE(made, nullptr);
        path_ = made ? made : "";
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path of a name inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Creates the missing parent folders first.
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> SealWithContentKey(const std::string& text) {
    const Crypt::bf cipher(duo_config::kContentKey, sizeof duo_config::kContentKey);
    const int n = static_cast<int>(text.size());
    std::vector<uint8_t> sealed(static_cast<size_t>(cipher.GetEncryptLength(n)));
    int length = 0;
    cipher.Encrypt(text.data(), n, sealed.data(), length);
    return sealed;
}

inline std::string UnsealWithContentKey(std::vector<uint8_t> sealed) {
    const Crypt::bf cipher(duo_config::kContentKey, sizeof duo_config::kContentKey);
    const int n = cipher.Decrypt(sealed.data(), static_cast<int>(sealed.size()));
    return n < 0 ? std::string("<rejected>") : std::string(sealed.begin(), sealed.begin() + n);
}

// Writes text sealed as the content file at path (which should end in ".cpt").
inline void WriteContentFile(const std::string& path, const std::string& text) {
    WriteBytes(path, SealWithContentKey(text));
}

// Every regular file below root, as paths relative to it, sorted.
inline std::vector<std::string> ListFiles(const std::string& root) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        files.push_back(std::filesystem::relative(it->path(), root).string() +
                        (it->is_directory() ? "/" : ""));
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace duo_test
