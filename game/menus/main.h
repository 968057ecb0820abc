#pragma once
// The main menu: the selected class's soldier as a 3D preview, the class buttons, the nickname
// with its editor, and once per run the check for a newer version of the game.
#include <array>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace kravix {

struct SkinContainer;
struct Weapon;
class WebRequest;

class main : public MonoBehaviour {
  public:
    std::array<Ref<Image>, 4> classBut;
    Ref<Transform> person;
    Ref<GameObject> character;
    std::shared_ptr<const SkinContainer> Skin;
    std::shared_ptr<const Weapon> weapParam;
    Ref<GameObject> weap;
    Ref<GameObject> nikEd;
    Ref<GameObject> error;
    Ref<InputField> nikinp;
    Ref<Text> nik;
    Ref<GameObject> updatePanel;

    // Checks the inventory files, builds the preview, and starts the version check once a run.
    void Start() override;

    void Sht() { set(1); }
    void Med() { set(2); }
    void Eng() { set(3); }
    void Snip() { set(4); }
    void set(int32_t cl);
    void LoadWeap();
    void nikCl();
    void nikChange();
    static void OpenMarket();

    // False when an inventory file failed and the load-error panel is up.
    bool loaded() const { return loaded_; }
    // The version check's request while it runs.
    const std::shared_ptr<WebRequest>& versionRequest() const { return request_; }

  private:
    Routine CheckVersion();
    bool loaded_ = false;
    std::shared_ptr<WebRequest> request_;
};

// Makes the first child of the object named "errorPanel" visible; false when there is none.
bool ShowLoadError();

}  // namespace kravix
