#pragma once
// The kill feed in the top right corner. Its rows are reused in turn: the oldest becomes the
// newest, laid out right to left from the feed's edge (victim, head-shot icon, weapon, killer),
// shown for 4 s and faded out in half a second.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kravix {

class killLine : public MonoBehaviour {
  public:
    Ref<CanvasGroup> cg;
    Ref<Text> killer;
    Ref<Text> deather;
    Ref<Image> weap;
    Ref<Image> inHead;

    static constexpr float kShowTime = 4.0f;

    void Activate();

  private:
    Routine Fade();
};

class KillBar : public MonoBehaviour {
  public:
    // Gap between the pieces of a row, and the scale of its icons.
    static constexpr float kGap = 20.0f;
    static constexpr float kIconScale = 0.6f;
    // The longest name of a row with its colour tags (a nickname of 16 letters, two bytes each).
    static constexpr size_t kLineChars = 64;

    KillBar() { line_.reserve(kLineChars); }

    // k killer, d victim, tK and tD their sides (2 local, 1 team mate, else enemy), i the
    // weapon's icon, head a head shot.
    void AddKill(std::string_view k, std::string_view d, int tK, int tD,
                 const std::shared_ptr<Sprite>& i, bool head);

    static std::string_view TeamColour(int team);

    // The rows' layout parts are found now, while they are hidden, so that the first kills take
    // no memory.
    void Start() override;

  private:
    std::string line_;
};

}  // namespace kravix
