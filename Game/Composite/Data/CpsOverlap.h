#pragma once
// Texture regions of composite parts: the region bits each component type
// owns, which parts hide which, and the atlas rectangles a part paints.

#include "Core/Basics/Types.h"
#include "Game/Composite/Data/CpsData.h"

#include <vector>

namespace Composite {

constexpr uint32_t COMPOSITE_TEXTURE_REGIONS = 18;
constexpr uint32_t COMPOSITE_REGION_NONE = 0xFFFFFFFFu;
// The face region, which the head pieces always paint over.
constexpr uint32_t COMPOSITE_REGION_FACE_BIT = 9;
// Types whose texture is painted again when a head piece changes: beard,
// face, hair, ears, 11, 13 and 14.
constexpr uint32_t COMPOSITE_HEAD_TYPES = 0x68f0;

// The component paint and mesh order, and the hide precedence.
extern const uint8_t COMPOSITE_COMPONENT_ORDER[15];
extern const uint8_t COMPOSITE_HIDE_ORDER[15];

// The region bit of a type, and its overlap bit (COMPOSITE_REGION_NONE when
// it has none); types 15 and above own nothing.
uint32_t CompositeTypeRegion(uint32_t type);
uint32_t CompositeTypeOverlapRegion(uint32_t type);
// The component types (bits) that own the region bits of a hide mask.
uint32_t CompositeRegionTypes(uint32_t regionBits);
// Asserts that at least one output is given.
void CompositeQueryOverlap(uint32_t type, uint32_t hiddenRegions, bool* showMesh, bool* showOverlap);
// The union of the hide masks of the parts that are not hidden themselves,
// taken in the hide precedence; present[t] is false for an empty component.
uint32_t CompositeHiddenRegions(const uint32_t hideMasks[15], const bool present[15]);

// The rectangles a part of that type paints: its base lists, then every
// list whose region bit is set in mask, halved for half resolution.
void CompositeRectList(const CpsBlitRectSet& set, uint32_t type, uint32_t flags, uint32_t mask, bool overlap,
                       bool half, std::vector<CpsRect>* out);
// Appends one atlas list.
void CompositeAddRectList(const CpsBlitRectSet& set, uint32_t list, bool half, std::vector<CpsRect>* out);
// The unsigned bounding box of a list against (width, height).
CpsRect CompositeRectBounds(const std::vector<CpsRect>& rects, uint32_t width, uint32_t height);

}  // namespace Composite
