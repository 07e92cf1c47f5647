/*
 * Keeps a sorted list of scores in memory and mirrors it in a tab-separated text file. The
 * constructor loads the file and Submit adds one entry; both pass the list through Tidy, which
 * sets its order and limits. Submit rewrites the whole file, but only when Tidy leaves a list that
 * differs from the one before. Describe works on a copy, so showing the scores does not reorder
 * them.
 */
#include "leaderboard.h"

#include <time.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <iterator>
#include <sstream>

#include "engine/Log.h"
#include "storage/atomicfile.h"
#include "storage/regularfile.h"

namespace host {

namespace {

// Load compares the first line with this exactly, so changing it makes existing files read as
// empty.
constexpr const char* kHeader = "duoscope-leaderboard 1";
// A file larger than any this class writes is not one of its files.
constexpr size_t kLargestFile = 64 * 1024;
constexpr size_t kLongestBoard = 64;

// The allowed characters leave out the tab and line break that separate the file's fields and
// lines, and the comma Submit splits at, so an accepted name reads back as it was written.
bool IsBoardName(const std::string& name) {
    if (name.empty() || name.size() > kLongestBoard) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.';
    });
}

// The whole text has to be one decimal number: "12x", "+5" and "-1" fail, and for a 32-bit Int so
// does 2147483648, which is out of range. value may have changed even when the result is false.
template <typename Int>
bool ToNumber(const std::string& text, Int& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return !text.empty() && r.ec == std::errc() && r.ptr == end && value >= 0;
}

// Tidy depends on the last step: of equal scores the earliest comes first and is the one that
// stays.
bool Better(const Leaderboard::Score& a, const Leaderboard::Score& b) {
    if (a.board != b.board) {
        return a.board < b.board;
    }
    if (a.score != b.score) {
        return a.score > b.score;
    }
    return a.time < b.time;
}

// Sorted, one entry per score (the earliest), at most kKept per leaderboard.
void Tidy(std::vector<Leaderboard::Score>& scores) {
    std::stable_sort(scores.begin(), scores.end(), Better);
    std::vector<Leaderboard::Score> kept;
    size_t onBoard = 0;
    for (const Leaderboard::Score& s : scores) {
        // Sorting has put equal scores side by side, so the last kept entry is enough to find a
        // duplicate. With 50, 50, 40 on one leaderboard the second 50 is skipped and onBoard ends
        // at 2.
        if (!kept.empty() && kept.back().board == s.board) {
            if (kept.back().score == s.score || onBoard == Leaderboard::kKept) {
                continue;
            }
            ++onBoard;
        } else {
            onBoard = 1;
        }
        kept.push_back(s);
    }
    scores.swap(kept);
}

// Gives local time, or "?" when the time cannot be converted.
std::string Date(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm parts;
    char text[32] = "?";
    if (::localtime_r(&t, &parts) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
    }
    return text;
}

}  // namespace

Leaderboard::Leaderboard(std::string path) : path_(std::move(path)) {
    Load();
}

void Leaderboard::Load() {
    scores_.clear();
    std::string text;
    const fund::FileRead result = fund::ReadRegularFile(path_, kLargestFile, text);
    if (result != fund::FileRead::Ok) {
        // Absent is a first run; anything else in the file's place reads as absent too, and
        // the next score replaces it.
        if (result != fund::FileRead::Missing) {
            DUO_LOGW("host", "the leaderboard %s is %s: read as empty", path_.c_str(),
                     fund::Describe(result));
        }
        return;
    }
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kHeader) {
        return;
    }
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Score s;
        std::string score;
        std::string time;
        std::string extra;
        // The fourth read has to fail: a line with text after a third tab is dropped whole.
        if (std::getline(fields, s.board, '\t') && std::getline(fields, score, '\t') &&
            std::getline(fields, time, '\t') && !std::getline(fields, extra) &&
            IsBoardName(s.board) && ToNumber(score, s.score) && ToNumber(time, s.time)) {
            scores_.push_back(s);
        }
    }
    // The file's own order is not relied on; sorting, duplicates and the limit are settled again
    // here.
    Tidy(scores_);
}

bool Leaderboard::Save() const {
    std::string text = std::string(kHeader) + "\n";
    for (const Score& s : scores_) {
        text += s.board + "\t" + std::to_string(s.score) + "\t" + std::to_string(s.time) + "\n";
    }
    return fund::WriteFileAtomically(path_, text.data(), text.size());
}

bool Leaderboard::Submit(const std::string& argument, int64_t now) {
    const size_t comma = argument.find(',');
    Score s;
    // A negative time would be written with a minus sign, and ToNumber would then drop the line at
    // the next load.
    s.time = now < 0 ? 0 : now;
    if (comma == std::string::npos) {
        return false;
    }
    s.board = argument.substr(0, comma);
    // Everything after the first comma has to be the score, so "main,120" is taken and "main,1,2"
    // is refused.
    if (!IsBoardName(s.board) || !ToNumber(argument.substr(comma + 1), s.score)) {
        return false;
    }
    const std::vector<Score> before = scores_;
    scores_.push_back(s);
    Tidy(scores_);
    // A score already held, or too low to be kept, leaves the list as it was and counts as success
    // without a write. The same score with an earlier time does change the list and is saved.
    return scores_ == before || Save();
}

std::string Leaderboard::Describe() const {
    if (scores_.empty()) {
        return "No entries yet: win a level, and the experience points you then have in all "
               "become the first.";
    }
    // The game submits to one leaderboard, its total of experience points; should the file
    // hold others, the best entries of all of them are shown together.
    std::vector<Score> best = scores_;
    std::stable_sort(best.begin(), best.end(),
                     [](const Score& a, const Score& b) { return a.score > b.score; });
    // Taking the smaller number keeps resize from adding blank entries: 4 stay 4, and 14 from two
    // leaderboards become 10.
    best.resize(std::min(best.size(), kKept));
    std::string text =
        "The ten best on this computer. Each entry is the experience points "
        "you had in all after a win, and the day and time of that win.\n";
    int rank = 0;
    for (const Score& s : best) {
        text.append("\n").append(std::to_string(++rank)).append(".  ");
        text.append(std::to_string(s.score)).append(" XP   ").append(Date(s.time));
    }
    return text;
}

}  // namespace host
