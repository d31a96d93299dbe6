#pragma once
// The point lights and point winds that model files place on bones. Models
// hold request records of two process-wide managers; every frame each
// manager serves the most important requests with the few graphics lights
// or winds that the graphics options allow, fading them in and out and
// handing each object only the parameters that changed.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Model/ModelFileFormat.h"

class CIGrScene;

namespace NModel {

// The file records of the light and wind tables are in ModelFileFormat.h.
static_assert(sizeof(ModelEffectWind) == 20);
static_assert(sizeof(ModelEffectLight) == 23);

constexpr uint32_t MAX_EFFECT_WIND_RECORDS = 30;
constexpr uint32_t MAX_EFFECT_LIGHT_RECORDS = 30;
// The graphics metric of the options' effect level.
constexpr uint32_t MODEL_EFFECT_LEVEL_METRIC = 10;

// The block a model holds and writes: the definition once, the position
// every frame.
struct ModelEffectWindData {
    float farDistance;
    float intensity;
    float nearDistance;
    Vec3 position;
    CIGrScene* scene;  // not referenced here
};

struct ModelEffectLightData {
    uint8_t color[3];
    float farDistance;
    float intensity;
    float nearDistance;
    Vec3 position;
    CIGrScene* scene;
};

// Entries the managers may serve at an effect level.
uint32_t ModelEffectWindsAllowed(uint32_t level);
uint32_t ModelEffectLightsAllowed(uint32_t level);
// The importance of a request seen from the view (position, unit vector).
float ModelEffectWindPriority(const ModelEffectWindData& data, const Vec3& viewVector, const Vec3& viewPosition);
float ModelEffectLightPriority(const ModelEffectLightData& data, const Vec3& viewVector, const Vec3& viewPosition);

}  // namespace NModel

// Null when every record is held. The block is not cleared.
NModel::ModelEffectWindData* ModelEffectWindAcquire();
void ModelEffectWindRelease(NModel::ModelEffectWindData* data);
void ModelEffectWindUpdate(const Vec3& viewVector, const Vec3& viewPosition, float dt);
void ModelEffectWindInit();
void ModelEffectWindShutdown();
// Records held by models, and entries the manager keeps (0 without one).
uint32_t ModelEffectWindRecordsInUse();
uint32_t ModelEffectWindEntryCount();

NModel::ModelEffectLightData* ModelEffectLightAcquire();
void ModelEffectLightRelease(NModel::ModelEffectLightData* data);
void ModelEffectLightUpdate(const Vec3& viewVector, const Vec3& viewPosition, float dt);
void ModelEffectLightInit();
void ModelEffectLightShutdown();
uint32_t ModelEffectLightRecordsInUse();
uint32_t ModelEffectLightEntryCount();
