#include "downloader.h"

#include <sys/file.h>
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
constexpr int kPollMilliseconds = 1000;
constexpr const char* kUserAgent = "Duoscope-desktop/1";
using fund::RemoveTree;
using Clock = std::chrono::steady_clock;
}  // namespace

struct Downloader::Transfer {
    Downloader* owner = nullptr;
    DownloadPlan plan;
    CurlEasy easy;
    File body;
    CurlHeaders headers;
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
    bool accepted = false;  // its first bytes were checked
    bool restart = false;   // they belong to another version: start over from nothing
    bool stamped = false;   // part has its stamp: cut short, it stays to be continued
    curl_off_t received = 0;
    int percent = -1;
    Clock::time_point started;
    Clock::time_point lastByte;
    bool tooLarge = false;
    bool tooSlow = false;
    bool silent = false;
    bool writeFailed = false;
    char error[CURL_ERROR_SIZE] = {};
};

Downloader::Downloader(std::string gameDir, DownloadSettings settings)
    : gameDir_(std::move(gameDir)), settings_(settings) {
    if (!EnsureCurlGlobal()) {
        DUO_LOGE("download", "%s", "libcurl cannot be used; downloads will fail");
        return;
    }
    multi_.reset(Curl().multi_init());
    if (!multi_) {
        DUO_LOGE("download", "%s", "libcurl cannot make a transfer set; downloads will fail");
        return;
    }
    worker_ = std::thread([this] { Run(); });
}

Downloader::~Downloader() {
    stop_ = true;
    if (worker_.joinable()) {
        Curl().multi_wakeup(multi_.get());
        worker_.join();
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
    if (!multi_) {
        Fail(plan, "libcurl is not available");
        return;
    }
    DUO_LOGD("download", "%s -> %s", plan.fetch.c_str(), plan.archive.c_str());
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        inbox_.push_back(std::move(plan));
    }
    Curl().multi_wakeup(multi_.get());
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
    if (multi_) {
        Curl().multi_wakeup(multi_.get());
    }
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
        int running = 0;
        Curl().multi_perform(multi_.get(), &running);
        Reap();
        Curl().multi_poll(multi_.get(), nullptr, 0, kPollMilliseconds, nullptr);
    }
    Abandon();
}

void Downloader::StartWaiting() {
    while (!waiting_.empty() && static_cast<int>(transfers_.size()) < settings_.maxTransfers) {
        const DownloadPlan plan = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        if (!Start(plan)) {
            RemoveTree(plan.part);  // a transfer that never began leaves nothing
        }
    }
}

bool Downloader::Start(const DownloadPlan& plan) {
    auto transfer = std::make_unique<Transfer>();
    transfer->owner = this;
    transfer->plan = plan;
    transfer->easy.reset(Curl().easy_init());
    if (!OpenBody(*transfer)) {
        Fail(plan, "cannot write " + plan.part + ": " + std::strerror(errno));
        return false;
    }
    transfer->started = Clock::now();
    transfer->lastByte = transfer->started;
    CURL* easy = transfer->easy.get();
    if (easy == nullptr) {
        Fail(plan, "libcurl cannot make a transfer");
        return false;
    }
    Curl().easy_setopt(easy, CURLOPT_URL, plan.fetch.c_str());
    Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, settings_.maxRedirects);
    Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings_.connectSeconds);
    Curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings_.stallSeconds);
    Curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, settings_.stallBytesPerSecond);
    Curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, settings_.maxBytes);
    Curl().easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Downloader::OnBody);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Downloader::OnHeader);
    Curl().easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    Ask(*transfer);
    Curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Downloader::OnProgress);
    Curl().easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    Curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (Curl().multi_add_handle(multi_.get(), easy) != CURLM_OK) {
        Fail(plan, "libcurl cannot start the transfer");
        return false;
    }
    transfers_.push_back(std::move(transfer));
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
void Downloader::Ask(Transfer& transfer) {
    const DownloadPlan& plan = transfer.plan;
    CURL* easy = transfer.easy.get();
    std::string header;
    VersionStamp held;
    if (transfer.offset > 0) {
        const std::string range = std::to_string(transfer.offset) + "-";
        Curl().easy_setopt(easy, CURLOPT_RANGE, range.c_str());
        header = "If-Range: " + transfer.asked.validator;
    } else if (!plan.version.empty() && ReadVersionStamp(plan.version, held) &&
               held.address == plan.address && fund::IsRealFolder(plan.folder)) {
        header = (held.IsEntityTag() ? "If-None-Match: " : "If-Modified-Since: ") + held.validator;
        transfer.conditional = true;
    }
    if (!header.empty()) {
        transfer.headers.reset(Curl().slist_append(nullptr, header.c_str()));
        Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers.get());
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

}  // namespace

size_t Downloader::OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        transfer.etag.clear();
        transfer.lastModified.clear();
        transfer.contentRange.clear();
    } else if (HasName(line, "etag")) {
        transfer.etag = Trimmed(line.substr(5));
    } else if (HasName(line, "last-modified")) {
        transfer.lastModified = Trimmed(line.substr(14));
    } else if (HasName(line, "content-range")) {
        transfer.contentRange = Trimmed(line.substr(14));
    }
    return bytes;
}

// The answer's first bytes: a continuation must start where the body stops and be of the
// version it was asked for, or the transfer starts over; a whole body replaces what was
// there. The body's stamp is written now, so a cut (or a crash) later leaves it to continue.
bool Downloader::Accept(Transfer& transfer) {
    const DownloadPlan& plan = transfer.plan;
    long status = 0;
    Curl().easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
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

size_t Downloader::OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (!transfer.accepted) {
        transfer.accepted = true;
        if (!Accept(transfer)) {
            return CURL_WRITEFUNC_ERROR;
        }
    }
    // A body without a declared length is held to the cap here.
    if (transfer.offset + transfer.received + static_cast<curl_off_t>(bytes) >
        transfer.owner->settings_.maxBytes) {
        transfer.tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    if (std::fwrite(data, 1, bytes, transfer.body.get()) != bytes) {
        transfer.writeFailed = true;
        return CURL_WRITEFUNC_ERROR;
    }
    transfer.received += static_cast<curl_off_t>(bytes);
    transfer.lastByte = Clock::now();
    return bytes;
}

int Downloader::OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.owner->stop_) {
        return 1;  // aborts the transfer
    }
    const DownloadSettings& settings = transfer.owner->settings_;
    // libcurl calls here about once a second even while nothing arrives.
    if (std::chrono::duration<double>(Clock::now() - transfer.lastByte).count() >
        settings.silentSeconds) {
        transfer.silent = true;
        return 1;
    }
    // libcurl counts this answer only: a continued body's deadline is that of the bytes
    // still to come.
    const double expected = static_cast<double>(std::max(total, now));
    const double deadline = settings.graceSeconds + expected / settings.minAverageBytesPerSecond;
    if (std::chrono::duration<double>(Clock::now() - transfer.started).count() > deadline) {
        transfer.tooSlow = true;
        return 1;
    }
    if (total > 0) {
        const curl_off_t whole = transfer.offset + total;
        const int percent = static_cast<int>(
            std::clamp<curl_off_t>((transfer.offset + now) * 100 / whole, 0, 100));
        if (percent != transfer.percent) {
            transfer.percent = percent;
            transfer.owner->PostProgress(transfer.plan, percent, whole);
        }
    }
    return 0;
}

void Downloader::Reap() {
    int left = 0;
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
        const CURLcode result = message->data.result;
        std::unique_ptr<Transfer> done = std::move(*it);
        transfers_.erase(it);
        Curl().multi_remove_handle(multi_.get(), done->easy.get());
        Conclude(*done, result);
    }
}

// Why the answer cannot be installed, or "" when its body is complete and the archive in
// its place.
std::string Downloader::Refusal(Transfer& transfer, CURLcode result) const {
    const DownloadPlan& plan = transfer.plan;
    long status = 0;
    Curl().easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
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
        return transfer.error[0] != '\0' ? transfer.error : Curl().easy_strerror(result);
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
    long status = 0;
    Curl().easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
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
        Curl().multi_remove_handle(multi_.get(), transfer->easy.get());
        transfer->body.reset();
        RemoveTree(transfer->plan.part);
        RemoveTree(transfer->plan.resume);
        return true;
    });
}

// The game is closing: a body that can be continued stays for the next run.
void Downloader::Abandon() {
    for (const auto& transfer : transfers_) {
        Curl().multi_remove_handle(multi_.get(), transfer->easy.get());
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
