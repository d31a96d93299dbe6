/*
 * Shows a flying missile through effects that travel with it. Construction registers the view,
 * begins observing the missile, starts the skill's projectile effect and may move the missile's
 * start to a bone of its source. Update then carries the effects along and feeds the morpher,
 * while notifications add further effects or place an impact. The observing flag ties these
 * together: once the missile reports its destruction, updates and events do nothing and the
 * destructor leaves the missile alone. Skill data, bones and rays come through a replaceable host.
 */
#include "Game/AgentView/AvMissile.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Common/WorldPos.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Map/MapModules.h"
#include "Game/Content/ContentDefs.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvGadget.h"
#include "Game/AgentView/AvMissileManager.h"
#include "Game/AgentView/AvUtil.h"

#include <cmath>

namespace AgentView {

namespace {

IAvMissileHost s_builtInHost;
// Never null: it starts at the built-in host and the setter turns null back into it, so callers
// use it untested.
IAvMissileHost* s_host = &s_builtInHost;
bool s_launchPointEnabled = true;

// A missile's position in world coordinates: one on a moving platform is
// relative to it.
Vec3 ToVec(const Point3f& p) {
    float world[3];
    CWorldPos::Get(p, world);
    return Vec3{world[0], world[1], world[2]};
}

// Accepts lengths from 0.99 to 1.01, so a zero vector or one with a NaN fails. Directions pass
// this test before they reach TransformFromForward.
bool IsUnit(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return std::isfinite(length) && std::fabs(length - 1.0f) <= 0.01f;
}

// Both the unset marker and an exact (0, 0, 0) count as not found, so a bone lying exactly at the
// world origin is treated as missing.
bool IsFound(const Vec3& v) {
    return !AvIsUnset(v) && !(v.x == 0.0f && v.y == 0.0f && v.z == 0.0f);
}

}  // namespace

bool IAvMissileHost::CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit, Vec3* normal) {
    return AvCastRay(from, to, mask, hit, normal);
}

IAvMissileHost* AvMissileHost() {
    return s_host;
}

void AvSetMissileHost(IAvMissileHost* host) {
    s_host = host ? host : &s_builtInHost;
}

// Returns a reference so that callers can switch the setting. It is read while a view is
// constructed, so a change leaves missiles already shown as they are.
bool& AvMissileLaunchPointEnabled() {
    return s_launchPointEnabled;
}

CAvMissile::CAvMissile(MissileClient::IMissile* missile, CAvMissileManager* manager) : m_missile(missile) {
    m_effects.SetGrowStep(64);
    // The manager is kept only when it accepted the view, so the destructor removes just what was
    // really added.
    if (manager && manager->Add(this))
        m_manager = manager;
    m_missile->AddNotify(this);
    m_observing = true;
    // A missing skill or projectile effect is logged but does not stop construction: the view can
    // still take effects from later notifications.
    const Content::IContentDef* skill = m_missile->GetSkillDef();
    if (skill) {
        if (const Content::CEffectDef* projectile = s_host->GetSkillEffect(skill, AV_MISSILE_EFFECT_LIST_PROJECTILE))
            AddEffect(projectile);
        else
            LogPrintfAt(LOG_ERROR, __FILE__, __LINE__, u"Couldn't find projectile effect for skill '%s'",
                        s_host->GetSkillName(skill));
    } else {
        LogPrintf(LOG_ERROR, u"AgentView: missile %u has no skill.", m_missile->GetKey());
    }
    FindLaunchPoint();
    m_morpher = s_host->CreateMorpher();
}

// Leaves the manager and the missile's notifications first, so neither can call into the view
// while its effects and morpher are being destroyed.
CAvMissile::~CAvMissile() {
    if (m_manager)
        m_manager->Remove(this);
    if (m_observing)
        m_missile->RemoveNotify(this);
    for (uint32_t i = 0; i < m_effects.Count(); ++i)
        EffectClientContext()->DestroyEffect(m_effects[i], false);
    if (m_morpher)
        s_host->DestroyMorpher(m_morpher);
}

void CAvMissile::AddEffect(const Content::CEffectDef* definition) {
    Agent::IAgent* source = m_missile->GetSourceAgent();
    EffectClient::IEffect* effect =
        EffectClientContext()->CreateEffect(definition, -1, true, s_host->IsControlledAgent(source), source);
    // A null effect is not stored, which lets the loops over m_effects use each entry without a
    // test.
    if (effect)
        m_effects.Add(effect);
}

// Picks the bone by the kind of source: a character uses the skill's launch point, on its own body
// or a weapon, and a gadget uses a fixed bone, except a prop boss, which uses the skill's. Each
// failure returns before the override is set, so the missile then keeps the position it had.
void CAvMissile::FindLaunchPoint() {
    Agent::IAgent* source = m_missile->GetSourceAgent();
    const Content::IContentDef* skill = m_missile->GetSkillDef();
    if (!source || !skill || !s_launchPointEnabled)
        return;
    // Starting from the unset marker lets IsFound recognise a lookup that wrote nothing, including
    // a launch kind other than 0, 1 or 2.
    Vec3 found = AvUnsetVector();
    IAvBase* view = AvGetFromAgent(source);
    AvLaunchPoint point;
    if (source->GetAgentType() == AGENT_TYPE_CHAR && view && view->AsCharacter()) {
        if (!s_host->GetSkillLaunchPoint(skill, &point))
            return;
        const wchar* itemName = nullptr;
        if (point.kind == 0) {
            view->AsCharacter()->GetBonePosition(&found, point.bone);
        } else if (point.kind == 1 || point.kind == 2) {
            // Kinds 1 and 2 become weapon indices 0 and 1. The separate local keeps a failed
            // lookup from leaving a partial position in found.
            Vec3 position{};
            if (s_host->GetWeaponBonePosition(source, point.kind - 1, point.bone, &position, &itemName))
                found = position;
        }
        if (!IsFound(found)) {
            // The name can be set only by the weapon lookup, so for kind 0 or an unknown kind the
            // second message is logged.
            if (itemName)
                LogPrintfAt(LOG_ERROR, __FILE__, __LINE__,
                            u"Couldn't find missile launch point '%08x:%08x' on item '%s' for skill '%s'.",
                            static_cast<uint32_t>(point.bone >> 32), static_cast<uint32_t>(point.bone), itemName,
                            s_host->GetSkillName(skill));
            else
                LogPrintfAt(LOG_ERROR, __FILE__, __LINE__,
                            u"Couldn't launch missile from point '%08x:%08x' for skill '%s'. "
                            u"No model found for launch type %u.",
                            static_cast<uint32_t>(point.bone >> 32), static_cast<uint32_t>(point.bone),
                            s_host->GetSkillName(skill), point.kind);
            return;
        }
    } else if (source->GetAgentType() == AGENT_TYPE_GADGET && view && view->AsGadget()) {
        // The cast relies on a view that answers AsGadget being a CAvGadget.
        CAvGadget* gadget = static_cast<CAvGadget*>(view);
        if (!gadget->GetGadgetModel())
            return;
        uint64_t bone = AV_MISSILE_GADGET_LAUNCH_BONE;
        if (gadget->GetGadget()->GetType() == GadgetClient::GADGET_TYPE_PROP_BOSS) {
            // A bone of zero counts as no launch point, and the missile keeps its position without
            // a log line.
            if (!s_host->GetSkillLaunchPoint(skill, &point) || !point.bone)
                return;
            bone = point.bone;
        }
        found = gadget->GetBonePosition(bone);
        if (!IsFound(found)) {
            // The gadget's model file names it ("0x..." for a file id); a
            // prop's model comes from the map, and its agent id names it.
            wchar path[FILE_ID_PATH_CHARS];
            uint64_t token = 0;
            if (AvGadgetModelSource(gadget->GetGadget(), path, &token)) {
                wchar name[16];  // "0x" and eight digits
                FileIdPathToText(path, arrsize(name), name);
                LogPrintfAt(LOG_ERROR, __FILE__, __LINE__, u"Couldn't find missile launch point for gadget '%s'.",
                            name);
            } else {
                LogPrintfAt(LOG_ERROR, __FILE__, __LINE__, u"Couldn't find missile launch point for gadget '%u'.",
                            gadget->GetAgentId());
            }
            return;
        }
    } else {
        return;
    }
    m_missile->SetPositionOverride(Point3f{found.x, found.y, found.z, 0});
}

void CAvMissile::Update(float dt, const Vec3& cameraPosition) {
    (void)dt, (void)cameraPosition;
    if (!m_observing)
        return;  // the missile is going
    const Vec3 current = ToVec(m_missile->ComputePosition());
    const Vec3 previous = ToVec(m_missile->GetPosition());
    Vec3 direction{};
    m_missile->GetDirection(&direction);
    // With a bad direction or a position that is not finite the effects keep their last transform;
    // the morpher below is still updated.
    if (IsUnit(direction) && std::isfinite(current.x) && std::isfinite(current.y) && std::isfinite(current.z)) {
        Mat34 transform{};
        TransformFromForward(&transform, current, direction);
        for (uint32_t i = 0; i < m_effects.Count(); ++i)
            m_effects[i]->SetTransform(transform);
    }
    if (m_morpher) {
        const Vec3 v = m_missile->ComputeVelocity();
        const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        const AvEffectTweaks& tweaks = AvEffectGetTweaks();
        // The time scale grows with speed: at half of AV_MISSILE_MORPH_SPEED the morpher gets half
        // of missileTimeScale, and at rest it gets 0.
        m_morpher->Set(previous, current, tweaks.missileCollision,
                       tweaks.missileTimeScale * speed / AV_MISSILE_MORPH_SPEED);
    }
}

void CAvMissile::OnMissileEffect(MissileClient::IMissile* missile, const Content::IContentDef* effectDef) {
    if (missile != m_missile || !effectDef)
        return;
    // The cast below checks nothing itself, so content of another type has to be turned away here.
    if (effectDef->GetContentType() != Content::CEffectDef::TYPE) {
        LogPrintf(LOG_ERROR, u"AgentView: missile %u asked for effect content of type %u.", m_missile->GetKey(),
                  effectDef->GetContentType());
        return;
    }
    AddEffect(reinterpret_cast<const Content::CEffectDef*>(effectDef));
}

void CAvMissile::OnMissileDestroyed(MissileClient::IMissile* missile) {
    // Clearing the flag along with the notification means it is removed once: a repeated call or
    // the destructor finds the flag false and skips it.
    if (missile == m_missile && m_observing) {
        m_missile->RemoveNotify(this);
        m_observing = false;
    }
}

// Finds the surface the missile meets and plays the skill's impact effect there. Without a skill,
// a unit direction, an impact effect or a ray hit, nothing is played.
void CAvMissile::OnMissileEvent(MissileClient::IMissile* missile) {
    if (missile != m_missile || !m_observing)
        return;
    const Content::IContentDef* skill = m_missile->GetSkillDef();
    const Vec3 position = ToVec(m_missile->ComputePosition());
    Vec3 direction{};
    m_missile->GetDirection(&direction);
    if (!skill || !IsUnit(direction))
        return;
    const Content::CEffectDef* impact = s_host->GetSkillEffect(skill, AV_MISSILE_EFFECT_LIST_IMPACT);
    if (!impact)
        return;
    const Vec3 v = m_missile->ComputeVelocity();
    // The ray is centred on the missile and as long as its velocity vector: at x = 10 with a
    // velocity of 100 along x it runs from -40 to 60, so a surface just passed is found as well as
    // one just ahead.
    const Vec3 from{position.x - v.x * 0.5f, position.y - v.y * 0.5f, position.z - v.z * 0.5f};
    const Vec3 to{position.x + v.x * 0.5f, position.y + v.y * 0.5f, position.z + v.z * 0.5f};
    Vec3 hit{}, normal{};
    if (!s_host->CastRay(from, to, AV_MISSILE_RAY_FLAGS, &hit, &normal))
        return;
    Agent::IAgent* source = m_missile->GetSourceAgent();
    // This effect is not added to m_effects, so Update does not drag it along with the missile and
    // the destructor does not destroy it.
    EffectClient::IEffect* effect =
        EffectClientContext()->CreateEffect(impact, 0, true, s_host->IsControlledAgent(source), source);
    if (!effect)
        return;
    Mat34 transform{};
    // The effect faces along the flight direction; the surface normal from the ray is not used.
    TransformFromForward(&transform, hit, direction);
    effect->SetTransform(transform);
}

}  // namespace AgentView
