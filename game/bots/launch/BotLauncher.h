#pragma once
// Starts bot processes (kravix-bot) that join a room by name, and ends them with their owner.
// Bots run in processes of their own: a process has one world, and the player's is his.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kravix {

struct BotLaunch {
    // The room server as the bots reach it.
    std::string address = "127.0.0.1";
    uint16_t port = 0;
    std::string region;
    std::string room;
    int count = 1;
    int skill = 3;
    uint32_t seed = 1;
    std::filesystem::path profiles;
};

class BotLauncher {
  public:
    // `program` is the bot runner; empty: kravix-bot next to this program (KRAVIX_BOT when set).
    explicit BotLauncher(std::filesystem::path program = {});
    ~BotLauncher();
    BotLauncher(const BotLauncher&) = delete;
    BotLauncher& operator=(const BotLauncher&) = delete;

    // Starts one process for the launch; false with the reason in `error` (no program, bad
    // values, the system refused).
    bool Launch(const BotLaunch& launch, std::string& error);
    // Reaps processes that have ended; true while one for `room` still runs.
    bool Running(const std::string& room);
    const std::filesystem::path& program() const { return program_; }

    // Where the bot runner is: KRAVIX_BOT, else next to this program or in the build tree's
    // sibling folder; nullopt when there is none.
    static std::optional<std::filesystem::path> FindProgram();

  private:
    struct Child {
        pid_t pid;
        std::string room;
    };
    void Reap();
    std::filesystem::path program_;
    std::vector<Child> children_;
};

// The launcher of this process's own bot processes, which it ends when the process ends.
BotLauncher& SharedBotLauncher();

}  // namespace kravix
