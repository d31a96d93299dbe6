/*
 * Supplies the missile views with data from the running game through one static host object. Its
 * skill queries cast the generic content definition to a skill and read the effect list, name or
 * launch point from it, while the morpher calls pass straight on to the map functions. Rays are
 * not overridden here, so the base class casts them. The object answers missile views only between
 * the install and remove calls.
 */
#include "Game/AgentView/AvMissileEngine.h"

#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/AgentView/AvCharEffect.h"
#include "Game/AgentView/AvCharHost.h"
#include "Game/Content/ContentDefs.h"

#include <vector>

namespace AgentView {

namespace {

// The class adds no data of its own, so one static object serves all views and its pointer stays
// valid between install and remove.
CAvEngineMissileHost s_engineHost;

const Content::CSkillDef* SkillOf(const Content::IContentDef* skill) {
    return Content::ContentDefCast<Content::CSkillDef>(skill);
}

}  // namespace

const Content::CEffectDef* CAvEngineMissileHost::GetSkillEffect(const Content::IContentDef* skill, uint32_t list) {
    std::vector<AvEffectListEntry> entries;
    AvSkillEffectList(SkillOf(skill), list, &entries);
    return entries.empty() ? nullptr : entries.front().definition;
}

const wchar* CAvEngineMissileHost::GetSkillName(const Content::IContentDef* skill) {
    const wchar* name = skill ? skill->GetName().str : nullptr;
    return name ? name : u"";
}

// Each link from skill to ability to launch point may be null. The result is then false and out
// keeps its old contents, so callers must test the result first.
bool CAvEngineMissileHost::GetSkillLaunchPoint(const Content::IContentDef* skill, AvLaunchPoint* out) {
    const Content::CSkillDef* definition = SkillOf(skill);
    const Content::CSkillAbility* ability = definition ? definition->GetSkillAbility() : nullptr;
    const Content::CSkillLaunchPoint* point = ability ? ability->GetLaunchPoint() : nullptr;
    if (!point)
        return false;
    out->bone = point->GetActionPoint();
    out->kind = point->GetType();
    return true;
}

bool CAvEngineMissileHost::IsControlledAgent(Agent::IAgent* agent) {
    return agent && agent->GetAgentId() == AgentWorldGetControlledAgentId();
}

NMap::IMapMorpher* CAvEngineMissileHost::CreateMorpher() {
    return AvCreateMapMorpher();
}

void CAvEngineMissileHost::DestroyMorpher(NMap::IMapMorpher* morpher) {
    AvDestroyMapMorpher(morpher);
}

CAvEngineMissileHost* AvMissileEngineHost() {
    return &s_engineHost;
}

void AvMissileInstallEngineHost() {
    AvSetMissileHost(&s_engineHost);
}

// A host that was installed over this one stays in place.
void AvMissileRemoveEngineHost() {
    if (AvMissileHost() == &s_engineHost)
        AvSetMissileHost(nullptr);
}

}  // namespace AgentView
