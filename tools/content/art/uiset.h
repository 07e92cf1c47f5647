// The game's UI frames, one picture per sprite-frame name, for the two sheets: "main1" (every
// scene's buttons, switches, tools, marks, tiles and the dialog background) and "start_game"
// (the start scene's page dots, featured frame and play button). Sizes follow the scene
// layouts in the 1280 x 800 design space.
#pragma once

#include <string>
#include <vector>

#include "io/pixmap.h"

namespace art {

struct Frame {
    std::string name;  // the frame name, e.g. "btn11.png"
    tool::Pixmap picture;
};

std::vector<Frame> MainSheetFrames();
std::vector<Frame> StartSheetFrames();
// The settings scene's own controls, in a sheet that goes with the scene.
std::vector<Frame> SettingsSheetFrames();
// Frames shipped as pictures of their own rather than in a sheet: the dialog's box shows only
// while a dialog is up, and in the main sheet it held 1.1 MiB in every scene that never opens one.
std::vector<Frame> LoneFrames();

}  // namespace art
