#pragma once
// On the local character: the mines it walks onto. Only this client's copies of mines that can
// be stepped on here count (an enemy's, once the room has started); one touch clicks the mine
// for everybody.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"

namespace kravix {

class MultiplayerGameMode;
class CharacterController;

class BombHook : public MonoBehaviour {
  public:
    Ref<MultiplayerGameMode> mGame;

    void Update() override;
};

// The box around the capsule where its object stands now (a soldier put somewhere by hand has
// not yet moved his physics shape there).
Bounds CapsuleBounds(const CharacterController& c);

// Puts the hook on the match's local character.
void AttachBombHook(MultiplayerGameMode& game);

}  // namespace kravix
