/*
 * Turns a skin's data file into a SkinContainer and makes its two body models available as
 * templates. The loader registered with Resources reads the document and hands it to Parse, which
 * runs the section readers over one shared DataReader. That reader gathers failures, and Parse
 * checks it once at the end, so templates are registered just for a skin that read without error.
 * The models themselves are built later, when a template is instantiated.
 */
#include "game/character/body/SkinContainer.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "game/character/body/SoldierModel.h"
#include "game/common/Localized.h"

namespace kravix {
namespace {

// Serves both as the highest part index a hit box may have and as the one the head must carry.
constexpr int32_t kHeadPart = 3;

// Copies one team's colours into out and stops at the first bad entry. Slots read before it stay
// in out, which does no harm because Parse then discards the whole skin. A slot may be left out:
// BuildSoldierModel lays these colours over the base body's, so the base colour shows there.
void ReadTeam(const DataJson& doc, const char* key, DataReader& r, BodyData::Palette& out) {
    const DataJson* team = r.Object(doc, key, true);
    if (!team) return;
    for (auto it = team->begin(); it != team->end(); ++it) {
        const std::string& slot = it.key();
        if (slot != "uniform" && slot != "gear" && slot != "boots")
            return r.Fail(key, "names a colour slot other than uniform, gear or boots");
        auto colour = DataReader::AsRgb(it.value());
        if (!colour) return r.Fail(key, "holds a colour that is not three numbers 0..1");
        out[slot] = *colour;
    }
}

// Maps bone names to part indices from 0 to 3. Bones that are not listed get no hit box.
void ReadHitBoxes(const DataJson& doc, DataReader& r, std::map<HumanBodyBones, int32_t>& out) {
    const DataJson* boxes = r.Object(doc, "hitBoxes", true);
    if (!boxes) return;
    for (auto it = boxes->begin(); it != boxes->end(); ++it) {
        auto bone = BoneFromName(it.key());
        if (!bone) return r.Fail("hitBoxes", "names a bone the body does not have");
        int32_t part = 0;
        r.Int(*boxes, it.key().c_str(), part, true, 0, kHeadPart);
        out[*bone] = part;
    }
    // Checked after the loop because the entries may come in any order. Other bones may also use
    // part 3; the head has to.
    auto head = out.find(HumanBodyBones::Head);
    if (head == out.end() || head->second != kHeadPart)
        r.Fail("hitBoxes", "must make the head part 3");
}

// Looks a word up in a table of names and enum values; E and N are deduced from the table. With
// the vest table, "rig" sets Vest::Rig. A missing or empty word leaves out at the default it came
// with, while an unknown one is a failure.
template <class E, size_t N>
void ReadChoice(const DataJson& o, const char* key, DataReader& r,
                const std::pair<const char*, E> (&names)[N], E& out) {
    std::string name;
    r.Text(o, key, name);
    if (name.empty()) return;
    for (const auto& [n, v] : names)
        if (name == n) {
            out = v;
            return;
        }
    r.Fail(key, "names a kind that does not exist: " + name);
}

void ReadStyle(const DataJson& doc, DataReader& r, SkinStyle& s) {
    const DataJson* o = r.Object(doc, "look");
    // Without a "look" section the skin keeps the defaults declared in SkinStyle.
    if (!o) return;
    using S = SkinStyle;
    // The range matches the four headgear variants that BodyKit draws, so a fifth needs a change
    // in both places.
    r.Int(*o, "headgear", s.headgear, false, 0, 3);
    static const std::pair<const char*, S::Vest> vests[] = {{"plate", S::Vest::Plate},
                                                            {"rig", S::Vest::Rig},
                                                            {"light", S::Vest::Light},
                                                            {"heavy", S::Vest::Heavy}};
    static const std::pair<const char*, S::Pouches> pouches[] = {
        {"magazines", S::Pouches::Magazines},
        {"grenades", S::Pouches::Grenades},
        {"radio", S::Pouches::Radio},
        {"medic", S::Pouches::Medic}};
    static const std::pair<const char*, S::Sleeves> sleeves[] = {
        {"long", S::Sleeves::Long}, {"rolled", S::Sleeves::Rolled}, {"short", S::Sleeves::Short}};
    static const std::pair<const char*, S::Pattern> patterns[] = {
        {"plain", S::Pattern::Plain},
        {"blotches", S::Pattern::Blotches},
        {"stripes", S::Pattern::Stripes}};
    ReadChoice(*o, "vest", r, vests, s.vest);
    ReadChoice(*o, "pouches", r, pouches, s.pouches);
    ReadChoice(*o, "sleeves", r, sleeves, s.sleeves);
    ReadChoice(*o, "pattern", r, patterns, s.pattern);
    r.Bool(*o, "backpack", s.backpack);
    r.Bool(*o, "shoulderPads", s.shoulderPads);
}

}  // namespace

std::shared_ptr<SkinContainer> SkinContainer::Parse(const DataJson& doc, const std::string& path,
                                                    std::string& error) {
    DataReader r(path);
    auto s = std::make_shared<SkinContainer>();
    r.Int(doc, "id", s->id, true, 0);
    r.Text(doc, "skinName", s->skinName, true);
    r.Text(doc, "skinNameEn", s->skinNameEn);
    r.Bool(doc, "isFemale", s->isFemale, true);
    r.Int(doc, "skinTone", s->skinTone, false, 0, 15);
    ReadTeam(doc, "vortane", r, s->vortane);
    ReadTeam(doc, "grimholde", r, s->grimholde);
    ReadHitBoxes(doc, r, s->hitBoxes);
    ReadStyle(doc, r, s->style);
    // The one check for all the readers above, made before anything is registered, so a broken
    // file leaves no templates behind.
    if (!r.ok()) {
        error = r.error();
        return nullptr;
    }
    s->skin = path + "/skin";
    s->skin_b = path + "/skin_b";
    // Both template functions share ownership of the container, since they may run long after the
    // caller has dropped it. It is the same object the caller receives, so a later change to it
    // would show in models built afterwards.
    std::shared_ptr<const SkinContainer> built = s;
    Templates::Register(
        s->skin, [built](Transform* parent) { return BuildSoldierModel(*built, false, parent); });
    Templates::Register(
        s->skin_b, [built](Transform* parent) { return BuildSoldierModel(*built, true, parent); });
    return s;
}

void RegisterSkinLoader() {
    // A function-local static is initialised once, even with several threads calling, so repeated
    // calls do not register the loader again.
    static const bool registered = [] {
        Resources::RegisterLoader<SkinContainer>(
            [](std::string_view path) -> std::shared_ptr<SkinContainer> {
                std::string error;
                auto doc = ReadDataObject(path, error);
                auto skin = doc ? SkinContainer::Parse(*doc, std::string(path), error) : nullptr;
                // The reason comes from reading the file or from Parse, whichever failed; both
                // write to the same string, so it is logged in this one place.
                if (!skin) Log::Error(error);
                return skin;
            });
        return true;
    }();
    (void)registered;
}

std::string_view DisplayName(const SkinContainer& s) {
    return LocalName(s.skinName, s.skinNameEn);
}

}  // namespace kravix
