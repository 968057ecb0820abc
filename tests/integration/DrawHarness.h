#pragma once
// Pictures of the real thing: the room harness with a hidden window from SDL's offscreen driver at
// one of three screen shapes; each drawn frame is written as a PNG (into KRAVIX_SHOTS when it is
// set) and can be checked pixel by pixel.
#include <functional>
#include <string>

#include "engine/render/Screenshot.h"
#include "engine/ui/RectTransform.h"
#include "tests/integration/RoomHarness.h"
#include "tests/integration/ScreenShapes.h"

namespace kravix::test {

// The parameter is the index of the shape in kShapes.
class DrawHarness : public RoomHarness, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A window of the shape with its UI; false when SDL's offscreen driver gives no GL context.
    bool Open(const Shape& s);
    // The process's own room service, as the game's scenes use it, connected to the server.
    NetworkSystem& ConnectShared();
    // `Open`, the game's scenes registered and the shared room service connected; null when
    // there is no GL context.
    NetworkSystem* OpenForMatch(const Shape& s);
    // The lobby's choice of room `room` for `size` players on map `map` (created when `create`)
    // taken by the process's own player into the real match scene; true once his soldier stands
    // in the room.
    bool EnterMatchScene(NetworkSystem& shared, const std::string& room, bool create, uint8_t size,
                         uint8_t map);
    // A headless player of his own who joins that room under `nik`; null when he is not in.
    Player* JoinMatch(const std::string& room, uint8_t size, uint8_t map, const std::string& nik);
    // The process's own player leaves the room; the scene and the joined players go. True once
    // his service is back out of the room and ready.
    bool LeaveMatchScene(NetworkSystem& shared);
    // `seconds` of game time at 60 frames a second (the room's own waits are in real time, and
    // run many more frames while nothing is drawn).
    static void PlayFor(double seconds);
    // The next frame drawn, also written to `file`.
    PixelImage Draw(const std::string& file);
    // Pixels inside an element's box, every `step`-th each way, for which `match` holds.
    static int Count(const PixelImage& img, RectTransform* rt,
                     const std::function<bool(const Color32&)>& match, int step = 1);
    // Pixels inside an element's box that differ clearly between two pictures of one size.
    static int Changed(const PixelImage& a, const PixelImage& b, RectTransform* rt);

  private:
    Shape shape_{};
    // Calls `f(x, y)` for every `step`-th pixel each way of the box that lies in the picture.
    static int CountIn(const PixelImage& img, RectTransform* rt, int step,
                       const std::function<bool(int, int)>& f);
};

}  // namespace kravix::test
