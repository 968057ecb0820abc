#pragma once
// A text showing a shared value (ammunition, the weapon's name), refreshed by the events it is
// bound to.
#include <memory>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/common/SharedVariables.h"

namespace kravix {

class UI_UpdateText : public MonoBehaviour {
  public:
    Ref<Text> target;
    std::shared_ptr<FloatVariable> floatVariable;
    std::shared_ptr<IntVariable> intVariable;
    std::shared_ptr<StringVariable> stringVariable;

    // Without a target, the first text among the object and its children.
    void OnEnable() override;

    void UpdateTextFromFloatVariable();
    void UpdateTextFromFloat(float v);
    void UpdateTextFromIntVariable();
    void UpdateTextFromInt(int v);
    void UpdateFromStringVariable();
    void UpdateTextFromString(std::string_view r);

  private:
    void FindTarget();
};

}  // namespace kravix
