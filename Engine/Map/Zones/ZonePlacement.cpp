/*
 * Expands zone codes into model placements. ZonePlaceChunk walks the vertices a zone shares with a
 * chunk, and ZonePlacePages the cells of each definition's page there; both size the lists, reseed
 * the placer's generator for a vertex and hand its code to Place, which builds the records through
 * Point and Rotation. The draws of a vertex come from that one generator in turn, so adding,
 * dropping or moving a draw changes the later values of that vertex.
 */
#include "Engine/Map/Zones/ZonePlacement.h"

#include "Core/Basics/Rand.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapTypes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace NMap {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float DEG = PI / 180.0f;
constexpr uint32_t CHUNK_VERTS = 32;
constexpr uint32_t FILL_ROWS = 25;
constexpr uint32_t MAX_TILING = 4;

// A fixed generator for the fixed tables.
constexpr uint32_t TableStep(uint32_t x) {
    return x * 1664525u + 1013904223u;
}

// The seed table: fixed values, the first four and the last as the format's
// own table has them.
constexpr std::array<uint32_t, 256> MakeSeedTable() {
    std::array<uint32_t, 256> table{};
    uint32_t x = 0x2545F491u;
    for (uint32_t& v : table)
        v = (x = TableStep(x)) & 0x7FFFFFFFu;
    // Written after the loop, so they replace generated entries without shifting the rest. A
    // changed entry moves the placements of vertices whose seed uses it.
    table[0] = 0x35A9260D;
    table[1] = 0x15CE3E30;
    table[2] = 0x223DF0C1;
    table[3] = 0x2C97D363;
    table[255] = 0x3A8D2396;
    return table;
}
constexpr std::array<uint32_t, 256> SEED_TABLE = MakeSeedTable();

// Fill patterns of 2, 3 and 4 points on the edges of a 48-unit cell.
struct FillTables {
    Vec2 two[FILL_ROWS][2];
    Vec2 three[FILL_ROWS][3];
    Vec2 four[FILL_ROWS][4];
};
// Maps a step to one of 4801 values from -span to span, both ends included; a span of 24 gives
// steps of 0.01.
constexpr float Free(uint32_t* x, float span) {
    *x = TableStep(*x);
    return (static_cast<float>((*x >> 8) % 4801u) / 4800.0f * 2.0f - 1.0f) * span;
}
// Offsets are measured from the cell's centre. The draws share x, so the order of these lines
// decides the values; the fixed rows come last and leave the others alone.
constexpr FillTables MakeFillTables() {
    FillTables t{};
    uint32_t x = 0x6A09E667u;
    for (uint32_t r = 0; r < FILL_ROWS; ++r) {
        t.two[r][0] = {-24, Free(&x, 24)};
        t.two[r][1] = {24, Free(&x, 24)};
        t.three[r][0] = {-32, Free(&x, 24)};
        t.three[r][1] = {0, Free(&x, 24)};
        t.three[r][2] = {32, Free(&x, 24)};
        t.four[r][0] = {-24, Free(&x, 24)};
        t.four[r][1] = {24, Free(&x, 24)};
        t.four[r][2] = {Free(&x, 24), -24};
        t.four[r][3] = {Free(&x, 24), 24};
    }
    t.two[0][0] = {-24, -19.92f};
    t.two[0][1] = {24, -4.86f};
    t.three[1][0] = {-32, 17.41f};
    t.three[1][1] = {0, -16.17f};
    t.three[1][2] = {32, 10.07f};
    return t;
}
constexpr FillTables FILLS = MakeFillTables();

float Lerp(const Vec2& range, float r) {
    return range.x + r * (range.y - range.x);
}

// Caps the models of a fill cell by detail: tiling 4 gives 2, 3 and 4 at details 0, 1 and 2.
// Tiling 5 gives 4 at detail 0 but stays 5 above it, which Place rejects.
uint32_t KindFor(uint8_t tiling, uint32_t detail) {
    if (tiling <= 1)
        return tiling;
    if (detail == 0)
        return tiling == 4 ? 2 : tiling - 1u;
    if (detail == 1)
        return tiling == 4 ? 3 : tiling;
    return tiling;
}

class CPlacer {
public:
    CPlacer(const ZoneDef& def, uint32_t detail, const ZonePlacementWorld& world, TFArray<ZoneLayerList>* lists)
        : m_def(def), m_detail(detail), m_world(world), m_lists(lists) {}

    RandState rand{};

    // A collide record holds the ground normal in x and y and the height in z; null leaves both to
    // the world's callbacks.
    void Place(uint8_t code, float x, float y, const Vec3* collide) {
        const uint32_t layerNumber = ZoneCodeLayer(code);
        if (!layerNumber)
            return;
        const uint32_t modelIndex = ZoneCodeModel(code);
        // Layers count from 1 in a code, with 0 for none. The first test guards the second, which
        // would otherwise index past the layers.
        if (layerNumber > m_def.layers.Count() || modelIndex >= m_def.layers[layerNumber - 1]->models.Count()) {
            LogPrintfAt(LOG_ERROR, __FILE__, __LINE__,
                        "Map: a zone code 0x%02x names layer %u model %u, which definition %u lacks", code,
                        layerNumber - 1, modelIndex, m_def.token);
            return;
        }
        const ZoneLayer& layer = *m_def.layers[layerNumber - 1];
        const ZoneModel& model = layer.models[modelIndex];
        const float r = RandUnitFloat(&rand);
        // Byte 0 lifts by 36 and 255 lowers by 36: offsets 51 and 102 give 36 - 72 * 51 / 255 =
        // 21.6 at r = 0 and 7.2 at r = 1. The points of one fill share this draw.
        const float h = 36.0f - 72.0f * (model.zOffsets[0] + r * (model.zOffsets[1] - model.zOffsets[0])) / 255.0f;
        ZoneLayerList& list = (*m_lists)[layerNumber - 1];
        list.material = layer.materialName;
        list.fadeNear = layer.fadeRange.x * ZoneFadeScale(m_detail);
        list.fadeFar = layer.fadeRange.y * ZoneFadeScale(m_detail);
        list.defToken = m_def.token;
        list.layerIndex = static_cast<uint8_t>(layerNumber - 1);
        if (!ZoneCodeIsFill(code)) {
            ZonePlacementRecord p = Point(layer, model.flags, model.fileName, x, y, h, collide);
            list.listFlags = static_cast<uint16_t>(((layer.layerFlags & 0x10) ? 0 : 2) | ((layer.layerFlags & 0x20) ? 8 : 0) |
                                                   ((layer.layerFlags & 0x80) ? 0x20 : 0) |
                                                   ((layer.layerFlags & 0x100) ? 0x40 : 0));
            list.placements.Add(p);
            // The copy shares the first model's position, rotation, scale and flags. This draw
            // comes last, so a second model does not alter the first one's placement.
            if (layer.hasSubModel && RandUnitFloat(&rand) <= layer.subModel.probability) {
                p.model = layer.subModel.fileName;
                list.placements.Add(p);
            }
            return;
        }
        const uint32_t n = KindFor(layer.tiling, m_detail);
        // The widest fill table has four offsets, so this bound also keeps the reads below inside
        // a row.
        if (!n || n > MAX_TILING) {
            LogPrintfAt(LOG_ERROR, __FILE__, __LINE__, "Map: a zone layer's tiling %u gives %u models per cell "
                        "(fillCount < MAX_TILING)", layer.tiling, n);
            return;
        }
        const uint32_t row = RandRange(&rand, 0, FILL_ROWS - 1);
        const uint32_t count = RandRange(&rand, 1, n);
        const Vec2 single[1] = {{0, 0}};
        const Vec2* offsets = count == 1 ? single : count == 2 ? FILLS.two[row] : count == 3 ? FILLS.three[row]
                                                                                          : FILLS.four[row];
        // Bit 0 stops the jitter in Point, which would break up the pattern; a lone model keeps
        // its own flags and so may still be jittered.
        const uint32_t flags = model.flags | (count > 1 ? 1u : 0u);
        list.listFlags = static_cast<uint16_t>((((layer.layerFlags >> 6) << 4) & 0x70) | (layer.type == 1 ? 5 : 1));
        // The 24 moves from the cell's corner to its centre; single placements stay around the
        // vertex itself.
        for (uint32_t k = 0; k < count; ++k)
            list.placements.Add(Point(layer, flags, model.fileName, x + offsets[k].x + 24.0f, y + offsets[k].y + 24.0f,
                                      h, collide));
    }

private:
    ZonePlacementRecord Point(const ZoneLayer& layer, uint32_t flags, const wchar* modelName, float x, float y,
                              float h, const Vec3* collide) {
        if (!(flags & 1)) {
            x += 24.0f - RandUnitFloatBelow1(&rand) * 48.0f;
            y += 24.0f - RandUnitFloatBelow1(&rand) * 48.0f;
        }
        // Clamping follows the jitter and precedes the height and normal lookups, so both are
        // asked for a point on the map.
        const RectF& m = m_world.mapRect;
        x = x < m.x0 ? m.x0 : x > m.x1 ? m.x1 : x;
        y = y < m.y0 ? m.y0 : y > m.y1 ? m.y1 : y;
        float z = m_world.height ? m_world.height(m_world.context, x, y) : 0.0f;
        // The order sets the priority: 0x8000 brings ground above 0 down to 0 even where a
        // collision record exists, and otherwise the record's height wins. The last case needs
        // both bits: ground at 500 gives a height between 120 and 500, at the cost of one extra
        // draw.
        if ((flags & 0x8000) && z > 0.0f)
            z = 0.0f;
        else if (collide)
            z = collide->z;
        else if ((flags & 0x40) && (flags & 0x4000))
            z = std::fmax(RandUnitFloatBelow1(&rand) * z, 120.0f);
        ZonePlacementRecord p{};
        p.model = modelName;
        p.position = Vec3{x, y, z + h};
        p.rotation = Rotation(layer, flags, x, y, collide);
        const float s = Lerp(layer.scaleRange, RandUnitFloatBelow1(&rand));
        // Rounds to sixteenths above the range's start: in a range of 1 to 2, a draw of 0.4 gives
        // 6.4 sixteenths, so 6, and a scale of 1.375.
        p.scale = layer.scaleRange.x + std::round((s - layer.scaleRange.x) * 16.0f) / 16.0f;
        p.flags = flags;
        return p;
    }

    // Random tilt (0x30) wins over alignment to the ground (0xE), and 0x80 alone counts only when
    // neither applies. Yaw is drawn first in every case, even where 0x100 replaces it, so the
    // later draws keep their places.
    Vec3 Rotation(const ZoneLayer& layer, uint32_t flags, float px, float py, const Vec3* collide) {
        Vec3 r{0, 0, Lerp(layer.rotRange[2], RandUnitFloatBelow1(&rand)) * DEG};
        if (flags & 0x30) {
            for (int axis = 0; axis < 2; ++axis) {
                float a = Lerp(layer.rotRange[axis], RandUnitFloatBelow1(&rand)) * DEG;
                // Without 0x20 each axis spends a second draw on its sign. The half turn is added
                // after the sign, so an x tilt of -10 degrees becomes 170.
                const float sign = (flags & 0x20) ? 1.0f : (RandUnitFloatBelow1(&rand) > 0.5f ? -1.0f : 1.0f);
                a *= sign;
                if (axis == 0 && (flags & 0x80))
                    a += PI;
                (axis == 0 ? r.x : r.y) = a;
            }
        } else if (flags & 0xE) {
            Vec3 n{0, 0, 1};
            if (collide) {
                // The record leaves out the normal's z, which follows from unit length: x = 0.6
                // and y = 0 give 0.8. The test against 0 keeps rounding from producing the root of
                // a negative number.
                const float nz2 = 1.0f - collide->x * collide->x - collide->y * collide->y;
                n = Vec3{collide->x, collide->y, std::sqrt(nz2 > 0 ? nz2 : 0)};
            } else if (m_world.normal) {
                n = m_world.normal(m_world.context, px, py);
            }
            r.x = -std::atan2(n.y, std::sqrt(n.x * n.x + n.z * n.z));
            r.y = std::atan2(n.x, std::sqrt(n.y * n.y + n.z * n.z));
            if (flags & 0x100)
                r.z = -std::atan2(n.y, n.x) - PI / 2;
            // Adds a quarter turn on the axis that leans more, in the direction of the lean. Ties
            // go to x, so flat ground gets PI / 2 there.
            if (flags & 0x4) {
                if (std::fabs(n.y) < std::fabs(n.x))
                    r.y += n.x > 0 ? PI / 2 : -PI / 2;
                else
                    r.x += n.y > 0 ? -PI / 2 : PI / 2;
            }
            // Comes after the quarter turn, so with both bits set that turn shrinks too; yaw is
            // left alone.
            if (flags & 0x8) {
                r.x *= 0.35f;
                r.y *= 0.35f;
            }
        } else if (flags & 0x80) {
            r.x = PI;
        }
        return r;
    }

    const ZoneDef& m_def;
    uint32_t m_detail;
    const ZonePlacementWorld& m_world;
    TFArray<ZoneLayerList>* m_lists;
};

}  // namespace

uint32_t ZoneVertexSeed(uint32_t seed, uint32_t col, uint32_t row, uint32_t i) {
    // For seed 77, column 3, row 4 and i = 100: 3 ^ 16 = 19, shifted to 1216, then 77 ^ 1216 =
    // 1165, shifted by 8 and combined with entry (100 + 12) % 256 = 112.
    return ((seed ^ ((col ^ (row << 2)) << 6)) << 8) ^ SEED_TABLE[(i + row * col) % 256];
}

float ZoneFadeScale(uint32_t detail) {
    constexpr float SCALES[3] = {0.85f, 0.925f, 1.0f};
    return SCALES[detail < 3 ? detail : 2];
}

void ZonePlaceChunk(const CZone& zone, const CZoneDefTable& defs, uint32_t cx, uint32_t cy, uint32_t detail,
                    const ZonePlacementWorld& world, TFArray<ZoneLayerList>* lists) {
    const uint32_t* vr = zone.GetVertRect();
    // Half-open overlap of chunk and zone, in 64 bits so that large chunk indices do not wrap. A
    // zone over columns 10 to 50 gives chunk 1 the columns 32 to 49, and a row never exceeds the
    // 32 entries of codes.
    const uint64_t x0 = std::max<uint64_t>(static_cast<uint64_t>(cx) * CHUNK_VERTS, vr[0]);
    const uint64_t y0 = std::max<uint64_t>(static_cast<uint64_t>(cy) * CHUNK_VERTS, vr[1]);
    const uint64_t x1 = std::min<uint64_t>(static_cast<uint64_t>(cx) * CHUNK_VERTS + CHUNK_VERTS, vr[2]);
    const uint64_t y1 = std::min<uint64_t>(static_cast<uint64_t>(cy) * CHUNK_VERTS + CHUNK_VERTS, vr[3]);
    if (x0 >= x1 || y0 >= y1)
        return;
    const ZoneDef& def = *defs.Find(zone.GetDefToken());
    if (lists->Count() < def.layers.Count())
        lists->SetCount(def.layers.Count());
    CPlacer placer(def, detail, world, lists);
    RandSeed(&placer.rand, zone.GetSeed());
    uint32_t collideIndex = 0;
    const bool hasCollide = zone.GetCollideOffset(cx, cy, &collideIndex);
    const uint32_t width = vr[2] - vr[0];
    uint8_t codes[CHUNK_VERTS];
    for (uint64_t y = y0; y < y1; ++y) {
        const uint32_t row = static_cast<uint16_t>(y - vr[1]);
        if (!zone.DecodeRow(static_cast<uint32_t>(y - vr[1]), static_cast<uint32_t>(x0 - vr[0]),
                            static_cast<uint32_t>(x1 - vr[0]), codes))
            return;
        for (uint64_t x = x0; x < x1; ++x) {
            const uint32_t col = static_cast<uint32_t>(x - vr[0]);
            const uint32_t i = width * static_cast<uint32_t>(y - vr[1]) + col;
            RandSeed(&placer.rand, ZoneVertexSeed(zone.GetSeed(), col, row, i));
            const uint8_t code = codes[x - x0];
            if (!code)
                continue;
            // Records exist only for nonzero codes, in vertex order. The index must advance even
            // for a code that Place then skips, or the later vertices would read the wrong
            // records.
            const Vec3* collide = hasCollide ? zone.GetCollide(collideIndex++) : nullptr;
            placer.Place(code, world.mapRect.x0 + static_cast<float>(x) * ZONE_VERTEX_DIMS,
                         world.mapRect.y0 + static_cast<float>(y) * ZONE_VERTEX_DIMS, collide);
        }
    }
}

void ZonePlacePages(const CZoneDefTable& defs, uint32_t cx, uint32_t cy, uint32_t detail,
                    const ZonePlacementWorld& world, TDictionary<uint32_t, TFArray<ZoneLayerList>*>* lists) {
    const uint64_t key = cx | (static_cast<uint64_t>(cy) << 32);
    defs.ForEach([&](const ZoneDef& def) {
        ZonePage** found = def.pages ? def.pages->Find(key) : nullptr;
        // Ends the work for this definition only, before a list is made for it.
        if (!found)
            return;
        const ZonePage& page = **found;
        TFArray<ZoneLayerList>** listsOf = lists->Find(def.token);
        TFArray<ZoneLayerList>* out = listsOf ? *listsOf : nullptr;
        if (!out)
            out = lists->Set(def.token, MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, TFArray<ZoneLayerList>)());
        if (out->Count() < def.layers.Count())
            out->SetCount(def.layers.Count());
        CPlacer placer(def, detail, world, out);
        RandSeed(&placer.rand, page.seed);
        for (uint32_t y = 0; y < ZONE_PAGE_CELLS; ++y) {
            for (uint32_t x = 0; x < ZONE_PAGE_CELLS; ++x) {
                const uint32_t i = y * ZONE_PAGE_CELLS + x;
                const uint8_t code = page.codes[i];
                if (!code)
                    continue;
                // Column, row and index count within the page, and the seed is the page's own,
                // unlike the zone-relative ones in ZonePlaceChunk.
                RandSeed(&placer.rand, ZoneVertexSeed(page.seed, x, y, i));
                // Pages always fill their cells.
                placer.Place(static_cast<uint8_t>(code | 1),
                             world.mapRect.x0 + static_cast<float>(cx) * 1536.0f + static_cast<float>(x) * ZONE_VERTEX_DIMS,
                             world.mapRect.y0 + static_cast<float>(cy) * 1536.0f + static_cast<float>(y) * ZONE_VERTEX_DIMS,
                             nullptr);
            }
        }
    });
}

}  // namespace NMap
