#pragma once
// The root of a UI. A screen-space canvas covers the screen and scales with it: its UI is laid
// out for the reference resolution (1920 x 1080) and the scale factor matches the screen's width,
// height or a blend of both (`matchWidthOrHeight` 0 width, 1 height). A world-space canvas is
// placed in the scene like any object and drawn by the cameras that see its layer.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiState.h"

namespace kravix {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;
    // The scale factor when the scale mode is constant pixel size.
    float constantScaleFactor = 1.0f;
    // Canvases draw in increasing order; the highest is on top and gets the pointer first.
    int sortingOrder = 0;

    float scaleFactor() const;
    RectTransform* rectTransform() const;
    // Whether this canvas is a root (not nested in another canvas).
    bool isRootCanvas() const;

    // Places a screen-space canvas over the screen at the current size.
    void UpdateRoot();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Every enabled root canvas, by sorting order (stable for equal orders).
    static const std::vector<Canvas*>& roots();

  private:
    friend class UiSystem;
    RectTransform* rect_ = nullptr;
    // The UI system's memory of this canvas: its state after the last layout, and whether the
    // batches of that state were made (they are redone only when it changes).
    UiState laidOut_;
    bool laidOutValid_ = false;
    bool batchedValid_ = false;
    // The state the last batches were made from.
    UiState batched_;
    bool batchedStateValid_ = false;
};

// Fades and blocks a part of the UI: `alpha` multiplies everything under it, and without
// `blocksRaycasts` or `interactable` that part ignores the pointer.
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Parent groups do not apply under this one.
    bool ignoreParentGroups = false;
};

// Clips what is drawn under it to its rectangle, and pointers outside it miss what is under it.
class RectMask2D : public Component {};

}  // namespace kravix
