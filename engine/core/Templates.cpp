/*
 * Keeps a map from path to factory and builds instances from it. Both Instantiate overloads go
 * through Build, which looks up the factory, runs it with lifecycle calls deferred and places the
 * result.
 */
#include "engine/core/Templates.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace kravix {
namespace {

std::map<std::string, TemplateFactory, std::less<>>& Factories() {
    static std::map<std::string, TemplateFactory, std::less<>> f;
    return f;
}

GameObject* Build(std::string_view path, Transform* parent, const Vector3* position,
                  const Quaternion* rotation) {
    auto it = Factories().find(path);
    if (it == Factories().end()) {
        Log::Error("no template " + std::string(path));
        return nullptr;
    }
    // Deferral nests: when a factory calls Instantiate itself, the inner objects also wait for the
    // outermost EndDeferred.
    World::BeginDeferred();
    GameObject* go = it->second(parent);
    // Position and rotation come both set or both null, so one test covers them; without them the
    // pose given by the factory stays.
    if (go && position) go->transform()->SetPositionAndRotation(*position, *rotation);
    World::EndDeferred();
    return go;
}

}  // namespace

void Templates::Register(std::string path, TemplateFactory factory) {
    Factories()[std::move(path)] = std::move(factory);
}

bool Templates::Has(std::string_view path) {
    return Factories().find(path) != Factories().end();
}

void Templates::Clear() {
    Factories().clear();
}

GameObject* Instantiate(std::string_view path, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return Build(path, parent, &position, &rotation);
}

GameObject* Instantiate(std::string_view path, Transform* parent) {
    return Build(path, parent, nullptr, nullptr);
}

}  // namespace kravix
