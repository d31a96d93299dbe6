#pragma once
// Wind sources as the scenes and cameras see them. The wind selection and
// the wind keys of draws belong to the graphics effects; until those are
// built, the selection selects nothing and every key is 0.

#include "Core/Collections/List.h"
#include "Engine/Gr/GrBound.h"

class CIGrCamera;

class CIGrWindPoint {
public:
    TLink<CIGrWindPoint> m_sceneLink;
    GrBound m_bound = {};
};

// Returns the number of wind sources selected for the camera: always 0.
uint32_t GrWindSelectForCamera(CIGrCamera* camera);
// One bit per selected wind source that the bound touches: always 0.
uint64_t GrWindKeyForBound(const GrBound* bound);
