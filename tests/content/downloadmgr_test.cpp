/*
 * Tests the download manager from both its sides: the messages it sends to the host, caught by
 * AlertRecorder, and the calls it makes to registered callbacks, which Listener writes to a shared
 * journal. The tests play the host themselves by calling OnProgress and OnComplete or by
 * dispatching size messages. Since every test uses the same manager instance, each must leave it
 * clean: a Listener unregisters itself when destroyed, and the fixture then completes the
 * addresses the tests use.
 */
#include "content/downloadmgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/alert_recorder.h"

namespace {

using duo_test::AlertRecorder;
using Journal = std::vector<std::string>;

class Listener : public DownloadCallback {
public:
    Listener(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    // The manager is given a plain pointer, so the listener has to be taken out under all its
    // addresses before it goes away.
    ~Listener() override { CDownloadMgr::Instance().DelCallBack(this); }

    void OnProgress(const std::string& url, int progress) override {
        journal_.push_back(name_ + " " + url + " " + std::to_string(progress));
    }
    void OnComplete(const std::string& url, RESULT result) override {
        // The result is written as its number: the tests below expect 0 for a success and 1 for a
        // failure.
        journal_.push_back(name_ + " " + url + " done " + std::to_string(result));
        // The hook runs after the line is written, so whatever it sets off appears later in the
        // journal.
        if (onComplete) {
            onComplete();
        }
    }
    std::function<void()> onComplete;

private:
    std::string name_;
    // Held by reference, so the journal must outlive the listener; the fixture's member outlives
    // the listeners local to a test.
    Journal& journal_;
};

class DownloadMgrTest : public ::testing::Test {
protected:
    // The manager is process-wide: finish whatever a test left pending.
    void TearDown() override {
        // An address left pending would make the next test's Download return true without sending
        // anything. The listeners of the test body are already destroyed here, so these
        // completions reach none of them. A test that uses a further address has to add it to this
        // list.
        for (const char* url : {"http://a", "http://b", "http://c"}) {
            mgr.OnComplete(url, false);
        }
    }
    CDownloadMgr& mgr = CDownloadMgr::Instance();
    Journal journal;
};

TEST_F(DownloadMgrTest, APendingAddressIsSentOnceUntilItCompletes) {
    AlertRecorder host;
    EXPECT_TRUE(mgr.Download("http://a", "/s/A.zip"));
    // Pending goes by address alone: this call returns true, but its different target path is
    // never sent.
    EXPECT_TRUE(mgr.Download("http://a", "/s/other.zip"));
    EXPECT_TRUE(mgr.Download("http://b", "/s/B.zip"));
    EXPECT_TRUE(mgr.IsPending("http://a"));
    mgr.OnComplete("http://a", true);
    EXPECT_FALSE(mgr.IsPending("http://a"));
    EXPECT_TRUE(mgr.Download("http://a", "/s/A.zip"));
    EXPECT_EQ(host.Texts("@download@"),
              (Journal{"http://a,/s/A.zip", "http://b,/s/B.zip", "http://a,/s/A.zip"}));
    // Counts alerts of every kind, so four Download calls and a completion sent the three
    // downloads and nothing else.
    EXPECT_EQ(host.alerts.size(), 3u);
}

// A cancel is a command to the host with the address; nothing reaches the callbacks (the
// player asked), and the address may be asked for again at once.
TEST_F(DownloadMgrTest, CancellingAPendingDownloadTellsTheHostAndNoCallback) {
    AlertRecorder host;
    Listener one("one", journal);
    mgr.AddCallBack(&one, "http://a");
    EXPECT_FALSE(mgr.Cancel("http://a"));  // not pending: nothing sent
    mgr.Download("http://a", "/s/A.zip");
    EXPECT_TRUE(mgr.Cancel("http://a"));
    EXPECT_FALSE(mgr.IsPending("http://a"));
    EXPECT_FALSE(mgr.Cancel("http://a"));
    mgr.Download("http://a", "/s/A.zip");
    // Three Cancel calls give one command, as only the second found the address pending. The
    // escape \x02 ends at the "h", which is not a hexadecimal digit; text starting with a to f
    // there would be taken into the escape.
    EXPECT_EQ(host.Texts("@cmd@"), (Journal{std::string("cancel_download\x01\x02http://a")}));
    EXPECT_EQ(host.Texts("@download@").size(), 2u);
    EXPECT_TRUE(journal.empty());
}

// The host's size message is kept for a pending address only, and forgotten when the
// download ends or is cancelled.
TEST_F(DownloadMgrTest, TheSizeTheHostTellsIsKeptWhileTheDownloadRuns) {
    AlertRecorder host;
    CMessageMgr& messages = CMessageMgr::Instance();
    mgr.Download("http://a", "/s/A.zip");
    messages.DispatchMessage(CDownloadMgr::kSizeMessage, 2400, "http://a");
    messages.DispatchMessage(CDownloadMgr::kSizeMessage, 99, "http://b");  // not pending
    // Another message number with a pending address must not change the size, so 2400 is expected
    // below and not 5.
    messages.DispatchMessage(CDownloadMgr::kSizeMessage + 1, 5, "http://a");
    EXPECT_EQ(mgr.GetSizeKiB("http://a"), 2400);
    EXPECT_EQ(mgr.GetSizeKiB("http://b"), 0);
    mgr.OnComplete("http://a", true);
    EXPECT_EQ(mgr.GetSizeKiB("http://a"), 0);
    mgr.Download("http://a", "/s/A.zip");
    messages.DispatchMessage(CDownloadMgr::kSizeMessage, 7, "http://a");
    mgr.Cancel("http://a");
    // The second download had its size set to 7, so 0 here shows that the cancel cleared it.
    EXPECT_EQ(mgr.GetSizeKiB("http://a"), 0);
}

// For the first address "two" is registered before "one", and "one" twice, so each report there
// gives three lines in that order. One progress report and two completions make nine lines, and
// the failure on the second address makes the tenth.
TEST_F(DownloadMgrTest, ReportsReachTheCallbacksOfTheirAddressInRegistrationOrder) {
    Listener one("one", journal);
    Listener two("two", journal);
    EXPECT_FALSE(mgr.AddCallBack(&one, ""));
    EXPECT_TRUE(mgr.AddCallBack(&two, "http://a"));
    EXPECT_TRUE(mgr.AddCallBack(&one, "http://a"));
    EXPECT_TRUE(mgr.AddCallBack(&one, "http://a"));  // twice: called twice
    EXPECT_TRUE(mgr.AddCallBack(&one, "http://b"));

    mgr.OnProgress("http://a", 40);
    mgr.OnProgress("http://c", 10);  // nobody listens
    mgr.OnComplete("http://b", false);
    mgr.OnComplete("http://a", true);
    mgr.OnComplete("http://a", true);  // not pending: still dispatched
    EXPECT_EQ(journal, (Journal{"two http://a 40", "one http://a 40", "one http://a 40",
                                "one http://b done 1", "two http://a done 0", "one http://a done 0",
                                "one http://a done 0", "two http://a done 0", "one http://a done 0",
                                "one http://a done 0"}));
}

TEST_F(DownloadMgrTest, DelCallBackRemovesTheCallbackUnderEveryAddress) {
    Listener one("one", journal);
    Listener two("two", journal);
    for (const char* url : {"http://a", "http://b", "http://c"}) {
        mgr.AddCallBack(&one, url);
    }
    // Registers "one" a second time under the same address, so a removal that stopped at the first
    // match would leave a line in the journal.
    mgr.AddCallBack(&one, "http://a");
    mgr.AddCallBack(&two, "http://b");
    mgr.DelCallBack(&one);
    for (const char* url : {"http://a", "http://b", "http://c"}) {
        mgr.OnProgress(url, 1);
    }
    EXPECT_EQ(journal, (Journal{"two http://b 1"}));
}

TEST_F(DownloadMgrTest, ACallbackRemovedDuringADispatchIsNotCalledAgain) {
    // Held by pointer so that it can be destroyed in the middle of a dispatch. It is registered
    // after "killer" and before "again": its turn has not come when it dies, and the dispatch
    // still has to go on past it.
    auto doomed = std::make_unique<Listener>("doomed", journal);
    Listener killer("killer", journal);
    Listener again("again", journal);
    mgr.AddCallBack(&killer, "http://a");
    mgr.AddCallBack(doomed.get(), "http://a");
    mgr.AddCallBack(&again, "http://a");
    // The first callback destroys the second and asks for the same address again.
    killer.onComplete = [&] {
        doomed.reset();
        mgr.Download("http://a", "/s/A.zip");
    };
    AlertRecorder host;
    mgr.OnComplete("http://a", true);
    EXPECT_EQ(journal, (Journal{"killer http://a done 0", "again http://a done 0"}));
    // The message was sent from inside the callback, which shows that the address stops being
    // pending before the callbacks run.
    EXPECT_EQ(host.Texts("@download@"), (Journal{"http://a,/s/A.zip"}));
}

}  // namespace
