/*
 * Tests the record sizes, the way from voice id to bank file and the lookup of voices inside a
 * bank. The packfiles are built in memory from plain structs, so no bank file has to exist; the
 * paths in the index are only compared as text.
 */
#include "Engine/Audio/AuBank.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuSoundData.h"
#include "Engine/Audio/AuTestSupport.h"

#include "Services/Packfile/PackFile.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Audio;

namespace {

// Loads a small index of three language rows before each test. The rows differ in which banks they
// name, so that every outcome of the row fallback can be reached.
class BankTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioLogResetForTest();
        AudioLogOpen(AUDIO_LOG_TO_MEMORY);
        AudioLogSetLevel(1);
        // Row 0 has banks 0 and 1; row 1 only bank 0; row 2 names no bank 0.
        m_row0[0].fileName = u"/banks/en0.abnk";
        m_row0[1].fileName = u"/banks/en1.abnk";
        m_row1[0].fileName = u"/banks/de0.abnk";
        m_row2[0].fileName = u"";
        m_rows[0].bankFileName = {2, m_row0};
        m_rows[1].bankFileName = {1, m_row1};
        m_rows[2].bankFileName = {1, m_row2};
        BankIndexData index = {{3, m_rows}};
        // This vector ends with SetUp while the tests go on using the index, so they depend on the
        // packfile not pointing into it.
        const std::vector<uint8_t> file = AuTestPackFile(1, BIDX_CHUNK_ID, 0, BidxRootType(), &index);
        BankIndexLoadMemory(file.data(), uint32_t(file.size()), u"/voice/default.amsp");
    }
    void TearDown() override {
        // The index is shared by the whole program and would otherwise still be loaded in the next
        // test.
        BankIndexUnload();
        AudioLogResetForTest();
    }
    BankFileNameData m_row0[2], m_row1[1], m_row2[1];
    BankLanguageData m_rows[3];
};

}  // namespace

TEST(BankLayout, RecordSizes) {
    // An array is a 4-byte count and a pointer: 8 bytes with 4-byte pointers as in the end rows,
    // 12 with 8-byte pointers as in the structs.
    EXPECT_EQ(PackDefSize(BidxRootType(), 4), 8u);
    EXPECT_EQ(PackDefSize(BidxRootType(), 8), sizeof(BankIndexData));
    EXPECT_EQ(PackDefSize(BkckRootType(1), 4), 16u);
    EXPECT_EQ(PackDefSize(BkckRootType(1), 8), sizeof(BankFileData));
    EXPECT_EQ(sizeof(BankLanguageData), 12u);
    EXPECT_EQ(sizeof(AsndFileData), 36u);
}

TEST_F(BankTest, VoicesMapToBanksByTenAndRowsFallBack) {
    EXPECT_EQ(std::u16string(DefaultVoiceScriptPath()), u"/voice/default.amsp");
    wchar name[260];
    ASSERT_TRUE(VoiceBankFileName(0, 9, name, 260));
    EXPECT_EQ(std::u16string(name), u"/banks/en0.abnk");
    ASSERT_TRUE(VoiceBankFileName(0, 10, name, 260));
    EXPECT_EQ(std::u16string(name), u"/banks/en1.abnk");
    // 25 / 10 is bank 2, one past the two banks of row 0.
    EXPECT_FALSE(VoiceBankFileName(0, 25, name, 260));
    EXPECT_FALSE(VoiceBankFileName(3, 1, name, 260));
    EXPECT_FALSE(VoiceBankFileName(-1, 1, name, 260));
    EXPECT_FALSE(VoiceBankFileName(2, 5, name, 260));  // empty name
    // Voice 5 is in bank 0, which row 1 names. Row 2 has an empty name there, so the next check
    // falls back to row 0.
    EXPECT_EQ(VoiceBankFindRow(5, false, 1), 1);
    EXPECT_EQ(VoiceBankFindRow(5, false, 2), 0);
    EXPECT_EQ(VoiceBankFindRow(5, true, 1), 0);
    EXPECT_EQ(VoiceBankFindRow(15, false, 0), 0);
}

TEST_F(BankTest, MissingIndexChunkAndScriptNameAreLogged) {
    BankIndexUnload();
    // Not a packfile, so this load fails and logs the first of the two messages checked below.
    const uint8_t junk[4] = {};
    BankIndexLoadMemory(junk, sizeof(junk), nullptr);
    wchar name[260];
    EXPECT_FALSE(VoiceBankFileName(0, 1, name, 260));
    BankIndexData index = {{1, m_rows}};
    const std::vector<uint8_t> file = AuTestPackFile(1, BIDX_CHUNK_ID, 0, BidxRootType(), &index);
    // This index itself is valid; only the script name is missing, which gives the second message.
    BankIndexLoadMemory(file.data(), uint32_t(file.size()), nullptr);
    TStrArray16 text;
    AudioLogTakeText(&text);
    const std::u16string log(text.Ptr(), text.Count());
    EXPECT_NE(log.find(u"Error: Could not load bank index from file"), std::u16string::npos);
    EXPECT_NE(log.find(u"Error: Can't load default voice script.  No filename given"), std::u16string::npos);
}

TEST(Bank, FindsTheFirstPlayableEntryAndHandsOutItsWaveform) {
    const std::vector<uint8_t> audio = AuTestWav(1, 8000, 200, 5);
    WaveformData waveform = {};
    waveform.audioData = {uint32_t(audio.size()), const_cast<uint8_t*>(audio.data())};
    std::vector<uint8_t> asnd = AuTestPackFile(ASND_FILE_TYPE, ASND_CHUNK_ID, 1, AsndRootType(1), &waveform);
    uint8_t junk[8] = {1, 2, 3};
    AsndFileData voices[4] = {};
    voices[0] = {12, 0, 0, 0, 1.0f, 0, {0, nullptr}};  // no data: skipped
    voices[1] = {12, 0, 0, 0, 2.5f, 0, {uint32_t(asnd.size()), asnd.data()}};
    // The data is good here, so only the flag can make the lookup fail.
    voices[2] = {13, VOICE_WITHDRAWN, 0, 0, 3.0f, 0, {uint32_t(asnd.size()), asnd.data()}};
    // The entry has bytes and is therefore found; it is rejected only when a sink makes FindVoice
    // open them.
    voices[3] = {14, 0, 0, 0, 4.0f, 0, {sizeof(junk), junk}};
    BankFileData bank = {0, 0, {4, voices}};
    const std::vector<uint8_t> file = AuTestPackFile(ABNK_FILE_TYPE, BKCK_CHUNK_ID, 1, BkckRootType(1), &bank);
    CBankHeaderData header;
    header.Parse(file.data(), uint32_t(file.size()), u"b.abnk", 0);
    EXPECT_TRUE(header.IsDefaultRow());
    const AsndFileData* entry = nullptr;
    float length = 0;
    TFArray<uint8_t> sink;
    // Length 2.5 shows that the second entry served voice 12, as the first would have given 1.0.
    ASSERT_TRUE(header.FindVoice(12, &entry, &length, &sink));
    EXPECT_FLOAT_NEAR(length, 2.5f);
    // The sink must hold the bare wave bytes, without the packfile around them.
    ASSERT_EQ(sink.Count(), audio.size());
    EXPECT_EQ(std::memcmp(sink.Ptr(), audio.data(), audio.size()), 0);
    EXPECT_FALSE(header.FindVoice(13, &entry, &length, nullptr));  // found, withdrawn
    // The length of a withdrawn voice is still handed out.
    EXPECT_FLOAT_NEAR(length, 3.0f);
    EXPECT_FALSE(header.FindVoice(14, nullptr, nullptr, &sink));  // not a packfile
    EXPECT_FALSE(header.FindVoice(99, nullptr, nullptr, nullptr));

    CBankHeaderData foreign;
    // A valid packfile of another file type, so Parse has to stop at its type check.
    foreign.Parse(asnd.data(), uint32_t(asnd.size()), u"not-a-bank", 1);
    EXPECT_EQ(foreign.VoiceCount(), 0u);
    EXPECT_FALSE(foreign.FindVoice(12, nullptr, nullptr, nullptr));
}
