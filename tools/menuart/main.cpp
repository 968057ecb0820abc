// kravix_menuart OUTDIR: draws the menus' pictures into OUTDIR as PNG files:
// rank/Rank1..90, UI/1..4 and UI/1activ..4activ, menu/coin0..2, menu/ring and menu/sky.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/menuart/Art.h"

namespace {

bool Write(const std::filesystem::path& out, const std::string& name, const menuart::Picture& p) {
    const std::filesystem::path file = out / (name + ".png");
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!p.WritePng(file.string())) {
        std::fprintf(stderr, "kravix_menuart: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kravix_menuart OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    bool ok = true;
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
