#pragma once
// The passes the manager's frame runs, by surface number. The built-in set
// draws them with the pass materials through the 2-D renderer; it says
// which effects it can draw, and the manager offers no others.

#include "Core/Basics/Types.h"

class CIGrCamera;
class CIGrTexture;

namespace PostProc {

struct CombineParams {
    uint32_t variant;
    float bloomTint[4];
    float saturation;
    float keyStrength;
    float keyExponent;
    float tint[3];
    float keyColour[3];
    float distortionAmplitude;
    float distortionPhase;
    float distortionOffset[2];
    float selection[4][4];
};

class IPasses {
public:
    virtual ~IPasses() = default;
    // The effect flags whose passes this set draws.
    virtual uint32_t DrawableEffects() = 0;
    // Prepares the frame's pass resources; false when they are missing.
    virtual bool BeginFrame() = 0;
    virtual void Copy(uint32_t from, uint32_t to, bool bilinear) = 0;
    // Alpha-weighted: the source's alpha times the opacity.
    virtual void BlendScaled(uint32_t from, uint32_t to, float opacity, const float scale[2], bool alphaWeighted) = 0;
    virtual void DepthBlur(uint32_t from, uint32_t to, bool edges, float depthScale, float start, float length) = 0;
    virtual void ShaftMask(uint32_t from, uint32_t to) = 0;
    virtual void Shafts(uint32_t from, uint32_t to, uint32_t mask, const float sun[2], float density, float decay,
                        float weight, float exposure) = 0;
    virtual void SelectionMask(uint32_t from, uint32_t to) = 0;
    virtual void DownSample(uint32_t from, uint32_t to, const float threshold[4], bool intensityWeighted) = 0;
    virtual void BlurHorizontal(uint32_t from, uint32_t to, float scale, float intensity) = 0;
    virtual void BlurVertical(uint32_t from, uint32_t to, float scale, float intensity) = 0;
    virtual void Combine(uint32_t from, uint32_t bloom, uint32_t to, const CombineParams& params) = 0;
    virtual void Fxaa(uint32_t from, uint32_t to) = 0;
    // The largest value of each 4 x 4 block into a quarter-size surface.
    virtual void MaxDepth(uint32_t from, uint32_t to) = 0;
    virtual void AmbientOcclusion(uint32_t from, uint32_t to, CIGrTexture* rotation, float depthScale, float a,
                                  float radius, float b) = 0;
    // Along one axis, keeping depth steps.
    virtual void BilateralBlur(uint32_t from, uint32_t to, uint32_t depth, bool vertical) = 0;
    // The destination times 2 x source x v.
    virtual void Mod2x(uint32_t from, uint32_t to, float v) = 0;
    virtual void HistogramBins(uint32_t from, uint32_t to, uint32_t cells, uint32_t frame) = 0;
    virtual void HistogramReduce(uint32_t from, uint32_t to) = 0;
    virtual void HistogramSmooth(uint32_t from, uint32_t to, float weight) = 0;
    virtual void HistogramDraw(uint32_t from, uint32_t to, uint32_t cells) = 0;
    // Ramp lighting: the light term and distance of every pixel, from the
    // normals and depth through the inverted, transposed projection.
    virtual void RampProject(uint32_t to, uint32_t normals, uint32_t depth, const float matrix[16],
                             const float depthRange[2], const float lightDir[3]) = 0;
    // The ramp texture's colour at each pixel's distance overlaid on the
    // light buffer.
    virtual void RampOverlay(uint32_t to, uint32_t light, uint32_t ramp, CIGrTexture* rampTexture,
                             const float rampRange[2], const float depthRange[2]) = 0;
    // Zero alpha (the scene's marks) over the surface; the colour stays.
    virtual void ClearSurface(uint32_t surface) = 0;
    // A colour (red, green, blue, alpha in 0..1) blended over a rectangle
    // of the surface, in fractions of it (of the output rectangle for the
    // back buffer) with y up from the bottom, as device viewports are.
    virtual void FillRect(uint32_t surface, const float rect[4], const float colour[4]) = 0;
    // The same rectangle multiplied by the colour's red, green and blue.
    virtual void ModulateRect(uint32_t surface, const float rect[4], const float colour[4]) = 0;
    virtual void CopyDepth(CIGrCamera* camera, uint32_t surface) = 0;
    virtual void Reflections(CIGrCamera* reflection) = 0;
    virtual void Release() = 0;
};

}  // namespace PostProc

PostProc::IPasses* PostProcPasses();
void PostProcPassesSet(PostProc::IPasses* passes);
