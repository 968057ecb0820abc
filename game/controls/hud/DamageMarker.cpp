/*
 * Turns a HUD arrow round the screen's centre towards an attacker. Enabling the object starts its
 * lifetime, Update aims it, and the coroutine deactivates it at the end. The template hangs the
 * arrow off a zero-sized root, so turning the root carries the arrow round a circle.
 */
#include "game/controls/hud/DamageMarker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "game/controls/touch/ControlSprites.h"

namespace kravix {

void DamageMarker::OnEnable() {
    StartCoroutine(HideLater(), "HideLater");
}

Routine DamageMarker::HideLater() {
    co_await WaitForSeconds{kLife};
    gameObject()->SetActive(false);
}

void DamageMarker::Update() {
    if (const Transform* t = target.get()) {
        tRot = t->rotation();
        tPos = t->position();
    }
    const Transform* p = player.get();
    RectTransform* r = rect.get();
    if (!p || !r) return;
    // Runs from the attacker to the player to suit an arrow that rests below the centre: an
    // attacker straight ahead gives a yaw of 180 degrees, and that half turn brings the arrow to
    // the top.
    const Vector3 direction = p->position() - tPos;
    // At the same spot there is no direction to look along, so the last rotation stays.
    if (direction.sqrMagnitude() < 1e-8f) return;
    const Quaternion look = Quaternion::LookRotation(direction);
    // Only the heading, turned into the screen plane.
    tRot = Quaternion(0.0f, 0.0f, -look.y, look.w);
    r->transform()->SetLocalRotation(tRot * Quaternion::Euler(0.0f, 0.0f, p->eulerAngles().y));
}

void DamageMarker::RegisterTemplate() {
    Templates::Register(kTemplate, [](Transform* parent) {
        GameObject* root = GameObject::Create(kTemplate, parent);
        RectTransform* rt = RectTransform::Of(root);
        rt->sizeDelta = {0.0f, 0.0f};
        GameObject* arrow = GameObject::Create("arrow", root->transform());
        RectTransform* art = RectTransform::Of(arrow);
        art->sizeDelta = {96.0f, 64.0f};
        art->SetAnchoredPosition({0.0f, -kRadius});
        auto* img = arrow->AddComponent<Image>();
        img->sprite = ControlSprites::Load("hud/arrow");
        img->raycastTarget = false;
        auto* marker = root->AddComponent<DamageMarker>();
        marker->rect = rt;
        return root;
    });
}

}  // namespace kravix
