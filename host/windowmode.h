// Fullscreen for the desktop window, toggled by F11 or Alt+Enter. Where a window manager runs,
// it is the manager's fullscreen (the window keeps its place among the others). On a bare X
// server nobody would resize the window on request, and SDL would go on believing it had the
// screen's size: there the window itself turns borderless and covers its display. Leaving
// fullscreen puts back the window's own place and size either way.
//
// Owned by the desktop shell, beside the window it manages (which outlives it).
#pragma once

#include <SDL2/SDL.h>

namespace host {

class WindowMode {
public:
    explicit WindowMode(SDL_Window* window) : window_(window) {}

    bool IsFullscreen() const { return fullscreen_; }
    void SetFullscreen(bool fullscreen);

private:
    bool Cover();
    void Uncover();

    SDL_Window* window_;
    bool fullscreen_ = false;
    bool covering_ = false;  // fullscreen made by the window itself, with no manager
    SDL_Rect windowed_{};    // the window's place and size before fullscreen
};

// Whether a window manager looks after the window: on X11, one that announces itself as the
// EWMH standard asks; always true elsewhere (a Wayland compositor is one).
bool HasWindowManager(SDL_Window* window);

}  // namespace host
