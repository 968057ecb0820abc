/*
 * Turns a number of seconds into clock text, keeps it and passes it to a callback when one is set:
 * 599 gives "09:59", 600 gives "10:00".
 */
#include "game/match/TimerFormater.h"

namespace kravix {

std::string FormatTimer(int32_t seconds) {
    if (seconds < 0) seconds = 0;
    const int32_t minutes = seconds / 60;
    const int32_t rest = seconds - minutes * 60;
    std::string s;
    if (seconds < 600) s += "0";
    s += std::to_string(minutes);
    s += ":";
    if (rest < 10) s += "0";
    s += std::to_string(rest);
    return s;
}

void TimerFormater::SetTextForTimer() {
    text_ = FormatTimer(timer ? timer->value : 0);
    if (setText) setText(text_);
}

}  // namespace kravix
