#pragma once
// Draw submission's view of the shader layer: passes, pixel-constant
// tokens, sampler layers and the vertex shader of a draw come from a
// device's shader context. The device installs one with Dx9DrawSetShaders.

#include "Engine/Gr/Dx9/Dx9Draw.h"

struct DxShaderContext;

IDx9DrawShaders* Dx9DrawShadersCreate(DxShaderContext* context);
// Uninstalled first when it is the installed one.
void Dx9DrawShadersDestroy(IDx9DrawShaders* shaders);
// Makes one over the context and installs it, unless the installed one is
// over that context already.
void Dx9DrawShadersInstall(DxShaderContext* context);
// Destroys the installed one when it is over the context (the context is
// going).
void Dx9DrawShadersForget(const DxShaderContext* context);
