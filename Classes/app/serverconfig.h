// CServerConfig: the addresses and the content type the game puts into its server queries.
// They start as the build settings (duo_config.h) and a shell may override them once at
// start-up, before the first query is built - the desktop shell does so for self-hosting
// and tests. The singleton owns only these texts.
#pragma once

#include <string>

class CServerConfig {
public:
    static CServerConfig& Instance();

    // The catalogue server's base address, ending with the application directory and "/".
    const std::string& GetServerBase() const { return serverBase_; }
    // The web server's root address, ending with "/".
    const std::string& GetWebRoot() const { return webRoot_; }
    const std::string& GetContentType() const { return contentType_; }

    // The overrides take an absolute http or https address; a missing final "/" is added.
    // Anything else is refused with false and the setting stays as it was.
    bool SetServerBase(const std::string& url);
    bool SetWebRoot(const std::string& url);
    // The identifier travels unencoded in every query, so it may hold only letters, digits,
    // "-", "_" and "."; false (and no change) otherwise.
    bool SetContentType(const std::string& type);

    // Back to the build settings.
    void Reset();

    // The query every server request carries: "app=" package name (encoded as a query
    // value), "&scale=" screen scale, "&os=android", "&type=" content type.
    std::string GetCommonQuery() const;

    // The text as a query value: letters, digits and "-", ".", "_", "~" as they are, every
    // other byte as "%" and two upper-case hex digits.
    static std::string EncodeQueryValue(const std::string& value);

    // True for "http://host..." or "https://host..." with a host part and no blank, control
    // byte or "," anywhere.
    static bool IsHttpUrl(const std::string& url);

private:
    CServerConfig();

    std::string serverBase_;
    std::string webRoot_;
    std::string contentType_;
};
