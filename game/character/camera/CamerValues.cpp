/*
 * Reads camera tuning from a data file into a shared values object. The loader opens the document,
 * hands it to the parser and logs whichever of the two steps failed, so a load yields either a
 * fully checked object or null.
 */
#include "game/character/camera/CamerValues.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace kravix {

std::shared_ptr<CamerValues> CamerValues::Parse(const DataJson& doc, const std::string& path,
                                                std::string& error) {
    DataReader r(path);
    auto v = std::make_shared<CamerValues>();
    r.Float(doc, "turnSmooth", v->turnSmooth, false, 0.0f, 10.0f);
    r.Float(doc, "moveSpeed", v->moveSpeed, false, 0.0f);
    r.Float(doc, "rotate_speed", v->rotate_speed, false, 0.0f);
    r.Float(doc, "aim_rotate_speed", v->aim_rotate_speed, false, 0.0f);
    r.Float(doc, "aim_rotate_speed_sniper", v->aim_rotate_speed_sniper, false, 0.0f);
    r.Float(doc, "minAngle", v->minAngle, false, -90.0f, 90.0f);
    r.Float(doc, "maxAngle", v->maxAngle, false, -90.0f, 90.0f);
    r.Float(doc, "normalZ", v->normalZ, false, -100.0f, 0.0f);
    r.Float(doc, "normalX", v->normalX, false, -10.0f, 10.0f);
    r.Float(doc, "adaptSpeed", v->adaptSpeed, false, 0.0f);
    // The limits are compared after defaults are filled in: a file with only minAngle 40 fails
    // against the default maxAngle of 35. Crossed limits would leave the pitch clamp without a
    // valid range.
    if (r.ok() && v->minAngle > v->maxAngle) r.Fail("minAngle", "is above maxAngle");
    if (!r.ok()) {
        error = r.error();
        return nullptr;
    }
    return v;
}

void RegisterCamerValuesLoader() {
    // The static's initialiser runs once, so repeated calls do not register the loader again.
    static const bool registered = [] {
        Resources::RegisterLoader<CamerValues>(
            [](std::string_view path) -> std::shared_ptr<CamerValues> {
                std::string error;
                auto doc = ReadDataObject(path, error);
                auto values = doc ? CamerValues::Parse(*doc, std::string(path), error) : nullptr;
                if (!values) Log::Error(error);
                return values;
            });
        return true;
    }();
    (void)registered;
}

}  // namespace kravix
