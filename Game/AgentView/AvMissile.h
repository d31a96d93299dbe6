#pragma once
// The missile view: starts the projectile effect of the missile's skill,
// carries its effects and a map morpher along the missile's path every
// frame, finds the launch point on the shooter's model or gadget, and
// shows the impact effect where the missile hits.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Game/Effect/EffectClientHost.h"
#include "Game/Missile/MslCliContext.h"

namespace NMap {
class IMapMorpher;
}

namespace AgentView {

constexpr uint64_t AV_MISSILE_GADGET_LAUNCH_BONE = uint64_t{0x0051C97C} << 32 | 0x1037542C;
constexpr uint32_t AV_MISSILE_EFFECT_LIST_PROJECTILE = 11;
constexpr uint32_t AV_MISSILE_EFFECT_LIST_IMPACT = 12;
constexpr uint32_t AV_MISSILE_RAY_FLAGS = 7696;
constexpr float AV_MISSILE_MORPH_SPEED = 1500.0f;

// The launch point a skill names on its caster: a bone, and where it sits
// (0 the model, 1 the first weapon, 2 the second).
struct AvLaunchPoint {
    uint64_t bone = 0;
    uint32_t kind = 0;
};

// What the missile view asks of the world.
class IAvMissileHost {
public:
    virtual ~IAvMissileHost() = default;
    // The first effect of a skill's list, or null.
    virtual const Content::CEffectDef* GetSkillEffect(const Content::IContentDef* skill, uint32_t list) {
        (void)skill, (void)list;
        return nullptr;
    }
    virtual const wchar* GetSkillName(const Content::IContentDef* skill) {
        (void)skill;
        return u"";
    }
    // False when the skill names no launch point.
    virtual bool GetSkillLaunchPoint(const Content::IContentDef* skill, AvLaunchPoint* out) {
        (void)skill, (void)out;
        return false;
    }
    // A bone of the weapon in a slot (0 or 1): false without the weapon, its
    // loaded model or the bone; the item's name when there is a weapon.
    virtual bool GetWeaponBonePosition(Agent::IAgent* agent, uint32_t slot, uint64_t bone, Vec3* position,
                                       const wchar** itemName) {
        (void)agent, (void)slot, (void)bone, (void)position, (void)itemName;
        return false;
    }
    // The map's collision scene (no hit without a map).
    virtual bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit, Vec3* normal);
    virtual bool IsControlledAgent(Agent::IAgent* agent) {
        (void)agent;
        return false;
    }
    // The map's morph region makes and ends morphers (null without one).
    virtual NMap::IMapMorpher* CreateMorpher() { return nullptr; }
    virtual void DestroyMorpher(NMap::IMapMorpher* morpher) { (void)morpher; }
};

// The installed missile host (the built-in one reads no effect content and
// makes no morpher; its rays go through the map's collision scene).
IAvMissileHost* AvMissileHost();
void AvSetMissileHost(IAvMissileHost* host);
// Launch points are looked up only while this switch is on (on at start).
bool& AvMissileLaunchPointEnabled();

class CAvMissileManager;

class CAvMissile final : public MissileClient::IMissileNotify {
public:
    // The view enters the manager's table (when given) and leaves it when
    // destroyed.
    explicit CAvMissile(MissileClient::IMissile* missile, CAvMissileManager* manager = nullptr);
    ~CAvMissile();
    CAvMissile(const CAvMissile&) = delete;
    CAvMissile& operator=(const CAvMissile&) = delete;

    MissileClient::IMissile* GetMissile() const { return m_missile; }
    uint32_t GetEffectCount() const { return m_effects.Count(); }
    // Carries the effects and the morpher along the path.
    void Update(float dt, const Vec3& cameraPosition);

    // MissileClient::IMissileNotify
    void OnMissileEffect(MissileClient::IMissile* missile, const Content::IContentDef* effectDef) override;
    void OnMissileDestroyed(MissileClient::IMissile* missile) override;
    void OnMissileEvent(MissileClient::IMissile* missile) override;

private:
    void AddEffect(const Content::CEffectDef* definition);
    void FindLaunchPoint();

    MissileClient::IMissile* m_missile;
    CAvMissileManager* m_manager = nullptr;
    TFArray<EffectClient::IEffect*> m_effects;
    NMap::IMapMorpher* m_morpher = nullptr;
    bool m_observing = false;
};

}  // namespace AgentView
