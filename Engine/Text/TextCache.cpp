#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextContext.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Services/File3/File.h"
#include "Services/TempHeap/TempHeap.h"

#include <atomic>
#include <cstring>
#include <list>
#include <string>
#include <unordered_map>

namespace Text {

namespace {

constexpr uint32_t POLL_FAST_MS = 32;
constexpr uint32_t POLL_SLOW_MS = 128;
constexpr uint32_t POLL_FAST_UNTIL_MS = 256;
constexpr uint8_t STRING_FILE_TAG[4] = {0x73, 0x74, 0x72, 0x73};

class CArchiveSource final : public IFileSource {
public:
    void* Open(const wchar* path) override { return FileOpen(path, FILE_OPEN_READ, nullptr); }
    bool IsReady(void* handle) override { return FileIsReady(static_cast<File::CFileHandle*>(handle), 1, nullptr); }
    const void* ReadAll(void* handle, uint32_t* bytes) override {
        return FileReadAll(static_cast<File::CFileHandle*>(handle), bytes);
    }
    void ReleaseData(void* handle, const void* data) override {
        FileReleaseData(static_cast<File::CFileHandle*>(handle), data);
    }
    void Close(void* handle) override { HandleRelease(static_cast<File::CFileHandle*>(handle)); }
};

CArchiveSource s_archive;

std::atomic<TextRequestObserver> s_requestObserver{nullptr};

constexpr uint32_t TEXT_MEM_CATEGORY = 136;

// Record copies of every context's cache; shared between threads under its
// own lock, built at start-up and destroyed at exit.
CRollingTempHeapGlobal s_recordHeap{MEM_ARENA_DEFAULT, TEXT_MEM_CATEGORY};

RollingTempHeap* RecordHeap() {
    return s_recordHeap.Get();
}

STARTUP_INIT(STARTUP_ENGINE_TEXT, "Engine.Text.RecordHeap", RollingTempHeapStartup<s_recordHeap>);

struct CFileRecord {
    uint32_t pollMs = 0;
    std::u16string path;
    void* handle = nullptr;
    uint32_t language = 0;
    uint32_t firstId = 0;
    uint32_t endId = 0;
    bool queued = false;
};

struct CEntry {
    uint32_t textId = 0;
    uint32_t language = 0;
    TFArray<IStringWaiter*> waiters;
    // The record copy in the record heap; null while not loaded.
    uint8_t* record = nullptr;
    uint32_t recordBytes = 0;
    uint32_t lastUse = 0;
    bool ready = false;
    std::list<CEntry*>::iterator use;

    CEntry() = default;
    CEntry(const CEntry&) = delete;
    CEntry& operator=(const CEntry&) = delete;
    ~CEntry() {
        if (record)
            s_recordHeap.Free(record);
    }
};

uint64_t EntryKey(uint32_t language, uint32_t textId) {
    return static_cast<uint64_t>(language) << 32 | textId;
}

uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

struct CCache {
    IFileSource* source = &s_archive;
    uint32_t m_stringsPerFile = 0;
    std::vector<CFileRecord> m_fileArray[LANGUAGES];
    uint32_t clock = 0;
    std::unordered_map<uint64_t, CEntry*> entries;
    std::list<CEntry*> useList;
    std::list<CEntry*> readyList;
    std::list<CFileRecord*> loadQueue;
    // Requests for texts outside the string files, completed empty.
    std::vector<std::pair<IStringWaiter*, uint32_t>> missing;
    bool advancing = false;

    ~CCache() { Clear(); }

    void Clear() {
        for (auto& [key, entry] : entries)
            MemDelete(entry);
        entries.clear();
        useList.clear();
        readyList.clear();
        loadQueue.clear();
        missing.clear();
        for (auto& files : m_fileArray) {
            for (CFileRecord& file : files) {
                if (file.handle)
                    source->Close(file.handle);
            }
            files.clear();
        }
        m_stringsPerFile = 0;
    }

    CEntry* Find(uint32_t language, uint32_t textId) {
        auto it = entries.find(EntryKey(language, textId));
        return it == entries.end() ? nullptr : it->second;
    }

    CEntry* Create(uint32_t language, uint32_t textId) {
        CEntry* entry = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_STRING, CEntry)();
        entry->textId = textId;
        entry->language = language;
        entry->waiters.SetGrowStep(64);
        entry->use = useList.insert(useList.end(), entry);
        entries.emplace(EntryKey(language, textId), entry);
        return entry;
    }

    void Touch(CEntry* entry) {
        entry->lastUse = clock;
        useList.splice(useList.end(), useList, entry->use);
    }

    void MakeReady(CEntry* entry) {
        if (!entry->ready) {
            entry->ready = true;
            readyList.push_back(entry);
        }
    }

    // Calls the waiters, last to first; waiters that ask again meanwhile wait for the next round.
    void CallWaiters(CEntry* entry) {
        TFArray<IStringWaiter*> waiters;
        waiters.Swap(entry->waiters);
        const uint8_t* record = entry->record;
        for (uint32_t i = waiters.Count(); i-- > 0;)
            waiters[i]->OnStringLoaded(entry->textId, record);
    }

    void Store(uint32_t language, uint32_t textId, const uint8_t* record, uint32_t size) {
        CEntry* entry = Find(language, textId);
        if (!entry && size < TEXT_RECORD_HEADER_BYTES + 1)
            return;
        if (!entry)
            entry = Create(language, textId);
        Touch(entry);
        if (!entry->record) {
            entry->record = static_cast<uint8_t*>(RollingTempHeapAlloc(RecordHeap(), size));
            memcpy(entry->record, record, size);
            entry->recordBytes = size;
        }
    }

    // Reads one whole file; false when its data is invalid.
    bool Parse(const CFileRecord& file, const uint8_t* data, uint32_t bytes) {
        uint32_t offset = bytes >= 4 && !memcmp(data, STRING_FILE_TAG, 4) ? 4 : 0;
        for (uint32_t id = file.firstId; id < file.endId; ++id) {
            const bool headerFits = offset <= bytes && bytes - offset >= TEXT_RECORD_HEADER_BYTES;
            const uint32_t size = headerFits ? ReadU16(data + offset) : 0;
            if (!headerFits || size < TEXT_RECORD_HEADER_BYTES || size > bytes - offset || data[offset + 4] > 16) {
                LogPrintf(LOG_ERROR, "Invalid text string file data at language %u string %u", file.language, id);
                return false;
            }
            Store(file.language, id, data + offset, size);
            offset += size;
        }
        return true;
    }

    // The file's step; true when it left the load queue.
    bool FileStep(CFileRecord* file, uint32_t ms) {
        const uint32_t old = file->pollMs;
        file->pollMs += ms;
        const uint32_t block = old <= POLL_FAST_UNTIL_MS ? POLL_FAST_MS : POLL_SLOW_MS;
        if (old && file->pollMs / block == old / block)
            return false;
        if (!file->handle)
            file->handle = source->Open(file->path.c_str());
        if (!file->handle || !source->IsReady(file->handle))
            return false;
        uint32_t bytes = 0;
        const void* data = source->ReadAll(file->handle, &bytes);
        const bool ok = Parse(*file, static_cast<const uint8_t*>(data), data ? bytes : 0);
        source->ReleaseData(file->handle, data);
        source->Close(file->handle);
        file->handle = nullptr;
        file->pollMs = 0;
        file->queued = false;
        if (ok) {
            for (uint32_t id = file->firstId; id < file->endId; ++id) {
                CEntry* entry = Find(file->language, id);
                if (entry && entry->waiters.Count())
                    CallWaiters(entry);
            }
        }
        return true;
    }

    void Advance(uint32_t ms) {
        clock += ms;
        // A waiter that starts a decode runs the advance again from inside a
        // callback: then only the answers are given, the lists stay put.
        const bool nested = advancing;
        advancing = true;
        if (!nested)
            EvictAndLoad(ms);
        while (!readyList.empty()) {
            CEntry* entry = readyList.front();
            readyList.pop_front();
            entry->ready = false;
            CallWaiters(entry);
        }
        std::vector<std::pair<IStringWaiter*, uint32_t>> done;
        done.swap(missing);
        for (auto& [waiter, textId] : done)
            waiter->OnStringLoaded(textId, nullptr);
        advancing = nested;
    }

    void EvictAndLoad(uint32_t ms) {
        uint32_t evicted = 0;
        while (!useList.empty() && evicted < TEXT_EVICT_PER_ADVANCE) {
            CEntry* entry = useList.front();
            if (!entry->record || entry->waiters.Count() || entry->ready ||
                clock - entry->lastUse <= TEXT_EVICT_AFTER_MS)
                break;
            useList.pop_front();
            entries.erase(EntryKey(entry->language, entry->textId));
            MemDelete(entry);
            ++evicted;
        }
        for (auto it = loadQueue.begin(); it != loadQueue.end();) {
            CFileRecord* file = *it;
            it = FileStep(file, ms) ? loadQueue.erase(it) : std::next(it);
        }
    }
};

void CacheDestroy(CCache* cache) {
    if (cache)
        MemDelete(cache);
}

namespace {

CCache* CacheGet() {
    CContext* context = ContextGet();
    if (!context->cache)
        context->cache = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_STRING, CCache)();
    return context->cache;
}

}  // namespace

}  // namespace Text

using Text::CCache;

void TextCacheSetFileSource(Text::IFileSource* source) {
    CCache* cache = Text::CacheGet();
    cache->Clear();
    cache->source = source ? source : &Text::s_archive;
}

bool TextCacheAddLanguage(uint32_t language, uint32_t stringsPerFile, const std::vector<const wchar*>& fileNames) {
    CCache* cache = Text::CacheGet();
    if (language >= LANGUAGES || !stringsPerFile || (cache->m_stringsPerFile && cache->m_stringsPerFile != stringsPerFile) ||
        !cache->m_fileArray[language].empty()) {
        LogPrintf(LOG_ERROR, "Text pack manifest refused for language %u (%u strings per file)", language,
                  stringsPerFile);
        return false;
    }
    cache->m_stringsPerFile = stringsPerFile;
    auto& files = cache->m_fileArray[language];
    files.resize(fileNames.size());
    for (uint32_t i = 0; i < files.size(); ++i) {
        files[i].path = fileNames[i];
        files[i].language = language;
        files[i].firstId = i * stringsPerFile;
        files[i].endId = (i + 1) * stringsPerFile;
    }
    return true;
}

void TextCacheReset() {
    Text::CacheGet()->Clear();
}

void TextCacheSetRequestObserver(TextRequestObserver observer) {
    Text::s_requestObserver.store(observer);
}

void TextCacheRequest(uint32_t language, uint32_t textId, Text::IStringWaiter* waiter) {
    if (const TextRequestObserver observer = Text::s_requestObserver.load())
        observer(language, textId);
    CCache* cache = Text::CacheGet();
    const uint64_t fileCount = language < LANGUAGES ? cache->m_fileArray[language].size() : 0;
    if (!cache->m_stringsPerFile || textId / cache->m_stringsPerFile >= fileCount) {
        LogPrintf(LOG_ERROR, "Text %u of language %u lies outside the string files", textId, language);
        cache->missing.emplace_back(waiter, textId);
        return;
    }
    Text::CEntry* entry = cache->Find(language, textId);
    if (!entry)
        entry = cache->Create(language, textId);
    cache->Touch(entry);
    entry->waiters.Add(waiter);
    if (!entry->record) {
        Text::CFileRecord* file = &cache->m_fileArray[language][textId / cache->m_stringsPerFile];
        if (!file->queued) {
            file->queued = true;
            cache->loadQueue.push_back(file);
        }
    } else {
        cache->MakeReady(entry);
    }
}

void TextAdvance(uint32_t ms) {
    Text::CacheGet()->Advance(ms);
}

uint32_t TextCacheLiveRecords() {
    return RollingTempHeapLive(Text::RecordHeap());
}

uint32_t TextCacheEntryCount() {
    return static_cast<uint32_t>(Text::CacheGet()->entries.size());
}
