/*
 * Runs the main menu: it checks that the inventory loads, builds the chosen class's soldier with
 * his weapon, and edits the nickname. Start goes on to the preview and the version check only when
 * each inventory file loads. A class button goes through set(), which stores the class in gameData
 * and lets LoadWeap rebuild the whole preview from it. The version check runs as a coroutine
 * beside all this, and its panel waits until the nickname editor is closed.
 */
#include "game/menus/main.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "game/character/body/SkinContainer.h"
#include "game/character/body/SoldierModel.h"
#include "game/character/rig/AnimatorMain.h"
#include "game/character/state/SoldierParts.h"
#include "game/character/weapons/Weapon.h"
#include "game/character/weapons/WeaponHook.h"
#include "game/match/scenes/SessionManager.h"
#include "game/menus/MenuSettings.h"
#include "game/common/MenuSprites.h"
#include "game/profile/DataSaver.h"
#include "game/profile/ScladData.h"
#include "game/profile/gameData.h"
#include "services/device/UrlOpener.h"
#include "services/web/HttpGet.h"

namespace kravix {
namespace {

constexpr const char* kClassFiles[] = {"sht", "med", "eng", "snip"};

// The inventory files in the order the menu checks them, with the item each class wears.
bool InventoryLoads() {
    // Only success counts here: the data is local and dropped on return, and the first failing
    // file ends the check. A class without a stored item asks for item 0.
    ScladData data;
    for (int32_t c = 1; c <= 4; ++c)
        if (!data.WeapLoad(kClassFiles[c - 1], gameData::Set(c).Get("osnov").value_or(0)))
            return false;
    for (int32_t c = 1; c <= 4; ++c)
        if (!data.WeapLoad(std::string(kClassFiles[c - 1]) + "Skins",
                           gameData::Set(c).Get("skin").value_or(0)))
            return false;
    return data.WeapLoad("pist", -1) && data.WeapLoad("knife", -1);
}

// The hand hold of a weapon model: its hook set up as on a soldier, at the hand's origin.
WeaponHook* Hold(GameObject* model) {
    Transform* t = model->transform();
    t->SetLocalPosition(Vector3::zero());
    t->SetLocalRotation(Quaternion::identity());
    t->SetLocalScale(Vector3::one());
    WeaponHook* hook = model->GetComponent<WeaponHook>();
    if (hook) hook->Init();
    return hook;
}

}  // namespace

bool ShowLoadError() {
    GameObject* panel = GameObject::Find("errorPanel");
    if (!panel || panel->transform()->childCount() == 0) return false;
    panel->transform()->GetChild(0)->gameObject()->SetActive(true);
    return true;
}

void main::Start() {
    if (Text* t = nik.get()) t->SetText(gameData::nikname);
    // Comes before the inventory check, so a player without a nickname gets the editor even when
    // loading fails.
    if (gameData::nikname.empty()) {
        if (GameObject* ed = nikEd.get()) ed->SetActive(true);
    }
    // A failure leaves loaded_ false and skips both the preview and the version check.
    if (!InventoryLoads()) {
        ShowLoadError();
        return;
    }
    loaded_ = true;
    LoadWeap();
    SessionManager* session = SessionManager::singleton();
    // The flag lives in the session, not in this scene, and is set before the coroutine starts, so
    // coming back to the menu doesn't ask again. Without a session there is no check.
    if (session && !session->firstPlay) {
        session->firstPlay = true;
        StartCoroutine(CheckVersion(), "CheckVersion");
    }
}

void main::set(int32_t cl) {
    // Tapping the class already chosen neither rebuilds the soldier nor saves the profile.
    if (cl == gameData::gameClass) return;
    for (int32_t n = 1; n <= 4; ++n)
        if (Image* b = classBut[static_cast<size_t>(n - 1)].get())
            b->sprite = MenuSprite(ClassButtonPath(n, false));
    // Must be set before LoadWeap, which reads the class from gameData and lights its button; the
    // loop above has only put all four out.
    gameData::gameClass = cl;
    LoadWeap();
    DataSaver::Save();
}

void main::LoadWeap() {
    const int32_t c = gameData::gameClass;
    if (c >= 1 && c <= 4) {
        if (Image* b = classBut[static_cast<size_t>(c - 1)].get())
            b->sprite = MenuSprite(ClassButtonPath(c, true));
    }
    // The old weapon was attached below the old soldier, so only its reference needs clearing.
    if (GameObject* old = character.get()) Object::Destroy(old);
    character.reset();
    weap.reset();
    size_t k = 0;
    if (c >= 1 && c <= 4) {
        // The loaders have to be known before Resources is asked for these types.
        RegisterWeaponLoader();
        RegisterSkinLoader();
        const Loadout& set = gameData::Set(c);
        const std::string cls = std::to_string(c);
        // The path is built from class and item: class 2 with "osnovW" 5 loads "weapons/2/5", and
        // a missing entry loads item 0.
        weapParam = Resources::Load<Weapon>("weapons/" + cls + "/" +
                                            std::to_string(set.Get("osnovW").value_or(0)));
        Skin = Resources::Load<SkinContainer>("skins/" + cls + "/" +
                                              std::to_string(set.Get("skinW").value_or(0)));
        // A negative index is raised to 0 before the cast, which would otherwise turn it into a
        // huge one.
        k = static_cast<size_t>(std::max(0, set.Get("osnovKamo").value_or(0)));
    }
    Transform* anchor = person.get();
    // Without a skin or a place to stand the menu shows no soldier, and the references stay
    // cleared.
    if (!Skin || !anchor) return;
    GameObject* model = BuildSoldierModel(*Skin, false, anchor, SoldierUse::Preview);
    if (!model) return;
    character = model;
    // The menu soldier only stands and holds: no rig or sounds of a fighting soldier.
    for (SoldierRig* r : model->GetComponents<SoldierRig>())
        Object::DestroyImmediate(r);
    for (SoldierSounds* s : model->GetComponents<SoldierSounds>())
        Object::DestroyImmediate(s);
    // Added once the fighting components are gone; DestroyImmediate removes them at once instead
    // of at the end of the frame.
    auto* rig = model->AddComponent<AnimatorMain>();
    rig->Init(anchor);
    Animator* anim = model->GetComponent<Animator>();
    if (anim) anim->Play("main");
    if (!weapParam || weapParam->modelPrefab.empty()) return;
    // A stored look may lie past the end of the list: with three looks, index 3 is logged and look
    // 0 is shown.
    if (k >= weapParam->modelPrefab.size()) {
        Log::Error(weapParam->weaponName + " has no camouflage " + std::to_string(k) +
                   "; its first look is shown");
        k = 0;
    }
    // Without an animator or a right-hand bone the weapon hangs on the model itself.
    Transform* hand = anim ? anim->GetBoneTransform(HumanBodyBones::RightHand) : nullptr;
    GameObject* gun = Instantiate(weapParam->modelPrefab[k], hand ? hand : model->transform());
    if (!gun) return;
    weap = gun;
    // Hold resets the weapon to the hand's origin first; a model without a hook stays there but
    // isn't passed to the rig.
    if (WeaponHook* hook = Hold(gun)) rig->Weapon(*hook, *weapParam);
}

void main::nikCl() {
    if (InputField* in = nikinp.get()) in->SetText(gameData::nikname);
    if (GameObject* ed = nikEd.get()) ed->SetActive(true);
}

void main::nikChange() {
    InputField* in = nikinp.get();
    if (!in) return;
    // Counted in characters, not bytes: a Cyrillic letter is two bytes.
    size_t chars = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and aren't counted: "мир" is six bytes
    // but three characters and passes, while "да" has two and is refused.
    for (unsigned char ch : in->text())
        if ((ch & 0xC0) != 0x80) ++chars;
    if (chars <= 2) {
        if (GameObject* e = error.get()) e->SetActive(true);
        return;
    }
    // Reached only with a valid name; a refused one leaves the profile untouched and the editor
    // open.
    gameData::nikname = in->text();
    DataSaver::Save();
    in->DeactivateInputField();
    if (GameObject* e = error.get()) e->SetActive(false);
    if (GameObject* ed = nikEd.get()) ed->SetActive(false);
    if (Text* t = nik.get()) t->SetText(gameData::nikname);
}

void main::OpenMarket() {
    OpenURL(kMarketUrl);
}

// Polls once a frame, so the menu stays responsive. An empty address, a failed request or an
// unreadable answer ends the check without a word to the player.
Routine main::CheckVersion() {
    const std::string url = VersionUrl();
    if (url.empty()) co_return;
    request_ = WebRequest::Get(url);
    while (!request_->isDone())
        co_await NextFrame{};
    // Copied out before the request is released, since the body is still needed below.
    const HttpResponse response = request_->response();
    request_.reset();
    if (!response.succeeded()) co_return;
    const std::optional<int64_t> answer = ParseVersionAnswer(response.body);
    if (!answer || !NeedsUpdate(kAppVersion, *answer)) co_return;
    // A first nickname is chosen before the news of an update.
    while (nikEd && nikEd->activeSelf())
        co_await NextFrame{};
    if (GameObject* panel = updatePanel.get()) panel->SetActive(true);
}

}  // namespace kravix
