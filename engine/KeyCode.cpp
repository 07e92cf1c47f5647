/*
 * Translates an SDL keycode into the engine's own KeyCode without keeping any state. Letters,
 * digits and F1 to F12 are mapped by their distance from the first key of their run, and other
 * keys through a table of pairs searched in order. A key that matches nothing comes out as
 * KeyCode::None.
 */
#include "engine/KeyCode.h"

#include <SDL_keycode.h>

namespace engine {

namespace {

struct KeyPair {
    SDL_Keycode sdl;
    KeyCode code;
};

// Several SDL keys may share one code, so the mapping cannot be reversed: both Shift keys give
// Shift, and the keypad digits give the same codes as the digit row.
constexpr KeyPair kSpecialKeys[] = {
    {SDLK_PAUSE, KeyCode::Pause},
    {SDLK_SCROLLLOCK, KeyCode::ScrollLock},
    {SDLK_PRINTSCREEN, KeyCode::Print},
    {SDLK_SYSREQ, KeyCode::SysReq},
    {SDLK_ESCAPE, KeyCode::Escape},
    {SDLK_AC_BACK, KeyCode::Back},
    {SDLK_BACKSPACE, KeyCode::Backspace},
    {SDLK_TAB, KeyCode::Tab},
    {SDLK_RETURN, KeyCode::Return},
    {SDLK_CAPSLOCK, KeyCode::CapsLock},
    {SDLK_LSHIFT, KeyCode::Shift},
    {SDLK_RSHIFT, KeyCode::Shift},
    {SDLK_LCTRL, KeyCode::Ctrl},
    {SDLK_RCTRL, KeyCode::Ctrl},
    {SDLK_LALT, KeyCode::Alt},
    {SDLK_RALT, KeyCode::Alt},
    {SDLK_MENU, KeyCode::Menu},
    {SDLK_APPLICATION, KeyCode::Menu},
    {SDLK_INSERT, KeyCode::Insert},
    {SDLK_HOME, KeyCode::Home},
    {SDLK_PAGEUP, KeyCode::PageUp},
    {SDLK_DELETE, KeyCode::Delete},
    {SDLK_END, KeyCode::End},
    {SDLK_PAGEDOWN, KeyCode::PageDown},
    {SDLK_LEFT, KeyCode::LeftArrow},
    {SDLK_RIGHT, KeyCode::RightArrow},
    {SDLK_UP, KeyCode::UpArrow},
    {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_KP_ENTER, KeyCode::KeypadEnter},
    {SDLK_KP_PLUS, KeyCode::KeypadPlus},
    {SDLK_KP_MINUS, KeyCode::KeypadMinus},
    {SDLK_SPACE, KeyCode::Space},
    {SDLK_PLUS, KeyCode::Plus},
    {SDLK_MINUS, KeyCode::Minus},
    {SDLK_EQUALS, KeyCode::Equals},
    {SDLK_KP_0, KeyCode::Digit0},
    {SDLK_KP_1, KeyCode::Digit1},
    {SDLK_KP_2, KeyCode::Digit2},
    {SDLK_KP_3, KeyCode::Digit3},
    {SDLK_KP_4, KeyCode::Digit4},
    {SDLK_KP_5, KeyCode::Digit5},
    {SDLK_KP_6, KeyCode::Digit6},
    {SDLK_KP_7, KeyCode::Digit7},
    {SDLK_KP_8, KeyCode::Digit8},
    {SDLK_KP_9, KeyCode::Digit9},
};

constexpr SDL_Keycode kFunctionKeys[] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                         SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};

// Relies on KeyCode giving consecutive values to A to Z, Digit0 to Digit9 and F1 to F12; SDLK_c is
// 2 past SDLK_a, so it becomes A + 2.
KeyCode Offset(KeyCode first, int offset) {
    return static_cast<KeyCode>(static_cast<int>(first) + offset);
}

}  // namespace

KeyCode KeyCodeFromSdl(int32_t sdlKeycode) {
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) {
        return Offset(KeyCode::A, sdlKeycode - SDLK_a);
    }
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) {
        return Offset(KeyCode::Digit0, sdlKeycode - SDLK_0);
    }
    // The index in kFunctionKeys is the distance from F1, so the table must stay in order and hold
    // at least the 12 entries counted here.
    for (int i = 0; i < 12; ++i) {
        if (kFunctionKeys[i] == sdlKeycode) {
            return Offset(KeyCode::F1, i);
        }
    }
    for (const KeyPair& pair : kSpecialKeys) {
        if (pair.sdl == sdlKeycode) {
            return pair.code;
        }
    }
    return KeyCode::None;
}

}  // namespace engine
