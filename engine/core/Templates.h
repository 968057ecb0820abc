#pragma once
// Templates ("prefabs") are factories registered by resource path. Instantiate builds one with
// its lifecycle held back until it is placed, so Awake sees the finished object.
#include <functional>
#include <string>
#include <string_view>

#include "engine/math/Quaternion.h"

namespace kravix {

class GameObject;
class Transform;

// Builds the template's object tree under `parent` (may be null) and returns its root.
using TemplateFactory = std::function<GameObject*(Transform* parent)>;

class Templates {
  public:
    static void Register(std::string path, TemplateFactory factory);
    static bool Has(std::string_view path);
    static void Clear();
};

// An instance of the template `path`, at a world position and rotation, under `parent` when
// given. Null (and one log line) when no such template is registered.
GameObject* Instantiate(std::string_view path, const Vector3& position = Vector3::zero(),
                        const Quaternion& rotation = Quaternion::identity(),
                        Transform* parent = nullptr);
GameObject* Instantiate(std::string_view path, Transform* parent);

}  // namespace kravix
