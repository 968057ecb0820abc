#pragma once
// Fills quick-play rooms with bots: a client that watches the lobby's room list like any player
// and, when a quick-play room has waited short of players for `wait` seconds, starts bots that
// join it by name for the missing places. The server never learns who is a bot.
#include <chrono>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/bots/RoomLookup.h"
#include "game/bots/launch/BotLauncher.h"
#include "services/net/client/Client.h"
#include "services/net/client/ClientListener.h"

namespace kravix {

inline constexpr double kDefaultBotWait = 10.0;

struct FillerSettings {
    // How the filler (and its bots) reach the room server.
    net::ClientSettings client;
    double wait = kDefaultBotWait;
    int skill = 3;
    std::filesystem::path profiles;
};

class QuickPlayFiller : public net::ClientListener {
  public:
    QuickPlayFiller(FillerSettings settings, BotLauncher& launcher);
    ~QuickPlayFiller() override;
    QuickPlayFiller(const QuickPlayFiller&) = delete;
    QuickPlayFiller& operator=(const QuickPlayFiller&) = delete;

    // Call often: services the client, keeps it in the lobby, starts bots where they are due.
    void Tick();
    // Rooms bots were started for, oldest first.
    const std::vector<std::string>& filled() const { return filled_; }

    void OnRoomListUpdate(const std::vector<net::RoomListing>& list) override;
    void OnDisconnected(net::DisconnectCause) override;

  private:
    using Clock = std::chrono::steady_clock;
    struct Waiting {
        ListedRoom room;
        Clock::time_point since;
        Clock::time_point launched{};
    };
    FillerSettings settings_;
    BotLauncher& launcher_;
    net::Client client_;
    std::unordered_map<std::string, Waiting> rooms_;
    std::vector<std::string> filled_;
    Clock::time_point retryAt_{};
    uint32_t seed_ = 1;
};

}  // namespace kravix
