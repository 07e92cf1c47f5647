// Owning wrappers for libcurl's handles: each frees its handle exactly once, when it goes out
// of scope. Nothing in the host frees a curl handle by hand.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace host {

struct CurlDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
    void operator()(char* text) const { curl_free(text); }
};

using CurlEasy = std::unique_ptr<CURL, CurlDeleter>;
using CurlUrlHandle = std::unique_ptr<CURLU, CurlDeleter>;
using CurlText = std::unique_ptr<char, CurlDeleter>;

// A multi handle; its easy handles must be removed before it goes (the downloader does).
struct CurlMultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

// libcurl's global state, set up once per process before the first handle is made.
void EnsureCurlGlobal();

// An absolute http:// or https:// address with a host, as libcurl itself reads it: the
// address normalised by libcurl's parser, or empty for anything else (other schemes, no
// host, a relative address, blanks or control bytes).
std::string NormaliseHttpUrl(const std::string& text);

}  // namespace host
