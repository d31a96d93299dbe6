#pragma once
// What the two halves of the model module share.

#include "Core/Collections/Array.h"
#include "Engine/Gr/GrModel.h"

struct GrModelSystem {
    TFArray<GrModelChunk*> chunks;
    // Bit c: chunk c has a free slot.
    TFArray<uint32_t> chunksWithFree;
    uint32_t dirtyCount = 0;
    // Slots of released models.
    TFArray<void*> pending;
    bool running = false;
};

GrModelSystem& GrModelState();
CIGrModel* GrModelChecked(CIGrModel* model);
const CIGrModel* GrModelChecked(const CIGrModel* model);
void GrModelFreeBlob(GrModelBlob* blob);
// Sets the model's dirty bit, counting it once.
void GrModelMarkDirty(CIGrModel* model);
// Clears the dirty bit, uncounting it.
void GrModelClearDirty(CIGrModel* model);
void GrModelComputeAndApply(CIGrModel* model);
void GrModelSetInstanceChanged(CIGrModel* model);
