/*
 * Installs itself as the runtime's graphics interface for as long as it lives, so calls made by
 * the code under test land in public fields that a test reads back, or sets beforehand to steer
 * the answers of queries such as RayTest and GetMetric. Setters like SetColor and SetKind ignore
 * which graphics model they are called for and keep just the latest value, while scenes, rays,
 * clothSteps and calls grow as histories. Models and materials are mere addresses of integers
 * inside the recorder. Lights and winds are real heap objects that write to the log of the
 * recorder that made them, so the recorder has to outlive them.
 */
#pragma once
// For tests of the model runtime: graphics calls that record what the
// model hands over, with fake graphics models and materials, and point
// lights and winds that log every setter call.

#include "Engine/Effects/GrCloth.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrWindPoint.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGraphics.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace ModelTest {

class CRecordingGraphics : public NModel::IModelGraphics {
public:
    // The defaulted comparison lets a test match a recorded pair against an expected one in a
    // single check.
    struct Technique {
        uint32_t technique;
        uint32_t parameter;
        bool operator==(const Technique&) const = default;
    };

    CRecordingGraphics() { ModelGraphicsSet(this); }
    // Passes null instead of putting back whatever was installed before, so two recorders must not
    // overlap in lifetime.
    ~CRecordingGraphics() override { ModelGraphicsSet(nullptr); }
    // A copy would have its own token addresses and would not be the installed object, while
    // lights and winds would still log to the first one.
    CRecordingGraphics(const CRecordingGraphics&) = delete;
    CRecordingGraphics& operator=(const CRecordingGraphics&) = delete;

    // A graphics model that the fake hands out; never dereferenced.
    CIGrModel* FakeModel() { return reinterpret_cast<CIGrModel*>(&m_modelTokens[m_modelsCreated % 8]); }

    CIGrModel* CreateModel(uint32_t count, CIGrIdObject* const* geometries, CIGrMaterial* const* materials,
                           uint32_t boneCount) override {
        // Counts pile up over all calls; the geometries, materials and bone count describe just
        // the latest model.
        createdCounts.push_back(count);
        createdGeometries.assign(geometries, geometries + count);
        createdBones = boneCount;
        createdMaterials.assign(materials, materials + count);
        ++liveModels;
        // Taken before the counter moves on, so FakeModel() called between creations gives the
        // address that the next CreateModel returns. Eight models in a row get distinct addresses;
        // the ninth shares that of the first, and with it its entries in sceneOf and rayHits.
        CIGrModel* model = FakeModel();
        ++m_modelsCreated;
        return model;
    }
    CIGrMaterial* BuildMaterial(const NModel::ModelMaterialData* record, uint32_t,
                                NModel::ModelBlitTextures*) override {
        // A test makes building fail by clearing buildMaterials or by leaving out the filename; a
        // failed build leaves liveMaterials as it was.
        if (!record || !record->filename || !buildMaterials)
            return nullptr;
        ++liveMaterials;
        // Built materials share token 1 and simple ones token 0, so a pointer in createdMaterials
        // tells which of the two calls made it, not which record it came from.
        return reinterpret_cast<CIGrMaterial*>(&m_materialTokens[1]);
    }
    CIGrMaterial* CreateSimpleMaterial() override {
        ++liveMaterials;
        ++simpleMaterials;
        return reinterpret_cast<CIGrMaterial*>(&m_materialTokens[0]);
    }
    // The pointer is not looked at: matched creations and releases bring the count back to 0, and
    // a surplus release takes it below.
    void ReleaseMaterial(CIGrMaterial*) override { --liveMaterials; }
    void ReleaseModel(CIGrModel*) override { --liveModels; }
    void SetColor(CIGrModel*, const uint8_t rgba[4]) override { color.assign(rgba, rgba + 4); }
    void SetKind(CIGrModel*, uint32_t value) override { kind = value; }
    void SetPassAndLightFlags(CIGrModel*, uint32_t pass, uint32_t light) override {
        passFlags = pass;
        lightFlags = light;
    }
    void SetRenderFlags(CIGrModel*, uint32_t flags) override { renderFlags = flags; }
    // Clearing and adding work on the recorded word, so the field holds the net result: set 0x6,
    // clear 0x2, add 0x1 leaves 0x5.
    void ClearRenderFlags(CIGrModel*, uint32_t bits) override { renderFlags &= ~bits; }
    void AddRenderFlags(CIGrModel*, uint32_t bits) override { renderFlags |= bits; }
    void SetDrawBits(CIGrModel*, uint32_t bits) override { drawBits = bits; }
    void SetTag(CIGrModel*, uintptr_t value, uint32_t tagKind) override {
        tag = value;
        tagType = tagKind;
    }
    void SetScene(CIGrModel* model, CIGrScene* value) override {
        scenes.push_back(value);
        sceneOf[model] = value;
    }
    // The switch of the whole model shares the map with the submodels under key -1, apart from
    // their indices, which count from 0.
    void Enable(CIGrModel*, bool on) override { enabled[-1] = on; }
    void EnableSubmodel(CIGrModel*, uint32_t submodel, bool on) override { enabled[static_cast<int>(submodel)] = on; }
    void SetSubmodelTechnique(CIGrModel*, uint32_t submodel, uint32_t technique, uint32_t parameter) override {
        // The map keeps the last pair of each submodel; the counter also shows calls that set the
        // same pair again.
        techniques[submodel] = {technique, parameter};
        ++techniqueCalls;
    }
    void SetSubmodelConstant(CIGrModel*, uint32_t submodel, uint32_t id, const float value[4]) override {
        // The four floats are copied, so the caller may pass a local array.
        constants[{submodel, id}] = std::vector<float>(value, value + 4);
    }
    void SetSubmodelTextureTransform(CIGrModel*, uint32_t submodel, uint32_t slot, const float rows[8]) override {
        transforms[{submodel, slot}] = std::vector<float>(rows, rows + 8);
        ++transformCalls;
    }
    void ClearTextureTransforms(CIGrModel*) override {
        // One map serves all graphics models, so a clear for one empties the slots recorded for
        // every other.
        transforms.clear();
        ++clears;
    }
    void SetDrawCallback(CIGrModel*, void (*callback)(void* data), void* data) override {
        drawCallback = callback;
        drawCallbackData = data;
    }
    void SetDrawCallbackBox(CIGrModel*, const Vec3& min, const Vec3& max) override {
        drawBoxMin = min;
        drawBoxMax = max;
    }
    // The box is written even when the result is false; the result depends on a callback being
    // set, not on a box having been given.
    bool GetDrawCallbackBox(CIGrModel*, Vec3* min, Vec3* max) override {
        *min = drawBoxMin;
        *max = drawBoxMax;
        return drawCallback != nullptr;
    }
    void GetWorldBox(CIGrModel*, Vec3* min, Vec3* max) override {
        *min = worldBoxMin;
        *max = worldBoxMax;
    }
    void GetBoundingSphere(CIGrModel*, Vec3* centre, float* radius) override {
        *centre = sphereCentre;
        *radius = sphereRadius;
    }
    // Hits at the model's entry of rayHits, else at rayHitDistance, when that
    // is within the asked length.
    uint32_t RayTest(CIGrModel* model, const Vec3& origin, const Vec3& dir, float length, float radius,
                     float* distance, uint32_t* submodel, int32_t* instance) override {
        // Noted before the hit is decided, so rays that miss are recorded too.
        rays.push_back({origin, dir, length, radius});
        const auto it = rayHits.find(model);
        const float hit = it != rayHits.end() ? it->second : rayHitDistance;
        // A negative distance means a miss, so by default every ray misses, and an entry of -1 in
        // rayHits lets one model miss while the others hit. The length itself is excluded: a hit
        // at 5 with length 5 misses. On a miss the outputs are left untouched.
        if (hit < 0.0f || hit >= length)
            return 0;
        *distance = hit;
        *submodel = raySubmodel;
        *instance = rayInstance;
        return 1;
    }
    void SetBoneMatrices(CIGrModel*, uint32_t count, const Mat34* matrices) override {
        bones.assign(matrices, matrices + count);
    }
    void SetInstances(CIGrModel* model, uint32_t count, const Mat34* matrices, const uint32_t* words) override {
        instanceModel = model;
        instances.assign(matrices, matrices + count);
        // Without words the list is emptied, so that none from an earlier call seem to belong to
        // these instances.
        if (words)
            instanceWords.assign(words, words + count);
        else
            instanceWords.clear();
        ++instanceCalls;
    }
    // Both creators are defined below, where the light and wind classes are complete.
    IGrLightPoint* CreateLightPoint() override;
    IGrWindPoint* CreateWindPoint() override;
    uint32_t GetMetric(uint32_t metric) override { return metric == 10 ? level : 0; }
    // The fake model has no skinning: the cloth hangs from the transform.
    void StepCloth(CIGrCloth* cloth, CIGrModel*, float dt, uint32_t submodel, const Vec3& windForce,
                   const Mat34& transform) override {
        // The step is noted and then really run, so a test can check the arguments as well as the
        // cloth's motion.
        clothSteps.push_back({submodel, dt, windForce});
        GrClothUpdate(cloth, nullptr, dt, submodel, windForce, transform);
    }

    bool buildMaterials = true;
    std::vector<uint8_t> color;
    // Starts away from 0, so that a SetKind(0) call shows as a change.
    uint32_t kind = 99;
    uint32_t passFlags = 0;
    uint32_t lightFlags = 0;
    uint32_t renderFlags = 0;
    uint32_t drawBits = 0;
    uintptr_t tag = 0;
    uint32_t tagType = 0;
    std::vector<CIGrScene*> scenes;  // every scene handed to a graphics model
    std::map<CIGrModel*, CIGrScene*> sceneOf;  // the last one of each model
    int liveModels = 0;
    void (*drawCallback)(void* data) = nullptr;
    void* drawCallbackData = nullptr;
    Vec3 drawBoxMin = {}, drawBoxMax = {};
    int liveMaterials = 0;
    int simpleMaterials = 0;
    uint32_t createdBones = 0;
    std::vector<uint32_t> createdCounts;
    std::vector<CIGrMaterial*> createdMaterials;
    std::vector<CIGrIdObject*> createdGeometries;
    struct ClothStep {
        uint32_t submodel;
        float dt;
        Vec3 wind;
    };
    std::vector<ClothStep> clothSteps;
    std::map<int, bool> enabled;
    std::map<uint32_t, Technique> techniques;
    uint32_t techniqueCalls = 0;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<float>> constants;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<float>> transforms;
    uint32_t transformCalls = 0;
    uint32_t clears = 0;
    Vec3 worldBoxMin = {0, 0, 0}, worldBoxMax = {0, 0, 0};
    Vec3 sphereCentre = {0, 0, 0};
    float sphereRadius = 1.0f;
    struct Ray {
        Vec3 origin, dir;
        float length, radius;
    };
    std::vector<Ray> rays;
    float rayHitDistance = -1.0f;
    std::map<const CIGrModel*, float> rayHits;
    uint32_t raySubmodel = 0;
    int32_t rayInstance = -1;
    std::vector<Mat34> bones;
    // The last instance list handed over, and to which graphics model.
    CIGrModel* instanceModel = nullptr;
    std::vector<Mat34> instances;
    std::vector<uint32_t> instanceWords;
    uint32_t instanceCalls = 0;
    uint32_t level = 3;
    // Every setter call of the fake lights and winds, as "name#n Call(args)".
    std::vector<std::string> calls;
    // Falls when an object's last reference goes, so 0 means that all lights and winds were
    // released. effectsMade does not fall, which keeps the numbers in names unique.
    int liveEffects = 0;
    int effectsMade = 0;

private:
    int m_modelTokens[8] = {};
    int m_materialTokens[2] = {};
    uint32_t m_modelsCreated = 0;
};

namespace Detail {

inline std::string Num(float v) {
    char text[32];
    snprintf(text, sizeof(text), "%g", v);
    return text;
}

// Reference count and naming shared by the light and the wind. The creator holds the first
// reference, and the object deletes itself when the last one goes, so it must be made with new.
template <typename I>
class TRecordingPoint : public I {
public:
    TRecordingPoint(CRecordingGraphics* owner, const char* kind) : m_owner(owner) {
        // Lights and winds draw from one counter: a light made first is "light#0" and a wind made
        // next is "wind#1".
        m_name = std::string(kind) + "#" + std::to_string(owner->effectsMade++);
        ++owner->liveEffects;
    }
    void Release() override {
        // Logged first, since the name and owner are gone after the delete. Every release leaves a
        // line, while AddRef leaves none.
        Log("Release()");
        if (!--m_refs) {
            --m_owner->liveEffects;
            delete this;
        }
    }
    void AddRef() override { ++m_refs; }
    uint32_t GetRefCount() const override { return m_refs; }

protected:
    void Log(const std::string& call) { m_owner->calls.push_back(m_name + " " + call); }
    static std::string Vec(const Vec3& v) { return Num(v.x) + "," + Num(v.y) + "," + Num(v.z); }

private:
    CRecordingGraphics* m_owner;
    std::string m_name;
    uint32_t m_refs = 1;
};

class CRecordingWind final : public TRecordingPoint<IGrWindPoint> {
public:
    explicit CRecordingWind(CRecordingGraphics* owner) : TRecordingPoint(owner, "wind") {}
    void SetDistances(float n, float f) override { Log("SetDistances(" + Num(n) + "," + Num(f) + ")"); }
    void SetEnabled(uint32_t on) override { Log("SetEnabled(" + std::to_string(on) + ")"); }
    void SetStrength(float s) override { Log("SetStrength(" + Num(s) + ")"); }
    void SetPosition(const Vec3& p) override { Log("SetPosition(" + Vec(p) + ")"); }
    // The address differs from run to run, so the log tells just whether a scene was given.
    void SetScene(CIGrScene* scene) override { Log(scene ? "SetScene(scene)" : "SetScene(null)"); }
};

class CRecordingLight final : public TRecordingPoint<IGrLightPoint> {
public:
    explicit CRecordingLight(CRecordingGraphics* owner) : TRecordingPoint(owner, "light") {}
    // Logged as SetDistances, the same text that the wind writes, so a search for a light's range
    // needs that name.
    void SetRange(float n, float f) override { Log("SetDistances(" + Num(n) + "," + Num(f) + ")"); }
    void SetColor(const Vec3& c, float i) override { Log("SetColor(" + Vec(c) + "," + Num(i) + ")"); }
    void SetEnabled(uint32_t on) override { Log("SetEnabled(" + std::to_string(on) + ")"); }
    void SetLightFlags(uint32_t flags) override { Log("SetLightFlags(" + std::to_string(flags) + ")"); }
    void SetPosition(const Vec3& p) override { Log("SetPosition(" + Vec(p) + ")"); }
    void SetScene(CIGrScene* scene) override { Log(scene ? "SetScene(scene)" : "SetScene(null)"); }
};

}  // namespace Detail

inline IGrLightPoint* CRecordingGraphics::CreateLightPoint() {
    auto* light = new Detail::CRecordingLight(this);
    // The constructor logs nothing, so this line comes before any setter line of the new light.
    calls.push_back("create light");
    return light;
}

inline IGrWindPoint* CRecordingGraphics::CreateWindPoint() {
    auto* wind = new Detail::CRecordingWind(this);
    calls.push_back("create wind");
    return wind;
}

}  // namespace ModelTest
