/*
 * Writes log lines to stderr and, while a Capture exists, stores them in it as well. A mutex keeps
 * writes from different threads apart. Captures nest like a stack: each remembers the one before
 * it and puts it back when destroyed, and only the innermost receives lines.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kravix {
namespace {

// Matching is case-sensitive, and an unset or unknown value gives Info, so "DEBUG" does too.
LogLevel LevelFromEnvironment() {
    const char* v = std::getenv("KRAVIX_LOG");
    if (!v) return LogLevel::Info;
    if (!std::strcmp(v, "debug")) return LogLevel::Debug;
    if (!std::strcmp(v, "warning")) return LogLevel::Warning;
    if (!std::strcmp(v, "error")) return LogLevel::Error;
    return LogLevel::Info;
}

LogLevel& Level() {
    static LogLevel level = LevelFromEnvironment();
    return level;
}

Log::Capture*& ActiveCapture() {
    static Log::Capture* capture = nullptr;
    return capture;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

// The embedded room server logs from its own thread.
std::mutex& WriteMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard<std::mutex> lock(WriteMutex());
    Capture* capture = ActiveCapture();
    if (capture) {
        // Stored before the level check, so a capture also gets lines too low for stderr.
        capture->lines_.push_back({level, std::string(text)});
        if (capture->quiet_) return;
    }
    if (level < Level()) return;
    // A string_view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()),
                 text.data());
}

void Log::SetLevel(LogLevel level) {
    Level() = level;
}
LogLevel Log::GetLevel() {
    return Level();
}

Log::Capture::Capture(bool quiet) : quiet_(quiet), previous_(ActiveCapture()) {
    ActiveCapture() = this;
}

// Captures must end in the reverse order of their creation, or a finished one could become active
// again.
Log::Capture::~Capture() {
    ActiveCapture() = previous_;
}

bool Log::Capture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

size_t Log::Capture::Count(std::string_view text) const {
    size_t n = 0;
    // Only a whole line counts: "refused" does not match "OpenAL refused the sound".
    for (const auto& line : lines_)
        if (line.text == text) ++n;
    return n;
}

}  // namespace kravix
