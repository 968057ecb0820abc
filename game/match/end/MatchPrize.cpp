/*
 * Works out match payouts, podium points and the ranking in integer arithmetic, with no shared
 * state. Both prize functions reduce their input to a factor of at least 1 and scale fixed amounts
 * by it, rounding the one fractional amount.
 */
#include "game/match/end/MatchPrize.h"

#include <algorithm>
#include <numeric>

namespace kravix {

int32_t RoundHalfEven(int64_t num, int64_t den) {
    int64_t q = num / den;
    int64_t r = num % den;
    // C++ division truncates toward zero, so a negative remainder is moved into 0..den-1 and q
    // becomes the floor. For -5/10, q goes from 0 to -1 and r to 5; the tie then rounds the odd -1
    // up to 0.
    if (r < 0) {
        r += den;
        q -= 1;
    }
    if (2 * r > den || (2 * r == den && q % 2 != 0)) q += 1;
    return static_cast<int32_t>(q);
}

// With 185 seconds left, 3 whole minutes give a = 7; a win pays 315, 420, 42 and 84/10 rounded to
// 8.
MatchPrize TdmPrize(int32_t secondsLeft, bool win) {
    const int32_t a = std::max(1, 10 - std::max(0, secondsLeft) / 60);
    if (win) return {45 * a, 60 * a, 6 * a, RoundHalfEven(12 * a, 10)};
    return {22 * a, 30 * a, 3 * a, RoundHalfEven(6 * a, 10)};
}

// Three rounds won give 300, 240, 24 and 4 for a win, as the tie 45/10 goes to the even 4.
MatchPrize PtbPrize(int32_t roundsWon, bool win) {
    const int32_t a = std::max(1, roundsWon);
    if (win) return {100 * a, 80 * a, 8 * a, RoundHalfEven(15 * a, 10)};
    return {50 * a, 40 * a, 4 * a, RoundHalfEven(75 * a, 100)};
}

int64_t PodiumPoints(const ResultCounters& c) {
    return int64_t{c.countAddHp} + c.countAddBr + 150LL * c.countRes + 200LL * c.bombSetupCount +
           400LL * c.bombDeactCount + 25LL * c.killsInHead + 25LL * c.killsMina +
           100LL * c.killsForGame + 100LL * c.killsInSlide;
}

// Deaths below 1 return before the division; 7 kills and 3 deaths give "2.00".
std::string KillRatio(int32_t kills, int32_t deaths) {
    if (deaths < 1) return "";
    const int32_t q = kills / deaths;
    if (q < 1) return "";
    return std::to_string(q) + ".00";
}

std::vector<size_t> PodiumOrder(std::span<const int64_t> points) {
    std::vector<size_t> order(points.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return points[a] < points[b]; });
    return order;
}

}  // namespace kravix
