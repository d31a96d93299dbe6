/*
 * Loads the manifest, voice and variant packs into the shared file set and answers voice lookups
 * from them. A load also resets the text cache and hands it the file names of the chosen
 * languages. The lookups read the locked chunk data in place by binary search, so its lists must
 * be sorted by text id. They take no lock, so the set must not be released while one runs.
 */
#include "Engine/Text/TextPacks.h"

#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextFileSet.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Platform.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Packfile/PackFile.h"

#include <string>
#include <vector>

namespace {

// The number in a closing row is the packed size of the fields above it, with 4 for a file name or
// DWORD and 8 for an array: a variant takes 4 + 8 = 12.
const PackTypeDef FILE_NAME_V1[] = {
    {PACK_DEF_FILENAME, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "TextPackFileNameV1", nullptr, 4, nullptr},
};
const PackTypeDef LANGUAGE_V1[] = {
    {PACK_DEF_ARRAY, "filenames", FILE_NAME_V1, 0, nullptr},
    {PACK_DEF_END, "TextPackLanguageV1", nullptr, 8, nullptr},
};
const PackTypeDef VOICE_V1[] = {
    {PACK_DEF_DWORD, "textId", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "voiceId", nullptr, 0, nullptr},
    {PACK_DEF_END, "TextPackVoiceV1", nullptr, 8, nullptr},
};
const PackTypeDef VARIANT_ID_V1[] = {
    {PACK_DEF_DWORD, "textId", nullptr, 0, nullptr},
    {PACK_DEF_END, "TextPackVariantIdV1", nullptr, 4, nullptr},
};
const PackTypeDef VARIANT_V1[] = {
    {PACK_DEF_DWORD, "textId", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "variantTextIds", VARIANT_ID_V1, 0, nullptr},
    {PACK_DEF_END, "TextPackVariantV1", nullptr, 12, nullptr},
};

// These are indexes into the file set and must keep to the order of its chunk ids.
enum : uint32_t { SET_MANIFEST = 0, SET_VARIANTS = 2, SET_VOICES = 3 };

// Loads one pack into its slot of the file set; true when it is there.
bool LoadPack(uint32_t slot, const wchar* path, const char (&type)[5], const PackTypeDef* decl, bool voices) {
    TextFileSet* set = TextFileSetGet();
    CCritSectLock lock(&set->section);
    // A filled slot is kept without comparing paths, so another path takes effect only after the
    // set has been released.
    if (set->data[slot])
        return true;
    uint32_t fileType = 0;
    NPackFile::CPackFile* pack = voices ? PackFileLoad(path, 0, 2, 136, &fileType)
                                        : PackFileLoadDefault(path, 0, &fileType);
    const uint32_t chunkId = TEXT_FILE_SET_CHUNK_IDS[slot];
    void* data = nullptr;
    // The type of the packfile and the id of its chunk are separate: a "txtV" file holds a "vari"
    // chunk.
    if (pack && fileType == PackChunkId(type)) {
        // Filtering checks the chunk against its declaration before it is read.
        const PackFilterVersion versions[] = {{decl, nullptr, 0}, {decl, nullptr, 0}};
        const PackFilterRow row = {chunkId, 2, versions};
        pack->ApplyFilters(1, &row, nullptr);
        data = pack->LockChunk(chunkId, TEXT_PACK_CHUNK_VERSION, nullptr);
    }
    // A missing file, a wrong type and a chunk that cannot be locked all end here. The slot stays
    // empty, so a later call can try again.
    if (!data) {
        if (const FileId fileId = FileConvertPathToId(path, nullptr))
            LogPrintf(LOG_ERROR, u"Text pack 0x%x could not be loaded", fileId);
        else
            LogPrintf(LOG_ERROR, u"Text pack %s could not be loaded", path);
        if (pack)
            pack->Release();
        return false;
    }
    set->data[slot] = data;
    set->packFile[slot] = pack;
    static bool s_releaseAdded;
    // The flag is guarded by the set's lock, held here, and keeps the callback from being added
    // again when the set is refilled.
    if (!s_releaseAdded) {
        s_releaseAdded = true;
        PlatformAddShutdownCallback(TextFileSetRelease);
    }
    return true;
}

}  // namespace

const PackTypeDef TEXT_PACK_MANIFEST_V1[] = {
    {PACK_DEF_DWORD, "stringsPerFile", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "languages", LANGUAGE_V1, 0, nullptr},
    {PACK_DEF_END, "TextPackManifestV1", nullptr, 12, nullptr},
};
const PackTypeDef TEXT_PACK_VOICES_V1[] = {
    {PACK_DEF_ARRAY, "voices", VOICE_V1, 0, nullptr},
    {PACK_DEF_END, "TextPackVoicesV1", nullptr, 8, nullptr},
};
const PackTypeDef TEXT_PACK_VARIANTS_V1[] = {
    {PACK_DEF_ARRAY, "variants", VARIANT_V1, 0, nullptr},
    {PACK_DEF_END, "TextPackVariantsV1", nullptr, 8, nullptr},
};

bool TextLoadPacks(const wchar* manifest, const wchar* voices, const wchar* variants, uint32_t languageMask) {
    bool ok = LoadPack(SET_MANIFEST, manifest, "txtm", TEXT_PACK_MANIFEST_V1, false);
    // The call stands before "&& ok" so that this pack is still tried, and its failure logged,
    // when the one before has failed.
    if (voices)
        ok = LoadPack(SET_VOICES, voices, "txtv", TEXT_PACK_VOICES_V1, true) && ok;
    if (variants)
        ok = LoadPack(SET_VARIANTS, variants, "txtV", TEXT_PACK_VARIANTS_V1, false) && ok;
    if (!ok)
        return false;
    const auto* root = static_cast<const TextPackManifest*>(TextFileSetGet()->data[SET_MANIFEST]);
    // Reached only when every requested pack is there, so a failed pack leaves the cache
    // untouched. A language that fails further down does not undo the reset.
    TextCacheReset();
    for (uint32_t language = 0; language < root->languages.count; ++language) {
        // A language's number is its place in the manifest, and the mask has one bit for each: 5
        // picks languages 0 and 2.
        if (language >= LANGUAGES || !(languageMask & (1u << language)))
            continue;
        const TextPackLanguage& files = root->languages.data[language];
        std::vector<std::u16string> copies;
        for (uint32_t i = 0; i < files.filenames.count; ++i)
            copies.push_back(NPackFile::PackReadString(files.filenames.data[i].name));
        // Filled in a second loop, once the copies are complete: a growing vector moves its
        // strings, which would leave earlier pointers dangling.
        std::vector<const wchar*> names;
        for (const std::u16string& name : copies)
            names.push_back(name.c_str());
        if (!TextCacheAddLanguage(language, root->stringsPerFile, names))
            return false;
    }
    return true;
}

uint32_t TextFindEntry(uint32_t textId) {
    const auto* root = static_cast<const TextPackVoices*>(TextFileSetGet()->data[SET_VOICES]);
    if (!root)
        return 0;
    uint32_t low = 0, high = root->voices.count;
    // Ends at the first entry not below the id, or at the count when there is none, hence the
    // bound check before the read. Among 10, 20, 30 a search for 25 stops at 30 and gives 0.
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (root->voices.data[mid].textId < textId)
            low = mid + 1;
        else
            high = mid;
    }
    return low < root->voices.count && root->voices.data[low].textId == textId ? root->voices.data[low].voiceId : 0;
}

uint32_t TextFindVoiceVariant(uint32_t textId, uint32_t group, uint32_t index) {
    const auto* root = static_cast<const TextPackVariants*>(TextFileSetGet()->data[SET_VARIANTS]);
    if (root) {
        uint32_t low = 0, high = root->variants.count;
        while (low < high) {
            const uint32_t mid = low + (high - low) / 2;
            if (root->variants.data[mid].textId < textId)
                low = mid + 1;
            else
                high = mid;
        }
        if (low < root->variants.count && root->variants.data[low].textId == textId) {
            const TextPackVariant& variant = root->variants.data[low];
            // Each group has two entries, so group 3 with index 1 is slot 7. The sum is 64 bits
            // wide, or a huge group could wrap round to a valid slot. A slot out of range or
            // holding 0 falls back to the text's own entry.
            const uint64_t slot = uint64_t{group} * 2 + index;
            if (slot < variant.variantTextIds.count && variant.variantTextIds.data[slot].textId)
                return variant.variantTextIds.data[slot].textId;
        }
    }
    return TextFindEntry(textId);
}
