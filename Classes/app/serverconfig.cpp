/*
 * Keeps the server addresses and content type, and builds the query text from them. Each setter
 * checks its input before it assigns, so a refused value leaves the old one in force.
 * GetCommonQuery reads CEnviroment at every call, so its result follows the package name and scale
 * current at that moment.
 */
#include "app/serverconfig.h"

#include <string_view>

#include "app/enviroment.h"
#include "duo_config.h"

namespace {

std::string WithSlash(std::string url) {
    // Needs a non-empty text, which the setters ensure by calling IsHttpUrl first.
    if (url.back() != '/') {
        url += '/';
    }
    return url;
}

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

}  // namespace

CServerConfig& CServerConfig::Instance() {
    static CServerConfig instance;
    return instance;
}

CServerConfig::CServerConfig() {
    Reset();
}

void CServerConfig::Reset() {
    serverBase_ = duo_config::kServerBase;
    webRoot_ = duo_config::kWebRoot;
    contentType_ = duo_config::kContentType;
}

bool CServerConfig::IsHttpUrl(const std::string& url) {
    std::string_view rest(url);
    if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/') {
        return false;
    }
    // Scans the whole address, not just the host, since a comma in the path would split the
    // download command too.
    for (char c : url) {
        // Unsigned, so that bytes from 0x80 up do not compare as negative and fall under the 0x20
        // limit.
        const auto b = static_cast<unsigned char>(c);
        // "," separates the address from the destination in the download command.
        if (b <= 0x20 || b == 0x7F || c == ',') {
            return false;
        }
    }
    return true;
}

bool CServerConfig::SetServerBase(const std::string& url) {
    if (!IsHttpUrl(url)) {
        return false;
    }
    serverBase_ = WithSlash(url);
    return true;
}

bool CServerConfig::SetWebRoot(const std::string& url) {
    if (!IsHttpUrl(url)) {
        return false;
    }
    webRoot_ = WithSlash(url);
    return true;
}

bool CServerConfig::SetContentType(const std::string& type) {
    if (type.empty()) {
        return false;
    }
    for (char c : type) {
        if (!IsIdentifierChar(c)) {
            return false;
        }
    }
    contentType_ = type;
    return true;
}

std::string CServerConfig::GetCommonQuery() const {
    const CEnviroment& env = CEnviroment::Instance();
    // The content type goes in as it is because SetContentType admits only characters that need no
    // encoding.
    return "app=" + EncodeQueryValue(env.GetPackageName()) +
           "&scale=" + std::to_string(env.GetScale()) + "&os=android&type=" + contentType_;
}

std::string CServerConfig::EncodeQueryValue(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(value.size());
    for (const char c : value) {
        if (IsIdentifierChar(c) || c == '~') {
            encoded += c;
        } else {
            // Unsigned again, so the shift yields an index from 0 to 15: a slash, 0x2F, becomes
            // "%2F", and a two-byte UTF-8 character becomes two such triplets.
            const auto b = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += kHex[b >> 4];
            encoded += kHex[b & 0x0F];
        }
    }
    return encoded;
}
