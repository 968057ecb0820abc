#include "game/controls/hud/UIUpdater.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace kravix {
namespace {

// The scene's one updater; the handle reads empty once its object is gone.
Ref<UIUpdater>& Singleton() {
    static Ref<UIUpdater> s;
    return s;
}

}  // namespace

UIUpdater* UIUpdater::singleton() {
    return Singleton().get();
}

void UIUpdater::Awake() {
    UIUpdater* current = Singleton().get();
    if (current && current != this) {
        Object::Destroy(gameObject());
        return;
    }
    Singleton() = this;
}

void UIUpdater::OnDestroy() {
    if (Singleton().get() == this) Singleton().reset();
}

void UIUpdater::Update() {
    const float delta = Time::deltaTime;
    // By index: a widget's tick may start another widget, which registers at the end.
    for (size_t i = 0; i < elements.size(); ++i)
        if (UIElement* e = elements[i].get()) e->Tick(delta);
}

void UIElement::Start() {
    if (UIUpdater* u = UIUpdater::singleton()) {
        updater = u;
        u->elements.emplace_back(this);
    }
    Init();
}

}  // namespace kravix
