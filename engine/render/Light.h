#pragma once
// The scene's sun: one directional light shining along its object's forward, plus the ambient
// light of RenderSettings. Only the first enabled light is used.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace kravix {

enum class LightShadows { None, Hard };

class Light : public Component {
  public:
    Color color = Color::white();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Hard;
    // Depth bias of the shadow test, in shadow-map texels.
    float shadowBias = 1.5f;

    // The light that lights the scene; null when there is none.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
};

struct RenderSettings {
    static inline Color ambientLight{0.35f, 0.37f, 0.42f, 1.0f};
    // What cameras that clear to the sky clear to.
    static inline Color skyColor{0.53f, 0.70f, 0.88f, 1.0f};
};

}  // namespace kravix
