#pragma once
// The top bar of every menu scene: the nickname, the three currencies and the rank picture, and
// the switch to another menu scene behind the loading animation.
#include <array>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kravix {

class UI : public MonoBehaviour {
  public:
    // The loading animation of the scene shown; every menu scene finds its own.
    static inline Ref<GameObject> loadAnim;
    // Nickname, vb, kr, cr.
    std::array<Ref<Text>, 4> bottom;
    Ref<Image> rankIcon;
    Ref<AudioSource> audioS;

    // Finds "loading" under "empty", shows the profile's nickname, currencies and rank.
    void Start() override;
    void Update() override;

    // Refreshes the three currency texts (the "updText" message).
    void updText();
    // Nothing for the scene already shown; every scene but "kravix" forgets the shop's state.
    void LoadScene(std::string_view sceneName);
    // Shows the loading animation and loads `scene`.
    static void loading(std::string_view scene);
    void PlayAudio();
    static void Exit();
};

}  // namespace kravix
