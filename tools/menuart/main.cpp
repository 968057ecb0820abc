// kravix_menuart OUTDIR: draws the menus' pictures into OUTDIR as PNG files:
// rank/Rank1..90, UI/1..4 and UI/1activ..4activ, menu/coin0..2, menu/ring and menu/sky.
// kravix_menuart --sheet FILE: the ninety rank pictures on one sheet, ten a row, for review.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/menuart/Art.h"

namespace {

// The name may carry a folder of its own, as rank/Rank7 does, so the folder is made before the
// picture is written.
bool Write(const std::filesystem::path& out, const std::string& name, const menuart::Picture& p) {
    const std::filesystem::path file = out / (name + ".png");
    std::error_code ec;
    // The error_code overload doesn't throw, and ec goes unread because a folder that could not be
    // made shows up as a failed WritePng just below.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!p.WritePng(file.string())) {
        std::fprintf(stderr, "kravix_menuart: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int Sheet(const std::string& file) {
    constexpr int kCell = menuart::kRankSize + 8;
    menuart::Picture sheet(10 * kCell, 9 * kCell);
    sheet.Fill([](float, float) { return true; }, menuart::Hex(0x2a2e36));
    for (int r = 1; r <= menuart::kRanks; ++r) {
        const menuart::Picture p = menuart::RankPicture(r);
        // Ranks count from 1, so one is taken off first: rank 27 lands in column 6 of row 2. The
        // extra 4 centres each picture in a cell 8 pixels larger than itself.
        const int ox = ((r - 1) % 10) * kCell + 4, oy = ((r - 1) / 10) * kCell + 4;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                const menuart::Rgba c = p.Get(x, y);
                // The picture's own alpha becomes the mix weight while its colour goes in at full
                // alpha, so the dark ground shows through soft edges.
                sheet.Set(ox + x, oy + y,
                          menuart::Mix(sheet.Get(ox + x, oy + y), {c.r, c.g, c.b, 1}, c.a));
            }
    }
    return sheet.WritePng(file) ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--sheet") return Sheet(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kravix_menuart OUTDIR | --sheet FILE\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    bool ok = true;
    // Write stands before && ok here and below, so one failure doesn't keep the later pictures
    // from being written, yet the exit code still becomes 1.
    for (int r = 1; r <= menuart::kRanks; ++r)
        ok = Write(out, "rank/Rank" + std::to_string(r), menuart::RankPicture(r)) && ok;
    for (int c = 1; c <= 4; ++c) {
        ok = Write(out, "UI/" + std::to_string(c), menuart::ClassButton(c, false)) && ok;
        ok = Write(out, "UI/" + std::to_string(c) + "activ", menuart::ClassButton(c, true)) && ok;
    }
    for (int c = 0; c < 3; ++c)
        ok = Write(out, "menu/coin" + std::to_string(c), menuart::Coin(c)) && ok;
    ok = Write(out, "menu/ring", menuart::LoadingRing()) && ok;
    ok = Write(out, "menu/sky", menuart::SkyStrip()) && ok;
    return ok ? 0 : 1;
}
