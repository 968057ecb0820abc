/*
 * Keeps lights in the order OnEnable adds them; when the front one is disabled, main() moves to
 * the next.
 */
#include "engine/render/Light.h"

#include <algorithm>

namespace kravix {
namespace {

std::vector<Light*>& List() {
    static std::vector<Light*> list;
    return list;
}

}  // namespace

Light* Light::main() {
    return List().empty() ? nullptr : List().front();
}

void Light::OnEnable() {
    List().push_back(this);
}

void Light::OnDisable() {
    std::erase(List(), this);
}

}  // namespace kravix
