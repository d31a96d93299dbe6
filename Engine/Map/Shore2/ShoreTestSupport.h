/*
 * Turns a list of Chain descriptions into the bytes of a complete map packfile. WriteShore fills
 * one MapShoreChainData per Chain, packs the records end to end at the stride of the requested
 * version, hands them to a CPackFile as the shore chunk and returns the written bytes. The records
 * borrow pointers from the chains and from local name lists, so both have to outlive the write.
 */
#pragma once
// For tests and fuzz seeds: shore chunks written by the packfile writer.

#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Shore2/ShoreLayouts.h"
#include "Services/Packfile/PackFile.h"

#include <cstddef>
#include <cstring>
#include <deque>
#include <vector>

namespace ShoreTest {

using Bytes = std::vector<uint8_t>;

struct Chain {
    std::vector<Vec2> points;
    bool looped = false;
    float offset = 0;
    float simplify[3] = {150, 300, 0.98f};
    const char16_t* material = nullptr;
    std::vector<const char16_t*> textures;
};

// A map packfile holding one shore chunk of these chains (version 2 leaves
// the simplify values out).
inline Bytes WriteShore(const std::vector<Chain>& chains, uint32_t version = NMap::MAP_SHORE_CHUNK_VERSION) {
    std::vector<NMap::MapShoreChainData> records;
    // A deque, because adding at its end leaves the earlier lists where they are. The records keep
    // the address and data pointer of these lists.
    std::deque<std::vector<const wchar*>> names;
    for (const Chain& c : chains) {
        NMap::MapShoreChainData r{};
        r.offset = c.offset;
        r.opacity = 1;
        r.animationSpeed = 0.5f;
        r.edgeSize = {64, 32};
        r.flags = c.looped ? NMap::MAP_SHORE_CHAIN_LOOPED : 0;
        r.points = {static_cast<uint32_t>(c.points.size()), const_cast<Vec2*>(c.points.data())};
        r.materialFilename = c.material;
        std::vector<const wchar*>& list = names.emplace_back(c.textures.begin(), c.textures.end());
        r.textureFilenames = {static_cast<uint32_t>(list.size()), list.data()};
        r.restTime = 0.25f;
        const Vec2 fades[4] = {{0, 0.5f}, {0.25f, 0.75f}, {0.5f, 1}, {0.75f, 1}};
        for (int k = 0; k < 4; ++k)
            r.fadeRanges[k] = fades[k];
        r.simplifyDistMin = c.simplify[0];
        r.simplifyDistMax = c.simplify[1];
        r.simplifyDot = c.simplify[2];
        records.push_back(r);
    }
    // A version 2 record is the current one without its last three fields.
    const size_t stride = version == 2 ? offsetof(NMap::MapShoreChainData, simplifyDistMin)
                                       : sizeof(NMap::MapShoreChainData);
    std::vector<uint8_t> packed(records.size() * stride);
    for (size_t i = 0; i < records.size(); ++i)
        memcpy(packed.data() + i * stride, &records[i], stride);
    // The count is in records although the element type is a byte: two chains give a count of 2,
    // whatever the stride. The pack layout chosen below has to match that stride.
    PackArray<uint8_t> root{static_cast<uint32_t>(records.size()), packed.data()};
    NPackFile::CPackFile* pf = PackFileCreate(PackChunkId("mapc"));
    pf->WriteChunk(NMap::MAP_CHUNK_SHORE, version,
                   version == 2 ? NMap::Layout::PackMapShoreV2 : NMap::Layout::PackMapShoreV3, &root);
    TFArray<uint8_t> out;
    pf->Write(&out);
    pf->Release();
    return Bytes(out.Ptr(), out.Ptr() + out.Count());
}

}  // namespace ShoreTest
