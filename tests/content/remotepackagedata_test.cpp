/*
 * Exercises the remote catalogue from loading to asking the server for a newer one. Building a
 * CRemotePackageData reads the stored parts, or the shipped catalogue if there are none, and at
 * once sends a download request, which the recording host keeps as text. A test plays the host's
 * part by writing files into storage and reporting the request done or failed through the download
 * manager, after which the catalogue may reload and ask again. Clock, server settings, timers and
 * downloads are process-wide, so the fixture sets the first two before a catalogue exists and
 * clears up afterwards.
 */
#include "content/remotepackagedata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/serverconfig.h"
#include "engine/Clock.h"
#include "support/alert_recorder.h"
#include "support/game_files.h"

namespace {

using duo_test::WriteContentFile;
using Names = std::vector<std::string>;

constexpr double kStart = 1700000000.0;

std::string Catalogue(int version, const std::string& records) {
    std::string text = version > 0 ? "Info {\n  version=" + std::to_string(version) + "\n}\n" : "";
    return text + "Package {\n" + records + "}\n";
}

// Next() takes no argument, so the position is kept in the list itself; that is why the list is
// not const and why two walks over it must not overlap.
Names NamesOf(CPackageData& list) {
    Names names;
    for (PackageInfo* info = list.First(); info != nullptr; info = list.Next()) {
        names.push_back(info->name);
    }
    return names;
}

class RemotePackageDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::Fix(kStart);
        CServerConfig::Instance().SetServerBase("http://cat.example.org/duo/");
        // Shipped, with location=memory, counts as built-in and stays in the list behind a
        // downloaded catalogue; Offered has no location and appears only while the shipped
        // catalogue is used alone.
        WriteContentFile(files.Resources() + "Info/remotepackage.txt.cpt",
                         Catalogue(3,
                                   "  name=Shipped,count=20,version=1,location=memory\n"
                                   "  name=Offered,count=20,version=2,location=\n"));
    }
    void TearDown() override {
        // Leave nothing pending in the process-wide manager.
        for (const std::string& text : host.Texts("@download@")) {
            // The address is the part before the first comma of a request. Requests a test has
            // already answered get a second answer here, by which time the test's own catalogue is
            // gone.
            CDownloadMgr::Instance().OnComplete(text.substr(0, text.find(',')), false);
        }
        CServerConfig::Instance().Reset();
        engine::Clock::Unfix();
    }

    std::string Request(int version) const {
        return "http://cat.example.org/duo/list.php?" + CServerConfig::Instance().GetCommonQuery() +
               "&version=" + std::to_string(version) + "," + files.Storage() + "Info/info.zip";
    }
    void WriteStored(const std::string& name, const std::string& text) const {
        WriteContentFile(files.Storage() + "Info/" + name + ".cpt", text);
    }
    // The host reports the last request done.
    void Complete(bool ok) {
        const std::string text = host.Texts("@download@").back();
        CDownloadMgr::Instance().OnComplete(text.substr(0, text.find(',')), ok);
    }

    duo_test::GameFiles files;
    duo_test::AlertRecorder host;
};

TEST_F(RemotePackageDataTest, WithoutADownloadedCatalogueTheShippedOneIsUsedAndAskedAbout) {
    CRemotePackageData catalogue;
    EXPECT_EQ(NamesOf(catalogue), (Names{"Shipped", "Offered"}));
    EXPECT_EQ(catalogue.GetVersion(), 3);
    EXPECT_EQ(host.Texts("@download@"), (Names{Request(3)}));
    EXPECT_EQ(catalogue.GetLastRequestTime(), static_cast<int64_t>(kStart));
}

TEST_F(RemotePackageDataTest, TheHighestPartComesFirstThenTheRestThenTheShippedBuiltIns) {
    WriteStored("remotepackage.txt", Catalogue(5, "  name=A,count=9\n  name=B,count=9\n"));
    WriteStored("remotepackage2.txt", Catalogue(8, "  name=C,count=9\n"));
    WriteStored("remotepackage3.txt", Catalogue(0, "  name=D,count=9\n"));
    WriteStored("remotepackage4.txt", Catalogue(0, "  count=9\n"));  // no entry: the end
    WriteStored("remotepackage5.txt", Catalogue(0, "  name=E,count=9\n"));
    CRemotePackageData catalogue;
    // Part 3 comes before 2 and 1. Part 4 has no named entry and ends the search, so E in part 5
    // is not read; part 3 carries no version and leaves the 8 of part 2 standing.
    EXPECT_EQ(NamesOf(catalogue), (Names{"D", "C", "A", "B", "Shipped"}));
    EXPECT_EQ(catalogue.GetVersion(), 8);
    EXPECT_EQ(host.Texts("@download@"), (Names{Request(8)}));
}

// A downloaded catalogue beyond its caps - more parts, or more entries over all parts, than
// any real one - is damaged, and the shipped catalogue is used alone.
TEST_F(RemotePackageDataTest, ADownloadedCatalogueBeyondItsCapsGivesWayToTheShippedOne) {
    struct Case {
        int parts;
        int entriesPerPart;
        bool damaged;
    };
    // Each cap is tried at a value still accepted and at one beyond it; the entry cap counts over
    // all parts, so three halves are too many.
    const Case cases[] = {
        {CRemotePackageData::kMaxParts, 1, false},
        {CRemotePackageData::kMaxParts + 1, 1, true},
        {2, CPackageData::kMaxEntries / 2, false},
        {3, CPackageData::kMaxEntries / 2, true},
    };
    for (const Case& c : cases) {
        for (int k = 1; k <= c.parts; ++k) {
            std::string records;
            for (int i = 0; i < c.entriesPerPart; ++i) {
                records += "  name=P" + std::to_string(k) + "_" + std::to_string(i) + ",count=9\n";
            }
            const std::string name =
                k == 1 ? "remotepackage.txt" : "remotepackage" + std::to_string(k) + ".txt";
            WriteStored(name, Catalogue(10, records));
        }
        CRemotePackageData catalogue;
        if (c.damaged) {
            EXPECT_EQ(NamesOf(catalogue), (Names{"Shipped", "Offered"})) << c.parts;
            EXPECT_EQ(catalogue.GetVersion(), 3);
        } else {
            EXPECT_EQ(catalogue.Size(), c.parts * c.entriesPerPart + 1) << c.parts;
            EXPECT_EQ(catalogue.GetVersion(), 10);
        }
        // Parts left from this case would be read with the next one, which may write fewer: the
        // third case writes only 2.
        std::filesystem::remove_all(files.Storage() + "Info");
    }
}

TEST_F(RemotePackageDataTest, AnUpdateIsReloadedAndAskedAgainUntilTheVersionHolds) {
    CRemotePackageData catalogue;
    // The host unpacks version 4, then version 5, then nothing newer.
    WriteStored("remotepackage.txt", Catalogue(4, "  name=New,count=9\n"));
    Complete(true);
    EXPECT_EQ(NamesOf(catalogue), (Names{"New", "Shipped"}));
    EXPECT_EQ(host.Texts("@download@"), (Names{Request(3), Request(4)}));

    WriteStored("remotepackage.txt", Catalogue(5, "  name=New,count=9\n  name=Newer,count=9\n"));
    Complete(true);
    EXPECT_EQ(host.Texts("@download@").back(), Request(5));

    // Nothing was written since, so the reload finds version 5 again and the chain of requests
    // stops.
    Complete(true);
    EXPECT_EQ(NamesOf(catalogue), (Names{"New", "Newer", "Shipped"}));
    EXPECT_EQ(host.Texts("@download@").size(), 3u);
}

TEST_F(RemotePackageDataTest, AFailedUpdateChangesNothing) {
    CRemotePackageData catalogue;
    WriteStored("remotepackage.txt", Catalogue(4, "  name=New,count=9\n"));
    // The new file is already in storage, so an unchanged list shows that a failed answer does not
    // trigger a reload.
    Complete(false);
    EXPECT_EQ(NamesOf(catalogue), (Names{"Shipped", "Offered"}));
    EXPECT_EQ(host.Texts("@download@").size(), 1u);
}

TEST_F(RemotePackageDataTest, TheDailyCheckAsksAgainOnlyAfterMoreThanADay) {
    CRemotePackageData catalogue;
    // Answering the first request leaves none in flight, so the silence at 86400 seconds comes
    // from the time limit, which has to be exceeded and not just reached.
    Complete(false);
    engine::Clock::Fix(kStart + 86400);
    catalogue.onTime(CRemotePackageData::kTimerId);
    EXPECT_EQ(host.Texts("@download@").size(), 1u);

    engine::Clock::Fix(kStart + 86401);
    catalogue.onTime(CRemotePackageData::kTimerId);
    EXPECT_EQ(host.Texts("@download@"), (Names{Request(3), Request(3)}));
    EXPECT_EQ(catalogue.GetLastRequestTime(), static_cast<int64_t>(kStart + 86401));

    // It is the timer manager that calls it, every minute.
    const auto* timers = CTimerMgr::Instance().GetTimers(&catalogue);
    ASSERT_NE(timers, nullptr);
    ASSERT_EQ(timers->size(), 1u);
    EXPECT_EQ((*timers)[0].id, CRemotePackageData::kTimerId);
    EXPECT_EQ((*timers)[0].interval, 60.0f);
}

TEST_F(RemotePackageDataTest, UnsafeNamesInADownloadedCatalogueAreDropped) {
    WriteStored("remotepackage.txt",
                Catalogue(6,
                          "  name=../x,count=9\n  name=/abs,count=9\n  name=a&b,count=9\n"
                          "  name=Fine,count=9\n"));
    CRemotePackageData catalogue;
    // Bad names cost only their own entries; the rest of the downloaded catalogue is still used.
    EXPECT_EQ(NamesOf(catalogue), (Names{"Fine", "Shipped"}));
}

TEST_F(RemotePackageDataTest, DestructionLeavesTheTimerAndDownloadManagers) {
    const std::string url = Request(3).substr(0, Request(3).find(','));
    const TimeCallback* gone = nullptr;
    {
        CRemotePackageData catalogue;
        gone = &catalogue;
        EXPECT_NE(CTimerMgr::Instance().GetTimers(gone), nullptr);
    }
    // The pointer serves only as a lookup key here and is not followed, since its object is gone.
    EXPECT_EQ(CTimerMgr::Instance().GetTimers(gone), nullptr);
    // A newer catalogue arrives and a day passes: a catalogue still registered would reload
    // and ask again, and touch freed memory doing so.
    WriteStored("remotepackage.txt", Catalogue(4, "  name=Fine,count=9\n"));
    const size_t requests = host.Texts("@download@").size();
    CDownloadMgr::Instance().OnComplete(url, true);
    engine::Clock::Fix(kStart + 2 * 86401);
    // 120 seconds is past the 60-second interval, so a timer still registered would fire.
    CTimerMgr::Instance().tick(120.0f);
    EXPECT_EQ(host.Texts("@download@").size(), requests);
}

}  // namespace
