/*
 * Sizes and places rectangles from what their content reports, one axis at a time: axis 0 is x,
 * axis 1 is y. A rebuild walks the tree in a fixed order, horizontal input from the children up,
 * horizontal placing from the parents down, then the same vertically, so heights are worked out
 * for widths already set. Groups gather their children in the horizontal input step and keep
 * totals per axis, which the later steps read. LayoutUtility merges the reports of one object's
 * components, and groups and size fitters ask it for sizes.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiState.h"

namespace kravix {
namespace {

float Get(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
void Set(Vector2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}

enum class Property { Min, Preferred, Flexible };

// Merges the reports of an object's enabled elements into one number. A negative report is
// skipped, a higher priority replaces what was found so far, and at equal priority the larger
// value stays. Two elements reporting 50 and 70 at priority 0 give 70; a LayoutElement saying 30
// at priority 1 makes it 30. The fallback comes back when no element has an opinion.
float LayoutProperty(RectTransform* rt, int axis, Property p, float fallback) {
    if (!rt) return 0.0f;
    float value = fallback;
    // Below the default 0 and LayoutElement's 1, so a first report from either replaces the
    // fallback whatever its size.
    int priority = -1000;
    for (const auto& [c, e] : rt->parts().elements) {
        if (!c->isActiveAndEnabled()) continue;
        float v;
        switch (p) {
            case Property::Min:
                v = axis == 0 ? e->minWidth() : e->minHeight();
                break;
            case Property::Preferred:
                v = axis == 0 ? e->preferredWidth() : e->preferredHeight();
                break;
            default:
                v = axis == 0 ? e->flexibleWidth() : e->flexibleHeight();
                break;
        }
        if (v < 0.0f) continue;
        const int prio = e->layoutPriority();
        if (prio > priority) {
            priority = prio;
            value = v;
        } else if (prio == priority && v > value) {
            value = v;
        }
    }
    return value;
}

// A disabled LayoutElement has no say here, so switching the component off brings the object back
// the next time its group collects children.
bool IgnoresLayout(RectTransform* rt) {
    const LayoutElement* e = rt->parts().layoutElement;
    return e && e->isActiveAndEnabled() && e->ignoreLayout;
}

// Children first: sizes come up from the content.
void Calculate(Transform* t, int axis) {
    GameObject* go = t->gameObject();
    // An inactive object ends the walk for its whole subtree; the totals stored below it stay as
    // they were.
    if (!go->activeInHierarchy()) return;
    for (Transform* c : t->children())
        Calculate(c, axis);
    RectTransform* rt = go->GetComponent<RectTransform>();
    // An object without a rectangle reports nothing itself, but its children have been walked by
    // now.
    if (!rt) return;
    for (const auto& [c, e] : rt->parts().elements) {
        if (!c->isActiveAndEnabled()) continue;
        if (axis == 0)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

// Parents first: rectangles go down to the content (size fitters on an object before its group,
// which places the children inside the fitted size). True when any controller ran.
bool Control(Transform* t, int axis) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return false;
    bool ran = false;
    if (RectTransform* rt = go->GetComponent<RectTransform>()) {
        for (const auto& [c, ctl] : rt->parts().controllers) {
            if (!c->isActiveAndEnabled()) continue;
            ran = true;
            if (axis == 0)
                ctl->SetLayoutHorizontal();
            else
                ctl->SetLayoutVertical();
        }
    }
    // The recursive call stands first in the expression: with ran in front, || would skip the
    // remaining children once one controller had run.
    for (Transform* c : t->children())
        ran = Control(c, axis) || ran;
    return ran;
}

// RectTransform::SyncTree that also tells whether the tree holds a layout controller.
bool SyncAndFindControllers(Transform* t) {
    bool found = false;
    if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) {
        rt->Sync();
        // Disabled controllers and inactive objects count here too, so a true result can still
        // lead to passes in which nothing runs. The result of Control tells that apart.
        found = !rt->parts().controllers.empty();
    }
    for (Transform* c : t->children())
        found = SyncAndFindControllers(c) || found;
    return found;
}

}  // namespace

float LayoutUtility::GetMinSize(RectTransform* rt, int axis) {
    return LayoutProperty(rt, axis, Property::Min, 0.0f);
}

// A preferred size below the minimum is raised to it, so callers can blend from min to preferred
// without checking the order.
float LayoutUtility::GetPreferredSize(RectTransform* rt, int axis) {
    return std::max(GetMinSize(rt, axis), LayoutProperty(rt, axis, Property::Preferred, 0.0f));
}

float LayoutUtility::GetFlexibleSize(RectTransform* rt, int axis) {
    return LayoutProperty(rt, axis, Property::Flexible, 0.0f);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rt) {
    if (!rt) return;
    Transform* t = rt->transform();
    // Only layout groups and fitters take part in the passes: a tree without any is done once
    // its rectangles are placed.
    if (!SyncAndFindControllers(t)) return;
    // Heights calculated before the horizontal Control would rest on the old widths, so the
    // vertical pair has to wait for it.
    Calculate(t, 0);
    bool moved = Control(t, 0);
    Calculate(t, 1);
    moved = Control(t, 1) || moved;
    // A stored local position does not follow its parent's size by itself. This last walk moves
    // the rectangles whose anchors shifted when a controller resized something above them.
    if (moved) RectTransform::SyncTree(t);
}

RectTransform* LayoutGroup::self() {
    return RectTransform::Of(gameObject());
}

// Fills children_ in hierarchy order, which is also the order of placing. The pointers are
// borrowed, and the list is built anew in each horizontal input step.
void LayoutGroup::CollectChildren() {
    children_.clear();
    // Room for the hidden children too: showing one later takes no memory.
    children_.reserve(transform()->childCount());
    for (Transform* c : transform()->children()) {
        GameObject* go = c->gameObject();
        if (!go->activeInHierarchy()) continue;
        auto* rt = go->GetComponent<RectTransform>();
        if (rt && !IgnoresLayout(rt)) children_.push_back(rt);
    }
}

// Collecting in the first step of a rebuild lets the later steps share one list. An override has
// to call this before it reads children_.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    CollectChildren();
}

// Gives the share of spare room that goes in front of the content: 0 keeps it at the left or top,
// 0.5 centres it, 1 pushes it to the right or bottom.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    // Measured from the left and from the top.
    return axis == 0 ? HorizontalFraction(childAlignment) : 1.0f - VerticalFraction(childAlignment);
}

// Finds where a block starts once spare room is shared out by the alignment. In a width of 300
// with padding 10 on both sides, a block of 200 leaves 300 - 220 = 80, so centred it starts at 10
// + 40 = 50. A block too big for the space gives a negative surplus, and unless it is aligned to
// the start it begins before the padding.
float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) {
    const float required =
        requiredWithoutPadding +
        static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const float available = Get(self()->rect().size(), axis);
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) +
           surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetInput(float min, float preferred, float flexible, int axis) {
    total_[axis] = {min, preferred, flexible};
}

// Children of groups hang from the group's top-left corner: x grows right, y grows down.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    // Read before the anchors change, because anchoredPosition() may take in a moved transform and
    // measures it from the current anchors. Working on the whole vector also carries the other
    // axis's coordinate through unchanged.
    Vector2 p = child->anchoredPosition();
    // With both anchors in one point the parent's size adds nothing, so sizeDelta is the child's
    // full size.
    child->anchorMin = child->anchorMax = Vector2(0.0f, 1.0f);
    Set(child->sizeDelta, axis, size);
    // Turns the distance to the near edge into the position of the pivot. On y the sign flips and
    // the pivot counts from the top: pos 10, size 40 and pivot 0.5 give -10 - 20 = -30.
    Set(p, axis, axis == 0 ? pos + size * child->pivot.x : -pos - size * (1.0f - child->pivot.y));
    child->SetAnchoredPosition(p);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, Get(child->sizeDelta, axis));
}

// An uncontrolled child asks for exactly its sizeDelta. Expanding raises flexible to at least 1
// even then, so such a child can get a larger slot while its own size stays.
void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, bool control,
                                                 bool expand, float& min, float& preferred,
                                                 float& flexible) {
    if (!control) {
        min = preferred = Get(child->sizeDelta, axis);
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = pad, totalPreferred = pad, totalFlexible = 0.0f;
    // True when the axis runs across the line of children: width in a vertical group, height in a
    // horizontal one. Across, the largest child decides; along, the children add up.
    const bool across = isVertical != (axis == 1);
    for (RectTransform* child : children_) {
        float min, preferred, flexible;
        ChildSizes(child, axis, control, expand, min, preferred, flexible);
        if (across) {
            totalMin = std::max(min + pad, totalMin);
            totalPreferred = std::max(preferred + pad, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop added a gap after each child, one too many. Two children of 50 with spacing 10 and
    // padding 20 come to 20 + 60 + 60 - 10 = 130; with no children the padding alone remains.
    if (!across && !children_.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // SetChildrenAlongAxis divides by preferred minus min, so preferred must not fall below min.
    SetInput(totalMin, std::max(totalMin, totalPreferred), totalFlexible, axis);
}

// Needs total_ and children_ from the same rebuild, so CalcAlongAxis must have run for this axis
// first. The children's own sizes are asked for again here, not stored.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = Get(self()->rect().size(), axis);
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = AlignmentOnAxis(axis);
    const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    if (isVertical != (axis == 1)) {
        const float inner = size - pad;
        for (RectTransform* child : children_) {
            float min, preferred, flexible;
            ChildSizes(child, axis, control, expand, min, preferred, flexible);
            // Across the line each child fills the inner size as far as its limits let it. With
            // size 200 and padding 20, a child of min 50 and preferred 120 gets 120, while the
            // same child with a flexible size gets the full 180.
            const float required =
                std::clamp(inner, min, flexible > 0.0f ? size : std::max(min, preferred));
            const float start = StartOffset(axis, required);
            // An uncontrolled child keeps its size and is aligned within its slot: 50 wide in a
            // slot of 180 and centred, it moves in by 65.
            if (control)
                SetChildAlongAxis(child, axis, start, required);
            else
                SetChildAlongAxis(child, axis,
                                  start + (required - Get(child->sizeDelta, axis)) * alignment);
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    const Totals& tot = total_[axis];
    float perFlexible = 0.0f;
    const float surplus = size - tot.preferred;
    // Room beyond the preferred total has two uses. With no flexible child the whole block shifts
    // by the alignment; the padding is taken off because StartOffset adds it again. Otherwise
    // children grow by their flexible share: size 300, preferred 200 and flexible values 1 and 3
    // give 25 per unit, so 25 and 75 more.
    if (surplus > 0.0f) {
        if (tot.flexible == 0.0f)
            pos = StartOffset(axis, tot.preferred - pad);
        else
            perFlexible = surplus / tot.flexible;
    }
    // Between the two totals all children give way by the same fraction: min 100, preferred 200
    // and size 150 give 0.5, halfway for each. Below the minimum total it stays 0 and the children
    // run past the end. Equal totals skip the division, which would be by zero.
    float toPreferred = 0.0f;
    if (tot.min != tot.preferred)
        toPreferred = Mathf::Clamp01((size - tot.min) / (tot.preferred - tot.min));
    for (RectTransform* child : children_) {
        float min, preferred, flexible;
        ChildSizes(child, axis, control, expand, min, preferred, flexible);
        const float childSize = Mathf::Lerp(min, preferred, toPreferred) + flexible * perFlexible;
        if (control)
            SetChildAlongAxis(child, axis, pos, childSize);
        else
            SetChildAlongAxis(child, axis,
                              pos + (childSize - Get(child->sizeDelta, axis)) * alignment);
        // Advances by the slot, not by the child's own size, so uncontrolled children stay in step
        // with their slots.
        pos += childSize + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

// In a row the height is the across axis, so the tallest child counts. The list is the one the
// horizontal step collected.
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void VerticalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, true);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int n = static_cast<int>(children_.size());
    int minColumns, preferredColumns;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = std::max(constraintCount, 1);
    } else if (constraint == Constraint::FixedRowCount) {
        // Rounds up: 7 children in 3 rows need (7 + 3 - 1) / 3 = 3 columns. A count below 1 is
        // treated as 1, which also keeps the divisor above zero.
        minColumns = preferredColumns =
            (n + std::max(constraintCount, 1) - 1) / std::max(constraintCount, 1);
    } else {
        minColumns = 1;
        // Prefers a roughly square block: 7 children ask for 3 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    const float pad = static_cast<float>(padding.horizontal());
    // A column counts as a cell and a gap, and the last gap is taken off: 3 columns of 100 with
    // spacing 10 ask for 330 - 10 = 320 plus padding. Flexible is -1, which LayoutProperty passes
    // over.
    SetInput(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
             pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1,
             0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int n = static_cast<int>(children_.size());
    int minRows;
    const int count = std::max(constraintCount, 1);
    if (constraint == Constraint::FixedColumnCount) {
        minRows = (n + count - 1) / count;
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = count;
    } else {
        // This is the width the horizontal placing step has just set, so the row count follows the
        // real width.
        const float width = self()->rect().width;
        // One spacing is added because the last column needs no gap after it: 320 wide with cells
        // of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps float rounding from losing a
        // column that fits exactly.
        const int columns = std::max(
            1, static_cast<int>(std::floor(
                   (width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                   (cellSize.x + spacing.x))));
        minRows = (n + columns - 1) / columns;
    }
    const float h = static_cast<float>(padding.vertical()) +
                    (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetInput(h, h, -1, 1);
}

void GridLayoutGroup::SetCells(int axis) {
    const int n = static_cast<int>(children_.size());
    // Also keeps the clamps below valid, since their upper bound would be 0 without children.
    if (n == 0) return;
    // Each axis sets its own coordinate; the cell indices are the same for both passes.
    const Vector2 size = self()->rect().size();
    int cellsX, cellsY;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = std::max(constraintCount, 1);
        cellsY = (n + cellsX - 1) / cellsX;
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = std::max(constraintCount, 1);
        cellsX = (n + cellsY - 1) / cellsY;
    } else {
        // A cell and gap that add up to nothing or less would make the division meaningless, so
        // one column is used.
        cellsX = cellSize.x + spacing.x <= 0.0f
                     ? 1
                     : std::max(1, static_cast<int>(std::floor(
                                       (size.x - static_cast<float>(padding.horizontal()) +
                                        spacing.x + 0.001f) /
                                       (cellSize.x + spacing.x))));
        cellsY = cellSize.y + spacing.y <= 0.0f
                     ? 1
                     : std::max(1, static_cast<int>(
                                       std::floor((size.y - static_cast<float>(padding.vertical()) +
                                                   spacing.y + 0.001f) /
                                                  (cellSize.y + spacing.y))));
    }
    // Relies on the order of Corner: odd values are the right corners, and the values from 2 up
    // are the lower ones.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int perMain, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMain = cellsX;
        // Counts the columns really in use, so that alignment works on the visible block: 2
        // children in a grid of 4 columns make a block 2 wide.
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, (n + perMain - 1) / perMain);
    } else {
        perMain = cellsY;
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, (n + perMain - 1) / perMain);
    }
    const Vector2 required{
        static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
        static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
    const Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        int x, y;
        // perMain is where a line wraps. With 3 per line, child 4 lands in column 1 of row 1 when
        // lines run horizontally.
        if (startAxis == Axis::Horizontal) {
            x = i % perMain;
            y = i / perMain;
        } else {
            x = i / perMain;
            y = i % perMain;
        }
        // Mirrors the index within the used block: with 3 columns, column 0 becomes 2 when filling
        // starts at the right.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        // Children take the cell size whatever they report themselves.
        if (axis == 0)
            SetChildAlongAxis(children_[static_cast<size_t>(i)], 0,
                              start.x + (cellSize.x + spacing.x) * static_cast<float>(x),
                              cellSize.x);
        else
            SetChildAlongAxis(children_[static_cast<size_t>(i)], 1,
                              start.y + (cellSize.y + spacing.y) * static_cast<float>(y),
                              cellSize.y);
    }
}

// Reads the merged sizes of its own object, so a group or text beside it must have calculated this
// axis already. An unconstrained axis is left untouched.
void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    RectTransform* rt = RectTransform::Of(gameObject());
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectAxis::Horizontal : RectAxis::Vertical, size);
    rt->Sync();
}

void LayoutElement::AppendLayoutState(UiState& s) const {
    s.Flag(ignoreLayout);
    s.Float(minWidthValue);
    s.Float(minHeightValue);
    s.Float(preferredWidthValue);
    s.Float(preferredHeightValue);
    s.Float(flexibleWidthValue);
    s.Float(flexibleHeightValue);
}

// One body overrides the method of both bases, as a group is an element and a controller at once.
// Negative paddings wrap in the cast, but different values still give different words.
void LayoutGroup::AppendLayoutState(UiState& s) const {
    s.Word(static_cast<uint32_t>(padding.left));
    s.Word(static_cast<uint32_t>(padding.right));
    s.Word(static_cast<uint32_t>(padding.top));
    s.Word(static_cast<uint32_t>(padding.bottom));
    s.Word(static_cast<uint32_t>(childAlignment));
}

// The base settings go first. A new field that affects sizes or placing has to be written here as
// well, or the state won't show its change.
void HorizontalOrVerticalLayoutGroup::AppendLayoutState(UiState& s) const {
    LayoutGroup::AppendLayoutState(s);
    s.Float(spacing);
    s.Flag(childForceExpandWidth);
    s.Flag(childForceExpandHeight);
    s.Flag(childControlWidth);
    s.Flag(childControlHeight);
}

void GridLayoutGroup::AppendLayoutState(UiState& s) const {
    LayoutGroup::AppendLayoutState(s);
    s.Vec2(cellSize);
    s.Vec2(spacing);
    s.Word(static_cast<uint32_t>(startCorner));
    s.Word(static_cast<uint32_t>(startAxis));
    s.Word(static_cast<uint32_t>(constraint));
    s.Word(static_cast<uint32_t>(constraintCount));
}

void ContentSizeFitter::AppendLayoutState(UiState& s) const {
    s.Word(static_cast<uint32_t>(horizontalFit));
    s.Word(static_cast<uint32_t>(verticalFit));
}

}  // namespace kravix
