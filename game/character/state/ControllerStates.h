#pragma once
// The soldier's flag record, input record and animator name hashes.
#include <cstdint>

#include "engine/anim/AnimHash.h"
#include "engine/math/Vector3.h"

namespace kravix {

struct ControllerStates {
    bool isAiming = false;
    bool isCrouching = false;
    bool isRunning = false;
    // Reloading.
    bool isInteracting = false;
    bool isDead = false;
    // A jump is requested.
    bool isJump = false;
    bool onGround = false;
    // The airborne phase has begun.
    bool startJump = false;
    // Landed this frame; the input controller consumes it.
    bool endJump = false;
    // The arms can aim at the target; set by the rig.
    bool canShot = false;
    // Falling rather than stepping off a small height.
    bool faller = false;
    bool isSlide = false;
};

struct InputVariables {
    float horizontal = 0.0f;
    float vertical = 0.0f;
    // Only the vertical component is used: jump and gravity.
    Vector3 playerVelocity;
    // The planar velocity of the current frame.
    Vector3 move;
    Vector3 aimPosition;
    Vector3 lookPosition;
    // The direction the body should face: the camera's forward.
    Vector3 rotateDirection;
    // Scatter of the next shot, degrees.
    float targetSpread = 0.0f;
};

struct HashContainer {
    int32_t vertical = StringToHash("vertical");
    int32_t horizontal = StringToHash("horizontal");
    int32_t sprint = StringToHash("sprint");
    int32_t crouch = StringToHash("crouch");
    int32_t res = StringToHash("res");
    int32_t reload = StringToHash("reload");
    int32_t jump = StringToHash("jump");
    int32_t slide = StringToHash("slide");
    int32_t grenadeSt = StringToHash("gd");
    int32_t grenadeEnd = StringToHash("gdAct");
};

}  // namespace kravix
