// The display-statistics overlay: frames per second, the time the engine spent on the last
// frame, the render commands it drew and the live reference-counted objects, in a small
// built-in pixel font at the window's bottom-left corner, above everything else. Owned by
// the director, drawn while Director::SetDisplayStats(true); the text refreshes twice a
// second of real time.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "engine/RenderCommand.h"
#include "engine/Texture.h"

namespace engine {

class GLView;
class Renderer;

class StatsOverlay {
public:
    // Records one finished frame: its duration in seconds and its render command count.
    void FrameDone(double seconds, size_t commands);
    // Adds the overlay's command for this frame.
    void Draw(Renderer& renderer, const GLView& view);
    // The text shown (for tests and logs).
    const std::string& GetText() const { return text_; }

private:
    void Refresh(const std::string& text);

    uint64_t windowStartMs_ = 0;
    unsigned framesInWindow_ = 0;
    double secondsInWindow_ = 0;
    size_t lastCommands_ = 0;
    std::string text_;
    RefPtr<Texture> texture_;
    QuadCommand command_;
};

}  // namespace engine
