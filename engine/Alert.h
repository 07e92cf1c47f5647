// The platform alert box: a text and a title handed to whatever handler the host installed.
// The game's command channel rides on it (marked titles), so the call never blocks.
#pragma once

#include <functional>
#include <string>

namespace engine {

using AlertHandler = std::function<void(const std::string& text, const std::string& title)>;

// Installs the host's handler; an empty one drops alerts (after logging them).
void SetAlertHandler(AlertHandler handler);

void ShowAlert(const std::string& text, const std::string& title);

}  // namespace engine
