#pragma once
// A platform that swings sideways between two world x positions, for moving targets.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace kravix {

class MovePlatform : public MonoBehaviour {
  public:
    Ref<Transform> trans;
    float leftStop = 581.0f;
    float rightStop = 561.0f;
    float speed = 5.0f;
    bool isLeft = true;

    void Update() override;
};

}  // namespace kravix
