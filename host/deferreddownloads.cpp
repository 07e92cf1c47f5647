/*
 * Keeps download requests waiting until loading is allowed, then creates the Downloader and passes
 * them on in order. Queries and cancelling cover both the waiting list and the downloader, so
 * callers need not know which holds a request.
 */
#include "deferreddownloads.h"

#include <utility>

namespace host {

DeferredDownloads::DeferredDownloads(std::string gameDir, DownloadSettings settings)
    : gameDir_(std::move(gameDir)), settings_(settings) {}

DeferredDownloads::~DeferredDownloads() = default;

// Only sets the flag; the next Request or Deliver creates the downloader.
void DeferredDownloads::AllowLoading() {
    mayLoad_ = true;
}

void DeferredDownloads::Request(const std::string& text) {
    if (Begin()) {
        downloader_->Request(text);
        return;
    }
    waiting_.push_back(text);
}

void DeferredDownloads::Cancel(const std::string& address) {
    // The comma ends the address, so cancelling "x/a" leaves "x/ab,..." waiting.
    const std::string start = address + ",";
    std::erase_if(waiting_, [&](const std::string& text) { return text.starts_with(start); });
    if (downloader_) {
        downloader_->Cancel(address);
    }
}

void DeferredDownloads::Deliver() {
    if (Begin()) {
        downloader_->Deliver();
    }
}

bool DeferredDownloads::HasPending() const {
    return !waiting_.empty() || (downloader_ && downloader_->HasPending());
}

std::vector<std::string> DeferredDownloads::PendingAddresses() const {
    std::vector<std::string> addresses =
        downloader_ ? downloader_->PendingAddresses() : std::vector<std::string>();
    for (const std::string& text : waiting_) {
        // A request without a comma counts as an address in full.
        addresses.push_back(text.substr(0, text.find(',')));
    }
    return addresses;
}

int DeferredDownloads::HighestProgress() const {
    return downloader_ ? downloader_->HighestProgress() : -1;
}

// Replays the waiting requests before returning, so they reach the downloader ahead of the one
// that Request is about to add.
bool DeferredDownloads::Begin() {
    if (downloader_) {
        return true;
    }
    if (!mayLoad_) {
        return false;
    }
    downloader_ = std::make_unique<Downloader>(gameDir_, settings_);
    for (const std::string& text : waiting_) {
        downloader_->Request(text);
    }
    waiting_.clear();
    return true;
}

}  // namespace host
