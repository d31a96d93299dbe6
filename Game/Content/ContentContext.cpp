/*
 * Loads content definitions from a run of pack files and answers lookups across two pools, one
 * common to the process and one for the current map. LoadCommon opens the packs, reads the
 * manifest and builds the common pool under s_contentLock; LoadMapContent then uses the same
 * entries and manifest to build a map pool owned by one context. Map types come from a separate
 * file, read on first use under a lock of their own. File bytes come in through s_reader, which
 * can be replaced.
 */
#include "Game/Content/ContentContext.h"

#include "Core/Basics/Str.h"
#include "Core/Common/ContextSlot.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ContentPack.h"
#include "Services/Crypt/Crypt.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

using namespace Content;

namespace {

// One past the last map type value, 12, and the answer for a map id that has no record.
constexpr uint32_t MAP_TYPE_NONE = 13;
constexpr uint32_t MAP_TYPE_CHAR_CREATE = 1;
constexpr uint32_t MANIFEST_HEAP_BLOCK = 4096;

// The pointers are borrowed: entry lies in a locked pack chunk and is valid only until
// ReleaseCommon unlocks it.
struct EntryRef {
    const wchar* name;
    const ContentPackEntry* entry;
};

// The process-wide common data, under the content lock.
struct CommonData {
    NPackFile::CPackFile* packs[CONTENT_PACK_COUNT] = {};
    // Points into fileNameTable, so the two are filled and cleared together.
    ContentFileNames fileNames = {0, nullptr};
    std::vector<const wchar*> fileNameTable;
    TFArray<EntryRef> entries;
    const ContentPackMain* packManifest = nullptr;
    TempHeap manifestHeap;
    bool manifestHeapInit = false;
    CManifestNode* manifest = nullptr;
    // Set only after the packs, the manifest and the common pool have all loaded.
    uint32_t loaded = 0;
    CPool* commonPool = nullptr;
    uint8_t key[CRYPT_KEY20_BYTES] = {};
    bool keySet = false;
};

std::recursive_mutex s_contentLock;
CommonData s_common;

std::mutex s_mapTypeLock;
bool s_mapTypesLoaded = false;
std::vector<MapTypeRecord> s_mapTypes;

// CONTENT_READ_OK says nothing about the size, so callers also check the count to catch an empty
// file.
EContentReadResult ReadArchiveFile(const wchar* path, TFArray<uint8_t>* bytes) {
    // File-id paths name files of the default archive; without one there is
    // nothing to open.
    if (FileConvertPathToId(path, nullptr) && !FileGetDefaultArchive())
        return CONTENT_READ_OPEN_FAILED;
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ, nullptr);
    if (!handle)
        return CONTENT_READ_OPEN_FAILED;
    uint32_t size = 0;
    const void* data = FileReadAll(handle, &size);
    const EContentReadResult result = data ? CONTENT_READ_OK : CONTENT_READ_READ_FAILED;
    if (data)
        bytes->AddArray(static_cast<const uint8_t*>(data), size);
    FileReleaseData(handle, data);
    HandleRelease(handle);
    return result;
}

ContentFileReadFn s_reader = ReadArchiveFile;

// If no path can be made, path is left empty and the text is made from that empty path.
void PackPath(uint32_t fileId, wchar path[FILE_ID_PATH_CHARS], wchar text[32]) {
    if (!FileMakeIdPath(fileId, path))
        path[0] = 0;
    FileIdPathToText(path, 32, text);
}

// Needs s_contentLock held. It also cleans up after a load that stopped halfway, so it must cope
// with parts that were never set. The key is kept, and a later LoadCommon without a key still uses
// it.
void ReleaseCommon() {
    for (NPackFile::CPackFile*& pack : s_common.packs) {
        if (pack) {
            pack->UnlockChunk(CONTENT_PACK_CHUNK);
            pack->Release();
            pack = nullptr;
        }
    }
    s_common.entries.Free();
    s_common.fileNameTable.clear();
    s_common.fileNames = {0, nullptr};
    s_common.packManifest = nullptr;
    // The manifest was loaded with manifestHeap, so it is freed before that heap is reset. The
    // heap stays initialised for the next load.
    ContentManifestFree(s_common.manifest);
    s_common.manifest = nullptr;
    if (s_common.manifestHeapInit)
        TempHeapReset(&s_common.manifestHeap);
    MemDelete(s_common.commonPool);
    s_common.commonPool = nullptr;
    s_common.loaded = 0;
}

// A failure returns at once and leaves the packs opened so far in s_common, where LoadCommon has
// ReleaseCommon free them.
bool OpenPacks() {
    ASSERTMSG(!s_common.loaded, "!m_commonData.loaded");
    if (!s_common.manifestHeapInit) {
        TempHeapInitBlock(&s_common.manifestHeap, MANIFEST_HEAP_BLOCK, 2, CONTENT_MEM_CATEGORY);
        s_common.manifestHeapInit = true;
    }
    const uint8_t* key = s_common.keySet ? s_common.key : nullptr;
    for (uint32_t n = 0; n < CONTENT_PACK_COUNT; ++n) {
        wchar path[FILE_ID_PATH_CHARS];
        wchar text[32];
        PackPath(CONTENT_PACK_FIRST_FILE_ID + n, path, text);
        TFArray<uint8_t> bytes;
        const EContentReadResult read = s_reader(path, &bytes);
        if (read != CONTENT_READ_OK) {
            LogPrintf(LOG_ERROR,
                      read == CONTENT_READ_OPEN_FAILED ? u"Failed to open content pack file: '%s'"
                                                       : u"Failed to lock content pack file: '%s'",
                      text);
            return false;
        }
        // An empty file is no packfile (the parser takes none).
        NPackFile::CPackFile* pack = bytes.Count() ? PackFileFromMemoryEx(NPackFile::PACKFILE_CREATE_READ_ONLY,
                                                                          bytes.Count(), bytes.Ptr(), 2,
                                                                          CONTENT_MEM_CATEGORY)
                                                   : nullptr;
        if (!pack) {
            LogPrintf(LOG_ERROR, u"Failed to create IPackFile for content pack file: '%s'", text);
            return false;
        }
        uint32_t chunkBytes = 0;
        const void* chunk = pack->LockChunk(CONTENT_PACK_CHUNK, 0, &chunkBytes);
        // ReleaseCommon does not know the pack until it is stored in s_common.packs, so this path
        // has to unlock and release it itself.
        if (!chunk || !ContentPackCheck(chunk, chunkBytes, text)) {
            if (chunk)
                pack->UnlockChunk(CONTENT_PACK_CHUNK);
            pack->Release();
            LogPrintf(LOG_ERROR, u"Failed to obtain read-lock on content pack file: '%s'", text);
            return false;
        }
        // From here on the chunk stays locked, because entries and packManifest point into it.
        s_common.packs[n] = pack;
        ContentPackMain main;
        std::memcpy(&main, chunk, sizeof(main));
        // Only the first pack supplies the manifest and the file names.
        if (n == 0) {
            s_common.packManifest = static_cast<const ContentPackMain*>(chunk);
            for (uint32_t i = 0; i < main.fileNames.count; ++i) {
                ContentPackFileName name;
                std::memcpy(&name, reinterpret_cast<const uint8_t*>(main.fileNames.data) + i * sizeof(name),
                            sizeof(name));
                s_common.fileNameTable.push_back(
                    name.name ? ContentPackCopyName(name.name, &s_common.manifestHeap) : nullptr);
            }
            // Set after the loop, since push_back may move the table while it grows.
            s_common.fileNames = {static_cast<uint32_t>(s_common.fileNameTable.size()),
                                  s_common.fileNameTable.data()};
        }
        for (uint32_t i = 0; i < main.entries.count; ++i) {
            const ContentPackEntry* entry = main.entries.data + i;
            const wchar* nameField;
            std::memcpy(&nameField, &entry->name, sizeof(nameField));
            const wchar* name = ContentPackEntryName(nameField, key, CRYPT_KEY20_BYTES, &s_common.manifestHeap);
            // An entry that yields no name is left out and cannot be found later.
            if (name)
                s_common.entries.Add({name, entry});
        }
    }
    return true;
}

// OpenPacks must run first, as it sets packManifest. With a key set, the manifest is deciphered
// into plain, which lives until ContentManifestLoad has returned.
bool LoadManifest() {
    ASSERTMSG(!s_common.loaded, "!m_commonData.loaded");
    ASSERTMSG(s_common.packManifest, "m_commonData.packManifest");
    ContentPackMain main;
    std::memcpy(&main, s_common.packManifest, sizeof(main));
    TFArray<uint8_t> plain;
    const void* data = main.manifest.data;
    if (s_common.keySet && main.manifest.count) {
        ContentPackDecipher(s_common.key, CRYPT_KEY20_BYTES, main.manifest.count, main.manifest.data, &plain);
        data = plain.Ptr();
    }
    s_common.manifest = ContentManifestLoad(main.manifest.count, data, &s_common.manifestHeap);
    return s_common.manifest != nullptr;
}

// This is a binary search, so the entries must be in StrCmp order across all packs; OpenPacks
// appends them in pack order and does not sort. An empty list gives null.
const ContentPackEntry* FindEntry(const TFArray<EntryRef>& entries, const wchar* name) {
    const EntryRef* begin = entries.Ptr();
    const EntryRef* end = begin + entries.Count();
    const EntryRef* found =
        std::lower_bound(begin, end, name, [](const EntryRef& e, const wchar* n) { return StrCmp(e.name, n) < 0; });
    return found != end && !StrCmp(found->name, name) ? found->entry : nullptr;
}

// The listed nodes' files (deciphered when keyed) into a new pool.
CPool* LoadNodes(uint32_t kind, const CPool* common, const TFArray<const CManifestNode*>& nodes,
                 const TFArray<EntryRef>& entries, const ContentFileNames& fileNames, const uint8_t* key) {
    std::vector<ContentFile> files;
    // One buffer per node, sized up front, so deciphered bytes stay in place until
    // ContentLoadFiles returns.
    std::vector<TFArray<uint8_t>> plain(nodes.Count());
    for (uint32_t i = 0; i < nodes.Count(); ++i) {
        const CManifestNode* node = nodes.Ptr()[i];
        const ContentPackEntry* entry = FindEntry(entries, node->fullName.str);
        // A manifest node without a pack entry is skipped and does not fail the load.
        if (!entry)
            continue;
        PackArray<const uint8_t> data;
        std::memcpy(&data, &entry->data, sizeof(data));
        const void* bytes = data.data;
        if (key) {
            ContentPackDecipher(key, CRYPT_KEY20_BYTES, data.count, data.data, &plain[i]);
            bytes = plain[i].Ptr();
        }
        // The loader gets a non-null pointer even when the file has no bytes.
        files.push_back({node->fullName.str, data.count, bytes ? bytes : ""});
    }
    return ContentLoadFiles(kind, common, static_cast<uint32_t>(files.size()), files.data(), fileNames);
}

bool LoadCommonPool() {
    TFArray<const CManifestNode*> nodes;
    ContentManifestCommonFiles(s_common.manifest, &nodes);
    s_common.commonPool = LoadNodes(CONTENT_POOL_COMMON, nullptr, nodes, s_common.entries, s_common.fileNames,
                                    s_common.keySet ? s_common.key : nullptr);
    return s_common.commonPool != nullptr;
}

// Runs under s_mapTypeLock. On failure s_mapTypes stays empty, and map ids other than 0 then give
// MAP_TYPE_NONE.
void LoadMapTypes() {
    wchar path[FILE_ID_PATH_CHARS];
    wchar text[32];
    PackPath(CONTENT_MAP_TYPE_FILE_ID, path, text);
    TFArray<uint8_t> bytes;
    if (s_reader(path, &bytes) != CONTENT_READ_OK || !bytes.Count())
        return;
    NPackFile::CPackFile* pack = PackFileFromMemoryEx(NPackFile::PACKFILE_CREATE_READ_ONLY, bytes.Count(), bytes.Ptr(), 2, 17);
    if (!pack)
        return;
    uint32_t chunkBytes = 0;
    const void* chunk = pack->LockChunk(CONTENT_PACK_CHUNK, 0, &chunkBytes);
    if (chunk && ContentMapTypeCheck(chunk, chunkBytes)) {
        MapTypeMain main;
        std::memcpy(&main, chunk, sizeof(main));
        // The records are copied out because the pack is released at the end.
        s_mapTypes.resize(main.records.count);
        if (main.records.count)
            std::memcpy(s_mapTypes.data(), main.records.data, main.records.count * sizeof(MapTypeRecord));
    } else {
        LogPrintf(LOG_ERROR, u"Content: Map type table '%s' is damaged", text);
    }
    if (chunk)
        pack->UnlockChunk(CONTENT_PACK_CHUNK);
    pack->Release();
}

CContext s_builtIn;
IContext* s_context = &s_builtIn;

}  // namespace

namespace Content {

uint32_t IContext::GetMapContentType(uint32_t mapId) {
    return ContentGetMapType(mapId);
}

// The context owns only its map pool; the common pool belongs to s_common.
CContext::~CContext() {
    MemDelete(m_poolCurr);
}

// The first successful call loads the data for the whole process, and later calls just pick up the
// shared pool. After a failed load the parts are released, so the next call starts again from the
// first pack. With keyBytes 0, a key set earlier stays in use.
uint32_t CContext::LoadCommon(uint32_t keyBytes, const uint8_t* key) {
    if (keyBytes) {
        TFArray<uint8_t> derived;
        CryptKeyHash20(keyBytes, key, &derived);
        // The key is written under the same lock that the loading steps hold when they read it.
        std::lock_guard<std::recursive_mutex> lock(s_contentLock);
        std::memcpy(s_common.key, derived.Ptr(), CRYPT_KEY20_BYTES);
        s_common.keySet = true;
        std::memset(derived.Ptr(), 0, derived.Count());
    }
    std::lock_guard<std::recursive_mutex> lock(s_contentLock);
    if (!s_common.loaded) {
        if (OpenPacks() && LoadManifest() && LoadCommonPool())
            s_common.loaded = 1;
        else
            ReleaseCommon();
    }
    m_poolCommon = s_common.loaded ? s_common.commonPool : nullptr;
    return s_common.loaded;
}

// Needs a successful LoadCommon first. The old map pool is dropped before anything is checked, so
// a result of 0 means that this context has no map content.
uint32_t CContext::LoadMapContent(const wchar* mapPath) {
    MemDelete(m_poolCurr);
    m_poolCurr = nullptr;
    m_mapPath.SetCount(0);
    std::lock_guard<std::recursive_mutex> lock(s_contentLock);
    if (!s_common.loaded || !s_common.manifest)
        return 0;
    TFArray<const CManifestNode*> nodes;
    ContentManifestMapFiles(ContentManifestFind(s_common.manifest, mapPath), &nodes);
    m_poolCurr = LoadNodes(CONTENT_POOL_MAP, s_common.commonPool, nodes, s_common.entries, s_common.fileNames,
                           s_common.keySet ? s_common.key : nullptr);
    // The + 1 stores the terminator, so IsMapContentLoaded can compare the array as a string. A
    // null mapPath leaves the array empty, and that check then returns false.
    if (m_poolCurr && mapPath)
        m_mapPath.AddArray(mapPath, StrLen(mapPath) + 1);
    return m_poolCurr ? 1 : 0;
}

uint32_t CContext::Count(uint32_t type) {
    return (m_poolCommon ? m_poolCommon->Count(type) : 0) + (m_poolCurr ? m_poolCurr->Count(type) : 0);
}

// Walks both pools from the iterator (bit 31 the pool, the rest its
// position); at the end the iterator is 0.
template <typename Fn>
const IContentDef* IterateBoth(const CPool* pools[2], uint32_t* iterator, Fn next) {
    // An iterator of 0 starts at the common pool. When that pool runs out, the iterator becomes
    // 0x80000000, the start of the map pool. Position 5 in the map pool is stored as 0x80000005,
    // so the next call resumes at index 1 with position 5.
    for (uint32_t index = *iterator >> 31; index < 2; ++index) {
        uint32_t position = index == (*iterator >> 31) ? (*iterator & 0x7FFFFFFFu) : 0;
        if (pools[index]) {
            if (const IContentDef* def = next(pools[index], &position)) {
                *iterator = index << 31 | position;
                return def;
            }
        }
        *iterator = 1u << 31;
    }
    *iterator = 0;
    // With the iterator back at 0, another call would start over, so callers must stop at the null
    // result.
    return nullptr;
}

const IContentDef* CContext::Iterate(uint32_t type, uint32_t* iterator) {
    const CPool* pools[2] = {m_poolCommon, m_poolCurr};
    return IterateBoth(pools, iterator,
                       [type](const CPool* pool, uint32_t* slot) { return pool->IterateFrom(type, slot); });
}

const IContentDef* CContext::IterateRefSources(const IContentDef* target, uint32_t* iterator) {
    ASSERTMSG(target && target->m_record && (target->m_record->flags & FIELD_SPEC_FLAG_TRACK_REF_SOURCES),
              "FIELD_SPEC_FLAG_TRACK_REF_SOURCES");
    const CPool* pools[2] = {m_poolCommon, m_poolCurr};
    return IterateBoth(pools, iterator, [target](const CPool* pool, uint32_t* position) {
        return pool->IterateRefSourcesFrom(target, position);
    });
}

// Asks Pool(0) before Pool(1), so a match in the first hides one in the second. It ends in a
// return without a semicolon and has to be the last statement of a method.
#define CONTENT_BOTH_POOLS(call)                          \
    for (uint32_t index = 0; index < 2; ++index) {        \
        if (const CPool* pool = Pool(index)) {            \
            if (const IContentDef* found = pool->call)    \
                return found;                             \
        }                                                 \
    }                                                     \
    return nullptr

const IContentDef* CContext::FindByName(uint32_t type, const NameKey& name) {
    CONTENT_BOTH_POOLS(FindByName(type, name));
}

const IContentDef* CContext::FindByUid(uint32_t type, uint32_t uid) {
    CONTENT_BOTH_POOLS(FindByUid(type, uid));
}

const IContentDef* CContext::FindByNameAnyType(const NameKey& name) {
    CONTENT_BOTH_POOLS(FindByNameAnyType(name));
}

const IContentDef* CContext::FindByGuid(const Guid* guid) {
    CONTENT_BOTH_POOLS(FindByGuid(*guid));
}

const IContentDef* CContext::FindByUidAnyType(uint32_t uid) {
    CONTENT_BOTH_POOLS(FindByUidAnyType(uid));
}

const IContentDef* CContext::FindByDataId(uint32_t type, uint32_t dataId) {
    ASSERTMSG(type < CONTENT_TYPES_DATA, "type < CONTENT_TYPES_DATA");
    CONTENT_BOTH_POOLS(FindByDataId(type, dataId));
}

#undef CONTENT_BOTH_POOLS

// The data serves as a 32-byte key, which LoadCommon hashes before it loads the common data, if
// that is not loaded yet. Null does nothing.
void CContext::SetEulaData(const uint8_t* data) {
    constexpr uint32_t KEY_BYTES = 32;
    if (data)
        LoadCommon(KEY_BYTES, data);
}

// Compares the map's namespace with the path given to the last successful LoadMapContent. An
// unknown map, no map pool or no stored path gives false.
bool CContext::IsMapContentLoaded(uint32_t mapId) {
    const auto* map = ContentDefCast<CMapDef>(GetMapDef(mapId));
    if (!map || !m_poolCurr || !m_mapPath.Count())
        return false;
    const NameKey ns = map->GetNamespace();
    return ns.str && !StrCmp(ns.str, m_mapPath.Ptr());
}

}  // namespace Content

Content::IContext* ContentContext() {
    return s_context;
}

// Null puts the built-in context back. A context set here is not deleted, so it must outlive its
// use.
void ContentContextSet(Content::IContext* context) {
    s_context = context ? context : &s_builtIn;
}

// Map 0 is answered without the table. The records must be sorted by mapId: with ids 10, 20 and
// 30, a search for 25 stops at 30, which does not match, and the result is 13.
uint32_t ContentGetMapType(uint32_t mapId) {
    if (!mapId)
        return MAP_TYPE_CHAR_CREATE;
    {
        std::lock_guard<std::mutex> lock(s_mapTypeLock);
        if (!s_mapTypesLoaded) {
            LoadMapTypes();
            // Set even when loading failed, so a missing file is not tried again on each lookup;
            // ContentResetCommonData allows another try.
            s_mapTypesLoaded = true;
        }
    }
    const auto found = std::lower_bound(s_mapTypes.begin(), s_mapTypes.end(), mapId,
                                        [](const MapTypeRecord& r, uint32_t id) { return r.mapId < id; });
    return found != s_mapTypes.end() && found->mapId == mapId ? found->type : MAP_TYPE_NONE;
}

// Null restores the archive reader. Data that is already loaded stays until
// ContentResetCommonData.
void ContentSetFileReader(Content::ContentFileReadFn fn) {
    s_reader = fn ? fn : ReadArchiveFile;
}

// Takes the two locks one after the other, never both at once. With the key forgotten too, a
// LoadCommon without a key treats the packs as plain data.
void ContentResetCommonData() {
    {
        std::lock_guard<std::recursive_mutex> lock(s_contentLock);
        ReleaseCommon();
        s_common.keySet = false;
    }
    std::lock_guard<std::mutex> lock(s_mapTypeLock);
    s_mapTypesLoaded = false;
    s_mapTypes.clear();
}

// Walks the definitions that refer to the skill and passes over those that are not palettes, for
// which the cast gives null. The skill itself must not be null.
bool ContentSkillHasPalette(const Content::CSkillDef* skill, uint32_t paletteType) {
    uint32_t iterator = 0;
    while (const IContentDef* source = ContentContext()->IterateRefSources(&skill->m_header, &iterator)) {
        const auto* palette = ContentDefCast<CSkillPaletteDef>(source);
        if (palette && palette->GetType() == paletteType)
            return true;
    }
    return false;
}
