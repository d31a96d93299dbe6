#pragma once
// The missile views' world in the running game: the skill content's effect
// lists and launch point, the controlled agent and the map's morphers.

#include "Game/AgentView/AvMissile.h"

namespace AgentView {

class CAvEngineMissileHost final : public IAvMissileHost {
public:
    // The first effect of the skill's list.
    const Content::CEffectDef* GetSkillEffect(const Content::IContentDef* skill, uint32_t list) override;
    // The skill's content name.
    const wchar* GetSkillName(const Content::IContentDef* skill) override;
    // The launch point of the skill's ability part: its bone and launch kind.
    bool GetSkillLaunchPoint(const Content::IContentDef* skill, AvLaunchPoint* out) override;
    bool IsControlledAgent(Agent::IAgent* agent) override;
    NMap::IMapMorpher* CreateMorpher() override;
    void DestroyMorpher(NMap::IMapMorpher* morpher) override;
};

CAvEngineMissileHost* AvMissileEngineHost();

// The running game's host, installed at start-up by the client view and
// removed at its end (the built-in host again, unless another is installed).
void AvMissileInstallEngineHost();
void AvMissileRemoveEngineHost();

}  // namespace AgentView
