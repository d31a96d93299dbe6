/*
 * Turns stored map records into runtime zone definitions and zones, then answers lookups on them.
 * The definition table keeps definitions by token and is seeded with a generic one under token 0,
 * which lookups fall back on. A zone holds a definition token, its rectangles in vertices, world
 * units and chunks, and its own copies of the code and collision arrays. A zone must be loaded
 * before its rows can be decoded or its collision offsets looked up, since both work from the
 * rectangles and arrays that loading fills.
 */
#include "Engine/Map/Zones/ZoneData.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/ChunkText.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/MapTypes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace NMap {

namespace {

// Each row pairs a stored bit with its runtime bit. Most move, so stored flags can't be used
// directly: 0x24 holds 0x4 and 0x20, which become 0x8 and 0x80, giving 0x88.
constexpr uint32_t MODEL_FLAG_MAP[][2] = {
    {0x1, 0x1},         {0x2, 0x2},       {0x4, 0x8},         {0x8, 0x10},     {0x10, 0x40},
    {0x20, 0x80},       {0x80, 0x400},    {0x100, 0x800},     {0x200, 0x100},  {0x400, 0x2000},
    {0x800, 0x4000},    {0x1000, 0x8000}, {0x2000, 0x10000},  {0x10000, 0x80000}, {0x20000, 0x20},
    {0x40000, 0x1000},  {0x80000, 0x20000}, {0x100000, 0x40000}, {0x200000, 0x4},
};
// The margin above 1 lets through sums that pass one only by float rounding.
constexpr float MAX_TOTAL_PROBABILITY = 1.001f;
constexpr uint32_t MAX_MODELS_PER_LAYER = 8;
constexpr uint32_t GENERIC_MODELS = 8;

// File names are interned and flags translated here, so both listed models and the sub-model of a
// layer must come through this function to end up in runtime form.
ZoneModel ModelFrom(const MapZoneModelData& stored) {
    ZoneModel model{};
    model.fileName = MapInternChunkText(stored.filename);
    model.flags = ZoneModelFlagsFromStored(stored.flags);
    model.probability = stored.probability;
    model.hslOffset = stored.hslOffset;
    model.zOffsets[0] = stored.zOffsets[0];
    model.zOffsets[1] = stored.zOffsets[1];
    return model;
}

// The stored type is one higher than the runtime type for 1 to 3. Type 0 depends on tiling:
// without tiling it becomes 2, with tiling 0. Unknown types also become 0.
uint32_t LayerType(uint8_t type, uint8_t tiling) {
    switch (type) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return type == 0 && tiling == 0 ? 2 : 0;
    }
}

}  // namespace

// Stored bits with no row in the table, such as 0x40, are dropped silently.
uint32_t ZoneModelFlagsFromStored(uint32_t stored) {
    uint32_t flags = 0;
    for (const auto& bit : MODEL_FLAG_MAP)
        if (stored & bit[0])
            flags |= bit[1];
    return flags;
}

// The definition owns its layers and pages through raw pointers. The page dictionary exists only
// when the record had a page table, hence the test.
ZoneDef::~ZoneDef() {
    for (ZoneLayer* layer : layers)
        MemDelete(layer);
    if (pages) {
        for (auto it = pages->begin(); it != pages->end(); ++it)
            MemDelete(it.Value());
        MemDelete(pages);
    }
}

//============================================================================
// Definitions
//============================================================================

CZoneDefTable::CZoneDefTable() {
    // Builds the fallback definition. Its eight models share one file name and have probability
    // 0.125 each, which adds up to exactly one.
    auto* generic = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, ZoneDef)();
    const wchar* name = FileTableIntern(u"Temp/GenericModel.amdl2");
    for (uint32_t l = 0; l < MAX_LAYERS_PER_ZONE; ++l) {
        auto* layer = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, ZoneLayer)();
        for (uint32_t m = 0; m < GENERIC_MODELS; ++m)
            layer->models.Add(ZoneModel{name, 0, 1.0f / GENERIC_MODELS, {0, 0, 0}, {0, 0}});
        layer->totalProbability = 1.0f;
        generic->layers.Add(layer);
    }
    // Token 0 is taken from the start, so Load refuses a record with that token as a duplicate and
    // the fallback stays in place.
    m_defs.Set(0, generic);
}

CZoneDefTable::~CZoneDefTable() {
    for (auto it = m_defs.begin(); it != m_defs.end(); ++it)
        MemDelete(it.Value());
}

// An unknown token yields the generic definition instead of null. The const_cast serves only to
// call the dictionary's Find; nothing is changed through it. The table keeps ownership of the
// result.
const ZoneDef* CZoneDefTable::Find(uint32_t token) const {
    auto& defs = const_cast<TDictionary<uint32_t, ZoneDef*>&>(m_defs);
    ZoneDef** found = defs.Find(token);
    return found ? *found : *defs.Find(0);
}

// The checks that can refuse a record come before any allocation or change to the table, so a
// false return leaves it as it was. True can also mean a definition whose layers were cut short.
bool CZoneDefTable::Load(const MapZoneDefData& record) {
    const uint32_t token = record.token;
    if (m_defs.Find(token)) {
        LogPrintf(LOG_ERROR, "Map: two zone definitions have the token %u; the second is ignored", token);
        return false;
    }
    if (record.layerDefArray.count > MAX_LAYERS_PER_ZONE) {
        LogPrintf(LOG_ERROR, "Map: zone definition %u has %u layers, more than %u "
                             "(pack.layerDefCount <= MAX_LAYERS_PER_ZONE); it is ignored",
                  token, record.layerDefArray.count, MAX_LAYERS_PER_ZONE);
        return false;
    }
    for (uint32_t l = 0; l < record.layerDefArray.count; ++l) {
        uint32_t flags;
        // Copied bytewise because the stored layer need not be aligned for a direct read of the
        // field.
        memcpy(&flags, reinterpret_cast<const uint8_t*>(&record.layerDefArray.data[l]) +
                           offsetof(MapZoneLayerDefData, layerFlags), sizeof(flags));
        // One bad layer rejects the whole definition, not just that layer.
        if (flags & ~ZONE_LAYER_FLAGS_MASK) {
            LogPrintf(LOG_ERROR, "Map: zone definition %u layer %u has the flags 0x%x, beyond bit 8 "
                                 "(layerFlags == dataFlags); it is ignored", token, l, flags);
            return false;
        }
    }
    const uint32_t layerCount = record.layerDefArray.count;
    // Uses the stored layer count, so the maximum can exceed the number of layers kept when a
    // model limit stops the loop below early.
    m_maxLayers = std::max(m_maxLayers, layerCount);

    auto* def = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, ZoneDef)();
    def->token = token;
    // Set when a model limit is hit. It stops further layers, but the layer in progress is still
    // added with the models it has, and the page table is still read.
    bool full = false;
    for (uint32_t l = 0; l < record.layerDefArray.count && !full; ++l) {
        MapZoneLayerDefData stored;
        memcpy(&stored, &record.layerDefArray.data[l], sizeof(stored));
        auto* layer = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, ZoneLayer)();
        layer->materialName = MapInternChunkText(stored.materialname);
        layer->type = LayerType(stored.type, stored.tiling);
        layer->height = stored.height;
        layer->width = stored.width;
        layer->radiusGround = stored.radiusGround;
        layer->sortGroup = stored.sortGroup;
        layer->tiling = stored.tiling;
        layer->scaleRange = stored.scaleRange;
        layer->probability = stored.probability;
        layer->fadeRange = stored.fadeRange;
        memcpy(layer->rotRange, stored.rotRange, sizeof(layer->rotRange));
        memcpy(layer->hslRanges, stored.hslRanges, sizeof(layer->hslRanges));
        layer->instanceScaleJitter = stored.instanceScaleJitter;
        layer->noise = stored.noise;
        layer->layerFlags = stored.layerFlags;
        layer->models.SetGrowStep(9);
        // The sub-model is optional and kept apart: it counts neither toward the eight models nor
        // toward the total probability.
        if (stored.subModel) {
            MapZoneModelData sub;
            memcpy(&sub, stored.subModel, sizeof(sub));
            layer->hasSubModel = true;
            layer->subModel = ModelFrom(sub);
        }
        for (uint32_t m = 0; m < stored.modelArray.count; ++m) {
            MapZoneModelData model;
            memcpy(&model, &stored.modelArray.data[m], sizeof(model));
            // Codes name at most eight models; a layer's probabilities add
            // up to one. Either limit ends the definition's loading here.
            if (layer->models.Count() == MAX_MODELS_PER_LAYER) {
                LogPrintf(LOG_ERROR, "Map: zone definition %u layer %u has more than %u models; the rest of the "
                                     "definition is not loaded", token, l, MAX_MODELS_PER_LAYER);
                full = true;
                break;
            }
            // Tested before adding, so the kept total never passes the limit. With 0.9 so far, a
            // model of 0.1 fits, while one of 0.2 would give 1.1 and ends the layers without a log
            // line.
            if (layer->totalProbability + model.probability > MAX_TOTAL_PROBABILITY) {
                full = true;
                break;
            }
            layer->totalProbability += model.probability;
            layer->models.Add(ModelFrom(model));
        }
        def->layers.Add(layer);
    }

    // The pointer leads to an array header, which is copied out before its count and data are
    // used.
    if (const auto* table = static_cast<const uint8_t*>(record.pageTable)) {
        PackArray<MapZonePageDataRaw> pages;
        memcpy(&pages, table, sizeof(pages));
        using PageTable = TDictionary<uint64_t, ZonePage*>;
        def->pages = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, PageTable)(16);
        for (uint32_t p = 0; p < pages.count; ++p) {
            MapZonePageDataRaw stored;
            memcpy(&stored, &pages.data[p], sizeof(stored));
            auto* page = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, ZonePage)();
            page->chunkCoord[0] = stored.chunkCoord[0];
            page->chunkCoord[1] = stored.chunkCoord[1];
            page->defToken = token;
            page->seed = stored.seed;
            const uint32_t cells = stored.flags.count;
            // Surplus cells are cut off and missing ones stay zero from the memset, so a page of
            // the wrong size is still kept.
            const uint32_t n = std::min<uint32_t>(cells, sizeof(page->codes));
            if (cells != sizeof(page->codes))
                LogPrintf(LOG_ERROR, "Map: a page of zone definition %u has %u cells instead of %u; the rest are empty",
                          token, cells, static_cast<uint32_t>(sizeof(page->codes)));
            memset(page->codes, 0, sizeof(page->codes));
            if (n)
                memcpy(page->codes, stored.flags.data, n);
            // The first coordinate fills the low 32 bits and the second the high 32, so chunk (3,
            // 2) has the key 0x200000003. The cast must come before the shift, which would
            // otherwise be too wide for a 32-bit value.
            const uint64_t key = stored.chunkCoord[0] | (static_cast<uint64_t>(stored.chunkCoord[1]) << 32);
            // For a repeated chunk the later page wins. The old one is freed first, as the
            // dictionary holds raw pointers and Set would lose it.
            if (ZonePage** old = def->pages->Find(key))
                MemDelete(*old);
            def->pages->Set(key, page);
        }
    }
    // From here the table owns the definition and frees it in its destructor.
    m_defs.Set(token, def);
    return true;
}

//============================================================================
// Zones
//============================================================================

bool CZone::Load(const MapZoneData& record, const RectF& mapRect) {
    memcpy(m_vertRect, record.vertRect, sizeof(m_vertRect));
    // Equal edges pass, so a zone may have zero width or height.
    if (m_vertRect[2] < m_vertRect[0] || m_vertRect[3] < m_vertRect[1]) {
        LogPrintf(LOG_ERROR, "Map: a zone has the vertex rectangle (%u, %u, %u, %u) (MathRectIsValid(rect)); it is "
                             "ignored", m_vertRect[0], m_vertRect[1], m_vertRect[2], m_vertRect[3]);
        return false;
    }
    m_broadId = record.broadId;
    m_seed = record.seed;
    // Zero is the table's generic entry, so a zone stored without a token asks for definition 1
    // instead, and gets the generic one only if 1 isn't loaded.
    m_defToken = record.defToken ? record.defToken : 1;
    m_worldRect = RectF{mapRect.x0 + static_cast<float>(m_vertRect[0]) * ZONE_VERTEX_DIMS,
                        mapRect.y0 + static_cast<float>(m_vertRect[1]) * ZONE_VERTEX_DIMS,
                        mapRect.x0 + static_cast<float>(m_vertRect[2]) * ZONE_VERTEX_DIMS,
                        mapRect.y0 + static_cast<float>(m_vertRect[3]) * ZONE_VERTEX_DIMS};
    // The chunk rectangle covers every chunk touched: lower edges round down, upper edges round up
    // and are exclusive. Vertices 10 to 70 give chunks 0 to 3. The 64-bit sum keeps the +31 from
    // wrapping near the top of the range.
    m_chunkRect[0] = m_vertRect[0] / 32;
    m_chunkRect[1] = m_vertRect[1] / 32;
    m_chunkRect[2] = static_cast<uint32_t>((static_cast<uint64_t>(m_vertRect[2]) + 31) / 32);
    m_chunkRect[3] = static_cast<uint32_t>((static_cast<uint64_t>(m_vertRect[3]) + 31) / 32);
    m_codes.SetCount(record.flags.count);
    if (record.flags.count)
        memcpy(m_codes.Ptr(), record.flags.data, record.flags.count);
    // An empty row index means the codes are stored flat, one byte per cell; otherwise they are
    // pairs of run length and value. DecodeRow chooses by this count.
    m_rowIndex.SetCount(record.encodeData.count);
    if (record.encodeData.count)
        memcpy(m_rowIndex.Ptr(), record.encodeData.data, record.encodeData.count * sizeof(ZoneRowIndex));
    m_collideOffsets.SetCount(record.offsetData.count);
    if (record.offsetData.count)
        memcpy(m_collideOffsets.Ptr(), record.offsetData.data, record.offsetData.count * sizeof(uint16_t));
    if (record.collideData.count) {
        m_collide.SetCount(record.collideData.count);
        memcpy(m_collide.Ptr(), record.collideData.data, record.collideData.count * sizeof(Vec3));
        // Marks that collision data is present; GetCollideOffset fails without this bit.
        m_flags |= 2;
    }
    return true;
}

// Takes map-wide chunk coordinates and leaves the index untouched on failure. Slots run row by row
// within the chunk rectangle: for chunks (2, 1) to (5, 4), chunk (4, 2) is slot 1 * 3 + 2 = 5.
bool CZone::GetCollideOffset(uint32_t cx, uint32_t cy, uint32_t* index) const {
    if (!(m_flags & 2) || cx < m_chunkRect[0] || cx >= m_chunkRect[2] || cy < m_chunkRect[1] || cy >= m_chunkRect[3])
        return false;
    const uint64_t slot = static_cast<uint64_t>(cy - m_chunkRect[1]) * (m_chunkRect[2] - m_chunkRect[0]) +
                          (cx - m_chunkRect[0]);
    if (slot >= m_collideOffsets.Count())
        return false;
    *index = m_collideOffsets[static_cast<uint32_t>(slot)];
    return true;
}

// Columns count from the zone's left edge and endX is exclusive; out must have room for endX -
// startX bytes. A range error leaves out untouched, while a later failure leaves zeros after
// whatever was decoded.
bool CZone::DecodeRow(uint32_t y, uint32_t startX, uint32_t endX, uint8_t* out) const {
    const uint32_t width = m_vertRect[2] - m_vertRect[0];
    const uint32_t height = m_vertRect[3] - m_vertRect[1];
    if (endX > width || y >= height || startX > endX) {
        LogPrintf(LOG_ERROR, "Map: a zone row decode of row %u, %u to %u lies outside the zone (%u by %u)", y, startX,
                  endX, width, height);
        return false;
    }
    const uint32_t want = endX - startX;
    memset(out, 0, want);
    if (!m_rowIndex.Count()) {
        const uint64_t first = static_cast<uint64_t>(y) * width + startX;
        if (first + want > m_codes.Count()) {
            LogPrintf(LOG_ERROR, "Map: a zone's codes end before row %u", y);
            return false;
        }
        memcpy(out, m_codes.Ptr() + first, want);
        return true;
    }
    if (y >= m_rowIndex.Count()) {
        LogPrintf(LOG_ERROR, "Map: a zone's row index ends before row %u", y);
        return false;
    }
    // Runs continue across rows, so a row can begin inside one. With width 10 and pairs (4,7)
    // (8,5) (8,1), row 1 starts at pair 1 with offset 6. Columns 3 to 7 then skip the two
    // remaining 5s and one 1, and yield four 1s.
    uint32_t pair = m_rowIndex[y].pairIndex;
    uint32_t consumed = m_rowIndex[y].offset;  // of the first run, taken by earlier rows
    uint32_t skip = startX;
    uint32_t written = 0;
    while (written < want) {
        // Both bytes of the pair must exist. The 64-bit product keeps a large pair index from
        // wrapping past this test.
        if (2ull * pair + 1 >= m_codes.Count()) {
            LogPrintf(LOG_ERROR, "Map: a zone's encoded codes end inside row %u", y);
            return false;
        }
        const uint32_t length = m_codes[2 * pair];
        const uint8_t value = m_codes[2 * pair + 1];
        // An offset beyond the run's length counts as an empty run instead of wrapping to a huge
        // unsigned length.
        uint32_t run = length > consumed ? length - consumed : 0;
        // Only the row's first run can be partly used by earlier rows.
        consumed = 0;
        ++pair;
        // Equality matters: a run that ends exactly at the start column, or an empty one, has
        // nothing to write.
        if (skip >= run) {
            skip -= run;
            continue;
        }
        run -= skip;
        skip = 0;
        // The last run may reach past the wanted columns or into the next row, so it is clipped to
        // what is left.
        const uint32_t n = std::min(run, want - written);
        memset(out + written, value, n);
        written += n;
    }
    return true;
}

}  // namespace NMap
