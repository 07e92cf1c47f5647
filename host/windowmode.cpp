/*
 * Switches the window between its own place and fullscreen. SetFullscreen saves the windowed place
 * and size, then asks SDL for desktop fullscreen if HasWindowManager finds a manager, or calls
 * Cover if not. covering_ remembers which way was taken, so that leaving undoes the same one.
 */
#include "windowmode.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "engine/Log.h"

namespace host {

namespace {

// The window a manager names in the property, or 0 when the property is absent.
Window SupportingWindow(Display* display, Window on, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, on, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr) {
        // Xlib returns items of format 32 as longs, whatever their size in memory, so a Window can
        // be read straight from the data.
        found = *reinterpret_cast<Window*>(data);
    }
    // Xlib may hand over a buffer even when the type or count does not fit, so it is freed on
    // every path.
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

}  // namespace

bool HasWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before it is asked for the window's details.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    Display* display = info.info.x11.display;
    // With True the atom is looked up and not created; None means that no client has ever used the
    // name, so no manager has announced itself.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    // A manager that ended may leave the root's property behind; the window it names then
    // no longer carries the property itself.
    const Window named = SupportingWindow(display, DefaultRootWindow(display), check);
    return named != 0 && SupportingWindow(display, named, check) == named;
}

void WindowMode::SetFullscreen(bool fullscreen) {
    // Entering twice would save the fullscreen place and size over the windowed ones.
    if (fullscreen == fullscreen_) {
        return;
    }
    if (fullscreen) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        const bool done = HasWindowManager(window_)
                              ? SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0
                              : Cover();
        if (!done) {
            DUO_LOGW("host", "no fullscreen: %s", SDL_GetError());
            return;
        }
    } else if (covering_) {
        Uncover();
    } else {
        SDL_SetWindowFullscreen(window_, 0);
    }
    fullscreen_ = fullscreen;
}

bool WindowMode::Cover() {
    // The bounds are fetched before anything changes, so a failure leaves the window as it was.
    // They carry the display's position too: a second display may start at x 1920, not 0.
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) {
        return false;
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    covering_ = true;
    return true;
}

void WindowMode::Uncover() {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    covering_ = false;
}

}  // namespace host
