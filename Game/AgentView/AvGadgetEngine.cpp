/*
 * Backs the gadget views with the running engine: wraps its models, builds the capture band and
 * turret box as graphics models, and looks up props, skills, effects and preferences. Installing
 * the one static host routes the views' requests here. Each wrapper owns its engine objects and
 * deletes itself in Release, so a caller must not touch it afterwards. The band material is
 * shared: it has to be loaded before a band can be made, and removing the host lets it go.
 * Requests that lack a map, model or definition answer null, false or a neutral value.
 */
#include "Game/AgentView/AvGadgetEngine.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentObjects.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Prop/PropModelSource.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileManager.h"
#include "Game/AgentView/AgentViewConst.h"
#include "Game/AgentView/AvCharModelBuilder.h"
#include "Game/AgentView/AvEngineAnimControl.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Pref/Pref.h"

#include <algorithm>

namespace AgentView {

namespace {

// The one instance, alive as long as the program; installing and removing only change whether the
// views reach it and whether it may read preferences.
CAvEngineGadgetHost s_engineHost;

// The band's vertices: position, normal and one set of texture coordinates.
constexpr uint32_t BAND_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORD0;
static_assert(BAND_FVF == 265);
// Vertices go to the dynaset as a bare pointer and count, so the format's stride has to equal the
// struct's size. A field added to the struct without its format bit stops the build here.
static_assert(GrFvfCalcStride(BAND_FVF) == sizeof(AvCaptureBandVertex));
constexpr uint32_t BAND_MATERIAL_FLAGS = 32776;
// The band's textures load as the map's other file textures do: on the
// device, with the file's mip levels. (The main-memory and cursor bits have
// no place in a texture the device draws; the file loader refuses them.)
constexpr uint32_t BAND_TEXTURE_FLAGS = 0;

}  // namespace

//============================================================================
// The engine model
//============================================================================

CAvEngineGadgetModel::CAvEngineGadgetModel(NModel::CModel* model) : m_model(model) {
    // The wrapper takes over one reference from its creator and gives it back in Release; it adds
    // none of its own.
    JoinMapScene();
}

// Not counted: the first call ends the wrapper, whatever other pointers to it remain. The engine
// model itself lives on if someone else, such as a map prop, still holds it.
void CAvEngineGadgetModel::Release() {
    if (m_controller)
        m_controller->Release();
    m_model->Release();
    delete this;
}

bool CAvEngineGadgetModel::IsLoaded() {
    return m_model->IsReady();
}

NModel::IModel* CAvEngineGadgetModel::GetEngineModel() {
    return m_model;
}

void CAvEngineGadgetModel::JoinMapScene() {
    AvModelJoinMapScene(m_model);
}

void CAvEngineGadgetModel::SetFade(float fade) {
    m_model->SetFade(fade, 0);
}

void CAvEngineGadgetModel::SetTransform(const AvPlacement& placement, float scale) {
    Mat34 transform;
    // A scale of zero or less counts as 1, so an unset scale can't collapse the model to a point.
    MathMat34FromQuatScaleTranslation(&transform, scale > 0.0f ? scale : 1.0f, placement.position,
                                      placement.rotation);
    m_model->SetTransform(&transform);
    JoinMapScene();
}

void CAvEngineGadgetModel::SetMatrix(const Mat34& transform, float scale) {
    // Works on a copy because the caller's matrix is const; the scale is applied on top of
    // whatever scale that matrix already carries.
    Mat34 scaled = transform;
    const float s = scale > 0.0f ? scale : 1.0f;
    MathMat34Scale(&scaled, Vec3{s, s, s});
    m_model->SetTransform(&scaled);
    JoinMapScene();
}

void CAvEngineGadgetModel::SetBoneRotation(uint64_t token, const Quat& rotation) {
    // A local orientation control of full weight turns the bone over its
    // animation.
    m_model->StartLocalOrientationControl(token, &rotation, &rotation, 1.0f);
}

// Returns the id of the started animation control. The id starts at 0, and both callers read 0 as
// no instance made.
uint32_t CAvEngineGadgetModel::Play(uint64_t token, uint32_t requestFlags, float timeOffset) {
    NModel::CModelAnimRequest play;
    // The request takes the token as two halves, low one first: 0x0000002CDF07C8BA goes in as
    // 0xDF07C8BA, then 0x2C.
    play.Set(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
    play.flags = requestFlags;
    play.easeOut = -1.0f;
    play.offset = timeOffset;
    uint32_t id = 0;
    m_model->PlayAnimationGetId(0, &play, &id);
    return id;
}

bool CAvEngineGadgetModel::PlayAnimation(uint64_t token, uint32_t requestFlags, float timeOffset) {
    return Play(token, requestFlags, timeOffset) != 0;
}

bool CAvEngineGadgetModel::PlayHeldAnimation(uint64_t token, uint32_t requestFlags, float timeOffset) {
    // The id is overwritten even when the play fails, so a failed request also forgets the control
    // held before. Nothing here stops that earlier animation; it is just no longer followed.
    m_heldControl = Play(token, requestFlags, timeOffset);
    return m_heldControl != 0;
}

bool CAvEngineGadgetModel::GetHeldControl(float* elapsed, float* remaining) {
    // The control is held by id, not by pointer, and looked up on each call: once the model has
    // dropped it, the answer is false and both outputs stay as they were.
    NModel::IAnimationControl* control = m_heldControl ? m_model->FindAnimationControl(m_heldControl) : nullptr;
    return AvWithAnimControl(control, false, [&](auto* c) {
        *elapsed = c->GetLocalClock(true);
        *remaining = c->GetDurationLeft();
        return true;
    });
}

void CAvEngineGadgetModel::StopAnimations() {
    TFArray<NModel::IAnimationControl*> controls;
    m_model->GetAnimationControls(&controls);
    for (NModel::IAnimationControl* control : controls) {
        auto* standard = dynamic_cast<NModel::CModelAnimControl*>(control);
        // Standard controls count as ending when stopping or released, other known kinds only when
        // released. A control of unknown kind falls back to true and is left alone. Skipping the
        // ending ones keeps an ease-out in progress from being cut short.
        const bool ending = standard ? standard->IsStopping() || standard->IsReleased()
                                     : AvWithAnimControl(control, true, [](auto* c) { return c->IsReleased(); });
        if (!ending)
            control->EaseOut(0.0f, 0);
    }
}

bool CAvEngineGadgetModel::GetBonePosition(uint64_t token, Vec3* position) {
    // An unready model and a missing bone both end up as -1, so the bone table is not asked before
    // loading is done. The output is not written on failure.
    const int32_t bone = m_model->IsReady() ? m_model->GetBoneIndex(token) : -1;
    if (bone < 0)
        return false;
    *position = m_model->GetWorldBonePosition(bone);
    return true;
}

bool CAvEngineGadgetModel::GetSingleControl(float* duration) {
    TFArray<NModel::IAnimationControl*> controls;
    m_model->GetAnimationControls(&controls);
    // With two or more controls nothing tells which one is meant, so that case is refused just
    // like none at all.
    if (controls.Count() != 1)
        return false;
    return AvWithAnimControl(controls[0], false, [duration](auto* c) {
        *duration = c->GetLocalDuration();
        return true;
    });
}

// Looks the control up afresh instead of relying on an earlier GetSingleControl. If the number of
// animations has changed since then, the call does nothing.
void CAvEngineGadgetModel::SetSingleControlTime(float time) {
    TFArray<NModel::IAnimationControl*> controls;
    m_model->GetAnimationControls(&controls);
    if (controls.Count() != 1)
        return;
    AvWithAnimControl(controls[0], false, [time](auto* c) {
        c->SetLocalClock(time);
        return true;
    });
}

// Only x is reported, which stands for all axes as long as the scale is uniform, as it is in
// SetTransform.
float CAvEngineGadgetModel::GetMatrixScale() {
    Vec3 scale{};
    MathMat34GetScale(m_model->m_transform, &scale);
    return scale.x;
}

bool CAvEngineGadgetModel::HasController() {
    // The script is fetched once, at the first call after the model is ready. The flag is set even
    // when the result is null, so a model without a script isn't asked again, while an unready one
    // is retried on the next call.
    if (!m_controllerTaken && m_model->IsReady()) {
        m_controllerTaken = true;
        m_controller = m_model->GetAudioScript();
    }
    return m_controller != nullptr;
}

uint64_t CAvEngineGadgetModel::GetPropertyToken(uint64_t key, uint64_t fallback) {
    return m_model->GetPropertyToken(key, fallback);
}

// Values, tokens and triggers sent before the model is ready, or to a model without a controller,
// are dropped and not queued. Callers must send them again after loading.
void CAvEngineGadgetModel::SetControllerValue(uint64_t key, float value) {
    if (HasController())
        m_controller->SetPropertyFloat(key, value);
}

void CAvEngineGadgetModel::SetControllerToken(uint64_t key, uint64_t value) {
    if (HasController())
        m_controller->SetPropertyToken(key, value);
}

void CAvEngineGadgetModel::FireControllerTrigger(uint64_t token) {
    if (HasController())
        m_controller->TriggerCue(token, 0.0f);
}

void CAvEngineGadgetModel::ApplyEmblem(const uint8_t guild[16]) {
    EmblemApplyToModel(guild, m_model);
}

//============================================================================
// The band model
//============================================================================

CAvEngineBandModel* CAvEngineBandModel::Create(CIGrMaterial* material, CIGrScene* scene) {
    // The dynaset holds the geometry and the model draws it; the wrapper keeps both and releases
    // them together.
    CIGrAppDynaset* dynaset = nullptr;
    CIGrModel* model = AvCreateDynasetModel(BAND_FVF, material, scene, &dynaset);
    return model ? new CAvEngineBandModel(dynaset, model) : nullptr;
}

void CAvEngineBandModel::Release() {
    AvReleaseDynasetModel(m_model, m_dynaset);
    delete this;
}

void CAvEngineBandModel::Enable(bool on) {
    GrModelEnable(m_model, on ? 1 : 0);
}

void CAvEngineBandModel::SetTranslation(const Vec3& position) {
    Mat34 transform;
    MathMat34Identity(&transform);
    // The translation is the last column of a row-major 3x4 matrix: (10, 20, -5) lands in elements
    // 3, 7 and 11. Starting from identity drops any earlier transform, so the band's vertices are
    // relative to this position and never rotated or scaled.
    transform.m[3] = position.x;
    transform.m[7] = position.y;
    transform.m[11] = position.z;
    GrModelSetWorldTransforms(m_model, 1, &transform);
}

void CAvEngineBandModel::SetConstant(uint32_t token, const float value[4]) {
    GrModelSetConstant(m_model, token, value);
}

void CAvEngineBandModel::SetShaderKey(uint32_t key, uint32_t value) {
    GrModelSetShaderKey(m_model, key, value);
}

void CAvEngineBandModel::SetTextureOffset(float offset) {
    // Two rows of four, one for each texture coordinate. The offset shifts only the first: with
    // 0.25, a u of 0.5 becomes 0.75 and v stays.
    const float rows[8] = {1.0f, 0.0f, 0.0f, offset, 0.0f, 1.0f, 0.0f, 0.0f};
    GrModelSetTextureTransform(m_model, 0, rows);
}

void CAvEngineBandModel::SetGeometry(const TFArray<AvCaptureBandVertex>& vertices, const TFArray<uint16_t>& indices) {
    Vec3 min{}, max{};
    for (uint32_t i = 0; i < vertices.Count(); ++i) {
        const Vec3& p = vertices[i].position;
        // The first vertex seeds the box. Starting from zero would pull the origin in: x values 5
        // and 8 must give 5 to 8, not 0 to 8. Without vertices the box stays at the origin.
        min = i ? Vec3{std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)} : p;
        max = i ? Vec3{std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)} : p;
    }
    GrAppDynasetSetIndices(m_dynaset, indices.Count(), indices.Ptr());
    // The dynaset's new bounds reach the model through its bounds callback.
    GrAppDynasetSetVertices(m_dynaset, vertices.Count(), min, max, vertices.Ptr());
}

//============================================================================
// The turret indicator
//============================================================================

CAvEngineIndicatorModel* CAvEngineIndicatorModel::Create(CIGrMaterial* material, CIGrScene* scene,
                                                         const Vec3& position) {
    CIGrAppDynaset* dynaset = nullptr;
    CIGrModel* model = AvCreateDynasetModel(BAND_FVF, material, scene, &dynaset);
    if (!model)
        return nullptr;
    // The eight corners, their normals along the diagonals; two triangles a
    // face.
    AvCaptureBandVertex corners[8];
    for (uint32_t i = 0; i < 8; ++i) {
        // The index bits pick the signs of x, y and z in turn: corner 5, binary 101, is (1, -1,
        // 1).
        const Vec3 corner{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
        // One over the square root of three, which makes a diagonal such as (1, -1, 1) unit
        // length. The texture coordinates follow x and y, so the two z faces each show the whole
        // image.
        const float n = 0.57735027f;
        corners[i] = AvCaptureBandVertex{corner, Vec3{corner.x * n, corner.y * n, corner.z * n},
                                         (i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f};
    }
    // Each triangle is wound so that the cross product of its edges points out of the box: 0, 2, 1
    // gives -z. Keep that order when changing the table.
    static const uint16_t faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                       2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    GrAppDynasetSetIndices(dynaset, 36, faces);
    GrAppDynasetSetVertices(dynaset, 8, Vec3{-1.0f, -1.0f, -1.0f}, Vec3{1.0f, 1.0f, 1.0f}, corners);
    for (uint32_t i = 0; i < 2; ++i)
        GrModelSetConstant(model, AV_TURRET_INDICATOR_CONSTANTS[i], AV_TURRET_INDICATOR_CONSTANT_VALUES[i]);
    auto* indicator = new CAvEngineIndicatorModel(dynaset, model);
    // Places the box before hiding it, so that enabling it ahead of the first Draw shows it at the
    // requested position, unscaled.
    indicator->Draw(AvPlacement{position, Quat{0.0f, 0.0f, 0.0f, 1.0f}}, 1.0f);
    GrModelEnable(model, 0);
    return indicator;
}

void CAvEngineIndicatorModel::Release() {
    AvReleaseDynasetModel(m_model, m_dynaset);
    delete this;
}

void CAvEngineIndicatorModel::Enable(bool on) {
    GrModelEnable(m_model, on ? 1 : 0);
}

void CAvEngineIndicatorModel::Draw(const AvPlacement& placement, float scale) {
    Mat34 transform;
    // The box runs from -1 to 1, so a scale of 200 draws it 400 units wide. Unlike the gadget
    // model's, this scale is used as given, without a fallback for zero.
    MathMat34FromQuatScaleTranslation(&transform, scale, placement.position, placement.rotation);
    GrModelSetWorldTransforms(m_model, 1, &transform);
}

//============================================================================
// The engine host
//============================================================================

void CAvEngineGadgetHost::LoadBandMaterial() {
    const wchar* material = nullptr;
    const wchar* files[AV_CAPTURE_BAND_TEXTURES] = {};
    // Reset before the early return, so every call here lets a missing material be logged once
    // more.
    m_bandUnsetSaid = false;
    if (m_bandMaterial || !AvGetCaptureBandFiles(&material, files))
        return;
    CIGrTexture* textures[AV_CAPTURE_BAND_TEXTURES] = {};
    bool all = true;
    // The creation stands left of the && so that each texture is attempted even after one has
    // failed. Failed entries stay null.
    for (uint32_t i = 0; i < AV_CAPTURE_BAND_TEXTURES; ++i)
        all = (textures[i] = GrTex2dCreateFromFile(files[i], BAND_TEXTURE_FLAGS)) != nullptr && all;
    if (all)
        m_bandMaterial =
            GrMaterialLoad(material, AV_CAPTURE_BAND_TEXTURES, textures, BAND_MATERIAL_FLAGS, GR_SORT_DEFAULT);
    else
        LogPrintf(LOG_ERROR, "AgentView: the capture band's textures could not be made: no band is drawn");
    // The material's collage holds the textures.
    for (CIGrTexture*& texture : textures)
        RefCountPtrRelease(texture);
}

void CAvEngineGadgetHost::ReleaseBandMaterial() {
    RefCountPtrRelease(m_bandMaterial);
}

IAvBandModel* CAvEngineGadgetHost::CreateBandModel() {
    if (!m_bandMaterial) {
        // Logged once per LoadBandMaterial call, since every capture point that wants a band comes
        // through here. A missing map returns null without a message.
        if (!m_bandUnsetSaid)
            LogPrintf(LOG_ERROR, "AgentView: capture points show no band: [Game.CapturePoint] sets no band material");
        m_bandUnsetSaid = true;
        return nullptr;
    }
    NMap::CMap* map = MapThunkGetMap();
    return map ? CAvEngineBandModel::Create(m_bandMaterial, map->GetScene()) : nullptr;
}

IAvIndicatorModel* CAvEngineGadgetHost::CreateIndicatorModel(const wchar* texture, const Vec3& position) {
    NMap::CMap* map = MapThunkGetMap();
    wchar material[FILE_ID_PATH_CHARS];
    // Checked before the texture is made, so that this exit has nothing to release.
    if (!map || !FileMakeIdPath(AV_TURRET_INDICATOR_MATERIAL_FILE, material))
        return nullptr;
    CIGrTexture* image = GrTex2dCreateFromFile(texture, BAND_TEXTURE_FLAGS);
    if (!image) {
        LogPrintf(LOG_ERROR, "AgentView: the turret indicator's texture could not be made");
        return nullptr;
    }
    CIGrMaterial* loaded = GrMaterialLoad(material, 1, &image, BAND_MATERIAL_FLAGS, GR_SORT_DEFAULT);
    // Dropped before the result is checked, so both outcomes give back the texture; a loaded
    // material keeps its own hold on it.
    RefCountPtrRelease(image);
    if (!loaded)
        return nullptr;
    CAvEngineIndicatorModel* indicator = CAvEngineIndicatorModel::Create(loaded, map->GetScene(), position);
    // The model holds the material.
    RefCountPtrRelease(loaded);
    return indicator;
}

IAvGadgetModel* CAvEngineGadgetHost::LoadModel(GadgetClient::IGadget* gadget) {
    wchar path[FILE_ID_PATH_CHARS];
    uint64_t token = 0;
    if (!AvGadgetModelSource(gadget, path, &token))
        return nullptr;
    // The runtime loads every model in request order: there is no priority.
    ModelFileTracePush(__FILE__, __LINE__);
    // The model may still be loading when it is returned; IsLoaded tells when it is ready. Keep
    // the trace push and pop paired: an early return between them would leave the entry behind.
    NModel::CModel* model =
        ModelCreate(path, 0, token, nullptr, AV_CHAR_MODEL_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ModelFileTracePop();
    return model ? new CAvEngineGadgetModel(model) : nullptr;
}

namespace {

// The props of the current map, null without a map or props.
NMap::CPropContext* MapProps() {
    NMap::CMap* map = MapThunkGetMap();
    return map ? dynamic_cast<NMap::CPropContext*>(map->Module<NMap::IPropContext>(NMap::MAP_MODULE_PROP))
               : nullptr;
}

// The engine model of the map prop's model instance, null while it has none.
NModel::CModel* PropEngineModel(uint64_t propId) {
    // The result is borrowed: no reference is added, so a caller that keeps the model must add
    // one. A prop can exist while its model instance does not, which also gives null.
    NMap::CPropContext* props = MapProps();
    NMap::CProp* prop = props ? props->FindProp(propId) : nullptr;
    auto* object = prop ? dynamic_cast<NMap::CPropModelObject*>(prop->GetModelRaw()) : nullptr;
    return object ? object->GetModel() : nullptr;
}

}  // namespace

IAvGadgetModel* CAvEngineGadgetHost::GetPropModel(uint64_t propId) {
    NModel::CModel* model = PropEngineModel(propId);
    if (!model || !model->IsReady())
        return nullptr;  // asked again next frame
    // The prop keeps its own reference; this one belongs to the wrapper, whose Release drops it.
    model->AddRef();
    return new CAvEngineGadgetModel(model);
}

bool CAvEngineGadgetHost::HasPropModel(uint64_t propId, IAvGadgetModel* model) {
    NModel::CModel* engine = PropEngineModel(propId);
    // Compares the engine models because GetPropModel makes a new wrapper on each call. Without
    // the null check on the engine model, a prop that has lost its instance would match a wrapper
    // that has none.
    return engine && model && engine == model->GetEngineModel();
}

uint64_t CAvEngineGadgetHost::GetSkillWeaponToken(const Content::IContentDef* skill) {
    const Content::CSkillDef* def = Content::ContentDefCast<Content::CSkillDef>(skill);
    return def ? WeaponSkillToken(def->GetWeaponSoundType()) : 0;
}

float CAvEngineGadgetHost::GetAgentScale(Agent::IAgent* agent) {
    // Only static agents carry a collision file scale. Others, a null agent and a scale of zero or
    // less all give 1; a scale of 2.5 is passed on.
    Agent::IAgentStatic* statik = agent ? agent->AsStatic() : nullptr;
    const float scale = statik ? statik->GetCollisionFileScale() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

const Content::CEffectDef* CAvEngineGadgetHost::FindEffectDef(const wchar* name) {
    return AvFindEffectDef(name);
}

const Content::CEffectDef* CAvEngineGadgetHost::FindEffectDefById(uint32_t dataId) {
    Content::IContext* content = ContentContext();
    return content ? Content::ContentDefCast<Content::CEffectDef>(
                         content->FindByDataId(Content::CEffectDef::TYPE, dataId))
                   : nullptr;
}

void CAvEngineGadgetHost::GetSkillEffects(const Content::IContentDef* skill, uint32_t list,
                                          std::vector<AvEffectListEntry>* out) {
    AvSkillEffectList(Content::ContentDefCast<Content::CSkillDef>(skill), list, out);
}

bool CAvEngineGadgetHost::PrefFlag(uint32_t flag) {
    // Until the host is installed, and again after its removal, every flag reads as false and the
    // preferences are not touched.
    return m_preferencesRead && PrefGetFlag(flag) != 0;
}

bool CAvEngineGadgetHost::IsControlledAgent(Agent::IAgent* agent) {
    return agent && agent->GetAgentId() == AgentWorldGetControlledAgentId();
}

// Gives access to the host without installing it, so preference flags may still read false.
CAvEngineGadgetHost* AvGadgetEngineHost() {
    return &s_engineHost;
}

void AvGadgetInstallEngineHost() {
    // Set before the host is installed, so that the first view to ask already gets real preference
    // values.
    s_engineHost.SetPreferencesRead(true);
    AvSetGadgetHost(&s_engineHost);
}

void AvGadgetRemoveEngineHost() {
    // Another host installed in the meantime stays in place. The preference switch and the band
    // material are this host's own, so they are cleared either way.
    if (AvGadgetHost() == &s_engineHost)
        AvSetGadgetHost(nullptr);
    s_engineHost.SetPreferencesRead(false);
    s_engineHost.ReleaseBandMaterial();
}

}  // namespace AgentView
