// The catalogue server's reading of a request on any bytes: the head (request line and
// headers), where its target leads, and the answer chosen for files of several sizes
// (ranges, conditional headers); the whole input is also tried as a Range header alone.
// What must hold: a refusal is one of the statuses the server answers, every part of an
// accepted head lies inside it, a route names a plain file of the folder, and an answer
// never reaches outside its file.
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogueroutes.h"
#include "content/packageinfo.h"
#include "httpanswer.h"
#include "httprequest.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

bool Inside(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() &&
                            part.data() + part.size() <= whole.data() + whole.size());
}

void CheckRange(const catalogue::RangeChoice& range, uint64_t size) {
    if (range.kind == catalogue::RangeChoice::Part) {
        Check(range.length >= 1 && range.first < size && range.length <= size - range.first);
    }
}

void CheckAnswer(const catalogue::HttpRequest& request, uint64_t size) {
    const catalogue::FileFacts facts{size, 1767225600};
    const catalogue::Answer answer = catalogue::ChooseAnswer(request, facts);
    switch (answer.status) {
        case 200:
            Check(answer.first == 0 && answer.length == size);
            break;
        case 206:
            Check(answer.length >= 1 && answer.first < size &&
                  answer.length <= size - answer.first);
            break;
        case 304:
        case 416:
            Check(answer.length == 0);
            break;
        default:
            Check(false);
    }
    CheckRange(catalogue::ChooseRange(request.range, size), size);
}

void CheckRoute(const catalogue::HttpRequest& request) {
    const catalogue::Route route = catalogue::RouteRequest(request, "duoscope");
    if (route.status != 200) {
        Check((route.status == 400 || route.status == 404) && !route.reason.empty());
        return;
    }
    const std::string& file = route.file;
    Check(file == "info.zip" || file == "more.zip" || file == "faq.html" ||
          (file.size() > 4 && file.compare(file.size() - 4, 4, ".zip") == 0 &&
           PackageInfo::IsSafeName(file.substr(0, file.size() - 4))));
    Check(file.find('/') == std::string::npos);
}

void CheckDate(std::string_view text) {
    int64_t seconds = 0;
    if (catalogue::ParseHttpDate(text, seconds)) {
        int64_t again = 0;
        Check(catalogue::ParseHttpDate(catalogue::FormatHttpDate(seconds), again) &&
              again == seconds);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const uint64_t fileSize :
         {uint64_t{0}, uint64_t{1}, uint64_t{1488}, uint64_t{2437397}, uint64_t{1} << 62}) {
        CheckRange(catalogue::ChooseRange(bytes, fileSize), fileSize);
    }
    catalogue::HttpRequest request;
    const catalogue::HeadResult head = catalogue::ParseRequestHead(bytes, request);
    if (head.status == catalogue::HeadStatus::Bad) {
        Check(head.error == 400 || head.error == 414 || head.error == 431 || head.error == 505);
        return 0;
    }
    if (head.status == catalogue::HeadStatus::Incomplete) {
        Check(size < catalogue::kMaxRequestHead);
        return 0;
    }
    Check(head.consumed <= size && head.consumed <= catalogue::kMaxRequestHead);
    const std::string_view taken = bytes.substr(0, head.consumed);
    for (const std::string_view part :
         {request.method, request.target, request.path, request.query, request.range,
          request.ifNoneMatch, request.ifModifiedSince, request.ifRange}) {
        Check(Inside(part, taken));
    }
    Check(!request.target.empty() && request.target.front() == '/');
    for (const char c : request.target) {
        Check(static_cast<unsigned char>(c) > 0x20 && c != 0x7F);
    }
    CheckRoute(request);
    for (const uint64_t fileSize : {uint64_t{0}, uint64_t{1488}, uint64_t{1} << 62}) {
        CheckAnswer(request, fileSize);
    }
    CheckDate(request.ifModifiedSince);
    CheckDate(request.ifRange);
    return 0;
}
