/*
 * Takes a model from the game or a file, drives its animation, voice and lights from the
 * sequence's values, and draws it in the world view or through the cinematic's own passes. Init
 * reads the statics and asks for the model, Start waits until it is loaded and picks its scene and
 * first animation, and Render places, tints and lights it. Neighbouring contents that look alike
 * collect in a file-wide batch, drawn by the last of the run with its own scene, camera and light.
 * Release undoes Init and also takes the model out of that batch.
 */
#include "Engine/Cinema/CinModel.h"

#include "Engine/Audio/AuScript.h"
#include "Engine/Cinema/CinContentKinds.h"
#include "Engine/Cinema/CinLog.h"
#include "Engine/Cinema/CinModelDraw.h"
#include "Engine/Cinema/CinModelStatics.h"
#include "Engine/Cinema/CinNotify.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinScriptFunctions.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Audio/AuSound.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelLink.h"
#include "Engine/Model/ModelQuery.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcTargets.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Cinema {

namespace {

constexpr float DEG = 3.14159265358979f / 180.0f;
constexpr float MIN_SCALE_OVERRIDE = 0.00001f;
constexpr float DEFAULT_BLEND_IN = 0.25f;
constexpr uint32_t PROP_VISIBLE = 0, PROP_SPEED = 2, PROP_ANIMATION = 3, PROP_FOV = 13, PROP_OPACITY = 22;
constexpr uint32_t PROP_PITCH = 27, PROP_ROLL = 28, PROP_YAW = 29, PROP_SCALE = 30;
// The eight lights take statics 7 to 14, one after the other, so no other static may use a number
// in that range.
constexpr uint8_t STATIC_LIGHT0 = 7, STATIC_NO_BATCH = 15, STATIC_NO_LIGHTING = 16, STATIC_ANIMATE_PAUSED = 32;
// The two ambient lights use 27 and 28 for their shader constants and 29 and 30 for their
// contents.
constexpr uint8_t STATIC_INIT_SCRIPT = 26, STATIC_AMBIENT_CONSTANT0 = 27, STATIC_AMBIENT0 = 29;
constexpr uint8_t STATIC_SHADOW_SCALE = 44, STATIC_SHADOWS = 45, STATIC_SHADOW_BIAS = 46, STATIC_SHADOW_SOFTNESS = 47;
constexpr uint8_t STATIC_RENDER_MODE = 35, STATIC_SKIN = 36, STATIC_FILE = 37, STATIC_VARIANT = 38;
constexpr uint8_t STATIC_START_ANIMATION = 39, STATIC_ANCHOR = 40, STATIC_ANCHOR2 = 41, STATIC_TOKEN_A = 42;
constexpr uint8_t STATIC_SCREEN_SPACE = 43, STATIC_SHADOW_RESOLUTION = 48, STATIC_ACTOR = 50, STATIC_TOKEN_B = 51;
constexpr uint8_t STATIC_PITCH_MODE = 53, STATIC_POSITION_MODE = 54, STATIC_YAW_MODE = 55, STATIC_SCALE_MODE = 56;
// Load flags and arena of a cinematic's models.
constexpr uint32_t MODEL_LOAD_FLAGS = NModel::MODEL_LOAD_UNTAGGED | NModel::MODEL_LOAD_IMMEDIATE;
constexpr uint32_t MODEL_ARENA = 2;
constexpr uint32_t MEM_CATEGORY_CINEMA = 0;
constexpr uint8_t KIND_AMBIENT_LIGHT = 0, KIND_DIRECTIONAL_LIGHT = 6;
// The cinematic camera's near and far distances.
constexpr float CAMERA_NEAR = 2.4f, CAMERA_FAR = 10000.0f;
// Render flags of the light pre-pass and of the two colour passes with and
// without it.
constexpr uint32_t PRE_PASS_FLAGS = 0x8C0;
constexpr uint32_t COLOUR_FLAGS_LIT[2] = {0xA200, 0x14200};
constexpr uint32_t COLOUR_FLAGS_UNLIT[2] = {0xA020, 0x14020};
// The post-processing flags a plain screen-space model turns off while
// the cinematic view is on: depth of field and the light buffer.
constexpr uint32_t SCREEN_SPACE_OFF = POSTPROC_FLAG_DEPTH_OF_FIELD | POSTPROC_FLAG_LIGHT_BUFFER;
constexpr float SHADOW_RECT[4] = {0, 0, 1, 1};
constexpr uint32_t SHADOW_MIN_WIDTH = 5;

// Tests the full 64 bits before narrowing, so 0x100000001 gives 0 and is not mistaken for mode 1.
// Unknown modes fall back to the animated value.
uint32_t Mode(uint64_t value) {
    return value <= 2 ? static_cast<uint32_t>(value) : 0;
}

// A float static keeps its bits in the low four bytes of the value; an
// absent one (all zeros) takes the fallback.
float FloatStatic(uint64_t value, float fallback) {
    // Only the bits are looked at, so a stored 0.0 counts as absent too and gives the fallback.
    const uint32_t bits = static_cast<uint32_t>(value);
    if (bits == 0)
        return fallback;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Mode 1 adds, mode 2 replaces, others leave the track alone: 0.5 with an override of 0.25 gives
// 0.75, 0.25 or 0.5.
float Combine(float animated, float override, uint32_t mode) {
    return mode == 1 ? animated + override : mode == 2 ? override : animated;
}

// Carries the calls of ICinModels over to the engine. The void pointers are cast back unchecked,
// so a handle must come from this same object.
class CRuntimeModels final : public ICinModels {
public:
    static NModel::CModel* M(void* m) { return static_cast<NModel::CModel*>(m); }
    void* Create(const std::u16string& path) override {
        return ModelCreate(path.c_str(), MODEL_LOAD_FLAGS, 0, nullptr, MEM_CATEGORY_CINEMA, MODEL_ARENA);
    }
    // The geometry becomes the merge of the model's file and the second.
    void SetSecondFile(void* m, const std::u16string& path) override {
        const wchar* first = M(m)->GetName();
        const wchar* paths[2] = {first, path.c_str()};
        // A model without a name has no first file to merge with, so the second one is used alone.
        if (first)
            M(m)->SetGeometry(2, paths);
        else
            M(m)->SetGeometry(1, paths + 1);
    }
    bool IsLoaded(void* m) override { return M(m)->IsReady(); }
    void Release(void* m) override { M(m)->Release(); }
    void Play(void* m, const CinModelPlay& p) override {
        NModel::CModelAnimRequest request{};
        request.token = p.token;
        request.replace = 1;
        request.flags = p.loop ? 0 : NModel::REQUEST_FLAG_HOLD;
        request.speed = p.speed;
        request.easeIn = p.blendIn;
        request.easeOut = p.blendOut;
        request.offset = p.offset;
        M(m)->PlayAnimation(p.layer, &request);
    }
    void SetSpeed(void* m, float speed) override { M(m)->SetAnimationSpeed(speed); }
    // Advances the animations and makes the pose current at once.
    void Advance(void* m, float amount) override {
        M(m)->UpdateAnimation(amount);
        M(m)->Animate();
    }
    void SetTransform(void* m, const float rows[12]) override {
        Mat34 t;
        std::memcpy(t.m, rows, sizeof t.m);
        M(m)->SetTransform(&t);
    }
    void SetVisible(void* m, bool visible) override { M(m)->SetVisible(visible); }
    void SetFade(void* m, float fade) override { M(m)->SetFade(fade, 0); }
    // The render mode's word is a material technique (low half) and its
    // parameter (high half), drawn with the tint as its colour; the model's
    // render flags, which pick passes and vertex forms, stay as they are.
    void SetTint(void* m, const float rgba[4], uint64_t renderFlags) override {
        M(m)->SetMaterialTechnique(static_cast<uint32_t>(renderFlags), static_cast<uint32_t>(renderFlags >> 32), rgba,
                                   false);
    }
    // The runtime's attachments are its bones, named by the same tokens.
    bool AttachmentPosition(void* m, uint64_t token, float out[3]) override { return BonePosition(m, token, out); }
    bool BonePosition(void* m, uint64_t token, float out[3]) override {
        const int32_t bone = M(m)->GetBoneIndex(token);
        // On failure out is left untouched. Place counts on that: a missing root bone leaves its
        // zeros in place.
        if (bone < 0)
            return false;
        const Vec3 at = M(m)->GetWorldBonePosition(bone);
        out[0] = at.x;
        out[1] = at.y;
        out[2] = at.z;
        return true;
    }
    void* CreateLight() override { return GrLightShCreate(); }
    static IGrLightSh* L(void* light) { return static_cast<IGrLightSh*>(light); }
    void ClearLight(void* light) override { L(light)->Clear(); }
    void AddDirectionalLight(void* light, const float d[3], const float c[3], float intensity) override {
        L(light)->AddDirectional(Vec3{d[0], d[1], d[2]}, Vec3{c[0], c[1], c[2]}, intensity);
    }
    void ReleaseLight(void* light) override {
        // Taken out of its scene first, because the content releases that scene shortly after and
        // somebody else may still hold the light.
        L(light)->SetScene(nullptr);
        L(light)->Release();
    }
    void SetLightScene(void* light, void* scene) override { L(light)->SetScene(static_cast<CIGrScene*>(scene)); }
    void SetLightParameter(void* light, float value) override { L(light)->SetExtra(value); }
    void SetScene(void* m, void* scene) override { M(m)->SetSharedRenderObject(static_cast<CIGrScene*>(scene)); }
    void Submodels(void* m, std::vector<CIGrModel*>* out) override {
        out->clear();
        Collect(M(m), out);
    }
    void AddLipSyncData(void* m, const void* data, uint32_t bytes) override {
        M(m)->AddAnimationBankFromData(data, bytes);
    }
    bool LipSyncLoaded(void* m) override { return M(m)->AreAnimBanksReady(); }
    // The control's blend is laid over the animated orientation, so its
    // rest end is no turn and its other end the turn itself.
    void StartBoneTurn(void* m, uint64_t bone, const float axis[3], float angle, float weight) override {
        const Quat rest = {0.0f, 0.0f, 0.0f, 1.0f};
        Quat turned;
        MathQuatFromAxisAngle(&turned, Vec3{axis[0], axis[1], axis[2]}, angle);
        M(m)->StartLocalOrientationControl(bone, &rest, &turned, weight);
    }
    void SetBoneTurnWeight(void* m, uint64_t bone, float weight) override {
        M(m)->SetLocalOrientationControlWeight(bone, weight);
    }
    void PermutationTokens(void* m, std::vector<uint64_t>* out) override {
        // Cleared before the query is made, so a model that gives no query yields an empty list
        // and not the caller's old tokens.
        out->clear();
        NModel::IModelQuery* query = ModelQueryCreate(M(m));
        if (!query)
            return;
        TFArray<uint64_t> tokens;
        query->GetPermutationTokens(&tokens);
        out->assign(tokens.Ptr(), tokens.Ptr() + tokens.Count());
        query->Release();
    }

private:
    // Walks the model and the models linked to it, parents before children, so that ambient
    // constants and shadows reach attached parts too. The links have to form a tree, as a ring
    // would recurse without end.
    static void Collect(NModel::CModel* m, std::vector<CIGrModel*>* out) {
        if (m->m_model)
            out->push_back(m->m_model);
        if (!m->m_linkc)
            return;
        for (NModel::ModelLinkGroup* g = m->m_linkc->groups.Head(); g; g = m->m_linkc->groups.Next(g))
            for (NModel::ModelLinkRecord& link : g->links)
                if (link.child)
                    Collect(link.child, out);
    }
};

CRuntimeModels s_runtimeModels;
ICinModels* s_models = nullptr;

// The models drawn together by the last of a run of compatible model
// contents, with their opacities.
std::vector<void*> s_batchModels;
// Runs parallel to the models: entry i is the opacity of model i, so both lists must be filled,
// erased and cleared together.
std::vector<float> s_batchOpacity;

// Null when any step on the way from sequence to scene to host is missing.
ISceneHost* HostOf(const CSequence* sequence) {
    CScene* scene = sequence ? sequence->Scene() : nullptr;
    return scene ? scene->Host() : nullptr;
}

// Rotation about a unit axis (column vectors).
void Rotation(const float axis[3], float angle, float r[9]) {
    // The matrix is stored row by row. About (0, 0, 1) a quarter turn takes x to y.
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const float x = axis[0], y = axis[1], z = axis[2];
    const float m[9] = {t * x * x + c,     t * x * y - s * z, t * x * z + s * y, t * x * y + s * z, t * y * y + c,
                        t * y * z - s * x, t * x * z - s * y, t * y * z + s * x, t * z * z + c};
    std::memcpy(r, m, sizeof m);
}

// Gives a · b, so on column vectors b acts first. The result is written while a and b are still
// being read, so out must be neither of them.
void Multiply(const float a[9], const float b[9], float out[9]) {
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
            out[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
}

}  // namespace

// Looked up anew at each use, so an exchange counts from the next call on.
ICinModels* CinModels() {
    return s_models ? s_models : &s_runtimeModels;
}

// Null brings the runtime's own layer back. Contents keep handles of the layer that made them, so
// exchange it only while no content holds a model or light.
void CinModelsSet(ICinModels* models) {
    s_models = models;
}

// Reads voice data as a model file in memory and returns the first animation that does not bear
// the default token. The token is written only with CIN_LIP_SYNC_FOUND. Data that is no model
// file, or has no animation chunk, is unreadable; a chunk with nothing but default animations is
// empty, and Voice treats the two differently.
ECinLipSync CinLipSyncAnimation(const void* data, uint32_t bytes, uint64_t* token) {
    if (!data || PackFileGetType(bytes, data) != NModel::MODEL_FILE_TYPE)
        return CIN_LIP_SYNC_UNREADABLE;
    NPackFile::CPackFile* pack = PackFileFromMemory(0, bytes, data);
    if (!pack)
        return CIN_LIP_SYNC_UNREADABLE;
    ECinLipSync result = CIN_LIP_SYNC_UNREADABLE;
    if (NModel::ModelPackfileFilter(pack) != 0) {
        const auto* bank = static_cast<const NModel::ModelFileAnimationBankV23*>(
            pack->LockChunk(NModel::MODEL_CHUNK_ANIM, NModel::MODEL_VERSION_ANIM, nullptr));
        if (bank) {
            result = CIN_LIP_SYNC_EMPTY;
            for (uint32_t i = 0; i < bank->animations.count; ++i) {
                const NModel::ModelAnimationData* a = NModel::ModelPtrAt(bank->animations, i);
                if (a && a->token != CIN_DEFAULT_ANIMATION) {
                    *token = a->token;
                    result = CIN_LIP_SYNC_FOUND;
                    break;
                }
            }
            // Inside the test for the bank, since only a chunk that was locked may be unlocked.
            pack->UnlockChunk(NModel::MODEL_CHUNK_ANIM);
        }
    }
    pack->Release();
    return result;
}

// Builds three rows of four: the scaled rotation, and a translation that brings the anchor point
// onto the position. With scale 2, no turn, anchor x = 1 and position x = 5 the translation is 5 -
// 2 · 1 = 3, and the anchor lands at 2 · 1 + 3 = 5.
void CinModelTransform(const float position[3], float scale, float yaw, float pitch, float roll,
                       const float anchor[3], float rows[12]) {
    static const float Z_DOWN[3] = {0, 0, -1}, X[3] = {1, 0, 0}, Y[3] = {0, 1, 0};
    // Turning about the turned axes is the product in the same order.
    float a[9], b[9], c[9], ab[9], r[9];
    // Turning about -Z makes a positive yaw clockwise when seen from +Z.
    Rotation(Z_DOWN, yaw, a);
    // The minus sign means that a positive pitch turns about -X.
    Rotation(X, -pitch, b);
    Rotation(Y, roll, c);
    Multiply(a, b, ab);
    // Yaw · pitch · roll: the model is rolled first, then pitched, then yawed. Another order gives
    // another pose as soon as two of the angles are not zero.
    Multiply(ab, c, r);
    for (uint32_t i = 0; i < 3; ++i) {
        float moved = position[i];
        for (uint32_t j = 0; j < 3; ++j) {
            rows[4 * i + j] = scale * r[3 * i + j];
            moved -= scale * r[3 * i + j] * anchor[j];
        }
        rows[4 * i + 3] = moved;
    }
}

// Empty for name 0, without a scene or for a name the scene file does not know. Init takes an
// empty result as "no override" and goes on to the static's path.
std::u16string CModelContent::FileOf(uint64_t name) const {
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    if (!scene || name == 0)
        return {};
    const wchar* file = scene->File().FindFileName(name);
    return file ? NPackFile::PackReadString(file) : std::u16string();
}

// Returns 1 even without a model. Such a content counts as ready and draws nothing, so a missing
// file does not stall the scene.
uint32_t CModelContent::Init() {
    ICinModelDraw* draw = CinModelDraw();
    m_scene = draw->CreateScene();
    m_camera = draw->CreateCamera(m_scene);
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    // Runs before the model is chosen, so that overrides the script leaves on this content already
    // count below.
    RunInitScript();
    const uint64_t actor = FindStatic(STATIC_ACTOR).value;
    ICinModels* models = CinModels();
    if (actor != 0 && scene && scene->Notify()) {
        const uint64_t variant = FindStatic(STATIC_VARIANT).value;
        const uint64_t tokenA = FindStatic(STATIC_TOKEN_A).value;
        const uint64_t tokenB = FindStatic(STATIC_TOKEN_B).value;
        NModel::CModel* given = nullptr;
        float scale = 1.0f;
        uint64_t key = 0;
        // A static that is not zero wins over the value set on the content; 0 means that the
        // static gives none.
        scene->Notify()->CinemaGetActorModel(actor, variant ? static_cast<uint32_t>(variant) : m_actorVariant,
                                             tokenA ? tokenA : m_actorTokenA, tokenB ? tokenB : m_actorTokenB,
                                             &given, &scale, &key);
        m_baseScale = scale;
        m_actorKey = key;
        // The game's model stands in for a file's; its reference is ours.
        m_model = given;
    }
    m_animateWhilePaused = FindStatic(STATIC_ANIMATE_PAUSED).value != 0;
    m_noLighting = FindStatic(STATIC_NO_LIGHTING).value != 0;
    m_noBatch = FindStatic(STATIC_NO_BATCH).value != 0;
    // Also reached when the game was asked for an actor and gave no model. The override's file
    // goes before the static's.
    if (!m_model) {
        std::u16string path = FileOf(m_fileOverride);
        if (path.empty())
            path = NPackFile::PackReadString(FindStatic(STATIC_FILE).pathVal);
        if (!path.empty())
            m_model = models->Create(path);
    }
    // Leaves without a light and without reading the statics below, which only matter to a content
    // that has a model.
    if (!m_model)
        return 1;
    std::u16string second = FileOf(m_skinOverride);
    if (second.empty())
        second = NPackFile::PackReadString(FindStatic(STATIC_SKIN).pathVal);
    // Applies to a model given by the game as well as to one made from a file.
    if (!second.empty())
        models->SetSecondFile(m_model, second);
    m_anchorBone = FindStatic(STATIC_ANCHOR).value;
    m_anchorBone2 = FindStatic(STATIC_ANCHOR2).value;
    m_startAnimation = FindStatic(STATIC_START_ANIMATION).value;
    m_screenSpace = FindStatic(STATIC_SCREEN_SPACE).value != 0;
    m_renderFlags = CinRenderModeFlags(static_cast<float>(FindStatic(STATIC_RENDER_MODE).value));
    m_pitchMode = Mode(FindStatic(STATIC_PITCH_MODE).value);
    m_positionMode = Mode(FindStatic(STATIC_POSITION_MODE).value);
    m_yawMode = Mode(FindStatic(STATIC_YAW_MODE).value);
    m_scaleMode = Mode(FindStatic(STATIC_SCALE_MODE).value);
    m_shadows = FindStatic(STATIC_SHADOWS).value != 0;
    m_shadowScale = FloatStatic(FindStatic(STATIC_SHADOW_SCALE).value, 1.0f);
    m_shadowBias = FloatStatic(FindStatic(STATIC_SHADOW_BIAS).value, 0.0f);
    m_shadowSize = CinShadowResolution(static_cast<float>(FindStatic(STATIC_SHADOW_RESOLUTION).value));
    m_shadowSoftness = FloatStatic(FindStatic(STATIC_SHADOW_SOFTNESS).value, 4.0f);
    for (uint32_t i = 0; i < 8; ++i) {
        m_lightIds[i] = FindStatic(static_cast<uint8_t>(STATIC_LIGHT0 + i)).value;
        // One light id is enough to keep the content out of shared batches. The flag only gathers,
        // which is why Release must clear it before another Init.
        m_hasLights |= m_lightIds[i] != 0;
    }
    for (uint32_t j = 0; j < 2; ++j) {
        // Each of the two ambient lights brings along the shader constant that its colour is
        // written to.
        m_ambientConstant[j] = static_cast<uint32_t>(FindStatic(static_cast<uint8_t>(STATIC_AMBIENT_CONSTANT0 + j)).value);
        m_ambientIds[j] = FindStatic(static_cast<uint8_t>(STATIC_AMBIENT0 + j)).value;
    }
    m_light = models->CreateLight();
    // The light joins the content's own scene, the one DrawBatch renders.
    if (m_light)
        models->SetLightScene(m_light, m_scene);
    return 1;
}

// A screen-space model stays out of the world view even when the host has one. Models in the world
// view belong to the world's scene and are not drawn by DrawBatch.
bool CModelContent::InWorldView() const {
    ISceneHost* host = HostOf(m_sequence);
    return !m_screenSpace && host && host->HasWorldView();
}

// Asking is what finishes the start: the first call after loading picks the scene, plays the first
// animation and places the model, hence the const_cast.
bool CModelContent::IsReady() const {
    return const_cast<CModelContent*>(this)->Start();
}

// False only while the model is loading. Without a model, or once done, it returns true at once,
// so callers may ask as often as they like.
bool CModelContent::Start() {
    if (!m_model || m_ready)
        return true;
    ICinModels* models = CinModels();
    if (!models->IsLoaded(m_model))
        return false;
    ISceneHost* host = HostOf(m_sequence);
    void* worldView = InWorldView() ? host->WorldViewScene() : nullptr;
    // A model outside the world view begins in its own scene; DrawBatch may move it to the scene
    // of the content that draws the batch.
    models->SetScene(m_model, worldView ? worldView : m_scene);
    const float now = m_sequence ? m_sequence->GetTime() : 0.0f;
    // The start animation goes before the track's triggers. Its key is zeroed, so it counts from
    // time 0 and is wound forward to now with no blend-in.
    if (m_startAnimation) {
        TriggerKeyData key{};
        key.token1 = m_startAnimation;
        key.flags1 = 1;
        PlayTrigger(key, true, now);
        models->Advance(m_model, CIN_MODEL_ANCHOR_ADVANCE);
    } else if (const TriggerKeyData* last = FindTrigger(now, PROP_ANIMATION)) {
        TriggerKeyData key;
        std::memcpy(&key, last, sizeof key);
        PlayTrigger(key, true, now);
    }
    // Placed before the content reports ready, so the model has a transform by the first Render.
    Place();
    m_ready = 1;
    return true;
}

// Turns a trigger key into a play request. Without flags1 the blend-in is 0.25; flags3 forces a
// blend-out of 0, otherwise a value3 above 0 is used, or -1 when the key gives none. With caughtUp
// the animation begins where it would stand had it been playing since the key's time.
void CModelContent::PlayTrigger(const TriggerKeyData& key, bool caughtUp, float time) {
    CinModelPlay p{};
    p.token = key.token1 ? key.token1 : CIN_DEFAULT_ANIMATION;
    p.blendIn = key.flags1 ? key.value1 : DEFAULT_BLEND_IN;
    p.blendOut = key.flags3 ? 0.0f : key.value3 > 0 ? key.value3 : -1.0f;
    p.offset = key.value4;
    p.speed = key.value2;
    p.loop = key.flags4 != 0;
    if (caughtUp) {
        float average = 1.0f;
        if (time > key.time) {
            // Takes about ten steps over the elapsed time but none shorter than 0.1. From key time
            // 2 to 7 the step is 0.5; at a constant speed of 2 the average is 2 and the offset
            // grows by 2 · 5 = 10.
            const float step = std::max((time - key.time) / 10.0f, 0.1f);
            float sum = 0.0f;
            uint32_t n = 0;
            for (float t = key.time; t <= time; t += step, ++n)
                sum += ValueAt(PROP_SPEED, t);
            average = n ? sum / static_cast<float>(n) : 1.0f;
        }
        p.offset += average * (time - key.time);
        // The pose has to be right at once; a blend would show the model sliding in from an older
        // pose.
        p.blendIn = 0.0f;
    }
    CinModels()->Play(m_model, p);
}

// Triggers that come before the content is ready are passed over. Start looks up the last one
// itself when there is no start animation.
void CModelContent::OnTrigger(uint32_t id, const TriggerKeyData& key) {
    if (id != PROP_ANIMATION || !m_model || !m_ready)
        return;
    TriggerKeyData copy;
    std::memcpy(&copy, &key, sizeof copy);
    PlayTrigger(copy, false, copy.time);
}

void CModelContent::Seek(float time) {
    if (!m_model || !m_ready)
        return;
    // Replays the last trigger at or before the new time, wound forward, instead of running
    // through those in between.
    if (const TriggerKeyData* last = FindTrigger(time, PROP_ANIMATION)) {
        TriggerKeyData key;
        std::memcpy(&key, last, sizeof key);
        PlayTrigger(key, true, time);
    }
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    // The replay above set the speed from its key, so an idle scene has to be frozen again.
    if (scene && scene->IsIdle())
        Pause();
}

// Speed 0 keeps the animation and its pose. The next Update sets the speed again from the state of
// the sequence.
void CModelContent::Pause() {
    if (m_model)
        CinModels()->SetSpeed(m_model, 0.0f);
}

void CModelContent::Update(float previous, float time) {
    (void)previous;
    (void)time;
    if (!m_model)
        return;
    // A model still loading is asked again here, so it can join a sequence that is already
    // running.
    if (!m_ready && !Start())
        return;
    ICinModels* models = CinModels();
    if (GetValue(PROP_VISIBLE) == 0.0f || IsDisabled()) {
        models->SetSpeed(m_model, 0.0f);
        models->SetFade(m_model, 0.0f);
        models->SetVisible(m_model, false);
        // A hidden model does not get as far as Voice(), so a waiting voice is started here
        // without lip movement; otherwise the line would stay silent.
        if (m_voice && !m_voiceStarted) {
            m_voice->Start();
            m_voiceStarted = 1;
        }
        return;
    }
    const bool running = m_sequence && m_sequence->IsRunning();
    // Neither running nor stopped. Static 32 lets a paused model keep moving, while a stopped one
    // stands still regardless.
    const bool paused = m_sequence && !running && !m_sequence->IsStopped();
    models->SetSpeed(m_model, running || (paused && m_animateWhilePaused) ? GetValue(PROP_SPEED) : 0.0f);
    if (m_voice && m_voice->IsLoaded())
        Voice();
}

// Steps through the start of a voice over several updates. With lip-sync data it first hands the
// data to the model, waits until the bank is loaded, then plays the animation and starts the voice
// in the same update so that lips and sound begin together. Without data the voice starts at once
// and its level opens the jaw.
void CModelContent::Voice() {
    ICinModels* models = CinModels();
    const TFArray<uint8_t>* data = nullptr;
    const bool hasData = m_voice->GetVoiceData(&data) && data && data->Count() != 0;
    static const float JAW_AXIS[3] = {-1.0f, 0.0f, 0.0f};
    if (!m_voiceStarted && !m_lipSyncStarted) {
        if (hasData) {
            models->AddLipSyncData(m_model, data->Ptr(), data->Count());
            m_lipSyncStarted = 1;
        } else {
            models->StartBoneTurn(m_model, CIN_JAW_BONE, JAW_AXIS, CIN_JAW_ANGLE, 0.0f);
            // With both flags set neither branch is entered again; from here on only the jaw's
            // weight changes.
            m_lipSyncStarted = m_voiceStarted = 1;
            m_voice->Start();
        }
    } else if (!m_voiceStarted && hasData && models->LipSyncLoaded(m_model)) {
        uint64_t token = 0;
        const ECinLipSync found = CinLipSyncAnimation(data->Ptr(), data->Count(), &token);
        if (found == CIN_LIP_SYNC_FOUND) {
            CinModelPlay p{};
            p.token = token;
            p.blendIn = DEFAULT_BLEND_IN;
            p.blendOut = -1.0f;
            p.speed = 1.0f;
            // A layer of its own lets the lips move over the body's animation instead of replacing
            // it.
            p.layer = CIN_LIP_SYNC_LAYER;
            models->Play(m_model, p);
        } else if (found == CIN_LIP_SYNC_UNREADABLE) {
            // The data will not read later either: the voice plays without
            // its animation rather than never.
            CinemaLog(3, "model content %llx: the voice's lip-sync data does not read; played without it",
                      static_cast<unsigned long long>(GetId()));
        }
        // Empty data leaves the voice waiting, and it is looked at again at the next update.
        if (found != CIN_LIP_SYNC_EMPTY) {
            m_voiceStarted = 1;
            m_voice->Start();
        }
    }
    float level = 0.0f;
    // The level is the weight of the jaw's turn: 0 leaves the jaw at rest, 1 gives the full angle.
    // If the level cannot be read, the last weight stays.
    if (!hasData && m_voice->GetPropertyFloat(Audio::VOICE_LEVEL_PROPERTY, &level))
        models->SetBoneTurnWeight(m_model, CIN_JAW_BONE, level);
}

void CModelContent::Position(float out[3]) const {
    float animated[3] = {GetValue(24), GetValue(25), GetValue(26)};
    if (m_screenSpace) {
        // In screen space track 26 is the height and track 25 the depth, counted away from -10000:
        // a value of 500 gives -10500. The override is combined after this swap, so
        // SetPositionOverride has to store its axes in the same order.
        animated[1] = GetValue(26);
        animated[2] = -10000.0f - GetValue(25);
    }
    for (uint32_t i = 0; i < 3; ++i)
        out[i] = Combine(animated[i], m_positionOverride[i], m_positionMode);
}

// While the anchor is being measured only the base scale counts, so a scale track or override does
// not get into the measured offset.
float CModelContent::Scale() const {
    if (m_anchorUpdates > 0 || m_anchorNow)
        return m_baseScale;
    float s = GetValue(PROP_SCALE);
    // Overrides of 0.00001 or less are ignored, so a zero cannot collapse the model. With track 2
    // and override 3, mode 1 gives 6 and mode 2 gives 3, both still multiplied by the base scale.
    if (m_scaleOverride > MIN_SCALE_OVERRIDE)
        s = m_scaleMode == 1 ? s * m_scaleOverride : m_scaleMode == 2 ? m_scaleOverride : s;
    return m_baseScale * s;
}

float CModelContent::Yaw() const {
    // Only the track is converted here: the override was turned into radians when it was set.
    // Pitch works the same way.
    return Combine(GetValue(PROP_YAW) * DEG, m_yawOverride, m_yawMode);
}

float CModelContent::Pitch() const {
    return Combine(GetValue(PROP_PITCH) * DEG, m_pitchOverride, m_pitchMode);
}

void CModelContent::SetPitchOverride(float degrees) {
    m_pitchOverride = degrees * DEG;
}

void CModelContent::SetYawOverride(float degrees) {
    m_yawOverride = degrees * DEG;
}

void CModelContent::SetPositionOverride(float x, float y, float z) {
    // For a screen-space model y becomes a negative depth. An override of y = 500 is stored as
    // -500 and in mode 1 moves an animated -10000 to -10500.
    const float v[3] = {x, m_screenSpace ? z : y, m_screenSpace ? -y : z};
    std::memcpy(m_positionOverride, v, sizeof v);
}

// Hands the model its transform and, while the anchor is being measured, first refreshes the
// offset. The first anchor name gives the attachment's position as it is; the second counts only
// without the first and is taken relative to the root bone. If the name is not found, the offset
// stays as it was.
void CModelContent::Place() {
    ICinModels* models = CinModels();
    if (m_anchorUpdates > 0 || m_anchorNow) {
        float at[3] = {};
        float root[3] = {};
        if (m_anchorBone) {
            if (models->AttachmentPosition(m_model, m_anchorBone, at))
                std::memcpy(m_anchorOffset, at, sizeof at);
        } else if (m_anchorBone2 && models->BonePosition(m_model, m_anchorBone2, at)) {
            models->BonePosition(m_model, CIN_ANCHOR_ROOT_BONE, root);
            for (uint32_t i = 0; i < 3; ++i)
                m_anchorOffset[i] = at[i] - root[i];
        }
    }
    float position[3];
    Position(position);
    float rows[12];
    CinModelTransform(position, Scale(), Yaw(), Pitch(), GetValue(PROP_ROLL) * DEG, m_anchorOffset, rows);
    models->SetTransform(m_model, rows);
}

// Prepares the model for this pass and either leaves it in the batch for the next content or draws
// the batch itself. The order counts: Light sets the key light that Shadows needs, Submodels fills
// the list that Ambient and Shadows run through, and ApplyCamera gives the light direction in view
// space for DrawBatch.
void CModelContent::Render(uint32_t pass) {
    if (!m_model || !m_ready)
        return;
    ICinModels* models = CinModels();
    // The first renders after a start only advance the pose and measure the anchor; nothing is
    // drawn, so the model is not seen jumping into place. m_anchorNow asks for one more such round
    // later.
    if (m_anchorUpdates > 0 || m_anchorNow) {
        models->Advance(m_model, CIN_MODEL_ANCHOR_ADVANCE);
        Place();
        if (m_anchorUpdates > 0)
            --m_anchorUpdates;
        m_anchorNow = 0;
        return;
    }
    const float opacity = Opacity();
    if (GetValue(PROP_VISIBLE) == 0.0f || IsDisabled()) {
        models->SetVisible(m_model, false);
        return;
    }
    models->SetVisible(m_model, true);
    Place();
    // Tracks 9, 8 and 7 give red, green and blue in that order, scaled from 0..255 to 0..1; the
    // opacity goes in as alpha.
    const float tint[4] = {GetValue(9) / 255.0f, GetValue(8) / 255.0f, GetValue(7) / 255.0f, opacity};
    models->SetTint(m_model, tint, m_renderFlags);
    Light();
    models->Submodels(m_model, &m_submodels);
    Ambient();
    float lightView[4];
    ApplyCamera(lightView);
    // World-view models are drawn by the world's scene; in the batch they would be pulled out of
    // it by DrawBatch.
    if (!InWorldView()) {
        s_batchModels.push_back(m_model);
        s_batchOpacity.push_back(opacity);
    }
    // Leaves the model waiting for the next content to draw. A model with lights of its own does
    // not wait, because a batch is lit by the content that draws it.
    if (!m_noBatch && !m_hasLights && BatchesWithNext())
        return;
    if (InWorldView())
        return;
    DrawBatch(pass, opacity, lightView);
}

// Tells whether the following content will take over the batch. Contents are drawn from the
// highest index down, so the next one is the neighbour at index - 1, and the content at index 0
// has no next and must draw itself.
bool CModelContent::BatchesWithNext() const {
    if (!m_sequence)
        return false;
    CContent* before = nullptr;
    for (uint32_t i = 1; i < m_sequence->ContentCount(); ++i)
        if (m_sequence->GetContent(i) == this)
            before = m_sequence->GetContent(i - 1);
    if (!before || before->GetKind() != CIN_KIND_MODEL)
        return false;
    const CModelContent* next = static_cast<const CModelContent*>(before);
    // The next one must draw the batch: it has a model to draw and draws
    // it here rather than in the world view.
    if (!next->Draws() || next->InWorldView())
        return false;
    // A disabled or invisible content leaves Render before drawing, so the batch would be left
    // waiting.
    if (next->m_hasLights || next->IsDisabled() || next->GetValue(PROP_VISIBLE) == 0.0f)
        return false;
    // The batch is faded as one picture with a single opacity, so the products must match exactly:
    // 0.5 · 1 and 1 · 0.5 go together. The field of view must match as well, since one camera
    // serves the batch.
    if (next->GetValue(PROP_OPACITY) * next->GetFade() != GetValue(PROP_OPACITY) * GetFade())
        return false;
    if (next->GetValue(PROP_FOV) != GetValue(PROP_FOV))
        return false;
    // With solo contents in the sequence, a solo one must not rely on a next one that is not solo.
    return !(m_sequence->HasSolo() && IsSolo() && !next->IsSolo());
}

// Writes the colours of up to two ambient lights into the submodels. They are set per submodel and
// not for the whole scene, so models in one batch can keep different ambients.
void CModelContent::Ambient() {
    if (!m_sequence)
        return;
    ICinModelDraw* draw = CinModelDraw();
    for (uint32_t j = 0; j < 2; ++j) {
        CContent* c = m_ambientIds[j] ? m_sequence->FindContent(m_ambientIds[j]) : nullptr;
        // The id may name a content of another kind; the check has to come before the cast.
        if (!c || c->GetKind() != KIND_AMBIENT_LIGHT)
            continue;
        const CLightContent* light = static_cast<const CLightContent*>(c);
        const uint8_t* bytes = light->Colour();
        // The intensity is a percentage: a byte of 255 at intensity 50 gives 0.5. The fourth
        // component is not scaled by it.
        const float k = light->Intensity() / 100.0f;
        const float value[4] = {bytes[2] / 255.0f * k, bytes[1] / 255.0f * k, bytes[0] / 255.0f * k, light->Extra()};
        for (CIGrModel* submodel : m_submodels)
            draw->SetModelConstant(submodel, m_ambientConstant[j], value);
    }
}

void CModelContent::ApplyCamera(float lightView[4]) {
    ICinModelDraw* draw = CinModelDraw();
    ISceneHost* host = HostOf(m_sequence);
    if (host) {
        if (m_screenSpace)
            host->ApplyDefaultCamera(GetValue(PROP_FOV) * DEG);
        else
            host->ApplyCamera(CAMERA_NEAR, CAMERA_FAR);
    }
    static const float NONE[3] = {0, 0, 0};
    const float* d = m_sequence ? m_sequence->DefaultLightDir() : NONE;
    float x[4], y[4], z[4];
    // Read after the camera was applied above, so that the axes are those of the view this model
    // is drawn with.
    draw->ViewAxes(x, y, z);
    // Turns the default light's direction into view space by adding up the view axes weighted by
    // its components.
    for (uint32_t i = 0; i < 4; ++i)
        lightView[i] = d[0] * x[i] + d[1] * y[i] + d[2] * z[i];
    draw->SetShaderConstant(CIN_CONST_LIGHT_DIR, lightView);
    CinScreenMetrics screen{};
    float position[3];
    Position(position);
    float at[2];
    // When the point cannot be projected the last screen position stays.
    if (host && host->ScreenMetrics(&screen) && draw->Project(position, screen.width, screen.height, at)) {
        m_screenPos[0] = at[0];
        m_screenPos[1] = at[1];
    }
}

void CModelContent::Shadows(const float lightView[4]) {
    ICinModelDraw* draw = CinModelDraw();
    // Shadows need the static and a key light. Light leaves the direction at zero when slot 0
    // holds no directional light.
    if (!m_shadows || (m_keyLightDir[0] == 0.0f && m_keyLightDir[1] == 0.0f && m_keyLightDir[2] == 0.0f)) {
        draw->DisableFlags(POSTPROC_FLAG_SHADOWS);
        return;
    }
    draw->EnableFlags(POSTPROC_FLAG_SHADOWS);
    if (m_light)
        CinModels()->SetLightParameter(m_light, m_shadowBias);
    draw->SetShadowSize(m_shadowSize);
    // The static is in hundredths: the default 4 becomes 0.04 in each component.
    const float s = m_shadowSoftness / 100.0f;
    const float softness[4] = {s, s, s, s};
    draw->SetShaderConstant(CIN_CONST_SHADOW_SOFTNESS, softness);
    const float back[3] = {-lightView[0], -lightView[1], -lightView[2]};
    const uint32_t count = static_cast<uint32_t>(m_submodels.size());
    draw->BacklightShadows(back, count, m_submodels.data(), SHADOW_RECT, true);
    static const float ONES[4] = {1, 1, 1, 1};
    for (CIGrModel* submodel : m_submodels)
        draw->SetModelConstant(submodel, CIN_CONST_SHADOW_TINT, ONES);
    // The scale goes in as its reciprocal, 2 as 0.5; zero or less gives 1 and so avoids a division
    // by zero.
    draw->RenderShadows(m_keyLightDir, count, m_shadowScale > 0.0f ? 1.0f / m_shadowScale : 1.0f,
                        m_submodels.data());
}

// Draws the waiting models with this content's camera and then empties the batch. A fully opaque
// batch goes straight to the target p. Otherwise the picture is copied to a second surface q, the
// models are drawn there at full strength, and q is blended back over p, so overlapping parts do
// not show through each other while fading.
void CModelContent::DrawBatch(uint32_t pass, float opacity, const float lightView[4]) {
    ICinModelDraw* draw = CinModelDraw();
    ICinModels* models = CinModels();
    draw->PerfBegin("CinBatchRender");
    // Both flags are read before Shadows and the screen-space branch change them; the shadow flag
    // is put back from here at the end.
    const bool hadShadows = draw->TestFlag(POSTPROC_FLAG_SHADOWS);
    const bool lightBuffer = draw->TestFlag(POSTPROC_FLAG_LIGHT_BUFFER);
    bool opaque = true;
    for (size_t i = 0; i < s_batchModels.size(); ++i) {
        // The models come from different contents, while the camera sees only this content's
        // scene, so they are gathered in it before anything is rendered.
        models->SetScene(s_batchModels[i], m_scene);
        opaque = opaque && s_batchOpacity[i] >= 1.0f;
    }
    Shadows(lightView);
    draw->SetCurrentFrustum(m_camera);
    // Turned off for a plain screen-space model and on again after, those
    // that were on.
    uint32_t turnedOff = 0;
    ISceneHost* host = HostOf(m_sequence);
    if (m_screenSpace && m_renderFlags == CIN_RENDER_MODE_FLAGS[0] && !m_hasLights && host && host->ScreenEnabled()) {
        // Notes only the flags that were on, so that switching them back cannot turn on one that
        // was off before.
        for (uint32_t bit : {POSTPROC_FLAG_DEPTH_OF_FIELD, POSTPROC_FLAG_LIGHT_BUFFER})
            if (draw->TestFlag(bit))
                turnedOff |= bit;
        draw->DisableFlags(SCREEN_SPACE_OFF);
    }
    // Pass 0 draws into the post-processing scene surface, the others into the back buffer.
    const uint32_t p = pass == 0 ? POST_SURFACE_SCENE : POST_SURFACE_BACK_BUFFER;
    const uint32_t q = opaque ? p : POST_SURFACE_REFLECTION;
    auto copy = [&] {
        if (!opaque)
            draw->Copy(p, POST_SURFACE_REFLECTION);
    };
    if (pass != 0) {
        draw->PerfBegin("CinOpaque");
        copy();
        draw->SetTargetAndClear(q, 2);
        draw->RenderScene(m_camera, q, 3);
        // An unlit model needs neither the light pre-pass nor the two colour passes, and is drawn
        // over what is already there.
        draw->PerfEnd();
    } else if (m_noLighting) {
        draw->PerfBegin("CinOpaquePostProc");
        copy();
        draw->RenderScene(m_camera, q, 3);
        draw->PerfEnd();
    } else {
        // The pre-pass fills the work and depth surfaces, from which the light buffer is computed.
        // It must be resolved and bound before the colour passes, which read it at stage 2.
        if (lightBuffer) {
            draw->SetTargets(POST_SURFACE_WORK, POST_SURFACE_DEPTH);
            draw->Clear(3, 0);
            draw->RenderCamera(m_camera, PRE_PASS_FLAGS);
            draw->Resolve(POST_SURFACE_WORK, POST_SURFACE_DEPTH);
            draw->SetTargets(POST_SURFACE_LIGHT, POST_SURFACE_DEPTH);
            // With shadows off, or a shadow surface narrower than 5, the light buffer is made
            // without shadows.
            const uint32_t shadow = m_shadows && draw->SurfaceWidth(POST_SURFACE_SHADOW) >= SHADOW_MIN_WIDTH
                                        ? POST_SURFACE_SHADOW
                                        : POST_SURFACE_NONE;
            draw->RenderLightBuffer(m_camera, POST_SURFACE_DEPTH, POST_SURFACE_LIGHT, shadow, POST_SURFACE_WORK);
            draw->Resolve(POST_SURFACE_LIGHT, POST_SURFACE_NONE);
            draw->BindSurface(POST_SURFACE_LIGHT, 2);
        }
        const uint32_t* flags = lightBuffer ? COLOUR_FLAGS_LIT : COLOUR_FLAGS_UNLIT;
        copy();
        draw->SetTargets(q, POST_SURFACE_DEPTH);
        draw->BindSurface(POST_SURFACE_SHADOW_B, 0);
        draw->RenderCameraToSurface(q, m_camera, flags[0]);
        draw->BindSurface(POST_SURFACE_WORK, 4);
        draw->RenderCameraToSurface(q, m_camera, flags[1]);
        // Unbinds the stages used above, so the surfaces can serve as render targets again in the
        // next batch.
        for (uint32_t stage : {0u, 4u, 2u})
            draw->BindSurface(POST_SURFACE_NONE, stage);
    }
    if (!opaque) {
        draw->BlendScaled(q, p, opacity, 1.0f);
        // Drawing left q as the target; later draws expect p.
        draw->SetTargets(p, POST_SURFACE_DEPTH);
    }
    if (turnedOff)
        draw->EnableFlags(turnedOff);
    if (hadShadows)
        draw->EnableFlags(POSTPROC_FLAG_SHADOWS);
    else
        draw->DisableFlags(POSTPROC_FLAG_SHADOWS);
    // The lists hold no references, and models left in them would be drawn again with the next
    // batch.
    s_batchModels.clear();
    s_batchOpacity.clear();
    draw->PerfEnd();
}

// Rebuilds the light from the up to eight directional lights the statics name. Ids that are empty,
// not found or of another kind are skipped.
void CModelContent::Light() {
    // Zero stands for "no key light" in Shadows, so last frame's direction must not linger.
    std::memset(m_keyLightDir, 0, sizeof m_keyLightDir);
    if (!m_light)
        return;
    ICinModels* models = CinModels();
    models->ClearLight(m_light);
    for (uint32_t i = 0; i < 8; ++i) {
        CContent* c = m_lightIds[i] && m_sequence ? m_sequence->FindContent(m_lightIds[i]) : nullptr;
        if (!c || c->GetKind() != KIND_DIRECTIONAL_LIGHT)
            continue;
        const CLightContent* light = static_cast<const CLightContent*>(c);
        const float e = light->Elevation(), a = light->Azimuth();
        // Elevation and azimuth as a unit vector: both 0 give (1, 0, 0), an elevation of a quarter
        // turn gives (0, 0, 1). The light itself is given the opposite direction.
        const float d[3] = {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
        const float towards[3] = {-d[0], -d[1], -d[2]};
        const uint8_t* bytes = light->Colour();
        // The colour bytes are those of properties 9, 8 and 7.
        const float colour[3] = {bytes[2] / 255.0f, bytes[1] / 255.0f, bytes[0] / 255.0f};
        // An intensity of 50 is full strength, 100 is double.
        models->AddDirectionalLight(m_light, towards, colour, light->Intensity() / 50.0f);
        // Only slot 0 casts shadows, and its direction is kept without the change of sign. If that
        // slot is empty, the other lights still light the model.
        if (i == 0)
            std::memcpy(m_keyLightDir, d, sizeof d);
    }
}

// A null voice is ignored and the current one goes on. Otherwise the old voice is stopped, the
// start flags are cleared so that Voice begins anew, and the content takes a reference that
// Release or the next voice gives back.
void CModelContent::AttachVoice(Audio::IScript* voice) {
    if (!voice)
        return;
    m_voiceStarted = 0;
    m_lipSyncStarted = 0;
    if (m_voice) {
        m_voice->StopAll();
        m_voice->Release();
    }
    m_voice = voice;
    m_voice->AddRef();
}

void CModelContent::RunInitScript() {
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    const uint64_t name = FindStatic(STATIC_INIT_SCRIPT).value;
    if (!name || !scene || !scene->Host())
        return;
    uint32_t bytes = 0;
    const uint8_t* code = scene->File().FindScript(name, &bytes);
    if (!code)
        return;
    // Raised only while the script runs, so that Reload can tell a call coming from that script.
    m_inInitScript = 1;
    CinRunScriptCode(scene->Host()->ScriptContext(), code, bytes, m_sequence);
    m_inInitScript = 0;
}

void CModelContent::Reload() {
    // The content's own start-up script would start it again without end.
    if (m_inInitScript) {
        CinemaLog(2, "model content %llx: not reloaded by its own start-up script",
                  static_cast<unsigned long long>(GetId()));
        return;
    }
    // Release leaves the file, skin and actor overrides alone, so Init picks the model by the
    // values set since the last start.
    Release();
    Init();
}

// Gives back what Init and AttachVoice took and puts the state back to its starting values. The
// handles are tested and then nulled, so a second call, or one on a content that was not started,
// does no harm.
void CModelContent::Release() {
    ICinModels* models = CinModels();
    if (m_model) {
        // A batch still holding the model (its drawing content went away)
        // lets it go.
        for (size_t i = s_batchModels.size(); i-- > 0;)
            if (s_batchModels[i] == m_model) {
                // The loop runs from the end, so erasing an entry does not shift one that is still
                // to be looked at.
                s_batchModels.erase(s_batchModels.begin() + static_cast<std::ptrdiff_t>(i));
                s_batchOpacity.erase(s_batchOpacity.begin() + static_cast<std::ptrdiff_t>(i));
            }
        models->Release(m_model);
    }
    m_model = nullptr;
    m_submodels.clear();
    // The light goes before the scene it was put into.
    if (m_light)
        models->ReleaseLight(m_light);
    m_light = nullptr;
    ICinModelDraw* draw = CinModelDraw();
    if (m_camera)
        draw->ReleaseCamera(m_camera);
    m_camera = nullptr;
    if (m_scene)
        draw->ReleaseScene(m_scene);
    m_scene = nullptr;
    m_hasLights = 0;
    std::memset(m_keyLightDir, 0, sizeof m_keyLightDir);
    if (m_voice) {
        m_voice->StopAll();
        m_voice->Release();
    }
    m_voice = nullptr;
    m_voiceStarted = 0;
    m_lipSyncStarted = 0;
    m_ready = 0;
    m_baseScale = 1.0f;
    m_actorKey = 0;
    // The anchor is measured afresh over the next five renders, since another model may have other
    // bones.
    m_anchorUpdates = 5;
    m_anchorNow = 0;
    m_noBatch = m_noLighting = m_shadows = 0;
    m_shadowScale = 1.0f;
    m_shadowBias = 0.0f;
    m_shadowSize = 2048;
    m_shadowSoftness = 4.0f;
    std::memset(m_anchorOffset, 0, sizeof m_anchorOffset);
    std::memset(m_screenPos, 0, sizeof m_screenPos);
}

// The number of permutation tokens, 0 without a model. Together with GetValue4 it lets a caller go
// through them by index.
uint32_t CModelContent::GetValue3() const {
    if (!m_model)
        return 0;
    std::vector<uint64_t> tokens;
    CinModels()->PermutationTokens(m_model, &tokens);
    return static_cast<uint32_t>(tokens.size());
}

uint64_t CModelContent::GetValue4(uint32_t index) const {
    if (!m_model)
        return 0;
    std::vector<uint64_t> tokens;
    // The list is fetched anew at each call, so an index holds only as long as the model stays the
    // same; one past the end gives 0.
    CinModels()->PermutationTokens(m_model, &tokens);
    return index < tokens.size() ? tokens[index] : 0;
}

}  // namespace Cinema
