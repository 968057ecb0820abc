// The JSON form of the profile and loadout records.
#include "engine/io/JsonText.h"
#include "game/profile/DataSaver.h"

namespace kravix {

std::string DataSaver::ProfileToJson(const DataSaver& record) {
    // The ordered object writes members in the order they are assigned here. A member added or
    // renamed must change in ParseProfile and in kProfileMembers of the record check as well.
    OrderedJson json = OrderedJson::object();
    json["_nikname"] = record._nikname;
    json["_xp"] = record._xp;
    json["_rank"] = record._rank;
    json["_gameClass"] = record._gameClass;
    json["_vb"] = record._vb;
    json["_kr"] = record._kr;
    json["_cr"] = record._cr;
    json["_bonusDate"] = record._bonusDate;
    json["local"] = record.local;
    return DumpCompact(json);
}

std::optional<DataSaver> DataSaver::ParseProfile(std::string_view text) {
    auto json = ParseJsonObject(text);
    if (!json) return std::nullopt;
    // Fields are read into a local record, and the chain stops at the first ReadMember that
    // returns false. The caller thus gets a whole record or nullopt, never a half-filled one.
    DataSaver r;
    if (!(ReadMember(*json, "_nikname", r._nikname) && ReadMember(*json, "_xp", r._xp) &&
          ReadMember(*json, "_rank", r._rank) && ReadMember(*json, "_gameClass", r._gameClass) &&
          ReadMember(*json, "_vb", r._vb) && ReadMember(*json, "_kr", r._kr) &&
          ReadMember(*json, "_cr", r._cr) && ReadMember(*json, "_bonusDate", r._bonusDate) &&
          ReadMember(*json, "local", r.local)))
        return std::nullopt;
    return r;
}

std::string DataSaver::LoadoutToJson(const set& record) {
    OrderedJson json = OrderedJson::object();
    json["setName"] = record.setName;
    // values and kLoadoutMembers are parallel: entry i of one names entry i of the other.
    // ParseLoadout pairs them the same way, so the order of the names decides which value lands in
    // which slot.
    for (size_t i = 0; i < record.values.size(); ++i)
        json[std::string(kLoadoutMembers[i])] = record.values[i];
    return DumpCompact(json);
}

std::optional<DataSaver::set> DataSaver::ParseLoadout(std::string_view text) {
    auto json = ParseJsonObject(text);
    if (!json) return std::nullopt;
    set r;
    if (!ReadMember(*json, "setName", r.setName)) return std::nullopt;
    // A single member that ReadMember refuses rejects the whole loadout.
    for (size_t i = 0; i < r.values.size(); ++i)
        if (!ReadMember(*json, std::string(kLoadoutMembers[i]).c_str(), r.values[i]))
            return std::nullopt;
    return r;
}

}  // namespace kravix
