#pragma once
// The loot-box machine without its screen: the draw of one box over the three tiers (golden
// boxes from the better end, every thousandth box the top prize), the bonus round's draw, the
// per-box record of the boxes file, and the machine's 2D physics where bought boxes fall and
// settle.
#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "game/economy/Catalogues.h"

namespace kravix {

inline constexpr int32_t kBoxesPerRound = 5;
// Every box of a kind with this number over all visits pays the top first-tier prize.
inline constexpr int32_t kSureBox = 1000;

// The prize indices drawn for one box, per tier; -1 for an empty tier.
struct BoxDraw {
    int32_t tier1 = -1, tier2 = -1, tier3 = -1;
};

// A golden draw on thresholds t (nine entries or more): among the last four prizes with chance
// 0.35, otherwise among the four before them.
float GoldenRoll(const std::vector<float>& t, RandomSource& rng);
// Counts the box in `count` and draws its prizes.
BoxDraw prizeGenerate(const boxData& box, bool golden, int32_t& count, RandomSource& rng);
// The real prize of the bonus round.
int32_t BonusDraw(const boxData& box, RandomSource& rng);

// This box's element of the boxes file: `count` boxes opened so far, `bonus` a pending round.
struct BoxRecord {
    int32_t count = 0;
    bool bonus = false;
};
// Finds (or adds, with count 0 and no bonus) the box `id` in the boxes document; false when the
// document is not a boxes document.
bool ReadBoxRecord(pugi::xml_document& doc, const std::string& id, BoxRecord& out);
void WriteBoxRecord(pugi::xml_document& doc, const std::string& id, const BoxRecord& r);

// The machine's glass chamber in UI units, centred on the machine: boxes drop in from the top
// and settle on the floor and each other.
struct MachineShape {
    float width = 330.0f, height = 440.0f;
    float wall = 120.0f;  // thick enough that nothing passes through
    float box = 92.0f;
    Vector2 drop{-38.0f, 132.0f};
};

class BoxMachine {
  public:
    explicit BoxMachine(const MachineShape& shape = {});

    // Drops box i (0..4) at the drop point moved by `offset`, turned by `angle` degrees.
    Body2D Drop(int32_t i, Vector2 offset = {}, float angle = 0.0f);
    void Clear();
    // Steps the world in fixed steps and applies the settling rule: a box that has touched
    // something and then stopped dead is put to sleep and frozen where it lies. Returns how many
    // boxes touched something for the first time: the landings to be heard.
    int32_t Update(float dt);

    struct Falling {
        Body2D body;
        bool active = false;  // has touched another body
        bool settled = false;
    };
    const std::array<Falling, kBoxesPerRound>& boxes() const { return boxes_; }
    Vector2 position(int32_t i) const { return world_.GetPosition(boxes_[i].body); }
    float angle(int32_t i) const { return world_.GetAngle(boxes_[i].body); }
    const MachineShape& shape() const { return shape_; }
    // Whether a point lies inside the chamber.
    bool Inside(Vector2 p) const;

  private:
    MachineShape shape_;
    PhysicsWorld2D world_;
    std::array<Falling, kBoxesPerRound> boxes_{};
    float pending_ = 0.0f;
};

}  // namespace kravix
