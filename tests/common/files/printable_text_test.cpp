// Text from files reaches messages only as printable text: no control byte, no ill-formed UTF-8.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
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
        EscapeCase{"DirectionMarks",
                   "\xe2\x80\x8e"
                   "a\xe2\x80\x8f",
                   "<U+200E>a<U+200F>"},
        EscapeCase{"HangulFillers", "\xe1\x85\x9f\xe1\x85\xa0 \xe3\x85\xa4 \xef\xbe\xa0",
                   "<U+115F><U+1160> <U+3164> <U+FFA0>"},
        EscapeCase{"VariationSelectors", "\xe2\x9d\xa4\xef\xb8\x8f \xef\xb8\x80",
                   "\xe2\x9d\xa4<U+FE0F> <U+FE00>"},
        EscapeCase{"CombiningGraphemeJoiner",
                   "a\xcd\x8f"
                   "b",
                   "a<U+034F>b"},
        EscapeCase{"OtherDefaultIgnorables",
                   "\xe1\xa0\x8b \xef\xbf\xb0 \xf3\xa0\x84\x80 \xf0\x9d\x85\xb3 \xe1\x9e\xb4",
                   "<U+180B> <U+FFF0> <U+E0100> <U+1D173> <U+17B4>"},
        // The log starts a new line at each, so a quoted word could pass for a line of its own.
        EscapeCase{"LineAndParagraphSeparators",
                   "a\xe2\x80\xa8"
                   "b\xe2\x80\xa9"
                   "ERROR: c",
                   "a<U+2028>b<U+2029>ERROR: c"},
        // Their neighbours show a glyph or a space, and stay.
        EscapeCase{"VisibleNeighbours",
                   "\xc2\xac\xc2\xae \xe2\x80\x8a\xe2\x80\x90 \xef\xbb\xbe\xef\xbc\x81",
                   "\xc2\xac\xc2\xae \xe2\x80\x8a\xe2\x80\x90 \xef\xbb\xbe\xef\xbc\x81"},
        // Hyphenation point and narrow no-break space beside the separators; Hangul letters beside
        // the fillers.
        EscapeCase{"SeparatorAndFillerNeighbours",
                   "\xe2\x80\xa7\xe2\x80\xaf \xe1\x85\x9e\xe1\x85\xa1 \xe3\x85\xa3\xe3\x85\xa5 "
                   "\xef\xbe\xa1",
                   "\xe2\x80\xa7\xe2\x80\xaf \xe1\x85\x9e\xe1\x85\xa1 \xe3\x85\xa3\xe3\x85\xa5 "
                   "\xef\xbe\xa1"},
        // Marks and signs beside the selectors and other default-ignorable blocks.
        EscapeCase{"SelectorNeighbours",
                   "\xcd\x8e\xcd\x90 \xe1\xa0\x8a \xef\xb7\xbf\xef\xb8\x90 \xf0\x9d\x85\xbb "
                   "\xf3\xa1\x80\x80",
                   "\xcd\x8e\xcd\x90 \xe1\xa0\x8a \xef\xb7\xbf\xef\xb8\x90 \xf0\x9d\x85\xbb "
                   "\xf3\xa1\x80\x80"},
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

// Every code point from the first printable one past the C1 controls: a default-ignorable one or a
// separator is named, any other stays as its own UTF-8.
TEST(EscapeAllCodePoints, NamesExactlyTheDefaultIgnorablesAndSeparators) {
    for (UChar32 code = 0xA0; code <= 0x10FFFF; ++code) {
        if (U_IS_SURROGATE(code)) {
            continue;
        }
        char bytes[U8_MAX_LENGTH];
        std::int32_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, code);
        const std::string text(bytes, static_cast<std::size_t>(length));
        std::string shown = text;
        if (code == 0x2028 || code == 0x2029 ||
            u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
            char name[16];
            std::snprintf(name, sizeof name, "<U+%04X>", static_cast<unsigned>(code));
            shown = name;
        }
        ASSERT_EQ(PrintableText::escape(text), shown) << std::hex << code;
    }
}

}  // namespace
