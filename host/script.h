// The headless script language: one step per line, driving the real game through the same
// paths as a player's input. See "Headless scripts" in the README for the language.
//
//   tap X Y                      touch down and up at a design point (two frames)
//   drag X1 Y1 X2 Y2 FRAMES      touch down, FRAMES equal moves, lift (FRAMES + 2 frames)
//   hover X Y                    the mouse pointer moves to a design point, no button down
//                                (one frame)
//   key NAME                     press and release a key (two frames): back, backspace,
//                                a..z, 0..9, plus, minus, equals, space, return, left,
//                                right, up, down, pageup, pagedown
//   wheel X Y NOTCHES            the mouse wheel turns over a design point (one frame);
//                                positive away from the player
//   pinch X Y D1 D2 FRAMES       two fingers around a design point, apart by D1 and then
//                                by D2 in FRAMES equal moves, lift (FRAMES + 2 frames)
//   size WxH                     the window (or the off-screen frame) takes that size in
//                                pixels (one frame)
//   focus-lost                   the window loses the keyboard focus (one frame)
//   wait-real S                  frames in real time for S seconds
//   wait N | wait Ss             N frames, or S seconds of game time (S may have fractions)
//   wait-downloads [S]           frames in real time until no download is pending; fails
//                                after S seconds (default 30)
//   wait-progress P [S]          frames in real time until a running download has reported
//                                P percent; fails when none runs, or after S seconds
//   wait-programs [S]            frames in real time until no program the game started (a
//                                folder chooser, the photo tool) runs; fails after S seconds
//   screenshot NAME              the current frame as NAME.png in the screenshots folder
//   idle Ss                      S seconds of real time as in a player's run (frames only
//                                when something changes), then a line on standard output
//                                with the CPU time the process used meanwhile
//   memory NAME                  a line on standard output with the process's resident and
//                                peak memory, for measuring what a scene holds
//   background | foreground      the application goes to the background / comes back
//   lose-context                 the graphics context is lost and recreated
//   quit                         ends the run (the end of the script does too)
//
// Everything after "#" is a comment; blank lines are ignored.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/KeyCode.h"
#include "engine/Math.h"

namespace host {

struct ScriptStep {
    enum class Kind {
        Tap,
        Drag,
        Hover,
        Key,
        Wheel,
        Pinch,
        Resize,
        FocusLost,
        Wait,
        WaitReal,
        WaitDownloads,
        WaitProgress,
        WaitPrograms,
        Idle,
        Screenshot,
        Memory,
        Background,
        Foreground,
        LoseContext,
        Quit
    };

    // How long wait-downloads, wait-progress and wait-programs wait when the script does not
    // say.
    static constexpr double kDownloadWaitSeconds = 30.0;

    Kind kind = Kind::Quit;
    int line = 0;          // 1-based line in the script file
    engine::Vec2 from;     // tap, hover, wheel and pinch point, drag start
    engine::Vec2 to;       // drag end; pinch: the distances apart at the start and the end
    float notches = 0.0f;  // wheel
    int width = 0;         // size
    int height = 0;
    int frames = 0;        // drag, pinch and wait length in frames
    double seconds = 0.0;  // wait length in seconds (frames is then 0); the real-time waits' limit
    int percent = 0;       // wait-progress: the progress to wait for, 1 to 100
    std::string keyName;   // key: the name as written
    engine::KeyCode keyCode = engine::KeyCode::None;  // key: the engine's key code
    std::string name;  // screenshot file name without ".png"; the memory line's name
};

struct Script {
    std::vector<ScriptStep> steps;
    bool HasScreenshots() const;
};

// Scripts are short hand-written files: anything beyond these is not a script, and is
// refused before it can cost time or memory.
constexpr size_t kMaxScriptBytes = 4 * 1024 * 1024;
constexpr size_t kMaxScriptLineBytes = 4096;

// Parses a whole script. On the first bad line returns false, with error reading
// "LINE: what is wrong" (the caller prefixes the file name). Words of the script quoted in
// the message are shown escaped and cut short (Printable).
bool ParseScript(const std::string& text, Script& script, std::string& error);

// Reads and parses the script file at path: only a regular file of at most kMaxScriptBytes.
// A folder, a device, a FIFO (which is not waited on) or a larger file is refused with
// error "PATH is ..."; a bad line with "PATH:LINE: ...".
bool LoadScriptFile(const std::string& path, Script& script, std::string& error);

}  // namespace host
