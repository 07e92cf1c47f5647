// CIconWithLabel: one advertised application on the start scene's strip - its icon with
// the unescaped name as a caption underneath - carrying a data text (the application's
// store identifier). The node spans the icon and is anchored at its centre, so its
// position is the icon's centre and its own coordinates are the icon's. It is corrected
// for the screen's shape as a whole. Owned by the strip it is added to.
//
// An icon the pack cannot show leaves the item empty and not OK; callers skip it.
#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/Node.h"

class ImagePackageInterface;

class CIconWithLabel : public engine::Node {
public:
    static constexpr float kCaptionSize = 18.0f;
    static constexpr float kCaptionGap = 5.0f;
    // Icons stand 155 apart on the strip, and the strip's window ends 77 or 78 units beside
    // the outermost icons' centres: a wider caption is shrunk to this width, so it keeps 6
    // units from its neighbours' and 2 from the window's edges.
    static constexpr float kCaptionMaxWidth = 149.0f;

    // Autoreleased; check IsOk().
    static CIconWithLabel* Create(ImagePackageInterface* pack, const std::string& icon,
                                  const std::string& name, const std::string& data);

    CIconWithLabel(ImagePackageInterface* pack, const std::string& icon, const std::string& name,
                   std::string data);

    bool IsOk() const { return ok_; }
    const std::string& GetData() const { return data_; }
    // The icon's rectangle in its own coordinates: (0, 0, width, height).
    engine::Rect GetRect() const { return rect_; }
    // Whether a point in the icon's own coordinates lies on it (edges included).
    bool IsIn(engine::Vec2 point) const;

protected:
    ~CIconWithLabel() override = default;

private:
    std::string data_;
    engine::Rect rect_;
    bool ok_ = false;
};
