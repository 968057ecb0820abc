/*
 * Counts instructions by one of two routes. The hardware counter is tried first and runs the work
 * in this process. If it gives no count, the program starts itself again under valgrind with the
 * caller's flag, the child switches collection on just around its work, and the parent waits for
 * it and reads the total from the file callgrind wrote.
 */
#include "bench/anim/InstructionCounter.h"

#include <fcntl.h>
#include <linux/perf_event.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace kravix::bench {
namespace {

std::optional<long long> CountWithPerf(const std::function<void()>& work) {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof(attr);
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    // Pid 0 with cpu -1 follows the calling thread on whichever core it runs; threads the work
    // starts are not counted, since inherit stays 0.
    const int fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (fd < 0) return std::nullopt;
    ioctl(fd, PERF_EVENT_IOC_RESET, 0);
    ioctl(fd, PERF_EVENT_IOC_ENABLE, 0);
    work();
    ioctl(fd, PERF_EVENT_IOC_DISABLE, 0);
    long long count = 0;
    const bool ok = read(fd, &count, sizeof(count)) == sizeof(count);
    close(fd);
    return ok ? std::optional<long long>(count) : std::nullopt;
}

std::optional<long long> CountWithCallgrind(const char* childFlag) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string out = (std::filesystem::temp_directory_path() /
                             ("kravix-callgrind-" + std::to_string(getpid()) + ".out"))
                                .string();
    const std::string outArg = "--callgrind-out-file=" + out;
    // With collection off at the start, the child's first toggle turns it on and the second turns
    // it off, so its set-up stays out of the total.
    std::string args[] = {"valgrind", "--tool=callgrind", "--collect-atstart=no", outArg,
                          self,       childFlag};
    char* argv[7];
    for (int i = 0; i < 6; ++i)
        argv[i] = args[i].data();
    argv[6] = nullptr;
    pid_t pid = 0;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid, "valgrind", &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    std::ifstream in(out);
    std::string line;
    std::optional<long long> total;
    // For "summary: 5200" the text after the first eight characters is " 5200"; stoll skips the
    // space and gives 5200. Without such a line the total stays empty.
    while (std::getline(in, line))
        if (line.rfind("summary:", 0) == 0) total = std::stoll(line.substr(8));
    std::filesystem::remove(out);
    return total;
}

}  // namespace

bool UnderCallgrind() {
    return RUNNING_ON_VALGRIND;
}

void MeasureUnderCallgrind(const std::function<void()>& work) {
    CALLGRIND_TOGGLE_COLLECT;
    work();
    CALLGRIND_TOGGLE_COLLECT;
}

std::optional<long long> CountInstructions(const std::function<void()>& work,
                                           const char* childFlag) {
    // Where the counter cannot be opened, the work is not run here, only in the child.
    if (auto n = CountWithPerf(work)) return n;
    return CountWithCallgrind(childFlag);
}

}  // namespace kravix::bench
