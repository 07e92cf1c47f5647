#include "curlhandles.h"

#include <cstring>

namespace host {

namespace {

struct CurlGlobal {
    CurlGlobal() : ok(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
    ~CurlGlobal() {
        if (ok) {
            curl_global_cleanup();
        }
    }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
    bool ok;
};

std::string Part(CURLU* url, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK) {
        return {};
    }
    const CurlText text(raw);
    return text ? std::string(text.get()) : std::string();
}

}  // namespace

void EnsureCurlGlobal() {
    static CurlGlobal global;
}

std::string NormaliseHttpUrl(const std::string& text) {
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F) {
            return {};
        }
    }
    const CurlUrlHandle url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return {};
    }
    const std::string scheme = Part(url.get(), CURLUPART_SCHEME);
    if ((scheme != "http" && scheme != "https") || Part(url.get(), CURLUPART_HOST).empty()) {
        return {};
    }
    return Part(url.get(), CURLUPART_URL);
}

}  // namespace host
