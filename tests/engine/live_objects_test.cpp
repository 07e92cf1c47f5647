/*
 * Checks the engine's record of live reference-counted objects: its creation order, its
 * description as counts by type name, and the warning logged when the director ends while one is
 * still held. The first test takes a snapshot and hands it to DescribeLiveObjects, so that only
 * objects made since then are described. The second listens through a log sink while the director
 * ends. Both skip themselves in a build without tracking.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A node type of the test's own, so that nothing else alive shares its name.
class ForgottenNode : public engine::Node {};

constexpr const char* kNotTracked =
    "this build does not track live objects (DUO_TRACK_OBJECTS is off in release builds)";

TEST(LiveObjectsTest, AreNamedByTypeAndCountMostNumerousFirst) {
    if constexpr (!engine::Ref::kTracksLiveObjects) {
        GTEST_SKIP() << kNotTracked;
    }
    engine::Director::Instance();  // made on first use, with objects of its own
    const std::vector<const engine::Ref*> before = engine::Ref::GetLiveObjects();
    engine::RefPtr<engine::Node> plain(engine::Node::Create());
    engine::RefPtr<ForgottenNode> first(engine::CreateAutoreleased<ForgottenNode>());
    engine::RefPtr<ForgottenNode> second(engine::CreateAutoreleased<ForgottenNode>());
    // Draining the pool gives up the creators' references and leaves each object to its RefPtr
    // alone. Without it first.Reset() below would free nothing and the count would stay at 2.
    engine::AutoreleasePool::Instance().Clear();

    EXPECT_EQ(engine::Ref::GetLiveObjects().size(), before.size() + 3);
    EXPECT_EQ(engine::Ref::GetLiveObjects().back(), second.Get()) << "in creation order";
    EXPECT_EQ(engine::Ref::DescribeLiveObjects(before),
              "2 (anonymous namespace)::ForgottenNode, 1 engine::Node");
    first.Reset();
    EXPECT_EQ(engine::Ref::DescribeLiveObjects(before),
              "1 (anonymous namespace)::ForgottenNode, 1 engine::Node");
}

TEST(LiveObjectsTest, TheDirectorsEndLogsALeakedNodeByItsType) {
    if constexpr (!engine::Ref::kTracksLiveObjects) {
        GTEST_SKIP() << kNotTracked;
    }
    std::vector<std::string> warnings;
    engine::SetLogSink(
        [&warnings](engine::LogLevel level, const std::string& tag, const std::string& text) {
            if (level == engine::LogLevel::Warning && tag == "engine") {
                warnings.push_back(text);
            }
        });
    // The creator's reference goes with the pool; the one taken here is never given back.
    ForgottenNode* leaked = engine::CreateAutoreleased<ForgottenNode>();
    leaked->Retain();
    engine::Director::Instance().End();
    // The sink holds a reference to the local vector, so it is replaced before the assertions, the
    // first of which can leave the test early.
    engine::SetLogSink({});

    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("alive at the director's end: "));
    EXPECT_THAT(warnings[0], HasSubstr("1 (anonymous namespace)::ForgottenNode"));
    EXPECT_THAT(warnings[0], Not(HasSubstr("Scheduler"))) << "the director's own objects";
    // The extra reference kept the node alive through the director's end, so the pointer is still
    // valid here, and giving it back frees the node.
    leaked->Release();
    EXPECT_THAT(engine::Director::Instance().DescribeLiveObjects(),
                Not(HasSubstr("ForgottenNode")));
}

}  // namespace
