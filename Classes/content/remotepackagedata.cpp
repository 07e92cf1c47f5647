#include "content/remotepackagedata.h"

#include "app/enviroment.h"
#include "app/serverconfig.h"
#include "content/packagelibrary.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace {
std::string StorageDir() {
    return CEnviroment::Instance().GetSelfStorageDir();
}
}  // namespace

CRemotePackageData& CRemotePackageData::Instance() {
    static CRemotePackageData instance;
    return instance;
}

CRemotePackageData::CRemotePackageData() : lastRequestTime_(engine::Clock::NowSeconds()) {
    CTimerMgr::Instance().addTimer(this, kTimerId, kCheckInterval);
    // Load comes before Download because the request address contains the version of the loaded
    // list.
    Load();
    Download();
}

CRemotePackageData::~CRemotePackageData() {
    CTimerMgr::Instance().delTimer(this);
    CDownloadMgr::Instance().DelCallBack(this);
}

void CRemotePackageData::Load() {
    LoadStored(*this, StorageDir());
}

void CRemotePackageData::LoadStored(CPackageData& list, const std::string& storageDir) {
    const std::string stored = storageDir + kCatalogue;
    const Reading whole{.readVersion = true};
    // The game's own packages come from the shipped catalogue alone: a downloaded entry in a
    // built-in package's place would take its folder, where the player's progress lives.
    const auto refuse = CPackageLibrary::NotDownloaded("the downloaded catalogue");
    if (list.LoadFromFile(stored, {.readVersion = true, .refuse = refuse}) == 0) {
        list.LoadFromFile(kCatalogue, whole);
        return;
    }
    for (int k = 2;; ++k) {
        const std::string part = storageDir + "Info/remotepackage" + std::to_string(k) + ".txt";
        if (list.LoadFromFile(part, {.readVersion = true, .append = false, .refuse = refuse}) ==
            0) {
            break;
        }
        if (k > kMaxParts || list.Size() > kMaxEntries) {
            // Damaged as a whole: what was read of it must not stand in for the catalogue.
            DUO_LOGW("content",
                     "the downloaded catalogue is damaged: more than %d parts or %d "
                     "entries",
                     kMaxParts, kMaxEntries);
            list.Reset();
            list.LoadFromFile(kCatalogue, whole);
            return;
        }
    }
    list.LoadFromFile(kCatalogue, {.builtInOnly = true});
}

std::string CRemotePackageData::GetRequestUrl() const {
    const CServerConfig& config = CServerConfig::Instance();
    return config.GetServerBase() + "list.php?" + config.GetCommonQuery() +
           "&version=" + std::to_string(GetVersion());
}

void CRemotePackageData::Download() {
    const std::string url = GetRequestUrl();
    CDownloadMgr& downloads = CDownloadMgr::Instance();
    // One registration at a time: each request would otherwise add another, and every
    // later update would be reloaded once per day the game has been running.
    downloads.DelCallBack(this);
    downloads.AddCallBack(this, url);
    downloads.Download(url, StorageDir() + kArchive);
}

void CRemotePackageData::OnComplete(const std::string& url, RESULT result) {
    // Nothing new: the list as loaded is the catalogue's current one.
    if (result != SUCCEEDED || CDownloadMgr::Instance().IsUnchanged(url)) {
        return;
    }
    const int before = GetVersion();
    Reset();
    Load();
    if (GetVersion() != before) {
        Download();
    }
}

void CRemotePackageData::onTime(int /*id*/) {
    const int64_t now = engine::Clock::NowSeconds();
    // Exactly 86400 seconds is still too early, 86401 is enough. Requests made by OnComplete leave
    // lastRequestTime_ alone and so do not postpone this one.
    if (now - lastRequestTime_ <= kRequestPeriod) {
        return;
    }
    lastRequestTime_ = now;
    Download();
}
