/*
 * Puts a body model under the soldier: the class number picks a skin id, that id and gCl pick the
 * skin, and the team flag picks one of the skin's two models.
 */
#include "game/character/looks/Character.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/character/body/SkinContainer.h"
#include "game/character/weapons/ResourcesManager.h"

namespace kravix {

void Character::LoadCharacter(int32_t cl, const ResourcesManager& rm) {
    if (cl < 1 || cl > 4) {
        Log::Error("Character: no soldier class " + std::to_string(cl));
        return;
    }
    if (auto skin = rm.GetSkin(SkinId(cl), gCl)) LoadSkin(*skin);
}

GameObject* Character::LoadSkin(const SkinContainer& s) {
    GameObject* model = Instantiate(isGrimholde ? s.skin_b : s.skin, transform());
    if (!model) return nullptr;
    Transform* t = model->transform();
    t->SetLocalPosition(Vector3::zero());
    t->SetLocalRotation(Quaternion::identity());
    // Set only once the model exists, so a failed build keeps the earlier value.
    isFemale = s.isFemale;
    return model;
}

}  // namespace kravix
