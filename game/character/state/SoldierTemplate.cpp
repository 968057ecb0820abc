/*
 * Assembles a soldier's root object and offers it as a named template. The layers are named first,
 * then the colliders and the look are added and linked to the soldier component.
 */
#include "game/character/state/SoldierTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/CharacterController.h"
#include "game/character/looks/Character.h"
#include "game/character/state/StatesManager.h"

namespace kravix {

GameObject* CreateSoldier(Transform* parent) {
    NameSoldierLayers();
    GameObject* root = GameObject::Create("Controller", parent);
    root->layer = kPlayerLayer;
    // Half the height, 0.9, puts the capsule's bottom at the root's origin, so the root's position
    // is at the feet.
    const Vector3 center(0.0f, kSoldierHeight * 0.5f, 0.0f);
    auto* cc = root->AddComponent<CharacterController>();
    cc->SetHeight(kSoldierHeight);
    cc->SetRadius(kSoldierRadius);
    cc->SetCenter(center);
    cc->stepOffset = 0.35f;
    auto* plain = root->AddComponent<CapsuleCollider>(kSoldierRadius, kSoldierHeight, 1, center);
    auto* st = root->AddComponent<StatesManager>();
    st->character = root->AddComponent<Character>();
    st->controllerCollider = plain;
    st->mState = MultiplayerRoomState::Instance();
    return root;
}

void RegisterSoldierTemplate() {
    // The check keeps repeated calls from registering the name twice.
    if (!Templates::Has("Controller")) Templates::Register("Controller", CreateSoldier);
}

}  // namespace kravix
