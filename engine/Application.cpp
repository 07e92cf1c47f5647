/*
 * Keeps the instance pointer in a function-local static that the constructor sets and the
 * destructor clears, and launches the application once.
 */
#include "engine/Application.h"

#include "engine/Assert.h"

namespace engine {

namespace {
Application*& Instance() {
    static Application* instance = nullptr;
    return instance;
}
}  // namespace

Application* Application::GetInstance() {
    return Instance();
}

Application::Application() {
    DUO_ASSERT(Instance() == nullptr, "one application object per process");
    Instance() = this;
}

Application::~Application() {
    Instance() = nullptr;
}

bool Application::Run() {
    if (launch_ == Launch::NotYet) {
        // A failed launch is remembered too, so calling Run again returns false without a retry.
        launch_ = ApplicationDidFinishLaunching() ? Launch::Succeeded : Launch::Failed;
    }
    return launch_ == Launch::Succeeded;
}

}  // namespace engine
