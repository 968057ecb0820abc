/*
 * Keeps a quick-play filler matched to the embedded server's port. The object is registered with
 * the engine for its whole life, and each OnFrameBegin polls the port, replaces the filler on a
 * change and ticks it.
 */
#include "game/bots/launch/EmbeddedBotFiller.h"

namespace kravix {

EmbeddedBotFiller::EmbeddedBotFiller(std::function<uint16_t()> embeddedPort, double wait,
                                     std::filesystem::path profiles)
    : embeddedPort_(std::move(embeddedPort)), wait_(wait), profiles_(std::move(profiles)) {
    Engine::AddSystem(this);
}

EmbeddedBotFiller::~EmbeddedBotFiller() {
    Engine::RemoveSystem(this);
}

void EmbeddedBotFiller::OnFrameBegin() {
    const uint16_t port = embeddedPort_ ? embeddedPort_() : 0;
    if (port != port_) {
        // A new embedded server (or none): the filler follows it.
        filler_.reset();
        // Zero is stored too, so a server seen to stop and return on the same port gets a new
        // filler.
        port_ = port;
        if (port != 0) {
            FillerSettings s;
            s.client.serverAddress = "127.0.0.1";
            s.client.port = port;
            s.wait = wait_;
            s.profiles = profiles_;
            filler_ = std::make_unique<QuickPlayFiller>(s, SharedBotLauncher());
        }
    }
    if (filler_) filler_->Tick();
}

}  // namespace kravix
