#pragma once
// Instanced ground cover over the graphics layer: the loaded model gives its
// geometry and up to four textures, and one graphics model draws every
// placement of a run with the ground-cover material.

#include "Core/Basics/Types.h"

#include <vector>

class CIGrMaterial;
class CIGrTexture;

namespace NMap {

constexpr uint32_t ZONE_GROUND_COVER_ENTRIES = 16;
constexpr uint32_t ZONE_GROUND_COVER_KIND = 5;
constexpr uint32_t ZONE_GROUND_COVER_DETAIL_FLAG = 0x100000;

// The texture slots of a ground-cover model.
enum EZoneGroundCoverTexture : uint32_t {
    ZONE_TEXTURE_DIFFUSE = 0,
    ZONE_TEXTURE_NORMAL = 1,
    ZONE_GROUND_COVER_TEXTURES = 4,
};

// The built-in entry for the material's needs; an entry without shader data
// logs a warning and gives entry 0.
uint32_t ZoneGroundCoverEntry(bool normal, bool animated, bool nearMaterial, bool noAlpha);
// The built-in material file of an entry; empty for entries without shader
// data.
const std::vector<uint8_t>& ZoneGroundCoverMaterialFile(uint32_t entry);
uint32_t ZoneGroundCoverMaterialFlags(uint32_t flags, uint16_t listFlags);

struct ZoneGroundCoverMaterialParams {
    CIGrTexture* const* textures;  // ZONE_GROUND_COVER_TEXTURES slots, null where absent
    uint16_t listFlags;
    bool animated;
    bool nearMaterial;
    uint32_t flags;          // the caller's material flags
    const wchar* material;   // the layer's material file, or null for the built-in table
};
// One reference for the caller, or null: a missing diffuse texture is
// refused (logged).
CIGrMaterial* ZoneGroundCoverMaterial(const ZoneGroundCoverMaterialParams& params);

}  // namespace NMap
