#pragma once
// The light buffer: the deferred part of lighting. After the scene's depth
// and its normal-and-specular target are drawn, each selected light of the
// frame is drawn into the current target through the two-dimensional
// renderer as a pass that reads depth and normals: a full-screen pass for
// the spherical-harmonics light, boxes for volume lights, spheres for point
// lights, cones for spot lights (with a shadow map drawn first when the
// spot casts shadows) and each portal light's own geometry; a light whose
// volume holds the eye is drawn as a full-screen quad instead. The passes'
// shaders are our built-in programs (GrLightBufferMaterials.h); this object
// fixes each pass's geometry, material, textures, shader key and constants.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

#include <vector>

class CIGrCamera;
class CIGrTexture;

constexpr float GR_LIGHT_BUFFER_SPHERE_RADIUS = 1.08239f;

enum EGrLightBufferPass : uint32_t {
    GR_LBUF_PASS_SH = 0,
    GR_LBUF_PASS_SPOT = 1,
    GR_LBUF_PASS_POINT = 2,
    GR_LBUF_PASS_PORTAL = 3,
    GR_LBUF_PASS_VOLUME = 4,
    GR_LBUF_PASSES = 5,
};

// One pass drawn by the last Render (for tests and diagnostics).
struct GrLightBufferPass {
    uint32_t pass;
    uint32_t keyLow;
    uint32_t keyHigh;
    bool fullScreen;
};

class IGrLightBuffer : public IRefCount {
public:
    virtual void SetDepth(CIGrTexture* texture) = 0;
    virtual void SetShadowTexture(CIGrTexture* texture, uint32_t variant) = 0;
    virtual void SetNormalSpec(CIGrTexture* texture) = 0;
    virtual void SetTarget(CIGrTexture* texture) = 0;
    virtual void SetTuning(float a, float b) = 0;
    virtual void Render(CIGrCamera* camera) = 0;
    virtual const std::vector<GrLightBufferPass>& LastPasses() const = 0;
};

IGrLightBuffer* GrLightBufferCreate();

// The weight of distance x over the range start .. end: 1 up to start,
// falling linearly to 0 at end, 0 past it.
float GrLightBufferFalloff(float x, float start, float end);

// The spot cone: the apex and 16 points of a unit circle at z = 1.
void GrLightBufferConeData(std::vector<Vec3>* vertices, std::vector<uint16_t>* indices);
