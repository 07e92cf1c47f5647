// The command channel to the host shell. Every request rides on the platform alert box:
// the title is a marker that tells the host what the text means, and the host acts on it
// instead of showing an alert. Fire and forget: the game never learns whether the host
// acted. The host's answers come back through the message entry (CMessageMgr).
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace command {
inline constexpr const char* kCommandTitle = "@cmd@";
inline constexpr const char* kOpenUrlTitle = "@openurl@";
inline constexpr const char* kAnalyticsPageTitle = "@analytics_page@";
inline constexpr const char* kAnalyticsEventTitle = "@analytics_event@";
// The two control bytes between a command's name and its argument.
inline constexpr std::string_view kArgumentSeparator = "\x01\x02";
}  // namespace command

// Sends the command name alone when the argument is empty, otherwise the name, the
// separator and the argument.
void SendCommand(const std::string& command, const std::string& argument);

// Asks the host to open an absolute URL in the platform's browser.
void OpenUrl(const std::string& url);

namespace Analytics {

void Page(const std::string& name);

namespace detail {
inline std::string Field(std::string_view text) {
    return std::string(text);
}
inline std::string Field(int value) {
    return std::to_string(value);
}
void SendEvent(const std::string& text);

template <typename T>
concept EventField = std::convertible_to<const T&, std::string_view> || std::same_as<T, int>;
}  // namespace detail

// Sends category, action and label joined by ","; action and label are each a text or an
// int (written in decimal).
template <detail::EventField Action, detail::EventField Label>
void Event(const std::string& category, const Action& action, const Label& label) {
    detail::SendEvent(category + "," + detail::Field(action) + "," + detail::Field(label));
}

}  // namespace Analytics
