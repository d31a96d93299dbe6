#pragma once
// The device front end's rendering entry points: each updates the models
// (both halves of the bounds pass, then the frame's graphics jobs), gathers
// the frame's lights for the camera where it asks for them, runs the render
// passes and returns the pass stamp. Also the shadow camera fitted around a
// view camera's frustum. Device thread only.

#include "Core/Basics/Vector.h"

class CIGrCamera;
class CIGrFrustum;
class CIGrModel;
class CIGrTexture;

constexpr uint32_t GR_COUNTER_SCENE_LIGHTS = 10;

uint32_t GrRenderCamera(CIGrCamera* camera, uint32_t flags);
uint32_t GrRenderCameraModels(CIGrCamera* camera, uint32_t count, CIGrModel* const* models, uint32_t flags);
uint32_t GrRenderCameraWithTargets(CIGrCamera* camera, const CIGrTexture* screenCopySource,
                                   const CIGrTexture* screenCopyDest, const CIGrTexture* extra,
                                   const CIGrTexture* stage, uint32_t flags);
uint32_t GrRenderCameraNoUpdate(CIGrCamera* camera, uint32_t flags);
uint32_t GrDrawModels(uint32_t count, CIGrModel* const* models, const CIGrTexture* texture, uint32_t flags);

// The ranges (min, max per axis of the basis) and the coverage of a shadow
// map of size texels of texelSize around the frustum; 0 when nothing fits.
uint32_t GrFitShadowBounds(const uint32_t size[2], const CIGrFrustum* frustum, float texelSize, const Vec3& x,
                           const Vec3& y, const Vec3& z, float ranges[3][2], float* coverage);
// Renders the shadow camera fitted around the view camera's frustum; the
// pass stamp, or 0 (identity matrix, depth scale 1) when nothing fits.
uint32_t GrRenderShadowCamera(CIGrCamera* camera, const Vec3& lightDir, float texelSize, float casterDistance,
                              CIGrCamera* shadowCamera, uint32_t flags, Mat44* outMatrix, float* outDepthScale,
                              float* outCoverage);
