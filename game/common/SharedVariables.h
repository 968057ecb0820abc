#pragma once
// Values the character, the controls, the match and the HUD share without holding each other.
// Each lives once for the whole run; scene components hold references to the same instance.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/math/Vector3.h"

namespace kravix {

struct IntVariable {
    int32_t value = 0;
    void ApplyChange(int32_t v) { value += v; }
};

struct FloatVariable {
    float value = 0.0f;
    void Apply(float v) { value += v; }
    void Apply(const FloatVariable& v) { value += v.value; }
};

struct BoolVariable {
    bool value = false;
};

// The text may be absent (no weapon name yet), which differs from the empty text.
struct StringVariable {
    std::optional<std::string> value;
};

struct Vector3Variable {
    Vector3 value;
};

}  // namespace kravix
