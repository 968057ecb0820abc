#pragma once
// The interface language and the component that gives a static label its English text.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace kravix {

class Text;

// The interface language flag: 0 Russian, 1 English, -1 not decided yet. It lives here so that
// every subsystem can read it; the profile's gameData::local is this very value.
struct InterfaceLanguage {
    static inline int32_t local = -1;
    static bool English() { return local == 1; }
};

// The text in the interface language: `en` when English is chosen, else `ru`.
inline std::string_view Tr(std::string_view ru, std::string_view en) {
    return InterfaceLanguage::English() ? en : ru;
}

// A name from the data in the interface language: `en` when English is chosen and the data
// gives one, else the Russian `ru`.
inline std::string_view LocalName(std::string_view ru, std::string_view en) {
    return InterfaceLanguage::English() && !en.empty() ? en : ru;
}

// A static label's English form. The scene is built with the Russian text; when created, the
// label switches to `local` if the interface is English.
class Localized : public MonoBehaviour {
  public:
    Ref<Text> originalText;
    std::string local;

    void Awake() override;
};

// Adds a Localized to the label's object with its English text, and returns the label.
Text* Localize(Text* label, std::string_view english);

}  // namespace kravix
