#pragma once
// The two scores at the top of the match screen: kills in team deathmatch, won rounds in
// plant-the-bomb. The local player's team stands on the left.
#include <cstdint>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace kravix {

class Transform;

class roundsManager : public MonoBehaviour {
  public:
    Ref<Text> t1;
    Ref<Text> t2;

    void UpdateRounds(int32_t t1t, int32_t t2t);
    // For a player of team 2: the scores and their team badges swap sides.
    void Init();
};

// The score display centred at the top of `parent`, beside the clock; its first two children are
// the team badges.
roundsManager* BuildRoundsDisplay(Transform* parent);

}  // namespace kravix
