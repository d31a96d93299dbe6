#pragma once
// Point winds: a wind source at a position with a strength that falls from
// its near to its far distance. An enabled wind with a scene is listed in
// that scene's winds; otherwise it is taken off the list.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Engine/Gr/GrWindSelect.h"

class CIGrScene;

class IGrWindPoint : public IRefCount {
public:
    // Both below HUGE_EXTENT.
    virtual void SetDistances(float nearDist, float farDist) = 0;
    virtual void SetEnabled(uint32_t enabled) = 0;
    virtual void SetStrength(float strength) = 0;
    virtual void SetPosition(const Vec3& position) = 0;
    // The scene is referenced while the wind holds it.
    virtual void SetScene(CIGrScene* scene) = 0;
};

IGrWindPoint* GrWindPointCreate();
// The scene-list side of a wind made by GrWindPointCreate.
CIGrWindPoint* GrWindPointFrom(IGrWindPoint* wind);
