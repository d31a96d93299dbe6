#pragma once
// Soft bodies: a skinned mesh handed to the graphics layer as a dynamic
// geometry set. The vertex and index buffers are fixed at creation; the
// renderer deforms them with the dynaset's group transforms. The soft body
// computes nothing per frame.

#include "Core/Basics/Ref.h"
#include "Engine/Gr/GrDyn.h"

class IGrSoftBody : public IRefCount {
public:
    virtual void Unused4(uint32_t value) = 0;
    virtual CIGrDynaset* GetDynaset() = 0;
};

// transforms: the bone of each vertex group (one group per transform).
// Null (logged) when the buffers do not fit the format.
IGrSoftBody* GrSoftBodyCreate(uint32_t vertexCount, uint32_t vertexFormat, const void* vertices, uint32_t indexCount,
                              const uint16_t* indices, uint32_t transformCount, const uint32_t* transforms,
                              uint32_t reserved);
// Lets go of the dynaset reference taken at creation.
void GrSoftBodyReleaseDynaset(IGrSoftBody* softBody);
