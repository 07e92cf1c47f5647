/*
 * Serves requests from one socket with a single libcurl multi handle, all on the thread that calls
 * Run. Each turn of the loop lets libcurl move its transfers, whose callbacks send frames as data
 * comes, then reports the finished ones, then waits for traffic and reads new requests. A transfer
 * kept in transfers_ has its easy handle in multi_, and leaves both when it finishes or is
 * cancelled. A failed send sets gone_, which silences later sends, makes the callbacks abort and
 * ends the loop.
 */
#include "fetcher/fetchservice.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace host {

namespace {
// The longest single wait in Run; traffic on the game's socket or on a transfer ends it sooner.
constexpr int kPollMilliseconds = 1000;
constexpr const char* kUserAgent = "Duoscope-desktop/1";
}  // namespace

// Kept on the heap because libcurl holds raw pointers to it and to its error buffer: the
// unique_ptr may move within the vector, the object must not.
struct FetchService::Transfer {
    FetchService* owner = nullptr;
    uint32_t id = 0;
    CurlEasy easy;
    CurlHeaders headers;
    fetch::TransferProgress progress;
    char error[CURL_ERROR_SIZE] = {};
};

FetchService::FetchService(int socket) : socket_(socket) {}

FetchService::~FetchService() {
    // libcurl wants an easy handle out of its multi handle before either is cleaned up, so this
    // comes before the members are destroyed.
    for (const auto& transfer : transfers_) {
        Curl().multi_remove_handle(multi_.get(), transfer->easy.get());
    }
}

int FetchService::Run() {
    if (!EnsureCurlGlobal()) {
        return 1;
    }
    multi_.reset(Curl().multi_init());
    if (!multi_) {
        return 1;
    }
    // A request read at the end of one turn starts moving in multi_perform at the top of the next.
    while (!gone_) {
        int running = 0;
        Curl().multi_perform(multi_.get(), &running);
        Reap();
        curl_waitfd game{socket_, CURL_WAIT_POLLIN, 0};
        Curl().multi_poll(multi_.get(), &game, 1, kPollMilliseconds, nullptr);
        if (game.revents != 0 && !ReadRequests()) {
            break;
        }
    }
    return 0;
}

// False once the game has gone or sent what is no request.
bool FetchService::ReadRequests() {
    char chunk[16384];
    for (;;) {
        // MSG_DONTWAIT takes what has arrived without holding up the running transfers.
        const ssize_t got = ::recv(socket_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        // Zero means the game closed its end; requests appended earlier in this same call are then
        // dropped unhandled.
        if (got <= 0) {
            return false;
        }
        reader_.Append(chunk, static_cast<size_t>(got));
    }
    fetch::Frame frame;
    for (;;) {
        const fetch::FrameReader::Result result = reader_.Next(frame);
        if (result == fetch::FrameReader::Result::More) {
            return true;
        }
        if (result == fetch::FrameReader::Result::Damaged || !Handle(frame)) {
            return false;
        }
    }
}

bool FetchService::Handle(const fetch::Frame& frame) {
    // An unknown id is harmless, as a cancel may cross the transfer's Done on the way; a cancel
    // with a payload ends the service.
    if (frame.kind == fetch::Kind::Cancel) {
        Cancel(frame.transfer);
        return frame.payload.empty();
    }
    fetch::StartRequest request;
    if (!fetch::DecodeStart(frame.payload, request)) {
        return false;
    }
    Start(frame.transfer, request);
    return true;
}

void FetchService::Send(fetch::Kind kind, uint32_t id, std::string_view payload) {
    if (!gone_ && !fetch::SendAll(socket_, fetch::EncodeFrame(kind, id, payload))) {
        gone_ = true;
    }
}

void FetchService::Start(uint32_t id, const fetch::StartRequest& request) {
    const std::string url = NormaliseHttpUrl(request.url);
    auto transfer = std::make_unique<Transfer>();
    transfer->owner = this;
    transfer->id = id;
    transfer->easy.reset(Curl().easy_init());
    CURL* easy = transfer->easy.get();
    // Both refusals go out as a Done with status 0 and the same curl code, so only the text tells
    // them apart. The transfer never enters transfers_.
    if (url.empty() || easy == nullptr) {
        const fetch::TransferDone done{CURLE_URL_MALFORMAT, 0,
                                       url.empty() ? "not an absolute http or https address"
                                                   : "libcurl cannot make a transfer"};
        Send(fetch::Kind::Done, id, fetch::EncodeDone(done));
        return;
    }
    const auto& curl = Curl();
    // libcurl copies the strings set below, so url and request may go when this returns. It does
    // not copy the error buffer or the header list, so transfer holds those.
    curl.easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, request.maxRedirects);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, request.connectSeconds);
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, request.stallSeconds);
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, request.stallBytesPerSecond);
    curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    // An answer of 400 or above becomes a failed transfer; a 304 does not, and reaches the game as
    // CURLE_OK with its status.
    curl.easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FetchService::OnBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, &FetchService::OnHeader);
    curl.easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &FetchService::OnProgress);
    curl.easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    // Without this libcurl never calls the progress function.
    curl.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (!request.range.empty()) {
        curl.easy_setopt(easy, CURLOPT_RANGE, request.range.c_str());
    }
    if (!request.header.empty()) {
        transfer->headers.reset(curl.slist_append(nullptr, request.header.c_str()));
        curl.easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers.get());
    }
    if (curl.multi_add_handle(multi_.get(), easy) != CURLM_OK) {
        const fetch::TransferDone done{CURLE_FAILED_INIT, 0, "libcurl cannot start the transfer"};
        Send(fetch::Kind::Done, id, fetch::EncodeDone(done));
        return;
    }
    transfers_.push_back(std::move(transfer));
}

// The game has forgotten the transfer: it ends without a word.
void FetchService::Cancel(uint32_t id) {
    // The handle leaves multi_ before the entry is erased, since erasing destroys the Transfer
    // libcurl points to.
    std::erase_if(transfers_, [&](const std::unique_ptr<Transfer>& transfer) {
        if (transfer->id != id) {
            return false;
        }
        Curl().multi_remove_handle(multi_.get(), transfer->easy.get());
        return true;
    });
}

void FetchService::Reap() {
    int left = 0;
    // Runs after multi_perform, so the header and body frames of a transfer have gone out before
    // its Done.
    while (CURLMsg* message = Curl().multi_info_read(multi_.get(), &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        const auto it = std::find_if(
            transfers_.begin(), transfers_.end(),
            [&](const auto& transfer) { return transfer->easy.get() == message->easy_handle; });
        if (it == transfers_.end()) {
            continue;
        }
        // Copied first, because the message does not outlive the removal of its handle from
        // multi_.
        const CURLcode result = message->data.result;
        std::unique_ptr<Transfer> done = std::move(*it);
        transfers_.erase(it);
        Curl().multi_remove_handle(multi_.get(), done->easy.get());
        long status = 0;
        Curl().easy_getinfo(done->easy.get(), CURLINFO_RESPONSE_CODE, &status);
        fetch::TransferDone outcome{static_cast<int32_t>(result), static_cast<int32_t>(status),
                                    ""};
        if (result != CURLE_OK) {
            outcome.error = done->error[0] != '\0' ? done->error : Curl().easy_strerror(result);
        }
        Send(fetch::Kind::Done, done->id, fetch::EncodeDone(outcome));
    }
}

size_t FetchService::OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    transfer.owner->Send(fetch::Kind::Body, transfer.id, std::string_view(data, bytes));
    return transfer.owner->gone_ ? CURL_WRITEFUNC_ERROR : bytes;
}

// Called for the headers of each answer in a redirect chain, so those of a redirect reach the game
// before those of the final answer.
size_t FetchService::OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    transfer.owner->Send(fetch::Kind::Header, transfer.id, std::string_view(data, bytes));
    return transfer.owner->gone_ ? CURL_WRITEFUNC_ERROR : bytes;
}

int FetchService::OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t,
                             curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    // libcurl also calls this when nothing has moved: a second call with 4096 of 10000 bytes sends
    // no second frame.
    if (total != transfer.progress.total || now != transfer.progress.now) {
        transfer.progress = {total, now};
        transfer.owner->Send(fetch::Kind::Progress, transfer.id,
                             fetch::EncodeProgress(transfer.progress));
    }
    return transfer.owner->gone_ ? 1 : 0;
}

}  // namespace host
