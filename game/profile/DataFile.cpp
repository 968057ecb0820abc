/*
 * Turns the settings record into JSON and back, and stores it through DataSaver. VisitFields names
 * each member once; writing, parsing and the list of members each hand it a different visitor, and
 * the overloads of Encode, Decode and KindOf pick the form by the member's type. Saving first
 * examines the file already on disk and moves it aside when it cannot be read, and a failed move
 * stops the save.
 */
#include "game/profile/DataFile.h"

#include "engine/core/Log.h"
#include "engine/io/FileIo.h"
#include "engine/io/JsonText.h"
#include "game/profile/DataSaver.h"
#include "game/profile/RecordCheck.h"
#include "game/profile/SaveDamage.h"
#include "game/profile/SaveFiles.h"

namespace kravix {
namespace {

// One list of the members, shared by the writer and the reader so they cannot drift apart.
template <class Record, class Visitor>
void VisitFields(Record& r, Visitor&& v) {
    // The strings are the member names in saved files. Renaming one makes older files lose that
    // value without an error, since an absent member keeps its default: switchViewpPos would fall
    // back to {-100, 550}.
    v("fire1Pos", r.fire1Pos);
    v("fire1Size", r.fire1Size);
    v("fire2Pos", r.fire2Pos);
    v("fire2Size", r.fire2Size);
    v("reloadPos", r.reloadPos);
    v("reloadSize", r.reloadSize);
    v("aimPos", r.aimPos);
    v("aimSize", r.aimSize);
    v("pivotPos", r.pivotPos);
    v("pivotSize", r.pivotSize);
    v("jumpPos", r.jumpPos);
    v("jumpSize", r.jumpSize);
    v("crouchPos", r.crouchPos);
    v("crouchSize", r.crouchSize);
    v("jump2Pos", r.jump2Pos);
    v("jump2Size", r.jump2Size);
    v("bombDropPos", r.bombDropPos);
    v("bombDropSize", r.bombDropSize);
    v("bombSetupPos", r.bombSetupPos);
    v("bombSetupSize", r.bombSetupSize);
    v("switchViewpPos", r.switchViewpPos);
    v("switchViewSize", r.switchViewSize);
    v("fireStatic", r.fireStatic);
    v("jump2Enabled", r.jump2Enabled);
    v("fire1Enabled", r.fire1Enabled);
    v("audioVolume", r.audioVolume);
    v("rotCam", r.rotCam);
    v("rotCamAim", r.rotCamAim);
    v("rotCamAimSniper", r.rotCamAimSniper);
    v("cameraSmooth", r.cameraSmooth);
    v("qualityLevel", r.qualityLevel);
    v("shadow", r.shadow);
    v("fpsMax", r.fpsMax);
}

OrderedJson Encode(const IntPair& p) {
    return OrderedJson{{"x", p.x}, {"y", p.y}};
}
OrderedJson Encode(float f) {
    return JsonFloat(f);
}
// Without this overload a bool would be promoted to int32_t and written as 0 or 1 instead of true
// or false.
OrderedJson Encode(bool b) {
    return b;
}
OrderedJson Encode(int32_t i) {
    return i;
}

// An absent pair is accepted and leaves out unchanged, while a value that is not an object fails
// the whole record. Overload resolution prefers this function to the template below for IntPair.
bool Decode(const OrderedJson& object, const char* key, IntPair& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_object()) return false;
    return ReadMember(*it, "x", out.x) && ReadMember(*it, "y", out.y);
}

template <class T>
bool Decode(const OrderedJson& object, const char* key, T& out) {
    return ReadMember(object, key, out);
}

constexpr JsonKind KindOf(const IntPair&) {
    return JsonKind::IntPair;
}
constexpr JsonKind KindOf(float) {
    return JsonKind::Number;
}
constexpr JsonKind KindOf(bool) {
    return JsonKind::Bool;
}
constexpr JsonKind KindOf(int32_t) {
    return JsonKind::Int32;
}

// A settings file that is there but cannot be read as settings.
bool SettingsDamaged() {
    SaveText read = ReadSaveText(kSettingsFile);
    // A missing file is no damage, so a first save has nothing to move. A file that decrypts but
    // does not parse as settings does count.
    if (read.damage) return read.damage->damage != SaveDamage::Missing;
    return !ParseDataFile(read.text);
}

}  // namespace

std::span<const JsonMember> DataFileMembers() {
    // Built once on first use and kept for the rest of the run, so the returned span stays valid.
    // Only the types of the record's fields matter here, not their values.
    static const std::vector<JsonMember> members = [] {
        std::vector<JsonMember> list;
        const DataFile record;
        VisitFields(record, [&](const char* key, const auto& value) {
            list.push_back({key, KindOf(value)});
        });
        return list;
    }();
    return members;
}

std::string DataFileToJson(const DataFile& record) {
    OrderedJson json = OrderedJson::object();
    VisitFields(record, [&](const char* key, const auto& value) { json[key] = Encode(value); });
    return DumpCompact(json);
}

std::optional<DataFile> ParseDataFile(std::string_view text) {
    auto json = ParseJsonObject(text);
    if (!json) return std::nullopt;
    DataFile record;
    bool ok = true;
    // After the first bad member ok stays false and the remaining ones are skipped; the
    // half-filled record is then dropped.
    VisitFields(record,
                [&](const char* key, auto& value) { ok = ok && Decode(*json, key, value); });
    if (!ok) return std::nullopt;
    return record;
}

bool SaveDataFile(const DataFile& record) {
    // The player's old settings stay as a dated copy rather than vanish under the new ones.
    if (SettingsDamaged()) {
        std::string error;
        // The move has to succeed before anything is written, because the save below replaces
        // whatever is at that path.
        auto aside = MoveAside(DataSaver::DataPath(kSettingsFile), "damaged", &error);
        if (!aside) {
            Log::Warning("settings not saved: " + error);
            return false;
        }
        Log::Warning(std::string(kSettingsFile) + " could not be read; moved aside to " +
                     aside->string());
    }
    return DataSaver::saveJsonFile(kSettingsFile, DataFileToJson(record));
}

std::optional<DataFile> LoadDataFile() {
    // A file that does not decrypt arrives as empty text, which is not a JSON object, so it ends
    // as nullopt as well.
    auto text = DataSaver::loadJsonFile(kSettingsFile);
    if (!text) return std::nullopt;
    return ParseDataFile(*text);
}

}  // namespace kravix
