// Text from files reaches messages only as printable text: no control byte, no ill-formed UTF-8.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/files/PrintableText.h"
#include "tests/support/printable_output.h"

namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const EscapeCase& c, std::ostream* out) {
    *out << c.name;
}

class Escape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escape, ShowsOnlyPrintableText) {
    EXPECT_EQ(PrintableText::escape(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Escape,
    ::testing::Values(
        EscapeCase{"PrintableAscii", "compat_thresh ~!{}", "compat_thresh ~!{}"},
        EscapeCase{"BackslashStays", "C:\\skins\\arm.bmp", "C:\\skins\\arm.bmp"},
        EscapeCase{"Utf8Stays", "K\xc3\xa4rki \xe2\x82\xac \xf0\x9f\x98\x80",
                   "K\xc3\xa4rki \xe2\x82\xac \xf0\x9f\x98\x80"},
        EscapeCase{"TerminalSequence", "\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        EscapeCase{"LineEndsTabsAndNul", std::string("a\nb\r\tc\0d", 8),
                   "a\\x0ab\\x0d\\x09c\\x00d"},
        EscapeCase{"Delete", "x\x7fy", "x\\x7fy"},
        EscapeCase{"C1Control",
                   "\xc2\x9b"
                   "31m \xc2\x85",
                   "\\xc2\\x9b31m \\xc2\\x85"},
        EscapeCase{"FirstPrintableAfterC1", "\xc2\xa0", "\xc2\xa0"},
        // Invisible in a quoted word: each is named by its code point.
        EscapeCase{"ByteOrderMark", "\xef\xbb\xbftrait", "<U+FEFF>trait"},
        EscapeCase{"ZeroWidthSpaceAndJoiners",
                   "a\xe2\x80\x8b"
                   "b\xe2\x80\x8c\xe2\x80\x8d",
                   "a<U+200B>b<U+200C><U+200D>"},
        EscapeCase{"WordJoinerAndSoftHyphen", "\xe2\x81\xa0-\xc2\xad", "<U+2060>-<U+00AD>"},
        EscapeCase{"DirectionControls", "\xe2\x80\xae\xe2\x81\xa6\xd8\x9c",
                   "<U+202E><U+2066><U+061C>"},
        EscapeCase{"TagCharacter", "\xf3\xa0\x80\x81\xf3\xa0\x81\xbf", "<U+E0001><U+E007F>"},
        // Their neighbours show a glyph or a space, and stay.
        EscapeCase{"VisibleNeighbours",
                   "\xc2\xac\xc2\xae \xe2\x80\x8a\xe2\x80\x90 \xef\xbb\xbe\xef\xbc\x81",
                   "\xc2\xac\xc2\xae \xe2\x80\x8a\xe2\x80\x90 \xef\xbb\xbe\xef\xbc\x81"},
        EscapeCase{"StrayBytes", "\x80\xbf\xfe\xff", "\\x80\\xbf\\xfe\\xff"},
        EscapeCase{"TruncatedSequence", "\xe2\x82", "\\xe2\\x82"},
        EscapeCase{"SequenceCutByAscii",
                   "\xe2\x82"
                   "A",
                   "\\xe2\\x82A"},
        EscapeCase{"Overlong", "\xc0\xaf \xe0\x80\xaf \xf0\x80\x80\xaf",
                   "\\xc0\\xaf \\xe0\\x80\\xaf \\xf0\\x80\\x80\\xaf"},
        EscapeCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        EscapeCase{"BeyondUnicode", "\xf4\x90\x80\x80 \xf5\x80\x80\x80",
                   "\\xf4\\x90\\x80\\x80 \\xf5\\x80\\x80\\x80"},
        EscapeCase{"LastCodePoint", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        EscapeCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

// Whatever the bytes, the result is printable ASCII and well-formed UTF-8 alone: every byte value
// in every position of a short text.
TEST(EscapeAllBytes, NoControlByteOrIllFormedSequenceSurvives) {
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string text{static_cast<char>(first), static_cast<char>(second), 'a'};
            const std::string shown = PrintableText::escape(text);
            ASSERT_EQ(printable_output::problemIn(shown), "") << first << " " << second;
            // Escaping its own output changes nothing: all of it is printable already.
            ASSERT_EQ(PrintableText::escape(shown), shown) << first << " " << second;
        }
    }
}

}  // namespace
