/*
 * Starts bot runner processes and keeps track of them until they end. Launch checks the program
 * and the request, builds the argument list and spawns one child, recorded in children_ with its
 * room. Running and the destructor both reap ended children from that list, and the destructor
 * stops whatever is left.
 */
#include "game/bots/launch/BotLauncher.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace kravix {
namespace {

// The file test matters because a directory can pass X_OK too; with the error code, a missing path
// gives false instead of throwing.
bool Executable(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// A room name goes to the child as one argument, never through a shell; still, only printable
// text of the service's own length limit is passed on.
bool PlainName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and fail the test; as
        // unsigned it is 195 and passes.
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u != 0x7F;
    });
}

}  // namespace

std::optional<std::filesystem::path> BotLauncher::FindProgram() {
    // A set KRAVIX_BOT is final: if it names nothing executable, the folders below are not tried.
    if (const char* env = std::getenv("KRAVIX_BOT"); env && *env) {
        if (Executable(env)) return std::filesystem::path(env);
        return std::nullopt;
    }
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    const std::filesystem::path dir = self.parent_path();
    for (const std::filesystem::path& p :
         {dir / "kravix-bot", dir.parent_path() / "kravix-bot" / "kravix-bot",
          dir.parent_path() / "apps" / "kravix-bot" / "kravix-bot"})
        if (Executable(p)) return p;
    return std::nullopt;
}

BotLauncher::BotLauncher(std::filesystem::path program) : program_(std::move(program)) {
    if (program_.empty()) program_ = FindProgram().value_or(std::filesystem::path{});
}

BotLauncher::~BotLauncher() {
    // All are signalled before any wait, so the children share the three seconds instead of taking
    // them in turn.
    for (const Child& c : children_)
        ::kill(c.pid, SIGTERM);
    // They leave their rooms on the signal; a short while, then the stragglers are ended.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!children_.empty() && std::chrono::steady_clock::now() < until) {
        Reap();
        if (!children_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // SIGKILL cannot be caught, so the blocking wait is short, and it leaves no zombie behind.
    for (const Child& c : children_) {
        ::kill(c.pid, SIGKILL);
        ::waitpid(c.pid, nullptr, 0);
    }
}

bool BotLauncher::Launch(const BotLaunch& l, std::string& error) {
    // Tested at each launch, since the file may have gone after the constructor found it.
    if (program_.empty() || !Executable(program_)) {
        error = "no bot runner (kravix-bot) was found";
        return false;
    }
    if (!PlainName(l.room)) {
        error = "the room's name cannot be passed to the bots";
        return false;
    }
    if (l.count < 1 || l.port == 0) {
        error = "no bots to start";
        return false;
    }
    std::vector<std::string> args = {program_.string(),
                                     "--server",
                                     l.address + ":" + std::to_string(l.port),
                                     "--room",
                                     l.room,
                                     "--count",
                                     std::to_string(l.count),
                                     "--skill",
                                     std::to_string(l.skill),
                                     "--seed",
                                     std::to_string(l.seed)};
    if (!l.region.empty()) args.insert(args.end(), {"--region", l.region});
    if (!l.profiles.empty()) args.insert(args.end(), {"--profiles", l.profiles.string()});
    // These pointers lead into the strings of args, so args must be complete by now: a later
    // insert could move them.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns the error number itself rather than setting errno.
    if (rc != 0) {
        error = "the bots could not be started: " + std::system_category().message(rc);
        return false;
    }
    // One entry per process, not per bot: a launch with a count of 4 adds one child.
    children_.push_back({pid, l.room});
    Log::Info("bots: " + std::to_string(l.count) + " started for room \"" + l.room + "\"");
    return true;
}

void BotLauncher::Reap() {
    std::erase_if(children_, [](const Child& c) {
        int status = 0;
        // With WNOHANG, waitpid gives 0 for a child still running, so its entry stays.
        return ::waitpid(c.pid, &status, WNOHANG) == c.pid;
    });
}

bool BotLauncher::Running(const std::string& room) {
    Reap();
    return std::any_of(children_.begin(), children_.end(),
                       [&](const Child& c) { return c.room == room; });
}

BotLauncher& SharedBotLauncher() {
    // Built on the first call and destroyed at normal exit, where the destructor may hold the exit
    // up for its grace period.
    static BotLauncher launcher;
    return launcher;
}

}  // namespace kravix
