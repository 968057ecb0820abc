/*
 * Draws prizes from threshold tables, keeps each box's counter and bonus flag in an XML document,
 * and runs the falling boxes in a small physics world. The draws take their random numbers from
 * the caller's source. In BoxMachine, Drop creates a body, the contact handler marks it active,
 * and Update steps the world, counts new contacts and freezes boxes that have stopped.
 */
#include "game/economy/LootBox.h"

#include <algorithm>
#include <cmath>

namespace kravix {

float GoldenRoll(const std::vector<float>& t, RandomSource& rng) {
    const size_t L = t.size();
    // With fewer than nine entries t[L - 9] would lie before the start, so a plain roll is used.
    // With 12 entries, 65 in 100 rolls fall between t[3] and t[7], the others between t[7] and
    // t[11].
    if (L < 9) return rng.Range(0.0f, 100.0f);
    if (rng.Range(0.0f, 100.0f) >= 65.0f) return rng.Range(t[L - 5], t[L - 1]);
    return rng.Range(t[L - 9], t[L - 5]);
}

BoxDraw prizeGenerate(const boxData& box, bool golden, int32_t& count, RandomSource& rng) {
    BoxDraw d;
    const boxType& t = box.boxItemText;
    count += 1;
    // The count already includes this box: a stored 999 becomes 1000 here and the roll is fixed at
    // 100, golden or not.
    const float r = count == kSureBox ? 100.0f
                    : golden          ? rng.Range(80.0f, 100.0f)
                                      : rng.Range(0.0f, 100.0f);
    d.tier1 = DrawPrize(t.chanses1, r);
    bool gold = golden;
    if (!t.chanses2.empty()) {
        // The golden roll goes to the last tier that has prizes. When tier 3 exists, tier 2 gets a
        // plain roll and tier 3 the golden one.
        const bool better = gold && t.chanses3.empty();
        d.tier2 =
            DrawPrize(t.chanses2, better ? GoldenRoll(t.chanses2, rng) : rng.Range(0.0f, 100.0f));
        if (better) gold = false;
    }
    if (!t.chanses3.empty()) {
        // Rolled even when a golden roll replaces it, so removing it would shift the later results
        // of a seeded source.
        const float r3 = rng.Range(0.0f, 100.0f);
        d.tier3 = DrawPrize(t.chanses3, gold ? GoldenRoll(t.chanses3, rng) : r3);
    }
    return d;
}

int32_t BonusDraw(const boxData& box, RandomSource& rng) {
    return DrawPrize(box.boxItemText.chansesBonus, rng.Range(0.0f, 100.0f));
}

// A new box is added to the document in memory only; saving is left to the caller. A negative
// count reads as 0, and `out` is untouched when the result is false.
bool ReadBoxRecord(pugi::xml_document& doc, const std::string& id, BoxRecord& out) {
    pugi::xml_node root = doc.document_element();
    if (!root || std::string_view(root.name()) != "boxes") return false;
    pugi::xml_node box = root.find_child_by_attribute("box", "id", id.c_str());
    if (!box) {
        out = {};
        WriteBoxRecord(doc, id, out);
        return true;
    }
    out.count = std::max(0, box.child("count").text().as_int(0));
    out.bonus = std::string_view(box.child("bonus").text().get()) == "1";
    return true;
}

void WriteBoxRecord(pugi::xml_document& doc, const std::string& id, const BoxRecord& r) {
    pugi::xml_node root = doc.document_element();
    pugi::xml_node box = root.find_child_by_attribute("box", "id", id.c_str());
    if (!box) {
        box = root.append_child("box");
        box.append_attribute("id") = id.c_str();
    }
    // Setting the text of a missing child has no effect in pugixml, so both must exist first.
    for (const char* part : {"bonus", "count"})
        if (!box.child(part)) box.append_child(part);
    box.child("bonus").text() = r.bonus ? "1" : "0";
    box.child("count").text() = r.count;
}

namespace {

constexpr float kStep = 1.0f / 60.0f;

BoxDef2D Wall(Vector2 at, Vector2 size) {
    BoxDef2D d;
    d.type = BodyType2D::Static;
    d.position = at;
    d.size = size;
    return d;
}

}  // namespace

BoxMachine::BoxMachine(const MachineShape& shape) : shape_(shape) {
    const float w = shape.width, h = shape.height, t = shape.wall;
    // The walls lie outside the chamber with their inner faces on its edges. With the default
    // shape the floor is centred at y = -280 and its top is at -220; the sides run from -280 up to
    // 400, and the top stays open.
    world_.CreateBox(Wall({0, -h / 2 - t / 2}, {w + 2 * t, t}));
    world_.CreateBox(Wall({-w / 2 - t / 2, t / 2}, {t, h + t * 2}));
    world_.CreateBox(Wall({w / 2 + t / 2, t / 2}, {t, h + t * 2}));
    // The handler keeps `this`, so the machine must stay where it was built.
    world_.SetContactHandler([this](Body2D a, Body2D b) {
        for (Falling& f : boxes_)
            // Contacts of a body that is awake make it active.
            if (f.body && (f.body == a || f.body == b) && world_.IsAwake(f.body)) f.active = true;
    });
}

Body2D BoxMachine::Drop(int32_t i, Vector2 offset, float angle) {
    if (i < 0 || i >= kBoxesPerRound) return {};
    Falling& f = boxes_[static_cast<size_t>(i)];
    // Dropping an index again replaces its earlier body and clears both flags.
    world_.Destroy(f.body);
    BoxDef2D d;
    d.position = shape_.drop + offset;
    d.size = {shape_.box, shape_.box};
    d.angle = angle;
    d.friction = 0.5f;
    d.restitution = 0.15f;
    f = {world_.CreateBox(d), false, false};
    return f.body;
}

void BoxMachine::Clear() {
    for (Falling& f : boxes_) {
        world_.Destroy(f.body);
        f = {};
    }
    // Leftover time must not carry over into the next round.
    pending_ = 0.0f;
}

int32_t BoxMachine::Update(float dt) {
    std::array<bool, kBoxesPerRound> wasActive{};
    for (size_t i = 0; i < boxes_.size(); ++i)
        wasActive[i] = boxes_[i].active;
    // A long frame is not caught up beyond a quarter of a second.
    pending_ = std::min(pending_ + std::max(0.0f, dt), 0.25f);
    // Equal steps keep the fall independent of the frame rate. From empty, a frame of 0.04 seconds
    // runs two steps and keeps about 0.007 for the next.
    while (pending_ >= kStep) {
        world_.Step(kStep);
        pending_ -= kStep;
    }
    int32_t landed = 0;
    for (size_t i = 0; i < boxes_.size(); ++i)
        if (boxes_[i].body && boxes_[i].active && !wasActive[i]) ++landed;
    for (Falling& f : boxes_) {
        // A box just dropped also has zero speed, so without the contact condition it could freeze
        // in mid-air.
        if (!f.body || !f.active || f.settled) continue;
        const Vector2 v = world_.GetVelocity(f.body);
        if (v.x == 0.0f && v.y == 0.0f) {
            world_.SetAwake(f.body, false);
            world_.SetType(f.body, BodyType2D::Static);
            f.settled = true;
        }
    }
    return landed;
}

bool BoxMachine::Inside(Vector2 p) const {
    // The upper limit is raised by the wall thickness, to 340 by default, so a box still above the
    // chamber's edge counts as inside.
    return std::abs(p.x) <= shape_.width / 2 && p.y >= -shape_.height / 2 &&
           p.y <= shape_.height / 2 + shape_.wall;
}

}  // namespace kravix
