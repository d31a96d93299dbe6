#pragma once
// The wind sources of a camera: before each camera is drawn, the enabled
// sources of its scene are handed to the camera's fading set, ordered front
// to back along the dominant axis of the view, and the first 63 fill the
// wind table that the draws read. Each draw takes a mask of the table's
// sources that touch its bound. Render thread only.

#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrWindSelect.h"

class CIGrCamera;

constexpr uint32_t DDI_WIND_MAX_COUNT = 63;

struct GrWindSlot {
    CIGrWindPoint* wind;
    float weight;
};

// Hands one source to the draw code at a table index.
using GrWindWriteFn = void (*)(void* drawData, uint32_t index, const CIGrWindPoint* wind, float weight);

// Rebuilds the table for the camera; returns the number of sources that the
// scene gave. Sources beyond the table's 63 are dropped (logged once).
uint32_t GrWindCollect(void* drawData, GrWindWriteFn write, CIGrCamera* camera);
uint32_t GrWindGetCount();
const GrWindSlot* GrWindGetSlot(uint32_t index);
// Bit i: source i of the table overlaps the bound's sphere.
uint64_t GrWindAffectMask(const GrBound* bound);
