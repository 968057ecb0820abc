// The about screen's links and the device's link opener.
#include "tests/game/menus/MenuFixture.h"

namespace kravix {
namespace {

class AboutTest : public MenuTest {};

TEST_F(AboutTest, TheThreeLinksOpenTheBuildsAddresses) {
    Open("about");
    Click("site");
    Click("vk");
    Click("market");
    const std::vector<std::string> opened = RecordedUrls();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], kSiteUrl);
    EXPECT_EQ(opened[1], kVkUrl);
    EXPECT_EQ(opened[2], kMarketUrl);
    Click("back");
    EXPECT_TRUE(Reach("main"));
}

TEST(UrlOpenerTest, OnlyWebLinksAreOpened) {
    SetUrlRecording(true);
    ClearRecordedUrls();
    // A link must start as a web address and hold no control characters, so an address with the
    // right start is still refused for a line break or a \x01 inside it.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "", "-x http://a",
                            "http://a\nb", "https://a\x01"})
        EXPECT_FALSE(OpenURL(bad)) << bad;
    EXPECT_TRUE(RecordedUrls().empty());
    EXPECT_TRUE(OpenURL("https://kravix.example/a?b=c"));
    EXPECT_EQ(RecordedUrls(), std::vector<std::string>{"https://kravix.example/a?b=c"});
    // Recording is global and this test has no fixture to clean up, so it is switched off and
    // emptied here.
    SetUrlRecording(false);
    ClearRecordedUrls();
}

}  // namespace
}  // namespace kravix
