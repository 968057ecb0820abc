#pragma once
// The pooled effect objects: bursts of particles that restart each time the pool hands the
// object out, once the caller has put it in place.
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "game/character/weapons/DataReader.h"

namespace kravix {

class PooledEffect : public MonoBehaviour {
  public:
    void OnEnable() override { pending_ = true; }
    // Runs after the frame's updates, when the requester has placed the object.
    void LateUpdate() override;

  private:
    bool pending_ = false;
};

// Registers the effect templates described by a data file ("pools/effects"): one template per
// member, each a list of particle bursts. The HUD's "damager" marker gets a plain template here
// unless the HUD has registered its own. False (with the reason in `error`) for a bad file.
bool RegisterPoolTemplates(std::string_view path, std::string& error);

}  // namespace kravix
