#pragma once
// Test helpers of the map world: map files made by the packfile writer, and
// an asset loader serving them from memory whose reads finish on the next
// pump.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Services/Asset/Asset.h"
#include "Services/Packfile/PackFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace MapTest {

using Bytes = std::vector<uint8_t>;

inline uint32_t FileType(const char (&code)[5]) {
    return PackChunkId(code);
}

// One chunk of a file: its id, version, layout and in-memory root record.
struct Chunk {
    uint32_t id;
    uint32_t version;
    const PackTypeDef* layout;
    const void* root;
};

inline Bytes WriteMapFile(uint32_t fileType, std::initializer_list<Chunk> chunks) {
    NPackFile::CPackFile* pf = PackFileCreate(fileType);
    for (const Chunk& chunk : chunks)
        EXPECT_GT(pf->WriteChunk(chunk.id, chunk.version, chunk.layout, chunk.root), 16u);
    TFArray<uint8_t> out;
    EXPECT_TRUE(pf->Write(&out));
    pf->Release();
    return Bytes(out.Ptr(), out.Ptr() + out.Count());
}

inline NPackFile::CPackFile* Parse(const Bytes& bytes) {
    return PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
}

inline NMap::MapParamData Params(RectF rect, uint32_t flags = 0) {
    return NMap::MapParamData{rect, flags, {1, 2, 3, 4}};
}

// Serves files from memory; a read finishes on the pump after it started.
class CFakeAssets {
public:
    CFakeAssets() {
        s_self = this;
        AssetShutdown();
        AssetSetBackend(GetInfo, Load, nullptr);
    }
    ~CFakeAssets() {
        Pump();
        AssetShutdown();
        s_self = nullptr;
    }
    CFakeAssets(const CFakeAssets&) = delete;
    CFakeAssets& operator=(const CFakeAssets&) = delete;

    void Add(const std::u16string& path, Bytes bytes) { m_files[path] = std::move(bytes); }
    size_t Pending() const { return m_reads.size(); }
    // Reads of the file fail (the file is still there).
    void FailReads(const std::u16string& path) { m_failing[path] = true; }
    // While held, polling a read does not finish it.
    void Hold(bool held) { m_held = held; }

    // Finishes the reads started so far and delivers their notifications.
    static void Pump() {
        std::vector<Read> reads;
        reads.swap(s_self->m_reads);
        for (Read& read : reads) {
            if (!read.bytes.empty())
                memcpy(read.buffer, read.bytes.data(), read.bytes.size());
            if (read.failing)
                read.record->Fail();
            else if (read.record->BeginLoad())
                read.record->Complete();
            read.record->Release();
        }
        AssetPumpNotifications();
    }

private:
    // A polled read finishes the reads started so far, as a backend's own
    // threads would have by then.
    class CRecord final : public Asset::CLoadRecord {
    public:
        using CLoadRecord::CLoadRecord;
        bool IsReady() override {
            if (s_self && !s_self->m_held)
                Pump();
            return CLoadRecord::IsReady();
        }
    };
    struct Read {
        Asset::CLoadRecord* record;
        Bytes bytes;
        void* buffer;
        bool failing;
    };
    static bool GetInfo(const wchar* path, AssetInfo* info) {
        auto it = s_self->m_files.find(path);
        if (it == s_self->m_files.end())
            return false;
        if (info)
            info->bytes = it->second.size();
        return true;
    }
    static void Load(const wchar* path, uint32_t bytes, void* buffer, IAssetLoadNotify* notify,
                     IAssetHandle** outHandle) {
        Bytes data = s_self->m_files[path];
        data.resize(bytes);
        auto* record = new CRecord(bytes, buffer, notify);
        record->AddRef();
        if (outHandle) {
            record->AddRef();
            *outHandle = record;
        }
        s_self->m_reads.push_back({record, std::move(data), buffer, s_self->m_failing.count(path) != 0});
    }

    static inline CFakeAssets* s_self;
    std::map<std::u16string, Bytes> m_files;
    std::vector<Read> m_reads;
    std::map<std::u16string, bool> m_failing;
    bool m_held = false;
};

// A five-pointed star drawn in one stroke (each corner joined to the one
// after next) around the origin: its outline crosses itself, and its centre
// is wound twice.
inline std::vector<Vec2> StarOutline(float radius) {
    std::vector<Vec2> points;
    for (int i = 0; i < 5; ++i) {
        const float a = 1.5707964f + static_cast<float>(i) * 2.5132742f;  // 90 + 144 i degrees
        points.push_back(Vec2{radius * std::cos(a), radius * std::sin(a)});
    }
    return points;
}

}  // namespace MapTest
