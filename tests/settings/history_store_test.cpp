// SPDX-License-Identifier: Apache-2.0
#include "settings/history_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/allocation_seam.h"
#include "settings/settings_store.h"
#include "tests/platform/registry_fixture.h"

namespace {

// Tests how the two path histories and the two check states are loaded from the registry and saved
// to it. Load cases plant raw values with WriteValue, then open the settings key and call
// LoadHistory on a history holding known defaults, so a value that was left alone can be told from
// one that was read. Save tests go the other way and look at the stored types and bytes through
// ReadValue. Values are planted before the key is opened, and the fixture's Load and Save close
// the key again before anything is compared.
constexpr const char* programKey = "Software\\Marendt\\Tovelix";

struct StoredValue {
    const char* name;
    DWORD type;
    // The exact bytes stored: a terminator is there only if the case adds one, and embedded zeros
    // need the string's explicit length.
    std::string data;
};

struct LoadCase {
    const char* name;
    std::vector<StoredValue> stored;
    std::string expectedEntry0;  // of the history the case is about
    // Selects pathHistory1 or pathHistory2 for the comparison; both check states are compared
    // either way.
    int sequence;                // 1 or 2
    int32_t expectedCheck1;
    int32_t expectedCheck2;
    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

// A std::string built from a literal drops the literal's terminator, so REG_SZ data needs it put
// back as a counted byte.
std::string Nul(std::string text) {
    return text.append(1, '\0');
}

class HistoryStoreTest : public RegistryFixture {
  protected:
    // The seam is reset before the base class cleans up, so a failure set up by a test does not
    // outlast it. The base version has to be called explicitly because this one overrides it.
    void TearDown() override {
        platform::testing::ResetAllocationSeam();
        RegistryFixture::TearDown();
    }

    // The state RunChooser sets before loading.
    static void SetDefaults(SequenceHistory* history) {
        // The two defaults differ, so a check state that was not loaded shows up as 1 for the
        // first and 0 for the second.
        history->sequenceCheck1 = 1;
        history->sequenceCheck2 = 0;
    }

    // A failed ASSERT leaves only this helper; the calling test carries on with the history
    // unchanged.
    static void Load(SequenceHistory* history) {
        HKEY key = nullptr;
        ASSERT_EQ(OpenSettingsKey(&key), ERROR_SUCCESS);
        LoadHistory(key, history);
        RegCloseKey(key);
    }

    static void Save(const SequenceHistory& history) {
        HKEY key = nullptr;
        ASSERT_EQ(OpenSettingsKey(&key), ERROR_SUCCESS);
        SaveHistory(key, history);
        RegCloseKey(key);
    }
};

// HistoryStoreTest is already a gtest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class HistoryLoadTest : public HistoryStoreTest, public ::testing::WithParamInterface<LoadCase> {};

}  // namespace

TEST_P(HistoryLoadTest, LoadsWhatCanBeRead) {
    for (const StoredValue& value : GetParam().stored) {
        ASSERT_EQ(WriteValue(programKey, value.name, value.type, value.data), ERROR_SUCCESS);
    }
    SequenceHistory history;
    SetDefaults(&history);
    Load(&history);
    // Only slot 0 of the chosen history is compared.
    const CString* paths = GetParam().sequence == 1 ? history.pathHistory1 : history.pathHistory2;
    EXPECT_EQ(std::string(paths[0]), GetParam().expectedEntry0);
    EXPECT_EQ(history.sequenceCheck1, GetParam().expectedCheck1);
    EXPECT_EQ(history.sequenceCheck2, GetParam().expectedCheck2);
}

// The path limit is 4096 bytes with the terminator: 4095 characters and a NUL load, one character
// more leaves the entry empty. The stored type is not enforced, as the REG_BINARY cases load too.
// Check states are little-endian, so the bytes 02 01 give 0x102. A missing check state keeps its
// default, while one stored with no bytes becomes 0. Had the z bytes (0x7a) of the last path
// stayed behind, the one-byte state would read 0x7a7a7a01 instead of 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryLoadTest,
    ::testing::Values(
        LoadCase{"FirstRunKeepsTheDefaults", {}, "", 1, 1, 0},
        LoadCase{
            "PathUpToItsNul", {{"SequencePath1_0", REG_SZ, Nul("/v/a.cif")}}, "/v/a.cif", 1, 1, 0},
        LoadCase{"SecondSequence",
                 {{"SequencePath2_0", REG_SZ, Nul("/v/b.qcif")}},
                 "/v/b.qcif",
                 2,
                 1,
                 0},
        LoadCase{"PathOf4095CharactersLoads",
                 {{"SequencePath1_0", REG_SZ, Nul(std::string(4095, 'p'))}},
                 std::string(4095, 'p'),
                 1,
                 1,
                 0},
        LoadCase{"PathOf4096CharactersIsNotLoaded",
                 {{"SequencePath1_0", REG_SZ, Nul(std::string(4096, 'p'))}},
                 "",
                 1,
                 1,
                 0},
        LoadCase{"DataWithoutNulIsTakenWhole",
                 {{"SequencePath1_0", REG_BINARY, "/raw"}},
                 "/raw",
                 1,
                 1,
                 0},
        LoadCase{"DataStopsAtItsFirstNul",
                 {{"SequencePath1_0", REG_SZ, std::string("/a\0/b\0", 6)}},
                 "/a",
                 1,
                 1,
                 0},
        LoadCase{"CheckStatesOne",
                 {{"SequenceCheck1", REG_DWORD, std::string("\x00\x00\x00\x00", 4)},
                  {"SequenceCheck2", REG_DWORD, std::string("\x01\x00\x00\x00", 4)}},
                 "",
                 1,
                 0,
                 1},
        LoadCase{"CheckState255",
                 {{"SequenceCheck1", REG_DWORD, std::string("\xff\x00\x00\x00", 4)}},
                 "",
                 1,
                 255,
                 0},
        // The last path read leaves its bytes in the scratch buffer; a short check state
        // must not pick them up as its high bytes.
        LoadCase{"ShortCheckStateHasZeroHighBytes",
                 {{"SequencePath2_7", REG_SZ, Nul("zzzzzz")},
                  {"SequenceCheck1", REG_BINARY, std::string("\x01", 1)},
                  {"SequenceCheck2", REG_BINARY, std::string("\x02\x01", 2)}},
                 "",
                 1,
                 1,
                 0x102},
        LoadCase{"EmptyCheckStateIsZero", {{"SequenceCheck1", REG_BINARY, ""}}, "", 1, 0, 0}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST_F(HistoryStoreTest, WritesEverySlotEmptyOnesAsOneNulByte) {
    SequenceHistory history;
    history.pathHistory1[0] = "/v/a.cif";
    history.pathHistory1[1] = "/v/b.cif";
    history.pathHistory1[2] = "/v/c.cif";
    // Slots 0 to 4 before it are empty, so saving must neither stop at the first gap nor close it
    // up.
    history.pathHistory2[5] = "/v/late.qcif";
    history.sequenceCheck1 = 1;
    history.sequenceCheck2 = 255;
    Save(history);

    DWORD type = REG_NONE;
    std::string data;
    ASSERT_TRUE(ReadValue(programKey, "SequencePath1_0", &type, &data));
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(data, Nul("/v/a.cif"));
    // Data is cleared of earlier content only if ReadValue replaces it, so each name has to be
    // found for its comparison to count.
    for (const char* name : {"SequencePath1_3", "SequencePath1_4", "SequencePath1_5",
                             "SequencePath1_6", "SequencePath1_7", "SequencePath2_0"}) {
        // Adds the value's name to failures inside the loop, which would otherwise look alike.
        SCOPED_TRACE(name);
        ASSERT_TRUE(ReadValue(programKey, name, &type, &data));
        EXPECT_EQ(type, REG_SZ);
        // One byte, not none: the terminator of an empty string is stored too.
        EXPECT_EQ(data, std::string(1, '\0'));
    }
    ASSERT_TRUE(ReadValue(programKey, "SequencePath2_5", &type, &data));
    EXPECT_EQ(data, Nul("/v/late.qcif"));
    ASSERT_TRUE(ReadValue(programKey, "SequenceCheck2", &type, &data));
    EXPECT_EQ(type, REG_DWORD);
    // 255 fits in the lowest byte, which comes first.
    EXPECT_EQ(data, std::string("\xff\x00\x00\x00", 4));
}

TEST_F(HistoryStoreTest, EmptiedEntryOverwritesTheStoredPathAndRoundTrips) {
    // Slot 1 is left empty in `saved`, so this old path must be replaced on saving or it would
    // come back on the next load.
    ASSERT_EQ(WriteValue(programKey, "SequencePath1_1", REG_SZ, Nul("/old")), ERROR_SUCCESS);
    SequenceHistory saved;
    saved.pathHistory1[0] = "/v/A.cif";
    // Differs from slot 0 only in case; both must survive as separate entries.
    saved.pathHistory1[2] = "/v/a.cif";
    saved.pathHistory2[7] = "/v/last.qcif";
    saved.sequenceCheck1 = 0;
    saved.sequenceCheck2 = 1;
    Save(saved);

    SequenceHistory loaded;
    // Text that a load leaves in place if it finds nothing to read. The stored empty string has to
    // replace it.
    loaded.pathHistory1[1] = "kept when unreadable";
    Load(&loaded);
    for (int i = 0; i < SequenceHistory::historyCapacity; ++i) {
        EXPECT_EQ(std::string(loaded.pathHistory1[i]), std::string(saved.pathHistory1[i])) << i;
        EXPECT_EQ(std::string(loaded.pathHistory2[i]), std::string(saved.pathHistory2[i])) << i;
    }
    EXPECT_EQ(loaded.sequenceCheck1, 0);
    EXPECT_EQ(loaded.sequenceCheck2, 1);
}

TEST_F(HistoryStoreTest, NoScratchBufferReadsNothing) {
    ASSERT_EQ(WriteValue(programKey, "SequencePath1_0", REG_SZ, Nul("/v/a.cif")), ERROR_SUCCESS);
    // Stores 0 where the default is 1, so an unchanged 1 at the end proves that the value was not
    // read.
    ASSERT_EQ(WriteValue(programKey, "SequenceCheck1", REG_DWORD, std::string("\0\0\0\0", 4)),
              ERROR_SUCCESS);
    SequenceHistory history;
    SetDefaults(&history);
    HKEY key = nullptr;
    ASSERT_EQ(OpenSettingsKey(&key), ERROR_SUCCESS);
    // Taken after the key is open, so the count before and after covers the load itself.
    const long live = platform::testing::LiveAllocations();
    // Set only now, because an earlier failure could hit OpenSettingsKey. That is why this test
    // does not use the Load helper.
    platform::testing::FailAllocation(1);
    LoadHistory(key, &history);
    RegCloseKey(key);
    EXPECT_EQ(std::string(history.pathHistory1[0]), "");
    EXPECT_EQ(history.sequenceCheck1, 1);
    EXPECT_EQ(platform::testing::LiveAllocations(), live);
}
