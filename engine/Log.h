// Debug logging of the platform: every line carries a subsystem tag.
// The default sink writes "D/<tag>: <text>" to stderr; tests install their own to read lines.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink =
    std::function<void(LogLevel level, const std::string& tag, const std::string& text)>;

// Replaces the sink; an empty function restores the default one.
void SetLogSink(LogSink sink);

// printf-style formatting into one line.
void Log(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define DUO_LOGD(tag, ...) ::engine::Log(::engine::LogLevel::Debug, tag, __VA_ARGS__)
#define DUO_LOGI(tag, ...) ::engine::Log(::engine::LogLevel::Info, tag, __VA_ARGS__)
#define DUO_LOGW(tag, ...) ::engine::Log(::engine::LogLevel::Warning, tag, __VA_ARGS__)
#define DUO_LOGE(tag, ...) ::engine::Log(::engine::LogLevel::Error, tag, __VA_ARGS__)

}  // namespace engine
