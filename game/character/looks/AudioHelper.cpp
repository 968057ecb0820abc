/*
 * Turns a sound-set document into an AudioHelper and makes that available to the resource system.
 * One DataReader goes through all the keys and carries any failure to the end of Parse, so a set
 * with a bad entry is dropped as a whole.
 */
#include "game/character/looks/AudioHelper.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace kravix {
namespace {

// A list of clip paths; `gaps` lets an entry be empty, for lists indexed by event.
void ReadList(const DataJson& doc, const char* key, DataReader& r, std::vector<SoundRef>& out,
              bool gaps = false) {
    const DataJson* list = r.Array(doc, key, true);
    if (!list) return;
    if (list->empty()) return r.Fail(key, "has no sounds");
    for (const DataJson& v : *list) {
        // Paths already added stay in `out`, which does no harm because Parse discards the set
        // after a failure.
        if (!v.is_string()) return r.Fail(key, "holds something that is not a sound path");
        std::string path = v.get<std::string>();
        if (path.empty() && !gaps) return r.Fail(key, "holds an empty sound path");
        out.emplace_back(std::move(path));
    }
}

void ReadOne(const DataJson& doc, const char* key, DataReader& r, SoundRef& out) {
    std::string path;
    r.Text(doc, key, path, true);
    // With a failure already recorded the path may be empty for that reason, so it is not reported
    // a second time.
    if (r.ok() && path.empty()) return r.Fail(key, "is an empty sound path");
    out = SoundRef(std::move(path));
}

}  // namespace

std::shared_ptr<AudioHelper> AudioHelper::Parse(const DataJson& doc, const std::string& path,
                                                std::string& error) {
    DataReader r(path);
    auto a = std::make_shared<AudioHelper>();
    ReadList(doc, "step", r, a->step);
    ReadList(doc, "crouch", r, a->crouch);
    ReadList(doc, "landing", r, a->landing);
    ReadList(doc, "jump", r, a->jump);
    ReadList(doc, "slide", r, a->slide);
    ReadList(doc, "select", r, a->select);
    ReadOne(doc, "selectGrenade", r, a->selectGrenade);
    // The position is the event number, so index 3 needs an entry, if only an empty path, for
    // event 4 to find its sound.
    ReadList(doc, "bomb", r, a->bomb, true);
    ReadList(doc, "death", r, a->death);
    ReadList(doc, "deathFemale", r, a->deathFemale);
    ReadList(doc, "damageHit", r, a->damageHit);
    ReadOne(doc, "kill", r, a->kill);
    // Footsteps plays entry 0 going into a slide and entry 1 coming out, so the count must be
    // exact.
    if (r.ok() && a->slide.size() != 2)
        r.Fail("slide", "must hold the sounds into and out of a slide");
    if (!r.ok()) {
        error = r.error();
        return nullptr;
    }
    return a;
}

void RegisterAudioHelperLoader() {
    // The initialiser of a static local runs once, so repeated calls do not register again.
    static const bool registered = [] {
        Resources::RegisterLoader<AudioHelper>(
            [](std::string_view path) -> std::shared_ptr<AudioHelper> {
                std::string error;
                auto doc = ReadDataObject(path, error);
                auto sounds = doc ? AudioHelper::Parse(*doc, std::string(path), error) : nullptr;
                if (!sounds) Log::Error(error);
                return sounds;
            });
        return true;
    }();
    (void)registered;
}

}  // namespace kravix
