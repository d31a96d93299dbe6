/*
 * Works out which texture regions of a composite are hidden and which atlas rects belong to a
 * component. Three numberings meet here: component types 0 to 14, region bits and atlas lists, and
 * the tables below convert between them. CompositeHiddenRegions joins the hide masks into region
 * bits, which CompositeQueryOverlap tests for one type. CompositeRectList gathers rects for a type
 * and a region mask, and CompositeRectBounds puts a box around such rects.
 */
#include "Game/Composite/Data/CpsOverlap.h"

#include "Core/Platform/Common/Error.h"

#include <algorithm>

namespace Composite {

const uint8_t COMPOSITE_COMPONENT_ORDER[15] = {0, 1, 2, 3, 5, 6, 7, 4, 8, 9, 10, 11, 14, 13, 12};
// Both orders hold each type from 0 to 14 once. In this one an earlier type can silence a later
// one, so moving an entry changes what ends up hidden.
const uint8_t COMPOSITE_HIDE_ORDER[15] = {9, 12, 8, 10, 11, 14, 13, 5, 6, 7, 4, 0, 1, 2, 3};

namespace {

constexpr uint32_t NONE = COMPOSITE_REGION_NONE;
constexpr uint32_t s_typeRegion[15] = {11, 12, 13, 14, 17, 9, 10, 15, 3, 0, 4, 6, 1, 7, 8};
// Only types 5, 6, 8 and 10 have a second region, the one that can be hidden apart from the mesh.
constexpr uint32_t s_typeOverlap[15] = {NONE, NONE, NONE, NONE, NONE, 15, 16, NONE, 2, NONE, 5, NONE, NONE, NONE, NONE};
constexpr uint8_t s_regionType[COMPOSITE_TEXTURE_REGIONS] = {9, 12, 8, 8, 10, 10, 11, 13, 14, 5, 6, 0, 1, 2, 3, 7, 7, 4};
// The region bit of each atlas list.
constexpr uint32_t s_listRegion[COMPOSITE_BLIT_LISTS] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 11, 12, 13, 14};

}  // namespace

void CompositeAddRectList(const CpsBlitRectSet& set, uint32_t list, bool half, std::vector<CpsRect>* out) {
    // Equal bounds make an empty list. The entry after the list's own is read too, so the set
    // needs one bound more than it has lists.
    for (uint32_t r = set.bounds.data[list]; r < set.bounds.data[list + 1]; ++r) {
        CpsRect rect = set.rects.data[r];
        // Halving rounds down, so 17 becomes 8. It works on a copy and leaves the set as it was.
        if (half)
            rect = {rect.x0 / 2, rect.y0 / 2, rect.x1 / 2, rect.y1 / 2};
        out->push_back(rect);
    }
}

uint32_t CompositeTypeRegion(uint32_t type) {
    return type < 15 ? s_typeRegion[type] : NONE;
}

uint32_t CompositeTypeOverlapRegion(uint32_t type) {
    return type < 15 ? s_typeOverlap[type] : NONE;
}

// Several regions can lead to one type: bits 2 and 3 (0xC) both give type 8, so the result is
// 0x100.
uint32_t CompositeRegionTypes(uint32_t regionBits) {
    uint32_t types = 0;
    for (uint32_t bit = 0; bit < COMPOSITE_TEXTURE_REGIONS; ++bit)
        if (regionBits & (1u << bit))
            types |= 1u << s_regionType[bit];
    return types;
}

// Either pointer may be null, but not both. A type without the region in question counts as shown,
// and this is tested first so that NONE is never used as a shift. For type 8, hidden regions 0x8
// hide the mesh (region 3) and leave the overlap (region 2) shown.
void CompositeQueryOverlap(uint32_t type, uint32_t hiddenRegions, bool* showMesh, bool* showOverlap) {
    ASSERTMSG(showMesh || showOverlap, "showMesh || showOverlap");
    const uint32_t region = CompositeTypeRegion(type);
    const uint32_t overlap = CompositeTypeOverlapRegion(type);
    if (showMesh)
        *showMesh = region == NONE || !(hiddenRegions & (1u << region));
    if (showOverlap)
        *showOverlap = overlap == NONE || !(hiddenRegions & (1u << overlap));
}

uint32_t CompositeHiddenRegions(const uint32_t hideMasks[15], const bool present[15]) {
    uint32_t hidden = 0;
    for (uint8_t type : COMPOSITE_HIDE_ORDER) {
        // A component that is already hidden hides nothing itself. If type 9 hides region 1, type
        // 12 is skipped and its mask is not applied. A mask applied earlier stays, even when its
        // own type is hidden later.
        if (!present[type] || (hidden & (1u << s_typeRegion[type])))
            continue;
        hidden |= hideMasks[type];
    }
    return hidden;
}

void CompositeRectList(const CpsBlitRectSet& set, uint32_t type, uint32_t flags, uint32_t mask, bool overlap,
                       bool half, std::vector<CpsRect>* out) {
    ASSERTMSG(type <= COMPOSITE_TYPE_NONE, "baseRegion != COMPOSITE_TEXTURE_REGIONS");
    // Three is the most that a case adds (type 6), so a case with more lists needs a larger array.
    uint32_t base[3];
    uint32_t count = 0;
    switch (type) {
    case 0: case 1: case 2: case 3: base[count++] = 12 + type; break;
    case 4: base[count++] = 9; base[count++] = 11; break;
    case 5: base[count++] = 9; break;
    case 6:
        base[count++] = 9;
        // With this flag type 6 keeps only list 9.
        if (!(flags & 0x10000)) {
            base[count++] = 11;
            base[count++] = 10;
        }
        break;
    case 7: base[count++] = 11; break;
    case 8:
        // List 2 is the overlap region of type 8. It is left out when the flag is set or the
        // caller wants no overlap; type 10 treats list 5 the same way.
        if (!(flags & 0x4) && overlap)
            base[count++] = 2;
        base[count++] = 3;
        break;
    case 9: base[count++] = 0; break;
    case 10:
        if (!(flags & 0x20) && overlap)
            base[count++] = 5;
        base[count++] = 4;
        break;
    case 11: base[count++] = 6; break;
    case 12: base[count++] = 1; break;
    case 13: base[count++] = 7; break;
    case 14: base[count++] = 8; break;
    default: break;
    }
    for (uint32_t i = 0; i < count; ++i)
        CompositeAddRectList(set, base[i], half, out);
    // The mask holds region bits, not list numbers: bit 16 adds list 11. A list that the type has
    // already added is added again if the mask names it.
    for (uint32_t list = 0; list < COMPOSITE_BLIT_LISTS; ++list)
        if (mask & (1u << s_listRegion[list]))
            CompositeAddRectList(set, list, half, out);
}

CpsRect CompositeRectBounds(const std::vector<CpsRect>& rects, uint32_t width, uint32_t height) {
    // Starts inside out so that the first rect sets each side. Rects {0, 0, 16, 16} and {8, 4, 32,
    // 10} give {0, 0, 32, 16}. With no rects the box stays {width, height, 0, 0}, which a caller
    // can tell by x0 being greater than x1 when width is not 0.
    CpsRect box = {width, height, 0, 0};
    for (const CpsRect& r : rects) {
        box.x0 = std::min(box.x0, r.x0);
        box.y0 = std::min(box.y0, r.y0);
        box.x1 = std::max(box.x1, r.x1);
        box.y1 = std::max(box.y1, r.y1);
    }
    return box;
}

}  // namespace Composite
