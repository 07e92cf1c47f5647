/*
 * Decides how a request for one file is answered, from its conditional and range headers and the
 * file's size and modification time. ChooseAnswer tests the validators first, so a match ends in
 * 304 before a range is looked at; then If-Range decides whether the range counts, and ChooseRange
 * turns it into a first byte and a length. Range text goes through two stages: ReadRangeSpec
 * checks its form, then Resolve fits it to the file's size. Dates are read by a cursor that
 * remembers failure and are turned into seconds by integer calendar arithmetic. Nothing is kept
 * between calls.
 */
#include "httpanswer.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace catalogue {

namespace {

// Starts with Thursday because day 0, 1970-01-01, was one; a day number modulo 7 is then the
// index.
constexpr std::array<const char*, 7> kDays = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int64_t kDaySeconds = 86400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February count as the end of the year before, so a leap day is the last day of
    // its shifted year and moves no other date.
    y -= m <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. Subtracting 399 first
    // makes the division round down for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months count from March as 0, and (153 * month + 2) / 5 gives the days before each: 0 for
    // March, 31 for April, 61 for May.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 1 March of year 0 to 1970-01-01, so that date comes out as
    // 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The divisions take out the leap days before dividing by 365. Day 1460 of an era is the 29
    // February ending its fourth year: (1460 - 1) / 365 gives year 3, whose day 365 is that date;
    // without the correction it would fall into year 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

// A cursor over a date's text; every step fails once one has failed.
struct DateReader {
    std::string_view text;
    bool ok = true;

    // After a failure nothing more is removed and ok stays false, so a caller can run a whole
    // sequence of steps and test ok once at the end.
    void Literal(std::string_view what) {
        ok = ok && text.substr(0, what.size()) == what;
        text.remove_prefix(ok ? what.size() : 0);
    }
    // Takes a weekday, short or long, as a run of at least three letters; the name is not compared
    // with the date.
    void Letters() {
        size_t n = 0;
        while (n < text.size() &&
               ((text[n] >= 'a' && text[n] <= 'z') || (text[n] >= 'A' && text[n] <= 'Z'))) {
            ++n;
        }
        ok = ok && n >= 3;
        text.remove_prefix(ok ? n : 0);
    }
    // Takes exactly this many digits, so "6" fails where two are wanted. The text is cut only
    // after all of them have been checked.
    int Number(size_t digits) {
        int value = 0;
        for (size_t i = 0; ok && i < digits; ++i) {
            ok = i < text.size() && text[i] >= '0' && text[i] <= '9';
            value = ok ? value * 10 + (text[i] - '0') : 0;
        }
        text.remove_prefix(ok ? digits : 0);
        return value;
    }
    // Month names match in this exact case only. The result is 1 to 12, or 0 with ok cleared.
    int Month() {
        for (size_t i = 0; ok && i < kMonths.size(); ++i) {
            if (text.substr(0, 3) == kMonths[i]) {
                text.remove_prefix(3);
                return static_cast<int>(i) + 1;
            }
        }
        ok = false;
        return 0;
    }
    void Clock(int& h, int& mi, int& s) {
        h = Number(2);
        Literal(":");
        mi = Number(2);
        Literal(":");
        s = Number(2);
    }
};

bool DateFromParts(int64_t y, int m, int d, int h, int mi, int s, int64_t& seconds) {
    // Second 60 is let through for leap seconds and counts as the first second of the next minute.
    // The month needs no check here, as a failed Month has already cleared ok.
    if (d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) {
        return false;
    }
    seconds = DaysFromCivil(y, m, d) * kDaySeconds + h * 3600 + mi * 60 + s;
    return true;
}

bool ParseUnsigned(std::string_view digits, uint64_t& value) {
    const char* end = digits.data() + digits.size();
    const auto r = std::from_chars(digits.data(), end, value);
    // The whole text must be digits: an empty one, a stray character or a number beyond 64 bits
    // fails.
    return !digits.empty() && r.ec == std::errc() && r.ptr == end;
}

// One range of a Range header's list, still unchecked against the file.
struct RangeSpec {
    // For a suffix such as "-500", last holds the number of bytes wanted from the end, not a
    // position.
    bool suffix = false;
    bool open = false;  // "first-" without a last byte
    uint64_t first = 0;
    uint64_t last = 0;
};

size_t SkipSpaces(std::string_view text, size_t pos) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    return pos;
}

size_t DigitsEnd(std::string_view text, size_t pos) {
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        ++pos;
    }
    return pos;
}

// Reads one range at pos; false when it is malformed.
bool ReadRangeSpec(std::string_view list, size_t& pos, RangeSpec& spec) {
    pos = SkipSpaces(list, pos);
    spec = RangeSpec();
    if (pos < list.size() && list[pos] == '-') {
        spec.suffix = true;
        const size_t end = DigitsEnd(list, pos + 1);
        const bool ok = ParseUnsigned(list.substr(pos + 1, end - pos - 1), spec.last);
        pos = SkipSpaces(list, end);
        return ok;
    }
    size_t end = DigitsEnd(list, pos);
    if (!ParseUnsigned(list.substr(pos, end - pos), spec.first)) {
        return false;
    }
    pos = SkipSpaces(list, end);
    if (pos >= list.size() || list[pos] != '-') {
        return false;
    }
    pos = SkipSpaces(list, pos + 1);
    end = DigitsEnd(list, pos);
    spec.open = end == pos;
    if (!spec.open && !ParseUnsigned(list.substr(pos, end - pos), spec.last)) {
        return false;
    }
    pos = SkipSpaces(list, end);
    return true;
}

// The bytes of the file a well-formed range asks for; false when none of them is inside.
bool Resolve(const RangeSpec& spec, uint64_t size, uint64_t& first, uint64_t& length) {
    if (spec.suffix) {
        if (spec.last == 0 || size == 0) {
            return false;
        }
        // Of 1000 bytes, "-500" gives first 500 and length 500, while "-2000" asks for more than
        // there is and gives the whole file.
        first = spec.last >= size ? 0 : size - spec.last;
        length = size - first;
        return true;
    }
    // An empty file ends here too, since any first is at least 0, so size - 1 below cannot wrap.
    if (spec.first >= size || (!spec.open && spec.last < spec.first)) {
        return false;
    }
    // A last byte past the end is cut to the file: "900-1999" of 1000 bytes becomes 900 to 999,
    // length 100.
    const uint64_t last = spec.open || spec.last >= size ? size - 1 : spec.last;
    first = spec.first;
    length = last - first + 1;
    return true;
}

std::string_view WithoutWeak(std::string_view tag) {
    return tag.substr(0, 2) == "W/" ? tag.substr(2) : tag;
}

// If-None-Match: "*" or a list of tags, compared weakly.
bool AnyTagMatches(std::string_view list, const std::string& tag) {
    return AnyListItem(
        list, [&tag](std::string_view item) { return item == "*" || WithoutWeak(item) == tag; });
}

// If-Range: a strong tag or the exact modification date.
bool SameVersion(std::string_view ifRange, const FileFacts& facts) {
    if (ifRange.front() == '"' || ifRange.substr(0, 2) == "W/") {
        return ifRange == MakeETag(facts);
    }
    int64_t seconds = 0;
    return ParseHttpDate(ifRange, seconds) && seconds == facts.mtime;
}

}  // namespace

std::string MakeETag(const FileFacts& facts) {
    // Two 64-bit numbers in hex take at most 32 characters; with the dash, the quotes and the
    // final zero that makes 36.
    char tag[48];
    std::snprintf(tag, sizeof tag, "\"%llx-%llx\"", static_cast<unsigned long long>(facts.mtime),
                  static_cast<unsigned long long>(facts.size));
    return tag;
}

std::string FormatHttpDate(int64_t seconds) {
    // Rounds down for times before 1970 too, keeping rest between 0 and 86399: -1 gives day -1 and
    // rest 86399, which is Wed, 31 Dec 1969 23:59:59.
    const int64_t days = seconds >= 0 ? seconds / kDaySeconds : (seconds + 1) / kDaySeconds - 1;
    const int64_t rest = seconds - days * kDaySeconds;
    int64_t y = 0;
    int m = 0;
    int d = 0;
    CivilFromDays(days, y, m, d);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04lld %02d:%02d:%02d GMT",
                  kDays[static_cast<size_t>(((days % 7) + 7) % 7)], d,
                  kMonths[static_cast<size_t>(m - 1)], static_cast<long long>(y),
                  static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                  static_cast<int>(rest % 60));
    return text;
}

// The character after the two day digits tells the comma forms apart: a space means the first,
// anything else is tried as the second. On failure seconds is left as it was.
bool ParseHttpDate(std::string_view text, int64_t& seconds) {
    DateReader r{text};
    r.Letters();
    int d = 0, m = 0, h = 0, mi = 0, s = 0;
    int64_t y = 0;
    if (r.ok && r.text.substr(0, 2) == ", " && r.text.size() > 4 && r.text[4] == ' ') {
        r.Literal(", ");  // IMF-fixdate: "Sun, 06 Nov 1994 08:49:37 GMT"
        d = r.Number(2);
        r.Literal(" ");
        m = r.Month();
        r.Literal(" ");
        y = r.Number(4);
        r.Literal(" ");
    } else if (r.ok && r.text.substr(0, 2) == ", ") {
        r.Literal(", ");  // RFC 850: "Sunday, 06-Nov-94 08:49:37 GMT"
        d = r.Number(2);
        r.Literal("-");
        m = r.Month();
        r.Literal("-");
        const int yy = r.Number(2);
        // Two-digit years run from 1970 to 2069: 70 is 1970, 94 is 1994 and 69 is 2069.
        y = yy < 70 ? 2000 + yy : 1900 + yy;
        r.Literal(" ");
    } else {
        r.Literal(" ");  // asctime: "Sun Nov  6 08:49:37 1994"
        m = r.Month();
        r.Literal(" ");
        // This form pads a one-digit day with a space instead of a zero.
        if (!r.text.empty() && r.text.front() == ' ') {
            r.Literal(" ");
            d = r.Number(1);
        } else {
            d = r.Number(2);
        }
        r.Literal(" ");
        // Here the year follows the time and there is no "GMT", so this branch finishes by itself.
        r.Clock(h, mi, s);
        r.Literal(" ");
        y = r.Number(4);
        return r.ok && r.text.empty() && DateFromParts(y, m, d, h, mi, s, seconds);
    }
    r.Clock(h, mi, s);
    r.Literal(" GMT");
    return r.ok && r.text.empty() && DateFromParts(y, m, d, h, mi, s, seconds);
}

RangeChoice ChooseRange(std::string_view header, uint64_t size) {
    static constexpr std::string_view kUnit = "bytes=";
    if (header.size() < kUnit.size() || !EqualsNoCase(header.substr(0, kUnit.size()), kUnit) ||
        header.size() == kUnit.size()) {
        return {};
    }
    const std::string_view list = header.substr(kUnit.size());
    RangeChoice choice{RangeChoice::Unsatisfiable, 0, 0};
    int satisfiable = 0;
    size_t pos = 0;
    // The list is read to its end even after a usable range is found, because a malformed item
    // later on makes the whole header unsatisfiable.
    for (;;) {
        RangeSpec spec;
        if (!ReadRangeSpec(list, pos, spec)) {
            return {RangeChoice::Unsatisfiable, 0, 0};
        }
        uint64_t first = 0;
        uint64_t length = 0;
        // Ranges outside the file are passed over and not counted: "bytes=0-99,5000-" on 1000
        // bytes is still a single part, first 0 and length 100.
        if (Resolve(spec, size, first, length) && ++satisfiable == 1) {
            choice = {RangeChoice::Part, first, length};
        }
        if (pos == list.size()) {
            break;
        }
        if (list[pos] != ',') {
            return {RangeChoice::Unsatisfiable, 0, 0};
        }
        ++pos;
    }
    // Several parts would need a multipart body, which no client of the catalogue asks
    // for; the whole file is a valid answer to them.
    return satisfiable > 1 ? RangeChoice{} : choice;
}

Answer ChooseAnswer(const HttpRequest& request, const FileFacts& facts) {
    // A tag list that does not match still shuts out If-Modified-Since, which is read only when
    // there is no list.
    if (!request.ifNoneMatch.empty()) {
        if (AnyTagMatches(request.ifNoneMatch, MakeETag(facts))) {
            return {304, 0, 0};
        }
    } else if (!request.ifModifiedSince.empty()) {
        int64_t since = 0;
        if (ParseHttpDate(request.ifModifiedSince, since) && since == facts.mtime) {
            return {304, 0, 0};
        }
    }
    const Answer whole{200, 0, facts.size};
    // When If-Range names another version the range is dropped, so a client resuming a download
    // cannot join bytes of two versions.
    if (request.range.empty() ||
        (!request.ifRange.empty() && !SameVersion(request.ifRange, facts))) {
        return whole;
    }
    const RangeChoice range = ChooseRange(request.range, facts.size);
    switch (range.kind) {
        case RangeChoice::Part:
            return {206, range.first, range.length};
        case RangeChoice::Unsatisfiable:
            return {416, 0, 0};
        case RangeChoice::Whole:
            break;
    }
    return whole;
}

}  // namespace catalogue
