#pragma once
// The quick-play filler of the room server inside the game: once the client has started its
// embedded server, a filler watches that server's lobby and sends bots into quick-play rooms
// that wait short of players.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "game/bots/launch/QuickPlayFiller.h"

namespace kravix {

class EmbeddedBotFiller : public EngineSystem {
  public:
    // `embeddedPort` says the embedded server's port (0 while there is none).
    EmbeddedBotFiller(std::function<uint16_t()> embeddedPort, double wait,
                      std::filesystem::path profiles);
    ~EmbeddedBotFiller() override;
    EmbeddedBotFiller(const EmbeddedBotFiller&) = delete;
    EmbeddedBotFiller& operator=(const EmbeddedBotFiller&) = delete;

    void OnFrameBegin() override;

  private:
    std::function<uint16_t()> embeddedPort_;
    double wait_;
    std::filesystem::path profiles_;
    uint16_t port_ = 0;
    std::unique_ptr<QuickPlayFiller> filler_;
};

}  // namespace kravix
