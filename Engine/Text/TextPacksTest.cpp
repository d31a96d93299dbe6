#include "Engine/Text/TextPacks.h"

#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextFileSet.h"
#include "Engine/Text/TextTestSupport.h"

#include "Services/Packfile/PackFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::u16string WritePack(const char* name, const char (&type)[5], const char (&chunk)[5], const PackTypeDef* decl,
                         const void* root) {
    NPackFile::CPackFile* pack = PackFileCreate(PackChunkId(type));
    EXPECT_GT(pack->WriteChunk(PackChunkId(chunk), TEXT_PACK_CHUNK_VERSION, decl, root), 16u);
    TFArray<uint8_t> out;
    EXPECT_TRUE(pack->Write(&out));
    pack->Release();
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    FILE* file = fopen(path.c_str(), "wb");
    fwrite(out.Ptr(), 1, out.Count(), file);
    fclose(file);
    return std::u16string(path.begin(), path.end());
}

std::u16string s_text;
void Store(void*, const wchar* text) {
    s_text = text;
}

TEST(TextPacksTest, ManifestVoicesAndVariantsFromTheirPackfiles) {
    TextFileSet* set = TextFileSetGet();
    TextPackFileName english[] = {{u"en0"}};
    TextPackFileName german[] = {{u"de0"}};
    TextPackLanguage languages[] = {{{1, english}}, {{0, nullptr}}, {{0, nullptr}}, {{1, german}}};
    const TextPackManifest manifest = {4, {4, languages}};
    TextPackVoice voiceList[] = {{2, 20}, {5, 50}, {9, 90}};
    const TextPackVoices voices = {{3, voiceList}};
    TextPackVariantId ids[] = {{0}, {51}, {52}, {0}};
    TextPackVariant variantList[] = {{5, {4, ids}}};
    const TextPackVariants variants = {{1, variantList}};
    const std::u16string m = WritePack("vl-text-m.pf", "txtm", "txtm", TEXT_PACK_MANIFEST_V1, &manifest);
    const std::u16string v = WritePack("vl-text-v.pf", "txtv", "txtv", TEXT_PACK_VOICES_V1, &voices);
    const std::u16string w = WritePack("vl-text-w.pf", "txtV", "vari", TEXT_PACK_VARIANTS_V1, &variants);
    // A pack of the wrong file type fails the load.
    EXPECT_FALSE(TextLoadPacks(v.c_str(), nullptr, nullptr, 0x1F));

    TextTest::CMemorySource source;
    source.files[u"en0"].bytes = TextTest::StringFile({{u"Hi", 0, false}, {u"", 0, false}, {u"", 0, false}, {u"", 0, false}});
    source.files[u"de0"].bytes = TextTest::StringFile({{u"Hallo", 0, false}, {u"", 0, false}, {u"", 0, false}, {u"", 0, false}});
    TextCacheSetFileSource(&source);
    ASSERT_TRUE(TextLoadPacks(m.c_str(), v.c_str(), w.c_str(), 0x1F));
    TextSetLanguage(3);
    TextDecodeCoded(TextEncodeId(0), Store, nullptr);
    EXPECT_EQ(u"Hallo", s_text);
    TextSetLanguage(0);
    TextDecodeCoded(TextEncodeId(0), Store, nullptr);
    EXPECT_EQ(u"Hi", s_text);

    EXPECT_EQ(50u, TextFindEntry(5));
    EXPECT_EQ(0u, TextFindEntry(6));
    EXPECT_EQ(52u, TextFindVoiceVariant(5, 1, 0));
    EXPECT_EQ(50u, TextFindVoiceVariant(5, 0, 0));   // a slot of 0: the plain voice
    EXPECT_EQ(50u, TextFindVoiceVariant(5, 7, 1));   // beyond the slots
    EXPECT_EQ(90u, TextFindVoiceVariant(9, 0, 1));

    TextCacheSetFileSource(nullptr);
    TextBuffersRecycle();
    // The process's set goes back to empty for the other tests.
    TextFileSetDestroy();
    for (uint32_t i = 0; i < TEXT_FILE_SET_FILES; ++i) {
        set->packFile[i] = nullptr;
        set->data[i] = nullptr;
    }
    CriticalSectionInit(&set->section);
}

}  // namespace
