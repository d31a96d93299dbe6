#pragma once
// In-memory records of older map chunk versions, as the loader converts
// them, for the tests and the fuzz seeds that write such chunks.

#include "Core/Basics/Vector.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>

namespace MapTest::Old {

// Version 11 records: no layer type, page table, colour offsets, broad phase.
struct __attribute__((packed)) ZoneModelV13 {
    const wchar* filename;
    float probability;
    uint32_t flags;
};
struct __attribute__((packed)) ZoneLayerV12 {
    uint8_t height, width, radiusGround, sortGroup, tiling;
    Vec2 scaleRange;
    float probability;
    Vec2 fadeRange;
    Vec2 rotRange[3];
    uint8_t noise;
    uint32_t layerFlags;
    PackArray<ZoneModelV13> modelArray;
    ZoneModelV13* subModel;
};
struct __attribute__((packed)) ZoneDefV12 {
    const wchar* defFilename;
    uint32_t token;
    PackArray<ZoneLayerV12> layerDefArray;
    uint64_t timeStamp;
};
struct __attribute__((packed)) ZoneV15 {
    uint32_t zoneFlags;
    uint32_t vertRect[4];
    uint8_t rest[81];
};
struct __attribute__((packed)) ZonesV12 {
    PackArray<ZoneDefV12> zoneDefArray;
    PackArray<ZoneV15> zoneArray;
};

// Version 1 decals: one texture scale and offset for both UV sets.
struct __attribute__((packed)) DecalV1 {
    Vec3 position, extents, rotation;
    Vec2 textureScale, textureOffset;
    const wchar* materialFilename;
    PackArray<const wchar*> textureFilenames;
    uint32_t flags;
};

// Version 5 props: 16-bit distances, no colour, the tool grouping fields.
struct __attribute__((packed)) PropV5 {
    const wchar* filename;
    uint64_t guid;
    Vec3 position;
    Vec3 rotation;
    float scale;
    uint16_t lod1, lod2;
    uint32_t flags;
    uint8_t byte;
};
struct __attribute__((packed)) AnimV5 {
    PropV5 prop;
    uint64_t animSequence;
};
struct __attribute__((packed)) ToolV5 {
    uint64_t guid;
    uint32_t layerMask;
    uint8_t glomType;
    uint64_t glomTargetId;
    Vec3 glomOrigin;
    Vec3 glomClipScale;
};
struct __attribute__((packed)) PropsV5 {
    PackArray<PropV5> propArray;
    PackArray<AnimV5> propAnimArray;
    PackArray<ToolV5> propToolArray;
};

}  // namespace MapTest::Old
