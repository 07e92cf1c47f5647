/*
 * Checks how the shared game data tells its observers about changed values: in which order, how
 * often, and what happens when the list of observers changes. Recorders write each notification
 * into one journal per test, so the order across observers can be compared directly. The data
 * object outlives each test, so a Recorder leaves it on destruction and the tests set values
 * instead of relying on initial ones.
 */
#include "content/gdata.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Writes every notification it receives as "name:event=value" into a shared journal.
class Recorder : public CGDataCallBack {
public:
    Recorder(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}
    ~Recorder() override { CGData::Instance().Leave(this); }

    void OnLevelChanged(int level) override { Note("level", level); }
    void OnFirstPlayChanged(int firstPlay) override { Note("first", firstPlay); }
    void OnEnterBackGroundChanged(bool background) override { Note("bg", background); }
    void OnGlRestoreChanged(bool restore) override {
        // Written before the hook runs, so the observer's own entry stands ahead of anything the
        // hook causes.
        Note("restore", restore);
        if (onRestore) {
            onRestore();
        }
    }

    std::function<void()> onRestore;

private:
    void Note(const char* event, int value) {
        journal_.push_back(name_ + ":" + event + "=" + std::to_string(value));
    }

    std::string name_;
    std::vector<std::string>& journal_;
};

using Journal = std::vector<std::string>;

TEST(CGDataTest, ObserversHearEverySetterInJoinOrderWithTheNewValue) {
    Journal journal;
    Recorder a("a", journal);
    Recorder b("b", journal);
    CGData& data = CGData::Instance();
    data.Join(&a);
    data.Join(&b);

    data.SetLevel(7);
    // Observers cannot tell this setter from SetLevel: it raises the same level event and changes
    // the value that GetLevel returns.
    data.SetLevelSilence(8);
    data.SetFirstPlay(true);
    data.SetEnterBackGround(false);
    // Setting the same value again is reported again; there is no check for a real change.
    data.SetEnterBackGround(false);
    // The starting value depends on earlier tests, so the test flips whatever is there and reads
    // back the number to expect.
    data.SetGlRestore(!data.GetGlRestore());

    const int restored = data.GetGlRestore() ? 1 : 0;
    EXPECT_EQ(journal, (Journal{"a:level=7", "b:level=7", "a:level=8", "b:level=8", "a:first=1",
                                "b:first=1", "a:bg=0", "b:bg=0", "a:bg=0", "b:bg=0",
                                "a:restore=" + std::to_string(restored),
                                "b:restore=" + std::to_string(restored)}));
    EXPECT_EQ(data.GetLevel(), 8);
}

TEST(CGDataTest, JoiningTwiceKeepsOneEntryAndOneLeaveSilencesIt) {
    Journal journal;
    Recorder a("a", journal);
    CGData& data = CGData::Instance();
    data.Join(&a);
    data.Join(&a);
    data.SetLevel(1);
    EXPECT_EQ(journal, (Journal{"a:level=1"}));

    // One Leave undoes both Join calls, because the second Join added no further entry.
    data.Leave(&a);
    data.SetLevel(2);
    EXPECT_EQ(journal, (Journal{"a:level=1"}));
    data.Leave(&a);  // leaving again is harmless
}

TEST(CGDataTest, LeavingKeepsTheOthersInOrderAndRejoiningGoesToTheEnd) {
    Journal journal;
    Recorder a("a", journal);
    Recorder b("b", journal);
    Recorder c("c", journal);
    CGData& data = CGData::Instance();
    data.Join(&a);
    data.Join(&b);
    data.Join(&c);
    data.Leave(&b);
    data.SetFirstPlay(false);
    // Rejoining does not restore the old place between a and c: b now hears the next change last.
    data.Join(&b);
    data.SetFirstPlay(true);
    EXPECT_EQ(journal, (Journal{"a:first=0", "c:first=0", "a:first=1", "c:first=1", "b:first=1"}));
}

// Observers must not join or leave during a notification; if one does anyway, the walk
// covers the list as it stood, except that an observer that left is never called again.
TEST(CGDataTest, ChangesDuringANotificationNeverReachAnObserverThatLeft) {
    Journal journal;
    Recorder a("a", journal);
    Recorder b("b", journal);
    Recorder late("late", journal);
    CGData& data = CGData::Instance();
    // While a is being told, b is still waiting in the same walk and late is new. b must be
    // skipped because it left, and late has to wait for the next notification.
    a.onRestore = [&] {
        data.Leave(&b);
        data.Join(&late);
    };
    data.Join(&a);
    data.Join(&b);
    data.SetGlRestore(true);
    EXPECT_EQ(journal, (Journal{"a:restore=1"}));

    journal.clear();
    // Without this the second notification would run the hook again and change the list once more.
    a.onRestore = nullptr;
    data.SetGlRestore(false);
    EXPECT_EQ(journal, (Journal{"a:restore=0", "late:restore=0"}));
}

}  // namespace
