// CRemotePackageData: the catalogue of every package the server offers, with its version.
// It starts from the downloaded catalogue in the storage directory ("Info/remotepackage.txt"
// and its further parts "Info/remotepackage2.txt", ...) or, without one, from the catalogue
// shipped among the resources; asks the server for a newer one when it is created and then
// once a day while the game runs; and reloads itself when an update has been unpacked.
//
// The game's catalogue lives from its first use (the package board) to the end of the
// process. It registers itself with the timer and download managers and leaves both when
// destroyed.
#pragma once

#include <cstdint>
#include <string>

#include "app/timermgr.h"
#include "content/downloadmgr.h"
#include "content/packagedata.h"

class CRemotePackageData : public DownloadCallback, public CPackageData, public TimeCallback {
public:
    static constexpr const char* kCatalogue = "Info/remotepackage.txt";
    static constexpr const char* kArchive = "Info/info.zip";
    static constexpr int kTimerId = 1;
    static constexpr float kCheckInterval = 60.0f;
    // A request is repeated once more than this many seconds have passed.
    static constexpr int64_t kRequestPeriod = 86400;
    // A downloaded catalogue of more files ("remotepackage.txt" and its further parts), or
    // of more than kMaxEntries entries over all of them, is damaged: the shipped catalogue
    // is used alone, as when the download is unreadable. Real catalogues have one or two.
    static constexpr int kMaxParts = 64;

    static CRemotePackageData& Instance();

    // Loads the catalogue and asks for an update. The game uses Instance(); tests build
    // their own.
    CRemotePackageData();
    ~CRemotePackageData() override;

    // Fills the list from the stored or shipped catalogue, without recounting levels. The
    // game's own packages come from the shipped catalogue only: an entry of the downloaded
    // one that claims to be built in, or has the name of a built-in package or of one of the
    // game's folders, is left out.
    void Load();
    // The same into any list, from the catalogue stored in storageDir (ending with "/"):
    // for those that must know what is offered without asking the server.
    static void LoadStored(CPackageData& list, const std::string& storageDir);
    // Asks the catalogue server for a catalogue newer than the list's version.
    void Download();
    // The address Download() requests now.
    std::string GetRequestUrl() const;

    // A successful update is reloaded; when its version differs, the next one is asked
    // for at once. A failure changes nothing: the daily check tries again.
    void OnComplete(const std::string& url, RESULT result) override;
    void onTime(int id) override;

    int64_t GetLastRequestTime() const { return lastRequestTime_; }

private:
    int64_t lastRequestTime_;
};
