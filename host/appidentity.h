// The application's fixed identity on the desktop: the package name a mobile store would
// know it by. It names the game's private folder inside the storage folder.
#pragma once

namespace host {
inline constexpr const char* kPackageName = "org.duoscope.game";
}
