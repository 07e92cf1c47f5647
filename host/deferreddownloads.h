// The downloads of a run, begun once the first frame is out: the fetcher process and the
// worker thread are no part of the start-up. A request the game makes before that (the start
// scene asks for its list while it is built) waits here, and the Downloader is made and
// handed every waiting request, in order, at the first Deliver after. Until then the
// requests count as pending, as they would inside the Downloader.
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

    // The first frame is on screen and the game goes on: downloads may begin.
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
    // Makes the Downloader once downloads may begin and passes it the waiting requests;
    // false before.
    bool Begin();

    const std::string gameDir_;
    const DownloadSettings settings_;
    bool mayLoad_ = false;
    std::vector<std::string> waiting_;
    std::unique_ptr<Downloader> downloader_;
};

}  // namespace host
