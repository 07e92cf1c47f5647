/*
 * Receives the host's calls, converts their texts through HostUtf8 and passes them to the
 * singleton that does the work; a text that does not convert turns the call into nothing.
 * DuoNativeInitRenderer either starts the application or rebuilds what the lost graphics context
 * held, going by whether the Director has a view. A view factory therefore has to be set before
 * the start that makes the view.
 */
#include "native_entry.h"

#include "app/appdelegate.h"
#include "app/enviroment.h"
#include "app/messagemgr.h"
#include "content/downloadmgr.h"
#include "content/gdata.h"
#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "scenes/scenemgr.h"

namespace host {

namespace {

// Being a local static, the factory exists from its first use, whatever the order in which other
// files' statics are set up. It begins empty, and MakeView then falls back to the engine's own
// view.
ViewFactory& Factory() {
    static ViewFactory factory;
    return factory;
}

engine::GLView* MakeView(const char* title, int width, int height) {
    if (Factory()) {
        return Factory()(title, width, height);
    }
    return engine::GLView::Create(title);
}

// The one application object, made on first use and kept to the end of the process.
CAppDelegate& TheApplication() {
    // Made once even if two threads arrive together. The lambdas look up their singletons when
    // called, not when the application is made.
    static CAppDelegate application(
        [] { CSceneMgr::Instance().Run(); },
        [](bool background) { CGData::Instance().SetEnterBackGround(background); });
    return application;
}

void InitFirst(int width, int height) {
    DUO_LOGD("main", "%s", "native init");
    engine::GLView* view = MakeView("Android app", width, height);
    // The Director still has no view after this return, so the next DuoNativeInitRenderer tries
    // the first start again.
    if (view == nullptr) {
        DUO_LOGE("main", "%s", "native init: no view for the surface");
        return;
    }
    view->SetFrameSize(static_cast<float>(width), static_cast<float>(height));
    // From here on a further DuoNativeInitRenderer takes the recreate path. Run comes last so that
    // the application starts with a sized view in place.
    engine::Director::Instance().SetOpenGLView(view);
    DUO_LOGD("main", "%s", "create application");
    TheApplication().Run();
}

// The graphics context was lost and a new one is in place: the engine's state and its own
// textures come back first, then the game refills the textures it made from its own pixels.
void InitRecreate() {
    DUO_LOGD("main", "%s", "native init recreate");
    engine::Director& director = engine::Director::Instance();
    engine::Renderer& renderer = director.GetRenderer();
    renderer.InvalidateStateCache();
    renderer.InitPrimitives();
    engine::TextureCache::Instance().ReloadAllTextures();
    director.DispatchRendererRecreated();
    CGData& data = CGData::Instance();
    // Flipped, not set: after two recreations it is back at its first value, so only a change in
    // it shows that one took place.
    data.SetGlRestore(!data.GetGlRestore());
    renderer.RestoreDefaults();
}

}  // namespace

// The application made here is the same object InitFirst later runs; its Run is not called yet.
void PrepareFirstScene() {
    TheApplication();  // installs the content reader the decoders read through
    CSceneMgr::PrepareLaunch();
}

// Affects later MakeView calls only; a view the Director already has stays. An empty factory
// brings back the engine's own.
void SetViewFactory(ViewFactory factory) {
    Factory() = std::move(factory);
}

}  // namespace host

extern "C" void DuoNativeSetEnvironment(const DuoHostString* externalStorageDir,
                                        const DuoHostString* packageName,
                                        const DuoHostString* userId) {
    const host::HostUtf8 storage(externalStorageDir);
    const host::HostUtf8 package(packageName);
    const host::HostUtf8 user(userId);
    if (!storage.Ok() || !package.Ok() || !user.Ok()) {
        return;
    }
    // The package name serves as both the second and the fourth argument.
    CEnviroment::Instance().Init(storage.Str(), package.Str(), user.Str(), package.Str());
}

extern "C" void DuoNativePrepare(void) {
    host::PrepareFirstScene();
}

extern "C" void DuoNativeInitRenderer(int width, int height) {
    if (engine::Director::Instance().GetOpenGLView() == nullptr) {
        host::InitFirst(width, height);
    } else {
        host::InitRecreate();
    }
}

extern "C" void DuoNativeDownloadProgress(const DuoHostString* url, int progress) {
    const host::HostUtf8 address(url);
    if (address.Ok()) {
        CDownloadMgr::Instance().OnProgress(address.Str(), progress);
    }
}

extern "C" void DuoNativeDownloadComplete(const DuoHostString* url, int status) {
    const host::HostUtf8 address(url);
    if (address.Ok()) {
        // Status 0 makes the first flag false and any other value, negative ones included, makes
        // it true; the second is true for kUnchangedStatus alone.
        CDownloadMgr::Instance().OnComplete(address.Str(), status != 0,
                                            status == CDownloadMgr::kUnchangedStatus);
    }
}

extern "C" void DuoNativeMessage(int id, int parameter, const DuoHostString* text) {
    const host::HostUtf8 message(text);
    // An empty text is still dispatched, but a null handle is not, so a host with no text to send
    // has to pass an empty one.
    if (message.Ok()) {
        CMessageMgr::Instance().DispatchMessage(id, parameter, message.Str());
    }
}
