#pragma once
// Whole-file reads and crash-safe whole-file writes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kravix {

// Why a read gave nothing.
enum class ReadFailure {
    Missing,     // no such file (or a link to nothing)
    NotAFile,    // a folder, FIFO, socket or device: never opened for reading
    TooLarge,    // past the size the caller allows
    Unreadable,  // no permission or an I/O error
};

// Save files are a few kilobytes; anything near this is not one.
inline constexpr size_t kMaxReadBytes = size_t{16} << 20;

// All bytes of a regular file; nullopt (with the reason in error and failure) when it cannot be
// read. A FIFO or device in the file's place is refused without blocking on it.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                  std::string* error = nullptr,
                                                  ReadFailure* failure = nullptr,
                                                  size_t maxBytes = kMaxReadBytes);

// A new file content written next to its target but not yet in its place.
struct StagedFile {
    std::filesystem::path target;
    std::filesystem::path temp;
};

// Writes the bytes to a temporary file of its own in the target's folder (unique per write, so
// writes that overlap never share one) and flushes them to the disk. Until Commit the old file
// stays as it was, whatever happens to the process.
std::optional<StagedFile> StageFile(const std::filesystem::path& target,
                                    std::span<const uint8_t> bytes, std::string* error = nullptr);
// Renames the staged file over its target, flushes the folder entry, and removes temporaries of
// the same target that processes which no longer run left behind.
bool CommitFile(const StagedFile& staged, std::string* error = nullptr);
// Stage plus Commit: the target holds either the old or the new content, never a mix.
bool WriteFileAtomic(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                     std::string* error = nullptr);

// Renames a file (of any kind) to a new name next to it that says when and why it was put
// there: "data.kravix" becomes "data.kravix.2026-12-24_22-50-01.damaged" (then "-2", "-3" ...
// when that name is taken). Nothing is ever renamed over another file. The new path, or nullopt
// with the reason in error.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string_view tag, std::string* error = nullptr);

}  // namespace kravix
