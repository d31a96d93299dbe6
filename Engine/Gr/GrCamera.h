#pragma once
// Cameras: a view frustum bound to a scene, kept in step with the occlusion
// kit's camera, and the fading sets of the lights, shadow spots and wind
// sources selected for it across frames. Client thread only.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Services/FadeSelection/FadeSelection.h"

class CIGrScene;
class CIGrFrustum;
struct GrOcclusionCamera;
struct PlaneF;

// A jump moves the eye at least this far (squared) or turns the view
// direction to a dot product below the threshold.
constexpr float GR_CAMERA_JUMP_DISTANCE_SQ = 14400.0f;
constexpr float GR_CAMERA_JUMP_DOT = 0.7071f;
constexpr uint32_t GR_CAMERA_PASS_FLAG_MASK = 0xff;

class CIGrCamera final : public CRefObject {
public:
    explicit CIGrCamera(bool withKit);
    ~CIGrCamera() override;

    GrOcclusionCamera* m_kitCamera = nullptr;
    CIGrFrustum* m_frustum = nullptr;
    uint32_t m_jump = 0;
    CFadeSelection m_lightSet;
    CFadeSelection m_shadowSet;
    CFadeSelection m_windSet;
    uint32_t m_passFlags = ~0u;
    CIGrScene* m_scene = nullptr;
    Vec3 m_lastDirection = {1, 0, 0};
};

// Each returns a camera holding one reference for the caller.
CIGrCamera* GrCameraCreate();
CIGrCamera* GrCameraCreateEx(uint32_t withKit);
void GrCameraSetScene(CIGrCamera* camera, CIGrScene* scene);
void GrCameraSetFrustum(CIGrCamera* camera, CIGrFrustum* frustum);
void GrCameraSetCurrentFrustum(CIGrCamera* camera);
// ~0 or a mask of the low 8 bits.
void GrCameraSetPassFlags(CIGrCamera* camera, uint32_t flags);
void GrCameraSetKitParameters(CIGrCamera* camera, uint32_t width, uint32_t height, uint32_t properties);
void GrCameraGetPlanes(const CIGrCamera* camera, const PlaneF** planes, const Vec3** points);
void GrCameraGetProjMatrix(const CIGrCamera* camera, Mat44* out);
void GrCameraGetViewProjMatrix(const CIGrCamera* camera, Mat44* out);
void GrCameraGetDepthRange(const CIGrCamera* camera, float range[2]);
CFadeSelection* GrCameraGetLightSet(CIGrCamera* camera);
CFadeSelection* GrCameraGetShadowSet(CIGrCamera* camera);
CFadeSelection* GrCameraGetWindSet(CIGrCamera* camera);
