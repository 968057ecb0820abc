#pragma once
// Bots in a full room of their own through an embedded server, the match started on every
// client: where the bot and match benches begin.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "game/bots/BotSquad.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "services/device/Device.h"
#include "services/net/server/EmbeddedServer.h"

namespace kravix::bench {

struct BotRoom {
    std::filesystem::path folder;
    std::unique_ptr<net::EmbeddedServer> server;
    std::unique_ptr<BotSquad> squad;

    ~BotRoom() {
        squad.reset();
        Engine::Reset();
        server.reset();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
};

// Every bot has entered and the match has left the lobby on every client.
inline bool BotsInMatch(BotSquad& squad) {
    if (!squad.AllEntered()) return false;
    for (SquadBot& b : squad.bots())
        if (b.entry.game->inLobby) return false;
    return true;
}

// `count` bots of `seed` on map 0, their profiles under a folder named after `name`; the
// caller starts the headless game first. False with the reason in `error`.
inline bool StartBotRoom(BotRoom& r, const std::string& name, int count, uint32_t seed,
                         std::string& error) {
    InputSystem::Install();
    r.folder = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    SetPersistentDataPath(r.folder / "player");
    r.server = std::make_unique<net::EmbeddedServer>(net::EmbeddedServerConfig("kravix"));
    BotSquadOptions o;
    o.port = r.server->port();
    o.count = count;
    o.maxPlayers = static_cast<uint8_t>(count);
    o.seed = seed;
    o.profiles = r.folder / "bots";
    r.squad = std::make_unique<BotSquad>(o);
    return r.squad->Start(error);
}

}  // namespace kravix::bench
