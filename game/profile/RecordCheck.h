#pragma once
// Whether a plain text is the record a save file holds: every field there, of its type, and
// nothing else. Stricter than the game's readers, which take absent fields as defaults; this is
// what a hand-written file is checked against before it is put in place.
#include <span>
#include <string>
#include <string_view>

#include "engine/io/JsonText.h"

namespace kravix {

// "" when `text` is the record of the save file `file` (a name or a path); otherwise the first
// problem as a short sentence. Files the game does not know need only be a JSON object or one
// XML document.
std::string CheckSaveText(std::string_view file, std::string_view text);

// The members of the settings record, in field order.
std::span<const JsonMember> DataFileMembers();

}  // namespace kravix
