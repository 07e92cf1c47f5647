// A shared library opened while the program runs instead of when it starts. Every library
// an executable names is mapped, relocated and initialised before main, and the heavy ones
// (fonts with their shaping stack, audio with its codecs, the download stack) cost several
// times what a bare SDL window does; opened here they cost only when first used, and a load
// started in the background is paid for off the frame thread.
//
// Open() opens it on first use (later calls wait for a load in progress, then answer at
// once); LoadInBackground() starts that on a worker thread, which the destructor joins. The
// library stays loaded for the life of the process: code of it may still run (an audio
// callback, an exit handler) when its users are gone. Thread-safe.
//
// Bind names the library's functions by their declared types, so a call through the bound
// pointer is checked against the library's own header:
//     decltype(&TTF_Init) init = nullptr;
//     library.Bind(init, "TTF_Init");
#pragma once

#include <mutex>
#include <string>
#include <thread>

namespace engine {

class SharedLibrary {
public:
    explicit SharedLibrary(std::string soname);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // False (and a log line) when the library cannot be opened.
    bool Open();
    // Starts opening it on a worker thread; does nothing once a load has started.
    void LoadInBackground();

    // Looks the function up, opening the library first if need be; false (and fn null)
    // when it is missing or the library cannot be opened.
    template <typename F>
    bool Bind(F*& fn, const char* name) {
        fn = reinterpret_cast<F*>(Find(name));
        return fn != nullptr;
    }

private:
    void* Find(const char* name);

    const std::string soname_;
    std::once_flag once_;
    void* handle_ = nullptr;  // written once inside once_
    std::mutex loaderMutex_;
    std::thread loader_;
};

}  // namespace engine
