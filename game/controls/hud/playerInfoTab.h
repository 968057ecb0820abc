#pragma once
// One row of the scoreboard: rank badge, class icon, name and kills / deaths; the local player's
// row has its own background, and a dead player's row is greyed out.
#include <memory>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kravix {

class playerInfoTab : public MonoBehaviour {
  public:
    Ref<Text> killsText;
    Ref<Text> nik;
    std::shared_ptr<Sprite> local;
    Ref<Image> rank;
    Ref<Image> gClass;

    // n the name, r the rank, c the class, i the local player.
    void Init(std::string_view n, int r, int c, bool i);
    void ChangeClass(int c);
    void UpdateKills(int k, int d, bool death);
    void ResetPLayer();

  private:
    void Tint(const Color& c);
};

}  // namespace kravix
