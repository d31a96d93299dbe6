#pragma once
// The flat records of the world map's static data: one continent's floors,
// their maps, sectors and interiors.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace Content {
struct Float2;
}

namespace Ui {
namespace WorldMapManagers {

struct DataInterior {
    const wchar* filename;
    uint32_t key[2];
    float scale;
};

struct DataSector {
    // World coordinates, owned by the content.
    const Content::Float2* points;
    uint32_t pointCount;
    // Filled by the renderer when the floor is loaded.
    int32_t maskBounds[4];
    uint32_t sectorId;
};

struct DataMap {
    RectF worldRect;
    // Pixels of the floor image, Y down.
    int32_t continentRect[4];
    DataSector* sectors;
    uint32_t sectorCount;
    uint32_t mapId;
};

struct DataLayerImage {
    const wchar* image;
    uint32_t width;
    uint32_t height;
    const wchar* secondImage;
    uint32_t secondWidth;
    uint32_t secondHeight;
};

constexpr uint32_t DATA_FLOOR_LEVELS = 4;

struct DataFloor {
    RectF clampedView;
    uint32_t width;
    uint32_t height;
    DataInterior* interiors;
    uint32_t interiorCount;
    DataMap* maps;
    uint32_t mapCount;
    DataLayerImage levels[DATA_FLOOR_LEVELS];
    DataLayerImage base;
    const wchar* placeholderImage;
    const wchar* cloudImage0;
    const wchar* cloudImage1;
    int32_t floorId;
};

struct DataContinent {
    DataFloor* floors;
    uint32_t floorCount;
};

}  // namespace WorldMapManagers
}  // namespace Ui
