/*
 * Checks that a signed handoff token is accepted only for the process, region, room and time it
 * was signed for. Both tests sign a claim, then call CheckHandoffToken either with the token
 * untouched and other expectations, or with an edited token.
 */
#include <gtest/gtest.h>

#include "services/net/registry/HandoffToken.h"

namespace kravix::net {
namespace {

// A fixed time in milliseconds handed to each check, so the results do not depend on the clock.
constexpr int64_t kNow = 1'800'000'000'000;

TEST(HandoffToken, OnlyTheSignedProcessRegionRoomAndTimeAreLetIn) {
    // The claim ends five seconds after kNow. The table pins the limit as inclusive: kNow + 5000
    // is Valid, kNow + 5001 is Expired.
    const HandoffClaim claim{"proc-a", "eu", "Дуэль.1", kNow + 5000};
    const std::string token = SignHandoffToken(claim, "secret");
    struct Case {
        const char* what;
        std::string token;
        std::string secret, process, region, room;
        int64_t now;
        TokenCheck expected;
    };
    std::string tampered = token;
    tampered[tampered.size() / 2] ^= 1;
    std::string otherMac = token;
    // Choosing between two digits by the present last character makes sure that the character
    // really changes.
    otherMac.back() = otherMac.back() == '0' ? '1' : '0';
    const Case cases[] = {
        {"genuine", token, "secret", "proc-a", "eu", "Дуэль.1", kNow, TokenCheck::Valid},
        {"at the last millisecond", token, "secret", "proc-a", "eu", "Дуэль.1", kNow + 5000,
         TokenCheck::Valid},
        {"after expiry", token, "secret", "proc-a", "eu", "Дуэль.1", kNow + 5001,
         TokenCheck::Expired},
        {"another room", token, "secret", "proc-a", "eu", "other", kNow, TokenCheck::OtherRoom},
        {"another region", token, "secret", "proc-a", "ru", "Дуэль.1", kNow, TokenCheck::OtherRoom},
        {"another process", token, "secret", "proc-b", "eu", "Дуэль.1", kNow,
         TokenCheck::OtherProcess},
        {"another secret", token, "guess", "proc-a", "eu", "Дуэль.1", kNow, TokenCheck::Forged},
        {"body changed", tampered, "secret", "proc-a", "eu", "Дуэль.1", kNow, TokenCheck::Forged},
        {"signature changed", otherMac, "secret", "proc-a", "eu", "Дуэль.1", kNow,
         TokenCheck::Forged},
        {"empty", "", "secret", "proc-a", "eu", "Дуэль.1", kNow, TokenCheck::Malformed},
        {"garbage", "k1.zz.zz", "secret", "proc-a", "eu", "Дуэль.1", kNow, TokenCheck::Malformed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckHandoffToken(c.token, c.secret, c.process, c.region, c.room, c.now),
                  c.expected)
            << c.what;
}

TEST(HandoffToken, AForgedExpiryDoesNotPassTheSignature) {
    const std::string token = SignHandoffToken({"p", "eu", "r", kNow - 1}, "secret");
    // Pushing the expiry later by editing the token breaks the signature.
    std::string later = token;
    // The expiry lies between the last two dots. In "x.12.ab" mac is 4, the second search starts
    // at 3 and finds the dot at 1, so expiry is 2 and mac - expiry covers the two digits.
    const size_t mac = later.rfind('.');
    const size_t expiry = later.rfind('.', mac - 1) + 1;
    later.replace(expiry, mac - expiry, std::to_string(kNow + 100000));
    // The untouched token ended one millisecond ago. The edited one would still be in time, so
    // Forged shows that the signature decides before the new expiry can help.
    EXPECT_EQ(CheckHandoffToken(token, "secret", "p", "eu", "r", kNow), TokenCheck::Expired);
    EXPECT_EQ(CheckHandoffToken(later, "secret", "p", "eu", "r", kNow), TokenCheck::Forged);
}

}  // namespace
}  // namespace kravix::net
