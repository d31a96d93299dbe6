#pragma once
// For tests of file textures: an asset backend over files held in memory
// whose reads end when the asset notifications are pumped, and image files
// written by the image library's own encoders.

#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Services/Asset/Asset.h"
#include "Services/Asset/AssetMemoryBackend.h"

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

using CMemoryAssets = AssetTest::CMemoryAssets;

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

// A DDS volume file of depth slices, each the plain file's level chain.
inline Bytes VolumeFile(const Bytes& dds, uint32_t depth) {
    Bytes volume = dds;
    const uint32_t caps = 0x200000;
    std::memcpy(&volume[112], &caps, 4);
    std::memcpy(&volume[24], &depth, 4);
    for (uint32_t slice = 1; slice < depth; ++slice)
        volume.insert(volume.end(), dds.begin() + 128, dds.end());
    return volume;
}

}  // namespace GrTest
