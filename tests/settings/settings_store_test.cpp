// SPDX-License-Identifier: Apache-2.0
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/platform/registry_fixture.h"

namespace {

// Tests how the settings key is opened and how the intensity is loaded and saved, with the
// registry held in a text file. Most tests plant that file or start without one, open the key with
// OpenSettingsKey, and compare the result code, the value and sometimes the whole text. A file has
// to be planted before the key is opened. Output variables start with a value the call should not
// leave behind, which shows whether it wrote to them.
constexpr const char* kProgramKey = "Software\\Marendt\\Tovelix";
constexpr const char* kProgramSection = "[HKEY_CURRENT_USER\\Software\\Marendt\\Tovelix]\n";

class SettingsStoreTest : public RegistryFixture {};

TEST_F(SettingsStoreTest, FirstRunCreatesMakerAndProgramKeysAndLoadsIntensityZero) {
    HKEY key = nullptr;
    ASSERT_EQ(OpenSettingsKey(&key), ERROR_SUCCESS);
    ASSERT_NE(key, nullptr);
    // A value that is never expected back: the load must set 0 even though it reports that nothing
    // was found.
    uint16_t intensityShift = 0xbeef;
    EXPECT_EQ(LoadIntensity(key, &intensityShift), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(intensityShift, 0);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // The whole text is compared, so the parent keys must appear too, in order from the outermost,
    // and the failed load must not have stored a value.
    EXPECT_EQ(FileText(), std::string("REGEDIT4\n\n") +
                              "[HKEY_CURRENT_USER\\Software]\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Marendt]\n\n" +
                              kProgramSection + "\n");
}

TEST_F(SettingsStoreTest, ExistingKeyInAnotherCaseIsOpenedNotDuplicated) {
    // Key and value names are in a different case from the ones the program uses, and the number
    // has one digit instead of eight.
    const std::string file =
        "REGEDIT4\n\n[hkey_current_user\\SOFTWARE\\marendt\\TOVELIX]\n\"intensity\"=dword:4\n";
    PlantFile(file);
    HKEY key = nullptr;
    ASSERT_EQ(OpenSettingsKey(&key), ERROR_SUCCESS);
    uint16_t intensityShift = 0;
    EXPECT_EQ(LoadIntensity(key, &intensityShift), ERROR_SUCCESS);
    EXPECT_EQ(intensityShift, 4);
    RegCloseKey(key);
    // Byte for byte the same: opening and reading an existing key must not rewrite the file or add
    // a second key.
    EXPECT_EQ(FileText(), file);
}

TEST_F(SettingsStoreTest, FolderThatCannotBeCreatedFailsWithoutHandle) {
    // A regular file where the configuration folder should be: no folder can be made below.
    const std::string blocker = ConfigHome() + "/blocker";
    // The temporary stream is closed at the end of this statement, so the file exists before the
    // key is opened.
    std::ofstream(blocker) << "x";
    setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
    // Any address that is not null will do; the failed open has to clear it.
    HKEY key = reinterpret_cast<HKEY>(&key);
    EXPECT_NE(OpenSettingsKey(&key), ERROR_SUCCESS);
    EXPECT_EQ(key, nullptr);
}

TEST_F(SettingsStoreTest, SaveIntensityStoresFourLittleEndianBytesAsDword) {
    HKEY key = nullptr;
    ASSERT_EQ(OpenSettingsKey(&key), ERROR_SUCCESS);
    EXPECT_EQ(SaveIntensity(key, 7), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(ReadValue(kProgramKey, "Intensity", &type, &data));
    EXPECT_EQ(type, REG_DWORD);
    // Lowest byte first, while the text form below writes the same number as 00000007.
    EXPECT_EQ(data, std::string("\x07\x00\x00\x00", 4));
    EXPECT_NE(FileText().find(std::string(kProgramSection) + "\"Intensity\"=dword:00000007\n"),
              std::string::npos);

    // Opened afresh, so the value has to come from what was stored and not from the earlier
    // handle.
    ASSERT_EQ(OpenSettingsKey(&key), ERROR_SUCCESS);
    uint16_t intensityShift = 0;
    EXPECT_EQ(LoadIntensity(key, &intensityShift), ERROR_SUCCESS);
    EXPECT_EQ(intensityShift, 7);
    RegCloseKey(key);
}

struct StoredIntensity {
    const char* name;
    const char* fileLine;  // the "Intensity" line as the file holds it
    // Expected from LoadIntensity; on an error the expected intensity is 0.
    LONG result;
    uint16_t intensityShift;
};

// Shows the planted line in failures, which says more than the case's name.
void PrintTo(const StoredIntensity& stored, std::ostream* out) {
    *out << stored.fileLine;
}

class LoadIntensityTest : public RegistryFixture,
                          public ::testing::WithParamInterface<StoredIntensity> {};

TEST_P(LoadIntensityTest, UsesLowSixteenBitsOfAtMostFourBytesWithinTheKeysRange) {
    // The line goes directly under the program's section, which makes it a value of that key.
    PlantFile(std::string("REGEDIT4\n\n") + kProgramSection + GetParam().fileLine + "\n");
    HKEY key = nullptr;
    ASSERT_EQ(OpenSettingsKey(&key), ERROR_SUCCESS);
    uint16_t intensityShift = 0xbeef;
    EXPECT_EQ(LoadIntensity(key, &intensityShift), GetParam().result);
    EXPECT_EQ(intensityShift, GetParam().intensityShift);
    RegCloseKey(key);
}

// The order is: size check, low 16 bits, then the limit of 7. 0x00010005 gives 5, while 0x0001ffff
// gives 0xffff and is held to 7. The type does not matter, and shorter data is filled up with
// zeros. "abcd" is five bytes with its terminator, one too many, so it fails with 0.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, LoadIntensityTest,
    ::testing::Values(
        StoredIntensity{"HighWordIgnored", "\"Intensity\"=dword:00010005", ERROR_SUCCESS, 5},
        StoredIntensity{"OutOfKeyRangeClamped", "\"Intensity\"=dword:000000c8", ERROR_SUCCESS, 7},
        StoredIntensity{"NinetyNineClamped", "\"Intensity\"=dword:00000063", ERROR_SUCCESS, 7},
        StoredIntensity{"HighestKept", "\"Intensity\"=dword:00000007", ERROR_SUCCESS, 7},
        StoredIntensity{"HighWordIgnoredThenClamped", "\"Intensity\"=dword:0001ffff", ERROR_SUCCESS,
                        7},
        StoredIntensity{"OneByteBinary", "\"Intensity\"=hex:03", ERROR_SUCCESS, 3},
        StoredIntensity{"OneByteString", "\"Intensity\"=hex(1):03", ERROR_SUCCESS, 3},
        StoredIntensity{"OneByteDword", "\"Intensity\"=hex(4):03", ERROR_SUCCESS, 3},
        StoredIntensity{"TwoByteOddType", "\"Intensity\"=hex(7):02,00", ERROR_SUCCESS, 2},
        StoredIntensity{"FiveByteString", "\"Intensity\"=\"abcd\"", ERROR_MORE_DATA, 0},
        StoredIntensity{"EightByteQword", "\"Intensity\"=hex(b):05,0,0,0,0,0,0,0", ERROR_MORE_DATA,
                        0},
        StoredIntensity{"Missing", "\"Other\"=dword:00000005", ERROR_FILE_NOT_FOUND, 0}),
    [](const ::testing::TestParamInfo<StoredIntensity>& info) { return info.param.name; });

}  // namespace
