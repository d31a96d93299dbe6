#pragma once
// For tests of file textures: an asset backend over files held in memory
// whose reads end when the asset notifications are pumped, and image files
// written by the image library's own encoders.

#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Services/Asset/Asset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace GrTest {

// An ARGB 8888 chain whose level n is filled with byte n + 1.
inline GrTexImage Chain(Coord2u dims, uint32_t levels) {
    GrTexImage image{ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, levels, IMG_MEM_CATEGORY), GR_FORMAT_ARGB_8888, dims,
                     levels};
    for (uint32_t level = 0; level < levels; ++level)
        std::memset(image.bits[level], static_cast<int>(level + 1),
                    ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, dims, level));
    return image;
}

using Bytes = std::vector<uint8_t>;

// An asset backend over files held in memory (names compared without
// case); reads end when the asset notifications are pumped.
class CMemoryAssets {
public:
    CMemoryAssets() {
        Self() = this;
        AssetShutdown();
        AssetSetBackend(GetInfo, Load, Write);
        AssetSetPumpObserver(Pump);
    }
    ~CMemoryAssets() {
        Pump();
        AssetSetPumpObserver(nullptr);
        AssetShutdown();
        Self() = nullptr;
    }
    CMemoryAssets(const CMemoryAssets&) = delete;
    CMemoryAssets& operator=(const CMemoryAssets&) = delete;

    void Put(const std::u16string& path, Bytes bytes) { m_files[Lower(path)] = std::move(bytes); }
    uint32_t Reads() const { return m_reads; }
    // Reads that end as failed, as a source that breaks off would.
    bool failReads = false;

private:
    struct Pending {
        Bytes bytes;
        void* buffer;
        IAssetLoadNotify* notify;
        bool ok;
    };
    static CMemoryAssets*& Self() {
        static CMemoryAssets* s_self;
        return s_self;
    }
    static std::u16string Lower(std::u16string path) {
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
        Bytes data = Self()->m_files[Lower(path)];
        data.resize(bytes);
        Self()->m_pending.push_back({std::move(data), buffer, notify, !Self()->failReads});
    }
    static bool Write(const wchar*, uint32_t, const void*) { return false; }
    static void Pump() {
        std::vector<Pending> pending;
        pending.swap(Self()->m_pending);
        for (Pending& p : pending) {
            if (!p.bytes.empty())
                std::memcpy(p.buffer, p.bytes.data(), p.bytes.size());
            p.notify->OnAssetLoaded(p.buffer, static_cast<uint32_t>(p.bytes.size()), p.ok);
        }
    }
    std::map<std::u16string, Bytes> m_files;
    std::vector<Pending> m_pending;
    uint32_t m_reads = 0;
};

// An image file written by the image library's own encoder; level n of the
// ARGB 8888 chain holds byte n + 1.
inline Bytes ImageFile(const wchar* name, Coord2u dims, uint32_t levels) {
    GrTexImage image = Chain(dims, levels);
    ImgByteArray out;
    EXPECT_EQ(1u, GrImageEncodeByExtension(name, &out, image.bits, image.format, dims, levels, TARGET_PLATFORM_WIN32,
                                           0));
    ImgMemFree(image.bits);
    return Bytes(out.Ptr(), out.Ptr() + out.Count());
}

// A DDS cube file: the six faces of a plain DDS file's level chain.
inline Bytes CubeFile(const Bytes& dds) {
    Bytes cube = dds;
    const uint32_t caps = 0x200 | 0xFC00;
    std::memcpy(&cube[112], &caps, 4);
    for (int face = 1; face < 6; ++face)
        cube.insert(cube.end(), dds.begin() + 128, dds.end());
    return cube;
}

}  // namespace GrTest
