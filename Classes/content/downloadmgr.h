// The download bookkeeping. The game never transfers data itself: CDownloadMgr asks the
// host to fetch an address into a path (the "@download@" command) and dispatches the host's
// progress and completion reports to the DownloadCallback objects registered for that
// address. The address text is the key everywhere. Callbacks are plain pointers; each
// callback removes itself (DelCallBack) before it is destroyed.
//
// Beyond the fetch itself: a pending download can be cancelled (the "cancel_download"
// command with the address; the host stops it, removes what it wrote and reports nothing
// more), and the host tells the size of a body it knows through the host-to-game message
// kSizeMessage (parameter: the whole size in KiB, text: the address), kept here for the
// tiles to show. A fetch the server answered "not modified" completes with the status
// kUnchangedStatus, a success like any nonzero status; its callbacks hear SUCCEEDED and may
// ask IsUnchanged to spare themselves reloading what did not change.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/messagemgr.h"
#include "engine/Ref.h"

class DownloadCallback {
public:
    enum RESULT { SUCCEEDED = 0, FAILED = 1 };

    virtual ~DownloadCallback() = default;
    virtual void OnProgress(const std::string& /*url*/, int /*progress*/) {}
    virtual void OnComplete(const std::string& url, RESULT result) = 0;
};

class CDownloadMgr final : public engine::Ref, private CMessageNotify {
public:
    static constexpr const char* kDownloadTitle = "@download@";
    static constexpr const char* kCancelCommand = "cancel_download";
    static constexpr int32_t kSizeMessage = 24;
    static constexpr int kUnchangedStatus = 2;

    static CDownloadMgr& Instance();

    // Sends "url,path" to the host unless url is already pending. True in both cases.
    bool Download(const std::string& url, const std::string& path);
    bool IsPending(const std::string& url) const;
    // Asks the host to stop a pending download; no report of it follows. False (and nothing
    // sent) when url is not pending.
    bool Cancel(const std::string& url);
    // The size of url's body in KiB as the host last told it; 0 while unknown.
    int32_t GetSizeKiB(const std::string& url) const;

    // Appends cb to url's callbacks (twice added, twice called); false for an empty url.
    bool AddCallBack(DownloadCallback* cb, const std::string& url);
    // Removes every registration of cb under every address (a callback added twice is
    // gone after one call, so a destructor leaves nothing dangling); empty lists are
    // dropped.
    void DelCallBack(DownloadCallback* cb);

    // The host's reports. Completion clears the pending mark first, so a callback may ask
    // for the same address again; registrations stay in place. A callback removed during
    // a dispatch is not called afterwards, whatever it registers or removes meanwhile.
    void OnProgress(const std::string& url, int progress);
    void OnComplete(const std::string& url, bool ok, bool unchanged = false);
    // While url's completion is dispatched: whether it brought nothing new.
    bool IsUnchanged(const std::string& url) const { return unchanged_ == url; }

private:
    CDownloadMgr();
    ~CDownloadMgr() override = default;

    void OnMessageZ(int32_t id, int32_t parameter, const std::string& text) override;
    void Forget(const std::string& url);

    bool IsRegistered(const DownloadCallback* cb, const std::string& url) const;
    template <typename Report>
    void Dispatch(const std::string& url, Report report);

    std::vector<std::string> pending_;
    std::string unchanged_;  // the address whose unchanged completion is being dispatched
    std::map<std::string, int32_t> sizes_;  // of pending addresses only
    std::map<std::string, std::vector<DownloadCallback*>> callbacks_;
};
