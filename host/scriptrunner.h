// Plays a parsed script against the shell: each step becomes input, frames of the fixed
// frame time, a screenshot, or a lifecycle change. The runner owns no state of its own; the
// target is the shell (or a recorder in tests).
#pragma once

#include <string>

#include "inputmapper.h"
#include "script.h"

namespace host {

class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    // Where taps, drags, keys and the wheel go; touch id 0, as from the mouse, and the
    // fingers 1 and 2 for a pinch.
    virtual InputSink& Input() = 0;
    // Runs one frame of the fixed frame time.
    virtual void Frame() = 0;
    // Saves the current frame as NAME.png; false with a message when it cannot.
    virtual bool Screenshot(const std::string& name, std::string& error) = 0;
    // Writes the process's resident and peak memory as one line named NAME.
    virtual void ReportMemory(const std::string& name) = 0;
    virtual void Background() = 0;
    virtual void Foreground() = 0;
    virtual void LoseContext() = 0;
    // The window (or the off-screen frame) takes the size in pixels.
    virtual void Resize(int width, int height) = 0;
    // The window lost the keyboard focus (another window came to the front).
    virtual void FocusLost() = 0;
    // Runs frames in real time for the seconds.
    virtual void WaitReal(double seconds) = 0;
    // Runs frames in real time until no download is pending; false with a message when
    // some are still running after the given seconds.
    virtual bool WaitForDownloads(double seconds, std::string& error) = 0;
    // Runs frames in real time until a download still running has reported at least the
    // percentage; false with a message when none runs (any more) or after the seconds.
    virtual bool WaitForProgress(int percent, double seconds, std::string& error) = 0;
    // Runs frames in real time until no program the game started still runs; false with a
    // message when some do after the given seconds.
    virtual bool WaitForPrograms(double seconds, std::string& error) = 0;
    // Runs as a player's run does for the seconds of real time, waiting for input while
    // nothing changes, then writes a line with the CPU time it cost.
    virtual void Idle(double seconds) = 0;
    // True once the run must end early (the window was closed, the game asked to exit).
    virtual bool ShouldStop() const = 0;
};

// Frames a wait of the given seconds lasts: the nearest whole number, at least one.
int FramesFor(double seconds, double frameTime);

// Runs the steps in order up to the end or a quit step. A failing step stops the run with
// error "LINE: message".
bool RunScript(const Script& script, ScriptTarget& target, double frameTime, std::string& error);

}  // namespace host
