#pragma once
// The combat HUD built on a 1920 x 1080 screen over fresh shared player variables, with the
// animation system ticking its clips.
#include <memory>

#include "engine/anim/AnimationSystem.h"
#include "game/common/PlayerReferences.h"
#include "game/controls/hud/CombatHud.h"
#include "game/controls/hud/Crosshair.h"
#include "game/controls/hud/DamageManager.h"
#include "game/controls/hud/KillBar.h"
#include "game/controls/hud/PlayerUI.h"
#include "game/controls/hud/UIHealthBar.h"
#include "game/controls/hud/UIUpdater.h"
#include "game/controls/hud/UI_UpdateText.h"
#include "game/controls/hud/playerInfoTab.h"
#include "tests/engine/ui/UiFixture.h"

namespace kravix {

class HudTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        AnimationSystem::Get();
        refs = PlayerReferences::CreateAssets();
        hud = BuildCombatHud(root, *refs);
        Frames(1);
    }

    std::shared_ptr<PlayerReferences> refs;
    CombatHud hud;
};

}  // namespace kravix
