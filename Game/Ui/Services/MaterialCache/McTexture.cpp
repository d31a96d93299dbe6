/*
 * Hands out shared UI textures, one per file name and mip choice and one per solid colour,
 * building each on its first request. A request looks its key up in a hash table, adds an entry on
 * a miss, and returns the entry's texture with a reference added for the caller. The cache keeps a
 * reference of its own until Shutdown, so an entry's texture outlives its callers' releases. Init
 * must come before any request or reload, and Shutdown before destruction.
 */
#include "Game/Ui/Services/MaterialCache/McTexture.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexFile.h"
#include "Services/File3/FileArchive.h"

#include <cstring>

namespace {

constexpr uint32_t UI_TEXTURE_CATEGORY = 26;

// Accepts a name that converts to a file id, or failing that a path that exists on disk.
bool IsLoadable(const wchar* name) {
    return FileConvertPathToId(name, nullptr) != 0 || PathFileExists(name);
}

}  // namespace

namespace Ui {

// The name is hashed without regard to case because KeyEquals compares it that way; names that
// compare equal must hash alike or Find would miss them.
uint32_t FileTextureEntry::KeyHash(const FileTextureKey& key) {
    const uint32_t h = HashU32Step(HASH_SEED, StrHashI(key.filename));
    return HashByteStep(h, key.mipMaps ? 1 : 0);
}

bool FileTextureEntry::KeyEquals(const FileTextureKey& key) const {
    return mipMaps == key.mipMaps && StrCmpI(filename, key.filename) == 0;
}

uint32_t SolidTextureEntry::KeyHash(const uint8_t* colour) {
    return HashU32Bytes(colour);
}

bool SolidTextureEntry::KeyEquals(const uint8_t* key) const {
    return std::memcmp(colour, key, sizeof(colour)) == 0;
}

// The tables take their slots in Init and give them back in Shutdown, so
// that the idle singleton holds no memory.
CTextureCache::CTextureCache() = default;

CTextureCache::~CTextureCache() {
    ASSERTMSG(!m_isInitialized, "!m_isInitialized");
    ASSERTMSG(!m_fileTextureTable.Head(), "!m_fileTextureTable.Head()");
    ASSERTMSG(!m_solidTextureTable.Head(), "!m_solidTextureTable.Head()");
}

CIGrTexture* CTextureCache::GetFileTexture(const wchar* filename, uint32_t mipMaps) {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    ASSERTMSG(filename, "filename");
    // Any non-zero mipMaps gives the same key, so requests with 1 and 4 share one entry, while 0
    // gets another. The key borrows the caller's string for the lookup only.
    const FileTextureKey key = {filename, mipMaps != 0};
    FileTextureEntry* entry = m_fileTextureTable.Find(key);
    if (!entry) {
        entry = MEM_NEW(MEM_ARENA_DEFAULT, UI_TEXTURE_CATEGORY, FileTextureEntry)();
        // The entry outlives the call, so it owns a copy of the name, terminator included: 7
        // characters take 8 wchars. Shutdown frees it.
        const uint32_t chars = StrLen(filename) + 1;
        entry->filename = static_cast<wchar*>(MEM_ALLOC(MEM_ARENA_DEFAULT, chars * sizeof(wchar), UI_TEXTURE_CATEGORY));
        std::memcpy(entry->filename, filename, chars * sizeof(wchar));
        entry->mipMaps = key.mipMaps;
        if (IsLoadable(filename)) {
            entry->m_texture = GrTex2dCreateFromFile(filename, key.mipMaps ? UI_TEXTURE_FLAGS : UI_TEXTURE_FLAGS_NO_MIPS,
                                                     UI_TEXTURE_CATEGORY);
            entry->m_fromFile = entry->m_texture != nullptr;
        }
        if (!entry->m_texture) {
            LogPrintf(LOG_ERROR, "Failed to find local UI artwork: %S", filename);
            entry->m_texture = GrBuildColorTexture(UI_MISSING_ART_COLOUR, 0, UI_TEXTURE_CATEGORY);
        }
        m_fileTextureTable.Add(entry, FileTextureEntry::KeyHash(key));
    }
    // This reference is the caller's to release; the one from creation stays with the entry.
    entry->m_texture->AddRef();
    return entry->m_texture;
}

CIGrTexture* CTextureCache::GetSolidTexture(const uint8_t* colour) {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    SolidTextureEntry* entry = m_solidTextureTable.Find(colour);
    if (!entry) {
        entry = MEM_NEW(MEM_ARENA_DEFAULT, UI_TEXTURE_CATEGORY, SolidTextureEntry)();
        std::memcpy(entry->colour, colour, sizeof(entry->colour));
        entry->m_texture = GrBuildColorTexture(colour, 0, UI_TEXTURE_CATEGORY);
        m_solidTextureTable.Add(entry, SolidTextureEntry::KeyHash(colour));
    }
    entry->m_texture->AddRef();
    return entry->m_texture;
}

void CTextureCache::Init() {
    ASSERTMSG(!m_isInitialized, "!m_isInitialized");
    m_fileTextureTable.Init(ListLinkOffset(&FileTextureEntry::m_hashNode), nullptr, HASH_MIN_SLOTS);
    m_solidTextureTable.Init(ListLinkOffset(&SolidTextureEntry::m_hashNode), nullptr, HASH_MIN_SLOTS);
    m_isInitialized = true;
}

void CTextureCache::ReloadTextures() {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    for (FileTextureEntry* entry = m_fileTextureTable.Head(); entry; entry = m_fileTextureTable.Next(entry)) {
        if (entry->m_fromFile && IsLoadable(entry->filename))
            GrTex2dReload(entry->m_texture, true);
    }
}

void CTextureCache::Shutdown() {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    // Head is read afresh each round, so an entry must leave the table before it is deleted.
    while (FileTextureEntry* entry = m_fileTextureTable.Head()) {
        entry->m_texture->Release();
        MemFree(entry->filename);
        m_fileTextureTable.Remove(entry);
        MemDelete(entry);
    }
    while (SolidTextureEntry* entry = m_solidTextureTable.Head()) {
        entry->m_texture->Release();
        m_solidTextureTable.Remove(entry);
        MemDelete(entry);
    }
    m_fileTextureTable.Destroy();
    m_solidTextureTable.Destroy();
    m_isInitialized = false;
}

uint32_t CTextureCache::GetFileTextureCount() const {
    return UiHashCount(m_fileTextureTable);
}

uint32_t CTextureCache::GetSolidTextureCount() const {
    return UiHashCount(m_solidTextureTable);
}

}  // namespace Ui
