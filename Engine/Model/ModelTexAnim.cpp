/*
 * Turns the texture transform records of materials into matrices over time and hands their first
 * two rows to the graphics layer, per submodel and slot. SetupTextureAnimations picks the records
 * that move and gives each a start frame; UpdateTextureAnimations evaluates that list at
 * m_animTime. The list points at the material records themselves, so these must stay in place
 * until the next setup. Transforms set by a caller are kept apart and sent after the animated
 * ones, so they win a shared slot.
 */
#include "Engine/Model/ModelTexAnim.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGraphics.h"

#include <cmath>
#include <cstring>

namespace NModel {

namespace {

// A file value of 0 counts as 1.
uint32_t AtLeastOne(uint32_t value) {
    // Columns, rows and count serve as divisors below, where a 0 would be a division by zero.
    return value ? value : 1;
}

// The first four floats give u and the next four v, with the offsets at index 3 and 7; the third
// row is dropped.
void Rows(const Mat34& m, float rows[8]) {
    memcpy(rows, m.m, sizeof(float) * 8);
}

}  // namespace

uint32_t ModelTexTransformCount(const ModelMaterialData* material) {
    return material ? material->texTransforms.count : 0;
}

// Nothing is checked here: the material must not be null and the index must be below
// ModelTexTransformCount.
const ModelMaterialTexTransform* ModelTexTransformAt(const ModelMaterialData* material, uint32_t index) {
    return material->texTransforms.data + index;
}

bool ModelTexTransformEvaluate(const ModelMaterialTexTransform& r, uint32_t startFrame, float t, Mat34* m,
                               float blend[4]) {
    MathMat34Identity(m);
    const uint32_t columns = AtLeastOne(r.columns), rows = AtLeastOne(r.rows), count = AtLeastOne(r.count);
    float fu = 0.0f, fv = 0.0f;
    bool blended = false;
    if (r.fps != 0.0f) {
        // At 3 fps and t = 2 a 4 by 2 atlas of 8 frames is at frame 6: column 2, row 1, so the
        // offset is (0.5, 0.5).
        const int32_t n = MathFloorToInt(r.fps * t);
        int32_t frame = (n + static_cast<int32_t>(startFrame)) % static_cast<int32_t>(count);
        // The remainder takes the sign of the dividend, so a clock below zero can give -1, which
        // becomes 7 of 8 frames.
        if (frame < 0)
            frame += static_cast<int32_t>(count);
        const uint32_t f = static_cast<uint32_t>(frame);
        fu = static_cast<float>(f % columns) / static_cast<float>(columns);
        fv = static_cast<float>(f / columns) / static_cast<float>(rows);
        if (r.flags & TEX_TRANSFORM_FLAG_BLEND) {
            // The last frame blends into frame 0, so its step points backwards: from frame 7 of a
            // 4 by 2 atlas it is (-0.75, -0.5).
            const uint32_t next = (f + 1) % count;
            const float x = r.fps * t;
            if (blend) {
                blend[0] = static_cast<float>(next % columns) / static_cast<float>(columns) - fu;
                blend[1] = static_cast<float>(next / columns) / static_cast<float>(rows) - fv;
                blend[2] = x - std::trunc(x);
                blend[3] = -1.0f;
            }
            blended = true;
        }
    }
    // With frequency 0 the scroll value is a speed and the offset grows with t; otherwise it is
    // the amplitude of a sine around the flipbook cell.
    float u = fu + (r.scrollFreq[0] == 0.0f ? r.scroll[0] * t : std::sin(r.scrollFreq[0] * t) * r.scroll[0]);
    float v = fv + (r.scrollFreq[1] == 0.0f ? r.scroll[1] * t : std::sin(r.scrollFreq[1] * t) * r.scroll[1]);
    m->m[3] = u;
    m->m[7] = v;
    if (r.scaleFreq[0] != 0.0f) {
        float su = 1.0f + std::sin(r.scaleFreq[0] * t) * r.scale[0];
        // A scale of 0 would squeeze the whole axis onto one coordinate, so exactly 0 falls back
        // to no scaling.
        if (su == 0.0f)
            su = 1.0f;
        m->m[0] = su;
        // Shifts the offset so that the centre stays put: at scale 1.5 the shift is -0.25, and 0.5
        // * 1.5 - 0.25 is 0.5 again.
        m->m[3] = u - 0.5f * (su - 1.0f);
    }
    if (r.scaleFreq[1] != 0.0f) {
        float sv = 1.0f + std::sin(r.scaleFreq[1] * t) * r.scale[1];
        if (sv == 0.0f)
            sv = 1.0f;
        m->m[5] = sv;
        m->m[7] = v - 0.5f * (sv - 1.0f);
    }
    const float amplitude = r.rotate[0], frequency = r.rotate[1];
    if (frequency != 0.0f) {
        const float angle = std::sin(frequency * t) * amplitude;
        Mat34 toCentre, rotation, back, a, b;
        MathMat34FromTranslation(&toCentre, {-0.5f, -0.5f, 0.0f});
        MathMat34FromAxisAngle(&rotation, {0.0f, 0.0f, 1.0f}, angle);
        MathMat34FromTranslation(&back, {0.5f, 0.5f, 0.0f});
        // The turn sits between a shift by -0.5 and one by 0.5, which makes it go about the
        // texture's centre instead of its corner. The steps go through a and b, so no product is
        // written over its own input.
        MathMat34Multiply(&a, *m, toCentre);
        MathMat34Multiply(&b, a, rotation);
        MathMat34Multiply(m, b, back);
    }
    return blended;
}

void CModel::SetupTextureAnimations() {
    IModelGraphics* graphics = ModelGraphics();
    if (m_model)
        graphics->ClearTextureTransforms(m_model);
    Mat34 m;
    MathMat34Identity(&m);
    // Emptying the list and resetting the generator make setup repeatable: a second run gives the
    // same start frames. The single draw is shared by all records, each taking it modulo its own
    // frame count.
    m_textureAnims.SetCount(0);
    RandReset(&m_random);
    const uint32_t r = RandNext(&m_random);
    for (uint32_t s = 0; s < m_submodelData.Count(); ++s) {
        const ModelMaterialData* material = m_submodelData[s].material;
        const uint32_t count = ModelTexTransformCount(material);
        for (uint32_t i = 0; i < count; ++i) {
            const ModelMaterialTexTransform* record = ModelTexTransformAt(material, i);
            // Such a record is dropped whole: it neither joins the list nor shows a start frame.
            if (record->uvIndex >= GR_MODEL_MAX_TEXTURE_TRANSFORMS) {
                ModelLog(this, LOG_ERROR, "Texture animation of submodel %u drives slot %u, outside the %u slots",
                         s, static_cast<uint32_t>(record->uvIndex), GR_MODEL_MAX_TEXTURE_TRANSFORMS);
                continue;
            }
            const uint32_t frames = AtLeastOne(record->count);
            uint32_t start = 0;
            if ((record->flags & TEX_TRANSFORM_FLAG_RANDOM_START) && frames > 1)
                start = r % frames;
            // Records that stand still are left out, so updates cost nothing for them.
            if (record->fps != 0.0f || record->scroll[0] != 0.0f || record->scroll[1] != 0.0f ||
                record->scale[0] != 0.0f || record->scale[1] != 0.0f || record->rotate[0] != 0.0f)
                m_textureAnims.Add({start, s, record});
            const uint32_t columns = AtLeastOne(record->columns), rows = AtLeastOne(record->rows);
            const uint32_t col = start % columns, row = start / columns;
            // Sent at once, because a record with fps 0 and no other motion never reaches an
            // update and would not show its random frame. Both offsets are overwritten each time,
            // so the shared matrix carries nothing over from the record before.
            if ((col || row) && m_model) {
                m.m[3] = static_cast<float>(col) / static_cast<float>(columns);
                m.m[7] = static_cast<float>(row) / static_cast<float>(rows);
                float rowsOut[8];
                Rows(m, rowsOut);
                graphics->SetSubmodelTextureTransform(m_model, s, record->uvIndex, rowsOut);
            }
        }
    }
    if (!m_model)
        return;
    // The clear at the top removed these as well, so they have to be sent again.
    for (const ModelFixedTexTransform& fixed : m_fixedTexTransforms) {
        float rows[8];
        Rows(fixed.matrix, rows);
        graphics->SetSubmodelTextureTransform(m_model, fixed.submodel, fixed.slot, rows);
    }
}

void CModel::UpdateTextureAnimations() {
    if (!m_model)
        return;
    IModelGraphics* graphics = ModelGraphics();
    for (const ModelTextureAnim& anim : m_textureAnims) {
        Mat34 m;
        float blend[4];
        if (ModelTexTransformEvaluate(*anim.record, anim.startFrame, m_animTime, &m, blend))
            SetShaderConstant(TEXTURE_FRAME_BLEND_CONSTANT, blend, false);
        float rows[8];
        Rows(m, rows);
        graphics->SetSubmodelTextureTransform(m_model, anim.submodel, anim.record->uvIndex, rows);
    }
    // Repeated on every update, since the loop above may just have overwritten their slots.
    for (const ModelFixedTexTransform& fixed : m_fixedTexTransforms) {
        float rows[8];
        Rows(fixed.matrix, rows);
        graphics->SetSubmodelTextureTransform(m_model, fixed.submodel, fixed.slot, rows);
    }
}

// Keeps one entry for each pair of submodel and slot, so a repeated call replaces the matrix.
// Without a graphics model it is just stored, and goes out with the next setup that has one.
void CModel::SetTextureTransform(uint32_t submodel, uint32_t slot, const Mat34& matrix) {
    if (slot >= GR_MODEL_MAX_TEXTURE_TRANSFORMS) {
        ModelLog(this, LOG_ERROR, "Texture transform slot %u of submodel %u is outside the %u slots", slot, submodel,
                 GR_MODEL_MAX_TEXTURE_TRANSFORMS);
        return;
    }
    ModelFixedTexTransform* found = nullptr;
    for (ModelFixedTexTransform& fixed : m_fixedTexTransforms)
        if (fixed.submodel == submodel && fixed.slot == slot) {
            found = &fixed;
            break;
        }
    if (!found) {
        m_fixedTexTransforms.SetGrowStep(4);
        m_fixedTexTransforms.Add({submodel, slot, matrix});
        found = &m_fixedTexTransforms.Top();
    }
    found->matrix = matrix;
    if (m_model) {
        float rows[8];
        Rows(matrix, rows);
        ModelGraphics()->SetSubmodelTextureTransform(m_model, submodel, slot, rows);
    }
}

void CModel::SetMaterialTextureTransform(uint64_t materialToken, uint32_t slot, const Mat34& matrix) {
    // Token 0 would otherwise match every material that has no token.
    if (!materialToken)
        return;
    for (uint32_t s = 0; s < m_submodelData.Count(); ++s) {
        const ModelMaterialData* material = m_submodelData[s].material;
        if (material && material->token == materialToken)
            SetTextureTransform(s, slot, matrix);
    }
}

void CModel::SetBlitTextureTransform(uint64_t materialToken, uint64_t blitId, const Mat34& matrix) {
    if (!materialToken)
        return;
    for (uint32_t s = 0; s < m_submodelData.Count(); ++s) {
        const ModelMaterialData* material = m_submodelData[s].material;
        if (!material || material->token != materialToken)
            continue;
        for (uint32_t j = 0; j < material->textures.count; ++j) {
            // Copied bytewise, so the record needs no particular alignment where it lies.
            ModelTextureData texture;
            memcpy(&texture, &material->textures.data[j], sizeof(texture));
            // The texture's place in the material's list serves as the slot, so a match at place 4
            // or later may fall outside the slots and then just logs an error.
            if (texture.blitId == blitId)
                SetTextureTransform(s, j, matrix);
        }
    }
}

}  // namespace NModel
