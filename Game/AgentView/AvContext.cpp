/*
 * Creates, advances and deletes the views that show characters, gadgets, attack targets, missiles
 * and items. Client contexts call CContext when an object appears or goes; it builds or deletes
 * the view and tells its own observers about all but missiles. CAvManager finds agent views by
 * agent id and pairs each with a CAvSync, while missiles have a manager of their own. Connect must
 * come before these callbacks and Disconnect before destruction, with Advance called in between.
 * The free functions at the end look views up for other code.
 */
#include "Game/AgentView/AvContext.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Surface/MapSurface.h"
#include "Game/AgentView/AvChar.h"
#include "Game/AgentView/AvCharModelBuilder.h"
#include "Game/AgentView/AvGadget.h"
#include "Game/AgentView/AvItem.h"
#include "Game/AgentView/AvMissile.h"
#include "Game/AgentView/AvSelectionEffect.h"
#include "Game/AgentView/AvTweaker.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/AgentView/AvVisualizer.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Item/ItemConst.h"

namespace AgentView {

//============================================================================
// The sync object and the view table
//============================================================================

void CAvSync::Advance(float dt) {
    (void)dt;
    // The placement is refreshed first because the axes are computed from its position and
    // rotation.
    m_view->GetPlacement(&m_placement);
    m_axes.Update(AvSyncView{m_placement.position, ForwardFromQuat(m_placement.rotation), m_view->GetMovingVector()});
}

CAvManager::CAvManager() {
    m_agentArray.SetGrowStep(64);
    m_syncAgentArray.SetGrowStep(64);
}

CAvManager::~CAvManager() {
    Clear();
}

// Enters a view under its agent id, which must be free, and creates the sync object that goes with
// it. The manager owns the sync and deletes it in Unregister or Clear.
void CAvManager::Register(IAvBase* view) {
    ASSERTMSG(view, "view");
    const AgentId agentId = view->GetAgentId();
    // Both arrays grow together, the new entries empty.
    while (m_agentArray.Count() <= agentId) {
        m_agentArray.Add(nullptr);
        m_syncAgentArray.Add(nullptr);
    }
    ASSERTMSG(!m_agentArray[agentId], "!m_agentArray[agentId]");
    m_agentArray[agentId] = view;
    ASSERTMSG(!m_syncAgentArray[agentId], "!m_syncAgentArray[agentId]");
    m_syncAgentArray[agentId] = new CAvSync(view, view->GetAgent());
}

// Empties both slots of the view's id. Checking one count is enough because the arrays always grow
// together, and a second call does no harm, as deleting a null sync does nothing.
void CAvManager::Unregister(IAvBase* view) {
    const AgentId agentId = view->GetAgentId();
    if (agentId >= m_agentArray.Count())
        return;
    m_agentArray[agentId] = nullptr;
    delete m_syncAgentArray[agentId];
    m_syncAgentArray[agentId] = nullptr;
}

IAvBase* CAvManager::Get(AgentId agentId) const {
    return agentId < m_agentArray.Count() ? m_agentArray[agentId] : nullptr;
}

CAvSync* CAvManager::GetSync(AgentId agentId) const {
    return agentId < m_syncAgentArray.Count() ? m_syncAgentArray[agentId] : nullptr;
}

// Walks the views in rising id order; a null previous starts at the beginning. The id of previous
// is read to resume, so previous must still be alive: a caller that deletes while walking has to
// fetch the next view first.
IAvBase* CAvManager::Next(uint32_t filter, IAvBase* previous) const {
    const uint32_t term = m_agentArray.Count();
    // After a view with id 7 the search resumes at 8. For the last entry that equals the count,
    // which the assertion allows, and the loop then ends with null.
    uint32_t at = previous ? previous->GetAgentId() + 1 : 0;
    ASSERTMSG(at <= term, "ptr <= term");
    for (; at < term; ++at) {
        IAvBase* view = m_agentArray[at];
        if (view && (filter == AV_AGENT_TYPE_ANY || view->GetAgentType() == filter))
            return view;
    }
    return nullptr;
}

void CAvManager::Advance(float dt, const Vec3& cameraPosition) {
    // All views advance before any sync does, so each sync reads a placement from this step. The
    // count is read again on each pass, so a view added in a higher slot meanwhile is reached too.
    for (uint32_t i = 0; i < m_agentArray.Count(); ++i)
        if (IAvBase* view = m_agentArray[i])
            view->Advance(dt, cameraPosition);
    for (uint32_t i = 0; i < m_syncAgentArray.Count(); ++i)
        if (CAvSync* sync = m_syncAgentArray[i])
            sync->Advance(dt);
}

void CAvManager::Clear() {
    for (uint32_t i = 0; i < m_agentArray.Count(); ++i)
        if (IAvBase* view = m_agentArray[i])
            delete view;
    // Takes the syncs that are left after the views have gone; empty slots are harmless to delete.
    for (uint32_t i = 0; i < m_syncAgentArray.Count(); ++i) {
        delete m_syncAgentArray[i];
        m_syncAgentArray[i] = nullptr;
    }
}

//============================================================================
// The context
//============================================================================

CContext::~CContext() {
    // The context must have been disconnected by now, as the destructor itself removes no observer
    // and deletes no view.
    ASSERTMSG(!(m_flags & FLAG_CONNECTED), "!m_flags.TestBits(FLAG_CONNECTED)");
}

// Counts a load that progress has to wait for. Loads may be announced only until the load phase
// ends, whereas CompleteLoad has no such limit.
void CContext::AnnounceLoad() {
    ASSERTMSG(!IsLoadPhaseEnded(), "!m_flags.TestBits(FLAG_LOAD_PHASE_ENDED)");
    ++m_loadRequestCount;
}

void CContext::CompleteLoad() {
    ++m_loadCompleteCount;
}

// Appends to the array without emptying it, so entries already there are kept. The overload below
// does the same with plain pointers.
void CContext::GetAgents(TFArray<TRef<IAvAgent>>* avAgentArray) {
    ASSERTMSG(avAgentArray, "avAgentArray");
    for (IAvBase* view = m_avManager.Next(AV_AGENT_TYPE_ANY, nullptr); view;
         view = m_avManager.Next(AV_AGENT_TYPE_ANY, view)) {
        const uint32_t at = avAgentArray->Count();
        avAgentArray->SetCount(at + 1);
        (*avAgentArray)[at].Set(view);
    }
}

void CContext::GetAgents(TFArray<IAvAgent*>* avAgentArray) {
    ASSERTMSG(avAgentArray, "avAgentArray");
    for (IAvBase* view = m_avManager.Next(AV_AGENT_TYPE_ANY, nullptr); view;
         view = m_avManager.Next(AV_AGENT_TYPE_ANY, view))
        avAgentArray->Add(view);
}

const IAvCharacter* CContext::GetControlledCharacter() const {
    return const_cast<CContext*>(this)->GetControlledCharacter();
}

IAvCharacter* CContext::GetControlledCharacter() {
    return m_controlledCharacter;
}

const IAvAgent* CContext::GetControlledAgent() const {
    return const_cast<CContext*>(this)->GetControlledAgent();
}

IAvAgent* CContext::GetControlledAgent() {
    return m_controlledCharacter ? static_cast<IAvBase*>(m_controlledCharacter) : nullptr;
}

void CContext::Advance(float dt) {
    Vec3 camera{0.0f, 0.0f, 0.0f};
    // If the host has no camera, the origin is used, even if the failed call wrote something into
    // camera.
    if (!AvHost()->GetCameraPosition(&camera))
        camera = Vec3{0.0f, 0.0f, 0.0f};
    // Views dropped since the last step go before anything advances. No view's own Advance is
    // running here, so a view that dropped itself is not deleted under its own code.
    DeleteDroppedViews();
    m_avManager.Advance(dt, camera);
    // A window only asks to be closed; it is deleted here, outside its own methods.
    if (m_tweaker && m_tweaker->IsCloseRequested())
        ToggleTweaker();
    m_missileManager.Advance(dt, camera);
    m_shadowManager.Advance(dt);
    if (m_visualizer && m_visualizer->IsCloseRequested())
        ToggleVisualizer();
    // Tested again because the close request just above may have deleted the visualizer.
    if (m_visualizer)
        m_visualizer->Advance(dt);
    AvSelectionEffect::AdvanceClock(dt);
}

void CContext::ProcessCommand(const wchar* command) {
    m_test.ProcessCommand(command);
}

// Both developer windows open and close only while the game is connected.
void CContext::ToggleVisualizer() {
    if (!(m_flags & FLAG_CONNECTED))
        return;
    if (m_visualizer) {
        delete m_visualizer;
        m_visualizer = nullptr;
    } else {
        m_visualizer = new CVisualizer(this);
    }
}

void CContext::ToggleTweaker() {
    if (!(m_flags & FLAG_CONNECTED))
        return;
    if (m_tweaker) {
        delete m_tweaker;
        m_tweaker = nullptr;
    } else {
        m_tweaker = new CAvTweaker(this);
    }
}

void CContext::Initialize() {
    AvCharRegisterEngineAims();
}

void CContext::ResetLoadProgress() {
    m_loadRequestCount = 0;
    m_loadCompleteCount = 0;
}

void CContext::Connect() {
    ASSERTMSG(!(m_flags & FLAG_CONNECTED), "!m_flags.TestBits(FLAG_CONNECTED)");
    CharClient::CContext* characters = CharClientContext();
    characters->RegisterNotify(this);
    characters->SetSyncProvider(this);
    // Set before any view is made and before the windows can be opened, since both toggles do
    // nothing without it.
    m_flags |= FLAG_CONNECTED;
    // Before the gadgets' views: a capture point may have its area already.
    AvGadgetHost()->LoadBandMaterial();
    if ((m_gadgets = GadgetClientContext()) != nullptr) {
        m_gadgets->AddNotify(this);
        uint32_t index = 0;
        // Gadgets that existed before the observer was added get their views here. One that is
        // also reported by callback is still shown once, because OnGadgetCreated skips an agent
        // that has a view.
        while (GadgetClient::IGadget* gadget = m_gadgets->GetNextGadget(index))
            OnGadgetCreated(gadget);
    }
    // Each of these contexts may be absent; the member then stays null and Disconnect passes over
    // it.
    if ((m_missileContext = MissileClientContext()) != nullptr)
        m_missileContext->AddNotify(this);
    if ((m_effects = EffectClientContext()) != nullptr)
        m_effects->AddNotify(this);
    if ((m_items = ItemClientContext()) != nullptr)
        m_items->AddNotify(this);
}

void CContext::OnEffectCreated(EffectClient::IEffect* effect, Agent::IAgent* tag) {
    if (effect)
        effect->SetSourceAgent(tag);
}

// Undoes Connect: first the callbacks are cut so that no new view arrives, then windows, missiles
// and the remaining views go. Calling it while not connected does no more than free empty observer
// blocks.
void CContext::Disconnect() {
    // The context is static and outlives the memory system: once stopped
    // and without observers, its nodes go now.
    m_notifyList.FreeBlocksIfEmpty();
    if (!(m_flags & FLAG_CONNECTED))
        return;
    CharClient::CContext* characters = CharClientContext();
    characters->ClearSyncProvider(this);
    characters->UnregisterNotify(this);
    // Only a context still in its slot is told; one that went took its
    // observers along.
    if (m_gadgets && m_gadgets == GadgetClientContext())
        m_gadgets->RemoveNotify(this);
    m_gadgets = nullptr;
    if (m_missileContext && m_missileContext == MissileClientContext())
        m_missileContext->RemoveNotify(this);
    m_missileContext = nullptr;
    if (m_effects && m_effects == EffectClientContext())
        m_effects->RemoveNotify(this);
    m_effects = nullptr;
    if (m_items && m_items == ItemClientContext())
        m_items->RemoveNotify(this);
    m_items = nullptr;
    // The windows must close while FLAG_CONNECTED is still set; with the flag cleared the toggles
    // would return early and leave them open.
    if (m_tweaker)
        ToggleTweaker();
    if (m_visualizer)
        ToggleVisualizer();
    m_missileManager.Clear();
    DeleteDroppedViews();
    // The views go without telling anyone; none may stay named. A view still
    // loading completes its load as it goes, so the counts reset after.
    m_controlledCharacter = nullptr;
    m_avManager.Clear();
    m_shadowManager.Clear();
    ResetLoadProgress();
    // Clearing the load phase flag as well lets the next connection announce loads again.
    m_flags &= ~(FLAG_CONNECTED | FLAG_LOAD_PHASE_ENDED);
    // Released last, after the gadget views are gone, just as Connect loads it before the first
    // one is made.
    AvGadgetHost()->ReleaseBandMaterial();
}

// An observer may be registered only once at a time; a repeat trips the assertion.
void CContext::RegisterNotify(IAvContextNotify* handler) {
    ASSERTMSG(handler, "handler");
    ASSERTMSG(!m_notifyList.Find(handler).IsValid(), "!m_notifyList.Find(handler).IsValid()");
    m_notifyList.InsertAfter(handler, nullptr);
}

void CContext::UnregisterNotify(IAvContextNotify* handler) {
    ASSERTMSG(handler, "handler");
    m_notifyList.Remove(handler);
    // The last observer of a stopped context takes the nodes along.
    if (!(m_flags & FLAG_CONNECTED))
        m_notifyList.FreeBlocksIfEmpty();
}

// Appends the character views in agent id order. A view of this agent type that does not answer
// AsCharacter is left out; GetGadgets and GetItems work the same way.
void CContext::GetCharacters(TFArray<IAvCharacter*>* characterArray) {
    ASSERTMSG(characterArray, "characterArray");
    for (IAvBase* view = m_avManager.Next(AGENT_TYPE_CHAR, nullptr); view; view = m_avManager.Next(AGENT_TYPE_CHAR, view))
        if (IAvCharacter* character = view->AsCharacter())
            characterArray->Add(character);
}

void CContext::GetGadgets(TFArray<IAvGadget*>* avGadgetArray) {
    ASSERTMSG(avGadgetArray, "avGadgetArray");
    for (IAvBase* view = m_avManager.Next(AGENT_TYPE_GADGET, nullptr); view;
         view = m_avManager.Next(AGENT_TYPE_GADGET, view))
        if (IAvGadget* gadget = view->AsGadget())
            avGadgetArray->Add(gadget);
}

void CContext::GetItems(TFArray<IAvItem*>* avItemArray) {
    ASSERTMSG(avItemArray, "avItemArray");
    for (IAvBase* view = m_avManager.Next(AGENT_TYPE_ITEM, nullptr); view; view = m_avManager.Next(AGENT_TYPE_ITEM, view))
        if (IAvItem* item = view->AsItem())
            avItemArray->Add(item);
}

// Makes the view and announces it once fully built. The pointer is not kept here:
// OnCharacterDestroyed finds the view again through the character.
void CContext::OnCharacterCreated(CharClient::CCharacter* character) {
    ASSERTMSG(character, "character");
    if (!character->GetAgent()) {
        LogPrintf(LOG_ERROR, u"AgentView: character %u has no agent to show.", character->GetAgentId());
        return;
    }
    CAvCharacter* view = new CAvCharacter(this, character);
    m_notifyList.ForEach(&IAvContextNotify::OnAvCharacterCreated, static_cast<IAvCharacter*>(view));
}

void CContext::OnCharacterDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(character, "character");
    CAvCharacter* view = AvCharGetFromCharacter(character);
    if (!view)
        return;
    // Observers are told while the view is still alive, so they can read it and let go of it.
    m_notifyList.ForEach(&IAvContextNotify::OnAvCharacterDestroyed, static_cast<IAvCharacter*>(view));
    // Without this, GetControlledCharacter would hand out a deleted view until the next change of
    // control.
    if (m_controlledCharacter == view)
        m_controlledCharacter = nullptr;
    delete view;
}

void CContext::OnControlledCharacterChanged(CharClient::CCharacter* previous) {
    (void)previous;
    CharClient::CCharacter* controlled = CharClientContext()->GetControlledCharacter();
    // The new character is asked of the client, not derived from previous. Its view must exist
    // already, so OnCharacterCreated has to run for it before control passes to it.
    m_controlledCharacter = controlled ? AvCharGetFromCharacter(controlled) : nullptr;
    ASSERTMSG(!controlled || m_controlledCharacter, "m_controlledCharacter");
}

// Tells whether the event of a playing action is still to come. A missing view, an action that is
// not playing or one without an event gives false.
bool CContext::IsSyncPointAhead(const CharClient::ICharacter* character, const Content::IContentDef* skill,
                                uint32_t syncKey) {
    (void)skill;
    CAvCharacter* view = AvCharGetFromCharacter(character);
    if (!view) {
        LogPrintf(LOG_ERROR, u"AgentView: character %u has no view to hold its sync point %u.",
                  character ? character->GetAgentId() : 0, syncKey);
        return false;
    }
    AvActionSync action{};
    if (!view->GetActionSync(syncKey, &action) || !action.playing || !action.hasEvent)
        return false;
    // A start time other than zero counts as ahead without comparing the clocks.
    if (action.startTime != 0.0f)
        return true;
    // With the event at 0.6, a current time of 0.4 gives true; exactly 0.6 gives false, as the
    // event is then reached.
    return action.currentTime < action.eventTime;
}

void CContext::OnGadgetCreated(GadgetClient::IGadget* gadget) {
    if (!gadget || !gadget->GetAgent())
        return;
    if (m_avManager.Get(gadget->GetAgent()->GetAgentId()))
        return;  // already shown
    CAvGadget* view = CAvGadget::Create(gadget);
    if (!view)
        return;
    // A view that did not get its slot in the table could not be found again for deletion, so it
    // goes at once and observers never hear of it.
    if (m_avManager.Get(view->GetAgentId()) != view) {
        delete view;
        return;
    }
    m_notifyList.ForEach(&IAvContextNotify::OnAvGadgetCreated, static_cast<IAvGadget*>(view));
}

void CContext::OnGadgetDeleted(GadgetClient::IGadget* gadget) {
    Agent::IAgent* agent = gadget ? gadget->GetAgent() : nullptr;
    IAvBase* base = agent ? m_avManager.Get(agent->GetAgentId()) : nullptr;
    if (!base || !base->AsGadget())
        return;
    CAvGadget* view = static_cast<CAvGadget*>(base);
    // The lookup goes by agent id only, so this makes sure the view found shows this very gadget
    // and not another one under the same id.
    if (view->GetGadget() != gadget)
        return;
    m_notifyList.ForEach(&IAvContextNotify::OnAvGadgetDestroyed, static_cast<IAvGadget*>(view));
    delete view;
}

void CContext::OnAttackTargetCreated(GadgetClient::IGadgetAttackTarget* target) {
    if (!target)
        return;
    auto* view = new CAvGadgetAttackTarget(target);
    // Deleted unannounced if it is not registered, so observers get no pointer that soon dies.
    if (!view->IsRegistered()) {
        delete view;
        return;
    }
    m_notifyList.ForEach(&IAvContextNotify::OnAvGadgetAttackTargetCreated, static_cast<IAvGadgetAttackTarget*>(view));
}

void CContext::OnAttackTargetDeleted(GadgetClient::IGadgetAttackTarget* target) {
    Agent::IAgent* agent = target ? target->GetAgent() : nullptr;
    IAvBase* base = agent ? m_avManager.Get(agent->GetAgentId()) : nullptr;
    if (!base || !base->AsGadgetAttackTarget())
        return;
    auto* view = static_cast<CAvGadgetAttackTarget*>(base);
    // As with gadgets, only the view that belongs to this very target is removed.
    if (view->GetAttackTarget() != target)
        return;
    m_notifyList.ForEach(&IAvContextNotify::OnAvGadgetAttackTargetDestroyed, static_cast<IAvGadgetAttackTarget*>(view));
    delete view;
}

// Retires a view in two steps: observers hear of it now, but deletion waits for the next Advance
// or for Disconnect, so a view may be dropped from within its own code. Drop each view only once,
// since every entry in the list gets deleted.
void CContext::DropGadgetView(CAvGadget* view) {
    m_notifyList.ForEach(&IAvContextNotify::OnAvGadgetDestroyed, static_cast<IAvGadget*>(view));
    m_droppedViews.Add(view);
}

void CContext::DeleteDroppedViews() {
    // The count is read on each pass, so a view dropped while another is being deleted is still
    // handled before the list is emptied.
    for (uint32_t i = 0; i < m_droppedViews.Count(); ++i)
        delete m_droppedViews[i];
    m_droppedViews.SetCount(0);
}

void CContext::OnMissileLaunched(MissileClient::IMissile* missile) {
    // A missile that already has a view keeps it; a repeated launch report changes nothing.
    if (!missile || m_missileManager.Find(missile))
        return;
    CAvMissile* view = new CAvMissile(missile, &m_missileManager);
    // The constructor receives the manager, so a lookup now shows whether the view was taken in.
    // If not, nothing else holds it and it is deleted here.
    if (m_missileManager.Find(missile) != view)
        delete view;
}

void CContext::OnMissileRemoved(MissileClient::IMissile* missile) {
    CAvMissile* view = m_missileManager.Find(missile);
    if (view && view->GetMissile() == missile)
        delete view;
}

void CContext::OnItemEnteredWorld(ItemClient::IItem* item) {
    if (!item)
        return;
    CAvItem* view = new CAvItem(item);
    // Same rule as for attack targets: an unregistered view is deleted before any observer learns
    // of it.
    if (!view->IsRegistered()) {
        delete view;
        return;
    }
    m_notifyList.ForEach(&IAvContextNotify::OnAvItemCreated, static_cast<IAvItem*>(view));
}

void CContext::OnItemRemoved(ItemClient::IItem* item) {
    // Only an item located as an agent has its view removed here; removal from other locations is
    // ignored.
    if (!item || item->GetLocationType() != ConstItem::LOCATION_AGENT)
        return;
    CAvItem* view = AvItemGetFromItem(item);
    if (!view)
        return;
    m_notifyList.ForEach(&IAvContextNotify::OnAvItemDestroyed, static_cast<IAvItem*>(view));
    delete view;
}

namespace {

// The one real context. AgentViewContextSet can put another in front of it for callers of
// AgentViewContext, but AvContextGet and AvGetFromAgent keep using this one.
CContext s_context;
IAvContext* s_installed = nullptr;
IAvHost s_builtInHost;
IAvHost* s_host = &s_builtInHost;

}  // namespace

CContext* AvContextGet() {
    return &s_context;
}

IAvHost* AvHost() {
    return s_host;
}

uint64_t IAvHost::GetSurfaceToken(const Vec3& position) {
    return NMap::MapSurfaceQuery(MapThunkGetMap(), position);
}

// Null brings back the built-in host. Only the pointer is stored, so a host must outlive its use
// here or be replaced first.
void AvSetHost(IAvHost* host) {
    s_host = host ? host : &s_builtInHost;
}

}  // namespace AgentView

IAvContext* AgentViewContext() {
    return AgentView::s_installed ? AgentView::s_installed : &AgentView::s_context;
}

void AgentViewContextSet(IAvContext* context) {
    AgentView::s_installed = context;
}

namespace {

// Collects all views of one kind through the given getter, then searches them for the id. It goes
// through the public interface and so works with an installed context too, but fills a new array
// on each call, unlike the direct table lookup in AvGetFromAgent.
template <typename View, typename Get>
View* FindView(AgentId agentId, Get get) {
    IAvContext* context = AgentViewContext();
    TFArray<View*> views;
    if (context)
        (context->*get)(&views);
    for (View* view : views)
        if (view && view->GetAgentId() == agentId)
            return view;
    return nullptr;
}

}  // namespace

IAvCharacter* AvFindCharacterView(uint32_t agentId) {
    return FindView<IAvCharacter>(agentId, &IAvContext::GetCharacters);
}

IAvGadget* AvFindGadgetView(uint32_t agentId) {
    return FindView<IAvGadget>(agentId, &IAvContext::GetGadgets);
}

// Reads the built-in context's table directly, so views of an installed context are not found
// here. Null for a null agent or one without a view.
AgentView::IAvBase* AvGetFromAgent(Agent::IAgent* agent) {
    return agent ? AgentView::s_context.GetManager()->Get(agent->GetAgentId()) : nullptr;
}
