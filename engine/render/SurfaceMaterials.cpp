/*
 * Turns a JSON list of materials into shared Material objects that can be looked up by name or by
 * surface tag. Load first tries the resource cache, and only on a miss has Parse fill a new
 * library's material list and tag map. ForSurface maps a tag to a material name and hands that
 * name to Find, so both lookups end in the same list.
 */
#include "engine/render/SurfaceMaterials.h"

#include <algorithm>

#include "engine/core/JsonAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace kravix {
namespace {

// Writes out only after all three entries prove to be numbers, so a bad colour leaves the caller's
// default whole. Entries are clamped: [1.2, 0.5, -1] gives 1, 0.5, 0.
bool ReadColor(const nlohmann::ordered_json& j, Color& out) {
    if (!j.is_array() || j.size() != 3) return false;
    float c[3];
    for (size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        c[i] = std::clamp(j[i].get<float>(), 0.0f, 1.0f);
    }
    out = {c[0], c[1], c[2], 1.0f};
    return true;
}

// A missing key or a value of the wrong type gives the fallback without a log line. The fallback
// itself is not clamped, so it has to lie within lo and hi already.
float ReadNumber(const nlohmann::ordered_json& e, const char* key, float fallback, float lo,
                 float hi) {
    const auto it = e.find(key);
    if (it == e.end() || !it->is_number()) return fallback;
    return std::clamp(it->get<float>(), lo, hi);
}

// Hashes the bytes of the name in order, with unsigned wrap-around, so a name gives the same seed
// on each run.
uint32_t Seed(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h;
}

// Declared ahead because Load calls it and the body comes further down.
void Parse(const nlohmann::ordered_json& j, std::string_view path,
           std::vector<SurfaceMaterial>& out,
           std::map<std::string, std::string, std::less<>>& tags);

}  // namespace

std::shared_ptr<const SurfaceMaterials> SurfaceMaterials::Load(std::string_view path) {
    // The prefix keeps this key different from the bare path the JsonAsset is loaded by.
    const std::string key = "surface materials:" + std::string(path);
    if (auto cached = Resources::Find<SurfaceMaterials>(key)) return cached;
    auto lib = std::make_shared<SurfaceMaterials>();
    if (auto asset = Resources::Load<JsonAsset>(path))
        Parse(asset->data, path, lib->materials_, lib->surfaces_);
    else
        Log::Error("no surface materials at " + std::string(path));
    // Registered even when the asset was not found, so the caller gets a library, perhaps an empty
    // one, and not null.
    Resources::Register<SurfaceMaterials>(key, lib);
    return lib;
}

// The first match in file order wins. The pointer leads into materials_, so it must not outlive
// the library.
const SurfaceMaterial* SurfaceMaterials::Find(std::string_view name) const {
    for (const SurfaceMaterial& m : materials_)
        if (m.name == name) return &m;
    Log::Error("no surface material named " + std::string(name));
    return nullptr;
}

// An unknown tag gives null quietly; a tag that names a missing material also gets Find's log
// line.
const SurfaceMaterial* SurfaceMaterials::ForSurface(std::string_view tag) const {
    const auto it = surfaces_.find(tag);
    if (it == surfaces_.end()) return nullptr;
    return Find(it->second);
}

namespace {

void Parse(const nlohmann::ordered_json& j, std::string_view path,
           std::vector<SurfaceMaterial>& out,
           std::map<std::string, std::string, std::less<>>& tags) {
    const std::string where(path);
    const auto list = j.find("materials");
    if (!j.is_object() || list == j.end() || !list->is_array()) {
        Log::Error(where + ": no \"materials\" list");
        return;
    }
    for (const auto& e : *list) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
            !e.contains("recipe") || !e["recipe"].is_string()) {
            Log::Error(where + ": a material without a name or recipe is skipped");
            continue;
        }
        SurfaceMaterial m;
        m.name = e["name"].get<std::string>();
        SurfaceLookDesc d;
        if (!ParseSurfaceRecipe(e["recipe"].get<std::string>(), d.recipe)) {
            Log::Error(where + ": material " + m.name + " has an unknown recipe");
            continue;
        }
        // A bad colour is logged but does not drop the material, which goes on with the default
        // from SurfaceLookDesc.
        if (e.contains("base") && !ReadColor(e["base"], d.base))
            Log::Error(where + ": material " + m.name + " has a bad base colour");
        if (e.contains("second") && !ReadColor(e["second"], d.second))
            Log::Error(where + ": material " + m.name + " has a bad second colour");
        d.tile = ReadNumber(e, "tile", 2.0f, 0.25f, 8.0f);
        d.bump = ReadNumber(e, "bump", 1.0f, 0.0f, 4.0f);
        // The seed comes from the name alone, so renaming a material changes it.
        d.seed = Seed(m.name);
        // This tag stays with the material; it adds nothing to the tag map, which is filled from
        // the separate "surfaces" object below.
        if (e.contains("surface") && e["surface"].is_string())
            m.surface = e["surface"].get<std::string>();
        m.material = std::make_shared<Material>();
        m.material->surface = std::make_shared<SurfaceLook>(d);
        m.material->roughness = ReadNumber(e, "roughness", 0.8f, 0.05f, 1.0f);
        m.material->colorVariation = ReadNumber(e, "variation", 0.0f, 0.0f, 0.5f);
        out.push_back(std::move(m));
    }
    // Names are not checked against the list here; a wrong one shows up only when ForSurface looks
    // it up.
    if (const auto s = j.find("surfaces"); s != j.end() && s->is_object())
        for (const auto& [tag, name] : s->items())
            if (name.is_string()) tags[tag] = name.get<std::string>();
}

}  // namespace
}  // namespace kravix
