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
            Complete(plan.request, plan.address, false);
            return;
        case Report::Kind::Unpacked: {
            std::string error;
            const fund::FolderSwap how{
                .carryOver = true, .leaveOut = plan.archive, .usersFiles = plan.playersFiles};
            const bool ok = fund::SwapIntoPlace(plan.staging, plan.folder, how, error);
            RemoveTree(plan.staging);
            RemoveTree(plan.archive);
            if (ok) {
                DUO_LOGD("download", "%s installed in %s", plan.address.c_str(),
                         plan.folder.c_str());
            } else {
                DUO_LOGW("download", "%s failed: %s", plan.address.c_str(), error.c_str());
            }
            Complete(plan.request, plan.address, ok);
            return;
        }
    }
}

// The request stops being pending before the game hears of it, so a callback may ask for
// the same address again at once.
void Downloader::Complete(unsigned long request, const std::string& address, bool ok) {
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [request](const Pending& p) { return p.request == request; });
    if (it != pending_.end()) {
        pending_.erase(it);
    }
    const DuoHostString text(address);
    DuoNativeDownloadComplete(&text, ok ? 1 : 0);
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
    // No other download writes here (one per folder at a time); whatever is left is stale,
    // and the body file is made afresh, never opened through something already there.
    RemoveTree(plan.part);
    transfer->body.reset(std::fopen(plan.part.c_str(), "wbxe"));
    if (!transfer->body || ::flock(::fileno(transfer->body.get()), LOCK_EX | LOCK_NB) != 0) {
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

size_t Downloader::OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // A body without a declared length is held to the cap here.
    if (transfer.received + static_cast<curl_off_t>(bytes) > transfer.owner->settings_.maxBytes) {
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
    const double expected = static_cast<double>(std::max(total, now));
    const double deadline = settings.graceSeconds + expected / settings.minAverageBytesPerSecond;
    if (std::chrono::duration<double>(Clock::now() - transfer.started).count() > deadline) {
        transfer.tooSlow = true;
        return 1;
    }
    if (total > 0) {
        const int percent = static_cast<int>(std::clamp<curl_off_t>(now * 100 / total, 0, 100));
        if (percent != transfer.percent) {
            transfer.percent = percent;
            transfer.owner->PostProgress(transfer.plan, percent, total);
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
    if (status != 200) {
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
    std::string reason = Refusal(transfer, result);
    if (reason.empty()) {
        reason = Unpack(plan);
    }
    if (!reason.empty()) {
        RemoveTree(plan.part);
        RemoveTree(plan.archive);
        RemoveTree(plan.staging);
        Fail(plan, reason);
        return;
    }
    Report report;
    report.kind = Report::Kind::Unpacked;
    report.plan = plan;
    Post(std::move(report));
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
        return true;
    });
}

void Downloader::Abandon() {
    for (const auto& transfer : transfers_) {
        Curl().multi_remove_handle(multi_.get(), transfer->easy.get());
        transfer->body.reset();
        RemoveTree(transfer->plan.part);
    }
    transfers_.clear();
    waiting_.clear();
}

}  // namespace host
