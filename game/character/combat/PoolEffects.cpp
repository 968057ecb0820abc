/*
 * Builds the pooled effect objects from a data file and runs them once they are in use. The whole
 * file is parsed into recipes first, and only then is each recipe registered as a template whose
 * builder creates a root, one particle child per burst and, if asked for, a mark. Enabling a built
 * object only sets a flag; its next late update restarts the age, plays the bursts and shows the
 * mark again. Later updates only add to the age until the mark has to fade.
 */
#include "game/character/combat/PoolEffects.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/Noise.h"
#include "engine/render/ParticleSystem.h"

namespace kravix {
namespace {

constexpr const char* kDamageMarker = "damager";

struct Burst {
    int32_t burstCount = 10;
    float startLifetime = 0.5f;
    float startSpeed = 2.0f;
    float randomness = 0.3f;
    float startSize = 0.05f;
    float endSize = 0.05f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float spreadAngle = 30.0f;
    float gravityModifier = 0.0f;
    bool additive = false;
};

struct Decal {
    float size = 0.0f;  // 0: the effect leaves no mark
    Color color{0.1f, 0.1f, 0.1f, 0.9f};
    float hold = 12.0f;
    float fade = 4.0f;
};

// A shared splat: a dark core, a rougher rim, soft and broken at the edge.
std::shared_ptr<Texture> DecalTexture() {
    constexpr int n = 64;
    auto t = std::make_shared<Texture>(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples at texel centres, so the splat is symmetric: x = 0 gives about -0.984 and x
            // = 63 about +0.984.
            const float u = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
            const float r = std::sqrt(u * u + v * v);
            const float rough =
                Noise::Fbm(static_cast<float>(x) / 8.0f, static_cast<float>(y) / 8.0f, 8, 8, 3, 5u);
            const float edge = 0.55f + 0.35f * rough;
            // The rim is 0.12 wide and moves with the noise. With rough at 0.5 the edge lies at
            // 0.725, so the splat is opaque up to r = 0.605 and gone from 0.725 outwards.
            const float a = std::clamp((edge - r) / 0.12f, 0.0f, 1.0f);
            const float core = std::clamp(1.0f - r / 0.25f, 0.0f, 1.0f);
            // The core darkens only the middle quarter of the radius: with rough at 0.5 the shade
            // is 0.375 at the centre and 0.875 from r = 0.25 on.
            const float shade = 0.75f + 0.25f * rough - 0.5f * core;
            t->SetPixel(x, y, Color32(Color(shade, shade, shade, a)));
        }
    t->Apply();
    return t;
}

Decal ReadDecal(const DataJson& d, DataReader& r) {
    Decal x;
    // The lower bound is above zero because BuildEffect takes a size of zero as no mark.
    r.Float(d, "size", x.size, true, 0.01f, 2.0f);
    r.Rgba(d, "color", x.color, true);
    r.Float(d, "hold", x.hold, false, 0.0f, 60.0f);
    // The lower bound matters: FadeDecal divides by this value.
    r.Float(d, "fade", x.fade, false, 0.1f, 30.0f);
    return x;
}

struct EffectRecipe {
    std::vector<Burst> bursts;
    Decal decal;
};

Burst ReadBurst(const DataJson& b, DataReader& r) {
    Burst x;
    r.Int(b, "burstCount", x.burstCount, true, 1, 200);
    r.Float(b, "startLifetime", x.startLifetime, true, 0.01f, 10.0f);
    r.Float(b, "startSpeed", x.startSpeed, false, 0.0f, 100.0f);
    r.Float(b, "randomness", x.randomness, false, 0.0f, 1.0f);
    r.Float(b, "startSize", x.startSize, false, 0.0f, 5.0f);
    r.Float(b, "endSize", x.endSize, false, 0.0f, 5.0f);
    r.Rgba(b, "startColor", x.startColor, true);
    r.Rgba(b, "endColor", x.endColor, true);
    r.Float(b, "spreadAngle", x.spreadAngle, false, 0.0f, 180.0f);
    r.Float(b, "gravityModifier", x.gravityModifier, false, -10.0f, 10.0f);
    r.Bool(b, "additive", x.additive);
    return x;
}

// Each burst gets a child object of its own directly under the root, because LateUpdate looks for
// particle systems among the direct children and nowhere deeper.
GameObject* BuildEffect(const std::string& name, const EffectRecipe& recipe,
                        const std::shared_ptr<Texture>& splat, Transform* parent) {
    GameObject* root = GameObject::Create(name, parent);
    for (const Burst& b : recipe.bursts) {
        auto* ps = GameObject::Create("burst", root->transform())->AddComponent<ParticleSystem>();
        ps->burstCount = b.burstCount;
        ps->startLifetime = b.startLifetime;
        ps->startSpeed = b.startSpeed;
        ps->randomness = b.randomness;
        ps->startSize = b.startSize;
        ps->endSize = b.endSize;
        ps->startColor = b.startColor;
        ps->endColor = b.endColor;
        ps->spreadAngle = b.spreadAngle;
        ps->gravityModifier = b.gravityModifier;
        ps->additive = b.additive;
    }
    auto* effect = root->AddComponent<PooledEffect>();
    if (recipe.decal.size > 0.0f) {
        // The effect's forward is the surface's normal; the quad faces back along it, a hair
        // off the surface. Its own material, so that it fades alone.
        GameObject* mark = GameObject::Create("decal", root->transform());
        mark->transform()->SetLocalPosition({0, 0, 0.006f});
        mark->transform()->SetLocalRotation(Quaternion::Euler(0, 180.0f, 0));
        mark->transform()->SetLocalScale(Vector3::one() * recipe.decal.size);
        auto m = std::make_shared<Material>();
        m->color = recipe.decal.color;
        m->mainTexture = splat;
        m->castShadows = false;
        effect->decal = mark->AddComponent<MeshRenderer>(Meshes::Quad(), std::move(m));
        // FadeDecal overwrites the material's alpha, so the full value is kept here for the next
        // time the object is handed out.
        effect->decalAlpha = recipe.decal.color.a;
        effect->decalHold = recipe.decal.hold;
        effect->decalFade = recipe.decal.fade;
    }
    return root;
}

}  // namespace

// The first call after an enable restarts the effect at the place the object has by then; the
// following calls only advance the age.
void PooledEffect::LateUpdate() {
    if (pending_) {
        pending_ = false;
        age_ = 0.0f;
        decalDone_ = false;
        Transform* t = transform();
        for (int i = 0; i < t->childCount(); ++i)
            if (auto* ps = t->GetChild(i)->gameObject()->GetComponent<ParticleSystem>()) ps->Play();
        // At age zero this restores the full alpha and turns the renderer back on, which the
        // previous use may have left faded out and disabled.
        FadeDecal();
        // The frame of the restart does not count towards the age.
        return;
    }
    age_ += Time::deltaTime;
    // Nothing changes while the mark is held or after it has gone.
    if (!decalDone_ && age_ >= decalHold) FadeDecal();
}

void PooledEffect::FadeDecal() {
    MeshRenderer* mark = decal.get();
    // Without a mark, or once it is gone, the work is flagged as done so that LateUpdate stops
    // calling here until the next restart.
    if (!mark || !mark->material) {
        decalDone_ = true;
        return;
    }
    // Negative before the hold is over, hence the clamp. With a hold of 12 and a fade of 4, age 14
    // gives 0.5, which halves the alpha, and age 16 gives 1, which disables the renderer.
    const float t = std::clamp((age_ - decalHold) / decalFade, 0.0f, 1.0f);
    // Always a little under 1, so the mark draws blended with the surface under it.
    mark->material->color.a = std::min(decalAlpha, 0.99f) * (1.0f - t);
    const bool shown = t < 1.0f;
    if (mark->enabled() != shown) mark->SetEnabled(shown);
    decalDone_ = !shown;
}

// All or nothing for the effects: a bad entry anywhere returns false before the first template is
// registered.
bool RegisterPoolTemplates(std::string_view path, std::string& error) {
    auto doc = ReadDataObject(path, error);
    if (!doc) return false;
    DataReader r{std::string(path)};
    std::vector<std::pair<std::string, EffectRecipe>> effects;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        if (!it.value().is_array() || it.value().empty()) {
            // Leaves the loop only; the failure is turned into the returned error by the check
            // after it.
            r.Fail(it.key(), "is not a list of particle bursts");
            break;
        }
        EffectRecipe recipe;
        for (const DataJson& b : it.value()) {
            // An entry with a "decal" object describes the mark, not a burst. If a list has
            // several, the last one counts.
            if (const DataJson* d =
                    b.is_object() && b.contains("decal") ? r.Object(b, "decal") : nullptr)
                recipe.decal = ReadDecal(*d, r);
            else
                recipe.bursts.push_back(ReadBurst(b, r));
        }
        effects.emplace_back(it.key(), std::move(recipe));
    }
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    // Drawn once, after the file has proved good, and shared by the marks of all effects.
    const auto splat = DecalTexture();
    for (auto& [name, recipe] : effects) {
        auto shared = std::make_shared<const EffectRecipe>(std::move(recipe));
        // The builder outlives this function, so it owns a copy of the name and a share of the
        // recipe; the loop's `name` refers into `effects`, which is destroyed on return.
        Templates::Register(name, [effect = name, shared, splat](Transform* parent) {
            return BuildEffect(effect, *shared, splat, parent);
        });
    }
    // Comes after the loop, so an effect of that name in the file also takes precedence over the
    // plain one.
    if (!Templates::Has(kDamageMarker))
        Templates::Register(kDamageMarker, [](Transform* parent) {
            return GameObject::Create(kDamageMarker, parent);
        });
    return true;
}

}  // namespace kravix
