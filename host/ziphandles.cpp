/*
 * Looks up libzip's functions by name at run time and hands out one shared table of them. Get
 * keeps the outcome in a local static, so Bind runs once, on the first call, and a failure is kept
 * as well: later calls return the same null without another try.
 */
#include "ziphandles.h"

#include "engine/SharedLibrary.h"

namespace host {

namespace {

const ZipLibrary* Bind() {
    // Static, so that the library and the table outlive this call, as the pointer Get keeps
    // requires.
    static engine::SharedLibrary library("libzip.so.4");
    static ZipLibrary table;
    using engine::Function;
    // A function added to ZipLibrary needs its pair here too, or its pointer stays null.
    return library.BindTable(
        table, Function(&ZipLibrary::discard, "zip_discard"),
        Function(&ZipLibrary::error_fini, "zip_error_fini"),
        Function(&ZipLibrary::error_init, "zip_error_init"),
        Function(&ZipLibrary::error_init_with_code, "zip_error_init_with_code"),
        Function(&ZipLibrary::error_strerror, "zip_error_strerror"),
        Function(&ZipLibrary::fclose, "zip_fclose"),
        Function(&ZipLibrary::file_get_external_attributes, "zip_file_get_external_attributes"),
        Function(&ZipLibrary::file_strerror, "zip_file_strerror"),
        Function(&ZipLibrary::fopen_index, "zip_fopen_index"),
        Function(&ZipLibrary::fread, "zip_fread"),
        Function(&ZipLibrary::get_num_entries, "zip_get_num_entries"),
        Function(&ZipLibrary::open, "zip_open"),
        Function(&ZipLibrary::open_from_source, "zip_open_from_source"),
        Function(&ZipLibrary::source_buffer_create, "zip_source_buffer_create"),
        Function(&ZipLibrary::source_free, "zip_source_free"),
        Function(&ZipLibrary::stat_index, "zip_stat_index"),
        Function(&ZipLibrary::stat_init, "zip_stat_init"),
        Function(&ZipLibrary::strerror, "zip_strerror"));
}

}  // namespace

const ZipLibrary* ZipLibrary::Get() {
    static const ZipLibrary* const api = Bind();
    return api;
}

}  // namespace host
