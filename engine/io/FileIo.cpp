#include "engine/io/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kravix {
namespace {

bool Fail(std::string* error, const std::filesystem::path& path, std::string_view what, int err) {
    if (error) *error = path.string() + ": " + std::string(what) + ": " + std::strerror(err);
    return false;
}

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
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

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

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    auto parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                  std::string* error) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        Fail(error, path, "cannot open", errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        Fail(error, path, "cannot read", errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        Fail(error, path, "not a regular file", EINVAL);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(error, path, "cannot read", errno);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

std::optional<StagedFile> StageFile(const std::filesystem::path& target,
                                    std::span<const uint8_t> bytes, std::string* error) {
    StagedFile staged{target, target};
    // One fixed name per target: a temporary left by a killed process is simply reused.
    staged.temp += ".tmp";
    FileDescriptor fd(::open(staged.temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        Fail(error, staged.temp, "cannot create", errno);
        return std::nullopt;
    }
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || fd.Close() != 0) {
        int err = errno;
        ::unlink(staged.temp.c_str());
        Fail(error, staged.temp, "cannot write", err);
        return std::nullopt;
    }
    return staged;
}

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
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                     std::string* error) {
    auto staged = StageFile(target, bytes, error);
    return staged && CommitFile(*staged, error);
}

}  // namespace kravix
