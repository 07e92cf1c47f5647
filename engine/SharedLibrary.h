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
// A library's functions are kept in a table: a struct of pointers declared with the types of
// the library's own header, so a call through one is checked against it. BindTable fills
// every listed member by its symbol's name, all or nothing:
//     struct TtfLibrary { decltype(&::TTF_Init) Init = nullptr; ... };
//     static TtfLibrary table;
//     const TtfLibrary* api = library.BindTable(table, Function(&TtfLibrary::Init, "TTF_Init"));
#pragma once

#include <atomic>
#include <mutex>

namespace engine {

// One member of a function table and the name of the symbol it takes.
template <class Table, class F>
struct LibraryFunction {
    F* Table::*member;
    const char* name;
};

template <class Table, class F>
constexpr LibraryFunction<Table, F> Function(F* Table::*member, const char* name) {
    return {member, name};
}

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

    // Binds every listed function of the table; the table when all were found, else null
    // (and a log line naming the first one missing).
    template <class Table, class... F>
    const Table* BindTable(Table& table, LibraryFunction<Table, F>... functions) {
        const bool bound = (Bind(table.*functions.member, functions.name) && ...);
        return bound ? &table : nullptr;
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
