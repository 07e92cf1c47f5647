/*
 * Copies the section's records into a map during construction, so later lookups need neither the
 * file nor the parser.
 */
#include "app/laidmgr.h"

#include "storage/ini.h"

CLAIdMgr& CLAIdMgr::Instance() {
    static CLAIdMgr instance(kFileName);
    return instance;
}

CLAIdMgr::CLAIdMgr(const std::string& name) {
    CIni ini(name);
    CSection* section = ini.GetSection("Leaderboard");
    // Without the section the map stays empty and lookups return an empty string.
    if (section == nullptr) {
        return;
    }
    for (CRecord* record = section->First(); record != nullptr; record = section->Next()) {
        leaderboards_[record->ToInt("id")] = record->ToString("val");
    }
}

std::string CLAIdMgr::GetLeaderboardId(int32_t number) const {
    const auto it = leaderboards_.find(number);
    return it == leaderboards_.end() ? std::string() : it->second;
}
