/*
 * Starts the running program a second time under valgrind and turns the dumps it leaves into
 * instructions per iteration. The child measures its parts and asks for a dump after a part has
 * run; the parent waits for it to end, reads the folder of dumps and deletes it. The two processes
 * share no memory, so a part's name and iteration count travel in the trigger text that the dump
 * records.
 */
#include "bench/common/Callgrind.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bench/common/Figures.h"

extern char** environ;

namespace kravix::bench {
namespace {

// A part's dump line carries its iteration count after the name: "name/iterations".
constexpr char kTrigger[] = "desc: Trigger: Client Request: ";

// Keeps the name from a trigger line until the next totals line, then forgets it, so a dump with
// another trigger, such as the one at program end, adds nothing. A trigger of "frame/10" followed
// by "totals: 5000" stores 500 under "frame".
void ReadDump(const std::filesystem::path& file, std::map<std::string, double>& parts) {
    std::ifstream in(file);
    std::string line, part;
    while (std::getline(in, line)) {
        if (line.rfind(kTrigger, 0) == 0) part = line.substr(sizeof kTrigger - 1);
        if (line.rfind("totals: ", 0) != 0 || part.empty()) continue;
        const size_t slash = part.rfind('/');
        const double iterations =
            slash == std::string::npos ? 1.0 : std::stod(part.substr(slash + 1));
        if (iterations > 0) parts[part.substr(0, slash)] = std::stod(line.substr(8)) / iterations;
        part.clear();
    }
}

}  // namespace

bool IsCallgrindChild(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kCallgrindChild) == 0) return true;
    return false;
}

void MeasurePart(const char* name, int iterations, const std::function<void()>& part) {
    CALLGRIND_ZERO_STATS;
    // Collection starts switched off, so the first toggle turns it on and the second turns it off.
    // A part that called MeasurePart itself would flip the switch the wrong way.
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < iterations; ++i)
        part();
    CALLGRIND_TOGGLE_COLLECT;
    const std::string dump = std::string(name) + "/" + std::to_string(iterations);
    CALLGRIND_DUMP_STATS_AT(dump.c_str());
}

std::map<std::string, double> RunPartsUnderCallgrind() {
    std::map<std::string, double> parts;
    // The path itself: /proc/self/exe names valgrind inside the child.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto dir =
        std::filesystem::temp_directory_path() / ("kravix-callgrind-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string args[] = {"valgrind",
                          "--tool=callgrind",
                          "--collect-atstart=no",
                          "--callgrind-out-file=" + (dir / "cg.%p").string(),
                          self,
                          kCallgrindChild};
    // The extra element stays null and ends the list; the pointers lead into args, which must
    // outlive the spawn.
    char* argv[std::size(args) + 1] = {};
    for (size_t i = 0; i < std::size(args); ++i)
        argv[i] = args[i].data();
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool spawned = posix_spawnp(&pid, "valgrind", &quiet, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    // Dumps count only after an exit with status 0; a child that failed or crashed leaves parts
    // empty, as does a missing valgrind.
    if (spawned && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
        WEXITSTATUS(status) == 0) {
        for (const auto& e : std::filesystem::directory_iterator(dir))
            ReadDump(e.path(), parts);
    }
    std::filesystem::remove_all(dir);
    if (parts.empty())
        std::fprintf(stderr, "valgrind's callgrind did not run; no instruction figures\n");
    return parts;
}

void PrintInstructionFigures(const std::map<std::string, double>& parts,
                             std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (auto it = parts.find(name); it != parts.end())
            PrintFigure(name, it->second, "instructions");
}

}  // namespace kravix::bench
