#include "Engine/Cinema/CinModel.h"

#include "Engine/Audio/AuScript.h"
#include "Engine/Cinema/CinContentKinds.h"
#include "Engine/Cinema/CinLog.h"
#include "Engine/Cinema/CinModelStatics.h"
#include "Engine/Cinema/CinNotify.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimState.h"

#include <cmath>
#include <cstring>

namespace Cinema {

namespace {

constexpr float DEG = 3.14159265358979f / 180.0f;
constexpr float MIN_SCALE_OVERRIDE = 0.00001f;
constexpr float DEFAULT_BLEND_IN = 0.25f;
constexpr uint32_t PROP_VISIBLE = 0, PROP_SPEED = 2, PROP_ANIMATION = 3;
constexpr uint32_t PROP_PITCH = 27, PROP_ROLL = 28, PROP_YAW = 29, PROP_SCALE = 30;
constexpr uint8_t STATIC_LIGHT0 = 7, STATIC_NO_BATCH = 15, STATIC_NO_LIGHTING = 16, STATIC_ANIMATE_PAUSED = 32;
constexpr uint8_t STATIC_RENDER_MODE = 35, STATIC_SKIN = 36, STATIC_FILE = 37, STATIC_VARIANT = 38;
constexpr uint8_t STATIC_START_ANIMATION = 39, STATIC_ANCHOR = 40, STATIC_ANCHOR2 = 41, STATIC_TOKEN_A = 42;
constexpr uint8_t STATIC_SCREEN_SPACE = 43, STATIC_SHADOW_RESOLUTION = 48, STATIC_ACTOR = 50, STATIC_TOKEN_B = 51;
constexpr uint8_t STATIC_PITCH_MODE = 53, STATIC_POSITION_MODE = 54, STATIC_YAW_MODE = 55, STATIC_SCALE_MODE = 56;
// Load flags and arena of a cinematic's models.
constexpr uint32_t MODEL_LOAD_FLAGS = NModel::MODEL_LOAD_UNTAGGED | NModel::MODEL_LOAD_IMMEDIATE;
constexpr uint32_t MODEL_ARENA = 2;
constexpr uint32_t MEM_CATEGORY_CINEMA = 0;
constexpr uint8_t KIND_DIRECTIONAL_LIGHT = 6;

uint32_t Mode(uint64_t value) {
    return value <= 2 ? static_cast<uint32_t>(value) : 0;
}

float Combine(float animated, float override, uint32_t mode) {
    return mode == 1 ? animated + override : mode == 2 ? override : animated;
}

class CRuntimeModels final : public ICinModels {
public:
    static NModel::CModel* M(void* m) { return static_cast<NModel::CModel*>(m); }
    void* Create(const std::u16string& path) override {
        return ModelCreate(path.c_str(), MODEL_LOAD_FLAGS, 0, nullptr, MEM_CATEGORY_CINEMA, MODEL_ARENA);
    }
    void SetSecondFile(void*, const std::u16string& path) override {
        CinemaLog(2, "model runtime takes no second file; %zu-character name ignored", path.size());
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
        M(m)->PlayAnimation(0, &request);
    }
    void SetSpeed(void* m, float speed) override { M(m)->SetAnimationSpeed(speed); }
    void Advance(void*, float) override {}
    void SetTransform(void* m, const float rows[12]) override {
        Mat34 t;
        std::memcpy(t.m, rows, sizeof t.m);
        M(m)->SetTransform(&t);
    }
    void SetVisible(void* m, bool visible) override { M(m)->SetVisible(visible); }
    void SetFade(void* m, float fade) override { M(m)->SetFade(fade, 0); }
    void SetTint(void* m, const float rgba[4], uint64_t) override {
        uint8_t bytes[4];
        for (uint32_t i = 0; i < 4; ++i) {
            const float v = std::round(rgba[i] * 255.0f);
            bytes[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
        M(m)->SetColor(bytes, false);
    }
    // The runtime's attachments are its bones, named by the same tokens.
    bool AttachmentPosition(void* m, uint64_t token, float out[3]) override { return BonePosition(m, token, out); }
    bool BonePosition(void* m, uint64_t token, float out[3]) override {
        const int32_t bone = M(m)->GetBoneIndex(token);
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
    void ReleaseLight(void* light) override { L(light)->Release(); }
};

CRuntimeModels s_runtimeModels;
ICinModels* s_models = nullptr;

// Rotation about a unit axis (column vectors).
void Rotation(const float axis[3], float angle, float r[9]) {
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const float x = axis[0], y = axis[1], z = axis[2];
    const float m[9] = {t * x * x + c,     t * x * y - s * z, t * x * z + s * y, t * x * y + s * z, t * y * y + c,
                        t * y * z - s * x, t * x * z - s * y, t * y * z + s * x, t * z * z + c};
    std::memcpy(r, m, sizeof m);
}

void Multiply(const float a[9], const float b[9], float out[9]) {
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
            out[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
}

}  // namespace

ICinModels* CinModels() {
    return s_models ? s_models : &s_runtimeModels;
}

void CinModelsSet(ICinModels* models) {
    s_models = models;
}

void CinModelTransform(const float position[3], float scale, float yaw, float pitch, float roll,
                       const float anchor[3], float rows[12]) {
    static const float Z_DOWN[3] = {0, 0, -1}, X[3] = {1, 0, 0}, Y[3] = {0, 1, 0};
    // Turning about the turned axes is the product in the same order.
    float a[9], b[9], c[9], ab[9], r[9];
    Rotation(Z_DOWN, yaw, a);
    Rotation(X, -pitch, b);
    Rotation(Y, roll, c);
    Multiply(a, b, ab);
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

std::u16string CModelContent::FileOf(uint64_t name) const {
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    if (!scene || name == 0)
        return {};
    const wchar* file = scene->File().FindFileName(name);
    return file ? CinChunkText(file) : std::u16string();
}

uint32_t CModelContent::Init() {
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    const uint64_t actor = FindStatic(STATIC_ACTOR).value;
    if (actor != 0 && scene && scene->Notify()) {
        const uint64_t variant = FindStatic(STATIC_VARIANT).value;
        const uint64_t tokenA = FindStatic(STATIC_TOKEN_A).value;
        const uint64_t tokenB = FindStatic(STATIC_TOKEN_B).value;
        CIGrModel* given = nullptr;
        float scale = 1.0f;
        uint64_t key = 0;
        scene->Notify()->CinemaGetActorModel(actor, variant ? static_cast<uint32_t>(variant) : m_actorVariant,
                                             tokenA ? tokenA : m_actorTokenA, tokenB ? tokenB : m_actorTokenB,
                                             &given, &scale, &key);
        m_baseScale = scale;
        m_actorKey = key;
        if (given)
            CinemaLog(2, "model content %llx: the game's actor model cannot be played; shown without it",
                      static_cast<unsigned long long>(GetId()));
    }
    m_animateWhilePaused = FindStatic(STATIC_ANIMATE_PAUSED).value != 0;
    (void)FindStatic(STATIC_NO_BATCH);
    (void)FindStatic(STATIC_NO_LIGHTING);
    ICinModels* models = CinModels();
    std::u16string path = FileOf(m_fileOverride);
    if (path.empty())
        path = CinChunkText(FindStatic(STATIC_FILE).pathVal);
    if (!path.empty())
        m_model = models->Create(path);
    if (!m_model)
        return 1;
    std::u16string second = FileOf(m_skinOverride);
    if (second.empty())
        second = CinChunkText(FindStatic(STATIC_SKIN).pathVal);
    if (!second.empty())
        models->SetSecondFile(m_model, second);
    m_anchorBone = FindStatic(STATIC_ANCHOR).value;
    m_anchorBone2 = FindStatic(STATIC_ANCHOR2).value;
    m_startAnimation = FindStatic(STATIC_START_ANIMATION).value;
    m_screenSpace = FindStatic(STATIC_SCREEN_SPACE).value != 0;
    m_renderFlags = CinRenderModeFlags(static_cast<float>(FindStatic(STATIC_RENDER_MODE).value));
    (void)CinShadowResolution(static_cast<float>(FindStatic(STATIC_SHADOW_RESOLUTION).value));
    m_pitchMode = Mode(FindStatic(STATIC_PITCH_MODE).value);
    m_positionMode = Mode(FindStatic(STATIC_POSITION_MODE).value);
    m_yawMode = Mode(FindStatic(STATIC_YAW_MODE).value);
    m_scaleMode = Mode(FindStatic(STATIC_SCALE_MODE).value);
    for (uint32_t i = 0; i < 8; ++i) {
        m_lightIds[i] = FindStatic(static_cast<uint8_t>(STATIC_LIGHT0 + i)).value;
        m_hasLights |= m_lightIds[i] != 0;
    }
    m_light = models->CreateLight();
    return 1;
}

bool CModelContent::IsReady() const {
    return const_cast<CModelContent*>(this)->Start();
}

bool CModelContent::Start() {
    if (!m_model || m_ready)
        return true;
    ICinModels* models = CinModels();
    if (!models->IsLoaded(m_model))
        return false;
    const float now = m_sequence ? m_sequence->GetTime() : 0.0f;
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
    Place();
    m_ready = 1;
    return true;
}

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
            const float step = std::max((time - key.time) / 10.0f, 0.1f);
            float sum = 0.0f;
            uint32_t n = 0;
            for (float t = key.time; t <= time; t += step, ++n)
                sum += ValueAt(PROP_SPEED, t);
            average = n ? sum / static_cast<float>(n) : 1.0f;
        }
        p.offset += average * (time - key.time);
        p.blendIn = 0.0f;
    }
    CinModels()->Play(m_model, p);
}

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
    if (const TriggerKeyData* last = FindTrigger(time, PROP_ANIMATION)) {
        TriggerKeyData key;
        std::memcpy(&key, last, sizeof key);
        PlayTrigger(key, true, time);
    }
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    if (scene && scene->IsIdle())
        Pause();
}

void CModelContent::Pause() {
    if (m_model)
        CinModels()->SetSpeed(m_model, 0.0f);
}

void CModelContent::Update(float previous, float time) {
    (void)previous;
    (void)time;
    if (!m_model)
        return;
    if (!m_ready && !Start())
        return;
    ICinModels* models = CinModels();
    if (GetValue(PROP_VISIBLE) == 0.0f || IsDisabled()) {
        models->SetSpeed(m_model, 0.0f);
        models->SetFade(m_model, 0.0f);
        models->SetVisible(m_model, false);
        if (m_voice && !m_voiceStarted) {
            m_voice->Start();
            m_voiceStarted = 1;
        }
        return;
    }
    const bool running = m_sequence && m_sequence->IsRunning();
    const bool paused = m_sequence && !running && !m_sequence->IsStopped();
    models->SetSpeed(m_model, running || (paused && m_animateWhilePaused) ? GetValue(PROP_SPEED) : 0.0f);
    if (m_voice && !m_voiceStarted && m_voice->IsLoaded()) {
        m_voice->Start();
        m_voiceStarted = 1;
    }
}

void CModelContent::Position(float out[3]) const {
    float animated[3] = {GetValue(24), GetValue(25), GetValue(26)};
    if (m_screenSpace) {
        animated[1] = GetValue(26);
        animated[2] = -10000.0f - GetValue(25);
    }
    for (uint32_t i = 0; i < 3; ++i)
        out[i] = Combine(animated[i], m_positionOverride[i], m_positionMode);
}

float CModelContent::Scale() const {
    if (m_anchorUpdates > 0 || m_anchorNow)
        return m_baseScale;
    float s = GetValue(PROP_SCALE);
    if (m_scaleOverride > MIN_SCALE_OVERRIDE)
        s = m_scaleMode == 1 ? s * m_scaleOverride : m_scaleMode == 2 ? m_scaleOverride : s;
    return m_baseScale * s;
}

float CModelContent::Yaw() const {
    return Combine(GetValue(PROP_YAW), m_yawOverride, m_yawMode);
}

float CModelContent::Pitch() const {
    return Combine(GetValue(PROP_PITCH), m_pitchOverride, m_pitchMode);
}

void CModelContent::SetPitchOverride(float degrees) {
    m_pitchOverride = degrees * DEG;
}

void CModelContent::SetYawOverride(float degrees) {
    m_yawOverride = degrees * DEG;
}

void CModelContent::SetPositionOverride(float x, float y, float z) {
    const float v[3] = {x, m_screenSpace ? z : y, m_screenSpace ? -y : z};
    std::memcpy(m_positionOverride, v, sizeof v);
}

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
    CinModelTransform(position, Scale(), Yaw(), Pitch(), GetValue(PROP_ROLL), m_anchorOffset, rows);
    models->SetTransform(m_model, rows);
}

void CModelContent::Render(uint32_t pass) {
    (void)pass;
    if (!m_model || !m_ready)
        return;
    ICinModels* models = CinModels();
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
    const float tint[4] = {GetValue(9) / 255.0f, GetValue(8) / 255.0f, GetValue(7) / 255.0f, opacity};
    models->SetTint(m_model, tint, m_renderFlags);
    Light();
}

void CModelContent::Light() {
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
        const float d[3] = {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
        const float towards[3] = {-d[0], -d[1], -d[2]};
        const uint8_t* bytes = light->Colour();
        // The colour bytes are those of properties 9, 8 and 7.
        const float colour[3] = {bytes[2] / 255.0f, bytes[1] / 255.0f, bytes[0] / 255.0f};
        models->AddDirectionalLight(m_light, towards, colour, light->Intensity() / 50.0f);
        if (i == 0)
            std::memcpy(m_keyLightDir, d, sizeof d);
    }
}

void CModelContent::AttachVoice(Audio::IScript* voice) {
    if (!voice)
        return;
    m_voiceStarted = 0;
    if (m_voice) {
        m_voice->StopAll();
        m_voice->Release();
    }
    m_voice = voice;
    m_voice->AddRef();
}

void CModelContent::Reload() {
    Release();
    Init();
}

void CModelContent::Release() {
    if (m_model)
        CinModels()->Release(m_model);
    m_model = nullptr;
    if (m_light)
        CinModels()->ReleaseLight(m_light);
    m_light = nullptr;
    m_hasLights = 0;
    std::memset(m_keyLightDir, 0, sizeof m_keyLightDir);
    if (m_voice) {
        m_voice->StopAll();
        m_voice->Release();
    }
    m_voice = nullptr;
    m_voiceStarted = 0;
    m_ready = 0;
    m_baseScale = 1.0f;
    m_actorKey = 0;
    m_anchorUpdates = 5;
    m_anchorNow = 0;
    std::memset(m_anchorOffset, 0, sizeof m_anchorOffset);
    std::memset(m_screenPos, 0, sizeof m_screenPos);
}

}  // namespace Cinema
