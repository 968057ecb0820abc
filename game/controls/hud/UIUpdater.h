#pragma once
// One updater per scene ticks the HUD's widgets, instead of each running its own frame step.
// Widgets register once, when they start, with the updater there is then.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace kravix {

class UIUpdater;

class UIElement : public MonoBehaviour {
  public:
    Ref<UIUpdater> updater;

    virtual void Init() {}
    virtual void Tick(float delta) { (void)delta; }

    // Registers with the scene's updater, if there is one, then Init().
    void Start() override;
};

class UIUpdater : public MonoBehaviour {
  public:
    std::vector<Ref<UIElement>> elements;

    // The updater of the running scene; null when there is none.
    static UIUpdater* singleton();

    // A second updater removes itself.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace kravix
