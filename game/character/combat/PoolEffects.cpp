#include "game/character/combat/PoolEffects.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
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

GameObject* BuildEffect(const std::string& name, const std::vector<Burst>& bursts,
                        Transform* parent) {
    GameObject* root = GameObject::Create(name, parent);
    for (const Burst& b : bursts) {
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
    root->AddComponent<PooledEffect>();
    return root;
}

}  // namespace

void PooledEffect::LateUpdate() {
    if (!pending_) return;
    pending_ = false;
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* ps = t->GetChild(i)->gameObject()->GetComponent<ParticleSystem>()) ps->Play();
}

bool RegisterPoolTemplates(std::string_view path, std::string& error) {
    auto doc = ReadDataObject(path, error);
    if (!doc) return false;
    DataReader r{std::string(path)};
    std::vector<std::pair<std::string, std::vector<Burst>>> effects;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        if (!it.value().is_array() || it.value().empty()) {
            r.Fail(it.key(), "is not a list of particle bursts");
            break;
        }
        std::vector<Burst> bursts;
        for (const DataJson& b : it.value())
            bursts.push_back(ReadBurst(b, r));
        effects.emplace_back(it.key(), std::move(bursts));
    }
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    for (auto& [name, bursts] : effects) {
        auto shared = std::make_shared<const std::vector<Burst>>(std::move(bursts));
        Templates::Register(name, [effect = name, shared](Transform* parent) {
            return BuildEffect(effect, *shared, parent);
        });
    }
    if (!Templates::Has(kDamageMarker))
        Templates::Register(kDamageMarker, [](Transform* parent) {
            return GameObject::Create(kDamageMarker, parent);
        });
    return true;
}

}  // namespace kravix
