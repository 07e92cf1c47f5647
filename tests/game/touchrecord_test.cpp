/*
 * Following one finger is tested in two layers: the helper decides whether a point lies on the
 * design screen, and the record uses a touch from Beg through Record to End. A record keeps the
 * start, previous and current points and the largest distance from the start. Beg has to succeed
 * before Record or End can, and the fields stay readable after the touch has ended.
 */
#include "game/touchrecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Touch.h"

namespace {

using engine::Vec2;

// A touch that the test moves by hand, as the dispatcher would.
class Finger {
public:
    // Every move changes this same touch object, so the pointers handed out see the new position
    // and stay valid as long as the Finger lives.
    explicit Finger(Vec2 at) : touch_(engine::Touch::Create(1, at)) {}
    const engine::Touch* MoveTo(Vec2 at) {
        touch_->MoveTo(at);
        return touch_.Get();
    }
    const engine::Touch* Get() const { return touch_.Get(); }

private:
    engine::RefPtr<engine::Touch> touch_;
};

TEST(TouchHelperTest, TheDesignScreenIncludesItsLeftAndBottomEdgesOnly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec2 at;
        bool in;
    };
    // Valid points satisfy 0 <= x < 1280 and 0 <= y < 800. NaN fails every comparison, so a test
    // that only rejected points beyond an edge would let it through.
    const Case cases[] = {{{0, 0}, true},      {{1279.9f, 799.9f}, true}, {{1280, 400}, false},
                          {{640, 800}, false}, {{-0.01f, 10}, false},     {{10, -1}, false},
                          {{nan, 10}, false},  {{10, nan}, false}};
    for (const Case& c : cases) {
        Finger finger(c.at);
        EXPECT_EQ(TouchHelper::TouchIsInMap(finger.Get()), c.in) << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(TouchHelper::Distance({100, 100}, {130, 140}), 50.0f);
    Finger finger({12, 34});
    EXPECT_EQ(TouchHelper::GetGlTouchPoint(finger.Get()), (Vec2{12, 34}));
}

TEST(TouchRecordTest, KeepsTheLargestDistanceAndThePointBeforeTheLatest) {
    Finger finger({100, 100});
    TouchRecord record;
    EXPECT_FALSE(record.IsInRecord());
    ASSERT_TRUE(record.Beg(3, finger.Get()));
    EXPECT_EQ(record.GetTag(), 3);
    EXPECT_TRUE(record.Record(finger.MoveTo({130, 140})));
    EXPECT_TRUE(record.Record(finger.MoveTo({100, 100})));
    // The point (130, 140) is 30 and 40 away from the start, hence 50; coming back sets the
    // distance to 0 but not the maximum.
    EXPECT_EQ(record.MaxDistance(), 50.0f);
    EXPECT_EQ(record.Distance(), 0.0f);
    EXPECT_EQ(record.GetPrevious(), (Vec2{130, 140}));
    EXPECT_EQ(record.GetStart(), (Vec2{100, 100}));

    // A move off the screen is skipped, and following goes on.
    EXPECT_TRUE(record.Record(finger.MoveTo({100, 900})));
    // Record's true means that the touch is still followed, not that the point was stored.
    EXPECT_EQ(record.GetCurrent(), (Vec2{100, 100}));
    EXPECT_EQ(record.MaxDistance(), 50.0f);

    // The lift point is not recorded; a second End finds nothing to end.
    EXPECT_TRUE(record.End(finger.MoveTo({500, 500})));
    EXPECT_EQ(record.GetCurrent(), (Vec2{100, 100}));
    EXPECT_FALSE(record.End(finger.Get()));
    EXPECT_FALSE(record.Record(finger.MoveTo({200, 200})));
    EXPECT_EQ(record.GetCurrent(), (Vec2{100, 100}));
}

TEST(TouchRecordTest, ATouchStartingOffTheScreenIsNotFollowed) {
    TouchRecord record;
    Finger on({0, 0});
    ASSERT_TRUE(record.Beg(0, on.Get()));
    record.Record(on.MoveTo({30, 40}));
    Finger off({1280, 400});
    // Even a refused Beg ends the earlier touch, which was still being followed, while tag 5 is
    // not taken over.
    EXPECT_FALSE(record.Beg(5, off.Get()));
    EXPECT_FALSE(record.IsInRecord());
    EXPECT_EQ(record.GetTag(), 0);  // the other fields keep their values
    EXPECT_EQ(record.MaxDistance(), 50.0f);
    EXPECT_FALSE(record.End(off.Get()));

    // A new touch restarts the record.
    Finger again({10, 10});
    ASSERT_TRUE(record.Beg(1, again.Get()));
    EXPECT_EQ(record.MaxDistance(), 0.0f);
    EXPECT_EQ(record.GetCurrent(), (Vec2{10, 10}));
}

}  // namespace
