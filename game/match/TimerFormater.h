#pragma once
// A clock display: shows a number of seconds as minutes and seconds, "02:05".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "game/common/SharedVariables.h"

namespace kravix {

// Minutes with a leading zero below ten minutes, a colon, and seconds with a leading zero below
// ten. A negative value shows as zero.
std::string FormatTimer(int32_t seconds);

class TimerFormater : public MonoBehaviour {
  public:
    // The seconds shown, usually the match clock's timer_actual.
    std::shared_ptr<IntVariable> timer;
    // Where the text goes: the display's text element.
    std::function<void(const std::string&)> setText;

    void SetTextForTimer();
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace kravix
