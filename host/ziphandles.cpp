/*
 * Fills the table of libzip functions from the shared library and hands it out through
 * ZipLibrary::Get. Bind runs once, on the first Get, and its result is kept for the rest of the
 * run, null included, so a failed load is not tried again.
 */
#include "ziphandles.h"

#include "engine/SharedLibrary.h"

namespace host {

namespace {

const ZipLibrary* Bind() {
    static engine::SharedLibrary lib("libzip.so.4");
    static ZipLibrary table;
    // All or nothing: the chain stops at the first function that cannot be bound, and the partly
    // filled table is then withheld. A function added to ZipLibrary needs its line here, or its
    // pointer stays null.
    const bool bound =
        lib.Bind(table.discard, "zip_discard") && lib.Bind(table.error_fini, "zip_error_fini") &&
        lib.Bind(table.error_init, "zip_error_init") &&
        lib.Bind(table.error_init_with_code, "zip_error_init_with_code") &&
        lib.Bind(table.error_strerror, "zip_error_strerror") &&
        lib.Bind(table.fclose, "zip_fclose") &&
        lib.Bind(table.file_get_external_attributes, "zip_file_get_external_attributes") &&
        lib.Bind(table.file_strerror, "zip_file_strerror") &&
        lib.Bind(table.fopen_index, "zip_fopen_index") && lib.Bind(table.fread, "zip_fread") &&
        lib.Bind(table.get_num_entries, "zip_get_num_entries") &&
        lib.Bind(table.open, "zip_open") &&
        lib.Bind(table.open_from_source, "zip_open_from_source") &&
        lib.Bind(table.source_buffer_create, "zip_source_buffer_create") &&
        lib.Bind(table.source_free, "zip_source_free") &&
        lib.Bind(table.stat_index, "zip_stat_index") &&
        lib.Bind(table.stat_init, "zip_stat_init") && lib.Bind(table.strerror, "zip_strerror");
    return bound ? &table : nullptr;
}

}  // namespace

const ZipLibrary* ZipLibrary::Get() {
    static const ZipLibrary* const api = Bind();
    return api;
}

}  // namespace host
