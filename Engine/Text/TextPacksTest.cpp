/*
 * Builds small packfiles, writes them to the temporary directory, loads them with TextLoadPacks
 * and checks the strings, voices and log lines that result. A pack's bytes are made first and put
 * on disk second, so a test can alter them in between. The string files come from a memory source
 * that is installed before the load, and decoded text comes back through the Store callback into
 * s_text. The file set and s_text outlive a test, so the tests end by putting the set back to
 * empty.
 */
#include "Engine/Text/TextPacks.h"

#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextFileSet.h"
#include "Engine/Text/TextTestSupport.h"

#include "Services/File3/FileArchive.h"
#include "Services/File3/FileTestSupport.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The type and chunk names are four letters plus the terminator, hence the array size of 5. The
// bytes are copied into a vector, which outlives the pack and can be edited before it is written.
std::vector<uint8_t> PackBytes(const char (&type)[5], const char (&chunk)[5], const PackTypeDef* decl,
                               const void* root) {
    NPackFile::CPackFile* pack = PackFileCreate(PackChunkId(type));
    EXPECT_GT(pack->WriteChunk(PackChunkId(chunk), TEXT_PACK_CHUNK_VERSION, decl, root), 16u);
    TFArray<uint8_t> out;
    EXPECT_TRUE(pack->Write(&out));
    pack->Release();
    return std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count());
}

std::u16string WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    FILE* file = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    // Widened char by char, which gives the right path as long as it is ASCII.
    return std::u16string(path.begin(), path.end());
}

std::u16string WritePack(const char* name, const char (&type)[5], const char (&chunk)[5], const PackTypeDef* decl,
                         const void* root) {
    return WriteFile(name, PackBytes(type, chunk, decl, root));
}

// Moves the string text of a written pack one byte on, into its own first
// unit, and its self-relative reference with it: the string then starts at
// an odd offset of the chunk, as a crafted file may have it.
void MoveStringToAnOddOffset(std::vector<uint8_t>* bytes, const std::u16string& text) {
    const auto* units = reinterpret_cast<const uint8_t*>(text.c_str());
    // The terminator is part of the searched bytes, so a longer string that merely begins with the
    // text does not match.
    const std::vector<uint8_t> wanted(units, units + 2 * (text.size() + 1));
    const auto at = std::search(bytes->begin(), bytes->end(), wanted.begin(), wanted.end());
    ASSERT_NE(at, bytes->end());
    const int32_t start = static_cast<int32_t>(at - bytes->begin());
    uint32_t references = 0;
    // Tries every byte offset before the string, since the place of the reference is not known. A
    // reference holds the distance from its own slot to the string, so it matches when it equals
    // start - slot.
    for (int32_t slot = 0; slot + 4 <= start; ++slot) {
        int32_t value;
        memcpy(&value, bytes->data() + slot, 4);
        if (value != start - slot)
            continue;
        // The slot stays where it is and the string moves on by one byte, so the distance grows by
        // one.
        ++value;
        memcpy(bytes->data() + slot, &value, 4);
        ++references;
    }
    // More than one match would mean that unrelated bytes were changed as well, and none that
    // nothing points to the string.
    ASSERT_EQ(references, 1u);
    // Drops the first character and writes the rest one byte after the old start. For "xen0", 8
    // bytes go to offsets 1 to 8 of the old 10, so the string now reads "en0" and the pack keeps
    // its size.
    std::copy(wanted.begin() + 2, wanted.end(), at + 1);
}

std::u16string s_text;
void Store(void*, const wchar* text) {
    s_text = text;
}

void ForgetTheFileSet() {
    TextFileSet* set = TextFileSetGet();
    // A test's source is a local object, so it is detached before it goes out of scope.
    TextCacheSetFileSource(nullptr);
    TextBuffersRecycle();
    // The process's set goes back to empty for the other tests.
    TextFileSetDestroy();
    for (uint32_t i = 0; i < TEXT_FILE_SET_FILES; ++i) {
        set->packFile[i] = nullptr;
        set->data[i] = nullptr;
    }
    // The set is used again by the next test, so its section has to be initialised anew after the
    // destroy.
    CriticalSectionInit(&set->section);
}

TEST(TextPacksTest, ManifestVoicesAndVariantsFromTheirPackfiles) {
    TextPackFileName english[] = {{u"en0"}};
    TextPackFileName german[] = {{u"de0"}};
    // The position in this array is the language number: 0 is English, 3 is German, and 1 and 2
    // have no files.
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
    // Mask 0x1F has bits 0 to 4 set, which covers the four languages of the manifest; the bit
    // without a language does not fail the load.
    ASSERT_TRUE(TextLoadPacks(m.c_str(), v.c_str(), w.c_str(), 0x1F));
    TextSetLanguage(3);
    TextDecodeCoded(TextEncodeId(0), Store, nullptr);
    EXPECT_EQ(u"Hallo", s_text);
    TextSetLanguage(0);
    TextDecodeCoded(TextEncodeId(0), Store, nullptr);
    EXPECT_EQ(u"Hi", s_text);

    EXPECT_EQ(50u, TextFindEntry(5));
    // 6 lies between the listed texts 5 and 9 and must not match a neighbour.
    EXPECT_EQ(0u, TextFindEntry(6));
    // Group 1, index 0 selects the third id of the list, 52.
    EXPECT_EQ(52u, TextFindVoiceVariant(5, 1, 0));
    EXPECT_EQ(50u, TextFindVoiceVariant(5, 0, 0));   // a slot of 0: the plain voice
    EXPECT_EQ(50u, TextFindVoiceVariant(5, 7, 1));   // beyond the slots
    // Text 9 has no variant entry, so its plain voice is returned.
    EXPECT_EQ(90u, TextFindVoiceVariant(9, 0, 1));

    ForgetTheFileSet();
}

// A file name at an odd offset of the manifest is read byte-wise and found.
TEST(TextPacksTest, AFileNameAtAnOddOffsetIsReadAndItsStringsFound) {
    // The leading x is given up by the move, which leaves "en0" as the name to be read.
    TextPackFileName english[] = {{u"xen0"}};
    TextPackLanguage languages[] = {{{1, english}}};
    const TextPackManifest manifest = {4, {1, languages}};
    std::vector<uint8_t> bytes = PackBytes("txtm", "txtm", TEXT_PACK_MANIFEST_V1, &manifest);
    MoveStringToAnOddOffset(&bytes, u"xen0");
    const std::u16string m = WriteFile("vl-text-odd.pf", bytes);
    TextTest::CMemorySource source;
    source.files[u"en0"].bytes = TextTest::StringFile({{u"Hi", 0, false}, {u"", 0, false}, {u"", 0, false}, {u"", 0, false}});
    TextCacheSetFileSource(&source);
    ASSERT_TRUE(TextLoadPacks(m.c_str(), nullptr, nullptr, 1));
    TextSetLanguage(0);
    // The test before may have left "Hi" here, which would hide a decode that never calls Store.
    s_text.clear();
    TextDecodeCoded(TextEncodeId(0), Store, nullptr);
    EXPECT_EQ(u"Hi", s_text);
    ForgetTheFileSet();
}

// A pack named by its file id is logged by that id, not by the path's
// characters; the default archive does not hold it.
class TextPacksArchiveTest : public FileTest::CArchiveFixture {};

TEST_F(TextPacksArchiveTest, AMissingPackIsLoggedByItsFileIdOrItsPath) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    ASSERT_TRUE(FileMakeIdPath(0x1234, path));
    TestSupport::CLogLines log;
    EXPECT_FALSE(TextLoadPacks(path, nullptr, nullptr, 1));
    EXPECT_TRUE(log.Has("Text pack 0x1234 could not be loaded", LOG_ERROR));
    // A path that is no file id appears in the log as it was given.
    EXPECT_FALSE(TextLoadPacks(u"no-such-pack.pf", nullptr, nullptr, 1));
    EXPECT_TRUE(log.Has("Text pack no-such-pack.pf could not be loaded", LOG_ERROR));
    ForgetTheFileSet();
}

}  // namespace
