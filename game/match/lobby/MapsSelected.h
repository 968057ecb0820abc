#pragma once
// The quick-play tab's map list: a click on a map shows its description and minimap, marks it
// with the frame and makes it the map of the next quick play.
#include <cstdint>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kravix {

class MapsSelected : public MonoBehaviour {
  public:
    // The description panel, the selection frame, the details and the title with objective.
    Ref<GameObject> pan;
    Ref<RectTransform> frame;
    Ref<Text> tt;
    Ref<Text> mainT;
    // The minimap of the chosen map, on the description panel.
    Ref<Image> minimap;
    bool clikTrue = false;

    void OnEnable() override;
    // Map button `n`, child n of this object's child 1.
    void Sel(int n);
    void SearchClick() { clikTrue = true; }
};

}  // namespace kravix
