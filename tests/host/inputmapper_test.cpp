/*
 * Feeds hand-built SDL events to host::InputMapper and compares, as text, what the mapper sends to
 * its sink. Small builders make the events, the fixture's mapper turns them into touches, pointer
 * moves, keys and wheel turns, and Recorder adds one line per call. The tests compare the complete
 * list, so an extra, lost or reordered call fails just as a wrong position does. The mapper needs
 * its design size and its window with viewport before the first event.
 */
#include "inputmapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Recorder : public host::InputSink {
public:
    void TouchBegan(int id, engine::Vec2 p) override { Note("began", id, p); }
    void TouchMoved(int id, engine::Vec2 p) override { Note("moved", id, p); }
    void TouchEnded(int id, engine::Vec2 p) override { Note("ended", id, p); }
    void TouchCancelled(int id, engine::Vec2 p) override { Note("cancelled", id, p); }
    void PointerMoved(engine::Vec2 p) override { Note("pointer", 0, p); }
    void Wheel(float lines, engine::Vec2 p) override {
        seen.push_back("wheel " + std::to_string(static_cast<int>(lines)) + " " +
                       std::to_string(static_cast<int>(p.x)) + "," +
                       std::to_string(static_cast<int>(p.y)));
    }
    void Key(engine::KeyCode code, bool pressed) override {
        seen.push_back("key " + std::to_string(static_cast<int>(code)) +
                       (pressed ? " down" : " up"));
    }
    std::vector<std::string> seen;

private:
    // The casts cut towards zero, so 399.9 would read 399; the tests choose points that map to
    // whole design units.
    void Note(const char* what, int id, engine::Vec2 p) {
        seen.push_back(std::string(what) + " " + std::to_string(id) + " " +
                       std::to_string(static_cast<int>(p.x)) + "," +
                       std::to_string(static_cast<int>(p.y)));
    }
};

// Positions are window pixels with y growing downwards; SDL_TOUCH_MOUSEID as which marks the event
// as SDL's mouse copy of a touch.
SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, so 0.25 of a 640 pixel width is pixel
// 160.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event WheelEvent(Sint32 y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL, Uint32 which = 0,
                     Sint32 x = 320, Sint32 atY = 200) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.mouseX = x;
    e.wheel.mouseY = atY;
    e.wheel.direction = direction;
    e.wheel.which = which;
    return e;
}

using Seen = std::vector<std::string>;

class InputMapperTest : public ::testing::Test {
protected:
    InputMapperTest() : mapper_(sink_, {1280, 800}) {
        mapper_.SetWindow(640, 400, {0, 0, 640, 400});
    }
    // Declared before the mapper that writes into it, so it is built first and destroyed last.
    Recorder sink_;
    host::InputMapper mapper_;
};

TEST_F(InputMapperTest, TheLeftButtonIsTouchZeroInDesignCoordinates) {
    mapper_.Handle(Motion(10, 10));  // hovering is the pointer, no touch
    // A 640x400 viewport shows 1280x800 units, so a pixel counts 2 units and y is turned over:
    // pixel (0,400) gives y = 800 - 400 * 2 = 0.
    mapper_.Handle(Button(SDL_MOUSEBUTTONDOWN, 0, 400));
    // While the left button is held, motion moves the touch instead of the pointer, and the right
    // button adds no line.
    mapper_.Handle(Motion(320, 200));
    mapper_.Handle(Button(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT));
    mapper_.Handle(Button(SDL_MOUSEBUTTONUP, 640, 0));
    mapper_.Handle(Motion(20, 20));
    mapper_.Handle(Motion(30, 30, SDL_TOUCH_MOUSEID));  // a finger's copy points at nothing
    EXPECT_EQ(sink_.seen, (Seen{"pointer 0 20,780", "began 0 0,0", "moved 0 640,400",
                                "ended 0 1280,800", "pointer 0 40,760"}));
}

// A window taller than the game's shape: the design space fills a band across its middle.
TEST_F(InputMapperTest, PointsMapOntoTheViewportAndBeyondItOnTheBars) {
    // The factor is 1280 / 800 = 800 / 500 = 1.6, measured from the viewport's top at 50: pixel
    // 300 gives 800 - 250 * 1.6 = 400. The finger's 1.0 is taken of the full 600 pixel height, so
    // it lands at 800 - 550 * 1.6 = -80; nothing is clamped to the design area.
    mapper_.SetWindow(800, 600, {0, 50, 800, 500});
    mapper_.Handle(Button(SDL_MOUSEBUTTONDOWN, 400, 300));
    mapper_.Handle(Button(SDL_MOUSEBUTTONUP, 0, 50));
    mapper_.Handle(Finger(SDL_FINGERDOWN, 5, 1.0f, 1.0f));
    mapper_.Handle(Motion(800, 10));
    EXPECT_EQ(sink_.seen,
              (Seen{"began 0 640,400", "ended 0 0,800", "began 1 1280,-80", "pointer 0 1280,864"}));
}

TEST_F(InputMapperTest, EachFingerIsItsOwnTouchAndMouseCopiesOfTouchesAreDropped) {
    mapper_.Handle(Finger(SDL_FINGERDOWN, 71, 0.25f, 0.5f));
    mapper_.Handle(Button(SDL_MOUSEBUTTONDOWN, 160, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    mapper_.Handle(Finger(SDL_FINGERDOWN, 72, 0.75f, 0.0f));
    mapper_.Handle(Finger(SDL_FINGERMOTION, 71, 0.5f, 0.5f));
    mapper_.Handle(Finger(SDL_FINGERUP, 71, 0.5f, 1.0f));
    mapper_.Handle(Finger(SDL_FINGERMOTION, 71, 0.5f, 0.5f));  // already lifted
    mapper_.Handle(Finger(SDL_FINGERDOWN, 73, 0.0f, 0.0f));    // reuses the free id
    // Open touches are cancelled in id order, each at its last reported position; id 1 belongs to
    // finger 73 by now.
    mapper_.CancelAll();
    EXPECT_EQ(sink_.seen,
              (Seen{"began 1 320,400", "began 2 960,800", "moved 1 640,400", "ended 1 640,0",
                    "began 1 0,800", "cancelled 1 0,800", "cancelled 2 960,800"}));
}

TEST_F(InputMapperTest, EscapeAndBackspaceReachTheGameBothWaysWithoutRepeats) {
    // The result tells whether the event was used: a repeat and an unknown key return false and
    // add no line.
    EXPECT_TRUE(mapper_.Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE)));
    EXPECT_FALSE(mapper_.Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, 1)));
    EXPECT_TRUE(mapper_.Handle(KeyEvent(SDL_KEYUP, SDLK_ESCAPE)));
    EXPECT_TRUE(mapper_.Handle(KeyEvent(SDL_KEYUP, SDLK_BACKSPACE)));
    EXPECT_FALSE(mapper_.Handle(KeyEvent(SDL_KEYUP, SDLK_F13)));  // no meaning in the game
    EXPECT_EQ(sink_.seen, (Seen{"key 6 down", "key 6 up", "key 7 up"}));
}

// Flipped (natural) scrolling comes back to the player's sense of up; a sideways turn and
// a touch pad's copy of a finger are no turn of the wheel.
TEST_F(InputMapperTest, TheWheelGoesThroughInNotchesUpAwayFromThePlayer) {
    EXPECT_TRUE(mapper_.Handle(WheelEvent(-2)));
    EXPECT_TRUE(mapper_.Handle(WheelEvent(1, SDL_MOUSEWHEEL_FLIPPED, 0, 0, 400)));
    EXPECT_FALSE(mapper_.Handle(WheelEvent(0)));
    EXPECT_FALSE(mapper_.Handle(WheelEvent(3, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID)));
    // With the pointer's place, in design units.
    EXPECT_EQ(sink_.seen, (Seen{"wheel -2 640,400", "wheel -1 0,0"}));
}

}  // namespace
