/*
 * Formats printf-style messages and passes each finished line to one process-wide sink, or to
 * stderr when no sink is set.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {

LogSink& Sink() {
    // Built on first use, so logging also works from static initialisers in other files.
    static LogSink sink;
    return sink;
}

char LevelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return 'D';
        case LogLevel::Info:
            return 'I';
        case LogLevel::Warning:
            return 'W';
        case LogLevel::Error:
            return 'E';
    }
    return '?';
}

}  // namespace

void SetLogSink(LogSink sink) {
    Sink() = std::move(sink);
}

void Log(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Formatting uses up an argument list, so the measuring pass takes a copy and the writing pass
    // the original.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (needed > 0) {
        // One extra byte holds the terminating zero: "abc" measures 3 and needs 4.
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(needed));
    }
    va_end(args);

    if (Sink()) {
        Sink()(level, tag, text);
    } else {
        std::fprintf(stderr, "%c/%s: %s\n", LevelLetter(level), tag, text.c_str());
    }
}

}  // namespace engine
