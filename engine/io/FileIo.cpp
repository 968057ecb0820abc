/*
 * Reads whole files and replaces them by way of a temporary file beside the target. A write has a
 * fixed order: StageFile creates and flushes the temporary, CommitFile renames it over the target,
 * flushes the folder and then sweeps up leftovers. A counter shared across the process keeps
 * temporary names apart. TempOwner reads back the names that TempName builds, so the two must
 * change together.
 */
#include "engine/io/FileIo.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <string_view>

namespace kravix {
namespace {

// Returns false so that a caller can report and return in one statement. The error code comes in
// as an argument because building the message may itself change errno.
bool Fail(std::string* error, const std::filesystem::path& path, std::string_view what, int err) {
    if (error) *error = path.string() + ": " + std::string(what) + ": " + std::strerror(err);
    return false;
}

// Owns one descriptor and closes it on every way out of a scope. A negative value stands for a
// failed open and is never closed; copying is off because two owners would close the same number
// twice.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now so that a failing close is seen; the destructor then does nothing.
    int Close() {
        int rc = ::close(fd_);
        // Cleared even when close fails, since the number may already belong to another file by
        // the time the destructor runs.
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

// write may take fewer bytes than asked, so the loop goes on with the rest. An interrupted call is
// repeated; after another error errno is left for the caller to read.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

// A bare name such as "data.kravix" has an empty parent, which cannot be opened as a folder, so
// "." is used for it.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
    auto parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

std::atomic<uint64_t>& TempCounter() {
    static std::atomic<uint64_t> counter{0};
    return counter;
}

// Relaxed order is enough: the numbers only have to differ, and no other data is published through
// them.
uint64_t NextTempNumber() {
    return TempCounter().fetch_add(1, std::memory_order_relaxed);
}

// For target "data.kravix", process 1234 and number 7 the name is "data.kravix.1234-7.tmp".
// Staying in the target's folder keeps the later rename within one file system.
std::filesystem::path TempName(const std::filesystem::path& target, pid_t pid, uint64_t n) {
    auto temp = target;
    temp += "." + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
    return temp;
}

// The writer's process id of a temporary of `target`, or 0 when the name is not one.
pid_t TempOwner(std::string_view name, std::string_view targetName) {
    constexpr std::string_view suffix = ".tmp";
    // The length test comes first: it keeps the index and the cuts below in range and leaves at
    // least one character between the dot and the suffix.
    if (name.size() <= targetName.size() + 1 + suffix.size() || !name.starts_with(targetName) ||
        name[targetName.size()] != '.' || !name.ends_with(suffix))
        return 0;
    std::string_view middle = name.substr(targetName.size() + 1);
    middle.remove_suffix(suffix.size());
    auto dash = middle.find('-');
    if (dash == std::string_view::npos) return 0;
    pid_t pid = 0;
    uint64_t n = 0;
    auto [pidEnd, pidErr] = std::from_chars(middle.data(), middle.data() + dash, pid);
    auto [nEnd, nErr] = std::from_chars(middle.data() + dash + 1, middle.data() + middle.size(), n);
    // Both numbers must fill their part completely, so "12x-3" is refused. A process id of 0 is
    // refused too, because kill would take it as the caller's whole process group.
    if (pidErr != std::errc() || nErr != std::errc() || pidEnd != middle.data() + dash ||
        nEnd != middle.data() + middle.size() || pid <= 0)
        return 0;
    return pid;
}

// A temporary whose writer still runs may be about to be renamed, so only those of processes
// that are gone are removed.
void RemoveAbandonedTemps(const std::filesystem::path& target) {
    // Errors here only end the sweep; the commit has already succeeded, and a later commit of the
    // same target looks again.
    const std::string targetName = target.filename().string();
    std::error_code ec;
    std::filesystem::directory_iterator it(FolderOf(target), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        pid_t owner = TempOwner(name, targetName);
        if (owner == 0 || owner == ::getpid()) continue;
        // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH proves it
        // gone; EPERM means it runs under another user, so its file stays.
        if (::kill(owner, 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                  std::string* error, ReadFailure* failure,
                                                  size_t maxBytes) {
    auto refuse = [&](ReadFailure why, std::string_view what, int err) {
        if (failure) *failure = why;
        Fail(error, path, what, err);
        return std::nullopt;
    };
    // Non-blocking, so a FIFO in the file's place opens at once instead of waiting for a writer.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        int err = errno;
        return refuse(err == ENOENT ? ReadFailure::Missing : ReadFailure::Unreadable, "cannot open",
                      err);
    }
    struct stat info {};
    // The open descriptor is examined, not the path, so the file that was checked is the one that
    // gets read.
    if (::fstat(fd.get(), &info) != 0) return refuse(ReadFailure::Unreadable, "cannot read", errno);
    if (!S_ISREG(info.st_mode)) {
        const char* kind = S_ISDIR(info.st_mode)    ? "a folder, not a file"
                           : S_ISFIFO(info.st_mode) ? "a FIFO, not a file"
                           : S_ISSOCK(info.st_mode) ? "a socket, not a file"
                                                    : "a device, not a file";
        if (failure) *failure = ReadFailure::NotAFile;
        if (error) *error = path.string() + ": " + kind;
        return std::nullopt;
    }
    // Refuses an oversized file before any of it is read.
    if (static_cast<uint64_t>(info.st_size) > maxBytes)
        return refuse(ReadFailure::TooLarge, "too large", EFBIG);
    std::vector<uint8_t> bytes;
    // The reported size is only a hint for the allocation; the loop reads until read returns 0.
    bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(ReadFailure::Unreadable, "cannot read", errno);
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes)
            return refuse(ReadFailure::TooLarge, "too large", EFBIG);
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

std::optional<StagedFile> StageFile(const std::filesystem::path& target,
                                    std::span<const uint8_t> bytes, std::string* error) {
    StagedFile staged{target, {}};
    int raw = -1;
    // The process id and a counter make the name unique; O_EXCL skips a leftover of a process
    // that once had the same id.
    for (int attempt = 0; raw < 0 && attempt < 100; ++attempt) {
        staged.temp = TempName(target, ::getpid(), NextTempNumber());
        raw = ::open(staged.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST) break;
    }
    FileDescriptor fd(raw);
    if (fd.get() < 0) {
        Fail(error, staged.temp, "cannot create", errno);
        return std::nullopt;
    }
    // The flush must succeed before any rename, or a crash could leave the target's name on
    // incomplete content. If writing or flushing fails, Close is not reached and the destructor
    // closes the descriptor.
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || fd.Close() != 0) {
        // Saved first because unlink may overwrite errno.
        int err = errno;
        ::unlink(staged.temp.c_str());
        Fail(error, staged.temp, "cannot write", err);
        return std::nullopt;
    }
    return staged;
}

// When the rename fails, the temporary is deleted and the old target stays. When opening or
// flushing the folder fails, the result is also false, but the new content is already in place.
bool CommitFile(const StagedFile& staged, std::string* error) {
    if (::rename(staged.temp.c_str(), staged.target.c_str()) != 0) {
        int err = errno;
        ::unlink(staged.temp.c_str());
        return Fail(error, staged.target, "cannot replace", err);
    }
    // The rename is only durable once the folder itself is on the disk.
    auto folder = FolderOf(staged.target);
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return Fail(error, folder, "cannot open folder", errno);
    // Some file systems cannot flush a folder at all (EINVAL); the rename stands there anyway.
    if (::fsync(dir.get()) != 0 && errno != EINVAL)
        return Fail(error, folder, "cannot flush folder", errno);
    RemoveAbandonedTemps(staged.target);
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                     std::string* error) {
    auto staged = StageFile(target, bytes, error);
    return staged && CommitFile(*staged, error);
}

// The stamp has one-second precision, so moves within the same second meet the same name; the
// first try carries no number, the second "-2", and the search ends after "-999".
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string_view tag, std::string* error) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    for (int n = 1; n < 1000; ++n) {
        auto aside = file;
        aside += "." + std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : "") + "." +
                 std::string(tag);
        // RENAME_NOREPLACE makes the check for a free name and the rename a single step in the
        // kernel.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST) continue;
        // File systems without the flag: a plain rename, after looking that the name is free.
        if (errno == EINVAL || errno == ENOSYS) {
            struct stat info {};
            // lstat does not follow links, so even a link to nothing counts as a taken name.
            if (::lstat(aside.c_str(), &info) == 0) continue;
            if (::rename(file.c_str(), aside.c_str()) == 0) return aside;
        }
        Fail(error, file, "cannot move aside", errno);
        return std::nullopt;
    }
    Fail(error, file, "cannot move aside", EEXIST);
    return std::nullopt;
}

}  // namespace kravix
