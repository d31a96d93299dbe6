/*
 * Lets a test run character effect code without the real effect module, map or agents, and then
 * inspect what that code asked for. Constructing FakeEffects installs it as the effect client's
 * context, so it must exist before the tested code creates effects. The host answers queries from
 * public fields the test sets beforehand and turns names into definitions through Def; those
 * pointers come back through CreateEffect and are stored in the recorded effect. As one name gives
 * one pointer, effects can afterwards be looked up by name.
 */
#pragma once
// Stand-ins for the character effects in tests: an effect context that
// makes recording effects, definitions named by content name, and a host
// whose character the test places.

#include "Engine/Map/MapModules.h"
#include "Game/AgentView/AvCharEffect.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace AvEffectTest {

using namespace AgentView;
using EffectClient::IEffect;

// One distinct definition per content name, for the whole process.
inline const Content::CEffectDef* Def(const std::u16string& name) {
    // The static belongs to an inline function, so all translation units share one map and equal
    // names compare equal across test sources. A null slot means the name is new.
    static std::map<std::u16string, std::unique_ptr<char>> s_defs;
    auto& slot = s_defs[name];
    if (!slot)
        slot = std::make_unique<char>('d');
    // The result is the address of a one-byte allocation, not a real definition. It works only as
    // an identity: compare it or use it as a key, but never read a member through it.
    return reinterpret_cast<const Content::CEffectDef*>(slot.get());
}

// Keeps the last values given to its setters and answers getters from public fields, so a test may
// set type, the material fields or stopped to steer the code that holds it.
class FakeEffect final : public IEffect {
public:
    ~FakeEffect() {
        // Each TRef still in the chain is cleared before the memory goes, so holders see a null
        // reference and not a dangling one.
        TRef<IEffect>::ClearChain(m_first);
        m_first = nullptr;
    }
    TRef<IEffect>* GetRefFirst() override { return m_first; }
    void SetRefFirst(TRef<IEffect>* first) override { m_first = first; }
    void SetHost(EffectClient::IEffectHost* h, NModel::IModel* m, NModel::IModel* target, uint64_t token, bool f1,
                 bool f2) override {
        started = true;
        host = h;
        model = m;
        targetModel = target;
        attachToken = token;
        flag1 = f1;
        flag2 = f2;
    }
    // Stop ends the effect from the holder's side and sets ended, while DestroyEffect on the
    // context sets stopped. They stay apart so a test can tell which path ran; IsStopped reports
    // either.
    void Stop() override { ended = true; }
    bool IsStopped() override { return ended || stopped; }
    void Reapply() override { reapplies.push_back(this); }
    void SetTransform(const Mat34& m) override {
        transform = m;
        ++transforms;
    }
    const Content::CEffectDef* GetDef() override { return definition; }
    uint32_t GetType() override { return type; }
    // Succeeds only for an effect whose type the test set to EFFECT_TYPE_MATERIAL. For other types
    // both outputs stay untouched.
    bool GetMaterial(uint32_t* kind, int32_t* priority) override {
        if (type != EffectClient::EFFECT_TYPE_MATERIAL)
            return false;
        *kind = materialKind;
        *priority = materialPriority;
        return true;
    }
    uint64_t GetAttachBone() override { return attachBone; }
    void SetSourceAgent(Agent::IAgent* agent) override { sourceAgent = agent; }
    Agent::IAgent* sourceAgent = nullptr;
    // The matrix is read as three rows of four: m[3], m[7] and m[11] form the fourth column, the
    // translation. Forward is the first column and Up the third, so an identity rotation gives (1,
    // 0, 0) and (0, 0, 1).
    Vec3 Position() const { return {transform.m[3], transform.m[7], transform.m[11]}; }
    Vec3 Forward() const { return {transform.m[0], transform.m[4], transform.m[8]}; }
    Vec3 Up() const { return {transform.m[2], transform.m[6], transform.m[10]}; }

    const Content::CEffectDef* definition = nullptr;
    int32_t duration = 0;
    bool loop = false, controlled = false;
    Agent::IAgent* source = nullptr;
    bool started = false, ended = false, stopped = false, stoppedAtOnce = false;
    EffectClient::IEffectHost* host = nullptr;
    NModel::IModel* model = nullptr;
    NModel::IModel* targetModel = nullptr;
    uint64_t attachToken = 0;
    bool flag1 = false, flag2 = false;
    Mat34 transform{};
    int transforms = 0;
    uint32_t type = 0, materialKind = 0;
    int32_t materialPriority = 0;
    uint64_t attachBone = 0;
    std::vector<FakeEffect*> reapplies;

private:
    TRef<IEffect>* m_first = nullptr;
};

// Owns the effects it makes and keeps them after DestroyEffect, so their state can still be
// checked. Only Destroy or the end of this object frees one.
class FakeEffects final : public EffectClient::IContext {
public:
    // Registration is global and the destructor sets it to null, not to an earlier context, so
    // keep one instance alive at a time.
    FakeEffects() { EffectClientContextSet(this); }
    ~FakeEffects() override { EffectClientContextSet(nullptr); }
    IEffect* CreateEffect(const Content::CEffectDef* def, int32_t duration, bool loop, bool controlled,
                          Agent::IAgent* source) override {
        // The vector holds pointers, so an effect's address stays valid as the vector grows and
        // the returned raw pointer may be kept until Destroy.
        effects.push_back(std::make_unique<FakeEffect>());
        FakeEffect* e = effects.back().get();
        e->definition = def;
        e->duration = duration;
        e->loop = loop;
        e->controlled = controlled;
        e->source = source;
        // The bone is copied at creation. Changing attachBone later affects only effects made
        // after that.
        e->attachBone = attachBone;
        return e;
    }
    void Update(float) override {}
    void DestroyAll() override {}
    // Only marks the effect and notes whether it was to end at once. References to it are not
    // cleared; call Destroy for that. The cast requires an effect made by this context.
    void DestroyEffect(IEffect* effect, bool immediately) override {
        auto* e = static_cast<FakeEffect*>(effect);
        e->stopped = true;
        e->stoppedAtOnce = immediately;
    }
    void DestroyEffectsOfHost(EffectClient::IEffectHost* host) override { stoppedHosts.push_back(host); }
    void RetargetEffectsOfHost(EffectClient::IEffectHost* host, NModel::IModel* model) override {
        hostModels.push_back({host, model});
    }
    // Preload and Unpreload move one count per definition up and down, so matched calls return it
    // to 0 and an extra Unpreload makes it negative.
    void Preload(const Content::CEffectDef* def) override { ++preloads[def]; }
    void Unpreload(const Content::CEffectDef* def) override { --preloads[def]; }
    void Rumble(float strength, float smoothTime) override { rumbles.push_back({strength, smoothTime}); }
    void AddNotify(EffectClient::IEffectContextNotify* n) override { notifies.insert(n); }
    void RemoveNotify(EffectClient::IEffectContextNotify* n) override { notifies.erase(n); }

    // The effects made of a content name, in order.
    std::vector<FakeEffect*> Of(const std::u16string& name) {
        std::vector<FakeEffect*> out;
        for (auto& e : effects) {
            if (e->definition == Def(name))
                out.push_back(e.get());
        }
        return out;
    }
    FakeEffect* Last() { return effects.empty() ? nullptr : effects.back().get(); }
    // Ends an effect the way the module does: every reference to it clears.
    void Destroy(FakeEffect* effect) {
        // Erasing the unique_ptr deletes the effect, so the caller's pointer is dead afterwards.
        // An effect that is not in the list is ignored.
        for (auto it = effects.begin(); it != effects.end(); ++it) {
            if (it->get() == effect) {
                effects.erase(it);
                return;
            }
        }
    }

    // The attach bone every new effect's definition names.
    uint64_t attachBone = 0;
    std::vector<std::unique_ptr<FakeEffect>> effects;
    std::vector<EffectClient::IEffectHost*> stoppedHosts;
    std::vector<std::pair<EffectClient::IEffectHost*, NModel::IModel*>> hostModels;
    std::map<const Content::CEffectDef*, int> preloads;
    std::vector<std::pair<float, float>> rumbles;
    std::set<EffectClient::IEffectContextNotify*> notifies;
};

class FakeMorpher final : public NMap::IMapMorpher {
public:
    void Set(const Vec3& s, const Vec3& e, float r, float st) override {
        start = s;
        end = e;
        radius = r;
        strength = st;
        ++sets;
    }
    void Clear() override { ++clears; }
    Vec3 start{}, end{};
    float radius = 0.0f, strength = 0.0f;
    int sets = 0, clears = 0;
};

// Writes each play, stop and release into a log shared with its host, so the order of calls across
// both scenes can be checked, as in "exit create", "exit play", "exit release".
class FakeScene final : public IAvScene {
public:
    explicit FakeScene(std::vector<std::string>* log, std::string name) : calls(log), id(std::move(name)) {}
    void Play(float) override {
        playing = true;
        calls->push_back(id + " play");
    }
    void Stop() override {
        playing = false;
        calls->push_back(id + " stop");
    }
    bool IsPlaying() override { return playing; }
    void SetParameter(uint64_t token, float value) override { parameters[token] = value; }
    void Release() override {
        calls->push_back(id + " release");
        // The scene must come from new, as in CreateScene. Its log entries live on in the host's
        // list, but pointers to the scene are invalid from here.
        delete this;
    }
    std::vector<std::string>* calls;
    std::string id;
    bool playing = false;
    std::map<uint64_t, float> parameters;
};

// Holds the world the effect code asks about as plain fields with defaults. Time and position do
// not change by themselves: a test advances now or moves the character, then runs the code again.
class Host : public IAvCharEffectHost {
public:
    Agent::IAgent* GetAgent() override { return agent; }
    NModel::IModel* GetModel() override { return model; }
    bool IsControlled() override { return controlled; }
    bool IsPlayer() override { return player; }
    Vec3 GetPosition() override { return position; }
    Vec3 GetFacingDirection() override { return facing; }
    // Shifts the position by 40 along negative z: the default position (100, 200, -50) gives a
    // centre of (100, 200, -90).
    Vec3 GetAgentCenter() override { return {position.x, position.y, position.z - 40}; }
    float GetAgentRadius() override { return 30.0f; }
    float GetAgentScale() override { return 2.0f; }
    Vec3 GetVelocity() override { return velocity; }
    uint32_t GetAgentState() override { return agentState; }
    uint32_t GetViewAgentState() override { return viewState; }
    uint32_t GetMedium() override { return medium; }
    float GetWaterSurfaceHeight() override { return waterHeight; }
    uint64_t GetSurfaceToken() override { return surface; }
    bool IsInWaterOnProp() override { return onProp; }
    bool IsFootfallSuppressed() override { return footfallOff; }
    uint32_t GetTimeMs() override { return now; }
    // Fails the test when the mask is not the ground mask, and keeps the last ray. Both outputs
    // are written even when groundHit is false, and the hit point is the start of the ray.
    bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit, Vec3* normal) override {
        EXPECT_EQ(mask, AV_GROUND_RAY_MASK);
        rayFrom = from;
        rayTo = to;
        *hit = from;
        *normal = groundNormal;
        return groundHit;
    }
    Vec3 GetBonePosition(uint64_t token) override {
        auto it = bones.find(token);
        return it == bones.end() ? AvUnsetVector() : it->second;
    }
    // Any name not listed in missing resolves, even a misspelt one, so a non-null result does not
    // show that the name was right.
    const Content::CEffectDef* FindEffectDef(const wchar* name) override {
        std::u16string text(name);
        if (missing.count(text))
            return nullptr;
        return Def(text);
    }
    // Hands out the address of a member, so nothing is allocated and DestroyMorpher must not
    // delete it; it checks the pointer and counts.
    NMap::IMapMorpher* CreateMorpher() override { return hasMorpher ? &morpher : nullptr; }
    void DestroyMorpher(NMap::IMapMorpher* m) override {
        EXPECT_EQ(m, &morpher);
        ++morphersDestroyed;
    }
    uint32_t GetRace() override { return race; }
    float GetViewScale() override { return viewScale; }
    void AddFootprintDecal(const AvFootprintDecal& decal) override { decals.push_back(decal); }
    bool HasBreathBuff() override { return breathBuff; }
    bool IsWearingBreathingMask() override { return mask; }
    // The camera sits at the origin and only its depth can be set. The outputs are filled even
    // when hasCamera is false, so the return value alone tells whether there is a camera.
    bool GetCamera(Vec3* p, float* depth) override {
        *p = {0, 0, 0};
        *depth = cameraDepth;
        return hasCamera;
    }
    IAvScene* CreateScene(uint64_t token) override {
        // A token other than AV_SCENE_WATER_EXIT is taken as the underwater scene. The newest
        // scene of each sort replaces the stored pointer, and the caller ends its life with
        // Release.
        auto* scene = new FakeScene(&sceneCalls, token == AV_SCENE_WATER_EXIT ? "exit" : "under");
        (token == AV_SCENE_WATER_EXIT ? exitScene : underScene) = scene;
        sceneCalls.push_back(scene->id + " create");
        return scene;
    }
    void ShakeCamera(uint32_t preset) override { shakes.push_back(preset); }
    void PlaySoundEvent(uint64_t token) override { sounds.push_back(token); }
    void AttachEquipmentModel(IEffect*, uint64_t token, bool attach) override {
        attachments.push_back({token, attach});
    }
    uint32_t GetMachineState() override { return machineState; }
    void SetAnimationTimeScale(float scale) override { timeScale = scale; }
    uint32_t GetProfessionValue() override { return profession; }
    // An unknown skill returns false. A known skill without the asked list returns true and leaves
    // out as it was, so the two cases can be tested apart.
    bool GetSkillEffects(uint32_t skill, uint32_t list, std::vector<AvEffectListEntry>* out) override {
        if (!skills.count(skill))
            return false;
        auto it = skills[skill].find(list);
        if (it != skills[skill].end())
            *out = it->second;
        return true;
    }
    bool GetSkillBuffFlags(uint32_t skill, uint32_t* flags) override {
        auto it = buffFlags.find(skill);
        if (it == buffFlags.end())
            return false;
        *flags = it->second;
        return true;
    }
    bool GetEmoteEffects(uint32_t emote, std::vector<AvTimedEffect>* out) override {
        auto it = timed.find(emote);
        if (it == timed.end())
            return false;
        *out = it->second;
        return true;
    }
    // Emotes and lurks read the same map, so a test using both must give them different ids.
    bool GetLurkEffects(uint32_t lurk, std::vector<AvTimedEffect>* out) override { return GetEmoteEffects(lurk, out); }
    bool GetArmorEffects(const void* item, uint32_t* kind, std::vector<AvTimedEffect>* out) override {
        auto it = armor.find(item);
        if (it == armor.end())
            return false;
        *kind = it->second.first;
        *out = it->second.second;
        return true;
    }
    uint32_t FindSkill(const wchar* name) override {
        auto it = skillNames.find(name);
        return it == skillNames.end() ? 0 : it->second;
    }
    bool GetAgentPosition(Agent::IAgent* a, Vec3* out) override {
        auto it = agentPositions.find(a);
        if (it == agentPositions.end())
            return false;
        *out = it->second;
        return true;
    }
    NModel::IModel* GetModelOf(Agent::IAgent* a) override {
        auto it = agentModels.find(a);
        return it == agentModels.end() ? nullptr : it->second;
    }
    CAvCharEffect* GetEffectsOf(Agent::IAgent* a) override {
        auto it = agentEffects.find(a);
        return it == agentEffects.end() ? nullptr : it->second;
    }
    // Only the host decides success. The model comes from agentModels and is null when the test
    // set none for that agent.
    bool GetTargetHost(Agent::IAgent* a, EffectClient::IEffectHost** h, NModel::IModel** m) override {
        auto it = targetHosts.find(a);
        if (it == targetHosts.end())
            return false;
        *h = it->second;
        *m = GetModelOf(a);
        return true;
    }
    uint32_t GetWeaponState() override { return weaponState; }
    // The index must be 0 or 1, as it is not checked.
    NModel::IModel* GetWeaponModel(uint32_t index) override { return weapons[index]; }
    void GetEquipmentModels(std::vector<NModel::IModel*>* out) override {
        out->insert(out->end(), equipmentModels.begin(), equipmentModels.end());
    }
    std::vector<NModel::IModel*> equipmentModels;
    bool AreWeaponsDrawn() override { return weaponsDrawn; }
    uint32_t CountBuffs(uint32_t skill) override { return buffCounts[skill]; }
    void GetBuffs(std::vector<AvBuff>* out) override { *out = buffs; }
    uint32_t GetSkillbarSkill(uint32_t slot) override { return slot < 17 ? skillbar[slot] : 0; }
    uint32_t GetMapId() override { return mapId; }
    bool HasLoot() override { return loot; }

    Agent::IAgent* agent = reinterpret_cast<Agent::IAgent*>(uintptr_t{0x5000});
    NModel::IModel* model = reinterpret_cast<NModel::IModel*>(uintptr_t{0x6000});
    bool controlled = false, player = true;
    Vec3 position{100, 200, -50};
    Vec3 facing{0, 1, 0};
    Vec3 velocity{0, 0, 0};
    uint32_t agentState = 0, viewState = 0, medium = 0;
    float waterHeight = 0.0f;
    uint64_t surface = 0;
    bool onProp = false, footfallOff = false;
    uint32_t now = 100000;
    bool groundHit = false;
    Vec3 groundNormal{0, 0, 1};
    Vec3 rayFrom{}, rayTo{};
    std::map<uint64_t, Vec3> bones;
    std::set<std::u16string> missing;
    bool hasMorpher = true;
    FakeMorpher morpher;
    int morphersDestroyed = 0;
    uint32_t race = 0;
    float viewScale = 1.0f;
    std::vector<AvFootprintDecal> decals;
    bool breathBuff = false, mask = false;
    bool hasCamera = true;
    float cameraDepth = -10.0f;
    std::vector<std::string> sceneCalls;
    FakeScene* exitScene = nullptr;
    FakeScene* underScene = nullptr;
    std::vector<uint32_t> shakes;
    std::vector<uint64_t> sounds;
    std::vector<std::pair<uint64_t, bool>> attachments;
    uint32_t machineState = 0;
    float timeScale = 1.0f;
    uint32_t profession = 0;
    std::map<uint32_t, std::map<uint32_t, std::vector<AvEffectListEntry>>> skills;
    std::map<uint32_t, uint32_t> buffFlags;
    std::map<uint32_t, std::vector<AvTimedEffect>> timed;
    std::map<const void*, std::pair<uint32_t, std::vector<AvTimedEffect>>> armor;
    std::map<std::u16string, uint32_t> skillNames;
    std::map<Agent::IAgent*, Vec3> agentPositions;
    std::map<Agent::IAgent*, NModel::IModel*> agentModels;
    std::map<Agent::IAgent*, CAvCharEffect*> agentEffects;
    std::map<Agent::IAgent*, EffectClient::IEffectHost*> targetHosts;
    uint32_t weaponState = 0;
    NModel::IModel* weapons[2] = {reinterpret_cast<NModel::IModel*>(uintptr_t{0x7000}),
                                  reinterpret_cast<NModel::IModel*>(uintptr_t{0x8000})};
    bool weaponsDrawn = false;
    std::map<uint32_t, uint32_t> buffCounts;
    std::vector<AvBuff> buffs;
    uint32_t skillbar[17] = {};
    uint32_t mapId = 0;
    bool loot = false;
};

// A list entry of a named effect.
inline AvEffectListEntry Entry(const std::u16string& name, uint32_t kind = AV_ATTACH_AT, uint32_t mode = 0,
                               uint32_t target = 0, uint64_t bone = 0) {
    return {Def(name), kind, mode, target, bone};
}

// The position in the table is the id, from 0 to 20 with no range check: CommonName(2) is the Land
// effect and CommonName(7) the water footfall. Inserting a name shifts the ids after it.
inline const wchar* CommonName(uint32_t id) {
    static const wchar* const s_names[] = {
        u"Vlm.Common.Effect.Common.Common Cold Air Breath",
        u"Vlm.Common.Effect.Common Footfall Dirt",
        u"Vlm.Common.Effect.Common Land",
        u"Vlm.Common.Effect.Common LandHard",
        u"Vlm.Common.Effect.Common Footfall Mud",
        u"Vlm.Common.Effect.Common Footfall Sand",
        u"Vlm.Common.Effect.Common Footfall Snow",
        u"Vlm.Common.Effect.Common Footfall Water",
        u"Vlm.Common.Effect.Common Land Water",
        u"Vlm.Common.Effect.Common LandHard Water",
        u"Vlm.Common.Effect.Common Footfall Water Prop",
        u"Vlm.Common.Effect.Diruzo.Diruzo Shatter",
        u"Vlm.Common.Effect.Common Underwater Breath",
        u"Vlm.Common.Effect.Common Water Hand Splash",
        u"Vlm.Common.Effect.Common Underwater Mask Breath",
        u"Vlm.Common.Effect.Common Water Rings",
        u"Vlm.Common.Effect.Common Water Rings Standing",
        u"Vlm.Common.Effect.Common Water Splash",
        u"Vlm.Common.Effect.Common Water Splash Medium",
        u"Vlm.Common.Effect.Common Water Wake",
        u"Vlm.Common.Effect.Common Water Wake Running",
    };
    return s_names[id];
}

inline const Content::CEffectDef* Common(uint32_t id) {
    return Def(CommonName(id));
}

}  // namespace AvEffectTest
