/*
 * Drives the message manager with listeners that write down what they hear. Join registers a
 * listener for one id, or for every id with 0, and DispatchMessage calls the matching ones. The
 * manager is shared by all tests and refers to listeners by pointer, so each listener leaves it on
 * destruction.
 */
#include "app/messagemgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class Listener final : public CMessageNotify {
public:
    ~Listener() { CMessageMgr::Instance().Leave(this); }
    void OnMessageZ(int32_t id, int32_t parameter, const std::string& text) override {
        heard.push_back(std::to_string(id) + "/" + std::to_string(parameter) + "/" + text);
        if (onMessage) {
            onMessage();
        }
    }
    std::vector<std::string> heard;
    // Runs inside the dispatch, which lets a test change the set of observers while the manager is
    // going through it.
    std::function<void()> onMessage;
};

TEST(CMessageMgrTest, ObserversHearTheirIdOrEveryIdForZero) {
    CMessageMgr& mgr = CMessageMgr::Instance();
    Listener two;
    Listener all;
    mgr.Join(&two, 2);
    mgr.Join(&all, 0);
    mgr.Join(&two, 0);  // already joined: keeps id 2

    mgr.DispatchMessage(1, 10, "one");
    mgr.DispatchMessage(2, 20, "two");
    mgr.DispatchMessage(3, 30, "");

    EXPECT_EQ(two.heard, (std::vector<std::string>{"2/20/two"}));
    EXPECT_EQ(all.heard, (std::vector<std::string>{"1/10/one", "2/20/two", "3/30/"}));

    mgr.Leave(&all);
    mgr.DispatchMessage(4, 0, "x");
    EXPECT_EQ(all.heard.size(), 3u);
    mgr.Leave(&all);  // leaving twice is harmless
}

TEST(CMessageMgrTest, AnObserverThatLeavesDuringADispatchIsNotCalledAfterwards) {
    CMessageMgr& mgr = CMessageMgr::Instance();
    Listener a;
    Listener b;
    mgr.Join(&a, 0);
    mgr.Join(&b, 0);
    // Whichever of the two the map puts first removes the other.
    a.onMessage = [&] { mgr.Leave(&b); };
    b.onMessage = [&] { mgr.Leave(&a); };
    mgr.DispatchMessage(5, 0, "");
    // The sum is checked because the call order is not fixed: either listener may be the one that
    // hears the message.
    EXPECT_EQ(a.heard.size() + b.heard.size(), 1u);
}

}  // namespace
