/*
 * Builds the tracker column out of child frames and keeps them in step with the game's quests,
 * tasks and events. Creation adds what is already running and registers with the event, character,
 * PvP and task modules; their callbacks then add, remove, hide or expand entries. An entry is
 * remembered by its child code and key, and its frame is looked up by that code when needed.
 * Changes to the entries end in a request for a new size and layout, where the sizing pass sums
 * the children's heights and sets a target that a spring follows for the background art. Layout
 * has to stack the same children that sizing counted. Completion announcements wait in two queues
 * and are shown one at a time per queue.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblCatalog.h"

#include "Core/Basics/SpringDamper.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharQuest.h"
#include "Game/Content/ContentDefs.h"
#include "Game/DynEvent/EventClient.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Tvt/TvtClient.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ObjectiveList/OblDungeon.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEvent.h"
#include "Game/Ui/Widgets/ObjectiveList/OblQuest.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTask.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ui::ObjectiveList {
namespace {

// The catalog's width less the 10 that Layout takes off at either side: 300 - 20 = 280.
constexpr float MEASURE_WIDTH = 280.0f;
constexpr float CATALOG_WIDTH = 300.0f;
// The animated height is held as a fraction of this, which is also the height of the background's
// rectangle in Build.
constexpr float HEIGHT_UNIT = 512.0f;
constexpr float HEIGHT_SMOOTH = 0.3f;
// In the same fraction, so the spring counts as settled within 0.001 * 512, about half a pixel.
constexpr float HEIGHT_SETTLE = 0.001f;
constexpr uint32_t ART_BACKGROUND[2] = {111603, 111604};
constexpr uint32_t EVENT_ENTRY_STYLES = 0xB0;

// Ties a child code to what it shows: an event key in the event lists, a region id in the task
// list. No frame id is kept, so a child that is gone simply reads as 0 at the next lookup.
struct Entry {
    int32_t code;
    uint32_t key;
};

// Places an entry at the top of the margins; it takes its height times its
// opacity from them.
void PlaceEntry(FrameId frame, RectF* margins) {
    // Callers pass the result of FrameGetChild unchecked, so 0 has to be accepted here.
    if (!frame || !margins)
        return;
    FrameMarginsParams params = {};
    FramePlaceInMargins(frame, 0x30, margins, &params);
    // An entry 40 high at opacity 0.5 takes 20 from the margins, so the entries below slide as it
    // fades. NativeSize weights heights the same way; the two must agree or the column and its
    // reported height drift apart.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, margins, params.placedHeight * FrameGetOpacity(frame));
}

}  // namespace

class CObjectiveListCatalogFrame final : public TCtlInstance<CObjectiveListCatalogFrame>,
                                         public EventClient::IEventBroadcastNotify,
                                         public CharClient::IContextNotify,
                                         public CharClient::IPlayerNotify,
                                         public CharClient::IQuestMgrNotify,
                                         public CharClient::ITaskMgrNotify,
                                         public IEventCompleteNotify,
                                         public ITaskCompleteNotify,
                                         public PvpClient::IPvpContextNotify {
public:
    CObjectiveListCatalogFrame() : m_events(this), m_tasks(this) {}
    // Runs Unregister a second time after Teardown, which is harmless because the first run
    // cleared the pointers and the player list.
    ~CObjectiveListCatalogFrame() { Unregister(); }
    CObjectiveListCatalogFrame(const CObjectiveListCatalogFrame&) = delete;
    CObjectiveListCatalogFrame& operator=(const CObjectiveListCatalogFrame&) = delete;

    void Create(const FrameParam*) {
        FrameSetOwnOpacity(ThisFrame(), true);
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        const auto* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
        // Reported but not fatal: without a map definition the dungeon child is left out and the
        // rest of the creation goes on.
        if (!MissionGetMapDef())
            LogPrintf(LOG_ERROR, "Ui: the objective tracker opens before a map is loaded");
        if (map && (map->GetFlags() & 1u))
            if (const FrameId dungeon = FrameCreate(ThisFrame(), 0x30, OBL_CHILD_DUNGEON, OblDungeonProc, nullptr))
                FrameSetZOrder(dungeon, 2);
        m_module = EventClientContext();
        if (m_module) {
            uint32_t index = 0;
            // Events that were active before the catalog registered are picked up here; later ones
            // arrive through the callbacks.
            while (EventClient::IEvent* event = m_module->GetNextEvent(index))
                if (event->GetState() == EventClient::EVENT_STATE_ACTIVE && event->IsActive())
                    AddEvent(event->GetEventKey());
            m_module->AddNotify(this);
        }
        m_chars = CharClientContext();
        CharClient::CPlayer* controlled = m_chars ? m_chars->GetControlledPlayer() : nullptr;
        if (controlled) {
            m_taskMgr = controlled->GetTaskMgr();
            for (uint32_t i = 0; i < m_taskMgr->GetTaskRegionCount(); ++i)
                AddTaskRegion(m_taskMgr->GetTaskRegion(i));
        }
        if (m_chars) {
            m_chars->AddNotify(this);
            uint32_t iterator = 0;
            // These quests were there before the tracker, so they are added without animation.
            // RegisterPlayer ignores a player it already follows.
            while (CharClient::CPlayer* player = m_chars->PlayerEnum(&iterator))
                RegisterPlayer(player, false);
        }
        if ((m_pvp = PvpClientContext()))
            m_pvp->AddNotify(this);
        if (m_taskMgr)
            m_taskMgr->RegisterNotify(this);
    }

    void Teardown() { Unregister(); }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        switch (msgId) {
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    Build(*rec);
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                    rec && rec->notifyId == FRAME_NOTIFY_EX) {
                    // An announcement that has been dismissed tells its parent, and that moves the
                    // matching queue on. Without this a second queued announcement would wait
                    // until another completion came in.
                    if (rec->childCode == OBL_CHILD_EVENT_COMPLETE)
                        m_events.ShowNext();
                    else if (rec->childCode == OBL_CHILD_TASK_COMPLETE)
                        m_tasks.ShowNext();
                }
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    Layout(*rec);
                break;
            case FRAME_MSG_ADVANCE:
                if (const float* seconds = p1.As<const float>())
                    Advance(*seconds);
                break;
            default:
                break;
        }
    }

    // Answers the full height at once; the spring value changes the background alone. The 20 added
    // to the sum is the 10 that Layout takes at the top and at the bottom.
    int32_t NativeSize(FrameParam p1) {
        const FrameId self = ThisFrame();
        float sum = 0.0f;
        auto add = [&](FrameId child, bool byOpacity) {
            if (!child)
                return;
            const float h = FrameMeasureNativeSize(child, {MEASURE_WIDTH, 0.0f}).y;
            sum += byOpacity ? h * FrameGetOpacity(child) : h;
        };
        // Quest entries can exist while hidden, on dungeon maps for example. They count for
        // nothing here and get no place in Layout.
        for (int32_t code : {OBL_CHILD_OWN_QUEST, OBL_CHILD_OTHER_QUEST})
            if (const FrameId quest = FrameGetChild(self, code); quest && FrameIsShown(quest))
                add(quest, true);
        for (const Entry& entry : m_taskRegions)
            add(FrameGetChild(self, entry.code), true);
        for (const std::vector<Entry>* list : {&m_first, &m_second})
            for (const Entry& entry : *list)
                add(FrameGetChild(self, entry.code), true);
        for (int32_t code : {OBL_CHILD_DUNGEON, OBL_CHILD_EVENT_COMPLETE, OBL_CHILD_TASK_COMPLETE})
            add(FrameGetChild(self, code), false);
        // Entries totalling 236 give (236 + 20) / 512 = 0.5. With no entries the target is 0
        // rather than 20 / 512, so the background closes completely.
        m_height.m_target = sum > 0.0f ? (sum + 20.0f) / HEIGHT_UNIT : 0.0f;
        // Advance unregisters itself once it has settled, so a new target must start it again. The
        // exact comparison works because settling copies the target into the value.
        if (m_height.m_target != m_height.m_value)
            FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = {CATALOG_WIDTH, sum + 20.0f};
        return 0;
    }

    // EventClient::IEventBroadcastNotify
    void OnEventsReset() override {
        if (m_module)
            m_module->RemoveNotify(this);
        // With the pointer cleared, Unregister does not call the module again and AddEvent finds
        // no event to add.
        m_module = nullptr;
    }
    void OnEventStopped(uint32_t eventKey, uint32_t) override { RemoveEvent(eventKey); }
    void OnEventNotice2(uint32_t eventKey) override {
        // An event already in the second list is just expanded. AddEvent does the same for the
        // first list but not for this one, hence the separate lookup.
        if (const Entry* entry = Find(m_second, eventKey)) {
            if (IEventFrame* frame = OblEventFrameGet(FrameGetChild(ThisFrame(), entry->code)))
                frame->SetCollapsed(false);
            return;
        }
        AddEvent(eventKey);
    }
    void OnEventStateChanged(EventClient::IEvent* event, uint32_t, uint32_t newState) override {
        if (!event)
            return;
        if (newState == EventClient::EVENT_STATE_ACTIVE)
            AddEvent(event->GetEventKey());
        else
            RemoveEvent(event->GetEventKey());
    }

    // CharClient::IContextNotify
    void OnPlayerCreated(CharClient::CPlayer* player) override { RegisterPlayer(player, false); }
    // Both the context and the player report a player going away.
    void OnPlayerDestroyed(CharClient::CPlayer* player) override { UnregisterPlayer(player); }

    // CharClient::IPlayerNotify
    void OnQuestMgrReported(CharClient::CPlayer* player) override {
        // The test for an empty quest manager keeps a repeated report from registering twice with
        // the same manager.
        if (Followed* followed = FindPlayer(player); followed && !followed->quests)
            FollowQuests(followed, false);
    }

    // PvpClient::IPvpContextNotify
    void OnGameStarted() override {
        for (int32_t code : {OBL_CHILD_OWN_QUEST, OBL_CHILD_OTHER_QUEST})
            if (const FrameId quest = FrameGetChild(ThisFrame(), code))
                FrameShow(quest, false);
        Changed();
    }

    // CharClient::ITaskMgrNotify
    void OnSubRegionEvent(CharClient::CTaskMgr*, CharClient::CTaskRegion*, CharClient::CTaskSubRegion*,
                          uint32_t) override {
        if (const FrameId first = FrameGetChild(ThisFrame(), OBL_CHILD_TASKS))
            FrameSendMsg(first, 71, nullptr, nullptr);
    }
    void OnTaskRegionsReset(CharClient::CTaskMgr*) override {
        for (const Entry& entry : m_taskRegions)
            if (const FrameId frame = FrameGetChild(ThisFrame(), entry.code))
                FrameDestroy(frame);
        m_taskRegions.clear();
        Changed();
    }
    void OnTaskMgrDestroyed(CharClient::CTaskMgr* mgr) override {
        // Reports about another manager are ignored, and the second test keeps a null argument
        // from matching a null member. Clearing the pointer stops Unregister from calling a
        // destroyed manager.
        if (mgr == m_taskMgr && mgr) {
            m_taskMgr->UnregisterNotify(this);
            m_taskMgr = nullptr;
        }
    }

    // ITaskCompleteNotify
    void TaskCompleteReady() override {
        // An announcement on screen is not cut short: the new one stays queued until the child's
        // notification asks for the next. The attention animation is started either way.
        if (!FrameGetChild(ThisFrame(), OBL_CHILD_TASK_COMPLETE))
            m_tasks.ShowNext();
        AttentionAnimationCreate(ThisFrame(), OBL_CHILD_ATTENTION, 0x204, -1);
    }
    void TaskCompleteShow(const TaskCompleteInfo& record) override {
        const FrameId self = ThisFrame();
        if (const FrameId shown = FrameGetChild(self, OBL_CHILD_TASK_COMPLETE))
            FrameDestroy(shown);
        if (const FrameId frame = FrameCreate(self, 0x30, OBL_CHILD_TASK_COMPLETE, OblTaskCompleteProc, &record))
            FrameSetZOrder(frame, 5);
        Changed();
    }

    // CharClient::IQuestMgrNotify
    void OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previous) override {
        if (!questMgr || !FindQuests(questMgr))
            return;
        // The old entry has to go first, because AddQuest refuses a quest whose child code is
        // still taken.
        if (previous)
            RemoveQuest(questMgr);
        if (CharClient::CQuest* quest = questMgr->GetActiveQuest())
            AddQuest(quest, true);
    }
    void OnQuestMgrReset(CharClient::CQuestMgr* questMgr) override {
        Followed* followed = questMgr ? FindQuests(questMgr) : nullptr;
        if (!followed)
            return;
        questMgr->UnregisterNotify(this);
        // The player stays in the list with no quest manager, which lets OnQuestMgrReported follow
        // a new one later.
        followed->quests = nullptr;
        RemoveQuest(questMgr);
    }

    // IEventCompleteNotify
    void EventCompleteReady(uint32_t eventKey) override {
        EventClient::IEvent* event = m_module ? m_module->GetEvent(eventKey) : nullptr;
        // Completed dungeon events start neither an announcement nor the attention animation here.
        // An event the module no longer knows does pass, since its kind cannot be asked.
        if (event && event->IsDungeonEvent())
            return;
        if (!FrameGetChild(ThisFrame(), OBL_CHILD_EVENT_COMPLETE))
            m_events.ShowNext();
        AttentionAnimationCreate(ThisFrame(), OBL_CHILD_ATTENTION, 0x204, -1);
    }
    void EventCompleteShow(const EventCompleteInfo& record) override {
        const FrameId self = ThisFrame();
        if (const FrameId shown = FrameGetChild(self, OBL_CHILD_EVENT_COMPLETE))
            FrameDestroy(shown);
        if (const FrameId frame = FrameCreate(self, 0x30, OBL_CHILD_EVENT_COMPLETE, OblEventCompleteProc, &record))
            FrameSetZOrder(frame, 5);
        Changed();
    }

    OblCatalogState State() const {
        return {static_cast<uint32_t>(m_first.size()), static_cast<uint32_t>(m_second.size()), m_height.m_value,
                m_height.m_target, m_events.QueuedCount()};
    }
    // Gives 0 when neither list holds the key; the first list is searched before the second.
    int32_t CodeOf(uint32_t key) const {
        if (const Entry* entry = Find(m_first, key))
            return entry->code;
        const Entry* entry = Find(m_second, key);
        return entry ? entry->code : 0;
    }

private:
    static const Entry* Find(const std::vector<Entry>& list, uint32_t key) {
        for (const Entry& entry : list)
            if (entry.key == key)
                return &entry;
        return nullptr;
    }

    // A player the catalog is registered with. The quest manager stays null until the player
    // reports it; once set, the catalog is registered with that manager too and must unregister
    // before dropping the record.
    struct Followed {
        CharClient::CPlayer* player;
        CharClient::CQuestMgr* quests;
    };

    // The result points into the vector, so it must not be used after a player is added or erased.
    Followed* FindPlayer(const CharClient::CPlayer* player) {
        for (Followed& followed : m_players)
            if (followed.player == player)
                return &followed;
        return nullptr;
    }
    // A null argument would match a player whose quest manager is not reported yet, so callers
    // rule out null first.
    Followed* FindQuests(const CharClient::CQuestMgr* quests) {
        for (Followed& followed : m_players)
            if (followed.quests == quests)
                return &followed;
        return nullptr;
    }

    void RegisterPlayer(CharClient::CPlayer* player, bool animate) {
        if (!player || FindPlayer(player))
            return;
        player->RegisterNotify(this);
        // The record must exist before FollowQuests runs, as that stores the quest manager in it.
        m_players.push_back({player, nullptr});
        if (player->IsQuestMgrReported())
            FollowQuests(&m_players.back(), animate);
    }
    // removeEntry false: the catalog is going away with its children.
    void UnregisterPlayer(CharClient::CPlayer* player, bool removeEntry = true) {
        Followed* followed = FindPlayer(player);
        if (!followed)
            return;
        if (CharClient::CQuestMgr* quests = followed->quests) {
            quests->UnregisterNotify(this);
            if (removeEntry)
                RemoveQuest(quests);
        }
        player->UnregisterNotify(this);
        // The pointer's distance from the start of the vector is the index to erase: the third
        // record gives 2.
        m_players.erase(m_players.begin() + (followed - m_players.data()));
    }

    // Ends the registrations and can be called repeatedly, since it leaves null pointers and an
    // empty player list behind.
    void Unregister() {
        if (m_module)
            m_module->RemoveNotify(this);
        m_module = nullptr;
        // Only a context that is still the thread's is told.
        if (m_chars && m_chars == CharClientContext())
            m_chars->RemoveNotify(this);
        m_chars = nullptr;
        // Each pass erases the last record, so the loop ends. The entries are left alone because
        // the catalog's children go with it.
        while (!m_players.empty())
            UnregisterPlayer(m_players.back().player, false);
        if (m_pvp && m_pvp == PvpClientContext())
            m_pvp->RemoveNotify(this);
        m_pvp = nullptr;
        if (m_taskMgr)
            m_taskMgr->UnregisterNotify(this);
        m_taskMgr = nullptr;
    }

    void AddTaskRegion(CharClient::CTaskRegion* region) {
        if (!region)
            return;
        for (const Entry& entry : m_taskRegions)
            if (entry.key == region->GetRegionId()) {
                LogPrintf(LOG_ERROR, "Ui: task region %u is listed twice; the second is left out", entry.key);
                return;
            }
        const int32_t code = m_nextTask;
        // Codes run from OBL_CHILD_TASKS up to, but not including, OBL_CHILD_TASKS_END and then
        // start over. A code is used up even when creating the frame fails.
        m_nextTask = code + 1 >= OBL_CHILD_TASKS_END ? OBL_CHILD_TASKS : code + 1;
        const FrameId self = ThisFrame();
        if (const FrameId stale = FrameGetChild(self, code))
            FrameDestroy(stale);
        if (const FrameId frame = FrameCreate(self, 0x30, code, OblTaskFrameProc, region)) {
            FrameSetZOrder(frame, 4);
            m_taskRegions.push_back({code, region->GetRegionId()});
        }
    }

    void FollowQuests(Followed* followed, bool animate) {
        // Callers make sure that the player has reported its manager and that none is followed
        // yet. A quest that is already active is added by hand, because the callback tells of
        // changes.
        followed->quests = followed->player->GetQuestMgr();
        followed->quests->RegisterNotify(this);
        if (CharClient::CQuest* quest = followed->quests->GetActiveQuest())
            AddQuest(quest, animate);
    }

    // The entry of the controlled player's quest, or of another player's.
    int32_t QuestCode(const CharClient::CQuestMgr* quests) const {
        const CharClient::CPlayer* controlled = m_chars ? m_chars->GetControlledPlayer() : nullptr;
        return quests && quests->GetPlayer() == controlled ? OBL_CHILD_OWN_QUEST : OBL_CHILD_OTHER_QUEST;
    }

    // Story quests; none on large-scale PvP maps, hidden on dungeon maps
    // and in PvP games.
    void AddQuest(CharClient::CQuest* quest, bool animate) {
        const FrameId self = ThisFrame();
        if (const TvtClient::CContext* tvt = TvtClientModule(); tvt && tvt->IsTvtMap())
            return;
        const int32_t code = QuestCode(quest->GetQuestMgr());
        if (FrameGetChild(self, code)) {
            LogPrintf(LOG_ERROR, "Ui: a second story quest for entry %#x is left out", code);
            return;
        }
        const auto* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
        const bool dungeon = map && (map->GetFlags() & 1u);
        // Applies to the controlled player's quest alone: on an instance map that is not a dungeon
        // it is skipped unless the mission flag is set. Another player's quest is not held back
        // here.
        if (code == OBL_CHILD_OWN_QUEST && MissionGetCurrentMapType() == MISSION_MAP_TYPE_INSTANCE && !dungeon &&
            !MissionHasPlayerFlag10())
            return;
        const QuestFrameParams params = {animate ? 1u : 0u, quest, this};
        const FrameId frame = FrameCreate(self, 0x30, code, OblQuestFrameProc, &params);
        if (!frame)
            return;
        FrameSetZOrder(frame, code == OBL_CHILD_OWN_QUEST ? 0 : 1);
        // A hidden entry still occupies its code, so a later quest for the same code is refused
        // until this one is removed.
        if (dungeon || (m_pvp && m_pvp->IsInGame()))
            FrameShow(frame, false);
        Changed();
    }
    void RemoveQuest(const CharClient::CQuestMgr* quests) {
        if (const FrameId frame = FrameGetChild(ThisFrame(), QuestCode(quests)))
            FrameDestroy(frame);
        Changed();
    }

    // Both requests are needed: the first has NativeSize run again and set the new height target,
    // the second has the children placed again.
    void Changed() const {
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }

    FrameId CreateEntry(int32_t* nextCode, int32_t first, int32_t end, uint32_t key) {
        // Takes the next code in the range and advances the counter, going back to the first code
        // at the end. Callers therefore copy the counter before the call to know which code the
        // entry got.
        const int32_t code = *nextCode;
        *nextCode = code + 1 >= end ? first : code + 1;
        const FrameId self = ThisFrame();
        if (const FrameId stale = FrameGetChild(self, code))
            FrameDestroy(stale);
        const FrameId frame =
            FrameCreate(self, EVENT_ENTRY_STYLES & ~FRAME_STYLE_NOTIFY_PARAM, code, OblEventFrameProc, nullptr);
        if (!frame)
            return 0;
        FrameSetZOrder(frame, 3);
        // The frame is created without a parameter, so the event key reaches it through this call.
        if (IEventFrame* entry = OblEventFrameGet(frame))
            entry->SetEvent(key);
        return frame;
    }

    // Sorts an event into a list: tracked ones go to the first, independent ones to the second,
    // and one that is neither gets no entry. A tracked event already listed is expanded instead of
    // being added twice.
    void AddEvent(uint32_t key) {
        EventClient::IEvent* event = m_module ? m_module->GetEvent(key) : nullptr;
        if (!event) {
            LogPrintf(LOG_ERROR, "Ui: event %u, which the event module does not know, is left out of the tracker", key);
            return;
        }
        if (event->IsTracked()) {
            if (const Entry* entry = Find(m_first, key)) {
                if (IEventFrame* frame = OblEventFrameGet(FrameGetChild(ThisFrame(), entry->code)))
                    frame->SetCollapsed(false);
                return;
            }
            const int32_t code = m_nextFirst;
            if (CreateEntry(&m_nextFirst, OBL_CHILD_EVENTS_FIRST, OBL_CHILD_EVENTS_FIRST_END, key))
                m_first.push_back({code, key});
        } else if (event->IsIndependent() && !Find(m_second, key)) {
            const int32_t code = m_nextSecond;
            if (CreateEntry(&m_nextSecond, OBL_CHILD_EVENTS_SECOND, OBL_CHILD_EVENTS_SECOND_END, key))
                m_second.push_back({code, key});
        }
        Changed();
    }

    void RemoveEvent(uint32_t key) {
        for (std::vector<Entry>* list : {&m_second, &m_first})
            for (auto it = list->begin(); it != list->end(); ++it)
                if (it->key == key) {
                    if (const FrameId frame = FrameGetChild(ThisFrame(), it->code))
                        FrameDestroy(frame);
                    list->erase(it);
                    Changed();
                    // Returning at once is required, because the erase has invalidated the
                    // iterator.
                    return;
                }
    }

    // Stacks the children from the top in the order of the calls: quests, dungeon, task regions,
    // first events, second events, announcements. The margins are a working copy that shrinks with
    // the entries placed, so reordering the calls reorders the column.
    void Layout(const FrameLayoutRec& rec) const {
        const FrameId self = ThisFrame();
        RectF margins = rec.content;
        FrameMarginsConsume(FRAME_MARGINS_EDGE_FLAGS, &margins, 10.0f);
        for (int32_t code : {OBL_CHILD_OWN_QUEST, OBL_CHILD_OTHER_QUEST})
            if (const FrameId quest = FrameGetChild(self, code); quest && FrameIsShown(quest))
                PlaceEntry(quest, &margins);
        if (const FrameId dungeon = FrameGetChild(self, OBL_CHILD_DUNGEON))
            FramePlaceInMargins(dungeon, 0x130, &margins, nullptr);
        for (const Entry& entry : m_taskRegions)
            PlaceEntry(FrameGetChild(self, entry.code), &margins);
        // The negative amount gives back the 10 taken at the right, so the first list's entries
        // reach 10 further out. The later call with 10 restores the edge for the second list.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, -10.0f);
        for (const Entry& entry : m_first)
            PlaceEntry(FrameGetChild(self, entry.code), &margins);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, 10.0f);
        for (const Entry& entry : m_second)
            PlaceEntry(FrameGetChild(self, entry.code), &margins);
        for (int32_t code : {OBL_CHILD_EVENT_COMPLETE, OBL_CHILD_TASK_COMPLETE})
            if (const FrameId frame = FrameGetChild(self, code))
                FramePlaceInMargins(frame, 0x130, &margins, nullptr);
        AttentionAnimationSetCenter(self, OBL_CHILD_ATTENTION, {-6.05f, 38.0f});
    }

    // Moves the background height towards its target, then asks for size and layout again. While
    // it is still moving the content is rebuilt, as Build reads the current value. Once close
    // enough it snaps to the target, drops its remaining velocity and stops listening.
    void Advance(float dt) {
        const FrameId self = ThisFrame();
        m_height.m_smoothTime = HEIGHT_SMOOTH;
        m_height.Update(dt);
        if (std::fabs(m_height.m_target - m_height.m_value) > HEIGHT_SETTLE) {
            FrameInvalidateContent(self);
        } else {
            m_height.m_value = m_height.m_target;
            m_height.m_velocity = 0.0f;
            FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
        }
        Changed();
    }

    void Build(const FrameBuildContentRec& rec) const {
        Ui::IMaterialCache* cache = UiGetMaterialCache();
        wchar a[FILE_ID_PATH_CHARS] = {}, b[FILE_ID_PATH_CHARS] = {};
        if (!cache || !FileMakeIdPath(ART_BACKGROUND[0], a) || !FileMakeIdPath(ART_BACKGROUND[1], b))
            return;
        CIGrMaterial* material = cache->GetMaterial(a, b, UI_SHADER_WIPE);
        if (!material)
            return;
        FrameContentParams item;
        item.Init();
        item.SetLayer(0);
        item.SetMaterial(material, {512.0f, 215.0f});
        // A 450 x 512 rectangle that hangs from the content's x1, y1 corner, whatever the
        // catalog's own height. The wipe uncovers it by the animated fraction, so 0.5 corresponds
        // to 256 of the 512.
        item.SetModelRect({rec.content.x1 - 450.0f, rec.content.y1 - 512.0f, rec.content.x1, rec.content.y1});
        item.SetColor(0xFFFFFFFFu);
        float matrix[12];
        // The art is 512 wide and 215 high; the quarter turns set its long side along the
        // rectangle's height.
        item.SetTextureMatrix(UiUvRotateQuarter(matrix, 3));
        float params[4];
        item.SetParamVector(cache->GetClampedPairParams(params, m_height.m_value, 0.0f));
        FrameAddContent(ThisFrame(), item);
        // Gives back the reference obtained from the cache once the content has been added. The
        // earlier returns hold no material and have nothing to release.
        RefCountPtrRelease(material);
    }

    EventClient::IContext* m_module = nullptr;
    CharClient::CContext* m_chars = nullptr;
    PvpClient::IContext* m_pvp = nullptr;
    std::vector<Followed> m_players;
    CharClient::CTaskMgr* m_taskMgr = nullptr;
    std::vector<Entry> m_taskRegions;
    int32_t m_nextTask = OBL_CHILD_TASKS;
    int32_t m_nextFirst = OBL_CHILD_EVENTS_FIRST;
    int32_t m_nextSecond = OBL_CHILD_EVENTS_SECOND;
    std::vector<Entry> m_first;
    std::vector<Entry> m_second;
    CSpringDamper m_height = {1.0f, 0.0f, 0.0f, 0.0f};
    CEventManager m_events;
    CTaskManager m_tasks;
};

int32_t OblCatalogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CObjectiveListCatalogFrame>(hdr, p1, p2);
}

bool OblCatalogGetState(FrameId catalog, OblCatalogState* state) {
    // The class is checked before the frame is turned into an object, since a frame of another
    // kind holds no catalog. On failure the caller's state is left unchanged.
    const CObjectiveListCatalogFrame* object =
        FrameHasClass(catalog, OblCatalogProc) ? CObjectiveListCatalogFrame::FromFrameId(catalog) : nullptr;
    if (!object)
        return false;
    *state = object->State();
    return true;
}

int32_t OblCatalogEventCode(FrameId catalog, uint32_t eventKey) {
    const CObjectiveListCatalogFrame* object =
        FrameHasClass(catalog, OblCatalogProc) ? CObjectiveListCatalogFrame::FromFrameId(catalog) : nullptr;
    // The result 0 stands both for a frame that is not a catalog and for an event without an
    // entry.
    return object ? object->CodeOf(eventKey) : 0;
}

}  // namespace Ui::ObjectiveList
