#include "engine/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

#include "engine/Log.h"

namespace engine {

SharedLibrary::SharedLibrary(std::string soname) : soname_(std::move(soname)) {}

SharedLibrary::~SharedLibrary() {
    const std::lock_guard<std::mutex> lock(loaderMutex_);
    if (loader_.joinable()) {
        loader_.join();
    }
}

bool SharedLibrary::Open() {
    std::call_once(once_, [this] {
        handle_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            const char* error = dlerror();
            DUO_LOGE("engine", "cannot open %s: %s", soname_.c_str(),
                     error != nullptr ? error : "unknown error");
        }
    });
    return handle_ != nullptr;
}

void SharedLibrary::LoadInBackground() {
    const std::lock_guard<std::mutex> lock(loaderMutex_);
    if (!loader_.joinable()) {
        loader_ = std::thread([this] { Open(); });
    }
}

void* SharedLibrary::Find(const char* name) {
    // Through Open, so that handle_ is read only once its call_once has finished.
    if (!Open()) {
        return nullptr;
    }
    void* symbol = dlsym(handle_, name);
    if (symbol == nullptr) {
        DUO_LOGE("engine", "%s has no %s", soname_.c_str(), name);
    }
    return symbol;
}

}  // namespace engine
