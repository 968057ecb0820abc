#pragma once
// The scene's sun: one directional light shining along its object's forward, plus the ambient
// light of RenderSettings. Only the first enabled light is used.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace kravix {

// Hard: one filtered comparison per pixel; Soft: a square of them, as wide as the quality allows.
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
  public:
    Color color = Color::white();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    // Depth bias of the shadow test, in shadow-map texels; the normal offset does most of the
    // work, so this stays small.
    float shadowBias = 0.5f;
    // How far the shadow lookup moves off the surface along its normal, in shadow-map texels.
    float shadowNormalBias = 1.2f;

    // The light that lights the scene; null when there is none.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
};

// The sky, the air and the ambient light, in linear colour. Faces looking up get the sky's
// ambient, faces looking down the ground's bounce, so a wall turned away from the sun is a
// readable mid-tone.
struct RenderSettings {
    static inline Color ambientLight{0.42f, 0.46f, 0.55f, 1.0f};
    static inline Color groundLight{0.30f, 0.26f, 0.21f, 1.0f};
    // What cameras that clear to the sky clear to before the sky is drawn.
    static inline Color skyColor{0.53f, 0.70f, 0.88f, 1.0f};
    static inline Color skyZenith{0.16f, 0.32f, 0.66f, 1.0f};
    static inline Color skyHorizon{0.62f, 0.72f, 0.84f, 1.0f};
    static inline Color skyGround{0.32f, 0.31f, 0.29f, 1.0f};
    // Exponential fog in the horizon's colour, starting this far from the eye.
    static inline float fogDensity = 0.008f;
    static inline float fogStart = 25.0f;
    // Scales the light before tone mapping.
    static inline float exposure = 0.9f;
};

}  // namespace kravix
