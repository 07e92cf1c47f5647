// The catalogue server's reading of request heads and HTTP dates, on bytes and texts made
// to be odd, without a socket.
#include <gtest/gtest.h>

#include <string>

#include "httpanswer.h"
#include "httprequest.h"

namespace {

using catalogue::HeadResult;
using catalogue::HeadStatus;
using catalogue::HttpRequest;

// A field that does not apply to the expected status is filled with 0 or false and is not
// compared.
struct HeadCase {
    const char* what;
    std::string bytes;
    HeadStatus status;
    int error;       // for Bad
    bool keepAlive;  // for Complete
    bool hasBody;    // for Complete
};

// Kept apart from the request line so that a case can leave it out: HTTP/1.1 demands a Host, and
// its absence alone must give 400.
const std::string kHost = "Host: x\r\n";

// Neither get nor kHost contains the empty line that ends a head, so a case that should be
// complete adds a last "\r\n", and get + kHost alone is Incomplete. The two overlong cases are
// left unended too: they must be refused on size, without waiting for an end that may never come.
// In "\x01" the next character must not be a hex digit, or it would become part of the escape.
std::vector<HeadCase> HeadCases() {
    const std::string get = "GET /faq.php?a=1 HTTP/1.1\r\n";
    return {
        {"a plain request", get + kHost + "\r\n", HeadStatus::Complete, 0, true, false},
        {"lines ended by LF alone", "GET /a HTTP/1.1\nHost: x\n\n", HeadStatus::Complete, 0, true,
         false},
        {"empty lines before it", "\r\n\r\n" + get + kHost + "\r\n", HeadStatus::Complete, 0, true,
         false},
        {"HTTP/1.0", "GET /a HTTP/1.0\r\n\r\n", HeadStatus::Complete, 0, false, false},
        {"HTTP/1.0 kept alive", "GET /a HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n",
         HeadStatus::Complete, 0, true, false},
        {"asked to close", get + kHost + "Connection: TE, close\r\n\r\n", HeadStatus::Complete, 0,
         false, false},
        {"with a body", get + kHost + "Content-Length: 5\r\n\r\n", HeadStatus::Complete, 0, true,
         true},
        {"with a chunked body", get + kHost + "Transfer-Encoding: chunked\r\n\r\n",
         HeadStatus::Complete, 0, true, true},
        {"a head not ended yet", get + kHost, HeadStatus::Incomplete, 0, false, false},
        {"a request line not ended yet", "GET /faq", HeadStatus::Incomplete, 0, false, false},
        {"no Host in HTTP/1.1", get + "\r\n", HeadStatus::Bad, 400, false, false},
        {"HTTP/2.0", "GET /a HTTP/2.0\r\n" + kHost + "\r\n", HeadStatus::Bad, 505, false, false},
        {"no version", "GET /a\r\n\r\n", HeadStatus::Bad, 400, false, false},
        {"a version that is no version", "GET /a HTTP/1.x\r\n\r\n", HeadStatus::Bad, 400, false,
         false},
        {"a target that is no path", "GET faq.php HTTP/1.1\r\n" + kHost + "\r\n", HeadStatus::Bad,
         400, false, false},
        {"a space in the target", "GET /a b HTTP/1.1\r\n" + kHost + "\r\n", HeadStatus::Bad, 400,
         false, false},
        {"a control byte in the target", "GET /a\x01 HTTP/1.1\r\n" + kHost + "\r\n",
         HeadStatus::Bad, 400, false, false},
        {"a folded header", get + kHost + " folded\r\n\r\n", HeadStatus::Bad, 400, false, false},
        {"a blank before the colon", get + "Host : x\r\n\r\n", HeadStatus::Bad, 400, false, false},
        {"a control byte in a value", get + kHost + "Range: a\x01\r\n\r\n", HeadStatus::Bad, 400,
         false, false},
        {"a negative length", get + kHost + "Content-Length: -1\r\n\r\n", HeadStatus::Bad, 400,
         false, false},
        {"two lengths", get + kHost + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n",
         HeadStatus::Bad, 400, false, false},
        {"a request line too long", "GET /" + std::string(9000, 'a'), HeadStatus::Bad, 414, false,
         false},
        {"too many header lines",
         get + kHost +
             [] {
                 // Builds "X-0: y" to "X-100: y", 101 lines of 900 bytes together. That is far
                 // less than the 17000 of the next case, so it is the number of lines that brings
                 // the 431, not their length.
                 std::string lines;
                 for (int i = 0; i < 101; ++i) {
                     lines += "X-" + std::to_string(i) + ": y\r\n";
                 }
                 return lines;
             }() +
             "\r\n",
         HeadStatus::Bad, 431, false, false},
        {"a head too long", get + kHost + "X: " + std::string(17000, 'y'), HeadStatus::Bad, 431,
         false, false},
    };
}

// Each case gets a fresh HttpRequest, so no field set by one head can be mistaken for a result of
// the next.
TEST(ServerRequestTest, ReadsHeadsAndRefusesOddOnes) {
    for (const HeadCase& c : HeadCases()) {
        SCOPED_TRACE(c.what);
        HttpRequest request;
        const HeadResult result = catalogue::ParseRequestHead(c.bytes, request);
        // The checks below depend on the status, so a wrong one ends the test here and the cases
        // after it are not run.
        ASSERT_EQ(result.status, c.status);
        if (c.status == HeadStatus::Bad) {
            EXPECT_EQ(result.error, c.error);
        } else if (c.status == HeadStatus::Complete) {
            // The count covers the whole input, including empty lines before the request and the
            // one that ends it.
            EXPECT_EQ(result.consumed, c.bytes.size());
            EXPECT_EQ(request.keepAlive, c.keepAlive);
            EXPECT_EQ(request.hasBody, c.hasBody);
        }
    }
}

// On a kept connection the bytes of the next request may already follow. The parser must stop at
// the end of the first and report its length, so that the caller knows where the second begins.
TEST(ServerRequestTest, TakesTheFieldsOfTheFirstOfTwoRequests) {
    // Field names come in mixed case, the first range has blanks on both sides, and a second Range
    // follows. The checks below expect "bytes=0-1": names matched in any case, the value trimmed,
    // the first of the two kept.
    const std::string first =
        "HEAD /more/start.php?app=a&b=%41+c HTTP/1.1\r\nhost: x\r\nrange:  bytes=0-1 \r\n"
        "Range: bytes=5-6\r\nIF-NONE-MATCH: \"t\"\r\nIf-Modified-Since: d\r\nIf-Range: r\r\n\r\n";
    const std::string both = first + "GET / HTTP/1.1\r\n";
    HttpRequest request;
    const HeadResult result = catalogue::ParseRequestHead(both, request);
    ASSERT_EQ(result.status, HeadStatus::Complete);
    EXPECT_EQ(result.consumed, first.size());
    EXPECT_EQ(request.method, "HEAD");
    EXPECT_EQ(request.path, "/more/start.php");
    // The query is kept as it was sent; decoding happens in FindQueryValue, where "%41+c" becomes
    // "A c".
    EXPECT_EQ(request.query, "app=a&b=%41+c");
    EXPECT_EQ(request.range, "bytes=0-1");
    EXPECT_EQ(request.ifNoneMatch, "\"t\"");
    EXPECT_EQ(request.ifModifiedSince, "d");
    EXPECT_EQ(request.ifRange, "r");
    std::string value;
    ASSERT_TRUE(catalogue::FindQueryValue(request.query, "b", value));
    EXPECT_EQ(value, "A c");
    // The query has a "c" only inside the value of b, which must not count as a name.
    EXPECT_FALSE(catalogue::FindQueryValue(request.query, "c", value));
    // Hex digits are taken in either case, so "%2e%2E%2f" gives "../". "%zz" has no hex digits and
    // "%4" is cut short, so both stay as they are.
    EXPECT_EQ(catalogue::PercentDecode("%2e%2E%2f%zz%4", false), "../%zz%4");
}

// The accepted texts name the same second in the usual form, the older one with a two-digit year,
// and that of asctime, which pads the day with a blank. The others each break one thing: the zone
// is missing, a blank trails, or a month, day or hour does not exist.
TEST(ServerRequestTest, ReadsTheThreeFormsOfHttpDates) {
    constexpr int64_t kNovember1994 = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT
    struct DateCase {
        const char* text;
        bool ok;
    };
    const DateCase cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", true},
        {"Sunday, 06-Nov-94 08:49:37 GMT", true},
        {"Sun Nov  6 08:49:37 1994", true},
        {"Sun, 06 Nov 1994 08:49:37", false},
        {"Sun, 06 Nov 1994 08:49:37 GMT ", false},
        {"Sun, 06 Foo 1994 08:49:37 GMT", false},
        {"Sun, 32 Nov 1994 08:49:37 GMT", false},
        {"Sun, 06 Nov 1994 24:00:00 GMT", false},
        {"yesterday", false},
        {"", false},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        int64_t seconds = 0;
        EXPECT_EQ(catalogue::ParseHttpDate(c.text, seconds), c.ok);
        // Only a successful parse promises a value, so seconds is not looked at after a refusal.
        if (c.ok) {
            EXPECT_EQ(seconds, kNovember1994);
        }
    }
    EXPECT_EQ(catalogue::FormatHttpDate(kNovember1994), "Sun, 06 Nov 1994 08:49:37 GMT");
    // The year 2000 is divisible by 400 and so has a 29 February, unlike 1900; a rule that leaves
    // out every full century would print 1 March.
    EXPECT_EQ(catalogue::FormatHttpDate(951782400), "Tue, 29 Feb 2000 00:00:00 GMT");
    int64_t back = 0;
    // The value is above 2147483647, the largest a signed 32-bit number holds, so the trip there
    // and back also shows that neither direction narrows the seconds to that.
    ASSERT_TRUE(catalogue::ParseHttpDate(catalogue::FormatHttpDate(4102444799), back));
    EXPECT_EQ(back, 4102444799);  // the last second of 2099
}

}  // namespace
