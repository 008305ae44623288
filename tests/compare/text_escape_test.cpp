// SPDX-License-Identifier: Apache-2.0
#include "compare/text_escape.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Feeds sample texts to JsonString and XmlText and compares both results with the expected bytes.
// The JSON form includes its surrounding quotes, the XML form has none. Bytes that are not valid
// UTF-8 come back as U+FFFD (EF BF BD), one for each bad byte: the cut character E2 82 gives two,
// the encoded surrogate ED A0 80 three.
struct EscapeCase {
    const char* name;
    std::string text;
    std::string json;
    std::string xml;
};

// GoogleTest finds this overload by argument type and prints the case name in place of the
// struct's contents.
void PrintTo(const EscapeCase& c, std::ostream* out) {
    *out << c.name;
}

class TextEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(TextEscapeTest, GivesValidUtf8WithWhatTheFormatSetsApartEscaped) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(JsonString(c.text), c.json);
    EXPECT_EQ(XmlText(c.text), c.xml);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextEscapeTest,
    ::testing::Values(
        EscapeCase{"Plain", "clip_1920x1080.yuv", "\"clip_1920x1080.yuv\"", "clip_1920x1080.yuv"},
        EscapeCase{"Special", "a\"b\\c<d>&'", "\"a\\\"b\\\\c<d>&'\"",
                   "a&quot;b\\c&lt;d&gt;&amp;&apos;"},
        EscapeCase{"Control", "a\tb\x01", "\"a\\u0009b\\u0001\"",
                   "a\xEF\xBF\xBD"
                   "b\xEF\xBF\xBD"},
        EscapeCase{"ValidUtf8", "kl\xC3\xA4nge \xE2\x82\xAC", "\"kl\xC3\xA4nge \xE2\x82\xAC\"",
                   "kl\xC3\xA4nge \xE2\x82\xAC"},
        EscapeCase{"Latin1Byte", "a\xE4.yuv", "\"a\xEF\xBF\xBD.yuv\"", "a\xEF\xBF\xBD.yuv"},
        EscapeCase{"CutCharacter", "a\xE2\x82", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\"",
                   "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        EscapeCase{"Overlong", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"",
                   "\xEF\xBF\xBD\xEF\xBF\xBD"},
        EscapeCase{"Surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"",
                   "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

}  // namespace
