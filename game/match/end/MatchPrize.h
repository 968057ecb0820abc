#pragma once
// What a match pays and how the result screen ranks and shows the soldiers: plain numbers, so
// each rule can be checked alone.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kravix {

struct MatchPrize {
    int32_t xp = 0;
    int32_t vb = 0;
    int32_t kr = 0;
    int32_t cr = 0;
    bool operator==(const MatchPrize&) const = default;
};

// num / den rounded to the nearest integer, a half to the even neighbour; den > 0.
int32_t RoundHalfEven(int64_t num, int64_t den);
// Team deathmatch: the factor is 10 less the whole minutes left on the clock, at least 1.
MatchPrize TdmPrize(int32_t secondsLeft, bool win);
// Plant-the-bomb: the factor is the rounds the local team won, at least 1.
MatchPrize PtbPrize(int32_t roundsWon, bool win);

// A soldier's counters as the result screen reads them.
struct ResultCounters {
    int32_t kills = 0;
    int32_t killsForGame = 0;
    int32_t death = 0;
    int32_t killsInHead = 0;
    int32_t killsInSlide = 0;
    int32_t killsMina = 0;
    int32_t countRes = 0;
    int32_t countAddHp = 0;
    int32_t countAddBr = 0;
    int32_t bombSetupCount = 0;
    int32_t bombDeactCount = 0;
};

int64_t PodiumPoints(const ResultCounters& c);
// The whole-number kills per death with two decimals when it is at least 1 ("2.00"), else empty.
std::string KillRatio(int32_t kills, int32_t deaths);
// Indices of `points` from the fewest points to the most; equal points keep their order.
std::vector<size_t> PodiumOrder(std::span<const int64_t> points);

}  // namespace kravix
