#pragma once
// The hit marker and the kill banner. The marker's strokes fill with the strength of the last hit
// and fade 1 s after it stops changing; a kill shows the round's kill count for 3 s, with the
// kind of kill (head shot, in a slide, in a jump) when it was a special one.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/ClipAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/SharedVariables.h"
#include "game/controls/hud/UIUpdater.h"

namespace kravix {

class DamageManager : public UIElement {
  public:
    struct Parts {
        Ref<Image> trans;
    };

    std::vector<Parts> parts;
    std::shared_ptr<FloatVariable> damage;
    std::shared_ptr<IntVariable> kills;
    std::shared_ptr<Sprite> slideSprite;
    std::shared_ptr<Sprite> headSprite;
    std::shared_ptr<Sprite> slideHeadSprite;
    std::shared_ptr<Sprite> jumpSprite;
    std::shared_ptr<Sprite> jumpHeadSprite;
    Ref<Image> icon;
    Ref<Text> killModeText;
    std::shared_ptr<BoolVariable> inHead;
    std::shared_ptr<BoolVariable> isSlide;
    std::shared_ptr<BoolVariable> isJump;
    Ref<Text> killT;
    Ref<ClipAnimation> headAnim;
    Ref<ClipAnimation> killAnim;
    float end = 0.0f;
    float t = 0.0f;
    float curDamage = 0.0f;
    float curValue = 0.0f;
    bool onKill = false;
    // The kind's picture and caption together; a plain kill shows neither.
    Ref<GameObject> kindGroup;

    static constexpr float kMarkerTime = 1.0f;
    static constexpr float kBannerTime = 3.0f;
    static constexpr std::string_view kFadeIn = "kills fade in";
    static constexpr std::string_view kFadeOut = "kills fade out";

    void Tick(float delta) override;
    // On the local player's kill.
    void OnKill();
    // On the local player's death.
    void Death();

    // The caption of a kill kind; empty for a plain body kill on the ground.
    static std::string_view KillKindText(bool slide, bool jump, bool head);

  private:
    std::shared_ptr<Sprite> KillKindSprite(bool slide, bool jump, bool head) const;
};

}  // namespace kravix
