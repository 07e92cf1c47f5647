// CProgressBar: a horizontal bar from two sprite frames, a track (the bar's own image,
// prefix + "1.png") and a fill (its child, prefix + "2.png") cut to the fraction
// value / max, flush with the track's left and bottom edges. The catalogue tile shows
// download progress with it. A reference-counted node: the factory hands it to automatic
// release and the parent it is added to owns it.
#pragma once

#include <string>

#include "engine/Sprite.h"

class CProgressBar : public engine::Sprite {
public:
    // Null when the track frame is missing or max is not positive. A missing fill frame
    // leaves a bare track. The new bar shows an empty fill (value 0).
    static CProgressBar* CreateInstance(const std::string& prefix, int max);

    explicit CProgressBar(int max);

    // Shows value / max of the fill; nothing happens when value is the one shown. Values
    // outside 0..max are not limited.
    void SetVal(int value);
    int GetVal() const { return val_; }

protected:
    ~CProgressBar() override = default;

private:
    bool Init(const std::string& prefix);

    int max_;
    int val_ = -1;
    engine::RefPtr<engine::Sprite> fill_;
    engine::Rect fullFillRect_;
};
