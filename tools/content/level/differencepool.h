// CDifferencePool: the fair candidates a level maker has found - each the pixels one change
// gives inside its rectangle - and the choice of the level's 15 among them: clear of each
// other (no overlap, no tap area reaching another), one per object or region, a variety
// of kinds, and the mix of easy and hard ones the level's place in its package asks for.
#pragma once

#include <string>
#include <vector>

#include "io/pixmap.h"
#include "level/checks.h"
#include "level/levelmaker.h"

namespace level {

struct Candidate {
    Rect rect;
    tool::Pixmap patch;  // rect.w x rect.h, as the player should see it
    std::string what;    // for review: "remove flower", "clone object"
    int group = -1;      // candidates of one group (one object, one region) exclude each other
    int kind = 0;        // the kind of change; a level takes only a few of each
    Judgement judgement;
};

class CDifferencePool {
public:
    // hardness: the level's place in its package (Hardness), which sets the mix of easy and
    // hard differences the level gets.
    CDifferencePool(const tool::Pixmap& base, double hardness);

    // Judges the candidate and keeps it when it is fair; returns whether it was kept.
    bool Offer(Candidate candidate);
    // The judgement of the last offer.
    const Judgement& Last() const { return last_; }
    int Size() const { return int(candidates_.size()); }
    int InGroup(int group) const;
    // Whether every difficulty band holds a few times what the level's mix asks of it.
    bool BandsFilled() const;

    // The level's kDifferences differences, or false when no such set exists among the
    // candidates. Deterministic for a seed.
    bool Choose(unsigned seed, Level& out) const;

private:
    const tool::Pixmap& base_;
    Mix mix_;
    std::vector<Candidate> candidates_;
    Judgement last_;
};

}  // namespace level
