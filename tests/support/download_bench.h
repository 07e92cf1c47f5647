// What the download tests share: the game's own download bookkeeping wired to a real
// Downloader the way the desktop shell wires it (the "@download@" alert goes to Request,
// reports come back through the native entry points on this thread), and a recorder of
// the reports one address receives.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "content/downloadmgr.h"
#include "content/packageinfo.h"
#include "downloader.h"
#include "engine/Alert.h"

namespace duo_test {

class DownloadRecorder : public DownloadCallback {
public:
    ~DownloadRecorder() override { CDownloadMgr::Instance().DelCallBack(this); }
    void OnProgress(const std::string& /*url*/, int progress) override {
        progress_.push_back(progress);
    }
    void OnComplete(const std::string& url, RESULT result) override {
        results_.push_back(result);
        unchanged_.push_back(CDownloadMgr::Instance().IsUnchanged(url));
    }
    const std::vector<int>& Progress() const { return progress_; }
    const std::vector<RESULT>& Results() const { return results_; }
    // Per result: whether it brought nothing new (a conditional fetch answered 304).
    const std::vector<bool>& Unchanged() const { return unchanged_; }

private:
    std::vector<int> progress_;
    std::vector<RESULT> results_;
    std::vector<bool> unchanged_;
};

class DownloadBench {
public:
    DownloadBench(const std::string& gameDir, host::DownloadSettings settings)
        : downloads_(gameDir, settings) {
        engine::SetAlertHandler([this](const std::string& text, const std::string& title) {
            const std::string cancel = std::string(CDownloadMgr::kCancelCommand) + "\x01\x02";
            if (title == CDownloadMgr::kDownloadTitle) {
                downloads_.Request(text);
            } else if (title == "@cmd@" && text.starts_with(cancel)) {
                downloads_.Cancel(text.substr(cancel.size()));
            }
        });
    }
    ~DownloadBench() { engine::SetAlertHandler({}); }

    // Asks for url into destination as the game does, and delivers the reports until the
    // download is complete. The limit only keeps a broken build from hanging the suite.
    DownloadRecorder::RESULT Fetch(const std::string& url, const std::string& destination,
                                   DownloadRecorder& recorder) {
        CDownloadMgr::Instance().AddCallBack(&recorder, url);
        CDownloadMgr::Instance().Download(url, destination);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (recorder.Results().empty() && std::chrono::steady_clock::now() < give_up) {
            downloads_.Deliver();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(recorder.Results().size(), 1u) << url;
        EXPECT_FALSE(downloads_.HasPending());
        return recorder.Results().empty() ? DownloadCallback::FAILED : recorder.Results().back();
    }

    // Delivers the reports until done() holds; false when it never does (a broken build).
    template <typename Done>
    bool DeliverUntil(Done done) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > give_up) {
                return false;
            }
            downloads_.Deliver();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    host::Downloader& Downloads() { return downloads_; }

private:
    host::Downloader downloads_;
};

// A downloaded package as the game reads it: its levels counted from its level file and
// both pictures of every level present.
inline bool IsPlayable(const std::string& name) {
    PackageInfo info;
    info.name = name;
    info.location = "";
    return info.CalcCount() > 0 && info.Check() == PackageInfo::Pictures::All;
}

}  // namespace duo_test
