/*
 * Tests script data with pack file images built in memory: a good image, four bad ones, and a file
 * read through a fake asset backend. The log goes to memory so that its text can be searched. In
 * the file test the read finishes only when the test itself fills the buffer and notifies the
 * loader, which makes the state in between observable.
 */
#include "Engine/Audio/AuScriptData.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Audio;

namespace {

// Kept at file level because the backend hooks are plain functions with no argument through which
// a fixture could be passed.
std::vector<uint8_t> s_file;
IAssetLoadNotify* s_pending;
void* s_buffer;
// The size is filled in for any path, but only one path counts as known; for others OpenScriptFile
// is expected to return 0.
bool KnownInfo(const wchar* path, AssetInfo* info) {
    info->bytes = uint32_t(s_file.size());
    return std::u16string(path) == u"scripts/door.amsp";
}
// Remembers where the bytes belong and whom to tell, and completes nothing by itself.
void DeferredLoad(const wchar*, uint32_t, void* buffer, IAssetLoadNotify* notify, IAssetHandle**) {
    s_buffer = buffer;
    s_pending = notify;
}

class ScriptDataTest : public ::testing::Test {
protected:
    // The image is built last, from the finished record, so it holds two meta-sounds, named 3 and
    // 9, and a volume of 0.5.
    void SetUp() override {
        AudioLogResetForTest();
        AudioLogOpen(AUDIO_LOG_TO_MEMORY);
        AudioLogSetLevel(1);
        m_sounds[0].name = 3;
        m_sounds[1].name = 9;
        m_root.metaSound = {2, m_sounds};
        m_root.volume = 0.5f;
        m_image = AuTestAmspFile(&m_root);
    }
    // Runs after each test, so the fake backend of the file test does not reach the next one.
    void TearDown() override {
        AssetShutdown();
        AudioLogResetForTest();
    }
    std::u16string Log() {
        TStrArray16 text;
        AudioLogTakeText(&text);
        return std::u16string(text.Ptr(), text.Count());
    }

    MetaSoundData m_sounds[2] = {};
    ScriptFileData m_root = {};
    std::vector<uint8_t> m_image;
};

}  // namespace

TEST_F(ScriptDataTest, ImageParsesIntoItsRootRecord) {
    CScriptData* script = ScriptDataCreate();
    ASSERT_EQ(script->LoadScriptImage(m_image.data(), uint32_t(m_image.size())), 1);
    EXPECT_EQ(script->IsScriptDataReady(), 1);
    ASSERT_NE(script->GetData(), nullptr);
    EXPECT_EQ(uint32_t(script->GetData()->metaSound.count), 2u);
    EXPECT_EQ(uint64_t(script->GetData()->metaSound.data[1].name), 9u);
    EXPECT_FLOAT_NEAR(float(script->GetData()->volume), 0.5f);
    EXPECT_NE(Log().find(u"Creating audio script '<preview>'"), std::u16string::npos);
    script->Release();
}

TEST_F(ScriptDataTest, BadImagesFailWithTheirMessages) {
    // Chunk id, version and root are right and only the file type differs, so the signature check
    // alone can reject it.
    std::vector<uint8_t> foreign = AuTestPackFile(PackChunkId("ASND"), AMSP_CHUNK_ID, AMSP_VERSION,
                                                  AmspRootType(AMSP_VERSION), &m_root);
    // The first half still passes the signature check, so the failure has to come from a later
    // step.
    std::vector<uint8_t> cut(m_image.begin(), m_image.begin() + long(m_image.size() / 2));
    // Right file type but no chunk of the wanted id: the pack file opens and locking the chunk
    // fails.
    std::vector<uint8_t> noChunk = AuTestPackFile(AMSP_FILE_TYPE, PackChunkId("XXXX"), 1,
                                                  AmspRootType(AMSP_VERSION), &m_root);
    struct Case {
        const uint8_t* bytes;
        uint32_t size;
        const char16_t* message;
    } const cases[] = {
        {nullptr, 0, u"No valid script data loaded."},
        {foreign.data(), uint32_t(foreign.size()), u"Invalid pack file signature."},
        {cut.data(), uint32_t(cut.size()), u"Bad pack file."},
        {noChunk.data(), uint32_t(noChunk.size()), u"Could not read audio script.  Bad pack file."},
    };
    for (const Case& c : cases) {
        CScriptData* script = ScriptDataCreate();
        EXPECT_EQ(script->LoadScriptImage(c.bytes, c.size), 0);
        EXPECT_EQ(script->GetData(), nullptr);
        EXPECT_TRUE(script->Failed());
        // Narrows the first ten characters of the expected message for the failure output; each
        // message in the table is longer than that.
        EXPECT_NE(Log().find(c.message), std::u16string::npos) << std::string(c.message, c.message + 10);
        script->Release();
    }
}

TEST_F(ScriptDataTest, FileLoadsThroughTheAssetLayer) {
    s_file = m_image;
    AssetShutdown();
    AssetSetBackend(KnownInfo, DeferredLoad, nullptr);
    CScriptData* missing = ScriptDataCreate();
    EXPECT_EQ(missing->OpenScriptFile(u"scripts/none.amsp"), 0);
    EXPECT_NE(Log().find(u"Could not open file scripts/none.amsp"), std::u16string::npos);
    missing->Release();

    CScriptData* script = ScriptDataCreate();
    ASSERT_EQ(script->OpenScriptFile(u"scripts/door.amsp"), 1);
    EXPECT_EQ(script->IsLoadComplete(), 0);
    EXPECT_FALSE(script->IsReady());  // the cache keeps it while the read runs
    EXPECT_EQ(script->IsScriptDataReady(), 0);
    // Plays the part of the asset layer: the bytes have to be in the buffer before the
    // notification, since the next poll parses them.
    std::memcpy(s_buffer, s_file.data(), s_file.size());
    s_pending->OnAssetLoaded(s_buffer, static_cast<uint32_t>(s_file.size()), true);
    EXPECT_EQ(script->IsLoadComplete(), 1);
    EXPECT_EQ(script->IsScriptDataReady(), 1);
    EXPECT_EQ(uint32_t(script->GetData()->metaSound.count), 2u);
    CCacheKey key;
    // Written with other capitals than the opened path; the keys still match, so the cache finds
    // one entry for both spellings.
    key.SetKey(CACHE_SCRIPT, u"Scripts/Door.amsp", 0, 0, 0);
    EXPECT_TRUE(script->KeyEquals(key));
    script->Release();
}
