/*
 * Plays the parsed steps in order against a ScriptTarget, which supplies the input, the frames and
 * the waits. RunScript offers each step first to RunCheckedStep, for the kinds that can fail with
 * a message, and then to RunStep for the rest. Gestures are spread over frames: an input event is
 * sent, then a frame runs, so that the game can react before the next event.
 */
#include "scriptrunner.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace host {

namespace {

// Shared by Tap and Drag, which lift the finger before they return. Pinch takes the next two
// numbers.
constexpr int kScriptTouchId = 0;

void Frames(ScriptTarget& target, int count) {
    // The stop request is checked before each frame, so a long wait ends early.
    for (int i = 0; i < count && !target.ShouldStop(); ++i) {
        target.Frame();
    }
}

void Tap(ScriptTarget& target, engine::Vec2 at) {
    target.Input().TouchBegan(kScriptTouchId, at);
    // Without this frame the touch would begin and end within the same one.
    target.Frame();
    target.Input().TouchEnded(kScriptTouchId, at);
    target.Frame();
}

// The finger moves in equal steps, one per frame, and lifts where the last step ended.
void Drag(ScriptTarget& target, engine::Vec2 from, engine::Vec2 to, int frames) {
    target.Input().TouchBegan(kScriptTouchId, from);
    // From x 100 to 200 in 4 frames the moves go to 125, 150, 175 and 200. The division needs
    // frames of at least 1, which the parser ensures. A stop request is not checked here, so the
    // finger is still lifted.
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        target.Frame();
        target.Input().TouchMoved(kScriptTouchId, from + (to - from) * t);
    }
    target.Frame();
    target.Input().TouchEnded(kScriptTouchId, to);
    target.Frame();
}

// Two fingers on either side of the point, level with it, moving apart (or together) in
// equal steps.
void Pinch(ScriptTarget& target, engine::Vec2 at, float from, float to, int frames) {
    constexpr int kFingers[2] = {kScriptTouchId + 1, kScriptTouchId + 2};
    // Half the distance goes to each side: 100 apart around (300, 200) gives (250, 200) and (350,
    // 200).
    const auto place = [&](float apart) {
        return std::array<engine::Vec2, 2>{at - engine::Vec2(apart / 2, 0),
                                           at + engine::Vec2(apart / 2, 0)};
    };
    const auto start = place(from);
    target.Input().TouchBegan(kFingers[0], start[0]);
    target.Input().TouchBegan(kFingers[1], start[1]);
    // Kept outside the loop because the fingers must lift where the last move left them.
    std::array<engine::Vec2, 2> now = start;
    for (int i = 1; i <= frames; ++i) {
        target.Frame();
        // The distance, not the position, is interpolated: from 100 to 300 in 4 frames it is 150,
        // 200, 250 and 300.
        now = place(from + (to - from) * static_cast<float>(i) / static_cast<float>(frames));
        target.Input().TouchMoved(kFingers[0], now[0]);
        target.Input().TouchMoved(kFingers[1], now[1]);
    }
    target.Frame();
    target.Input().TouchEnded(kFingers[0], now[0]);
    target.Input().TouchEnded(kFingers[1], now[1]);
    target.Frame();
}

void PressKey(ScriptTarget& target, engine::KeyCode code) {
    target.Input().Key(code, true);
    target.Frame();
    target.Input().Key(code, false);
    target.Frame();
}

}  // namespace

int FramesFor(double seconds, double frameTime) {
    // Rounds to the nearest frame but never below one: at 1/60 s a frame, 0.5 s gives 30, and
    // 0.001 s rounds to 0 and becomes 1. frameTime must be above 0.
    return std::max(1, static_cast<int>(std::lround(seconds / frameTime)));
}

namespace {

// The steps that wait on the target and can fail; false with the message.
bool RunCheckedStep(const ScriptStep& step, ScriptTarget& target, std::string& problem) {
    using Kind = ScriptStep::Kind;
    switch (step.kind) {
        case Kind::WaitDownloads:
            return target.WaitForDownloads(step.seconds, problem);
        case Kind::WaitPrograms:
            return target.WaitForPrograms(step.seconds, problem);
        case Kind::WaitProgress:
            return target.WaitForProgress(step.percent, step.seconds, problem);
        case Kind::Screenshot:
            return target.Screenshot(step.name, problem);
        // True here means only that the step is not one of these kinds; RunStep handles it next.
        default:
            return true;
    }
}

// Every other step; false for quit.
bool RunStep(const ScriptStep& step, ScriptTarget& target, double frameTime) {
    using Kind = ScriptStep::Kind;
    switch (step.kind) {
        case Kind::Tap:
            Tap(target, step.from);
            break;
        case Kind::Hover:
            target.Input().PointerMoved(step.from);
            target.Frame();
            break;
        case Kind::Drag:
            Drag(target, step.from, step.to, step.frames);
            break;
        case Kind::Key:
            PressKey(target, step.keyCode);
            break;
        case Kind::Wheel:
            target.Input().Wheel(step.notches, step.from);
            target.Frame();
            break;
        case Kind::Pinch:
            // to holds the two finger distances here, not a point.
            Pinch(target, step.from, step.to.x, step.to.y, step.frames);
            break;
        case Kind::Resize:
            target.Resize(step.width, step.height);
            target.Frame();
            break;
        case Kind::FocusLost:
            target.FocusLost();
            target.Frame();
            break;
        case Kind::Wait:
            // A wait given in seconds has frames at 0 and is converted with the frame time of this
            // run.
            Frames(target, step.frames > 0 ? step.frames : FramesFor(step.seconds, frameTime));
            break;
        case Kind::WaitReal:
            target.WaitReal(step.seconds);
            break;
        case Kind::Idle:
            target.Idle(step.seconds);
            break;
        case Kind::Background:
            target.Background();
            break;
        case Kind::Foreground:
            target.Foreground();
            break;
        case Kind::LoseContext:
            target.LoseContext();
            break;
        case Kind::Memory:
            target.ReportMemory(step.name);
            break;
        case Kind::Quit:
            return false;
        // Reached by the kinds RunCheckedStep has already carried out.
        default:
            break;
    }
    return true;
}

}  // namespace

bool RunScript(const Script& script, ScriptTarget& target, double frameTime, std::string& error) {
    for (const ScriptStep& step : script.steps) {
        // A stop request ends the run as a success, just as quit does; only a failed checked step
        // returns false.
        if (target.ShouldStop()) {
            return true;
        }
        std::string problem;
        if (!RunCheckedStep(step, target, problem)) {
            // Same "LINE: message" form as ParseScript uses, so a caller can put the file name in
            // front of either.
            error = std::to_string(step.line) + ": " + problem;
            return false;
        }
        if (!RunStep(step, target, frameTime)) {
            return true;
        }
    }
    return true;
}

}  // namespace host
