// Owning wrappers for libcurl's handles: each frees its handle exactly once, when it goes out
// of scope. Nothing in the host frees a curl handle by hand.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace host {

// libcurl and its stack (TLS, Kerberos, LDAP, ...) are opened at run time, not when the
// program starts (see engine/SharedLibrary.h): its functions, by their declared types, named
// as libcurl names them without the prefix.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_global_cleanup) global_cleanup = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;

    // Opens the library on first use; null when it cannot be opened, so nothing can be
    // downloaded.
    static const CurlLibrary* Get();
};

// The library behind handles that exist, so it is open.
inline const CurlLibrary& Curl() {
    return *CurlLibrary::Get();
}

struct CurlDeleter {
    void operator()(CURL* easy) const { Curl().easy_cleanup(easy); }
    void operator()(CURLU* url) const { Curl().url_cleanup(url); }
    void operator()(char* text) const { Curl().free(text); }
    void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};

using CurlEasy = std::unique_ptr<CURL, CurlDeleter>;
using CurlUrlHandle = std::unique_ptr<CURLU, CurlDeleter>;
using CurlText = std::unique_ptr<char, CurlDeleter>;
using CurlHeaders = std::unique_ptr<curl_slist, CurlDeleter>;

// A multi handle; its easy handles must be removed before it goes (the downloader does).
struct CurlMultiDeleter {
    void operator()(CURLM* multi) const { Curl().multi_cleanup(multi); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

// libcurl's global state, set up once per process before the first handle is made; false
// when the library is missing or refuses.
bool EnsureCurlGlobal();

// An absolute http:// or https:// address with a host, as libcurl itself reads it: the
// address normalised by libcurl's parser, or empty for anything else (other schemes, no
// host, a relative address, blanks or control bytes).
std::string NormaliseHttpUrl(const std::string& text);

}  // namespace host
