/*
 * Checks that Run launches an application once and then repeats the first result, and that
 * GetInstance follows the lifetime of the live object.
 */
#include "engine/Application.h"

#include <gtest/gtest.h>

namespace {

class CountingApp : public engine::Application {
public:
    explicit CountingApp(bool result) : result_(result) {}
    bool ApplicationDidFinishLaunching() override {
        ++launches;
        return result_;
    }
    void ApplicationDidEnterBackground() override { ++backgrounds; }
    void ApplicationWillEnterForeground() override { ++foregrounds; }
    int launches = 0;
    int backgrounds = 0;
    int foregrounds = 0;

private:
    bool result_;
};

TEST(ApplicationTest, RunLaunchesOnceAndTheInstanceIsTheLiveObject) {
    EXPECT_EQ(engine::Application::GetInstance(), nullptr);
    {
        // The inner block ends this object's life, so the instance can be seen to go back to null
        // before the next application is built.
        CountingApp app(true);
        EXPECT_EQ(engine::Application::GetInstance(), &app);
        EXPECT_TRUE(app.Run());
        EXPECT_TRUE(app.Run());
        EXPECT_EQ(app.launches, 1);
        engine::Application::GetInstance()->ApplicationDidEnterBackground();
        EXPECT_EQ(app.backgrounds, 1);
    }
    EXPECT_EQ(engine::Application::GetInstance(), nullptr);
    CountingApp failing(false);
    EXPECT_FALSE(failing.Run());
    // A failed launch is remembered like a successful one: no second attempt.
    EXPECT_FALSE(failing.Run());
    EXPECT_EQ(failing.launches, 1);
}

}  // namespace
