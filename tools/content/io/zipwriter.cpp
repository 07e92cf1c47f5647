/*
 * Collects entries in memory on a libzip handle and writes them out in Commit. libzip reads the
 * entry data only in zip_close, so buffers_ must hold it from Add until then. A null zip_, after a
 * failed open or a Commit, makes Add and Commit return false.
 */
#include "io/zipwriter.h"

#include <zip.h>

#include <filesystem>

namespace tool {

namespace {

constexpr time_t kStamp = 1704067200;  // 2024-01-01, for reproducible archives

// Compares whole path parts: "a/../b" is refused, "a..b" passes.
bool IsSafeEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) {
        return false;
    }
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

ZipWriter::ZipWriter(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
    }
    int error = 0;
    zip_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
}

ZipWriter::~ZipWriter() {
    if (zip_ != nullptr) {
        zip_discard(zip_);
    }
}

bool ZipWriter::Add(const std::string& name, std::vector<uint8_t> data) {
    if (zip_ == nullptr || !IsSafeEntryName(name)) {
        return false;
    }
    buffers_.push_back(std::move(data));
    const auto& bytes = buffers_.back();
    // The last argument 0 leaves the bytes owned by buffers_; libzip keeps only the pointer.
    zip_source_t* source = zip_source_buffer(zip_, bytes.data(), bytes.size(), 0);
    if (source == nullptr) {
        return false;
    }
    const zip_int64_t index = zip_file_add(zip_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // libzip takes over the source only when the add succeeds, so a refused one is freed here.
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_file_set_mtime(zip_, zip_uint64_t(index), kStamp, 0) == 0;
}

bool ZipWriter::Commit() {
    if (zip_ == nullptr) {
        return false;
    }
    const bool ok = zip_close(zip_) == 0;
    // A failed zip_close leaves the handle open, so it has to be discarded.
    if (!ok) {
        zip_discard(zip_);
    }
    zip_ = nullptr;
    buffers_.clear();
    return ok;
}

}  // namespace tool
