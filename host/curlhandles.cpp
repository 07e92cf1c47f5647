/*
 * Opens libcurl at run time and fills a table of its functions, which the handle wrappers and the
 * code here call through. The table is bound on the first Get, and the global set-up needs it in
 * place. Address checking uses libcurl's own URL parser, so it needs the table but not the global
 * set-up.
 */
#include "curlhandles.h"

#include <cstring>

#include "engine/SharedLibrary.h"

namespace host {

namespace {

engine::SharedLibrary& Library() {
    static engine::SharedLibrary library("libcurl.so.4");
    return library;
}

// The table is static because callers keep the pointer for the life of the process.
const CurlLibrary* Bind() {
    static CurlLibrary table;
    using engine::Function;
    return Library().BindTable(
        table, Function(&CurlLibrary::global_init, "curl_global_init"),
        Function(&CurlLibrary::global_cleanup, "curl_global_cleanup"),
        Function(&CurlLibrary::free, "curl_free"), Function(&CurlLibrary::url, "curl_url"),
        Function(&CurlLibrary::url_cleanup, "curl_url_cleanup"),
        Function(&CurlLibrary::url_get, "curl_url_get"),
        Function(&CurlLibrary::url_set, "curl_url_set"),
        Function(&CurlLibrary::easy_init, "curl_easy_init"),
        Function(&CurlLibrary::easy_cleanup, "curl_easy_cleanup"),
        Function(&CurlLibrary::easy_setopt, "curl_easy_setopt"),
        Function(&CurlLibrary::easy_getinfo, "curl_easy_getinfo"),
        Function(&CurlLibrary::easy_strerror, "curl_easy_strerror"),
        Function(&CurlLibrary::slist_append, "curl_slist_append"),
        Function(&CurlLibrary::slist_free_all, "curl_slist_free_all"),
        Function(&CurlLibrary::multi_init, "curl_multi_init"),
        Function(&CurlLibrary::multi_cleanup, "curl_multi_cleanup"),
        Function(&CurlLibrary::multi_add_handle, "curl_multi_add_handle"),
        Function(&CurlLibrary::multi_remove_handle, "curl_multi_remove_handle"),
        Function(&CurlLibrary::multi_perform, "curl_multi_perform"),
        Function(&CurlLibrary::multi_poll, "curl_multi_poll"),
        Function(&CurlLibrary::multi_wakeup, "curl_multi_wakeup"),
        Function(&CurlLibrary::multi_info_read, "curl_multi_info_read"));
}

// Pairs global_init with global_cleanup, which runs only if the set-up succeeded. Get comes first
// in the test because Curl() dereferences its result. The constructor also brings the static
// library object into being first, so at exit that object is destroyed after this one and the
// cleanup can still call into it.
struct CurlGlobal {
    CurlGlobal()
        : ok(CurlLibrary::Get() != nullptr && Curl().global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
    }
    ~CurlGlobal() {
        if (ok) {
            Curl().global_cleanup();
        }
    }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
    bool ok;
};

// libcurl allocates the text, so CurlText owns it while it is copied. A part that is absent and
// one that is empty both give an empty string.
std::string Part(CURLU* url, CURLUPart part) {
    char* raw = nullptr;
    if (Curl().url_get(url, part, &raw, 0) != CURLUE_OK) {
        return {};
    }
    const CurlText text(raw);
    return text ? std::string(text.get()) : std::string();
}

}  // namespace

// Binding is tried once, and a null result is kept too: a library that could not be opened is not
// looked for again.
const CurlLibrary* CurlLibrary::Get() {
    static const CurlLibrary* const api = Bind();
    return api;
}

bool EnsureCurlGlobal() {
    static CurlGlobal global;
    return global.ok;
}

std::string NormaliseHttpUrl(const std::string& text) {
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Blanks are refused as well as control bytes, and the cast lets bytes from 0x80 up
        // through to the parser.
        if (b <= 0x20 || b == 0x7F) {
            return {};
        }
    }
    if (CurlLibrary::Get() == nullptr) {
        return {};
    }
    const CurlUrlHandle url(Curl().url());
    // Without flags the parser neither guesses a missing scheme nor accepts one it does not
    // support, so a relative address fails here.
    if (!url || Curl().url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return {};
    }
    const std::string scheme = Part(url.get(), CURLUPART_SCHEME);
    if ((scheme != "http" && scheme != "https") || Part(url.get(), CURLUPART_HOST).empty()) {
        return {};
    }
    return Part(url.get(), CURLUPART_URL);
}

}  // namespace host
