/*
 * Turns the skill file into five sets of bot settings and looks them up by level. Load reads the
 * document and hands it to Parse, which checks each number against its range. One bad value
 * rejects the whole table, so callers get five complete levels or null.
 */
#include "game/bots/BotSkill.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/Log.h"

namespace kravix {

// Levels count from 1 and the array from 0: 3 reads index 2, while 0 is clamped to 1 and 9 to 5.
const BotSkill& BotSkills::Level(int skill) const {
    return levels[static_cast<size_t>(std::clamp(skill, kMinBotSkill, kMaxBotSkill) - 1)];
}

std::shared_ptr<BotSkills> BotSkills::Parse(const DataJson& doc, const std::string& path,
                                            std::string& error) {
    DataReader r(path);
    auto out = std::make_shared<BotSkills>();
    const DataJson* levels = r.Array(doc, "levels", true);
    // `levels` is dereferenced only while the reader is ok, so a failed lookup is not followed.
    if (r.ok() && levels->size() != out->levels.size())
        r.Fail("levels", "must list exactly five skill levels");
    // Stops after the first level with a bad field.
    for (size_t i = 0; r.ok() && i < out->levels.size(); ++i) {
        const DataJson& o = (*levels)[i];
        if (!o.is_object()) {
            r.Fail("levels", "holds a level that is not an object");
            break;
        }
        BotSkill& s = out->levels[i];
        r.Float(o, "reaction", s.reaction, true, 0.0f, 5.0f);
        r.Float(o, "spreadStart", s.spreadStart, true, 0.0f, 45.0f);
        r.Float(o, "spreadEnd", s.spreadEnd, true, 0.0f, 45.0f);
        // The lower bound keeps this time, like `turnTime` below, above zero.
        r.Float(o, "settle", s.settle, true, 0.01f, 10.0f);
        r.Float(o, "turnTime", s.turnTime, true, 0.01f, 2.0f);
        r.Float(o, "lead", s.lead, true, 0.0f, 1.0f);
        r.Float(o, "fireCone", s.fireCone, true, 0.1f, 45.0f);
        r.Float(o, "strafe", s.strafe, true, 0.0f, 1.0f);
        r.Float(o, "crouch", s.crouch, true, 0.0f, 1.0f);
        r.Float(o, "sight", s.sight, true, 1.0f, 500.0f);
        r.Float(o, "fov", s.fov, true, 10.0f, 360.0f);
        r.Float(o, "aimRange", s.aimRange, true, 0.0f, 500.0f);
        r.Float(o, "burst", s.burst, true, 0.05f, 1.0f);
        r.Float(o, "spreadLimit", s.spreadLimit, true, 0.5f, 100.0f);
    }
    if (!r.ok()) {
        error = r.error();
        return nullptr;
    }
    return out;
}

std::shared_ptr<BotSkills> BotSkills::Load() {
    constexpr std::string_view kPath = "bots/skills";
    std::string error;
    auto doc = ReadDataObject(kPath, error);
    // Whichever step fails, reading or parsing, its reason ends up in `error` for the one log
    // line.
    auto skills = doc ? Parse(*doc, std::string(kPath), error) : nullptr;
    if (!skills) Log::Error(error);
    return skills;
}

}  // namespace kravix
