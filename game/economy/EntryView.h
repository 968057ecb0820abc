#pragma once
// One listed entry of the inventory as drawn: its frame, picture, name and state; the slot
// buttons show a copy of the equipped entry in the same parts.
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/Inventory.h"

namespace kravix {

struct EntryView {
    Ref<Image> frame;  // the outline behind the entry
    Ref<Image> picture;
    Ref<Text> name;
    Ref<Text> state;  // time left or prize copies
    Ref<Image> icon;  // the state icon (`countIcon`)

    void Show(std::string_view title, std::shared_ptr<Sprite> sprite, const EntryState& s);
    void CopyFrom(const EntryView& other);
    // Orange outline and name when chosen, grey when not.
    void Mark(bool chosen);
};

// Builds an entry's parts under `parent` (a rectangle of `size`), with the picture on the left
// of a wide entry and above the name of a tall one.
EntryView CreateEntryView(Transform* parent, Vector2 size);

}  // namespace kravix
