#pragma once
// The frame-rate readout F3 shows at the top of the screen: frames per second and frame times
// of the last whole second, over every scene.
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace kravix {

class Text;

class FpsOverlay : public EngineSystem {
  public:
    void OnFrameBegin() override;
    void OnReset() override { text_ = {}; }

  private:
    Ref<Text> text_;
    double shownFps_ = -1.0;
};

}  // namespace kravix
