/*
 * Constructing a FakeHost installs it through AvSetGadgetHost, so view code that asks its host for
 * models, effects, placements or ray casts is answered from the public fields here instead of by
 * an engine. Gadget and band models come from one FakeModel and one FakeBand inside the host,
 * while each indicator request makes a new FakeIndicator. A test sets input fields such as loaded,
 * bones or rayHits, runs the view, then reads the counters, lists and last values. FakeGadget and
 * FakeCapturePoint supply the game side, and FakeLoot installs itself as the loot context. The
 * models' Release methods only count, so the host must outlive the views using them.
 */
#pragma once
// Stand-ins for the gadget view in tests: a gadget whose state the test
// sets, a recording model, and a host that hands out that model.

#include "Game/AgentView/AvAgent.h"
#include "Game/AgentView/AvCharEffectTestSupport.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvGadget.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Loot/LootClientContext.h"
#include "Game/Loot/LootStub.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace AvGadgetTest {

using namespace AgentView;

// One object implements several gadget kinds, and type decides which of them it admits to. With
// GADGET_TYPE_METER, AsMeter gives the object while AsTurret and AsPropBoss give null.
class FakeGadget : public GadgetTest::CGadgetStub,
                   public GadgetClient::IGadgetTurret,
                   public GadgetClient::IGadgetMeter,
                   public GadgetClient::IGadgetPropBoss {
public:
    FakeGadget(AgentId id, uint32_t gadgetType) : agent(id, 0, AGENT_CATEGORY_STATIC), type(gadgetType) {
        agent.agentType = AGENT_TYPE_GADGET;
    }
    ~FakeGadget() override {
        // The gadget tells its observers as it goes.
        const std::set<GadgetClient::IGadgetNotify*> left = notifies;
        // The loop walks a copy because an observer may call RemoveNotify from its handler, and
        // erasing the current element of the live set would invalidate the iterator. The fields
        // can still be read here, but a FakeCapturePoint has already lost its derived part.
        for (GadgetClient::IGadgetNotify* n : left)
            n->OnGadgetDestroyed(this);
    }
    // The agent is a member, so the pointer is good only as long as the gadget. The cast is needed
    // because this const method hands out a mutable agent.
    Agent::IAgent* GetAgent() const override { return const_cast<CharTest::CFakeAgent*>(&agent); }
    uint64_t GetSequence() override { return sequence; }
    uint32_t GetAnimTimeMs() const override { return animTimeMs; }
    uint32_t GetType() const override { return type; }
    uint64_t GetPropId() const override { return propId; }
    bool IsProp() const override { return prop; }
    bool IsUsable() override { return usable; }
    bool IsFlagBit0Set() const override { return active; }
    Vec3& GetPosition(Vec3& out) const override { return out = position; }
    GadgetClient::IGadgetTurret* AsTurret() override { return type == GadgetClient::GADGET_TYPE_TURRET ? this : nullptr; }
    GadgetClient::IGadgetMeter* AsMeter() override { return type == GadgetClient::GADGET_TYPE_METER ? this : nullptr; }
    // The set keeps one entry per observer, so adding one twice still gives a single destroy call,
    // and removing an unknown one does nothing.
    void AddNotify(GadgetClient::IGadgetNotify* n) override { notifies.insert(n); }
    void RemoveNotify(GadgetClient::IGadgetNotify* n) override { notifies.erase(n); }
    // IGadgetTurret
    const Vec3* GetDirection() const override { return &position; }
    uint32_t GetRotationRateMs() const override { return rotationMs; }
    float GetRotationRadians() const override { return rotationRadians; }
    void ShowImage(uint32_t) override {}
    const wchar* GetImage() const override { return nullptr; }
    // IGadgetMeter
    float GetProgress() const override { return progress; }
    // IGadgetPropBoss
    GadgetClient::IGadgetAttackTarget* GetNextAttackTarget(uint32_t&) override { return nullptr; }
    // Points at the live field, so a change the test makes later shows through a pointer fetched
    // earlier.
    const GadgetClient::PropBossSubstate* GetCurrentSubstate() const override { return &substate; }
    GadgetClient::IGadgetPropBoss* AsPropBoss() override {
        return type == GadgetClient::GADGET_TYPE_PROP_BOSS ? this : nullptr;
    }
    GadgetClient::PropBossSubstate substate{};

    CharTest::CFakeAgent agent;
    uint32_t type;
    uint64_t sequence = 0x1234;
    uint32_t animTimeMs = 0;
    uint64_t propId = 0;
    bool prop = false;
    bool usable = false;
    bool active = true;
    // Matches the defaults of FakeHost::position and FakeCapturePoint::area, so an untouched
    // gadget, its host placement and its area agree.
    Vec3 position{100.0f, 200.0f, 0.0f};
    uint32_t rotationMs = 0;
    float rotationRadians = 0.0f;
    float progress = 0.0f;
    // Observers are not owned; one that dies before the gadget must remove itself, or the
    // destructor calls through a dangling pointer.
    std::set<GadgetClient::IGadgetNotify*> notifies;
};

// A capture point of a circular area.
class FakeCapturePoint final : public FakeGadget,
                               public GadgetClient::IGadgetCapturePoint,
                               public GadgetClient::IGadgetCapturePointCylinder {
public:
    explicit FakeCapturePoint(AgentId id) : FakeGadget(id, GadgetClient::GADGET_TYPE_CAPTURE_POINT) {}
    // Needs no type check, unlike the base's conversions, because the constructor always passes
    // the capture point type.
    GadgetClient::IGadgetCapturePoint* AsCapturePoint() override { return this; }
    GadgetClient::IGadgetCapturePointCylinder* AsCylinder() override { return this; }
    // Null here together with a non-null AsCylinder marks the area as a circle rather than a
    // polygon.
    GadgetClient::IGadgetCapturePointPoly* AsPoly() override { return nullptr; }
    uint32_t GetTeamColor() const override { return state; }
    Vec2& GetTripwirePosition(Vec2& out) const override { return out = area; }
    bool IsCapturePointFlag0Set() const override { return false; }
    float GetRadius() const override { return radius; }
    // A fixed span of 200 units; the centre and radius are fields, this is not.
    Vec2& GetHeightRange(Vec2& out) const override { return out = Vec2{-100.0f, 100.0f}; }
    uint32_t state = 0;
    Vec2 area{100.0f, 200.0f};
    float radius = 80.0f;
};

// Counters tell how often a call came, vectors keep every call in order, and maps keep only the
// latest value for each token.
class FakeModel final : public IAvGadgetModel {
public:
    // Plain and held plays both append one of these, and the entry does not say which call made
    // it.
    struct Play {
        uint64_t token;
        uint32_t flags;
        float time;
    };
    // Must not delete: the model is a member of FakeHost. The count lets a test check that a view
    // released it exactly once.
    void Release() override { ++releases; }
    bool IsLoaded() override { return loaded; }
    // A non-null marker with no object behind it. It may be compared or passed along, but never
    // dereferenced.
    NModel::IModel* GetEngineModel() override { return reinterpret_cast<NModel::IModel*>(uintptr_t{0x7000}); }
    void SetFade(float f) override { fades.push_back(f); }
    // Shares scale with SetMatrix, so that field holds whichever call came last; the separate
    // counters tell the two apart.
    void SetTransform(const AvPlacement& p, float s) override {
        placement = p;
        scale = s;
        ++transforms;
    }
    void SetMatrix(const Mat34& m, float s) override {
        matrix = m;
        scale = s;
        ++matrices;
    }
    void SetBoneRotation(uint64_t token, const Quat& r) override { boneRotations[token] = r; }
    // The play is recorded even when makesInstance is false, so refused attempts show up in plays
    // too.
    bool PlayAnimation(uint64_t token, uint32_t flags, float time) override {
        plays.push_back({token, flags, time});
        return makesInstance;
    }
    // Assigns held either way, so a refused play also drops a control held from before.
    bool PlayHeldAnimation(uint64_t token, uint32_t flags, float time) override {
        plays.push_back({token, flags, time});
        held = makesInstance;
        return held;
    }
    // Both outputs are written even when the result is false, so neither pointer may be null. The
    // times do not advance by themselves; the test moves them.
    bool GetHeldControl(float* e, float* r) override {
        *e = heldElapsed;
        *r = heldRemaining;
        return held;
    }
    void ReleaseHeldControl() override { held = false; }
    void StopAnimations() override { ++stops; }
    // An unknown bone leaves the output untouched.
    bool GetBonePosition(uint64_t token, Vec3* p) override {
        auto it = bones.find(token);
        if (it == bones.end())
            return false;
        *p = it->second;
        return true;
    }
    // The duration doubles as the sign that a control exists: the default 0 returns false, 2.5
    // returns true. The output is written in both cases.
    bool GetSingleControl(float* d) override {
        *d = controlDuration;
        return controlDuration > 0.0f;
    }
    void SetSingleControlTime(float t) override { controlTimes.push_back(t); }
    bool HasController() override { return controller; }
    float GetMatrixScale() override { return matrixScale; }
    // Only a missing key gives the fallback; a stored value of 0 is returned as it is.
    uint64_t GetPropertyToken(uint64_t key, uint64_t fallback) override {
        auto it = properties.find(key);
        return it == properties.end() ? fallback : it->second;
    }
    void SetControllerValue(uint64_t token, float v) override { values[token] = v; }
    void SetControllerToken(uint64_t token, uint64_t v) override { tokens[token] = v; }
    // Kept as a list because firing the same trigger twice must count as two events, which a map
    // by token would hide.
    void FireControllerTrigger(uint64_t token) override { triggers.push_back(token); }
    void ApplyEmblem(const uint8_t*) override { ++emblems; }

    // Starts false although LoadModel returns the model at once, so a test sets it to let loading
    // finish.
    bool loaded = false;
    bool makesInstance = true;
    bool held = false;
    float heldElapsed = 0.0f, heldRemaining = 1.0f;
    bool controller = false;
    float controlDuration = 0.0f;
    Mat34 matrix{};
    int matrices = 0;
    int releases = 0, transforms = 0, stops = 0, emblems = 0;
    float scale = 0.0f;
    AvPlacement placement{};
    std::vector<float> fades;
    std::vector<Play> plays;
    std::vector<float> controlTimes;
    std::vector<uint64_t> triggers;
    std::map<uint64_t, Vec3> bones;
    std::map<uint64_t, Quat> boneRotations;
    float matrixScale = 1.0f;
    std::map<uint64_t, uint64_t> properties;
    std::map<uint64_t, float> values;
    std::map<uint64_t, uint64_t> tokens;
};

class FakeBand final : public IAvBandModel {
public:
    void Release() override { ++releases; }
    void Enable(bool on) override { enabled = on; }
    void SetTranslation(const Vec3& p) override { translation = p; }
    // Copies four floats, so the caller's array may go away after the call but must hold at least
    // four.
    void SetConstant(uint32_t token, const float v[4]) override {
        constants[token] = {v[0], v[1], v[2], v[3]};
    }
    void SetShaderKey(uint32_t key, uint32_t value) override { shaderKey = {key, value}; }
    void SetTextureOffset(float offset) override { scroll = offset; }
    // Keeps the sizes of the latest mesh, not its contents. A quad of 4 vertices and 6 indices
    // leaves vertices 4 and indices 6, and raises builds by one.
    void SetGeometry(const TFArray<AvCaptureBandVertex>& v, const TFArray<uint16_t>& i) override {
        vertices = v.Count();
        indices = i.Count();
        ++builds;
    }
    int releases = 0, builds = 0;
    bool enabled = false;
    Vec3 translation{};
    std::map<uint32_t, std::vector<float>> constants;
    std::pair<uint32_t, uint32_t> shaderKey{};
    float scroll = 0.0f;
    uint32_t vertices = 0, indices = 0;
};

// Each request gets its own instance, so draws and releases are counted per indicator.
class FakeIndicator final : public IAvIndicatorModel {
public:
    void Release() override { ++releases; }
    void Enable(bool on) override { enabled = on; }
    void Draw(const AvPlacement& p, float s) override {
        placement = p;
        scale = s;
        ++draws;
    }
    int releases = 0, draws = 0;
    bool enabled = false;
    AvPlacement placement{};
    float scale = 0.0f;
};

// Keep one alive at a time: a second replaces the first, and destroying either passes null to
// AvSetGadgetHost.
class FakeHost final : public IAvGadgetHost {
public:
    FakeHost() { AvSetGadgetHost(this); }
    ~FakeHost() override { AvSetGadgetHost(nullptr); }
    // Counts the request even when hasModel is false and the caller gets null.
    IAvGadgetModel* LoadModel(GadgetClient::IGadget*) override {
        ++loads;
        return hasModel ? &model : nullptr;
    }
    void LoadBandMaterial() override { ++bandMaterialLoads; }
    void ReleaseBandMaterial() override { ++bandMaterialReleases; }
    // Every call gives the same band, so its counters add up over all views that use this host.
    IAvBandModel* CreateBandModel() override { return &band; }
    // The host keeps ownership, and the unique_ptr keeps each indicator's address stable as the
    // vector grows. The texture name is copied and must not be null; indicatorPosition holds only
    // the latest request.
    IAvIndicatorModel* CreateIndicatorModel(const wchar* texture, const Vec3& at) override {
        indicatorTextures.emplace_back(texture);
        indicatorPosition = at;
        indicators.emplace_back(new FakeIndicator);
        return indicators.back().get();
    }
    IAvGadgetModel* GetPropModel(uint64_t) override { return propLoaded ? &model : nullptr; }
    // Clearing propLoaded after a view took the model makes it look as if the prop had dropped it.
    bool HasPropModel(uint64_t, IAvGadgetModel* m) override { return propLoaded && m == &model; }
    // Fills both outputs before returning validMatrix, so a false result still comes with values.
    // The parameter hides the field of the same name, hence this->angles.
    bool GetAgentPlacement(Agent::IAgent*, AvPlacement* out, Vec3* angles) override {
        out->position = position;
        out->rotation = Quat{0.0f, 0.0f, 0.0f, 1.0f};
        *angles = this->angles;
        return validMatrix;
    }
    // Differs from 1, so a view that leaves out the agent's scale ends up with a different number.
    float GetAgentScale(Agent::IAgent*) override { return 1.5f; }
    const Content::CEffectDef* FindEffectDef(const wchar* name) override { return AvEffectTest::Def(name); }
    // Id 0 means no effect. Other ids are named by their last decimal digit: 7 and 17 both become
    // "effect 7", and 10 becomes "effect 0".
    const Content::CEffectDef* FindEffectDefById(uint32_t id) override {
        return id ? AvEffectTest::Def(u"effect " + std::u16string(1, char16_t(u'0' + id % 10))) : nullptr;
    }
    // A list the test did not define leaves the output as it was; a defined one replaces its
    // contents.
    void GetSkillEffects(const Content::IContentDef*, uint32_t list, std::vector<AvEffectListEntry>* out) override {
        auto it = lists.find(list);
        if (it != lists.end())
            *out = it->second;
    }
    uint64_t GetSkillWeaponToken(const Content::IContentDef*) override { return 0x0000000300000007ull; }
    // The null check matters because controlledAgent starts null, and a null agent would otherwise
    // count as controlled.
    bool IsControlledAgent(Agent::IAgent* agent) override { return agent && agent == controlledAgent; }
    CAvCharEffect* GetCharacterEffects(Agent::IAgent* agent) override {
        auto it = characterEffects.find(agent);
        return it == characterEffects.end() ? nullptr : it->second;
    }
    NModel::IModel* GetCharacterModel(Agent::IAgent* agent) override {
        auto it = characterModels.find(agent);
        return it == characterModels.end() ? nullptr : it->second;
    }
    // A flag is on when the set contains it, so with the default empty set every preference is
    // off.
    bool PrefFlag(uint32_t flag) override { return prefs.count(flag) != 0; }
    // Records the ray and its mask before deciding, so misses are listed too and rays[i] belongs
    // with rayMasks[i]. On a miss the outputs stay untouched; a hit gives rayHit with a normal
    // along positive z.
    bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit, Vec3* normal) override {
        rays.push_back({from, to});
        rayMasks.push_back(mask);
        if (!rayHits)
            return false;
        *hit = rayHit;
        *normal = Vec3{0.0f, 0.0f, 1.0f};
        return true;
    }

    FakeModel model;
    FakeBand band;
    std::vector<std::unique_ptr<FakeIndicator>> indicators;
    std::vector<std::u16string> indicatorTextures;
    Vec3 indicatorPosition{};
    bool hasModel = true;
    bool propLoaded = false;
    bool validMatrix = true;
    bool rayHits = false;
    Vec3 rayHit{};
    Vec3 position{100.0f, 200.0f, 0.0f};
    Vec3 angles{};
    int loads = 0;
    int bandMaterialLoads = 0, bandMaterialReleases = 0;
    std::set<uint32_t> prefs;
    std::map<uint32_t, std::vector<AvEffectListEntry>> lists;
    Agent::IAgent* controlledAgent = nullptr;
    // Neither these effects nor the models below are owned; an agent without an entry gives null.
    std::map<Agent::IAgent*, CAvCharEffect*> characterEffects;
    std::map<Agent::IAgent*, NModel::IModel*> characterModels;
    std::vector<std::pair<Vec3, Vec3>> rays;
    std::vector<uint32_t> rayMasks;
};

// A loot context with one lootable whose agent and state the test sets; it
// keeps its observers.
class FakeLoot final : public LootTest::CLootStub {
public:
    // Installs itself as the current loot context, and the destructor clears it again, so two of
    // these should not overlap.
    FakeLoot() { LootClientContextSet(this); }
    ~FakeLoot() override { LootClientContextSet(nullptr); }
    void AddNotify(LootClient::IContextNotify* n) override { notifies.insert(n); }
    void RemoveNotify(LootClient::IContextNotify* n) override { notifies.erase(n); }
    // The object is both the context and its only lootable. Clearing exists makes the lookup fail
    // without changing the agent id.
    LootClient::ILootable* FindLootableByAgent(AgentId id) override { return exists && id == agentId ? this : nullptr; }
    bool GetServerState() const override { return state; }
    bool exists = true;
    bool state = true;
    std::set<LootClient::IContextNotify*> notifies;
};

}  // namespace AvGadgetTest
