#pragma once
// Shadow maps drawn from the models' depth as seen along a light: the main
// light's map in its own surface, and the agents' shadows packed into
// rectangles of a second surface, with the shader constants that read
// them back.

#include "Core/Basics/Types.h"

class CIGrModel;

namespace PostProc {

// Global constants of the main light's map: texture rows of the shadow
// matrix, and (0, -1, 1/size, 1/size).
constexpr uint32_t kShadowMatrix0 = 0x30356CF0;
constexpr uint32_t kShadowMatrix1 = 0x3097A2E7;
constexpr uint32_t kShadowMatrix2 = 0x30F9D8DE;
constexpr uint32_t kShadowParams = 0x315C0ED5;
// Per-model constants of the agent shadows: rows placing the model in its
// rectangle of the atlas, and (0.975, 1/size, 1/size, 0).
constexpr uint32_t kAgentShadowMatrix0 = 0x3482C79B;
constexpr uint32_t kAgentShadowMatrix1 = 0x3D55A0CC;
constexpr uint32_t kAgentShadowMatrix2 = 0x462879FD;
constexpr uint32_t kAgentShadowParams = 0x368BB955;

}  // namespace PostProc

// Draws the models' depth as seen along lightDir into the surface (bound as
// colour and depth target) inside rect = (x0, y0, x1, y1), fractions of the
// surface; outMatrix receives transpose(view x projection), rows of four.
// The light looks at the centre of the models' bounding sphere from h back
// along lightDir, h = radius / scale (at least 0.1), over an orthographic
// square of half-size h and depths 0 to 2h: row . (p, 1) gives x and y in
// -1..1 and the depth in 0..1. A surface that does not exist, or a light
// direction of no length, draws nothing and gives the identity.
void PostProcShadowProject(uint32_t surface, const float lightDir[3], bool clear, const float rect[4], float scale,
                           CIGrModel* const* models, uint32_t count, float outMatrix[16]);
// The main light's shadow map in surface 19, and the shadow constants.
void PostProcRenderShadows(const float lightDir[3], uint32_t count, float scale, CIGrModel* const* models);
// The models' shadows into one rectangle of surface 21, and the per-model
// agent shadow constants.
void PostProcBacklightShadows(const float lightDir[3], uint32_t count, CIGrModel* const* models, const float rect[4],
                              bool clear);
