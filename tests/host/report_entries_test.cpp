/*
 * Checks that the DuoNative report entries pass downloads and messages on to CDownloadMgr and
 * CMessageMgr, which call the objects registered with them. Two recording callbacks note each call
 * as a line of text, so a test sees who was called, with what and in which order. Reports whose
 * text does not convert reach nobody.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/messagemgr.h"
#include "content/downloadmgr.h"
#include "native_entry.h"

namespace {

using Journal = std::vector<std::string>;

class Download : public DownloadCallback {
public:
    // The manager was given this object's address, so the object takes itself off the list before
    // it goes.
    ~Download() override { CDownloadMgr::Instance().DelCallBack(this); }
    void OnProgress(const std::string& url, int progress) override {
        heard.push_back(url + " " + std::to_string(progress));
    }
    void OnComplete(const std::string& url, RESULT result) override {
        heard.push_back(url + " done " + std::to_string(result));
    }
    Journal heard;
};

class Messages final : public CMessageNotify {
public:
    ~Messages() { CMessageMgr::Instance().Leave(this); }
    void OnMessageZ(int32_t id, int32_t parameter, const std::string& text) override {
        heard.push_back(std::to_string(id) + "/" + std::to_string(parameter) + "/" + text);
    }
    Journal heard;
};

TEST(ReportEntriesTest, DownloadReportsReachTheCallbacksOfTheirAddress) {
    Download a;
    Download b;
    CDownloadMgr::Instance().AddCallBack(&a, "http://h/a.zip");
    CDownloadMgr::Instance().AddCallBack(&b, "http://h/b.zip");
    const DuoHostString urlA("http://h/a.zip");
    const DuoHostString urlB("http://h/b.zip");
    DuoNativeDownloadProgress(&urlA, 35);
    DuoNativeDownloadComplete(&urlA, 1);
    DuoNativeDownloadComplete(&urlB, 0);
    DuoNativeDownloadComplete(&urlB, -7);  // any nonzero status is success
    // The status is turned round on the way: 1 arrives as result 0, and 0 as result 1. Each object
    // hears only its own address.
    EXPECT_EQ(a.heard, (Journal{"http://h/a.zip 35", "http://h/a.zip done 0"}));
    EXPECT_EQ(b.heard, (Journal{"http://h/b.zip done 1", "http://h/b.zip done 0"}));
    EXPECT_EQ(urlA.outstanding, 0);
    EXPECT_EQ(urlB.outstanding, 0);
}

TEST(ReportEntriesTest, MessagesReachTheObserversOfTheirId) {
    Messages three;
    CMessageMgr::Instance().Join(&three, 3);
    const DuoHostString text("caf\xC3\xA9");
    DuoNativeMessage(3, 9, &text);
    DuoNativeMessage(4, 9, &text);
    EXPECT_EQ(three.heard, (Journal{"3/9/caf\xC3\xA9"}));
    EXPECT_EQ(text.outstanding, 0);
}

TEST(ReportEntriesTest, ReportsWhoseTextCannotBeReadAreIgnored) {
    Download a;
    Messages all;
    CDownloadMgr::Instance().AddCallBack(&a, "http://h/a.zip");
    CMessageMgr::Instance().Join(&all, 0);
    const DuoHostString malformed(std::string("http://h/a.zip\xFF"));
    // Fourteen characters of the registered address, a zero and an x make 16. Read as a C string
    // it would equal that address, so the conversion has to refuse it.
    const DuoHostString embeddedZero(std::string("http://h/a.zip\0x", 16));
    // The cast gives the null the same type as the other entries, which the braced list needs.
    for (const DuoHostString* bad :
         {&malformed, &embeddedZero, static_cast<const DuoHostString*>(nullptr)}) {
        DuoNativeDownloadProgress(bad, 1);
        DuoNativeDownloadComplete(bad, 1);
        DuoNativeMessage(1, 2, bad);
    }
    EXPECT_TRUE(a.heard.empty());
    EXPECT_TRUE(all.heard.empty());
    EXPECT_EQ(malformed.outstanding, 0);
    EXPECT_EQ(embeddedZero.outstanding, 0);
}

}  // namespace
