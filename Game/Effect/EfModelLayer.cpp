/*
 * Forwards the effects' requests to the model runtime. The adapter has no fields: each call gets
 * the model as a parameter and casts it to the runtime's class, so all state stays in the models.
 * A sequence is known to callers only by the number PlaySequence returns, which GetAnimation and
 * StopAnimation look up again on the model. Callers reach the adapter through EffectModelLayer(),
 * which prefers an installed replacement. Creating, counting and notifier calls accept null
 * models, while most of the others need a live one.
 */
#include "Game/Effect/EfModelLayer.h"

#include "Engine/Gr/GrRender.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelGraphics.h"
#include "Engine/Model/ModelLink.h"
#include "Engine/Gr/GrModel.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace EffectClient {
namespace {

constexpr uint32_t EFFECT_MODEL_CATEGORY = 141;
constexpr uint32_t EFFECT_MODEL_RENDER_FLAG = 0x1;
constexpr uint32_t EFFECT_MODEL_LAYER = 0;

// The cast is unchecked. Null stays null, so a caller that goes on to use the result has to have a
// real model.
NModel::CModel* Of(NModel::IModel* model) {
    // The model runtime's CModel is the one model there is.
    return static_cast<NModel::CModel*>(model);
}

// Handle 0 stands for no control, matching what PlaySequence returns when no id was written. The
// pointer is looked up anew for each use and not kept between calls, so a control that has gone
// shows up as null.
NModel::CModelAnimControl* ControlOf(NModel::IModel* model, uint32_t control) {
    if (!model || !control)
        return nullptr;
    return static_cast<NModel::CModelAnimControl*>(Of(model)->FindAnimationControl(control));
}

// The model runtime behind the effects.
class CModelLayer final : public IModelLayer {
public:
    NModel::IModel* CreateInScene(const wchar* path, uint64_t textureToken, CIGrTexture* texture) override {
        NMap::CMap* map = MapThunkGetMap();
        CIGrScene* scene = map ? map->GetScene() : nullptr;
        if (!scene || !path)
            return nullptr;
        // The push and the pop have to stay paired, which is why the failed creation is tested
        // only after the pop.
        ModelFileTracePush(__FILE__, __LINE__);
        // The one-element array runs parallel to the single token passed with it: entry 0 of each
        // belongs together.
        CIGrTexture* textures[] = {texture};
        NModel::CModel* model =
            texture ? ModelCreate(path, NModel::MODEL_LOAD_IMMEDIATE, 0, nullptr, 1, &textureToken, textures,
                                  EFFECT_MODEL_CATEGORY, MEM_ARENA_DEFAULT)
                    : ModelCreate(path, NModel::MODEL_LOAD_IMMEDIATE, 0, nullptr, EFFECT_MODEL_CATEGORY,
                                  MEM_ARENA_DEFAULT);
        ModelFileTracePop();
        if (!model)
            return nullptr;
        // This is the step that CreateDetached leaves out. A detached model gets the render flag
        // but no scene of its own.
        model->SetSharedRenderObject(scene);
        model->AddRenderFlags(EFFECT_MODEL_RENDER_FLAG, false);
        return model;
    }
    NModel::IModel* CreateDetached(const wchar* path) override {
        if (!path || !*path)
            return nullptr;
        ModelFileTracePush(__FILE__, __LINE__);
        NModel::CModel* model =
            ModelCreate(path, NModel::MODEL_LOAD_IMMEDIATE, 0, nullptr, EFFECT_MODEL_CATEGORY, MEM_ARENA_DEFAULT);
        ModelFileTracePop();
        if (model)
            model->AddRenderFlags(EFFECT_MODEL_RENDER_FLAG, false);
        return model;
    }
    void AddRef(NModel::IModel* model) override {
        if (model)
            model->AddRef();
    }
    void Release(NModel::IModel* model) override {
        if (model)
            model->Release();
    }
    bool IsLoaded(NModel::IModel* model) override { return model && model->IsReady(); }
    void* PreloadFile(const wchar* path) override {
        if (!path || !*path)
            return nullptr;
        ModelFileTracePush(__FILE__, __LINE__);
        void* handle = ModelFilePreload(path, EFFECT_MODEL_CATEGORY);
        ModelFileTracePop();
        return handle;
    }
    // The handle only tells whether the preload gave anything; the release itself goes by path, so
    // it has to be the path that was preloaded.
    void ReleasePreload(void* handle, const wchar* path) override {
        if (handle && path)
            ModelFilePreloadRelease(path);
    }
    void AddNotify(NModel::IModel* model, NModel::IModelNotify* notify) override {
        if (model)
            model->RegisterNotifier(notify);
    }
    void RemoveNotify(NModel::IModel* model, NModel::IModelNotify* notify) override {
        if (model)
            model->UnregisterNotifier(notify);
    }

    uint32_t PlaySequence(NModel::IModel* model, uint64_t token, float duration, uint32_t flags) override {
        NModel::CModelAnimRequest request;
        // The token is handed over as its low and then its high half: 0x0000000200000001 becomes 1
        // and 2.
        request.Set(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
        request.flags = flags;
        // A negative duration leaves the request's own default length in place. Zero is not
        // negative, so it is passed on as a length of 0.
        if (duration >= 0.0f)
            request.length = duration;
        // Starting from 0 means that a play which writes no id is reported as no control.
        uint32_t id = 0;
        Of(model)->PlayAnimationGetId(EFFECT_MODEL_LAYER, &request, &id);
        return id;
    }
    bool GetAnimation(NModel::IModel* model, uint32_t control, EffectAnimState* state) override {
        NModel::CModelAnimControl* c = ControlOf(model, control);
        if (!c)
            return false;
        // The play's length is known once the control is bound to its animation.
        const float length = c->IsDeferred() ? 0.0f : c->GetDuration();
        // A control that is stopping but not yet released is neither playing nor ended, so callers
        // must not take one flag as the opposite of the other. Time and length receive the same
        // value, 0 while the control is deferred.
        state->ended = c->IsReleased();
        state->playing = !state->ended && !c->IsStopping();
        state->time = length;
        state->length = length;
        return true;
    }
    // An unknown or already gone handle is ignored, so stopping twice does no harm.
    void StopAnimation(NModel::IModel* model, uint32_t control) override {
        if (NModel::CModelAnimControl* c = ControlOf(model, control))
            c->EaseOut(0.0f, 0);
    }

    void Attach(NModel::IModel* target, uint64_t token, NModel::IModel* child, uint32_t mode,
                const Mat34& transform) override {
        // Only the two socket bits get through; other mode bits are dropped. Mode 7, for example,
        // reaches the link as 6.
        Of(target)->LinkModel(token, Of(child), 0, mode & (NModel::MODEL_LINK_NO_ROTATION | NModel::MODEL_LINK_NO_SCALE),
                              &transform);
    }
    void Detach(NModel::IModel* target, uint64_t token, NModel::IModel* child) override {
        Of(target)->UnlinkModel(token, Of(child));
    }
    int32_t BoneIndex(NModel::IModel* model, uint64_t token) override { return Of(model)->GetBoneIndex(token); }
    bool BoneWorldTransform(NModel::IModel* model, int32_t bone, Mat34* out) override {
        // The index is tested first, so the -1 that BoneIndex gives for an unknown bone can be
        // passed straight in: the result is false and out is not written.
        return bone >= 0 && Of(model)->GetWorldBoneMatrix(bone, out);
    }
    void PinAttachPoint(NModel::IModel* model, int32_t index, const Mat34& matrix) override {
        Mat34 copy = matrix;
        Of(model)->SetBoneTracking(index, &copy);
    }
    Mat34 GetTransform(NModel::IModel* model) override {
        Mat34 m;
        // The matrix is three rows of four floats, so the rows start at 0, 4 and 8, and the
        // translation sits at 3, 7 and 11.
        model->GetTransformRows(&m.m[0], &m.m[4], &m.m[8]);
        return m;
    }
    void SetTransform(NModel::IModel* model, const Mat34& transform) override {
        Mat34 copy = transform;
        model->SetTransform(&copy);
    }

    float GetFloatConstant(NModel::IModel* model, uint64_t token, float fallback) override {
        return Of(model)->GetPropertyFloat(token, fallback);
    }
    bool GetVectorConstant(NModel::IModel* model, uint64_t token, Vec3* out) override {
        return Of(model)->GetFixedOffset(token, out);
    }
    bool GetFlag(NModel::IModel* model, uint64_t token) override { return Of(model)->GetPropertyBool(token); }
    void SetValue(NModel::IModel* model, uint32_t token, uint32_t value) override {
        // The integer travels as a float in the first component. Whole numbers are exact up to
        // 16777216; 16777217 would arrive as 16777216.
        const float v[4] = {static_cast<float>(value), 0.0f, 0.0f, 0.0f};
        Of(model)->SetShaderConstant(token, v, true);
    }
    void SetOpacity(NModel::IModel* model, float value) override { Of(model)->SetFade(value, 0); }
    void SetVisible(NModel::IModel* model, bool visible) override { model->SetVisible(visible); }
    void SetCameraPosition(NModel::IModel* model, const Vec3& position) override { Of(model)->UpdateLod(position, 1.0f); }
    void SetDebugDisplay(NModel::IModel* model, bool on) override { Of(model)->SetDebugVis(on ? 1u : 0u); }

    void BindStreak(NModel::IModel* model, uint64_t token, NModel::IModel* target, uint32_t count,
                    const uint64_t* anchors) override {
        Of(model)->StreakSetAnchors(token, Of(target), count, anchors);
    }
    void BindBolt(NModel::IModel* model, uint64_t token, NModel::IModel* other, uint32_t count,
                  const uint64_t* sources, const uint64_t* destinations) override {
        Of(model)->LightningSetActionPoints(token, other ? Of(other) : nullptr, count, sources, destinations);
    }
    bool HasSoundSource(NModel::IModel* model) override { return Of(model)->GetAudioEmitter() != nullptr; }
    void SetSoundParameter(NModel::IModel* model, uint64_t token, uint64_t value) override {
        (void)token;
        // Only the low 32 bits are passed on, so 0x100000005 arrives as 5.
        Of(model)->SetAudioValue(static_cast<uint32_t>(value));
    }
    // Starts the ending and returns; it drops no reference. The caller keeps the model while the
    // effects run out and can ask FadeOutTime how long that takes.
    void BeginRelease(NModel::IModel* model) override {
        // Particles run out by themselves; the sequence eases out.
        Of(model)->StopEffects();
        Of(model)->EaseOutAll(0.0f, 0);
    }
    float FadeOutTime(NModel::IModel* model) override { return Of(model)->GetEffectTimeLeft(); }

    bool MeshBounds(NModel::IModel* model, Vec3* min, Vec3* max) override {
        return Of(model)->GetBoundingBox(min, max);
    }
    void DrawMeshParts(NModel::IModel* model, CIGrCamera* camera, uint32_t drawFlags) override {
        NModel::CModel* m = Of(model);
        if (!m->m_model)
            return;
        const uint32_t count = GrModelGetSubmodelCount(m->m_model);
        // Each submodel's whole flag word is saved before any bit is added, because the words
        // differ between submodels and the draw needs the same bits on all of them.
        std::vector<uint32_t> saved(count);
        for (uint32_t i = 0; i < count; ++i) {
            saved[i] = GrModelGetSubmodelDrawBits(m->m_model, i);
            GrModelAddSubmodelDrawBits(m->m_model, i, 0xFF);
        }
        CIGrModel* models[] = {m->m_model};
        GrRenderCameraModels(camera, 1, models, drawFlags);
        for (uint32_t i = 0; i < count; ++i) {
            // Adding the saved word cannot remove bits, so the low eight are cleared first. A word
            // of 0x105 is 0x1FF during the draw, 0x100 after the clear and 0x105 again after the
            // add.
            GrModelClearSubmodelDrawBits(m->m_model, i, 0xFF);
            GrModelAddSubmodelDrawBits(m->m_model, i, saved[i]);
        }
    }
    void BindTexture(NModel::IModel* model, uint64_t token, CIGrTexture* texture, const Mat34& mapping) override {
        // The texture takes the model's blit entry of the token, and every
        // material texture read under it takes the mapping.
        NModel::CModel* m = Of(model);
        CIGrTexture* textures[] = {texture};
        m->ReplaceBlitTextures(1, &token, textures, false);
        for (uint32_t s = 0; s < m->m_submodelData.Count(); ++s) {
            const NModel::ModelMaterialData* material = m->m_submodelData[s].material;
            // The material test is part of the loop condition, so a submodel without a material is
            // passed over.
            for (uint32_t j = 0; material && j < material->textures.count; ++j) {
                NModel::ModelTextureData record;
                // The record is copied out bytewise before its fields are read, so the read does
                // not depend on how the source data is aligned.
                memcpy(&record, &material->textures.data[j], sizeof(record));
                if (record.blitId == token)
                    m->SetTextureTransform(s, j, mapping);
            }
        }
    }

    CIGrTexture* GetTexture(NModel::IModel* model, uint64_t token) override { return Of(model)->FindBlitTexture(token); }
    void ReleaseTexture(CIGrTexture* texture) override {
        if (texture)
            ModelGraphics()->ReleaseTexture(texture);
    }
    void ApplyMaterialFile(NModel::IModel* model, uint64_t part, const wchar* file, CIGrTexture* first,
                           CIGrTexture* second, const uint8_t bgra[4], bool linked) override {
        CIGrTexture* textures[] = {first, second};
        // A second texture makes the count 2 even when the first is null, which keeps the second
        // in slot 1. With only the first it is 1, with neither 0.
        const int32_t count = second ? 2 : first ? 1 : 0;
        Of(model)->SetTextureOverride(file, part, count, textures, 0, 0, linked ? 1u : 0u);
        // Red and blue change places and alpha stays: {10, 20, 30, 255} in becomes {30, 20, 10,
        // 255}.
        const uint8_t rgba[4] = {bgra[2], bgra[1], bgra[0], bgra[3]};
        model->SetColor(rgba, linked);
    }
    void RemoveMaterialOverrides(NModel::IModel* model, bool linked) override {
        (void)linked;
        Of(model)->ClearOverride(0);
    }
};

CModelLayer s_modelLayer;
// Not owned. Whoever installs a layer has to set this back to null before that layer is destroyed.
IModelLayer* s_installed = nullptr;

}  // namespace

IModelLayer* EffectModelLayer() {
    // The choice is made on each call, so a pointer fetched earlier still names the layer that was
    // current then.
    return s_installed ? s_installed : &s_modelLayer;
}

// Null brings the model runtime's layer back.
void EffectModelLayerSet(IModelLayer* layer) {
    s_installed = layer;
}

}  // namespace EffectClient
