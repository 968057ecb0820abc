#pragma once
// The soldier's movement numbers, shared by its own movement and by whatever has to move a
// capsule exactly as a soldier moves (the map tools walking the navigation graph).

namespace kravix {

inline constexpr float kWalkSpeed = 4.0f;
inline constexpr float kSprintSpeed = 5.0f;
inline constexpr float kSlideSpeed = 4.0f;
// Aiming or crouching.
inline constexpr float kSlowSpeed = 2.0f;
// Take-off speed for a jump 2.3 high at the gravity below.
inline constexpr float kJumpSpeed = 6.717589f;
inline constexpr float kGravity = -9.81f;
// Keeps the controller pressed to the ground.
inline constexpr float kGroundedFall = -2.0f;

}  // namespace kravix
