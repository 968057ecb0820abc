#pragma once
// Bots in one process, all in the same room of one map: each is a client of the room service
// with its own profile, its own room state, match controller, HUD and controls, and a pilot that
// works them. They enter one after another by the same room entry as a player (quick play, or a
// room by name), so each picks its slot and creates its soldier with its own profile in place.
//
// One process has one physics world, so every bot's view of the others is in it too. A bot's
// copies in the other bots' views are moved to a layer of that bot's own, which its rays leave
// out, and their bodies stop blocking anyone: each bot then sees and hits the others as a
// player on his own machine would.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/bots/BotProfile.h"
#include "game/bots/BotSkill.h"
#include "game/match/maps/MatchSceneBuilder.h"
#include "game/scenes/PlayerView.h"
#include "game/scenes/RoomEntryScene.h"
#include "services/net/client/Client.h"

namespace kravix {

class BotPilot;
class NetworkSystem;
class Scene;

struct BotSquadOptions {
    std::string address = "127.0.0.1";
    uint16_t port = 0;
    std::string region;
    // Empty: quick play on `mapCode` in rooms of `maxPlayers`.
    std::string room;
    uint8_t mapCode = 0;
    uint8_t maxPlayers = 10;
    int count = 1;
    int skill = 3;
    uint32_t seed = 1;
    // Each bot's profile goes in its own folder under this one.
    std::filesystem::path profiles;
    // Skill per bot when set (bot index to level); else `skill` for all.
    std::function<int(int)> skillOf;
};

// The most bots one process runs: one private layer each.
inline constexpr int kMaxSquadBots = 16;
inline constexpr int kFirstBotLayer = 16;

struct SquadBot {
    BotProfile profile;
    int skill = 3;
    std::unique_ptr<NetworkSystem> net;
    RoomEntry entry;
    PlayerView view;
    Ref<BotPilot> pilot;
    bool entered = false;
    // The match's end has been logged.
    bool reported = false;
};

class BotSquad {
  public:
    explicit BotSquad(BotSquadOptions options);
    ~BotSquad();
    BotSquad(const BotSquad&) = delete;
    BotSquad& operator=(const BotSquad&) = delete;

    // Builds the map's world in the active scene, the profiles and the clients, and starts
    // connecting. False with the reason in `error`.
    bool Start(std::string& error);
    // Before every frame: the next bot's room entry once the one before has his soldier, and
    // the copies' layers.
    void Tick();

    // Every bot has his soldier in the room.
    bool AllEntered() const;
    // A bot lost his connection or his room.
    bool AnyFailed() const;
    std::vector<SquadBot>& bots() { return bots_; }

    // One line per bot whose match has ended since the last call (and, with `final`, for every
    // bot not yet reported): nickname, team, kills, deaths and the result.
    std::vector<std::string> Results(bool final);

  private:
    void Enter(SquadBot& b);
    void Ghosts();

    BotSquadOptions options_;
    // The scene its world and bots are made in, and the roots it held before: the squad's own
    // objects go with it, before the clients they hold.
    Scene* world_ = nullptr;
    int worldHandle_ = 0;
    std::vector<ObjectId> before_;
    std::shared_ptr<BotSkills> skills_;
    MatchScene scene_;
    std::vector<SquadBot> bots_;
};

}  // namespace kravix
