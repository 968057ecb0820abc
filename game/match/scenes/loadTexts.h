#pragma once
// Every text of the start scene's load-error panel, in Russian and English, kept together so
// that the game's translation table can take them over whole.
#include <array>
#include <string>
#include <string_view>

#include "game/profile/SaveDamage.h"

namespace kravix {

struct loadTexts {
    std::string_view title;
    std::string_view resetTitle;
    std::string_view hint;
    std::string_view retry;
    std::string_view reset;
    std::string_view resume;
    std::string_view resetDone;
    std::string_view copiesIn;
    std::string_view nothingKept;
    std::string_view resetFailed;
    // By SaveDamage: missing, not a file, unreadable, truncated, cannot decrypt, wrong record.
    std::array<std::string_view, 6> reasons;
    std::string_view Reason(SaveDamage damage) const {
        return reasons[static_cast<size_t>(damage)];
    }

    // The English texts when `english`, else the Russian ones.
    static const loadTexts& For(bool english);
};

}  // namespace kravix
