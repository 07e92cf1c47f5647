/*
 * Turns download requests into host commands and host reports into callback calls, with the
 * address text as key to the pending list, the sizes and the callbacks. Download marks an address
 * pending before it alerts the host, and size messages count only while that mark stands.
 * OnComplete and Cancel clear mark and size through Forget. Registrations are separate from this
 * and last until DelCallBack.
 */
#include "content/downloadmgr.h"

#include <algorithm>

#include "app/command.h"
#include "engine/Alert.h"

CDownloadMgr& CDownloadMgr::Instance() {
    static CDownloadMgr instance;
    return instance;
}

CDownloadMgr::CDownloadMgr() {
    CMessageMgr::Instance().Join(this, kSizeMessage);
}

// Ignoring addresses that are not pending keeps a late message from bringing back a size that
// Forget erased. Sizes of zero or less are dropped because GetSizeKiB uses 0 for unknown: a
// pending address told 2048 reads 2048, then 0 again once it completes.
void CDownloadMgr::OnMessageZ(int32_t /*id*/, int32_t parameter, const std::string& text) {
    if (IsPending(text) && parameter > 0) {
        sizes_[text] = parameter;
    }
}

int32_t CDownloadMgr::GetSizeKiB(const std::string& url) const {
    const auto it = sizes_.find(url);
    return it == sizes_.end() ? 0 : it->second;
}

void CDownloadMgr::Forget(const std::string& url) {
    const auto it = std::find(pending_.begin(), pending_.end(), url);
    if (it != pending_.end()) {
        pending_.erase(it);
    }
    sizes_.erase(url);
}

bool CDownloadMgr::Cancel(const std::string& url) {
    if (!IsPending(url)) {
        return false;
    }
    Forget(url);
    SendCommand(kCancelCommand, url);
    return true;
}

bool CDownloadMgr::IsPending(const std::string& url) const {
    return std::find(pending_.begin(), pending_.end(), url) != pending_.end();
}

bool CDownloadMgr::Download(const std::string& url, const std::string& path) {
    if (IsPending(url)) {
        return true;
    }
    // Marked before the alert goes out, so a report or size message arriving during that call
    // already finds the address pending.
    pending_.push_back(url);
    engine::ShowAlert(url + "," + path, kDownloadTitle);
    return true;
}

bool CDownloadMgr::AddCallBack(DownloadCallback* cb, const std::string& url) {
    if (url.empty() || cb == nullptr) {
        return false;
    }
    callbacks_[url].push_back(cb);
    return true;
}

void CDownloadMgr::DelCallBack(DownloadCallback* cb) {
    for (auto it = callbacks_.begin(); it != callbacks_.end();) {
        std::vector<DownloadCallback*>& list = it->second;
        std::erase(list, cb);
        // erase returns the following entry, so the loop never steps from an erased iterator.
        it = list.empty() ? callbacks_.erase(it) : std::next(it);
    }
}

// Looks the address up afresh and compares pointers without following them, so Dispatch can ask
// about a callback that is already destroyed or whose whole list is gone.
bool CDownloadMgr::IsRegistered(const DownloadCallback* cb, const std::string& url) const {
    const auto it = callbacks_.find(url);
    return it != callbacks_.end() &&
           std::find(it->second.begin(), it->second.end(), cb) != it->second.end();
}

// Walks a copy of url's list, so callbacks may register and remove freely; the check
// before each call keeps a callback that removed itself (or was destroyed) from being
// called again.
template <typename Report>
void CDownloadMgr::Dispatch(const std::string& url, Report report) {
    const auto it = callbacks_.find(url);
    if (it == callbacks_.end()) {
        return;
    }
    const std::vector<DownloadCallback*> snapshot = it->second;
    for (DownloadCallback* cb : snapshot) {
        if (IsRegistered(cb, url)) {
            report(*cb);
        }
    }
}

void CDownloadMgr::OnProgress(const std::string& url, int progress) {
    Dispatch(url, [&url, progress](DownloadCallback& cb) { cb.OnProgress(url, progress); });
}

void CDownloadMgr::OnComplete(const std::string& url, bool ok, bool unchanged) {
    Forget(url);
    const DownloadCallback::RESULT result =
        ok ? DownloadCallback::SUCCEEDED : DownloadCallback::FAILED;
    // The report's address is copied: a callback may start a new download that reuses it.
    const std::string address = url;
    // Set before the dispatch so callbacks can ask IsUnchanged, and cleared after it. A failed
    // completion leaves it empty even when the unchanged flag is set.
    unchanged_ = ok && unchanged ? address : std::string();
    Dispatch(address, [&address, result](DownloadCallback& cb) { cb.OnComplete(address, result); });
    unchanged_.clear();
}
