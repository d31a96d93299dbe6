// Levels of detail and fading: the level chosen from the camera, the
// half-second cross-fade between levels, and the techniques that draw the
// fading submodels.

#include "Core/Platform/Common/Error.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelCloth.h"
#include "Engine/Model/ModelGraphics.h"

#include <cmath>
#include <cstring>

namespace NModel {

namespace {

bool s_modelLodDisabled;

float Clamp(float value, float lo, float hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}

float LongestAxis(const Mat34& m) {
    Vec3 scale;
    MathMat34GetScale(m, &scale);
    float longest = scale.x;
    if (scale.y > longest)
        longest = scale.y;
    if (scale.z > longest)
        longest = scale.z;
    return longest;
}

float SquaredDistance(const Mat34& m, const Vec3& p) {
    const float dx = m.m[3] - p.x, dy = m.m[7] - p.y, dz = m.m[11] - p.z;
    return dx * dx + dy * dy + dz * dz;
}

bool SameColor(const float a[4], const float b[4]) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

}  // namespace

// Reports the level being changed to, not the blended m_lod, so it is already the new one during a
// cross-fade. The optional flag is false at level 0; at level 2 either level mesh satisfies it.
uint32_t CModel::GetLodLevel(uint32_t* outHasMesh) const {
    const uint32_t level = static_cast<uint32_t>(m_lodTarget);
    if (outHasMesh)
        *outHasMesh = (level >= 1 && (m_flags & MODEL_FLAG_HAS_LOD1)) || (level > 1 && (m_flags & MODEL_FLAG_HAS_LOD2));
    return level;
}

void CModel::GetLodDistances(float* outNear, float* outFar) const {
    *outNear = m_lodNear;
    *outFar = m_lodFar;
}

// Each value is clamped separately and their order is not checked. A far value of 1 or less
// switches UpdateLod from distances to screen sizes, where level 1 needs near to be the larger
// number.
void CModel::SetLodDistances(float nearDistance, float farDistance) {
    m_lodNear = Clamp(nearDistance, 0.0f, MODEL_LOD_DISTANCE_MAX);
    m_lodFar = Clamp(farDistance, 0.0f, MODEL_LOD_DISTANCE_MAX);
    m_lodNearDefault = false;
    m_lodFarDefault = false;
}

void CModel::ResetLodDistances() {
    const bool replaced = (m_flags & MODEL_FLAG_REPLACED_GEOMETRY) != 0;
    m_lodNear = replaced ? MODEL_LOD_NEAR_REPLACED : MODEL_LOD_NEAR_DEFAULT;
    m_lodFar = replaced ? MODEL_LOD_FAR_REPLACED : MODEL_LOD_FAR_DEFAULT;
    m_lodNearDefault = !(m_lodNearOverride > 0.0f);
    if (!m_lodNearDefault)
        m_lodNear = Clamp(m_lodNearOverride, 0.0f, MODEL_LOD_DISTANCE_MAX);
    m_lodFarDefault = !(m_lodFarOverride > 0.0f);
    if (!m_lodFarDefault)
        m_lodFar = Clamp(m_lodFarOverride, 0.0f, MODEL_LOD_DISTANCE_MAX);
}

void CModel::UpdateLod(const Vec3& cameraPosition, float sizeFactor) {
    if (!m_model)
        return;
    if (s_modelLodDisabled || (m_flags & MODEL_FLAG_NO_LOD)) {
        SetLod(0);
        return;
    }
    // Instances replace the model's own transform: the one closest to the camera decides the level
    // for the whole model. Index 0 seeds the comparison, so best needs no large starting value.
    const Mat34* reference = &m_transform;
    float best = 0.0f;
    for (uint32_t i = 0; i < m_instanceTransforms.Count(); ++i) {
        const float d = SquaredDistance(m_instanceTransforms[i], cameraPosition);
        if (!i || d < best) {
            best = d;
            reference = &m_instanceTransforms[i];
        }
    }
    // In distance mode the limits grow with the longest scale axis, and a distance between the
    // tests keeps the current level. At scale 1 with near 3500 and hysteresis 75, 3550 changes
    // nothing while 3600 asks for level 1. Without the gap, small camera movements around 3500
    // would keep starting cross-fades.
    if (m_lodFar > 1.0f) {
        const float s = LongestAxis(*reference);
        const float d = std::sqrt(SquaredDistance(*reference, cameraPosition));
        if (d < s * m_lodNear)
            SetLod(0);
        else if (s * m_lodNear + MODEL_LOD_HYSTERESIS < d && d < s * m_lodFar)
            SetLod(1);
        else if (d > s * m_lodFar + MODEL_LOD_HYSTERESIS)
            SetLod(2);
        return;
    }
    Vec3 centre;
    float radius = 0.0f;
    ModelGraphics()->GetBoundingSphere(m_model, &centre, &radius);
    const float dx = centre.x - cameraPosition.x, dy = centre.y - cameraPosition.y, dz = centre.z - cameraPosition.z;
    const float size = radius / (std::sqrt((dx * dx + dy * dy + dz * dz) * sizeFactor) * MODEL_LOD_SCREEN_FACTOR);
    const float h = Clamp((m_lodFar - m_lodNear) * 0.25f, 0.01f, 0.05f);
    // Size shrinks as the camera moves away, so these comparisons run opposite to the distance
    // mode. With near 0.5 and a band of 0.01, 0.495 keeps the level and 0.485 asks for level 1.
    if (size > m_lodNear)
        SetLod(0);
    else if (m_lodFar < size && size < m_lodNear - h)
        SetLod(1);
    else if (size < m_lodFar - h)
        SetLod(2);
}

// A refused request is dropped, not queued, so the caller has to ask again later. An accepted one
// sets up the blend that Update then carries out.
void CModel::SetLod(uint32_t level) {
    // With a level 1 mesh such a model is held at level 0; with just a level 2 mesh, a request for
    // 2 is lowered to 1.
    if ((m_flags & MODEL_FLAG_SAMPLED) && !(m_flags & MODEL_FLAG_KEEP_LOD) &&
        (m_flags & (MODEL_FLAG_HAS_LOD1 | MODEL_FLAG_HAS_LOD2))) {
        if (m_flags & MODEL_FLAG_HAS_LOD1)
            level = 0;
        else if (level == 2)
            level = 1;
    }
    const float target = level > 2 ? 2.0f : static_cast<float>(level);
    if (target == m_lodTarget || m_fade != 1.0f)
        return;
    // Effect submodels are taken to be the last entries and are not checked. A mesh submodel on
    // another technique means a fade is still being drawn; a new blend starts from a whole level,
    // so accepting one halfway would make m_lod jump.
    const uint32_t meshCount = m_submodelCount - m_effectSubmodelCount;
    for (uint32_t i = 0; i < meshCount && i < m_submodelData.Count(); ++i)
        if (m_submodelData[i].technique != MODEL_TECHNIQUE_FILE || m_submodelData[i].parameter != 0)
            return;
    m_lodPrevious = Clamp(std::floor(m_lod), 0.0f, 2.0f);
    m_lodTarget = target;
    m_lodBlendTime = MODEL_LOD_BLEND_TIME;
    JoinUpdateList();
    ModelClothSetLod(this, static_cast<uint32_t>(target));
}

// Zero hides the model, one draws it plainly, and values between use the technique chosen by mode.
// A value other than one also makes SetLod refuse changes.
void CModel::SetFade(float value, uint32_t mode) {
    if (value == m_fade && mode == m_fadeMode)
        return;
    JoinUpdateList();
    m_fade = value;
    m_fadeMode = mode;
}

void CModel::EnableLod(bool on) {
    if (on)
        m_flags &= ~MODEL_FLAG_NO_LOD;
    else
        m_flags |= MODEL_FLAG_NO_LOD;
}

void CModel::EnableLodBlend(bool on) {
    if (on)
        m_flags &= ~MODEL_FLAG_NO_LOD_BLEND;
    else
        m_flags |= MODEL_FLAG_NO_LOD_BLEND;
}

// Advances m_lod, then turns it into visibility and a technique for the submodels. The result is 1
// while a level blend is unfinished; a steady model fade alone gives 0, because nothing changes
// until SetFade is called again.
uint32_t CModel::Update(float dt) {
    if (!m_model)
        return 0;
    IModelGraphics* graphics = ModelGraphics();
    float target = m_lodTarget;
    float previous = m_lodPrevious;
    if ((m_flags & MODEL_FLAG_NO_LOD) || s_modelLodDisabled) {
        target = previous = 0.0f;
        m_lod = 0.0f;
    } else if (m_flags & MODEL_FLAG_NO_LOD_BLEND) {
        previous = target;
        m_lod = target;
        m_lodBlendTime = 0.0f;
    } else if (target != m_lod) {
        // The time counts down from half a second, and the factor 2 turns it into a weight from 1
        // to 0. Blending from 0 to 1, after a quarter second m_lod is 1 + (0 - 1) * 0.25 * 2 =
        // 0.5. At time 0 it equals the target, which ends the blend.
        m_lodBlendTime = m_lodBlendTime - dt > 0.0f ? m_lodBlendTime - dt : 0.0f;
        m_lod = target + (previous - target) * m_lodBlendTime * 2.0f;
    }
    if ((m_flags & MODEL_FLAG_FORCE_HIDDEN) ||
        ((m_flags & MODEL_FLAG_NO_AUTO_PLAY) && !(m_flags & MODEL_FLAG_POSE_SAMPLED))) {
        graphics->Enable(m_model, false);
        return 1;
    }
    uint32_t result = target != m_lod ? 1 : 0;
    if ((m_flags & MODEL_FLAG_HIDDEN) || m_fade == 0.0f) {
        graphics->Enable(m_model, false);
        return result;
    }
    for (uint32_t i = 0; i < m_submodelCount; ++i) {
        const ModelSubmodel& s = m_submodelData[i];
        bool visible = true;
        float threshold = -1.0f;
        // A threshold above zero marks a submodel that vanishes at a fixed level, and later
        // selects the alpha fade for it instead of the dithered one.
        if (s.flags & SUBMODEL_FLAG_BELOW_LOD1) {
            visible = m_lod < 1.0f;
            threshold = 1.0f;
        } else if (s.flags & SUBMODEL_FLAG_BELOW_LOD2) {
            visible = m_lod < 2.0f;
            if (m_lod > 1.0f)
                threshold = 2.0f;
        }
        // Bones have one bit apiece: bone 37 is bit 5 of word 1. A submodel without a bone, or
        // with one beyond the stored words, is not hidden here.
        const int32_t bone = i < m_submodelBones.Count() ? m_submodelBones[i] : -1;
        if (bone >= 0 && static_cast<uint32_t>(bone) / 32 < m_boneBits.Count() &&
            !(m_boneBits[static_cast<uint32_t>(bone) / 32] & (1u << (bone % 32))))
            visible = false;
        float alpha = 1.0f;
        float away = 0.0f;
        if (visible) {
            bool hasNext = false;
            float next = 2.0f;
            // next is the level at which this submodel has faded out. Without a threshold it comes
            // from the entry directly after it, so the order of submodels matters.
            if (threshold > 0.0f) {
                next = threshold;
                hasNext = true;
            } else if (i + 1 < m_submodelCount && m_submodelData[i + 1].level != 0 &&
                       !(m_submodelData[i + 1].flags & SUBMODEL_FLAG_LEVEL_MESH)) {
                next = static_cast<float>(m_submodelData[i + 1].level);
                hasNext = true;
            }
            float a = 1.0f;
            // With plain submodels of levels 0, 1 and 2 and m_lod at 1.25, the weights come to
            // -0.25, 0.75 and 0.25; the clamp below then hides the first.
            switch (s.level) {
            case 0:
                if (hasNext)
                    a = next - m_lod;
                else if (m_flags & MODEL_FLAG_HAS_LOD1)
                    a = 1.0f - m_lod;
                else if (m_flags & MODEL_FLAG_HAS_LOD2)
                    a = 2.0f - m_lod;
                break;
            case 1: {
                const bool h = hasNext || (m_flags & MODEL_FLAG_HAS_LOD2);
                if (m_lod <= 1.0f)
                    a = m_lod;
                else
                    a = h ? 2.0f - m_lod : 1.0f;
                break;
            }
            case 2:
                a = m_lod - 1.0f;
                break;
            default:
                FATAL("Unsupported LOD level");
            }
            alpha = Clamp(a, 0.0f, 1.0f);
            if (s.flags & SUBMODEL_FLAG_SNAP)
                alpha = alpha >= 0.5f ? 1.0f : 0.0f;
            // away is 1 for the level being left and 0 for the one coming in. From 0 to 1 at m_lod
            // 0.5, level 0 gives 0.5 * 1 and level 1 gives -0.5 * 1.
            if (alpha == 0.0f)
                visible = false;
            else
                away = (m_lod - static_cast<float>(s.level)) * (target - previous) > 0.0f ? 1.0f : 0.0f;
        }
        graphics->EnableSubmodel(m_model, i, visible);
        if (!visible) {
            // Hidden submodels go back to the file technique too; left on a fade technique, they
            // would make SetLod keep refusing.
            SetSubmodelTechnique(i, MODEL_TECHNIQUE_FILE, 0, nullptr);
        } else if (alpha > 0.0f && alpha < 1.0f) {
            if (threshold > 0.0f) {
                const float color[4] = {1, 1, 1, alpha};
                SetSubmodelTechnique(i, MODEL_TECHNIQUE_ALPHA_FADE, MODEL_TECHNIQUE_ALPHA_FADE_PARAM, color);
            } else {
                const float color[4] = {away, 1, 1, alpha};
                SetSubmodelTechnique(i, MODEL_TECHNIQUE_DITHER_FADE, MODEL_TECHNIQUE_DITHER_FADE_PARAM, color);
            }
            result = 1;
        } else if (m_fade > 0.0f && m_fade < 1.0f) {
            if (m_fadeMode == 1) {
                const float color[4] = {0, 0, 0, m_fade};
                SetSubmodelTechnique(i, MODEL_TECHNIQUE_DITHER_FADE, MODEL_TECHNIQUE_DITHER_FADE_PARAM, color);
            } else {
                const float color[4] = {1, 1, 1, m_fade};
                SetSubmodelTechnique(i, MODEL_TECHNIQUE_ALPHA_FADE, MODEL_TECHNIQUE_ALPHA_FADE_PARAM, color);
            }
        } else {
            SetSubmodelTechnique(i, MODEL_TECHNIQUE_FILE, 0, nullptr);
        }
    }
    return result;
}

void CModel::SetSubmodelTechnique(uint32_t submodel, uint32_t technique, uint32_t parameter, const float color[4]) {
    ModelSubmodel& s = m_submodelData[submodel];
    IModelGraphics* graphics = ModelGraphics();
    if (technique == MODEL_TECHNIQUE_FILE && parameter == 0) {
        // The flag covers a submodel already on its file technique whose file values
        // SetMaterialTechnique has replaced; comparing technique and parameter alone would miss
        // that.
        if (s.technique != technique || s.parameter != parameter || (s.flags & SUBMODEL_FLAG_TECHNIQUE_CHANGED)) {
            graphics->SetSubmodelTechnique(m_model, submodel, s.fileTechnique, s.fileParameter);
            graphics->SetSubmodelConstant(m_model, submodel, MODEL_TECHNIQUE_COLOR_CONSTANT, s.fileColor);
        }
        // Null is allowed with the file technique because the colour is replaced here before the
        // copy; with other techniques it must point to four floats.
        color = s.fileColor;
    } else if (s.technique != technique || s.parameter != parameter || !SameColor(s.color, color)) {
        graphics->SetSubmodelTechnique(m_model, submodel, technique, parameter);
        graphics->SetSubmodelConstant(m_model, submodel, MODEL_TECHNIQUE_COLOR_CONSTANT, color);
    }
    s.technique = technique;
    s.parameter = parameter;
    memcpy(s.color, color, sizeof(s.color));
    s.flags &= ~SUBMODEL_FLAG_TECHNIQUE_CHANGED;
}

// Changes what the file technique stands for and marks the submodels, but sends nothing itself;
// that is left to SetSubmodelTechnique during Update. Before loading is finalized, requests other
// than the file technique with parameter 0 are ignored.
void CModel::SetMaterialTechnique(uint32_t technique, uint32_t parameter, const float color[4], bool) {
    if (!IsLoadFinalized() && !(technique == MODEL_TECHNIQUE_FILE && !parameter))
        return;
    for (uint32_t i = 0; i < m_submodelData.Count(); ++i) {
        ModelSubmodel& s = m_submodelData[i];
        if (s.fileTechnique == technique && s.fileParameter == parameter && SameColor(s.fileColor, color))
            continue;
        s.fileTechnique = technique;
        s.fileParameter = parameter;
        memcpy(s.fileColor, color, sizeof(s.fileColor));
        s.flags |= SUBMODEL_FLAG_TECHNIQUE_CHANGED;
    }
    JoinUpdateList();
}

}  // namespace NModel

void ModelSetLodDisabled(bool disabled) {
    NModel::s_modelLodDisabled = disabled;
}
