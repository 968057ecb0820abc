#pragma once
// Builds the layout editor panel in code: a preview of each movable control with its match
// sprite, the size slider with its value, and the save and back buttons. Hidden until opened.
#include <memory>

#include "game/controls/layout/UISettings.h"

namespace kravix {

class EditButtons;
class Transform;

// The editor on a panel stretched over `parent` (a screen-covering rectangle, so the previews'
// anchors are the screen's corners as in a match).
EditButtons* BuildLayoutEditor(Transform* parent, std::shared_ptr<UISettings> layout);

// Shows the panel and fills the previews from the record.
void OpenLayoutEditor(EditButtons& editor);
// Hides it; the record changes only through its save button.
void CloseLayoutEditor(EditButtons& editor);

}  // namespace kravix
