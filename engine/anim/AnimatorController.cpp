#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include "engine/anim/AnimHash.h"
#include "engine/core/JsonAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace kravix {
namespace {

using Json = nlohmann::ordered_json;
using B = HumanBodyBones;

struct MaskGroup {
    std::string_view name;
    BoneMask bones;
};

const MaskGroup kMaskGroups[] = {
    {"leftArm", BoneBit(B::LeftShoulder) | BoneBit(B::LeftUpperArm) | BoneBit(B::LeftLowerArm) |
                    BoneBit(B::LeftHand)},
    {"rightArm", BoneBit(B::RightShoulder) | BoneBit(B::RightUpperArm) | BoneBit(B::RightLowerArm) |
                     BoneBit(B::RightHand)},
    {"spine", BoneBit(B::Spine) | BoneBit(B::Chest)},
    {"head", BoneBit(B::Neck) | BoneBit(B::Head)},
    {"legs", BoneBit(B::Hips) | BoneBit(B::LeftUpperLeg) | BoneBit(B::RightUpperLeg) |
                 BoneBit(B::LeftLowerLeg) | BoneBit(B::RightLowerLeg) | BoneBit(B::LeftFoot) |
                 BoneBit(B::RightFoot)},
};

class Parser {
  public:
    explicit Parser(std::string& error) : error_(error) {}

    std::shared_ptr<AnimatorController> Run(const Json& doc) {
        if (!doc.is_object()) {
            Fail("a controller must be an object");
            return nullptr;
        }
        c_ = std::make_shared<AnimatorController>();
        c_->name = doc.value("name", std::string{});
        if (!ReadClips(doc) || !ReadParameters(doc)) return nullptr;
        if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty()) {
            Fail("a controller needs at least one layer");
            return nullptr;
        }
        for (const auto& l : doc["layers"])
            if (!ReadLayer(l)) return nullptr;
        return c_;
    }

  private:
    bool Fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    bool ReadClips(const Json& doc) {
        if (doc.contains("clipFiles")) {
            if (!doc["clipFiles"].is_array()) return Fail("clipFiles must be a list");
            for (const auto& f : doc["clipFiles"]) {
                if (!f.is_string()) return Fail("clipFiles must hold resource paths");
                auto set = AnimationClipSet::Load(f.get<std::string>());
                if (!set) return Fail("clip file " + f.get<std::string>() + " did not load");
                c_->clipSets.push_back(std::move(set));
            }
        }
        if (doc.contains("clips")) {
            std::string why;
            auto set = AnimationClipSet::Parse(Json{{"clips", doc["clips"]}}, why);
            if (!set) return Fail(why);
            c_->clipSets.push_back(std::move(set));
        }
        return true;
    }

    std::shared_ptr<const AnimationClip> Clip(const std::string& name) {
        for (const auto& set : c_->clipSets)
            if (auto clip = set->Find(name)) return clip;
        Fail("unknown clip " + name);
        return nullptr;
    }

    bool ReadParameters(const Json& doc) {
        const Json params = doc.value("parameters", Json::array());
        if (!params.is_array()) return Fail("parameters must be a list");
        for (const auto& p : params) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
                return Fail("every parameter needs a name");
            AnimatorControllerParameter out;
            out.name = p["name"].get<std::string>();
            out.nameHash = StringToHash(out.name);
            const std::string type = p.value("type", std::string{});
            const bool hasDefault = p.contains("default");
            const Json def = p.value("default", Json());
            if (type == "float" && (!hasDefault || def.is_number())) {
                out.type = AnimatorControllerParameterType::Float;
                out.defaultFloat = hasDefault ? def.get<float>() : 0.0f;
            } else if (type == "int" && (!hasDefault || def.is_number_integer())) {
                out.type = AnimatorControllerParameterType::Int;
                out.defaultInt = hasDefault ? def.get<int>() : 0;
            } else if (type == "bool" && (!hasDefault || def.is_boolean())) {
                out.type = AnimatorControllerParameterType::Bool;
                out.defaultBool = hasDefault && def.get<bool>();
            } else if (type == "trigger" && !hasDefault) {
                out.type = AnimatorControllerParameterType::Trigger;
            } else {
                return Fail("parameter " + out.name + ": bad type or default");
            }
            if (c_->FindParameter(out.nameHash) >= 0)
                return Fail("parameter " + out.name + " is defined twice");
            c_->parameters.push_back(std::move(out));
        }
        return true;
    }

    bool ReadMask(const Json& j, BoneMask& mask) {
        if (j.is_string() && j.get<std::string>() == "all") {
            mask = kAllBones;
            return true;
        }
        if (!j.is_array()) return Fail("a layer mask is \"all\" or a list of bones");
        mask = 0;
        for (const auto& item : j) {
            if (!item.is_string()) return Fail("a layer mask lists bone names");
            const std::string name = item.get<std::string>();
            if (auto bone = BoneFromName(name)) {
                mask |= BoneBit(*bone);
                continue;
            }
            bool found = false;
            for (const MaskGroup& g : kMaskGroups) {
                if (g.name != name) continue;
                mask |= g.bones;
                found = true;
            }
            if (!found) return Fail("unknown bone or bone group " + name + " in a mask");
        }
        return true;
    }

    int FloatParameter(const Json& j, const std::string& what) {
        if (!j.is_string()) {
            Fail(what + " needs a parameter name");
            return -1;
        }
        const int i = c_->FindParameter(StringToHash(j.get<std::string>()));
        if (i < 0 || c_->parameters[i].type != AnimatorControllerParameterType::Float) {
            Fail(what + ": " + j.get<std::string>() + " is not a float parameter");
            return -1;
        }
        return i;
    }

    bool ReadMotion(const Json& s, AnimatorState& state) {
        if (s.contains("clip")) {
            if (!s["clip"].is_string()) return Fail("state " + state.name + ": bad clip");
            state.motion.clip = Clip(s["clip"].get<std::string>());
            return state.motion.clip != nullptr;
        }
        if (!s.contains("blend")) return true;
        const Json& b = s["blend"];
        const std::string what = "blend tree of " + state.name;
        if (!b.is_object() || !b.contains("children") || !b["children"].is_array() ||
            b["children"].empty())
            return Fail(what + " needs children");
        state.motion.xParameter = FloatParameter(b.value("x", Json()), what);
        if (state.motion.xParameter < 0) return false;
        state.motion.yParameter = FloatParameter(b.value("y", Json()), what);
        if (state.motion.yParameter < 0) return false;
        for (const auto& ch : b["children"]) {
            const Json at = ch.value("at", Json());
            if (!ch.contains("clip") || !ch["clip"].is_string() || !at.is_array() ||
                at.size() != 2 || !at[0].is_number() || !at[1].is_number())
                return Fail(what + ": every child needs a clip and a point");
            auto clip = Clip(ch["clip"].get<std::string>());
            if (!clip) return false;
            state.motion.children.push_back(std::move(clip));
            state.motion.points.push_back({at[0].get<float>(), at[1].get<float>()});
        }
        return true;
    }

    bool ReadCondition(const Json& j, AnimatorCondition& out) {
        if (!j.is_object() || !j.contains("param") || !j["param"].is_string())
            return Fail("every condition needs a parameter");
        const std::string name = j["param"].get<std::string>();
        out.parameter = c_->FindParameter(StringToHash(name));
        if (out.parameter < 0) return Fail("condition on unknown parameter " + name);
        const std::string mode = j.value("mode", std::string{"if"});
        static const std::pair<std::string_view, AnimatorConditionMode> kModes[] = {
            {"if", AnimatorConditionMode::If},
            {"ifNot", AnimatorConditionMode::IfNot},
            {"greater", AnimatorConditionMode::Greater},
            {"less", AnimatorConditionMode::Less},
            {"equals", AnimatorConditionMode::Equals},
            {"notEqual", AnimatorConditionMode::NotEqual},
        };
        bool known = false;
        for (const auto& [n, m] : kModes) {
            if (n != mode) continue;
            out.mode = m;
            known = true;
        }
        if (!known) return Fail("unknown condition mode " + mode);
        const auto type = c_->parameters[out.parameter].type;
        const bool flag = type == AnimatorControllerParameterType::Bool ||
                          type == AnimatorControllerParameterType::Trigger;
        const bool flagMode =
            out.mode == AnimatorConditionMode::If || out.mode == AnimatorConditionMode::IfNot;
        if (flag != flagMode) return Fail("condition mode " + mode + " does not fit " + name);
        const Json th = j.value("threshold", Json(0));
        if (!th.is_number()) return Fail("condition threshold must be a number");
        out.threshold = th.get<float>();
        return true;
    }

    bool ReadTransition(const Json& j, AnimatorControllerLayer& layer) {
        if (!j.is_object() || !j.contains("to") || !j["to"].is_string())
            return Fail("layer " + layer.name + ": every transition needs a target");
        AnimatorTransition t;
        const auto state = [&](const std::string& name) {
            const int i = layer.FindState(StringToHash(name));
            if (i < 0) Fail("layer " + layer.name + " has no state " + name);
            return i;
        };
        t.to = state(j["to"].get<std::string>());
        if (t.to < 0) return false;
        const std::string from = j.value("from", std::string{"*"});
        if (from != "*") {
            t.from = state(from);
            if (t.from < 0) return false;
        }
        const Json duration = j.value("duration", Json(0));
        if (!duration.is_number() || duration.get<float>() < 0.0f)
            return Fail("layer " + layer.name + ": a transition duration is seconds");
        t.duration = duration.get<float>();
        if (j.contains("exitTime")) {
            if (!j["exitTime"].is_number()) return Fail("exitTime must be a number");
            t.hasExitTime = true;
            t.exitTime = j["exitTime"].get<float>();
        }
        const Json conds = j.value("conditions", Json::array());
        if (!conds.is_array()) return Fail("conditions must be a list");
        for (const auto& cj : conds) {
            AnimatorCondition cond;
            if (!ReadCondition(cj, cond)) return false;
            t.conditions.push_back(cond);
        }
        if (!t.hasExitTime && t.conditions.empty())
            return Fail("layer " + layer.name + ": a transition needs conditions or an exit time");
        layer.transitions.push_back(std::move(t));
        return true;
    }

    bool ReadLayer(const Json& j) {
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
            return Fail("every layer needs a name");
        AnimatorControllerLayer layer;
        layer.name = j["name"].get<std::string>();
        const Json weight = j.value("weight", Json(1.0));
        if (!weight.is_number()) return Fail("layer " + layer.name + ": bad weight");
        layer.defaultWeight = Mathf::Clamp01(weight.get<float>());
        if (j.contains("mask") && !ReadMask(j["mask"], layer.mask)) return false;
        layer.ikPass = j.value("ikPass", false);
        if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
            return Fail("layer " + layer.name + " needs states");
        for (const auto& s : j["states"]) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                return Fail("layer " + layer.name + ": every state needs a name");
            AnimatorState state;
            state.name = s["name"].get<std::string>();
            state.nameHash = StringToHash(state.name);
            if (layer.FindState(state.nameHash) >= 0)
                return Fail("layer " + layer.name + ": state " + state.name + " twice");
            const Json speed = s.value("speed", Json(1.0));
            if (!speed.is_number()) return Fail("state " + state.name + ": bad speed");
            state.speed = speed.get<float>();
            state.loop = s.value("loop", false);
            if (!ReadMotion(s, state)) return false;
            layer.states.push_back(std::move(state));
        }
        if (j.contains("default")) {
            const Json& d = j["default"];
            layer.defaultState =
                d.is_string() ? layer.FindState(StringToHash(d.get<std::string>())) : -1;
            if (layer.defaultState < 0)
                return Fail("layer " + layer.name + ": unknown default state");
        }
        const Json transitions = j.value("transitions", Json::array());
        if (!transitions.is_array()) return Fail("transitions must be a list");
        for (const auto& t : transitions)
            if (!ReadTransition(t, layer)) return false;
        c_->layers.push_back(std::move(layer));
        return true;
    }

    std::string& error_;
    std::shared_ptr<AnimatorController> c_;
};

}  // namespace

int AnimatorControllerLayer::FindState(int32_t hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(int32_t hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == hash) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(const nlohmann::ordered_json& doc,
                                                              std::string& error) {
    return Parser(error).Run(doc);
}

std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view path) {
    static const bool registered = [] {
        Resources::RegisterLoader<AnimatorController>(
            [](std::string_view p) -> std::shared_ptr<AnimatorController> {
                auto json = Resources::Load<JsonAsset>(p);
                if (!json) return nullptr;
                std::string error;
                auto controller = Parse(json->data, error);
                if (!controller) Log::Error("animator controller " + std::string(p) + ": " + error);
                return controller;
            });
        return true;
    }();
    (void)registered;
    return Resources::Load<AnimatorController>(path);
}

}  // namespace kravix
