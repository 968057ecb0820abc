#pragma once
// The plant/defuse button: held for the whole planting or defusing time. A press and a release
// each leave a flag for the input controller, which sends them to the match and runs the timer.
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"

namespace kravix {

class playerRotating;

class BombActivatorManager : public MonoBehaviour,
                             public IPointerDownHandler,
                             public IPointerUpHandler {
  public:
    Ref<playerRotating> rotate;
    Ref<Image> img;
    // 0 plant, 1 defuse.
    std::vector<std::shared_ptr<Sprite>> icons;
    // A press to be handled.
    bool click = false;
    // A release to be handled.
    bool endClick = false;
    // The hold timer runs.
    bool act = false;
    // Held now.
    bool isClick = false;
    float rT = 0.0f;
    float currentAmount = 0.0f;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    void Activate();
    void Deactivate();
    // 1 when the local team is not the planting one.
    void ChangeSprite(int s);
    void StClick(float t);
    void EndClick();
    void Tick(float d) { currentAmount += d; }
};

}  // namespace kravix
