// The native entry points through which a host shell starts the game and reports to it,
// with C linkage, as a mobile shell calls them. Every text arrives as a host string (see
// hoststring.h): it is converted and checked, and released again on every path; when a
// conversion yields no text the entry does nothing further. The entries return nothing and
// report no error to the host.
//
// The host must call set environment before the first renderer initialisation, and every
// entry on the thread that runs the frame loop.
#pragma once

#include <functional>
#include <string>

#include "hoststring.h"

namespace engine {
class GLView;
}

extern "C" {
// The external storage folder, the package name and the user identifier. Nothing is stored
// unless all three texts convert; the package name doubles as the application identifier.
void DuoNativeSetEnvironment(const DuoHostString* externalStorageDir,
                             const DuoHostString* packageName, const DuoHostString* userId);

// Optional, after DuoNativeSetEnvironment and before the rendering surface exists: the
// application object is made and what the game's first scene shows starts loading and
// decoding on worker threads, so that the scene finds it ready once the surface is.
void DuoNativePrepare(void);

// The rendering surface of width x height pixels is ready. The first call creates the view
// and the application object and launches the game; every later call means the graphics
// context was lost and has been recreated: the engine rebuilds its own textures and the game
// is told to refill the ones it made from its own pixels.
void DuoNativeInitRenderer(int width, int height);

// A download the game asked for (its address text) has progressed; the value reaches the
// download's callbacks unchanged.
void DuoNativeDownloadProgress(const DuoHostString* url, int progress);

// A download has ended: status nonzero means that the file is in place (and unpacked),
// zero that it failed.
void DuoNativeDownloadComplete(const DuoHostString* url, int status);

// A message from the host to the observers of its id.
void DuoNativeMessage(int id, int parameter, const DuoHostString* text);
}

namespace host {

// Makes the engine's view when the first renderer initialisation asks for one; null when it
// cannot. Without a factory the engine's own window is used. A host that already owns its
// surface (the desktop shell's window or off-screen frame) installs a factory that wraps it.
using ViewFactory = std::function<engine::GLView*(const std::string& title, int width, int height)>;
void SetViewFactory(ViewFactory factory);

// What DuoNativePrepare does.
void PrepareFirstScene();

}  // namespace host
