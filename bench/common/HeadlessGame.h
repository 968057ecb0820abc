#pragma once
// The headless client the match benches start from: a fresh engine and profile, the null
// renderer, the UI, sound on the null device with its log off, and the map assets.
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/match/maps/Map.h"
#include "game/profile/gameData.h"

namespace kravix::bench {

inline void StartHeadlessGame() {
    Engine::Reset();
    gameData::ResetToInitial();
    gameData::local = 0;
    RenderOptions render;
    render.headless = true;
    RenderSystem::Start(render);
    UiSystem::Install();
    if (NullAudioDevice* d = AudioSystem::Get().nullDevice()) d->SetRecording(false);
    RegisterMapLoader();
}

}  // namespace kravix::bench
