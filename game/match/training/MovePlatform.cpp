/*
 * Steps the transform along its own right axis and turns back once its world x has reached a stop,
 * so it can overshoot by part of a step.
 */
#include "game/match/training/MovePlatform.h"

#include "engine/core/Time.h"

namespace kravix {

void MovePlatform::Update() {
    Transform* t = trans.get();
    if (!t) return;
    const float step = speed * Time::deltaTime;
    if (isLeft) {
        t->SetPosition(t->position() + t->right() * step);
        if (t->position().x >= leftStop) isLeft = false;
    } else {
        t->SetPosition(t->position() - t->right() * step);
        if (t->position().x <= rightStop) isLeft = true;
    }
}

}  // namespace kravix
