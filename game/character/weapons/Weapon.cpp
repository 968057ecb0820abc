/*
 * Builds a Weapon from its JSON document and refuses it whole if anything is wrong. One DataReader
 * passes through all the section readers, so Weapon::Parse can read everything first, then check
 * rules that span sections, and only then build the model and icon. The weapon type is read early
 * because it decides which sections are required. RegisterWeaponLoader connects this to Resources,
 * after which a weapon can be loaded by path.
 */
#include "game/character/weapons/Weapon.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/character/weapons/WeaponIcon.h"
#include "game/common/Localized.h"

namespace kravix {
namespace {

// Upper limit for bulletAmount; a file asking for more is refused, not clamped.
constexpr int32_t kMaxPellets = 32;
constexpr int32_t kBodyParts = 4;

// Every member is optional here: an absent one keeps the value st came in with. The limits are
// inclusive.
void ReadStats(const DataJson& s, DataReader& r, WeaponStat& st) {
    r.Int(s, "bulletAmount", st.bulletAmount, false, 1, kMaxPellets);
    r.Int(s, "bulletPup", st.bulletPup, false, 0, 10);
    r.Int(s, "magAmmo", st.magAmmo, false, 0, 1000);
    r.Int(s, "maxCarrying", st.maxCarrying, false, 0, 10000);
    r.Float(s, "spread", st.spread, false, 0.0f, 500.0f);
    r.Float(s, "spreadAim", st.spreadAim, false, 0.0f, 10.0f);
    r.Float(s, "spreadCrouch", st.spreadCrouch, false, 0.0f, 10.0f);
    r.Float(s, "spreadCrouchAim", st.spreadCrouchAim, false, 0.0f, 10.0f);
    r.Float(s, "reloadTime", st.reloadTime, false, 0.0f, 60.0f);
    r.Float(s, "fireRate", st.fireRate, false, 0.0f, 60.0f);
    r.Int(s, "fireRate_s", st.fireRate_s, false, 0, 10000);
    r.Int(s, "damage", st.damage, false, 0, 10000);
    r.Int(s, "minimalDamage", st.minimalDamage, false, 0, 10000);
    r.Floats(s, "multiply", st.multiply);
    // Also covers values that were there before, since Floats leaves the list alone when the
    // member is absent.
    for (float f : st.multiply)
        if (f < 0.0f) r.Fail("multiply", "holds a negative factor");
    r.Float(s, "damageMinus", st.damageMinus, false, 0.0f, 1000.0f);
    r.Float(s, "dist", st.dist, false, 0.0f, 1000.0f);
    // Int writes an int32_t, so the value passes through a local. The 0..255 limit makes the cast
    // back lossless, and a failed read leaves the local at the old value.
    int32_t fireType = st.fireType;
    r.Int(s, "fireType", fireType, false, 0, 255);
    st.fireType = static_cast<uint8_t>(fireType);
    r.Int(s, "reloadType", st.reloadType);
    r.Float(s, "pupRate", st.pupRate, false, 0.0f, 10.0f);
}

void ReadRecoil(const DataJson& o, DataReader& r, WeaponRecoil& rc) {
    r.Float(o, "RotationDampTime", rc.RotationDampTime, true, 0.0f, 100.0f);
    r.Float(o, "RecoilSpeed", rc.RecoilSpeed, true, 0.0f, 100.0f);
    r.Vec2s(o, "RecoilPicture", rc.RecoilPicture, true);
    r.Floats(o, "RecoilRandom", rc.RecoilRandom);
    r.Int(o, "loopPos", rc.loopPos, false, 0);
    r.Float(o, "recoilAtt", rc.recoilAtt, true, 0.0f, 10.0f);
    r.Float(o, "recoilAttCrouch", rc.recoilAttCrouch, true, 0.0f, 10.0f);
    r.Float(o, "recoilAttZoom", rc.recoilAttZoom, true, 0.0f, 10.0f);
    r.Float(o, "recoilAttZoomCrouch", rc.recoilAttZoomCrouch, true, 0.0f, 10.0f);
    // An empty list also trips the loopPos check below, as 0 >= 0. Testing for it first makes the
    // recorded problem the real cause.
    if (rc.RecoilPicture.empty()) r.Fail("RecoilPicture", "is empty");
    // loopPos is an index, so with 5 entries 4 is the highest accepted.
    if (rc.loopPos >= static_cast<int32_t>(rc.RecoilPicture.size()))
        r.Fail("loopPos", "points past the end of RecoilPicture");
}

void ReadAudio(const DataJson& o, DataReader& r, W_AudioHolder& a) {
    // Absent members leave these strings empty, and SoundRef then loads no clip.
    std::string firing, reload, pump;
    r.Text(o, "firing", firing);
    r.Text(o, "reload", reload);
    r.Text(o, "pump", pump);
    a.firing = SoundRef(std::move(firing));
    a.reload = SoundRef(std::move(reload));
    a.pump = SoundRef(std::move(pump));
}

}  // namespace

SoundRef::SoundRef(std::string path) : path_(std::move(path)) {
    // Tests the member, not the parameter, which has already been moved from.
    if (!path_.empty()) clip_ = AudioClip::Load(path_);
}

std::shared_ptr<Weapon> Weapon::Parse(const DataJson& doc, const std::string& path,
                                      std::string& error) {
    DataReader r(path);
    auto w = std::make_shared<Weapon>();
    r.Int(doc, "id", w->id, true, 0);
    r.Int(doc, "weaponType", w->weaponType, true, 0, 11);
    r.Text(doc, "weaponName", w->weaponName, true);
    r.Text(doc, "weaponNameEn", w->weaponNameEn);
    r.Text(doc, "icon", w->icon, true);
    // Poses for aiming, reloading and first person, and the recoil section, are required of
    // firearms only. Other types may still supply them, and they are then checked just as
    // strictly.
    const bool firearm = IsFirearm(w->weaponType);
    w->m_h_ik = ReadPose(doc, "m_h_ik", r, true);
    w->m_h_ik_aim = ReadPose(doc, "m_h_ik_aim", r, firearm);
    w->m_h_ik_reload = ReadPose(doc, "m_h_ik_reload", r, firearm);
    w->m_h_ik_fp = ReadPose(doc, "m_h_ik_fp", r, firearm);
    w->m_h_main = ReadPose(doc, "m_h_main", r, true);
    if (const DataJson* s = r.Object(doc, "stats", true)) ReadStats(*s, r, w->stats);
    if (const DataJson* rc = r.Object(doc, "recoil", firearm)) ReadRecoil(*rc, r, w->recoil);
    if (const DataJson* a = r.Object(doc, "audio")) ReadAudio(*a, r, w->audio);
    // Whatever deals damage needs at least kBodyParts factors; extra ones are accepted. This has
    // to wait until the stats have been read.
    const bool hurts = firearm || w->weaponType == kMelee;
    if (hurts && w->stats.multiply.size() < kBodyParts)
        r.Fail("multiply", "needs a factor for each of the four body parts");
    if (firearm && w->audio.firing.empty()) r.Fail("audio", "has no firing sound");
    if (w->weaponType == kPumpShotgun && w->audio.pump.empty())
        r.Fail("audio", "has no pump sound for a pump action");
    // The model is parsed only if all has gone well so far, and it reports to the same reader,
    // which is why ok() is asked again below.
    auto model = r.ok() ? WeaponModel::Parse(doc, r) : nullptr;
    if (firearm && model && !model->sight) r.Fail("model", "of a firearm has no sight");
    if (!r.ok() || !model) {
        // A null model does not by itself mean the reader recorded a problem, so that case gets
        // its own text and the error is never left empty.
        error = r.ok() ? path + ": no model" : r.error();
        return nullptr;
    }
    RegisterWeaponTemplates(model, path, w->weaponName);
    // Has to come before the move below, which leaves the local pointer null.
    w->modelPrefab = model->templates;
    w->model = std::move(model);
    // The icon is drawn from the model unless a picture was registered under its path.
    if (!Resources::Find<Sprite>(w->icon))
        Resources::Register<Sprite>(w->icon, RenderWeaponIcon(*w->model));
    return w;
}

void RegisterWeaponLoader() {
    // The initialiser of a static local runs once, so further calls do not register the loader
    // again.
    static const bool registered = [] {
        Resources::RegisterLoader<Weapon>([](std::string_view path) -> std::shared_ptr<Weapon> {
            std::string error;
            auto doc = ReadDataObject(path, error);
            auto weapon = doc ? Weapon::Parse(*doc, std::string(path), error) : nullptr;
            if (!weapon) Log::Error(error);
            return weapon;
        });
        return true;
    }();
    (void)registered;
}

// The English name is optional in the data, so it can be empty here. The result is a view and owns
// no text.
std::string_view DisplayName(const Weapon& w) {
    return LocalName(w.weaponName, w.weaponNameEn);
}

}  // namespace kravix
