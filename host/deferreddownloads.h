// The downloads of a run, begun once libcurl has loaded. libcurl and its stack load on a
// worker thread (CurlLibrary::LoadInBackground) once the first frame is out, which is no part
// of the start-up; a request the game makes before that (the start scene asks for its list
// while it is built) waits here, and the Downloader is made and handed every waiting request,
// in order, at the first Deliver after the load. Until then the requests count as pending, as
// they would inside the Downloader.
//
// Frame thread only, like the Downloader it owns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "downloader.h"

namespace host {

class DeferredDownloads {
public:
    DeferredDownloads(std::string gameDir, DownloadSettings settings);
    ~DeferredDownloads();
    DeferredDownloads(const DeferredDownloads&) = delete;
    DeferredDownloads& operator=(const DeferredDownloads&) = delete;

    // The first frame is on screen and the game goes on: libcurl may load.
    void AllowLoading();
    void Request(const std::string& text);
    // The game's "cancel_download": a request still waiting is dropped, a running one
    // stopped.
    void Cancel(const std::string& address);
    void Deliver();
    bool HasPending() const;
    std::vector<std::string> PendingAddresses() const;
    // As the Downloader's; a request still waiting has reported nothing.
    int HighestProgress() const;

private:
    // Makes the Downloader once libcurl has loaded (or failed to) and passes it the waiting
    // requests; false while the load goes on.
    bool Begin();

    const std::string gameDir_;
    const DownloadSettings settings_;
    bool mayLoad_ = false;
    std::vector<std::string> waiting_;
    std::unique_ptr<Downloader> downloader_;
};

}  // namespace host
