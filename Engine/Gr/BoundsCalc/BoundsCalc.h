#pragma once
// The world bounds of models: group boxes placed by their world matrices
// (or taken as they are for world-space groups), grown into submodel and
// model boxes, and for instanced models the box of the instances. Sets the
// changed bit of every submodel whose bounds moved.

#include "Engine/Gr/GrModelBlob.h"

void BoundsCalcModel(const GrModelBlob& blob);
// Every model of the chunk's pass set, lowest bit first.
void BoundsCalcChunk(GrModelChunk* chunk);
