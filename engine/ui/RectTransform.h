#pragma once
// The rectangle of a UI element, laid out in its parent's rectangle. The anchors are fractions of
// the parent's rectangle; `pivot` is the fraction of this rectangle that sits at the anchor
// reference point plus `anchoredPosition`; the size is the anchors' span of the parent plus
// `sizeDelta`. Scale and rotation are the object's Transform's. The element's Transform position
// is kept in step: moving the Transform moves the rectangle and the other way round, so in a
// screen-space canvas an element's world position is its pivot's screen point.
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace kravix {

class GameObject;
class Graphic;
class CanvasGroup;
class RectMask2D;
class LayoutElement;
class ILayoutElement;
class ILayoutController;

enum class RectAxis { Horizontal = 0, Vertical = 1 };

// The UI components of one object, found once and kept until its components change, so that
// the per-frame passes (drawing, pointer hits, layout) need not search them every frame.
struct UiParts {
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    LayoutElement* layoutElement = nullptr;
    std::vector<std::pair<Component*, ILayoutElement*>> elements;
    // Size fitters first: they size the object before its groups place the children.
    std::vector<std::pair<Component*, ILayoutController*>> controllers;
};

class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // The object's RectTransform, added when it has none.
    static RectTransform* Of(GameObject* go);

    Vector2 anchoredPosition();
    void SetAnchoredPosition(const Vector2& p);

    // In the element's own space: the pivot is the origin.
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    RectTransform* parentRect() const;

    Vector2 offsetMin();
    Vector2 offsetMax();
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);
    // Keeps the anchors and makes the size along `axis` this.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Anchors to every edge of the parent with no margin.
    void Stretch();

    // Bottom-left, top-left, top-right, bottom-right, in world space (screen space in a
    // screen-space canvas).
    void GetWorldCorners(Vector3 out[4]);
    // The box around the world corners.
    Rect worldRect();
    // The world (screen) point in the element's own space; false when the element is edge-on.
    bool ScreenPointToLocal(const Vector2& screen, Vector2& local);
    bool ContainsScreenPoint(const Vector2& screen);

    // Brings the Transform and the rectangle in line: takes up a Transform moved by someone else,
    // then places it from the anchors in the parent's current rectangle. The canvas does this
    // every frame, parents first.
    void Sync();
    // Sync for this element and everything under it.
    static void SyncTree(Transform* t);

    // Set by a screen-space canvas on its own rectangle, which follows the screen.
    bool drivenByCanvas = false;

    const UiParts& parts();

    void Awake() override;

  private:
    Vector2 AnchorReference() const;
    void Adopt();
    void Place();

    Vector2 anchoredPosition_;
    static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
    Vector2 placed_{kUnset, kUnset};

    UiParts parts_;
    // Components are only ever appended or removed: their count and the last one tell a change.
    size_t partsCount_ = std::numeric_limits<size_t>::max();
    ObjectId partsLast_;
    mutable const Transform* parentSeen_ = nullptr;
    mutable Ref<RectTransform> parentRect_;
};

}  // namespace kravix
