/*
 * Stands in for the real cube map graphics and builds packfile bytes in memory. A
 * CFakeCubeGraphics installs itself for its lifetime, serves images registered by name and records
 * the calls made on it for a test to check. CCubeChunkBuilder and WriteV2Chunk fill chunk
 * structures and pass them to WritePack, which returns the finished file as bytes.
 */
#pragma once
// For tests and fuzz seeds: a graphics layer of recorded cube textures with
// images made in memory, and cube chunks written by the packfile writer.

#include "Engine/Map/CubeMap/CubeMapLayouts.h"
#include "Engine/Map/CubeMap/CubeMapManager.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace CubeMapTest {

using Bytes = std::vector<uint8_t>;
using namespace NMap;

// Images are named; an image of height other than its size is not square.
// Textures are tokens that are never touched.
class CFakeCubeGraphics final : public ICubeMapGraphics {
public:
    // Construction installs the object and destruction sets the graphics to null, not to an
    // earlier one, so two fakes must not overlap in lifetime.
    CFakeCubeGraphics() { CubeMapGraphicsSet(this); }
    ~CFakeCubeGraphics() override { CubeMapGraphicsSet(nullptr); }
    CFakeCubeGraphics(const CFakeCubeGraphics&) = delete;
    CFakeCubeGraphics& operator=(const CFakeCubeGraphics&) = delete;

    struct Image {
        uint32_t size;
        uint8_t value;
        uint32_t height;
    };
    // A height of 0 means square; adding a name again replaces its image. Add(u"a", 16, 200) is 16
    // by 16, and a fourth argument of 8 makes it 16 by 8.
    void Add(const std::u16string& name, uint32_t size, uint8_t value, uint32_t height = 0) {
        images[name] = Image{size, value, height ? height : size};
    }

    bool LoadCubeImage(const wchar* name, CCubeMapSample* sample, uint32_t* width, uint32_t* height) override {
        // Counted before the lookup, so failed loads show up too.
        ++loads[name];
        auto it = images.find(name);
        if (it == images.end())
            return false;
        *width = it->second.size;
        *height = it->second.height;
        // A non-square image reports success with its dimensions but leaves the sample
        // unallocated; the caller has to compare width and height.
        if (it->second.height != it->second.size)
            return true;
        sample->Allocate(it->second.size, CUBE_MAP_MAX_LEVELS);
        CubeMapImage& image = sample->Image();
        for (uint32_t f = 0; f < CUBE_MAP_FACES; ++f) {
            for (uint32_t l = 0; l < image.levels; ++l) {
                // The edge halves per level and stops at 1: size 8 gives 8, 4, 2, 1, 1. At 4 bytes
                // a pixel, level 1 fills 4 * 4 * 4 = 64 bytes.
                const uint32_t edge = image.size >> l ? image.size >> l : 1;
                memset(image.bits[f][l], it->second.value, static_cast<size_t>(edge) * edge * 4);
            }
        }
        return true;
    }
    CIGrTexture* CreateCubeTexture(const CubeMapImage&) override {
        created = Token();
        return created;
    }
    void UpdateCubeTexture(CIGrTexture*, const CubeMapImage&, uint32_t faceMask) override {
        updates.push_back(faceMask);
    }
    CIGrTexture* CreateFallbackTexture() override {
        fallback = Token();
        return fallback;
    }
    // References are counted but free nothing, so a test can compare the two totals.
    void AddRef(CIGrTexture*) override { ++addRefs; }
    void Release(CIGrTexture*) override { ++releases; }
    void BindSlot1(CIGrTexture* texture) override { bound = texture; }

    std::map<std::u16string, Image> images;
    std::map<std::u16string, uint32_t> loads;
    std::vector<uint32_t> updates;
    CIGrTexture* created = nullptr;
    CIGrTexture* fallback = nullptr;
    CIGrTexture* bound = nullptr;
    uint32_t addRefs = 0;
    uint32_t releases = 0;

private:
    // Gives out addresses inside m_tokens, distinct and non-null until the ninth call, which
    // returns the first again.
    CIGrTexture* Token() { return reinterpret_cast<CIGrTexture*>(&m_tokens[m_next++ % 8]); }
    uint64_t m_tokens[8] = {};
    uint32_t m_next = 0;
};

// The layout must describe the structure behind root. The result is a copy, independent of the
// writer and its output array.
inline Bytes WritePack(uint32_t version, const PackTypeDef* layout, const void* root) {
    NPackFile::CPackFile* pf = PackFileCreate(PackChunkId("mapc"));
    pf->WriteChunk(MAP_CHUNK_CUBE, version, layout, root);
    TFArray<uint8_t> out;
    pf->Write(&out);
    pf->Release();
    return Bytes(out.Ptr(), out.Ptr() + out.Count());
}

class CCubeChunkBuilder {
public:
    void AddSample(Vec3 position, const wchar* day, const wchar* night, const wchar* dayScript,
                   const wchar* nightScript, uint64_t env) {
        // The names are kept as pointers, so the strings must live until Write has returned.
        m_samples.push_back(MapCubeSampleData{position, day, night, dayScript, nightScript, env});
    }
    void AddParams(const wchar* volume) { m_params.push_back(MapCubeParamsData{0xFF808080u, 1, 1, 2, volume}); }
    Bytes Write() {
        // The root points straight into the two vectors, which stay unchanged while WritePack
        // runs.
        MapCubeChunkData root{{static_cast<uint32_t>(m_samples.size()), m_samples.data()},
                              {static_cast<uint32_t>(m_params.size()), m_params.data()}};
        return WritePack(MAP_CUBE_CHUNK_VERSION, Layout::PackMapCubeMapV3, &root);
    }

private:
    std::vector<MapCubeSampleData> m_samples;
    std::vector<MapCubeParamsData> m_params;
};

// A version 2 chunk of one sample.
inline Bytes WriteV2Chunk(Vec3 position, const wchar* day, const wchar* night) {
    // Packed, so the names follow the position without alignment padding.
    struct __attribute__((packed)) SampleV2 {
        Vec3 position;
        const wchar* names[4];
    };
    struct __attribute__((packed)) RootV2 {
        PackArray<SampleV2> samples;
        PackArray<uint8_t> params;
    };
    SampleV2 sample{position, {day, night, nullptr, nullptr}};
    // The params array is empty, so its element type does not matter.
    RootV2 root{{1, &sample}, {0, nullptr}};
    return WritePack(2, Layout::PackMapCubeMapV2, &root);
}

}  // namespace CubeMapTest
