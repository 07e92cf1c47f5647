// The desktop's stand-in for a leaderboard service: the scores the game submits, kept in a
// small text file in the storage folder, the best ones per leaderboard. The file is
// rewritten crash-safely after each change; a damaged file reads as empty, and lines that
// do not parse are dropped.
//
// One per shell, owned by the alert handler, used on the frame thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class Leaderboard {
public:
    static constexpr const char* kFileName = "leaderboard.txt";
    // Scores kept per leaderboard.
    static constexpr size_t kKept = 10;

    struct Score {
        std::string board;
        int32_t score = 0;
        int64_t time = 0;  // seconds since 1970, when it was first submitted

        bool operator==(const Score&) const = default;
    };

    explicit Leaderboard(std::string path);

    // The argument of "submit_score": the leaderboard's identifier, ",", the score in
    // decimal. False when it is malformed (nothing changes) or the file cannot be written
    // (the score is still kept for this run).
    bool Submit(const std::string& argument, int64_t now);

    // Every kept score, by leaderboard, the best first.
    const std::vector<Score>& Scores() const { return scores_; }

    // The text "show_leaderboard" shows: each leaderboard with its best scores and dates.
    std::string Describe() const;

private:
    void Load();
    bool Save() const;

    std::string path_;
    std::vector<Score> scores_;
};

}  // namespace host
