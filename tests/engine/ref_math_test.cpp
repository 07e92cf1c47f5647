/*
 * Checks two engine basics: clearing the autorelease pool destroys objects nobody else retains,
 * and affine transforms compose and invert correctly. Each probe bumps a counter owned by the test
 * when it dies, so a death can be seen without touching the freed object.
 */
#include <gtest/gtest.h>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace {

struct Probe : engine::Ref {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};

TEST(RefTest, PoolFreesWhatNobodyRetainedAndKeepsTheRest) {
    int deaths = 0;
    const size_t liveBefore = engine::Ref::GetLiveObjectCount();
    auto* loose = engine::CreateAutoreleased<Probe>(&deaths);
    engine::RefPtr<Probe> kept(engine::CreateAutoreleased<Probe>(&deaths));
    (void)loose;
    EXPECT_EQ(engine::Ref::GetLiveObjectCount(), liveBefore + 2);

    engine::AutoreleasePool::Instance().Clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->GetReferenceCount(), 1u);

    kept.Reset();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(engine::Ref::GetLiveObjectCount(), liveBefore);
}

TEST(AffineTransformTest, ComposesRightToLeftAndInverts) {
    using engine::AffineTransform;
    // The right factor applies first: (1, 1) scales to (2, 3), then moves to (12, 23). The other
    // order would give (22, 63).
    const AffineTransform t = AffineTransform::Translation(10, 20) * AffineTransform::Scaling(2, 3);
    const engine::Vec2 p = t.Apply({1, 1});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 23);
    const engine::Vec2 back = t.Inverse().Apply(p);
    EXPECT_FLOAT_EQ(back.x, 1);
    EXPECT_FLOAT_EQ(back.y, 1);
}

}  // namespace
