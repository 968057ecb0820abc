#pragma once
// Levelled log lines to standard error. Tests capture them with Log::Capture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kravix {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Write(LogLevel level, std::string_view text);
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Lines below this level are dropped (default Info; KRAVIX_LOG=debug|info|warning|error).
    static void SetLevel(LogLevel level);
    static LogLevel GetLevel();

    // While a capture lives, every line (whatever the level) is also kept in it; lines still go
    // to standard error unless the capture is quiet.
    class Capture {
      public:
        explicit Capture(bool quiet = true);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<LogLine>& lines() const { return lines_; }
        bool Contains(std::string_view text) const;
        size_t Count(std::string_view text) const;
        void Clear() { lines_.clear(); }

      private:
        friend class Log;
        std::vector<LogLine> lines_;
        bool quiet_;
        Capture* previous_;
    };
};

}  // namespace kravix
