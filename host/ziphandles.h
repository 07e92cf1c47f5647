// Owning wrappers for libzip's handles: each frees its handle exactly once, when it goes out
// of scope. An archive opened for reading is closed with zip_discard, which writes nothing.
#pragma once

#include <zip.h>

#include <memory>

namespace host {

struct ZipDeleter {
    void operator()(zip_t* archive) const { zip_discard(archive); }
    void operator()(zip_file_t* file) const { zip_fclose(file); }
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

using ZipArchive = std::unique_ptr<zip_t, ZipDeleter>;
using ZipEntryFile = std::unique_ptr<zip_file_t, ZipDeleter>;
using ZipSource = std::unique_ptr<zip_source_t, ZipDeleter>;

}  // namespace host
