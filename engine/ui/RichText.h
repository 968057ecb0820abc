#pragma once
// Rich text: `<color=#rrggbb>`...`</color>` (also #rgb, #rrggbbaa and colour names such as
// red or white, with or without quotes) colours the text between the tags; tags nest, and an
// unclosed one runs to the end. Anything else between angle brackets is shown as written.
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace kravix {

struct StyledChar {
    char32_t codePoint;
    Color32 color;
    bool colored;     // from a tag rather than the text's own colour
    uint32_t source;  // byte offset in the original string
};

// Parses `text` into characters; without `richText` tags are plain characters.
void ParseRichText(std::string_view text, bool richText, std::vector<StyledChar>& out);

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour name; false when it is none of them.
bool ParseColor(std::string_view value, Color32& out);

}  // namespace kravix
