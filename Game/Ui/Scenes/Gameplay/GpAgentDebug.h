/*
 * Declares the class that answers agent view and selection callbacks by creating, hiding and
 * removing floater frames under one scene frame. Init comes first and hands it that frame and two
 * half-open ranges, one of child codes and one of layers. After that the owner passes on
 * preference changes and calls Advance to move the floaters, while the rest arrives through the
 * two notify interfaces.
 */
#pragma once
// Agent debug floaters: with the developer preference set, each character,
// gadget and item in view carries a floater that follows it on screen and
// is pushed back inside the screen when the agent is off it.

#include "Core/Collections/Array.h"
#include "Engine/Frame/Frame.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AgentViewContext.h"

namespace Ui::Gameplay {

constexpr uint32_t PREF_FLAG_AGENT_DEBUG_FLOATERS_HIDDEN_IF_UNIMPORTANT = 0;
constexpr uint32_t PREF_FLAG_AGENT_DEBUG_FLOATERS_ARE_SHOWN = 1;

class CAgentDebug final : public AgentSelection::IAgentSelectionNotify, public IAvContextNotify {
public:
    CAgentDebug() = default;
    ~CAgentDebug();
    // Copying is deleted because the contexts are given this object's address, and the destructor
    // unregisters that same address.
    CAgentDebug(const CAgentDebug&) = delete;
    CAgentDebug& operator=(const CAgentDebug&) = delete;

    void Init(FrameId sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst, uint32_t layerTerm);
    static bool WantsFloater(Agent::IAgent* agent);
    void CreateFloater(Agent::IAgent* agent);
    void RemoveFloater(Agent::IAgent* agent);
    void CreateAll();
    void DestroyAll();
    void UpdateAll();
    void OnPrefFlagChanged(uint32_t flag);
    void Advance();
    FrameId Floater(Agent::IAgent* agent) const;

    // AgentSelection::IAgentSelectionNotify
    void OnTargetSelectionChanged(Agent::IAgent* previous) override;
    // IAvContextNotify
    void OnAvCharacterCreated(IAvCharacter* view) override;
    void OnAvCharacterDestroyed(IAvCharacter* view) override;
    void OnAvGadgetAttackTargetCreated(IAvGadgetAttackTarget* view) override;
    void OnAvGadgetAttackTargetDestroyed(IAvGadgetAttackTarget* view) override;
    void OnAvGadgetCreated(IAvGadget* view) override;
    void OnAvGadgetDestroyed(IAvGadget* view) override;
    void OnAvItemCreated(IAvItem* view) override;
    void OnAvItemDestroyed(IAvItem* view) override;

private:
    void Appeared(IAvAgent* view);
    void Went(IAvAgent* view);
    void UpdateVisibility(FrameId floater);
    void Place(FrameId floater);
    Agent::IAgent* AgentOf(FrameId floater) const;

    // Null until Init; kept so that the destructor can unregister from the same object.
    AgentSelection::IAgentSelection* m_agentSelection = nullptr;
    IAvContext* m_agentView = nullptr;
    uint32_t m_allocatedChildCodesFirst = 0;
    uint32_t m_allocatedChildCodesTerm = 0;
    uint32_t m_allocatedLayersFirst = 0;
    uint32_t m_allocatedLayersTerm = 0;
    // Layers of removed floaters, handed out again before m_nextLayer moves on.
    TFArray<uint32_t> m_freeLayers;
    // The lowest layer not handed out so far; m_allocatedLayersTerm is its limit.
    uint32_t m_nextLayer = 0;
    FrameId m_sceneFrameId = 0;
};

}  // namespace Ui::Gameplay
