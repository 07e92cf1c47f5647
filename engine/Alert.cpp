/*
 * Keeps the one alert handler in a function-local static built on first use, so it can be
 * installed or called even during static initialization elsewhere.
 */
#include "engine/Alert.h"

#include "engine/Log.h"

namespace engine {

namespace {
AlertHandler& Handler() {
    static AlertHandler handler;
    return handler;
}
}  // namespace

void SetAlertHandler(AlertHandler handler) {
    Handler() = std::move(handler);
}

void ShowAlert(const std::string& text, const std::string& title) {
    if (Handler()) {
        Handler()(text, title);
        return;
    }
    DUO_LOGI("engine", "alert without handler: [%s] %s", title.c_str(), text.c_str());
}

}  // namespace engine
