/*
 * Keeps one emote table for the whole process and finds a timing record by animation token and
 * model file id. A load brings the packfile's "anim" chunk to version 2, locks it and builds an
 * index over it; the chunk stays locked and the packfile referenced until EmoteTableUnload.
 * Loading and unloading take the shared lock, while lookups rely on the atomic loaded flag, which
 * is set after the data is complete. Records handed out point into the locked chunk, so they must
 * not be used after an unload.
 */
#include "Game/Emote/EmoteManager.h"

#include "Core/Collections/Array.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace {

constexpr uint32_t EMOTE_MEM_ARENA = 2;
constexpr uint32_t EMOTE_PACK_MEM_CATEGORY = 17;

// Links a model's file id to the position of its record in the entry's Timing array, so the index
// can be sorted while the chunk keeps its order.
struct ModelIndexItem {
    uint32_t fileId;
    uint32_t record;
};

struct EmoteData {
    NPackFile::CPackFile* pack = nullptr;
    const PackEmoteAnimationsV2* animations = nullptr;
    // The model index of entry i is items[first[i]] .. items[first[i + 1]].
    TFArray<ModelIndexItem> items;
    TFArray<uint32_t> first;
};

struct EmoteShared {
    EmoteShared() { CriticalSectionInit(&lock); }
    CriticalSection lock;
    std::atomic<bool> loaded{false};
    EmoteData data;
};

// Lives for the whole process.
EmoteShared& Shared() {
    // Placement new into static storage means that no destructor runs at process exit, so late
    // callers still find a valid lock. The static pointer's initialisation is thread-safe.
    alignas(EmoteShared) static unsigned char storage[sizeof(EmoteShared)];
    static EmoteShared* shared = ::new (storage) EmoteShared();
    return *shared;
}

// Expects empty arrays, as it appends to them. On failure they are left partly filled and the
// caller frees them.
bool BuildIndex(const PackEmoteAnimationsV2* animations, EmoteData* data) {
    for (uint32_t i = 0; i < animations->Animation.count; ++i) {
        const PackEmoteAnimationV2& entry = animations->Animation.data[i];
        // Lookup is a binary search, so the order must hold. Equal neighbours pass, and a search
        // then finds the first of them.
        if (i && animations->Animation.data[i - 1].Token > entry.Token) {
            LogPrintf(LOG_ERROR, "Emote file: entries are not sorted by token");
            return false;
        }
        // Entries with 3, 1 and 0 records give first = {0, 3, 4, 4}; the closing element added
        // after the loop lets the last entry use first[i + 1] too.
        data->first.Add(data->items.Count());
        const uint32_t begin = data->items.Count();
        for (uint32_t r = 0; r < entry.Timing.count; ++r) {
            const wchar* path = entry.Timing.data[r].ModelFile;
            // The characters are two bytes wide, so an odd address would be misaligned for
            // reading.
            if (reinterpret_cast<uintptr_t>(path) & 1) {
                LogPrintf(LOG_ERROR, "Emote file: a model path at an odd offset");
                return false;
            }
            // A record without a path is indexed under file id 0.
            data->items.Add({path ? FileConvertPathToId(path, nullptr) : 0u, r});
        }
        // Stable, so among records of the same model the one that comes first in the file is
        // found. Records for 300, 100, 100 are indexed as record 1, 2, 0.
        std::stable_sort(data->items.Ptr() + begin, data->items.Ptr() + data->items.Count(),
                         [](const ModelIndexItem& a, const ModelIndexItem& b) { return a.fileId < b.fileId; });
    }
    data->first.Add(data->items.Count());
    return true;
}

}  // namespace

bool EmoteTableLoad() {
    EmoteShared& shared = Shared();
    if (shared.loaded.load(std::memory_order_acquire))
        return true;
    wchar path[FILE_ID_PATH_CHARS];
    // The context selects the file, but there is one table: whichever file loads first serves
    // later callers from either context.
    if (!FileMakeIdPath(PropIsInteractive() ? EMOTE_FILE_ID_INTERACTIVE : EMOTE_FILE_ID, path) ||
        !FileGetDefaultArchive()) {
        LogPrintf(LOG_ERROR, "Failed to load emote file");
        return false;
    }
    CriticalSectionEnter(&shared.lock);
    // Another thread may have finished loading between the first check and entering the lock.
    bool loaded = shared.loaded.load(std::memory_order_acquire);
    if (!loaded) {
        if (NPackFile::CPackFile* pack =
                PackFileLoad(path, NPackFile::PACKFILE_CREATE_READ_ONLY, EMOTE_MEM_ARENA, EMOTE_PACK_MEM_CATEGORY, nullptr)) {
            // This enters the same lock again on the same thread, so the lock has to be
            // re-entrant.
            loaded = EmoteTableLoadPackFile(pack);
            pack->Release();
        }
    }
    CriticalSectionLeave(&shared.lock);
    if (!loaded)
        LogPrintf(LOG_ERROR, "Failed to load emote file");
    return loaded;
}

bool EmoteTableLoadPackFile(NPackFile::CPackFile* pack) {
    EmoteShared& shared = Shared();
    CriticalSectionEnter(&shared.lock);
    bool loaded = shared.loaded.load(std::memory_order_acquire);
    if (!loaded && pack && pack->IsReady()) {
        // Must come before the lock below, which asks for the newest version.
        EmoteFilterChunks(pack);
        void* root = pack->LockChunk(EMOTE_CHUNK_ANIM, EMOTE_ANIM_VERSION, nullptr);
        EmoteData& data = shared.data;
        if (root && BuildIndex(static_cast<const PackEmoteAnimationsV2*>(root), &data)) {
            // The table takes its own reference, so the caller releases its reference either way.
            pack->AddRef();
            data.pack = pack;
            data.animations = static_cast<const PackEmoteAnimationsV2*>(root);
            // Stored last with release order, so a thread that reads true with acquire order also
            // sees the finished index.
            shared.loaded.store(true, std::memory_order_release);
            loaded = true;
        } else {
            if (root)
                pack->UnlockChunk(EMOTE_CHUNK_ANIM);
            data.items.Free();
            data.first.Free();
        }
    }
    CriticalSectionLeave(&shared.lock);
    return loaded;
}

bool EmoteTableIsLoaded() {
    return Shared().loaded.load(std::memory_order_acquire);
}

const PackEmoteTimingV2* EmoteTableFind(uint64_t token, uint32_t modelFileId) {
    EmoteShared& shared = Shared();
    if (!shared.loaded.load(std::memory_order_acquire))
        return nullptr;
    const EmoteData& data = shared.data;
    const PackArray<PackEmoteAnimationV2>& entries = data.animations->Animation;
    uint32_t lo = 0, hi = entries.count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (entries.data[mid].Token < token)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The search stops at the first token not below the wanted one, which may be the end of the
    // array or a larger token.
    if (lo == entries.count || entries.data[lo].Token != token)
        return nullptr;
    const ModelIndexItem* begin = data.items.Ptr() + data.first[lo];
    // An entry without records has begin equal to end, and the search falls through to null.
    const ModelIndexItem* end = data.items.Ptr() + data.first[lo + 1];
    const ModelIndexItem* item = std::lower_bound(
        begin, end, modelFileId, [](const ModelIndexItem& a, uint32_t id) { return a.fileId < id; });
    if (item == end || item->fileId != modelFileId)
        return nullptr;
    return &entries.data[lo].Timing.data[item->record];
}

void EmoteTableUnload() {
    EmoteShared& shared = Shared();
    CriticalSectionEnter(&shared.lock);
    EmoteData& data = shared.data;
    if (data.pack) {
        data.pack->UnlockChunk(EMOTE_CHUNK_ANIM);
        data.pack->Release();
    }
    data.pack = nullptr;
    data.animations = nullptr;
    data.items.Free();
    data.first.Free();
    shared.loaded.store(false, std::memory_order_release);
    CriticalSectionLeave(&shared.lock);
}
