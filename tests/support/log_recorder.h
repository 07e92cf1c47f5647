// Catches every warning the log carries while it lives, as "tag: text", so a test can read
// what a failure told; the default sink (standard error) comes back afterwards. Workers may
// log too, so the lines are guarded.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace duo_test {

class WarningRecorder {
public:
    WarningRecorder() {
        engine::SetLogSink(
            [this](engine::LogLevel level, const std::string& tag, const std::string& text) {
                if (level == engine::LogLevel::Warning) {
                    const std::lock_guard<std::mutex> lock(mutex_);
                    lines_.push_back(tag + ": " + text);
                }
            });
    }
    ~WarningRecorder() { engine::SetLogSink({}); }
    WarningRecorder(const WarningRecorder&) = delete;
    WarningRecorder& operator=(const WarningRecorder&) = delete;

    std::vector<std::string> Lines() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // How many warnings hold the text.
    size_t Count(const std::string& text) const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const auto& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    void Clear() {
        const std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace duo_test
