/*
 * Exercises the JSON helpers from both ends: values built as OrderedJson are dumped and compared
 * with exact text, and text is parsed and then read by typed member readers or checked against a
 * record description. Parse failure shows as an empty result, and the record check answers with a
 * message, empty when the record fits. The expected strings are compared byte for byte, so key
 * order, number spelling and message wording are all fixed by these tests. The tests share no
 * state.
 */
#include "engine/io/JsonText.h"

#include <gtest/gtest.h>

namespace kravix {
namespace {

TEST(JsonText, CompactTextKeepsMemberOrder) {
    OrderedJson json = OrderedJson::object();
    json["_nikname"] = "Волк";
    json["_xp"] = 5;
    // Widening 0.7f straight to double would print 0.699999988079071; JsonFloat picks the double
    // that prints as 0.7.
    json["a"] = JsonFloat(0.7f);
    // A list made up of name and value pairs turns into an object, not an array of arrays.
    json["pos"] = {{"x", -100}, {"y", 550}};
    EXPECT_EQ(DumpCompact(json),
              "{\"_nikname\":\"Волк\",\"_xp\":5,\"a\":0.7,\"pos\":{\"x\":-100,\"y\":550}}");
}

TEST(JsonText, IllFormedUtf8IsReplacedNotThrown) {
    OrderedJson json = OrderedJson::object();
    // The literal is split because b is a hex digit: written together, \xFFb would be read as a
    // single escape.
    json["n"] = std::string(
        "a\xFF"
        "b");
    std::string text;
    EXPECT_NO_THROW(text = DumpCompact(json));
    // The stray byte FF becomes one U+FFFD, which is EF BF BD in UTF-8, and its neighbours a and b
    // survive.
    EXPECT_EQ(text,
              "{\"n\":\"a\xEF\xBF\xBD"
              "b\"}");
}

TEST(JsonText, ParseRefusesWhatIsNotJson) {
    EXPECT_FALSE(ParseJson(""));
    EXPECT_FALSE(ParseJson("{\"a\":"));
    EXPECT_FALSE(ParseJson("{\"a\":1} trailing"));
    EXPECT_TRUE(ParseJson("[1,2]"));
    // This is valid JSON, as the line above shows, but the object parser also demands an object at
    // the top.
    EXPECT_FALSE(ParseJsonObject("[1,2]"));
    EXPECT_FALSE(ParseJsonObject("\"text\""));
    EXPECT_TRUE(ParseJsonObject("{}"));
}

TEST(JsonText, FloatsPrintAsTheirShortestText) {
    for (float f : {0.7f, 1.5f, -12.5f, 0.1f, 3.0f, 1e-7f}) {
        double d = JsonFloat(f);
        // The double must narrow back to the very same float, both directly and after a trip
        // through text, so exact equality is right here.
        EXPECT_EQ(static_cast<float>(d), f);
        EXPECT_EQ(OrderedJson::parse(OrderedJson(d).dump()).get<float>(), f);
    }
    EXPECT_EQ(OrderedJson(JsonFloat(0.1f)).dump(), "0.1");
}

TEST(JsonText, MemberReadersCheckTypeAndRange) {
    // big is one above the int32 maximum, neg one below the minimum, and max exactly on the edge.
    auto json = *ParseJsonObject(
        R"({"i":-5,"big":2147483648,"neg":-2147483649,"max":2147483647,"f":1.25,"b":true,"s":"x","n":null})");
    int32_t i = 7;
    // An absent member counts as success and leaves the variable alone, so the 7 set beforehand
    // acts as the default.
    EXPECT_TRUE(ReadMember(json, "absent", i));
    EXPECT_EQ(i, 7);
    EXPECT_TRUE(ReadMember(json, "i", i));
    EXPECT_EQ(i, -5);
    EXPECT_TRUE(ReadMember(json, "max", i));
    EXPECT_EQ(i, 2147483647);
    EXPECT_FALSE(ReadMember(json, "big", i));
    EXPECT_FALSE(ReadMember(json, "neg", i));
    // A fraction is refused rather than cut to 1.
    EXPECT_FALSE(ReadMember(json, "f", i));
    EXPECT_FALSE(ReadMember(json, "s", i));

    float f = 0;
    EXPECT_TRUE(ReadMember(json, "f", f));
    EXPECT_EQ(f, 1.25f);
    // A whole number is accepted for a float, but bool and number do not convert into each other
    // in either direction.
    EXPECT_TRUE(ReadMember(json, "i", f));
    EXPECT_EQ(f, -5.0f);
    EXPECT_FALSE(ReadMember(json, "b", f));

    bool b = false;
    EXPECT_TRUE(ReadMember(json, "b", b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(ReadMember(json, "i", b));

    std::string s;
    EXPECT_TRUE(ReadMember(json, "s", s));
    EXPECT_EQ(s, "x");
    // A member that is present but null is refused, unlike one that is absent.
    EXPECT_FALSE(ReadMember(json, "n", s));
}

}  // namespace
// A record checked strictly: each member there and of its kind, nothing more.
TEST(JsonText, RecordCheckNamesTheFirstDifference) {
    const JsonMember members[] = {{"name", JsonKind::Text},
                                  {"count", JsonKind::Int32},
                                  {"size", JsonKind::Number},
                                  {"on", JsonKind::Bool},
                                  {"pos", JsonKind::IntPair}};
    const std::string good = R"("name":"a","count":-3,"size":1.5,"on":true,"pos":{"x":1,"y":-2})";
    struct Case {
        std::string text;
        const char* problem;  // "" for a record
    };
    // Each bad text has one expected message. 2147483648 is one past the int32 maximum, and 1e300
    // is a valid double far beyond float's largest value, about 3.4e38.
    const Case cases[] = {
        {"{" + good + "}", ""},
        {"[1]", "not a JSON object"},
        {R"({"count":1})", "member \"name\" is missing"},
        {"{" + good + R"(,"more":0})", "member \"more\" is not part of the record"},
        {R"({"name":1,"count":1,"size":1,"on":true,"pos":{"x":1,"y":1}})",
         "member \"name\" is 1, not a text"},
        {R"({"name":"a","count":2147483648,"size":1,"on":true,"pos":{"x":1,"y":1}})",
         "member \"count\" is 2147483648, not an int32"},
        {R"({"name":"a","count":1.5,"size":1,"on":true,"pos":{"x":1,"y":1}})",
         "member \"count\" is 1.5, not an int32"},
        {R"({"name":"a","count":1,"size":1e300,"on":true,"pos":{"x":1,"y":1}})",
         "member \"size\" is 1e+300, not a number"},
        {R"({"name":"a","count":1,"size":1,"on":1,"pos":{"x":1,"y":1}})",
         "member \"on\" is 1, not true or false"},
        {R"({"name":"a","count":1,"size":1,"on":true,"pos":{"x":1}})",
         "member \"pos\" is {\"x\":1}, not an object {\"x\":int32,\"y\":int32}"},
        {R"({"name":"a","count":1,"size":1,"on":true,"pos":{"x":1,"y":2,"z":3}})",
         "member \"pos\" is {\"x\":1,\"y\":2,\"z\":3}, not an object {\"x\":int32,\"y\":int32}"},
        {R"({"name":")" + std::string(100, 'w') + R"(","count":1})", "member \"size\" is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto json = ParseJson(c.text);
        // The next line dereferences the result, so a text that does not parse has to end the test
        // here.
        ASSERT_TRUE(json);
        EXPECT_EQ(CheckJsonMembers(*json, members), c.problem);
    }
    // Long values are quoted short, never cut inside a character.
    auto json = ParseJson(R"({"name":")" + std::string(29, 'a') + "ёёёёёё" + R"("})");
    // Asking for an int32 where a text stands forces a message that quotes the long value.
    const JsonMember count[] = {{"name", JsonKind::Int32}};
    const std::string problem = CheckJsonMembers(*json, count);
    // In the message a comma follows the quoted value, so this finds dots that end the shortened
    // quote.
    EXPECT_NE(problem.find("...,"), std::string::npos) << problem;
    // ё is the two bytes D1 91; D1 right before the dots would be half a letter.
    EXPECT_EQ(problem.find("\xD1..."), std::string::npos) << problem;
}

}  // namespace kravix
