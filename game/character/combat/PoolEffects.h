#pragma once
// The pooled effect objects: bursts of particles that restart each time the pool hands the
// object out, once the caller has put it in place, and a mark left on the surface that fades.
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "game/character/weapons/DataReader.h"

namespace kravix {

class MeshRenderer;

class PooledEffect : public MonoBehaviour {
  public:
    void OnEnable() override { pending_ = true; }
    // Runs after the frame's updates, when the requester has placed the object.
    void LateUpdate() override;

    // The mark on the surface (null for none): fully there for `decalHold` seconds, then gone
    // over `decalFade` more; the pool hands the oldest effect out again when it runs short.
    Ref<MeshRenderer> decal;
    float decalAlpha = 1.0f;
    float decalHold = 12.0f;
    float decalFade = 4.0f;
    float decalAge() const { return age_; }

  private:
    void FadeDecal();

    bool pending_ = false;
    bool decalDone_ = false;
    float age_ = 0.0f;
};

// Registers the effect templates described by a data file ("pools/effects"): one template per
// member, each a list of particle bursts. The HUD's "damager" marker gets a plain template here
// unless the HUD has registered its own. False (with the reason in `error`) for a bad file.
bool RegisterPoolTemplates(std::string_view path, std::string& error);

}  // namespace kravix
