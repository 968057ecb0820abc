#pragma once
// A scripted team deathmatch between headless players on their real match controllers: each
// living soldier is soon caught by an enemy's grenade (the victim's client tells the blast, as
// it does for any explosive), and shooters land hits at a pace every weapon allows. Team 1 has
// the upper hand, so the match reaches its 150 kills quickly. Used by the tests and the bench.
#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace kravix {

class MultiplayerGameMode;

namespace test {

class TdmFight {
  public:
    struct Fighter {
        MultiplayerGameMode* game = nullptr;
        int32_t id = 0;
    };

    explicit TdmFight(unsigned seed = 7) : rng_(seed) {}
    // One frame's moves of every fighter.
    void Step(const std::vector<Fighter>& fighters);
    // The round is running on this fighter's client.
    static bool Running(const MultiplayerGameMode& g);

  private:
    static constexpr int kBlastSent = -1;
    std::mt19937 rng_;
    std::map<int32_t, int> wait_;
    std::chrono::steady_clock::time_point lastShot_ = std::chrono::steady_clock::now();
};

}  // namespace test
}  // namespace kravix
