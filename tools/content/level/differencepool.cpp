/*
 * Collects candidate differences that pass the fairness test and picks a level's set from them by
 * repeated randomised packing. Offer judges and stores; Choose works out which pairs exclude each
 * other, then builds one set per round in a new random order, repairs a short set by trades,
 * scores it and keeps the best. The chosen patches are finally pasted into a copy of the base. The
 * pool keeps a reference to the base picture, so that picture must outlive it.
 */
#include "level/differencepool.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "io/rng.h"

namespace level {

namespace {

constexpr int kPerKind = 4;  // changes of one kind (removals, recolours...) in a level
constexpr int kPerWhat = 2;  // the same change of the same kind of object
constexpr int kRounds = 1000;

struct Pick {
    std::vector<int> chosen;
    double score = -1;
};

}  // namespace

CDifferencePool::CDifferencePool(const tool::Pixmap& base, double hardness)
    : base_(base), mix_(DifficultyMix(hardness)) {}

bool CDifferencePool::Offer(Candidate candidate) {
    // Stored before the fairness test, so Last() also describes a candidate that was turned down.
    // Any judgement the caller put into the candidate is overwritten.
    last_ = JudgePatch(base_, candidate.patch, candidate.rect);
    if (!IsFair(last_)) {
        return false;
    }

    candidate.judgement = last_;
    candidates_.push_back(std::move(candidate));
    return true;
}

int CDifferencePool::InGroup(int group) const {
    return int(std::count_if(candidates_.begin(), candidates_.end(),
                             [group](const Candidate& c) { return c.group == group; }));
}

bool CDifferencePool::BandsFilled() const {
    int in[3] = {0, 0, 0};
    for (const Candidate& c : candidates_) {
        ++in[Band(c.judgement.difficulty)];
    }
    for (int b = 0; b < 3; ++b) {
        // At hardness 0 the mix is 7 easy, 6 medium and 2 hard, so this asks for 21, 18 and 6
        // candidates. The surplus gives Choose room to avoid clashes; it does not prove that a
        // full set exists.
        if (in[b] < 3 * mix_.count[b]) {
            return false;
        }
    }
    return true;
}

bool CDifferencePool::Choose(unsigned seed, Level& out) const {
    const int n = Size();
    if (n < kDifferences) {
        return false;
    }
    // Which pairs cannot share a level.
    std::vector<uint8_t> clash(size_t(n) * n, 0);
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const Candidate& a = candidates_[size_t(i)];
            const Candidate& b = candidates_[size_t(j)];
            // A negative group means no group, so two such candidates clash through their
            // rectangles alone. Fits gives the same answer with its two rectangles swapped, so
            // testing each pair once is enough.
            const bool bad = (a.group >= 0 && a.group == b.group) || !Fits(a.rect, {b.rect});
            // Both halves of the n x n table are filled, so later lookups need not care which
            // index is smaller.
            clash[size_t(i) * n + j] = clash[size_t(j) * n + i] = bad ? 1 : 0;
        }
    }
    const Mix& mix = mix_;
    // One generator runs through all rounds, so the result depends on the seed and also on the
    // order in which candidates were offered. The unsigned product wraps, which is well defined.
    tool::Rng rng(seed * 2654435761u + 7u);
    Pick best;
    std::vector<int> order(static_cast<size_t>(n));
    for (int round = 0; round < kRounds; ++round) {
        // Small rectangles pack better, so they tend to come first; the shuffle varies it.
        std::iota(order.begin(), order.end(), 0);
        std::vector<double> key(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const Rect& r = candidates_[size_t(i)].rect;
            // A 20 x 20 rectangle scales its random draw by 1.1 and a 100 x 100 one by 3.5, so
            // large ones usually sort later but can still come early.
            key[size_t(i)] = rng.Unit() * (1.0 + double(r.w * r.h) / 4000.0);
        }
        std::sort(order.begin(), order.end(), [&key](int a, int b) { return key[a] < key[b]; });
        std::vector<int> chosen;
        int room[3] = {mix.count[0], mix.count[1], mix.count[2]};
        int kinds[64] = {};
        // How often each change of each kind of object ("add bubble") is in the level.
        auto same = [&](int i) {
            int found = 0;
            for (int c : chosen) {
                found += candidates_[size_t(c)].what == candidates_[size_t(i)].what ? 1 : 0;
            }
            return found;
        };
        auto fits = [&](int i) {
            for (int c : chosen) {
                if (clash[size_t(i) * n + c] != 0) {
                    return false;
                }
            }
            return true;
        };
        // First within the mix and the variety of kinds, then filling up with anything.
        for (int pass = 0; pass < 2 && int(chosen.size()) < kDifferences; ++pass) {
            for (int i : order) {
                if (int(chosen.size()) >= kDifferences) {
                    break;
                }
                const Candidate& c = candidates_[size_t(i)];
                const int band = Band(c.judgement.difficulty);
                // Keeps the index inside the counter array; kinds beyond either end share the
                // counter at that end.
                const int kind = std::clamp(c.kind, 0, 63);
                if (std::find(chosen.begin(), chosen.end(), i) != chosen.end() || !fits(i)) {
                    continue;
                }
                // The limits on band, kind and description hold in the first pass alone. The
                // second pass drops them but still refuses clashes, so variety gives way before
                // the spacing rules do.
                if (pass == 0 &&
                    (room[band] <= 0 || kinds[kind] >= kPerKind || same(i) >= kPerWhat)) {
                    continue;
                }
                chosen.push_back(i);
                // In the second pass this can go below zero, which means the band holds more than
                // its share.
                --room[band];
                ++kinds[kind];
            }
        }
        // Still short: trade one chosen difference for one it blocks, when that lets more
        // join.
        for (bool improved = true; improved && int(chosen.size()) < kDifferences;) {
            // Each accepted trade makes the set larger, so the loop ends at a full set or after a
            // scan that finds no gain.
            improved = false;
            for (int i : order) {
                if (std::find(chosen.begin(), chosen.end(), i) != chosen.end()) {
                    continue;
                }
                int blocker = -1;
                int blockers = 0;
                for (int c : chosen) {
                    if (clash[size_t(i) * n + c] != 0) {
                        blocker = c;
                        ++blockers;
                    }
                }
                // With two or more blockers the swap would start at a loss. A candidate without
                // blockers does not occur here, because the second pass has already taken every
                // one that fitted.
                if (blockers != 1) {
                    continue;
                }
                std::vector<int> trial = chosen;
                trial.erase(std::find(trial.begin(), trial.end(), blocker));
                trial.push_back(i);
                // The swap alone leaves the size unchanged, so the gap left by the blocker has to
                // admit at least one more. With 13 chosen, removing one and adding i gives 13
                // again, and one further candidate makes the trade worthwhile. The mix and kind
                // limits are not checked here.
                for (int k : order) {
                    if (int(trial.size()) >= kDifferences) {
                        break;
                    }
                    bool free =
                        k != blocker && std::find(trial.begin(), trial.end(), k) == trial.end();
                    for (size_t t = 0; free && t < trial.size(); ++t) {
                        free = clash[size_t(k) * n + trial[t]] == 0;
                    }
                    if (free) {
                        trial.push_back(k);
                    }
                }
                if (trial.size() > chosen.size()) {
                    chosen = std::move(trial);
                    improved = true;
                    // The set has changed, so the blockers have to be counted again from the start
                    // of the order.
                    break;
                }
            }
        }
        // Trades do not update the room left per band, so it is counted afresh from the final set.
        room[0] = mix.count[0];
        room[1] = mix.count[1];
        room[2] = mix.count[2];
        for (int c : chosen) {
            --room[Band(candidates_[size_t(c)].judgement.difficulty)];
        }
        // A full set first; then the one closest to the mix.
        double score = double(chosen.size()) * 100;
        for (int b = 0; b < 3; ++b) {
            score -= std::abs(room[b]) * 10;
        }
        if (score > best.score) {
            best.score = score;
            best.chosen = chosen;
        }
    }
    // Returning here leaves the caller's level untouched.
    if (int(best.chosen.size()) < kDifferences) {
        return false;
    }
    // In reading order, so the level file lists them top to bottom.
    std::sort(best.chosen.begin(), best.chosen.end(), [this](int a, int b) {
        const Rect& ra = candidates_[size_t(a)].rect;
        const Rect& rb = candidates_[size_t(b)].rect;
        return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    Level level;
    level.base = base_;
    // Starting from the base keeps everything outside the rectangles identical to it. The chosen
    // rectangles do not overlap, so the order of pasting makes no difference.
    level.altered = base_;
    for (int i : best.chosen) {
        const Candidate& c = candidates_[size_t(i)];
        for (int y = 0; y < c.rect.h; ++y) {
            std::memcpy(level.altered.At(c.rect.x, c.rect.y + y), c.patch.At(0, y),
                        size_t(c.rect.w) * 3);
        }
        // The three lists run in parallel: the same index means the same difference in each.
        level.rects.push_back(c.rect);
        level.kinds.push_back(c.what);
        level.difficulty.push_back(c.judgement.difficulty);
    }
    out = std::move(level);
    return true;
}

}  // namespace level
