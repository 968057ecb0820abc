#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/BodyBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {

// A controller from JSON text that is expected to be valid.
inline std::shared_ptr<AnimatorController> ControllerFrom(const std::string& text) {
    std::string error;
    auto c = AnimatorController::Parse(nlohmann::ordered_json::parse(text), error);
    EXPECT_TRUE(c) << error;
    return c;
}

// The reason a controller is refused, or empty when it is accepted.
inline std::string ControllerError(const std::string& text) {
    std::string error;
    auto c = AnimatorController::Parse(nlohmann::ordered_json::parse(text), error);
    return c ? std::string{} : error;
}

// Lines of the capture that contain `part`.
inline size_t LinesWith(const Log::Capture& log, std::string_view part) {
    size_t n = 0;
    for (const LogLine& l : log.lines())
        if (l.text.find(part) != std::string::npos) ++n;
    return n;
}

class AnimTest : public CoreTest {
  protected:
    // A male Vortane body from the game data with an animator running `controller`.
    Animator* MakeBody(std::shared_ptr<const AnimatorController> controller) {
        auto data = BodyData::Load("anim/body");
        EXPECT_TRUE(data);
        GameObject* body = BuildBody(*data, {}, nullptr);
        Animator* a = body->AddComponent<Animator>();
        a->SetController(std::move(controller));
        return a;
    }

    static float AngleBetween(const Quaternion& a, const Quaternion& b) {
        return Quaternion::Angle(a, b);
    }
};

}  // namespace kravix
