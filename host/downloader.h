// The desktop host's downloads: every "@download@" the game sends is fetched on one worker
// thread (several transfers at once). The network itself - libcurl and its TLS stack - runs
// in a fetcher process of its own (fetcherprocess.h, host/fetcher), started on the first
// transfer and ended after some idle seconds, so the game does not keep that stack mapped
// for the whole run after one download; everything else happens here. The fetcher is
// outside input like any peer: a damaged message, or a fetcher that dies, fails every
// transfer it ran (as a cut line would) and the next transfer starts a new one.
// The body is written to a temporary file beside the destination and renamed when
// complete, then unpacked into a staging folder (all on the worker), and a package is
// checked to be playable there (CPackageLibrary::IsPlayableFolder). Progress, as a whole
// percentage, and completion are queued; Deliver, called by the frame loop, swaps a
// finished installation into place and only then reports success through the native entry
// points - on the frame thread, as the game requires. A failure at any point removes
// everything the download wrote, logs why, and reports failure, so the previous
// installation stays exactly as it was - but for a body cut short whose answer came with a
// validator (a strong ETag, else Last-Modified): it stays, with its stamp (versionstamp.h),
// and the next download of the same address asks only for the rest (Range, If-Range). A
// whole answer (200), another version or a range that does not continue the body starts
// over from nothing; a continued body is unpacked only once complete, under the same checks.
// The catalogue's and the more-games list's fetches send the stamp of what their folder
// holds (If-None-Match, If-Modified-Since): a 304 leaves the folder untouched and is
// reported as success with CDownloadMgr::kUnchangedStatus. The body is held locked (flock) from its
// creation until it is unpacked, so the start-up sweep of another run spares it.
//
// Made and used on the frame thread by the desktop shell (or a test). Destroying it stops
// every transfer and the fetcher and removes their files, but for the bodies it could
// continue later; undelivered results are dropped.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "archiveextractor.h"
#include "downloadplan.h"
#include "fetcherprocess.h"
#include "fetchprotocol.h"

namespace host {

struct DownloadSettings {
    long connectSeconds = 15;
    // A transfer that moves fewer than stallBytesPerSecond over stallSeconds is given up.
    long stallSeconds = 30;
    long stallBytesPerSecond = 512;
    // A transfer that receives no byte at all for this long (a server that accepts and
    // never answers, or goes silent half way) is given up, whatever its other limits.
    double silentSeconds = 15.0;
    // And one that is slower on average than minAverageBytesPerSecond, counted over the
    // whole of its expected size: its deadline is graceSeconds plus the expected size (the
    // length the server declares, or what has come so far) at that rate. A server that
    // drips just above the stall limit ends this way.
    double graceSeconds = 30.0;
    double minAverageBytesPerSecond = 8192.0;
    long maxRedirects = 5;
    // The largest body accepted; a package of 128 levels is far below it.
    curl_off_t maxBytes = curl_off_t{256} << 20;
    int maxTransfers = 4;
    ArchiveLimits archive;
    // The fetcher program and its arguments; empty: the one installed beside this program.
    std::vector<std::string> fetcher;
    // A fetcher with no transfer for this long is ended; the next transfer starts another
    // (about 5 ms of one core, on the worker), which costs less than the 10 MiB it holds.
    double fetcherIdleSeconds = 2.0;
};

class Downloader {
public:

    // gameDir: the game's storage folder, absolute, without a final "/".
    Downloader(std::string gameDir, DownloadSettings settings);
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // The text of one "@download@" call. Never reports at once: every outcome, a refusal
    // included, reaches the game through a later Deliver.
    void Request(const std::string& text);
    // Stops the pending download of the address: its transfer ends, everything it wrote is
    // removed and the game hears nothing more of it. Nothing when it is not pending.
    void Cancel(const std::string& address);

    // Frame thread: passes the queued reports to the game.
    void Deliver();

    // Whether a request has not been reported complete yet, and which.
    bool HasPending() const { return !pending_.empty(); }
    std::vector<std::string> PendingAddresses() const;
    // The highest progress the game has been told of a download still pending; -1 when no
    // pending download has reported any.
    int HighestProgress() const;
    // The fetcher process running now, 0 when none: for tests of a fetcher that dies.
    pid_t FetcherPid() const { return fetcherPid_.load(); }

private:
    struct Transfer;
    struct Report {
        enum class Kind { Progress, Unpacked, Unchanged, Failed };
        Kind kind = Kind::Failed;
        DownloadPlan plan;
        int percent = 0;
        curl_off_t size = 0;  // of the whole body, 0 while unknown
        std::string reason;
        std::string validator;  // of an unpacked body, for the next conditional fetch
    };
    struct Pending {
        std::string address;
        std::string folder;
        unsigned long request = 0;
        int progress = -1;
        curl_off_t size = 0;
    };

    void Wake() const;
    void Post(Report report);
    void PostProgress(const DownloadPlan& plan, int percent, curl_off_t size);
    Pending* FindPending(unsigned long request);
    // Under mutex_: whether the request was cancelled; the worker then posts nothing of it.
    bool IsCancelledLocked(unsigned long request) const;
    static void RemoveWork(const Report& report);
    void Fail(const DownloadPlan& plan, const std::string& reason);
    void Finish(const Report& report);
    void Install(const Report& report);
    void Complete(unsigned long request, const std::string& address, int status);

    // Worker thread.
    void Run();
    void Wait();
    void StartWaiting();
    bool Start(const DownloadPlan& plan);
    bool EnsureFetcher(std::string& why);
    void EndFetcher();
    void RetireIdleFetcher();
    static bool OpenBody(Transfer& transfer);
    static void Ask(Transfer& transfer, fetch::StartRequest& request);
    static bool Accept(Transfer& transfer);
    static bool IsCutShort(const Transfer& transfer, CURLcode result);
    void StartOver(Transfer& transfer);
    void ReadFetcher();
    bool Dispatch(const fetch::Frame& frame);
    void FetcherFailed(const std::string& why);
    void CheckTimes();
    void Abort(Transfer& transfer, CURLcode result);
    void Forget(uint32_t id);
    std::unique_ptr<Transfer> Remove(const Transfer& transfer);
    void Conclude(Transfer& transfer, CURLcode result);
    std::string Refusal(Transfer& transfer, CURLcode result) const;
    std::string Unpack(const DownloadPlan& plan) const;
    void Abandon();
    void StopCancelled();
    bool TakeBody(Transfer& transfer, std::string_view data);
    static void TakeHeader(Transfer& transfer, std::string_view line);
    void TakeProgress(Transfer& transfer, const fetch::TransferProgress& progress);
    bool IsOverdue(Transfer& transfer) const;

    const std::string gameDir_;
    const DownloadSettings settings_;

    // Frame thread only.
    std::vector<Pending> pending_;
    unsigned long nextRequest_ = 1;

    // Shared between the threads, under mutex_.
    std::mutex mutex_;
    std::vector<DownloadPlan> inbox_;
    std::vector<Report> outbox_;
    std::vector<unsigned long> cancelled_;
    std::atomic<bool> stop_ = false;

    // Made before the worker starts and closed after it ends; the frame thread only wakes it.
    int wake_ = -1;
    std::atomic<pid_t> fetcherPid_ = 0;

    // Worker thread only.
    std::vector<DownloadPlan> waiting_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    FetcherProcess fetcher_;
    fetch::FrameReader reader_{"HBPD"};
    uint32_t nextTransfer_ = 1;
    std::chrono::steady_clock::time_point lastBusy_;

    std::thread worker_;
};

}  // namespace host
