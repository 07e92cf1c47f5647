#include "downloader.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "cfile.h"
#include "content/downloadmgr.h"
#include "content/packagelibrary.h"
#include "engine/Log.h"
#include "native_entry.h"
#include "storage/folderswap.h"
#include "storage/regularfile.h"
#include "versionstamp.h"

namespace host {

namespace {
// How often the transfers' clocks are looked at while they run: the silent limit and the
// deadline are seconds long.
constexpr int kPollMilliseconds = 250;
using fund::RemoveTree;
using Clock = std::chrono::steady_clock;
}  // namespace

struct Downloader::Transfer {
    DownloadPlan plan;
    uint32_t id = 0;  // the fetcher's name for it
    File body;
    // The bytes of the body an earlier download left in part, which this one continues
    // (asked.validator names their version); 0 when it starts from nothing.
    curl_off_t offset = 0;
    VersionStamp asked;
    // Asked with the stamp of what the folder holds: a 304 means it is current.
    bool conditional = false;
    // The latest answer's headers (a redirect's are replaced by its target's).
    std::string etag;
    std::string lastModified;
    std::string contentRange;
    long status = 0;  // of the latest answer
    bool accepted = false;  // its first bytes were checked
    bool restart = false;   // they belong to another version: start over from nothing
    bool stamped = false;   // part has its stamp: cut short, it stays to be continued
    curl_off_t received = 0;
    curl_off_t expected = 0;  // of this answer, as the fetcher last told
    int percent = -1;
    Clock::time_point started;
    Clock::time_point lastByte;
    bool tooLarge = false;
    bool tooSlow = false;
    bool silent = false;
    bool writeFailed = false;
    std::string error;  // the fetcher's, or why the fetcher failed
};

Downloader::Downloader(std::string gameDir, DownloadSettings settings)
    : gameDir_(std::move(gameDir)), settings_(std::move(settings)) {
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
        DUO_LOGE("download", "cannot make the worker's wake-up: %s; downloads will fail",
                 std::strerror(errno));
        return;
    }
    worker_ = std::thread([this] { Run(); });
}

void Downloader::Wake() const {
    const uint64_t one = 1;
    if (wake_ >= 0 && ::write(wake_, &one, sizeof one) < 0) {
        // Already signalled past the counter's top: the worker wakes anyway.
    }
}

Downloader::~Downloader() {
    stop_ = true;
    if (worker_.joinable()) {
        Wake();
        worker_.join();
    }
    if (wake_ >= 0) {
        ::close(wake_);
    }
    // Unpacked but never swapped in: nothing of it may stay.
    for (const Report& report : outbox_) {
        RemoveWork(report);
    }
}

void Downloader::RemoveWork(const Report& report) {
    if (report.kind == Report::Kind::Unpacked) {
        RemoveTree(report.plan.staging);
        RemoveTree(report.plan.archive);
    }
}

std::vector<std::string> Downloader::PendingAddresses() const {
    std::vector<std::string> addresses;
    for (const Pending& p : pending_) {
        addresses.push_back(p.address);
    }
    return addresses;
}

int Downloader::HighestProgress() const {
    int highest = -1;
    for (const Pending& p : pending_) {
        highest = std::max(highest, p.progress);
    }
    return highest;
}

void Downloader::Request(const std::string& text) {
    DownloadPlan plan;
    std::string error;
    const unsigned long request = nextRequest_++;
    if (!PlanDownload(text, gameDir_, plan, error)) {
        // The report still needs the address as sent; without a "," it is the whole text.
        plan.address = text.substr(0, text.find(','));
        plan.request = request;
        pending_.push_back({plan.address, "", request});
        Fail(plan, error);
        return;
    }
    plan.request = request;
    const bool busy = std::any_of(pending_.begin(), pending_.end(),
                                  [&](const Pending& p) { return p.folder == plan.folder; });
    pending_.push_back({plan.address, plan.folder, request});
    if (busy) {
        Fail(plan, "another download is filling " + plan.folder);
        return;
    }
    if (!worker_.joinable()) {
        Fail(plan, "the download worker is not running");
        return;
    }
    DUO_LOGD("download", "%s -> %s", plan.fetch.c_str(), plan.archive.c_str());
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        inbox_.push_back(std::move(plan));
    }
    Wake();
}

void Downloader::Cancel(const std::string& address) {
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [&](const Pending& p) { return p.address == address; });
    if (it == pending_.end()) {
        return;
    }
    const unsigned long request = it->request;
    pending_.erase(it);
    DUO_LOGD("download", "%s cancelled", address.c_str());
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        cancelled_.push_back(request);
        std::erase_if(outbox_, [request](const Report& report) {
            if (report.plan.request != request) {
                return false;
            }
            RemoveWork(report);
            return true;
        });
    }
    Wake();
}

bool Downloader::IsCancelledLocked(unsigned long request) const {
    return std::find(cancelled_.begin(), cancelled_.end(), request) != cancelled_.end();
}

Downloader::Pending* Downloader::FindPending(unsigned long request) {
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [request](const Pending& p) { return p.request == request; });
    return it == pending_.end() ? nullptr : &*it;
}

// A request cancelled meanwhile posts nothing, and what it made goes at once.
void Downloader::Post(Report report) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (IsCancelledLocked(report.plan.request)) {
        RemoveWork(report);
        return;
    }
    outbox_.push_back(std::move(report));
}

void Downloader::PostProgress(const DownloadPlan& plan, int percent, curl_off_t size) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (IsCancelledLocked(plan.request)) {
        return;
    }
    // The game only shows the latest value: a report not yet delivered is brought up to date.
    if (!outbox_.empty() && outbox_.back().kind == Report::Kind::Progress &&
        outbox_.back().plan.request == plan.request) {
        outbox_.back().percent = percent;
        outbox_.back().size = size;
        return;
    }
    Report report;
    report.kind = Report::Kind::Progress;
    report.plan = plan;
    report.percent = percent;
    report.size = size;
    outbox_.push_back(std::move(report));
}

void Downloader::Fail(const DownloadPlan& plan, const std::string& reason) {
    Report report;
    report.kind = Report::Kind::Failed;
    report.plan = plan;
    report.reason = reason;
    Post(std::move(report));
}

void Downloader::Deliver() {
    std::vector<Report> reports;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Taking the whole queue releases the mutex before the game is called. A callback that
        // sends a refused request reaches Post, which would deadlock if this thread still held the
        // lock; that report waits for the next Deliver.
        reports.swap(outbox_);
    }
    for (const Report& report : reports) {
        Finish(report);
    }
}

// Reports of a request no longer pending (cancelled) are dropped.
void Downloader::Finish(const Report& report) {
    const DownloadPlan& plan = report.plan;
    Pending* pending = FindPending(plan.request);
    if (pending == nullptr) {
        RemoveWork(report);
        return;
    }
    switch (report.kind) {
        case Report::Kind::Progress: {
            pending->progress = report.percent;
            const DuoHostString address(plan.address);
            if (report.size > 0 && report.size != pending->size) {
                pending->size = report.size;
                const curl_off_t kib = std::min<curl_off_t>((report.size + 1023) / 1024, INT32_MAX);
                DuoNativeMessage(CDownloadMgr::kSizeMessage, static_cast<int>(kib), &address);
            }
            DuoNativeDownloadProgress(&address, report.percent);
            return;
        }
        case Report::Kind::Failed:
            DUO_LOGW("download", "%s failed: %s", plan.address.c_str(), report.reason.c_str());
            Complete(plan.request, plan.address, 0);
            return;
        case Report::Kind::Unchanged:
            DUO_LOGD("download", "%s: not modified", plan.address.c_str());
            Complete(plan.request, plan.address, CDownloadMgr::kUnchangedStatus);
            return;
        case Report::Kind::Unpacked:
            Install(report);
            return;
    }
}

// The folder's stamp goes before the swap and comes back after it, so that it never names
// other files than the folder holds, whatever point a crash stops at.
void Downloader::Install(const Report& report) {
    const DownloadPlan& plan = report.plan;
    if (!plan.version.empty()) {
        RemoveTree(plan.version);
    }
    std::string error;
    const fund::FolderSwap how{
        .carryOver = true, .leaveOut = plan.archive, .usersFiles = plan.playersFiles};
    const bool ok = fund::SwapIntoPlace(plan.staging, plan.folder, how, error);
    RemoveTree(plan.staging);
    RemoveTree(plan.archive);
    if (ok) {
        DUO_LOGD("download", "%s installed in %s", plan.address.c_str(), plan.folder.c_str());
        if (!plan.version.empty() && !report.validator.empty()) {
            WriteVersionStamp(plan.version, {plan.address, report.validator});
        }
    } else {
        DUO_LOGW("download", "%s failed: %s", plan.address.c_str(), error.c_str());
    }
    Complete(plan.request, plan.address, ok ? 1 : 0);
}

// The request stops being pending before the game hears of it, so a callback may ask for
// the same address again at once.
void Downloader::Complete(unsigned long request, const std::string& address, int status) {
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [request](const Pending& p) { return p.request == request; });
    if (it != pending_.end()) {
        pending_.erase(it);
    }
    const DuoHostString text(address);
    DuoNativeDownloadComplete(&text, status);
}

// ---- worker thread ----

void Downloader::Run() {
    lastBusy_ = Clock::now();
    while (!stop_) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (DownloadPlan& plan : inbox_) {
                waiting_.push_back(std::move(plan));
            }
            inbox_.clear();
        }
        StopCancelled();
        StartWaiting();
        Wait();
        ReadFetcher();
        CheckTimes();
        RetireIdleFetcher();
    }
    Abandon();
    EndFetcher();
}

// Until the game asks for something or the fetcher speaks; while transfers run, no longer
// than their clocks allow, and while an idle fetcher waits, no longer than its time.
void Downloader::Wait() {
    pollfd fds[2] = {{wake_, POLLIN, 0}, {fetcher_.Socket(), POLLIN, 0}};
    const nfds_t count = fetcher_.IsRunning() ? 2 : 1;
    const int timeout = count == 2 ? kPollMilliseconds : -1;
    if (::poll(fds, count, timeout) > 0 && (fds[0].revents & POLLIN) != 0) {
        uint64_t wakes = 0;
        if (::read(wake_, &wakes, sizeof wakes) < 0) {
            // Nothing to take: another wake-up was read first.
        }
    }
}

void Downloader::StartWaiting() {
    // First come, first served: with a limit of 4 and 6 plans waiting, 4 start and 2 stay. A
    // failed Start takes no slot, so the loop goes on to the next plan.
    while (!waiting_.empty() && static_cast<int>(transfers_.size()) < settings_.maxTransfers) {
        const DownloadPlan plan = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        if (!Start(plan)) {
            RemoveTree(plan.part);  // a transfer that never began leaves nothing
        }
    }
}

bool Downloader::EnsureFetcher(std::string& why) {
    if (fetcher_.IsRunning()) {
        return true;
    }
    reader_ = fetch::FrameReader("HBPD");
    const std::vector<std::string> argv =
        settings_.fetcher.empty() ? std::vector<std::string>{FetcherProcess::DefaultProgram()}
                                  : settings_.fetcher;
    if (!fetcher_.Start(argv, why)) {
        return false;
    }
    fetcherPid_ = fetcher_.GetPid();
    DUO_LOGD("download", "fetcher %d started", static_cast<int>(fetcher_.GetPid()));
    return true;
}

void Downloader::EndFetcher() {
    fetcher_.Stop();
    fetcherPid_ = 0;
}

// No transfer for a while: the fetcher and the network stack it holds go.
void Downloader::RetireIdleFetcher() {
    if (!transfers_.empty() || !waiting_.empty()) {
        lastBusy_ = Clock::now();
        return;
    }
    if (fetcher_.IsRunning() && std::chrono::duration<double>(Clock::now() - lastBusy_).count() >=
                                    settings_.fetcherIdleSeconds) {
        DUO_LOGD("download", "%s", "fetcher idle; ended");
        EndFetcher();
    }
}

bool Downloader::Start(const DownloadPlan& plan) {
    auto transfer = std::make_unique<Transfer>();
    transfer->plan = plan;
    transfer->id = nextTransfer_++;
    std::string why;
    if (!EnsureFetcher(why)) {
        Fail(plan, "cannot start the fetcher: " + why);
        return false;
    }
    if (!OpenBody(*transfer)) {
        Fail(plan, "cannot write " + plan.part + ": " + std::strerror(errno));
        return false;
    }
    transfer->started = Clock::now();
    transfer->lastByte = transfer->started;
    fetch::StartRequest request;
    request.url = plan.fetch;
    request.connectSeconds = settings_.connectSeconds;
    request.stallSeconds = settings_.stallSeconds;
    request.stallBytesPerSecond = settings_.stallBytesPerSecond;
    request.maxRedirects = settings_.maxRedirects;
    request.maxBytes = settings_.maxBytes;
    Ask(*transfer, request);
    const std::string frame =
        fetch::EncodeFrame(fetch::Kind::Start, transfer->id, fetch::EncodeStart(request));
    transfers_.push_back(std::move(transfer));
    if (!fetch::SendAll(fetcher_.Socket(), frame)) {
        FetcherFailed("the fetcher cannot be reached");
    }
    return true;
}

// No other download writes here (one per folder at a time). A body whose stamp names this
// address is continued; anything else there is stale, and the body file is made afresh,
// never opened through something already there.
bool Downloader::OpenBody(Transfer& transfer) {
    const DownloadPlan& plan = transfer.plan;
    VersionStamp stamp;
    if (ReadVersionStamp(plan.resume, stamp) && stamp.address == plan.address) {
        fund::FileRead how = fund::FileRead::Missing;
        const int fd = fund::OpenRegularFileForAppending(plan.part, false, how);
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_size > 0 &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            transfer.body.reset(::fdopen(fd, "ae"));
        }
        if (transfer.body) {
            transfer.offset = info.st_size;
            transfer.asked = std::move(stamp);
            transfer.stamped = true;
            return true;
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    RemoveTree(plan.part);
    RemoveTree(plan.resume);
    transfer.body.reset(std::fopen(plan.part.c_str(), "wbxe"));
    return transfer.body && ::flock(::fileno(transfer.body.get()), LOCK_EX | LOCK_NB) == 0;
}

// The headers that make the request a continuation (Range, If-Range: a server with another
// version answers with all of it) or a conditional fetch.
void Downloader::Ask(Transfer& transfer, fetch::StartRequest& request) {
    const DownloadPlan& plan = transfer.plan;
    VersionStamp held;
    if (transfer.offset > 0) {
        request.range = std::to_string(transfer.offset) + "-";
        request.header = "If-Range: " + transfer.asked.validator;
    } else if (!plan.version.empty() && ReadVersionStamp(plan.version, held) &&
               held.address == plan.address && fund::IsRealFolder(plan.folder)) {
        request.header =
            (held.IsEntityTag() ? "If-None-Match: " : "If-Modified-Since: ") + held.validator;
        transfer.conditional = true;
    }
}

namespace {

std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first, last - first + 1));
}

bool HasName(std::string_view line, std::string_view name) {
    return line.size() > name.size() && line[name.size()] == ':' &&
           std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Whether "bytes FIRST-LAST/SIZE" is the rest of a body from offset to its end.
bool ContinuesAt(const std::string& contentRange, curl_off_t offset) {
    long long first = -1;
    long long last = -1;
    long long size = -1;
    char tail = 0;
    if (std::sscanf(contentRange.c_str(), "bytes %lld-%lld/%lld%c", &first, &last, &size,
                    &tail) != 3) {
        return false;
    }
    return first == offset && last >= first && last + 1 == size;
}

// "HTTP/1.1 206 Partial Content": the status, or 0.
long StatusOf(std::string_view line) {
    const size_t space = line.find(' ');
    long status = 0;
    if (space == std::string_view::npos ||
        std::sscanf(std::string(line.substr(space + 1, 3)).c_str(), "%3ld", &status) != 1) {
        return 0;
    }
    return status;
}

}  // namespace

void Downloader::TakeHeader(Transfer& transfer, std::string_view line) {
    if (line.starts_with("HTTP/")) {
        transfer.etag.clear();
        transfer.lastModified.clear();
        transfer.contentRange.clear();
        transfer.status = StatusOf(line);
    } else if (HasName(line, "etag")) {
        transfer.etag = Trimmed(line.substr(5));
    } else if (HasName(line, "last-modified")) {
        transfer.lastModified = Trimmed(line.substr(14));
    } else if (HasName(line, "content-range")) {
        transfer.contentRange = Trimmed(line.substr(14));
    }
}

// The answer's first bytes: a continuation must start where the body stops and be of the
// version it was asked for, or the transfer starts over; a whole body replaces what was
// there. The body's stamp is written now, so a cut (or a crash) later leaves it to continue.
bool Downloader::Accept(Transfer& transfer) {
    const DownloadPlan& plan = transfer.plan;
    const long status = transfer.status;
    const std::string validator = PickValidator(transfer.etag, transfer.lastModified);
    if (status == 206 && transfer.offset > 0) {
        if (!ContinuesAt(transfer.contentRange, transfer.offset) ||
            validator != transfer.asked.validator) {
            transfer.restart = true;
            return false;
        }
    } else if (transfer.offset > 0) {
        if (std::fflush(transfer.body.get()) != 0 ||
            ::ftruncate(::fileno(transfer.body.get()), 0) != 0) {
            transfer.writeFailed = true;
            return false;
        }
        transfer.offset = 0;
    }
    transfer.stamped = !validator.empty() &&
                       (status == 200 || status == 206) &&
                       WriteVersionStamp(plan.resume, {plan.address, validator});
    if (!transfer.stamped) {
        RemoveTree(plan.resume);
    }
    return true;
}

// False when the transfer must stop.
bool Downloader::TakeBody(Transfer& transfer, std::string_view data) {
    if (!transfer.accepted) {
        transfer.accepted = true;
        if (!Accept(transfer)) {
            return false;
        }
    }
    // A body without a declared length is held to the cap here.
    const auto bytes = static_cast<curl_off_t>(data.size());
    if (transfer.offset + transfer.received + bytes > settings_.maxBytes) {
        transfer.tooLarge = true;
        return false;
    }
    if (std::fwrite(data.data(), 1, data.size(), transfer.body.get()) != data.size()) {
        transfer.writeFailed = true;
        return false;
    }
    transfer.received += bytes;
    transfer.lastByte = Clock::now();
    return true;
}

// The fetcher counts this answer only: a continued body's share is the bytes still to come.
void Downloader::TakeProgress(Transfer& transfer, const fetch::TransferProgress& progress) {
    transfer.expected = std::max(progress.total, progress.now);
    if (progress.total <= 0) {
        return;
    }
    const curl_off_t whole = transfer.offset + progress.total;
    const int percent = static_cast<int>(
        std::clamp<curl_off_t>((transfer.offset + progress.now) * 100 / whole, 0, 100));
    if (percent != transfer.percent) {
        transfer.percent = percent;
        PostProgress(transfer.plan, percent, whole);
    }
}

// Whether the transfer has gone silent for too long, or is past its deadline.
bool Downloader::IsOverdue(Transfer& transfer) const {
    const Clock::time_point now = Clock::now();
    if (std::chrono::duration<double>(now - transfer.lastByte).count() > settings_.silentSeconds) {
        transfer.silent = true;
        return true;
    }
    // The deadline counts the bytes still to come: what this answer declares.
    const double deadline = settings_.graceSeconds + static_cast<double>(transfer.expected) /
                                                         settings_.minAverageBytesPerSecond;
    if (std::chrono::duration<double>(now - transfer.started).count() > deadline) {
        transfer.tooSlow = true;
        return true;
    }
    return false;
}

void Downloader::CheckTimes() {
    for (size_t i = 0; i < transfers_.size();) {
        if (IsOverdue(*transfers_[i])) {
            Abort(*transfers_[i], CURLE_ABORTED_BY_CALLBACK);
        } else {
            ++i;
        }
    }
}

std::unique_ptr<Downloader::Transfer> Downloader::Remove(const Transfer& transfer) {
    const auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                 [&](const auto& t) { return t.get() == &transfer; });
    std::unique_ptr<Transfer> taken = std::move(*it);
    transfers_.erase(it);
    return taken;
}

// The game stops a transfer the fetcher still runs: it is told to forget it, and what it
// may still send of it is dropped.
void Downloader::Abort(Transfer& transfer, CURLcode result) {
    const std::unique_ptr<Transfer> done = Remove(transfer);
    Forget(done->id);
    Conclude(*done, result);
}

// A fetcher that cannot be told has gone: the next read finds it so.
void Downloader::Forget(uint32_t id) {
    if (!fetch::SendAll(fetcher_.Socket(), fetch::EncodeFrame(fetch::Kind::Cancel, id, ""))) {
        DUO_LOGD("download", "%s", "the fetcher cannot be reached");
    }
}

// Everything the fetcher has sent so far. A fetcher that has gone, or that sends what does
// not read as its messages, fails every transfer it ran.
void Downloader::ReadFetcher() {
    if (!fetcher_.IsRunning()) {
        return;
    }
    char chunk[65536];
    bool ended = false;
    for (;;) {
        const ssize_t got = ::recv(fetcher_.Socket(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        reader_.Append(chunk, static_cast<size_t>(got));
    }
    // What it sent before it went still counts: a transfer it finished is done.
    fetch::Frame frame;
    fetch::FrameReader::Result result;
    while ((result = reader_.Next(frame)) == fetch::FrameReader::Result::Frame) {
        if (!Dispatch(frame)) {
            result = fetch::FrameReader::Result::Damaged;
            break;
        }
    }
    if (result == fetch::FrameReader::Result::Damaged) {
        FetcherFailed("the fetcher sent a damaged message");
    } else if (ended) {
        FetcherFailed("the fetcher stopped");
    }
}

// False when the frame does not read as its kind. Frames of a transfer the game stopped
// are checked and dropped.
bool Downloader::Dispatch(const fetch::Frame& frame) {
    const auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                 [&](const auto& t) { return t->id == frame.transfer; });
    Transfer* transfer = it == transfers_.end() ? nullptr : it->get();
    switch (frame.kind) {
        case fetch::Kind::Header:
        case fetch::Kind::Body:
            if (frame.payload.empty()) {
                return false;
            }
            if (transfer != nullptr && frame.kind == fetch::Kind::Header) {
                TakeHeader(*transfer, frame.payload);
            } else if (transfer != nullptr && !TakeBody(*transfer, frame.payload)) {
                Abort(*transfer, CURLE_WRITE_ERROR);
            }
            return true;
        case fetch::Kind::Progress: {
            fetch::TransferProgress progress;
            if (!fetch::DecodeProgress(frame.payload, progress)) {
                return false;
            }
            if (transfer != nullptr) {
                TakeProgress(*transfer, progress);
            }
            return true;
        }
        default:
            break;
    }
    fetch::TransferDone done;
    if (frame.kind != fetch::Kind::Done || !fetch::DecodeDone(frame.payload, done)) {
        return false;
    }
    if (transfer != nullptr) {
        const std::unique_ptr<Transfer> ended = Remove(*transfer);
        ended->status = done.status;
        ended->error = done.error;
        Conclude(*ended, static_cast<CURLcode>(done.result));
    }
    return true;
}

void Downloader::FetcherFailed(const std::string& why) {
    DUO_LOGW("download", "%s", why.c_str());
    EndFetcher();
    std::vector<std::unique_ptr<Transfer>> lost;
    lost.swap(transfers_);
    for (const auto& transfer : lost) {
        transfer->error = why;
        Conclude(*transfer, CURLE_RECV_ERROR);
    }
}

// Why the answer cannot be installed, or "" when its body is complete and the archive in
// its place.
std::string Downloader::Refusal(Transfer& transfer, CURLcode result) const {
    const DownloadPlan& plan = transfer.plan;
    const long status = transfer.status;
    // Flushed but kept open: the lock stays until the archive is unpacked.
    const bool flushed = std::fflush(transfer.body.get()) == 0;
    if (transfer.tooLarge) {
        return "the body is larger than " + std::to_string(settings_.maxBytes) + " bytes";
    }
    if (transfer.tooSlow) {
        const double seconds =
            std::chrono::duration<double>(Clock::now() - transfer.started).count();
        return "too slow: " + std::to_string(transfer.received) + " bytes in " +
               std::to_string(static_cast<long>(seconds)) + " s, under " +
               std::to_string(static_cast<long>(settings_.minAverageBytesPerSecond)) +
               " bytes a second on average";
    }
    if (transfer.silent) {
        return "no byte arrived for " + std::to_string(static_cast<long>(settings_.silentSeconds)) +
               " s";
    }
    if (transfer.writeFailed || !flushed) {
        return "cannot write " + plan.part;
    }
    if (result != CURLE_OK) {
        return !transfer.error.empty() ? transfer.error
                                       : "the transfer failed (" + std::to_string(result) + ")";
    }
    if (status != 200 && !(status == 206 && transfer.offset > 0)) {
        return "the server answered " + std::to_string(status);
    }
    if (::rename(plan.part.c_str(), plan.archive.c_str()) != 0) {
        return "cannot move the body to " + plan.archive + ": " + std::strerror(errno);
    }
    return "";
}

// Unpacks the archive into the staging folder; a package must be playable there before it
// may be swapped in. Why not, or "".
std::string Downloader::Unpack(const DownloadPlan& plan) const {
    RemoveTree(plan.staging);
    if (::mkdir(plan.staging.c_str(), 0755) != 0) {
        return "cannot make " + plan.staging + ": " + std::strerror(errno);
    }
    std::string why;
    if (!ExtractArchiveFile(plan.archive, plan.prefix, plan.staging, settings_.archive, why)) {
        return "the archive is refused: " + why;
    }
    if (plan.IsPackage() && !CPackageLibrary::IsPlayableFolder(plan.staging, why)) {
        return "the package is refused: " + why;
    }
    return "";
}

// The body is complete (or the transfer failed): check the answer, put the archive in its
// place, unpack it into the staging folder and hand it to the frame thread.
void Downloader::Conclude(Transfer& transfer, CURLcode result) {
    const DownloadPlan& plan = transfer.plan;
    const long status = transfer.status;
    // A continuation of another version, or past the end of what the server has now.
    if (transfer.restart || (transfer.offset > 0 && status == 416)) {
        StartOver(transfer);
        return;
    }
    Report report;
    report.plan = plan;
    if (result == CURLE_OK && status == 304 && transfer.conditional) {
        transfer.body.reset();
        RemoveTree(plan.part);
        report.kind = Report::Kind::Unchanged;
        Post(std::move(report));
        return;
    }
    std::string reason = Refusal(transfer, result);
    if (reason.empty()) {
        reason = Unpack(plan);
    }
    if (!reason.empty() && IsCutShort(transfer, result)) {
        transfer.body.reset();
        Fail(plan, reason + " (the " + std::to_string(transfer.offset + transfer.received) +
                       " bytes so far are kept to continue)");
        return;
    }
    RemoveTree(plan.resume);
    if (!reason.empty()) {
        RemoveTree(plan.part);
        RemoveTree(plan.archive);
        RemoveTree(plan.staging);
        Fail(plan, reason);
        return;
    }
    report.kind = Report::Kind::Unpacked;
    report.validator = PickValidator(transfer.etag, transfer.lastModified);
    Post(std::move(report));
}

// A transfer that stopped before its body was whole, for a reason another try may not
// meet, with the body's version known: what came so far stays to be continued.
bool Downloader::IsCutShort(const Transfer& transfer, CURLcode result) {
    return transfer.stamped && result != CURLE_OK && !transfer.tooLarge &&
           !transfer.writeFailed && !transfer.restart &&
           transfer.offset + transfer.received > 0;
}

void Downloader::StartOver(Transfer& transfer) {
    DUO_LOGD("download", "%s: the server has another version; starting over",
             transfer.plan.address.c_str());
    transfer.body.reset();
    RemoveTree(transfer.plan.part);
    RemoveTree(transfer.plan.resume);
    waiting_.insert(waiting_.begin(), transfer.plan);
}

// The transfers and waiting requests the game cancelled end here, and their bodies go.
void Downloader::StopCancelled() {
    std::vector<unsigned long> cancelled;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        cancelled = cancelled_;
    }
    const auto isCancelled = [&](unsigned long request) {
        return std::find(cancelled.begin(), cancelled.end(), request) != cancelled.end();
    };
    std::erase_if(waiting_, [&](const DownloadPlan& plan) { return isCancelled(plan.request); });
    std::erase_if(transfers_, [&](const std::unique_ptr<Transfer>& transfer) {
        if (!isCancelled(transfer->plan.request)) {
            return false;
        }
        Forget(transfer->id);
        transfer->body.reset();
        RemoveTree(transfer->plan.part);
        RemoveTree(transfer->plan.resume);
        return true;
    });
}

// The game is closing: a body that can be continued stays for the next run.
void Downloader::Abandon() {
    for (const auto& transfer : transfers_) {
        const bool keep = IsCutShort(*transfer, CURLE_ABORTED_BY_CALLBACK) &&
                          std::fflush(transfer->body.get()) == 0;
        transfer->body.reset();
        if (!keep) {
            RemoveTree(transfer->plan.part);
            RemoveTree(transfer->plan.resume);
        }
    }
    transfers_.clear();
    waiting_.clear();
}

}  // namespace host
