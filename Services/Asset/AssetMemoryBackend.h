/*
 * Installs the object as the process-wide asset backend for as long as it lives. The backend
 * functions are static and reach the object through Self(), so one instance may exist at a time.
 * Load queues a copy of the file's bytes, and Pump later fills the caller's buffer and notifies.
 */
#pragma once
// Test support: an asset backend over files held in memory (names compared
// without case), whose reads end when the asset notifications are pumped.

#include "Services/Asset/Asset.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace AssetTest {

class CMemoryAssets {
public:
    CMemoryAssets() {
        Self() = this;
        // Drops the backend in place before this one is registered.
        AssetShutdown();
        AssetSetBackend(GetInfo, Load, Write);
        AssetSetPumpObserver(Pump);
    }
    ~CMemoryAssets() {
        // Outstanding reads are delivered first, while Self() still points here; the observer goes
        // before the object does.
        Pump();
        AssetSetPumpObserver(nullptr);
        AssetShutdown();
        Self() = nullptr;
    }
    CMemoryAssets(const CMemoryAssets&) = delete;
    CMemoryAssets& operator=(const CMemoryAssets&) = delete;

    void Put(const std::u16string& path, std::vector<uint8_t> bytes) { m_files[Lower(path)] = std::move(bytes); }
    uint32_t Reads() const { return m_reads; }
    // Reads that end as failed, as a source that breaks off would.
    bool failReads = false;

private:
    struct Pending {
        std::vector<uint8_t> bytes;
        void* buffer;
        IAssetLoadNotify* notify;
        bool ok;
    };
    static CMemoryAssets*& Self() {
        static CMemoryAssets* s_self;
        return s_self;
    }
    static std::u16string Lower(std::u16string path) {
        // Folds A to Z alone; other letters have to match exactly.
        for (char16_t& c : path)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        return path;
    }
    static bool GetInfo(const wchar* path, AssetInfo* info) {
        auto it = Self()->m_files.find(Lower(path));
        if (it == Self()->m_files.end())
            return false;
        if (info)
            info->bytes = it->second.size();
        return true;
    }
    static void Load(const wchar* path, uint32_t bytes, void* buffer, IAssetLoadNotify* notify, IAssetHandle**) {
        ++Self()->m_reads;
        std::vector<uint8_t> data = Self()->m_files[Lower(path)];
        // Fits the copy to the requested length: 4 bytes of a 10-byte file are cut, 12 are filled
        // up with zeros.
        data.resize(bytes);
        // The outcome is fixed now, so changing failReads later does not affect reads already
        // queued.
        Self()->m_pending.push_back({std::move(data), buffer, notify, !Self()->failReads});
    }
    static bool Write(const wchar*, uint32_t, const void*) { return false; }
    static void Pump() {
        std::vector<Pending> pending;
        // The list is taken out first, so a notify that starts another load adds to a fresh list;
        // that read waits for the next pump.
        pending.swap(Self()->m_pending);
        for (Pending& p : pending) {
            if (!p.bytes.empty())
                std::memcpy(p.buffer, p.bytes.data(), p.bytes.size());
            p.notify->OnAssetLoaded(p.buffer, static_cast<uint32_t>(p.bytes.size()), p.ok);
        }
    }
    std::map<std::u16string, std::vector<uint8_t>> m_files;
    std::vector<Pending> m_pending;
    uint32_t m_reads = 0;
};

}  // namespace AssetTest
