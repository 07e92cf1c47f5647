#include "scriptrunner.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr int kScriptTouchId = 0;

void Frames(ScriptTarget& target, int count) {
    for (int i = 0; i < count && !target.ShouldStop(); ++i) {
        target.Frame();
    }
}

void Tap(ScriptTarget& target, engine::Vec2 at) {
    target.Input().TouchBegan(kScriptTouchId, at);
    target.Frame();
    target.Input().TouchEnded(kScriptTouchId, at);
    target.Frame();
}

// The finger moves in equal steps, one per frame, and lifts where the last step ended.
void Drag(ScriptTarget& target, engine::Vec2 from, engine::Vec2 to, int frames) {
    target.Input().TouchBegan(kScriptTouchId, from);
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        target.Frame();
        target.Input().TouchMoved(kScriptTouchId, from + (to - from) * t);
    }
    target.Frame();
    target.Input().TouchEnded(kScriptTouchId, to);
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
    return std::max(1, static_cast<int>(std::lround(seconds / frameTime)));
}

bool RunScript(const Script& script, ScriptTarget& target, double frameTime, std::string& error) {
    using Kind = ScriptStep::Kind;
    for (const ScriptStep& step : script.steps) {
        if (target.ShouldStop()) {
            return true;
        }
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
            case Kind::Wait:
                Frames(target, step.frames > 0 ? step.frames : FramesFor(step.seconds, frameTime));
                break;
            case Kind::WaitDownloads: {
                std::string problem;
                if (!target.WaitForDownloads(step.seconds, problem)) {
                    error = std::to_string(step.line) + ": " + problem;
                    return false;
                }
                break;
            }
            case Kind::WaitProgress: {
                std::string problem;
                if (!target.WaitForProgress(step.percent, step.seconds, problem)) {
                    error = std::to_string(step.line) + ": " + problem;
                    return false;
                }
                break;
            }
            case Kind::Screenshot: {
                std::string problem;
                if (!target.Screenshot(step.name, problem)) {
                    error = std::to_string(step.line) + ": " + problem;
                    return false;
                }
                break;
            }
            case Kind::Idle:
                target.Idle(step.seconds);
                break;
            case Kind::Memory:
                target.ReportMemory(step.name);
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
            case Kind::Quit:
                return true;
        }
    }
    return true;
}

}  // namespace host
