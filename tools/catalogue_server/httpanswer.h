// Which answer a request for a published file gets: the whole file, a part of it, "not
// modified" or "range not satisfiable". Pure functions of the request's headers and the
// file's size and modification time, answering as nginx does for the same static files, so
// that a client (the game's resuming downloader, a cache) sees one behaviour whichever of
// the two serves the folder.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "httprequest.h"

namespace catalogue {

// The validators of one version of a file.
struct FileFacts {
    uint64_t size = 0;
    int64_t mtime = 0;  // seconds since 1970
};

// nginx's form, "<mtime in hex>-<size in hex>" in quotes: servers that hold copies of one
// published folder with the same times give the same tag.
std::string MakeETag(const FileFacts& facts);

// The HTTP date of a time ("Mon, 04 Jan 2027 05:12:40 GMT").
std::string FormatHttpDate(int64_t seconds);

// Reads any of the three forms HTTP allows (IMF-fixdate, RFC 850, asctime); false for
// anything else.
bool ParseHttpDate(std::string_view text, int64_t& seconds);

// A Range header against a file of size bytes. Whole: no usable Range (absent, another unit,
// or several parts, which are answered with the whole file); Part: one satisfiable range;
// Unsatisfiable: a malformed header or no range that starts inside the file.
struct RangeChoice {
    enum Kind { Whole, Part, Unsatisfiable } kind = Whole;
    uint64_t first = 0;
    uint64_t length = 0;  // for Part: at least 1, and first + length <= size
};
RangeChoice ChooseRange(std::string_view header, uint64_t size);

struct Answer {
    int status = 200;  // 200, 206, 304 or 416
    uint64_t first = 0;
    uint64_t length = 0;  // the body's bytes (0 for 304 and 416)
};

// The answer to a GET or HEAD of a file with these validators. If-None-Match decides alone
// when present; If-Modified-Since matches only the exact modification time (nginx's
// default, which also sees a folder rolled back to older files as changed); If-Range keeps
// a range only for the same version.
Answer ChooseAnswer(const HttpRequest& request, const FileFacts& facts);

}  // namespace catalogue
