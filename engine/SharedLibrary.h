// A shared library opened while the program runs instead of when it starts. Every library
// an executable names is mapped, relocated and initialised before main, and the heavy ones
// (fonts with their shaping stack, audio with its codecs, the download stack) cost several
// times what a bare SDL window does; opened here they cost only when first used, and a load
// asked for in the background is paid for off the frame thread.
//
// Open() opens it on first use (later calls wait for a load in progress, then answer at
// once). LoadInBackground() queues it for one worker thread that opens the queued libraries
// in the order asked (side by side they would only wait for the dynamic loader's lock in
// turn); the worker is joined at exit, leaving what it has not begun. A library stays loaded
// for the life of the process: code of it may still run (an audio callback, an exit handler)
// when its users are gone. Thread-safe. Meant to be a function's static: it has nothing to
// destroy, so the worker may still be opening it while statics made after it go at exit.
//
// Bind names the library's functions by their declared types, so a call through the bound
// pointer is checked against the library's own header:
//     decltype(&TTF_Init) init = nullptr;
//     library.Bind(init, "TTF_Init");
#pragma once

#include <atomic>
#include <mutex>

namespace engine {

class SharedLibrary {
public:
    // soname: a string that lives as long as the program (a literal).
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // False (and a log line) when the library cannot be opened.
    bool Open();
    // Queues it for the background worker; the first call counts.
    void LoadInBackground();
    // Whether a load has finished, opened or not; never waits.
    bool IsSettled() const { return settled_.load(); }

    // Looks the function up, opening the library first if need be; false (and fn null)
    // when it is missing or the library cannot be opened.
    template <typename F>
    bool Bind(F*& fn, const char* name) {
        fn = reinterpret_cast<F*>(Find(name));
        return fn != nullptr;
    }

private:
    void* Find(const char* name);

    const char* const soname_;
    std::once_flag once_;
    void* handle_ = nullptr;  // written once inside once_
    std::atomic<bool> settled_ = false;
    std::atomic<bool> queued_ = false;
};

}  // namespace engine
