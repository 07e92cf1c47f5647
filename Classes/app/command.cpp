/*
 * Turns each request into one alert whose title marks its kind, with the payload as plain text.
 */
#include "app/command.h"

#include "engine/Alert.h"

void SendCommand(const std::string& command, const std::string& argument) {
    // Kept apart so that a bare command carries no trailing separator; command "a" with argument
    // "b" becomes the four bytes 61 01 02 62.
    if (argument.empty()) {
        engine::ShowAlert(command, command::kCommandTitle);
        return;
    }
    std::string text = command;
    text += command::kArgumentSeparator;
    text += argument;
    engine::ShowAlert(text, command::kCommandTitle);
}

void OpenUrl(const std::string& url) {
    engine::ShowAlert(url, command::kOpenUrlTitle);
}

namespace Analytics {

void Page(const std::string& name) {
    engine::ShowAlert(name, command::kAnalyticsPageTitle);
}

namespace detail {
void SendEvent(const std::string& text) {
    engine::ShowAlert(text, command::kAnalyticsEventTitle);
}
}  // namespace detail

}  // namespace Analytics
