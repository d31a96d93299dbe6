#pragma once
// The decal grid's graphics over the graphics object layer. Its objects are
// the layer's own reference-counted objects.

#include "Engine/Effects/Decal/DecalGraphics.h"

namespace Effects {

IDecalGraphics* DecalGrGraphics();

}  // namespace Effects
