// CLAIdMgr: the table of leaderboard identifiers, read once from the sealed resource
// "la.txt" (section "Leaderboard", records id=<number>,val=<identifier>). The identifiers
// exist only to be sent to the host with "submit_score".
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CLAIdMgr {
public:
    static constexpr const char* kFileName = "la.txt";

    // The game's table, read from the resources at first use.
    static CLAIdMgr& Instance();

    // Reads the table from the content file name + ".cpt" (a path or a resource name). A
    // missing or unreadable file gives an empty table; a later record with the same number
    // replaces an earlier one, and a record without "id" lands under 0.
    explicit CLAIdMgr(const std::string& name);

    // The identifier of that leaderboard, or "".
    std::string GetLeaderboardId(int32_t number) const;

private:
    std::map<int32_t, std::string> leaderboards_;
};
