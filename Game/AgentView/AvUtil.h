#pragma once
// Vector, quaternion and transform helpers of the agent views. The vertical
// component grows downward; a model's forward is minus its local Y axis.

#include "Core/Basics/Vector.h"

#include <string>

class CIGrAppDynaset;
class CIGrMaterial;
class CIGrModel;
class CIGrScene;

namespace Content {
struct CEffectDef;
}

namespace AgentView {

// A material file and its textures as the settings name them (archive file
// id paths); empty strings are unset.
template <uint32_t TEXTURES>
struct AvMaterialFiles {
    std::u16string material;
    std::u16string textures[TEXTURES];

    // Null entries unset.
    void Set(const wchar* materialFile, const wchar* const textureFiles[TEXTURES]) {
        material = materialFile ? materialFile : u"";
        for (uint32_t i = 0; i < TEXTURES; ++i)
            textures[i] = textureFiles && textureFiles[i] ? textureFiles[i] : u"";
    }
};

// A graphics model of one submodel over a new application dynaset of the
// vertex format, drawn with the material in the scene; null (nothing kept)
// when the graphics layer made none. AvReleaseDynasetModel undoes it.
CIGrModel* AvCreateDynasetModel(uint32_t fvf, CIGrMaterial* material, CIGrScene* scene, CIGrAppDynaset** dynaset);
void AvReleaseDynasetModel(CIGrModel* model, CIGrAppDynaset* dynaset);

// The effect definition of a full content name, or null.
const Content::CEffectDef* AvFindEffectDef(const wchar* name);

// Turn classes of ClassifyTurn.
constexpr uint32_t AV_TURN_NONE = 26;
constexpr uint32_t AV_TURN_UP_STEEP = 17;
constexpr uint32_t AV_TURN_UP = 18;
constexpr uint32_t AV_TURN_DOWN_STEEP = 8;
constexpr uint32_t AV_TURN_DOWN = 9;
constexpr float AV_TURN_COS_22_5 = 0.92388f;
constexpr float AV_TURN_COS_67_5 = 0.382683f;

struct AvTurn {
    uint32_t horizontal;
    uint32_t combined;
};

// A quaternion whose model forward is forward (a unit vector).
Quat QuatFromForward(const Vec3& forward);
Vec3 ForwardFromQuat(const Quat& q);
// Columns side, minus forward, minus up, position.
void TransformFromForward(Mat34* out, const Vec3& position, const Vec3& forward);
void TransformFromUpSide(Mat34* out, const Vec3& position, const Vec3& up, const Vec3& side);
// Rotation from the three angles (applied third, first, second) and the
// translation; false when a column is not of unit length within 0.02.
bool TransformFromAngles(Mat34* out, const Vec3& position, const Vec3& angles);
// The point projects in front of the camera inside [-1, 1) on both axes.
bool IsOnScreen(const Vec3& point);
// Zero when the horizontal part is (nearly) zero; otherwise the horizontal
// part, normalised unless v is already level.
Vec3 Flatten2D(const Vec3& v);
AvTurn ClassifyTurn(const Vec3& from, const Vec3& to);
// Zero at rest (states 0, 5, 7), else the normalised velocity (or zero).
Vec3 AgentMoveDirection(const Vec3& velocity, uint32_t agentState);
bool AgentStateIsAtRest(uint32_t agentState);

}  // namespace AgentView
