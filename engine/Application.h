// The application object's side of the engine: the three handlers the engine calls as the
// application starts, goes to the background and comes back. The game derives its one
// application object from it; the host creates that object and calls Run, then drives the
// frames itself (Director::MainLoop) and reports the lifecycle through the instance.
//
// One at a time: constructing registers the object as the instance, destroying it clears
// the instance again.
#pragma once

namespace engine {

class Application {
public:
    // The application object, or null before one exists.
    static Application* GetInstance();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    // Starts the application: the first call runs ApplicationDidFinishLaunching and returns
    // what it returned; later calls return that result without launching again. The frame
    // loop belongs to the host.
    bool Run();

    virtual bool ApplicationDidFinishLaunching() = 0;
    virtual void ApplicationDidEnterBackground() = 0;
    virtual void ApplicationWillEnterForeground() = 0;

protected:
    Application();

private:
    enum class Launch { NotYet, Succeeded, Failed };
    Launch launch_ = Launch::NotYet;
};

}  // namespace engine
