// Catches every platform alert (the command channel's calls) while it lives, so a test can
// read the exact texts and titles the game sent to the host.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Alert.h"

namespace duo_test {

struct Alert {
    std::string text;
    std::string title;
    bool operator==(const Alert&) const = default;
};

class AlertRecorder {
public:
    AlertRecorder() {
        engine::SetAlertHandler([this](const std::string& text, const std::string& title) {
            alerts.push_back({text, title});
        });
    }
    ~AlertRecorder() { engine::SetAlertHandler({}); }
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

    // The alerts with this title, in order.
    std::vector<std::string> Texts(const std::string& title) const {
        std::vector<std::string> texts;
        for (const Alert& alert : alerts) {
            if (alert.title == title) {
                texts.push_back(alert.text);
            }
        }
        return texts;
    }

    std::vector<Alert> alerts;
};

// Prints an alert readably when an expectation fails.
inline void PrintTo(const Alert& alert, std::ostream* os) {
    *os << "{\"" << alert.text << "\", \"" << alert.title << "\"}";
}

}  // namespace duo_test
