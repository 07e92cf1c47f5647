/*
 * Turns a request's method, path and query into either a published file's name and content type or
 * a refusal with its status and reason. The method and path are settled first, so an unknown
 * address gets 404 whatever its query; query faults give 400.
 */
#include "catalogueroutes.h"

#include <charconv>

#include "content/packageinfo.h"

namespace catalogue {

namespace {

// The whole text must be a number that fits an int: "12" passes, while "", "12a", "1.5" and an
// overflowing value fail.
bool IsNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// The query every request of the game carries.
bool HasCommonQuery(std::string_view query) {
    std::string value;
    for (const char* key : {"app", "os", "type"}) {
        if (!FindQueryValue(query, key, value) || value.empty()) {
            return false;
        }
    }
    if (!FindQueryValue(query, "scale", value) || !IsNumber(value)) {
        return false;
    }
    // The version may be left out, but one that is given must be a number.
    return !FindQueryValue(query, "version", value) || IsNumber(value);
}

Route Refuse(int status, std::string reason) {
    Route route;
    route.status = status;
    route.reason = std::move(reason);
    return route;
}

}  // namespace

Route RouteRequest(const HttpRequest& request, const std::string& appDir) {
    const std::string path = PercentDecode(request.path, false);
    // With appDir "game" the list is at /game/list.php; the /more/start.php and /faq.php addresses
    // take no such prefix.
    const std::string app = appDir.empty() ? "" : "/" + appDir;
    Route route;
    route.type = "application/zip";
    std::string name;
    if (request.method != "GET" && request.method != "HEAD") {
        return Refuse(404, "not found");
    } else if (path == app + "/list.php") {
        route.file = "info.zip";
    } else if (path == app + "/file.php") {
        // The name becomes part of a file name below, so it has to pass this check first.
        if (!FindQueryValue(request.query, "name", name) || !PackageInfo::IsSafeName(name)) {
            return Refuse(400, "name= must be a package name");
        }
        route.file = name + ".zip";
    } else if (path == app + "/page.php") {
        // A package's web page, opened in a browser from the start scene: a plain address
        // without the game's query.
        if (!FindQueryValue(request.query, "name", name) || !PackageInfo::IsSafeName(name)) {
            return Refuse(400, "name= must be a package name");
        }
        route.file = name + ".page.html";  // as duo-content publish names it
        route.type = "text/html; charset=utf-8";
        return route;
    } else if (path == "/more/start.php") {
        route.file = "more.zip";
    } else if (path == "/faq.php") {
        route.file = "faq.html";
        route.type = "text/html; charset=utf-8";
    } else {
        return Refuse(404, "not found");
    }
    // Refuse builds a fresh route, so the file name chosen above is dropped.
    if (!HasCommonQuery(request.query)) {
        return Refuse(400, "the query needs app=, scale=, os= and type=");
    }
    return route;
}

}  // namespace catalogue
