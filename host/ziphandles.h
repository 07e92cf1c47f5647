// Owning wrappers for libzip's handles: each frees its handle exactly once, when it goes out
// of scope. An archive opened for reading is closed with zip_discard, which writes nothing.
#pragma once

#include <zip.h>

#include <memory>

namespace host {

// libzip is opened at run time, when the first archive is unpacked (see
// engine/SharedLibrary.h): its functions, by their declared types, named as libzip names them
// without the prefix.
struct ZipLibrary {
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_error_fini) error_fini = nullptr;
    decltype(&::zip_error_init) error_init = nullptr;
    decltype(&::zip_error_init_with_code) error_init_with_code = nullptr;
    decltype(&::zip_error_strerror) error_strerror = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_file_get_external_attributes) file_get_external_attributes = nullptr;
    decltype(&::zip_file_strerror) file_strerror = nullptr;
    decltype(&::zip_fopen_index) fopen_index = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_get_num_entries) get_num_entries = nullptr;
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_open_from_source) open_from_source = nullptr;
    decltype(&::zip_source_buffer_create) source_buffer_create = nullptr;
    decltype(&::zip_source_free) source_free = nullptr;
    decltype(&::zip_stat_index) stat_index = nullptr;
    decltype(&::zip_stat_init) stat_init = nullptr;
    decltype(&::zip_strerror) strerror = nullptr;

    // Opens the library on first use; null when it cannot be opened.
    static const ZipLibrary* Get();
};

// The library behind handles that exist, so it is open.
inline const ZipLibrary& Zip() {
    return *ZipLibrary::Get();
}

struct ZipDeleter {
    void operator()(zip_t* archive) const { Zip().discard(archive); }
    void operator()(zip_file_t* file) const { Zip().fclose(file); }
    void operator()(zip_source_t* source) const { Zip().source_free(source); }
};

using ZipArchive = std::unique_ptr<zip_t, ZipDeleter>;
using ZipEntryFile = std::unique_ptr<zip_file_t, ZipDeleter>;
using ZipSource = std::unique_ptr<zip_source_t, ZipDeleter>;

}  // namespace host
