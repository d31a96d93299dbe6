#pragma once
// Draw submission's view of the shader layer: passes, pixel-constant
// tokens, sampler layers and the vertex shader of a draw come from a
// device's shader context. The device installs one with Dx9DrawSetShaders.

#include "Engine/Gr/Dx9/Dx9Draw.h"

struct DxShaderContext;

IDx9DrawShaders* Dx9DrawShadersCreate(DxShaderContext* context);
// Uninstalled first when it is the installed one.
void Dx9DrawShadersDestroy(IDx9DrawShaders* shaders);
// The device's own: makes one over the context and installs it, unless
// the device's one is over that context already (one over another context
// goes first).
void Dx9DrawShadersInstall(DxShaderContext* context);
// Destroys the device's own (uninstalled when installed) when it is over
// the context, which is going.
void Dx9DrawShadersForget(const DxShaderContext* context);
