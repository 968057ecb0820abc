#pragma once
// Whole-file reads and crash-safe whole-file writes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kravix {

// All bytes of a file; nullopt (with the reason in error) when it cannot be read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                  std::string* error = nullptr);

// A new file content written next to its target but not yet in its place.
struct StagedFile {
    std::filesystem::path target;
    std::filesystem::path temp;
};

// Writes the bytes to a temporary file in the target's folder and flushes them to the disk.
// Until Commit the old file stays as it was, whatever happens to the process.
std::optional<StagedFile> StageFile(const std::filesystem::path& target,
                                    std::span<const uint8_t> bytes, std::string* error = nullptr);
// Renames the staged file over its target and flushes the folder entry.
bool CommitFile(const StagedFile& staged, std::string* error = nullptr);
// Stage plus Commit: the target holds either the old or the new content, never a mix.
bool WriteFileAtomic(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                     std::string* error = nullptr);

}  // namespace kravix
