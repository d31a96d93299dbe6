#pragma once
// The agent presentation module: one view object per engine agent the
// client shows, kept in a table by agent id, advanced once per frame; the
// view of the controlled character; the count of model loads for the load
// screen; and the observers told when views come and go.

#include "Core/Collections/Array.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/AgentView/AvMissileManager.h"
#include "Game/AgentView/AvShadowManager.h"
#include "Game/AgentView/AvSync.h"
#include "Game/AgentView/AvTestCmd.h"
#include "Game/Char/CharClient.h"
#include "Game/Effect/EffectClientHost.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Missile/MslCliContext.h"
#include "Services/TagList/TagList.h"

namespace CharClient {
class CCharacter;
class ICharacter;
}

namespace AgentView {

class CAvCharacter;
class CAvGadget;
class CAvMissile;
class CAvTweaker;
class CVisualizer;

// The filter of CAvManager::Next that matches every agent type.
constexpr uint32_t AV_AGENT_TYPE_ANY = 17;

// The per-agent model synchroniser: made with the view's table entry,
// advanced after every view, deleted with the entry. It keeps the
// placement the view reports and shows the agent's sync axes.
class CAvSync {
public:
    CAvSync(IAvBase* view, Agent::IAgent* agent) : m_view(view), m_agent(agent), m_axes(AvSyncHost(), agent) {}
    void Advance(float dt);
    Agent::IAgent* GetAgent() const { return m_agent; }
    const AvPlacement& GetPlacement() const { return m_placement; }

private:
    IAvBase* m_view;
    Agent::IAgent* m_agent;
    AvPlacement m_placement{};
    CAvSyncAxes m_axes;
};

// The view table: per agent id the view and its sync object. Views enter
// it in their constructors and leave it in their destructors.
class CAvManager {
public:
    CAvManager();
    ~CAvManager();
    CAvManager(const CAvManager&) = delete;
    CAvManager& operator=(const CAvManager&) = delete;

    void Register(IAvBase* view);
    void Unregister(IAvBase* view);
    // The view of an id; null beyond the table or where there is none.
    IAvBase* Get(AgentId agentId) const;
    CAvSync* GetSync(AgentId agentId) const;
    uint32_t Count() const { return m_agentArray.Count(); }
    // The registered view after previous (the first for null), in agent id
    // order, whose agent type is filter (AV_AGENT_TYPE_ANY: any); null when
    // none is left.
    IAvBase* Next(uint32_t filter, IAvBase* previous) const;
    // Every view, then every sync object, in agent id order.
    void Advance(float dt, const Vec3& cameraPosition);
    // Deletes every view (each leaves the table) and every sync object left.
    void Clear();

private:
    TFArray<IAvBase*> m_agentArray;
    TFArray<CAvSync*> m_syncAgentArray;
};

class CContext final : public IAvContext,
                       public CharClient::IContextNotify,
                       public CharClient::ISyncProvider,
                       public GadgetClient::IContextNotify,
                       public MissileClient::IContextNotify,
                       public EffectClient::IEffectContextNotify,
                       public ItemClient::IContextNotify {
public:
    static constexpr uint32_t FLAG_CONNECTED = 1u << 0;
    static constexpr uint32_t FLAG_LOAD_PHASE_ENDED = 1u << 1;

    CContext() = default;
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    CAvManager* GetManager() { return &m_avManager; }
    CAvMissileManager* GetMissileManager() { return &m_missileManager; }
    CAvShadowManager* GetShadowManager() { return &m_shadowManager; }
    CAvTweaker* GetTweaker() const { return m_tweaker; }
    CVisualizer* GetVisualizer() const { return m_visualizer; }
    uint32_t GetFlags() const { return m_flags; }
    // A view that starts loading its model during the load phase announces
    // it, and reports it done when the model is ready or the view goes.
    bool IsLoadPhaseEnded() const { return (m_flags & FLAG_LOAD_PHASE_ENDED) != 0; }
    void AnnounceLoad();
    void CompleteLoad();

    // IAvContext
    void GetAgents(TFArray<TRef<IAvAgent>>* avAgentArray) override;
    void GetAgents(TFArray<IAvAgent*>* avAgentArray) override;
    uint32_t GetLoadRequestCount() override { return m_loadRequestCount; }
    uint32_t GetLoadCompleteCount() override { return m_loadCompleteCount; }
    const IAvCharacter* GetControlledCharacter() const override;
    IAvCharacter* GetControlledCharacter() override;
    const IAvAgent* GetControlledAgent() const override;
    IAvAgent* GetControlledAgent() override;
    CAvCharacter* GetControlledView() { return m_controlledCharacter; }
    void Advance(float dt) override;
    void ProcessCommand(const wchar* command) override;
    void ResetLoadProgress() override;
    void Connect() override;
    void Disconnect() override;
    void EndLoadPhase() override { m_flags |= FLAG_LOAD_PHASE_ENDED; }
    void BeginLoadPhase() override { m_flags &= ~FLAG_LOAD_PHASE_ENDED; }
    // Registers the character model's aim definitions with the model
    // runtime; the client calls it once at start-up.
    void Initialize() override;
    void ToggleTweaker() override;
    void ToggleVisualizer() override;
    void RegisterNotify(IAvContextNotify* handler) override;
    void UnregisterNotify(IAvContextNotify* handler) override;
    void GetCharacters(TFArray<IAvCharacter*>* characterArray) override;
    void GetGadgets(TFArray<IAvGadget*>* avGadgetArray) override;
    void GetItems(TFArray<IAvItem*>* avItemArray) override;
    void Start() override {}
    void OnEnterWorld() override {}
    IAvAgent* GetViewpointAv() override { return GetControlledAgent(); }

    // CharClient::IContextNotify
    void OnCharacterCreated(CharClient::CCharacter* character) override;
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;

    // CharClient::ISyncProvider
    bool IsSyncPointAhead(const CharClient::ICharacter* character, const Content::IContentDef* skill,
                          uint32_t syncKey) override;

    // GadgetClient::IContextNotify
    void OnGadgetCreated(GadgetClient::IGadget* gadget) override;
    void OnGadgetDeleted(GadgetClient::IGadget* gadget) override;
    void OnAttackTargetCreated(GadgetClient::IGadgetAttackTarget* target) override;
    void OnAttackTargetDeleted(GadgetClient::IGadgetAttackTarget* target) override;

    // MissileClient::IContextNotify
    void OnMissileLaunched(MissileClient::IMissile* missile) override;
    void OnMissileRemoved(MissileClient::IMissile* missile) override;

    // EffectClient::IEffectContextNotify: an effect learns the agent that
    // caused it.
    void OnEffectCreated(EffectClient::IEffect* effect, Agent::IAgent* tag) override;

    // ItemClient::IContextNotify
    void OnItemEnteredWorld(ItemClient::IItem* item) override;
    void OnItemRemoved(ItemClient::IItem* item) override;

    // A gadget view whose gadget went without the context's word; it is
    // deleted at the next frame.
    void DropGadgetView(CAvGadget* view);
    uint32_t GetMissileViewCount() const { return m_missileManager.Count(); }
    void DeleteDroppedViews();

private:
    CAvManager m_avManager;
    CAvMissileManager m_missileManager;
    CAvShadowManager m_shadowManager;
    CAvTest m_test{this};
    CAvTweaker* m_tweaker = nullptr;
    CVisualizer* m_visualizer = nullptr;
    uint32_t m_loadRequestCount = 0;
    uint32_t m_loadCompleteCount = 0;
    uint32_t m_flags = 0;
    TTagList<IAvContextNotify> m_notifyList;
    CAvCharacter* m_controlledCharacter = nullptr;
    TFArray<CAvGadget*> m_droppedViews;
    GadgetClient::IContext* m_gadgets = nullptr;
    MissileClient::IContext* m_missileContext = nullptr;
    EffectClient::IContext* m_effects = nullptr;
    ItemClient::IContext* m_items = nullptr;
};

// The module's own context (AgentViewContext answers an installed one in
// its place).
CContext* AvContextGet();

}  // namespace AgentView
