#pragma once
// Builds the combat HUD in code under a canvas: the updater, the crosshair panel (hip-fire and
// grenade crosshairs, hit marker), the kill banner, the health bars with the low-health warning,
// the ammunition and weapon texts, the kill feed, the scoreboard, the parent of the damage
// arrows and the layer of name plates; bound to the shared player variables and events.
// Also the pieces the match makes one per player: scoreboard rows, name plates, status boards.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace kravix {

class GameObject;
class Image;
class UIUpdater;
class Crosshair;
class DamageManager;
class UIHealthBar;
class UI_UpdateText;
class KillBar;
class playerInfoTab;
class PlayerUI;
class StatusBar;
struct PlayerReferences;

struct CombatHud {
    Ref<UIUpdater> updater;
    // The view's constant vignette; the low-health one lies over it.
    Ref<Image> vignette;
    Ref<GameObject> crosshairPanel;
    // The hip-fire crosshair (its parent is the panel) and the grenade one.
    Ref<GameObject> crosshair;
    Ref<GameObject> crosshairAim;
    Ref<Crosshair> spread;
    Ref<DamageManager> damage;
    Ref<UIHealthBar> health;
    Ref<UI_UpdateText> ammo;
    Ref<UI_UpdateText> carrying;
    Ref<UI_UpdateText> weaponName;
    Ref<KillBar> killBar;
    Ref<GameObject> scoreboard;
    // The scoreboard's columns of rows: team 1 (Vortane) and team 2 (Grimholde).
    Ref<Transform> team1Rows;
    Ref<Transform> team2Rows;
    // Where the pool puts the damage arrows: a screen-covering layer centred on the crosshair.
    Ref<Transform> damageParent;
    Ref<Transform> plates;
};

// Number of kill-feed rows, reused in turn.
inline constexpr int kKillFeedRows = 4;

// `parent` is a screen-covering rectangle (a canvas). Registers the "damager" template.
CombatHud BuildCombatHud(Transform* parent, const PlayerReferences& refs);

// The kill feed alone, in the top right corner of `parent`.
KillBar* BuildKillFeed(Transform* parent);
// A scoreboard row at the end of a team's column.
playerInfoTab* BuildScoreRow(Transform* rows);
// Moves the rows made while the room filled (`team1`, `team2`) onto the scoreboard, with the own
// team's column on the left.
void TakeScoreRows(const CombatHud& hud, Transform* team1, Transform* team2, bool ownIsTeam2);
// A name plate on the plate layer.
PlayerUI* BuildNamePlate(Transform* plates);
// A world-space board over a character, `height` above its origin.
StatusBar* BuildStatusBar(Transform* character, float height = 2.3f);

}  // namespace kravix
