/*
 * Turns plain vectors that describe races into the bytes of a composite packfile and loads such
 * bytes. A test fills a Table with Race records, using Entry and Variant for the parts; Write
 * copies their fields into the file's record types and returns the packed bytes, which Load opens
 * and hands to the composite data code. Until Write returns, the records only point into the
 * vectors of the test, so these must stay alive and unchanged in size.
 */
#pragma once
// Writes small composite data files for tests: races with their parts,
// faces, hair, beards and variants, through the packfile writer.

#include "Game/Composite/Data/CpsData.h"
#include "Game/Composite/Data/CpsFilter.h"
#include "Services/Packfile/PackFile.h"

#include <deque>
#include <vector>

namespace CpsTest {

// A parent of 0 means no parent. Strings are held as bare pointers and have to outlive the call to
// Write, as literals do.
struct Race {
    uint64_t token = 0;
    uint64_t parent = 0;
    const wchar* skeleton = nullptr;
    const wchar* hairPalette = nullptr;
    const wchar* skinPalette = nullptr;
    const wchar* patternPalette = nullptr;
    std::vector<uint64_t> beards, ears, faces, hair;
    std::vector<CpsEntry> entries;
    std::vector<CpsVariant> variants;
    std::vector<const wchar*> bodySetNames;
    std::vector<CpsBoneScaleSet> bodySets;
    // One per face, or none.
    std::vector<CpsBoneScaleSet> faceSets;
    std::vector<CpsSkinPattern> skinPatterns;
};

// Fields not passed in are zero: no masks, material 0 for each channel and blit rect set 0, which
// is the set that Write adds by default.
inline CpsEntry Entry(uint64_t token, uint8_t type, uint8_t flags = 0) {
    CpsEntry entry = {};
    entry.token = token;
    entry.type = type;
    entry.flags = flags;
    return entry;
}

// The default of -1 means no bone scales, so a variant made without an index needs no bone-scale
// set in the table.
inline CpsVariant Variant(uint64_t token, int32_t boneScaleIndex = -1) {
    CpsVariant variant = {};
    variant.token = token;
    variant.boneScaleIndex = boneScaleIndex;
    return variant;
}

// Gives a view of the vector and copies nothing, so the result is stale once the vector grows or
// is destroyed. An empty vector gives a null pointer with count 0, since data() on its own may
// return something else.
template <typename T>
PackArray<T> Array(std::vector<T>& items) {
    return {static_cast<uint32_t>(items.size()), items.empty() ? nullptr : items.data()};
}

struct Table {
    std::vector<Race> races;
    std::vector<CpsBoneScaleSet> boneScaleSets;
    // One blit rect set is written unless the test gives its own.
    std::vector<CpsBlitRectSet> blitRectSets;

    std::vector<uint8_t> Write() {
        // List i holds the rects from bounds[i] up to bounds[i + 1]. With zeros everywhere and a 1
        // at the end, each list is empty except the last, which holds the one rect.
        std::vector<uint8_t> bounds(COMPOSITE_BLIT_LISTS + 1, 0);
        bounds[COMPOSITE_BLIT_LISTS] = 1;
        std::vector<CpsRect> rects = {{0, 0, 16, 16}};
        if (blitRectSets.empty())
            blitRectSets.push_back({0, 64, 64, Array(bounds), Array(rects)});
        std::vector<CpsRaceData> data;
        // The loop must take each race by reference: the record points into the race's vectors,
        // and those of a copy would be gone after the pass.
        for (Race& race : races) {
            CpsRaceData record = {};
            record.raceToken = race.token;
            record.parentRace = race.parent;
            record.skeletonFile = race.skeleton;
            record.hairPalette = race.hairPalette;
            record.skinPalette = race.skinPalette;
            record.patternPalette = race.patternPalette;
            record.beards = Array(race.beards);
            record.ears = Array(race.ears);
            record.faces = Array(race.faces);
            record.hair = Array(race.hair);
            record.entries = Array(race.entries);
            record.variants = Array(race.variants);
            record.bodySetNames = Array(race.bodySetNames);
            record.bodySets = Array(race.bodySets);
            record.faceSets = Array(race.faceSets);
            record.skinPatterns = Array(race.skinPatterns);
            data.push_back(record);
        }
        CpsTable table = {};
        table.blitRectSets = Array(blitRectSets);
        table.boneScaleSets = Array(boneScaleSets);
        // Taken only after the loop, because adding a record can move the whole vector.
        table.raceData = Array(data);
        // This id names the type of the file; the chunk inside it has its own id, CPS_CHUNK_COMP.
        NPackFile::CPackFile* pack = PackFileCreate(PackChunkId("cmpc"));
        pack->WriteChunk(CPS_CHUNK_COMP, COMPOSITE_DATA_VERSION, CPS_TABLE_V13, &table);
        TFArray<uint8_t> bytes;
        pack->Write(&bytes);
        pack->Release();
        return std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count());
    }
};

// Loads the bytes as the composite table.
inline bool Load(const std::vector<uint8_t>& bytes) {
    NPackFile::CPackFile* pack =
        bytes.empty() ? nullptr : PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
    // A table from an earlier load is dropped here too, so bytes that cannot be opened leave
    // nothing loaded, just as a refused table does.
    if (!pack) {
        CompositeDataUnload();
        return false;
    }
    const bool loaded = CompositeDataLoadPackFile(pack);
    pack->Release();
    return loaded;
}

}  // namespace CpsTest
