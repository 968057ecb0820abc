#include "game/common/Localized.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace kravix {

void Localized::Awake() {
    Text* text = originalText.get();
    if (text && InterfaceLanguage::English()) text->SetText(local);
}

Text* Localize(Text* label, std::string_view english) {
    if (!label) return label;
    auto* l = label->gameObject()->AddComponent<Localized>();
    l->local = std::string(english);
    l->originalText = label;
    // Awake may already have run, before the text was known.
    if (InterfaceLanguage::English()) label->SetText(l->local);
    return label;
}

}  // namespace kravix
