#pragma once
// Wind sources as the scenes and cameras see them, and the per-camera wind
// selection. The selection itself lies with the graphics effects, which
// install it at start-up; without it nothing is selected and every key is 0.

#include "Core/Collections/List.h"
#include "Core/Basics/Vector.h"
#include "Engine/Gr/GrBound.h"

class CIGrCamera;
class IGrDdi;

class CIGrWindPoint {
public:
    virtual ~CIGrWindPoint() = default;
    // Hands the source's wind record to the driver interface as wind `index`.
    virtual void Submit(IGrDdi* consumer, uint32_t index) const = 0;

    TLink<CIGrWindPoint> m_sceneLink;
    // Centre the position, radius the far distance.
    GrBound m_bound = {};
    // 0: point source, the only kind.
    uint32_t m_type = 0;
    // The frame of the last compute pass that saw the source.
    uint32_t m_visibleStamp = 0;
};

using GrWindSelectFn = uint32_t (*)(CIGrCamera* camera);
using GrWindKeyFn = uint64_t (*)(const GrBound* bound);
void GrWindSetSelection(GrWindSelectFn select, GrWindKeyFn key);

// Selects the wind sources for the camera's draws and writes them to the
// driver interface; returns the number of sources its scene gave.
uint32_t GrWindSelectForCamera(CIGrCamera* camera);
// One bit per selected wind source that the bound touches.
uint64_t GrWindKeyForBound(const GrBound* bound);
