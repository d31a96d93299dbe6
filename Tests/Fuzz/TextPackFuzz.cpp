// Text packs from outside, loaded from files as the text service loads
// them: the manifest of string files per language, the voice-over table and
// its variants; then texts are read through the manifest's files and the
// voice tables are looked up. The first byte picks the pack the rest is;
// the other two are the program's own.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Platform/Common/Sync.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextFileSet.h"
#include "Engine/Text/TextPacks.h"
#include "Engine/Text/TextTestSupport.h"
#include "Services/Packfile/PackFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

FuzzBytes PackBytes(const char (&type)[5], const char (&chunk)[5], const PackTypeDef* decl, const void* root) {
    NPackFile::CPackFile* pack = PackFileCreate(PackChunkId(type));
    pack->WriteChunk(PackChunkId(chunk), TEXT_PACK_CHUNK_VERSION, decl, root);
    TFArray<uint8_t> out;
    pack->Write(&out);
    pack->Release();
    return FuzzBytes(out.Ptr(), out.Ptr() + out.Count());
}

// The program's own packs: a manifest of two languages, voices, variants.
FuzzBytes Manifest() {
    TextPackFileName english[] = {{u"en0"}, {u"en1"}};
    TextPackFileName german[] = {{u"de0"}};
    TextPackLanguage languages[] = {{{2, english}}, {{0, nullptr}}, {{1, german}}};
    const TextPackManifest manifest = {4, {3, languages}};
    return PackBytes("txtm", "txtm", TEXT_PACK_MANIFEST_V1, &manifest);
}
FuzzBytes Voices() {
    TextPackVoice list[] = {{1, 10}, {2, 20}, {6, 60}};
    const TextPackVoices voices = {{3, list}};
    return PackBytes("txtv", "txtv", TEXT_PACK_VOICES_V1, &voices);
}
FuzzBytes Variants() {
    TextPackVariantId ids[] = {{0}, {21}, {22}};
    TextPackVariant list[] = {{2, {3, ids}}, {6, {0, nullptr}}};
    const TextPackVariants variants = {{2, list}};
    return PackBytes("txtV", "vari", TEXT_PACK_VARIANTS_V1, &variants);
}

// The bytes as a file of the temporary folder (removed by the caller).
std::string WriteFile(const std::string& name, const FuzzBytes& bytes) {
    const char* dir = getenv("TMPDIR");
    const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/vl-fuzz-" + std::to_string(getpid()) + "-" + name;
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return path;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return path;
}

FuzzBytes s_own[3];

void OnDecoded(void*, const wchar* text) {
    TextValidateLiteral(text);
}

// The process's set back to empty, as at start-up.
void ForgetTheFileSet() {
    TextFileSet* set = TextFileSetGet();
    TextFileSetDestroy();
    for (uint32_t i = 0; i < TEXT_FILE_SET_FILES; ++i) {
        set->packFile[i] = nullptr;
        set->data[i] = nullptr;
    }
    CriticalSectionInit(&set->section);
}

}  // namespace

void FuzzInit() {
    s_own[0] = Manifest();
    s_own[1] = Voices();
    s_own[2] = Variants();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    const uint32_t kind = data[0] % 3;
    const char* names[3] = {"manifest.pf", "voices.pf", "variants.pf"};
    std::string files[3];
    std::u16string paths[3];
    for (uint32_t i = 0; i < 3; ++i) {
        files[i] = WriteFile(names[i], i == kind ? FuzzBytes(data + 1, data + size) : s_own[i]);
        paths[i].assign(files[i].begin(), files[i].end());
    }

    TextTest::CMemorySource source;
    const FuzzBytes strings = TextTest::StringFile({{u"Hi", 0, false}, {u"", 0, false}, {u"", 0, false}, {u"", 0, false}});
    for (const char16_t* name : {u"en0", u"en1", u"de0"})
        source.files[name].bytes = strings;
    TextCacheSetFileSource(&source);
    if (TextLoadPacks(paths[0].c_str(), paths[1].c_str(), paths[2].c_str(), 0x1F)) {
        for (uint32_t language = 0; language < 4; ++language) {
            TextSetLanguage(language);
            for (uint32_t id = 0; id < 10; ++id)
                TextDecodeCoded(TextEncodeId(id), OnDecoded, nullptr);
            TextAdvance(1000);
        }
        TextSetLanguage(0);
    }
    for (uint32_t id = 0; id < 8; ++id) {
        TextFindEntry(id);
        for (uint32_t slot = 0; slot < 4; ++slot)
            TextFindVoiceVariant(id, slot, slot & 1);
    }
    TextCacheSetFileSource(nullptr);
    TextCacheReset();
    TextBuffersRecycle();
    ForgetTheFileSet();
    for (const std::string& file : files)
        remove(file.c_str());
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const FuzzBytes own[3] = {Manifest(), Voices(), Variants()};
    const char* names[3] = {"manifest", "voices", "variants"};
    for (uint8_t kind = 0; kind < 3; ++kind) {
        FuzzBytes seed{kind};
        seed.insert(seed.end(), own[kind].begin(), own[kind].end());
        seeds->push_back({names[kind], seed});
    }
}
