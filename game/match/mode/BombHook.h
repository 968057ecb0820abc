#pragma once
// The match's touches of the local soldier: the mines he walks onto and the loose bomb he walks
// over. Only this client's copies of mines that can be stepped on here count (an enemy's, once
// the room has started); one touch clicks the mine for everybody, and one touch of the bomb asks
// the room for it.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"

namespace kravix {

class MultiplayerGameMode;
class CharacterController;
class StatesManager;
class bomb;

class BombHook : public MonoBehaviour {
  public:
    Ref<MultiplayerGameMode> mGame;
    // The match's bomb; none outside plant-the-bomb.
    Ref<bomb> target;
    // How near the soldier's feet the bomb counts as touched.
    static constexpr float kTouch = 1.0f;

    void Update() override;

  private:
    void TouchMines(MultiplayerGameMode& game, StatesManager& st);
    void TouchBomb(MultiplayerGameMode& game, StatesManager& st);
};

// The box around the capsule where its object stands now (a soldier put somewhere by hand has
// not yet moved his physics shape there).
Bounds CapsuleBounds(const CharacterController& c);

}  // namespace kravix
