#pragma once
// Automatic layout. Elements report minimum, preferred and flexible sizes (texts and images from
// their content, LayoutElement overrides, groups from their children); controllers (layout groups,
// size fitters) size and place rectangles from them. A rebuild computes the horizontal sizes
// children first, applies them parents first, then does the same vertically (text heights
// depend on widths). Canvases rebuild every frame; ForceRebuildLayoutImmediate rebuilds a part
// at once, when code needs a size in the same frame.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextAnchor.h"

namespace kravix {

class RectTransform;
class UiState;

class ILayoutElement {
  public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    // Negative: no opinion.
    virtual float minWidth() { return -1.0f; }
    virtual float preferredWidth() { return -1.0f; }
    virtual float flexibleWidth() { return -1.0f; }
    virtual float minHeight() { return -1.0f; }
    virtual float preferredHeight() { return -1.0f; }
    virtual float flexibleHeight() { return -1.0f; }
    // Where several elements on one object disagree, the highest priority wins.
    virtual int layoutPriority() { return 0; }
    // Writes the settings the reported sizes depend on (graphics write theirs as graphics).
    virtual void AppendLayoutState(UiState&) const {}
};

class ILayoutController {
  public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Writes the settings the placing depends on.
    virtual void AppendLayoutState(UiState&) const {}
};

struct LayoutUtility {
    static float GetMinSize(RectTransform* rt, int axis);
    static float GetPreferredSize(RectTransform* rt, int axis);
    static float GetFlexibleSize(RectTransform* rt, int axis);
};

struct LayoutRebuilder {
    static void ForceRebuildLayoutImmediate(RectTransform* rt);
};

// Overrides the sizes an object reports, or takes it out of its parent's layout.
class LayoutElement : public Component, public ILayoutElement {
  public:
    bool ignoreLayout = false;
    float minWidthValue = -1, minHeightValue = -1;
    float preferredWidthValue = -1, preferredHeightValue = -1;
    float flexibleWidthValue = -1, flexibleHeightValue = -1;

    float minWidth() override { return minWidthValue; }
    float preferredWidth() override { return preferredWidthValue; }
    float flexibleWidth() override { return flexibleWidthValue; }
    float minHeight() override { return minHeightValue; }
    float preferredHeight() override { return preferredHeightValue; }
    float flexibleHeight() override { return flexibleHeightValue; }
    int layoutPriority() override { return 1; }
    void AppendLayoutState(UiState& s) const override;
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    float minWidth() override { return total_[0].min; }
    float preferredWidth() override { return total_[0].preferred; }
    float flexibleWidth() override { return total_[0].flexible; }
    float minHeight() override { return total_[1].min; }
    float preferredHeight() override { return total_[1].preferred; }
    float flexibleHeight() override { return total_[1].flexible; }
    void CalculateLayoutInputHorizontal() override;
    void AppendLayoutState(UiState& s) const override;

  protected:
    RectTransform* self();
    // The children that take part: active, with a rectangle, not ignoring layout.
    void CollectChildren();
    float AlignmentOnAxis(int axis) const;
    float StartOffset(int axis, float requiredWithoutPadding);
    void SetInput(float min, float preferred, float flexible, int axis);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);

    struct Totals {
        float min = 0, preferred = 0, flexible = 0;
    };
    Totals total_[2];
    std::vector<RectTransform*> children_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    void AppendLayoutState(UiState& s) const override;

  protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    void ChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min,
                    float& preferred, float& flexible);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCells(0); }
    void SetLayoutVertical() override { SetCells(1); }
    void AppendLayoutState(UiState& s) const override;

  private:
    void SetCells(int axis);
};

// Sizes its own rectangle to what its content asks for.
class ContentSizeFitter : public Component, public ILayoutController {
  public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void AppendLayoutState(UiState& s) const override;

  private:
    void Fit(int axis);
};

}  // namespace kravix
