/*
 * Opens each shared library at most once, on the calling thread or on a single background thread.
 * LoadInBackground puts a library in the loader's queue and the worker calls Open on it; call_once
 * inside Open makes other callers wait for a load already running. Find goes through Open before
 * it looks a name up in the handle.
 */
#include "engine/SharedLibrary.h"

#include <dlfcn.h>

#include <condition_variable>
#include <deque>
#include <thread>
#include <type_traits>

#include "engine/Log.h"

namespace engine {

namespace {

// The background worker, made by the first library queued and joined when it goes at exit.
class Loader {
public:
    static Loader& Instance() {
        static Loader loader;
        return loader;
    }

    ~Loader() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Set under the lock, so the worker can't test its wait condition, miss the change and
            // then sleep through the notification.
            stop_ = true;
            queue_.clear();
        }
        wake_.notify_one();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    void Add(SharedLibrary* library) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(library);
            if (!thread_.joinable()) {
                thread_ = std::thread([this] { Work(); });
            }
        }
        wake_.notify_one();
    }

private:
    Loader() = default;

    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) {
                return;
            }
            SharedLibrary* library = queue_.front();
            queue_.pop_front();
            // Released during the load, so a frame thread calling Add doesn't wait for a slow
            // dlopen.
            lock.unlock();
            library->Open();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<SharedLibrary*> queue_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

static_assert(std::is_trivially_destructible_v<SharedLibrary>,
              "the background worker may use a library object during exit");

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {}

bool SharedLibrary::Open() {
    std::call_once(once_, [this] {
        handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            const char* error = dlerror();
            DUO_LOGE("engine", "cannot open %s: %s", soname_,
                     error != nullptr ? error : "unknown error");
        }
        // Set after a failure too: call_once counts the attempt as done, so a failed open is not
        // retried.
        settled_ = true;
    });
    return handle_ != nullptr;
}

void SharedLibrary::LoadInBackground() {
    // The exchange lets only the first caller queue the library, and one already settled never
    // starts the worker.
    if (!queued_.exchange(true) && !IsSettled()) {
        Loader::Instance().Add(this);
    }
}

void* SharedLibrary::Find(const char* name) {
    // Through Open, so that handle_ is read only once its call_once has finished.
    if (!Open()) {
        return nullptr;
    }
    void* symbol = dlsym(handle_, name);
    if (symbol == nullptr) {
        DUO_LOGE("engine", "%s has no %s", soname_, name);
    }
    return symbol;
}

}  // namespace engine
