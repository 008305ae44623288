// SPDX-License-Identifier: Apache-2.0
#include "platform/registry/registry_file_internal.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/registry/registry.h"
#include "tests/platform/registry_fixture.h"

namespace {

using platform::registry::ParseRegistryFile;

// Tests the REGEDIT4 text format from both sides: reading files that a person wrote or that are
// damaged, and the exact text that is written out. The reading tests plant a whole file through
// the fixture and then ask for single values, so they cover the parser together with the lookup.
// The formatting test fills a KeyMap by hand and compares the output as one string. The damage
// tests go round once more: read, write one value, and parse the file that results.
constexpr const char* kKey = "Software\\Marendt\\Tovelix";

// A file as a person (or an older regedit) might write it: CRLF line ends, a byte order mark,
// comments, key names in other cases, hex data over continuation lines.
const std::string kHandWritten =
    "\xEF\xBB\xBFREGEDIT4\r\n"
    "\r\n"
    "; settings of the viewer\r\n"
    "[hkey_current_user\\SOFTWARE\\marendt\\tovelix]\r\n"
    "\"Quoted\"=\"C:\\\\clips\\\\\\\"new\\\" one.cif\"\r\n"
    "\"Lenient\"=\"C:\\temp\"\r\n"
    "\"Empty\"=\"\"\r\n"
    "@=\"default\"\r\n"
    "\"Dword\"=dword:0000000a\r\n"
    "\"ShortDword\"=DWORD:ff\r\n"
    "\"Binary\"=hex:00,ff,7\r\n"
    "\"MultiSz\"=hex(7):61,00,62,00,\\\r\n"
    "  00,00\r\n"
    "\"Nothing\"=hex(0):\r\n"
    "\"Spaced\" = hex(4): 01 , 02\r\n";

struct HandWrittenValue {
    const char* name;
    const char* valueName;
    // Must match even where it does not fit the data's length, as types are taken from the file as
    // written.
    DWORD type;
    std::string data;
};

void PrintTo(const HandWrittenValue& value, std::ostream* out) {
    *out << value.valueName;
}

class HandWrittenFileTest : public RegistryFixture,
                            public ::testing::WithParamInterface<HandWrittenValue> {};

TEST_P(HandWrittenFileTest, ValueReadsAsWritten) {
    PlantFile(kHandWritten);
    // Starts at a value no case expects. REG_NONE is 0, so a start of 0 could not show that the
    // type was really filled in.
    DWORD type = 0xffff;
    std::string data;
    // The planted file spells the key, and some cases the value name, in other upper and lower
    // case, so this also proves that lookups ignore case.
    ASSERT_TRUE(ReadValue(kKey, GetParam().valueName, &type, &data));
    EXPECT_EQ(type, GetParam().type);
    EXPECT_EQ(data, GetParam().data);
}

// Quoted strings gain a closing NUL, so "Empty" is one byte long. A dword is stored low byte
// first: 0000000a gives 0a 00 00 00, and ff is filled up to ff 00 00 00. Hex data is taken byte
// for byte with nothing added, so a lone 7 is the byte 07 and "Spaced" is a REG_DWORD of only two
// bytes. In "C:\temp" the \t is no known escape, so the backslash stays.
INSTANTIATE_TEST_SUITE_P(
    Lines, HandWrittenFileTest,
    ::testing::Values(
        HandWrittenValue{"Escapes", "Quoted", REG_SZ,
                         std::string("C:\\clips\\\"new\" one.cif") + '\0'},
        HandWrittenValue{"UnknownEscapeIsLiteral", "Lenient", REG_SZ,
                         std::string("C:\\temp") + '\0'},
        HandWrittenValue{"EmptyString", "empty", REG_SZ, std::string(1, '\0')},
        HandWrittenValue{"DefaultValue", "", REG_SZ, std::string("default") + '\0'},
        HandWrittenValue{"Dword", "DWORD", REG_DWORD, std::string("\x0a\0\0\0", 4)},
        HandWrittenValue{"DwordOfFewDigits", "ShortDword", REG_DWORD, std::string("\xff\0\0\0", 4)},
        HandWrittenValue{"HexIsBinary", "Binary", REG_BINARY, std::string("\x00\xff\x07", 3)},
        HandWrittenValue{"ContinuationLine", "MultiSz", 7u, std::string("a\0b\0\0\0", 6)},
        HandWrittenValue{"EmptyHex", "Nothing", REG_NONE, ""},
        HandWrittenValue{"BlanksAroundTokens", "Spaced", REG_DWORD, "\x01\x02"}),
    [](const ::testing::TestParamInfo<HandWrittenValue>& info) { return info.param.name; });

TEST(RegistryFileFormat, WritesPlainLinesWhereTheyHoldTheValueAndHexElsewhere) {
    platform::registry::KeyMap keys;
    auto& values = keys["HKEY_CURRENT_USER\\Software\\Marendt\\Tovelix"];
    values["SequencePath1_0"] = {REG_SZ, std::string("C:\\a \"b\".cif") + '\0'};
    values["SequencePath1_1"] = {REG_SZ, std::string(1, '\0')};
    values["Intensity"] = {REG_DWORD, std::string("\x07\0\0\0", 4)};
    // The quoted form implies a closing NUL, so a string without one has to be written as hex(1)
    // to come back unchanged.
    values["NoNul"] = {REG_SZ, "ab"};
    // A tab is a control character that the quoted form does not carry, so this string goes out as
    // hex too, with its NUL as the final 00.
    values["Tab"] = {REG_SZ, std::string("a\tb") + '\0'};
    // 30 bytes show the line wrap: 20 on the first line, then a backslash, and the other 10 on an
    // indented line. The type number is written in hex, as 20000.
    values["Wide"] = {0x20000u, std::string(30, '\x01')};
    // Values come out in order of their names and not of insertion, so "Intensity" leads although
    // it was set third.
    EXPECT_EQ(platform::registry::FormatRegistryFile(keys),
              "REGEDIT4\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Marendt\\Tovelix]\n"
              "\"Intensity\"=dword:00000007\n"
              "\"NoNul\"=hex(1):61,62\n"
              "\"SequencePath1_0\"=\"C:\\\\a \\\"b\\\".cif\"\n"
              "\"SequencePath1_1\"=\"\"\n"
              "\"Tab\"=hex(1):61,09,62,00\n"
              "\"Wide\"=hex(20000):01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,\\\n"
              "  01,01,01,01,01,01,01,01,01,01\n"
              "\n");
}

struct DamagedFile {
    const char* name;
    std::string text;  // holds "Good"="yes" in a readable key somewhere
};

void PrintTo(const DamagedFile& file, std::ostream* out) {
    *out << file.name;
}

const std::string kSection = "[HKEY_CURRENT_USER\\Software\\Marendt\\Tovelix]\n";
const std::string kGood = "\"Good\"=\"yes\"\n";

class DamagedFileTest : public RegistryFixture,
                        public ::testing::WithParamInterface<DamagedFile> {};

// Damage must cost only the damaged lines. Reading finds the good value and leaves the file
// untouched; the first write then produces a file that parses as whole and still holds that value
// beside the new one.
TEST_P(DamagedFileTest, ReadableValuesAreUsedAndKeptWhenTheFileIsRewritten) {
    PlantFile(GetParam().text);
    // Makes sure that the text really counts as damaged; otherwise the case would prove nothing.
    EXPECT_FALSE(ParseRegistryFile(GetParam().text).Whole());
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(ReadValue(kKey, "Good", &type, &data));
    EXPECT_EQ(data, std::string("yes") + '\0');
    EXPECT_EQ(FileText(), GetParam().text) << "reading never rewrites the file";

    // A write replaces the whole file, so "Good" survives only if the values read from the damaged
    // text are carried over.
    ASSERT_EQ(WriteValue(kKey, "Added", REG_DWORD, std::string("\x01\0\0\0", 4)), ERROR_SUCCESS);
    const auto rewritten = ParseRegistryFile(FileText());
    EXPECT_TRUE(rewritten.Whole());
    ASSERT_TRUE(ReadValue(kKey, "Good", &type, &data));
    EXPECT_EQ(data, std::string("yes") + '\0');
    ASSERT_TRUE(ReadValue(kKey, "Added", &type, &data));
}

// In the truncated hex case the trailing backslash announces a continuation, but the next line is
// a value and must not be swallowed. Under the unreadable key a second "Good" says "no"; it must
// be dropped and not land in the key before it. HugeLine holds one line of 8 << 20 = 8388608
// characters. BinaryBytes passes explicit lengths, 14 and 7, because a plain literal would end at
// its first NUL.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(
        DamagedFile{"NoHeader", kSection + kGood},
        DamagedFile{"GarbageLines", "REGEDIT4\nwhat is this\n" + kSection + "}{][\n" + kGood},
        DamagedFile{"TruncatedString", "REGEDIT4\n" + kSection + kGood + "\"Cut\"=\"abc"},
        DamagedFile{"TruncatedHexBeforeNextValue",
                    "REGEDIT4\n" + kSection + "\"Cut\"=hex:01,02,\\\n" + kGood},
        DamagedFile{"BadHexAndDword", "REGEDIT4\n" + kSection +
                                          "\"A\"=hex:1g\n\"B\"=dword:123456789\n\"C\"=hex(:0\n" +
                                          kGood},
        DamagedFile{"TruncatedKeyLine",
                    "REGEDIT4\n" + kSection + kGood + "[HKEY_CURRENT_USER\\Sof"},
        DamagedFile{"ValuesOfUnreadableKeyAreNotMisplaced",
                    "REGEDIT4\n" + kSection + kGood + "[HKEY\\\\Broken]\n\"Good\"=\"no\"\n"},
        DamagedFile{"HugeLine", "REGEDIT4\n" + std::string(8 << 20, 'z') + "\n" + kSection + kGood},
        DamagedFile{"BinaryBytes", std::string("REGEDIT4\n\0\xff\xfe\x01\n", 14) + kSection +
                                       std::string("\x80\x00\"x\"=\n", 7) + kGood}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return info.param.name; });

}  // namespace
