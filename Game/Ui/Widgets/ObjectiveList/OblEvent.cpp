/*
 * Tracks the player's events on the client and draws them as tracker entries and result
 * announcements. CEventManager listens to the event module, plays the join and leave sounds and
 * queues results; ShowNext hands one queued record to the IEventCompleteNotify, and
 * CEventCompleteFrame is created from such a record. CEventFrame is one entry, bare until SetEvent
 * ties it to an event; its collapsed state then decides whether objective rows exist, and
 * measuring, layout and drawing all read that state. The event, marker and anchor services are
 * given raw pointers to these objects, so registrations must be undone before an object dies.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblEvent.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Objective/ObjectiveClient.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Alert/AlAnnouncement.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/ServerText.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ObjectiveList/OblBlocks.h"
#include "Game/Ui/Widgets/ObjectiveList/OblObjective.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <vector>

namespace Ui::ObjectiveList {
namespace {

constexpr uint32_t SOUND_JOINED = 57;
constexpr uint32_t SOUND_LEFT = 58;
constexpr uint32_t SOUND_SUCCESS = 8;
constexpr uint32_t SOUND_FAILURE = 9;

constexpr uint32_t TEXT_JOINED_DUNGEON = 48359;
constexpr uint32_t TEXT_JOINED = 47637;

constexpr uint32_t TITLE_MAJOR = 0xFFFEAD21u;
constexpr uint32_t TITLE_MINOR = 0xFFFF8441u;
constexpr uint32_t TEXT_COLLAPSED_TIP = 48188;

constexpr uint32_t TEXT_RESULT_SUCCESS = 49515;
constexpr uint32_t TEXT_RESULT_FAILURE = 49116;
constexpr uint32_t TEXT_RESULT_NONE = 48028;
constexpr uint32_t TEXT_RESULT_TIP = 46242;
// Indexed by the level itself, so level 0 has a text too; Tooltip caps the index at 3.
constexpr uint32_t TEXT_LEVELS[4] = {47072, 47991, 47999, 47933};
constexpr uint32_t TEXT_TIP_MORE[2] = {49801, 49019};
constexpr float RESULT_SECONDS = 300.0f;
constexpr uint32_t TIMER_RESULT = 0;
constexpr uint32_t ART_HIGHLIGHT = 111609;
constexpr uint32_t ART_EVENT_ICON = 37576;
constexpr uint32_t ART_RESULT_CURSOR = 110956;
constexpr uint32_t ART_MAJOR_BACKGROUND[2] = {465254, 465255};
constexpr uint32_t SHADER_REVEAL = 25;
// Indexed by level - 1, unlike TEXT_LEVELS, because level 0 has no medal.
constexpr uint32_t ART_MEDALS[3] = {111612, 111616, 111613};

constexpr uint32_t MAP_FLAG_DUNGEON = 1;
// Anchor ids handed to COblAnchorPair: one for the entry as a whole, one for its first objective
// row.
constexpr uint32_t ANCHOR_ENTRY = 7;
constexpr uint32_t ANCHOR_FIRST_ROW = 8;

// False as well when there is no map definition or the cast yields none.
bool MapIsDungeon() {
    const auto* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
    return map && (map->GetFlags() & MAP_FLAG_DUNGEON);
}

// Makes the plain text child shared by both frame classes and returns 0 if it can't be created.
// Mouse input is off, so the label doesn't take clicks meant for its parent. The text is left to
// the caller, since some labels show encoded ids and others server text.
FrameId CreateLabel(FrameId parent, int32_t code, int32_t style, uint32_t color, int32_t order) {
    const FrameId text = FrameCreate(parent, 0x10, code, CtlTextProc, nullptr);
    if (!text)
        return 0;
    CtlTextSetStyle(text, style);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    FrameMouseEnable(text, 0);
    FrameSetZOrder(text, order);
    return text;
}

}  // namespace

//============================================================================
// Event manager
//============================================================================

CEventManager::CEventManager(IEventCompleteNotify* notify) : m_notify(notify) {
    // Bit 0 picks the dungeon wording in JoinedMessage. The map is looked up here and not again
    // when an event is joined.
    m_flags = MapIsDungeon() ? 1u : 0u;
    m_module = EventClientContext();
    // Without an event module the manager still works as an object; it just gets no notifications,
    // and the handlers test m_module before using it.
    if (m_module)
        m_module->AddNotify(this);
}

CEventManager::~CEventManager() {
    if (m_module)
        m_module->RemoveNotify(this);
    // Records that were never shown still belong to the manager.
    for (uint32_t i = 0; i < m_queue.Count(); ++i)
        delete m_queue[i];
}

void CEventManager::ShowNext() {
    if (!m_queue.Count())
        return;
    // Popping passes ownership to this function, which deletes the record once the notify returns.
    // The receiver gets a reference that is good only during EventCompleteShow, so it must copy
    // what it wants to keep. With no notify set, the record is dropped unseen.
    EventCompleteInfo* record = m_queue.Pop();
    if (m_notify)
        m_notify->EventCompleteShow(*record);
    delete record;
}

// Turns an announcement into a queued record; nothing is displayed until ShowNext is called.
void CEventManager::OnEventAnnouncement(uint32_t eventKey, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
    EventClient::IEvent* event = m_module ? m_module->GetEvent(eventKey) : nullptr;
    if (!event) {
        LogPrintf(LOG_ERROR, "Ui: the result of event %u, which the event module does not know", eventKey);
        return;
    }
    // Dungeon events and announcements with d == 0 leave no record, so a later OnEventNotice for
    // them has nothing to find.
    if (event->IsDungeonEvent() || d == 0)
        return;
    // The record keeps its own name string, so the result can be shown after the event object is
    // gone. A null name becomes an empty one. Of e, only the lowest bit is kept.
    const wchar* name = event->GetNameText();
    m_queue.Add(new EventCompleteInfo{e & 1u, b, c, a, eventKey, name ? name : u"", d});
}

// Reports a result as ready only if its announcement has already been queued; a notice that comes
// first does nothing. The search stops at the first match, so a key queued twice still gives one
// EventCompleteReady per notice.
void CEventManager::OnEventNotice(uint32_t eventKey) {
    EventClient::IEvent* event = m_module ? m_module->GetEvent(eventKey) : nullptr;
    if (!event || event->IsDungeonEvent())
        return;
    for (uint32_t i = 0; i < m_queue.Count(); ++i)
        if (m_queue[i]->key == eventKey) {
            if (m_notify)
                m_notify->EventCompleteReady(eventKey);
            return;
        }
}

// Forgets the module after leaving its notify list, so the destructor doesn't call into it again.
// The queue is left alone: results gathered earlier can still be shown, as ShowNext doesn't need
// the module.
void CEventManager::OnEventsReset() {
    if (m_module)
        m_module->RemoveNotify(this);
    m_module = nullptr;
}

void CEventManager::OnEventStopped(uint32_t eventKey, uint32_t) {
    for (uint32_t i = 0; i < m_joined.Count(); ++i)
        if (m_joined[i] == eventKey) {
            // Order may be lost here because m_joined is used only for its count and for
            // membership tests. One removal is enough, since OnEventEntered never adds a key
            // twice.
            m_joined.DeleteUnordered(i);
            return;
        }
}

void CEventManager::OnEventEntered(uint32_t eventKey) {
    EventClient::IEvent* event = m_module ? m_module->GetEvent(eventKey) : nullptr;
    if (!event || !event->IsIndependent())
        return;
    // The sound plays on every entry, but the message appears only when no other event is joined:
    // entering A and then B gives two sounds and one message. The count must be tested before the
    // key is added below, or it would never be zero.
    AuPlayUiSound(SOUND_JOINED);
    if (!m_joined.Count())
        JoinedMessage(eventKey);
    for (uint32_t i = 0; i < m_joined.Count(); ++i)
        if (m_joined[i] == eventKey)
            return;
    m_joined.Add(eventKey);
}

void CEventManager::OnEventLeft(uint32_t eventKey) {
    EventClient::IEvent* event = m_module ? m_module->GetEvent(eventKey) : nullptr;
    if (!event || !event->IsIndependent())
        return;
    // Takes the key off the joined list, so that after the last event is left, the next entry can
    // raise the join message again.
    OnEventStopped(eventKey, 0);
    AuPlayUiSound(SOUND_LEFT);
    const uint32_t now = TimeGetMs();
    // One time stamp is kept per event; leaving again refreshes it instead of adding a second one,
    // which would let the stale time be compared too.
    for (uint32_t i = 0; i < m_recentlyLeft.Count(); ++i)
        if (m_recentlyLeft[i].key == eventKey) {
            m_recentlyLeft[i].timeMs = now;
            return;
        }
    m_recentlyLeft.Add({eventKey, now});
}

// Stays quiet if this same event was left less than EVENT_JOIN_QUIET_MS ago, so stepping over an
// event's border and back doesn't repeat the message. Having just left a different event doesn't
// silence it.
void CEventManager::JoinedMessage(uint32_t eventKey) const {
    for (uint32_t i = 0; i < m_recentlyLeft.Count(); ++i)
        if (m_recentlyLeft[i].key == eventKey && TimeGetMs() - m_recentlyLeft[i].timeMs < EVENT_JOIN_QUIET_MS)
            return;
    const AnnouncementRequestRec record = {
        0, TextEncodeId((m_flags & 1u) ? TEXT_JOINED_DUNGEON : TEXT_JOINED), 7, 55, 0, ANNOUNCEMENT_RGBA};
    FrameBroadcastMsg(UI_MSG_ANNOUNCEMENT_REQUEST, &record, nullptr);
}

//============================================================================
// Event entry
//============================================================================

class CEventFrame final : public TCtlInstance<CEventFrame>,
                          public IEventFrame,
                          public EventClient::IEventBroadcastNotify,
                          public Ui::IAnchorPointNotify,
                          public MarkerClient::IMarkerNotify {
public:
    // m_module is set only together with the registration, so a non-null pointer also means there
    // is a notify to remove.
    CEventFrame() {
        if (EventClient::IContext* module = EventClientContext()) {
            module->AddNotify(this);
            m_module = module;
        }
    }
    // Undoes whatever was registered. SetEvent may never have run or may have failed, so
    // m_anchorsJoined, m_markers and m_module each tell whether their removal is due.
    ~CEventFrame() {
        m_anchors.Release();
        if (m_anchorsJoined)
            AnchorPointRemoveNotify(this);
        LeaveMarkers();
        if (m_module)
            m_module->RemoveNotify(this);
        DestroyRows();
    }
    CEventFrame(const CEventFrame&) = delete;
    CEventFrame& operator=(const CEventFrame&) = delete;

    // The hover branch of FrameMessage depends on this registration.
    void Create(const FrameParam*) { FrameRegisterMsg(ThisFrame(), FRAME_MSG_HOVER_CHANGED); }

    // Ui::IAnchorPointNotify
    void OnAnchorPointsChanged(const AnchorPoint& point, uint32_t id) override {
        m_anchors.OnChanged(ThisFrame(), point, id);
    }

    // MarkerClient::IMarkerNotify
    void OnMarkerContextDestroyed() override { m_markers = nullptr; }
    // The first usable marker ends the search: TryMarker then takes this entry off the marker
    // notify list, in the middle of this very notification.
    void OnMarkerAdded(MarkerClient::IMarker* marker) override { TryMarker(marker); }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        const FrameId self = ThisFrame();
        switch (msgId) {
            case FRAME_MSG_MOUSE_DOWN:
                // A collapsed entry opens on a press anywhere on it. SetCollapsed turns the
                // title's mouse input off meanwhile, so the same click doesn't also reach the
                // title and toggle the entry back.
                if (m_collapsed)
                    SetCollapsed(false);
                break;
            case FRAME_MSG_MOUSE_OVER:
                if (const FrameMouseMsg* mouse = FrameMouseOverRecord(p1)) {
                    m_hovered = mouse->inside != 0;
                    // Child 0 is the tip; the lookup keeps repeated mouse-over messages from
                    // stacking up several.
                    if (m_hovered && m_collapsed && !FrameGetChild(self, 0))
                        CtlDialogCreateDefault(self, 0, 0, CtlTextProc, TextEncodeId(TEXT_COLLAPSED_TIP));
                    FrameInvalidateContent(self);
                }
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                // Child 1 is the title. Notifies from other children, such as the objective rows,
                // must not collapse the entry.
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                    rec && rec->childCode == 1 && rec->notifyId == OBL_NOTIFY_CLICKED)
                    SetCollapsed(!m_collapsed);
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    Build(*rec);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    Layout(*rec);
                break;
            case FRAME_MSG_HOVER_CHANGED:
                // OblHoverChange gives zero for no change, and otherwise its sign says whether to
                // switch the highlight on or off. Before SetEvent succeeds m_key is 0 and nothing
                // is highlighted.
                if (const int32_t change = OblHoverChange(self, FrameGetChild(self, 1), p1); change && m_key)
                    OblHighlightEventItems(m_key, change > 0);
                break;
            case FRAME_MSG_VISIBLE:
                m_anchors.OnVisible(self, p1.Value() != 0);
                break;
            case FRAME_MSG_RECT_CHANGED:
                m_anchors.OnSized(self);
                break;
            default:
                break;
        }
    }

    // Adds up the height for the offered width and writes the answer through p1; the return value
    // carries nothing. For example, an expanded untracked event without a description, with a 20
    // high title and one visible row of 30, comes to 15 + 20 + 10 + (30 + 4) = 79.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        const float width = query ? query->availableWidth : 280.0f;
        const bool major = m_event && m_event->IsTracked();
        float height = 15.0f;
        if (const FrameId description = FrameGetChild(ThisFrame(), 4))
            height += FrameMeasureNativeSize(description, {width - (major ? 10.0f : 44.0f), 0.0f}).y + 8.0f;
        // The level label takes its own width first and the title is measured in the rest. The
        // lower bound of 1 keeps that width positive when the label is wider than the entry.
        const FrameId level = FrameGetChild(ThisFrame(), 2);
        const float levelWidth = level ? FrameMeasureNativeSize(level, {0.0f, 0.0f}).x : 0.0f;
        const FrameId title = FrameGetChild(ThisFrame(), 1);
        height += title ? FrameMeasureNativeSize(title, {std::max(1.0f, width - levelWidth), 0.0f}).y : 0.0f;
        if (!m_collapsed) {
            if (!major)
                height += 10.0f;
            // Hidden rows take no space, here as in Layout.
            for (const Row& row : m_rows)
                if (const FrameId frame = FrameGetChild(ThisFrame(), row.code); frame && FrameIsShown(frame))
                    height += FrameMeasureNativeSize(frame, {width, 0.0f}).y + 4.0f;
        }
        OblAnswerSize(p1, {width, height});
        return 0;
    }

    // IEventFrame
    void SetCollapsed(bool collapse) override {
        // Expanding an entry that is already open would add a second set of rows.
        if (collapse == m_collapsed)
            return;
        const FrameId self = ThisFrame();
        // Must be set before AddRows, which returns at once while the entry is collapsed.
        m_collapsed = collapse;
        if (collapse) {
            // Collapsing destroys the rows instead of hiding them; expanding builds them anew from
            // the event's current objectives.
            DestroyRows();
        } else {
            AddRows();
        }
        if (const FrameId title = FrameGetChild(self, 1))
            FrameMouseEnable(title, collapse ? 0 : 0x11);
        if (const FrameId description = FrameGetChild(self, 4))
            FrameShow(description, !collapse);
        // The height depends on the rows, so the parent has to measure again as well as this entry
        // being laid out again.
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
    }
    // Ties the entry to its event and creates its children. Meant to succeed once per entry: the
    // children have fixed codes (1 title, 2 level, 3 attention ring, 4 description) and are
    // created without looking for earlier ones.
    void SetEvent(uint32_t eventKey) override {
        const FrameId self = ThisFrame();
        m_event = m_module ? m_module->GetEvent(eventKey) : nullptr;
        if (!eventKey || !m_event) {
            LogPrintf(LOG_ERROR, "Ui: an event entry for event %u, which the event module does not know", eventKey);
            // Needed for key 0, where the lookup might still have returned something; the rest of
            // the class takes a null m_event to mean there is nothing to show.
            m_event = nullptr;
            return;
        }
        // Set ahead of the steps below, as the marker search matches on m_key.
        m_key = eventKey;
        FrameMouseEnable(self, 0x11);
        const bool major = m_event->IsTracked();
        // Lives only until this function returns, so the title frames may use it during their
        // creation but must not keep the pointer.
        const TitleParams params = {major ? TITLE_MAJOR : TITLE_MINOR, TITLE_TYPE_EVENT, m_event};
        if (const FrameId title = FrameCreate(self, 0x130, 1, OblTitleProc, &params))
            FrameMouseEnable(title, 0x11);
        // Tracked events have no level label; NativeSize and Layout cope by testing for child 2.
        if (!major)
            FrameCreate(self, 0x630, 2, OblTitleProc, &params);
        AttentionAnimationCreate(self, 3, 0x100, -1);
        AnchorPointAddNotify(this);
        m_anchorsJoined = true;
        m_anchors.Take();
        AddRows();
        // An icon of the event's own comes first in Build, so markers are searched only when it
        // has none.
        if (!m_event->GetIconFileId())
            FindMarkerIcon();
        UpdateDescription();
    }
    // A name given here also blocks later markers, because TryMarker refuses once a name is set.
    void SetMarkerFilename(const wchar* filename) override {
        if (!filename || !filename[0]) {
            LogPrintf(LOG_ERROR, "Ui: an event entry is given an empty icon file name");
            return;
        }
        m_markerFilename = filename;
        FrameInvalidateContent(ThisFrame());
    }

    // EventClient::IEventBroadcastNotify
    void OnEventsReset() override {
        if (m_module)
            m_module->RemoveNotify(this);
        m_module = nullptr;
        // The event pointer came from the module and is dropped with it. Build, AddRows and
        // UpdateDescription test it, so a later redraw or expansion does not follow an old
        // pointer. m_key stays as it was.
        m_event = nullptr;
    }
    void OnEventText3Changed(uint32_t eventKey) override {
        if (eventKey == m_key)
            UpdateDescription();
    }

    bool Collapsed() const { return m_collapsed; }
    const std::u16string& MarkerFilename() const { return m_markerFilename; }
    bool HoldsAnchors() const { return m_anchors.Held(); }

private:
    // Tries the markers that exist already and starts listening for new ones only if none of them
    // fits.
    void FindMarkerIcon() {
        MarkerClient::IContext* markers = MarkerClientContext();
        if (!markers)
            return;
        std::vector<MarkerClient::IMarker*> found;
        markers->GetEventMarkers(m_key, &found);
        for (MarkerClient::IMarker* marker : found)
            if (TryMarker(marker))
                return;
        m_markers = markers;
        m_markers->AddNotify(this);
    }
    // A marker of the event that is not an escort location gives the icon.
    bool TryMarker(MarkerClient::IMarker* marker) {
        // The first icon found stays; later markers can't replace it.
        if (!marker || !m_markerFilename.empty())
            return false;
        if (marker->GetEventId() != m_key || marker->HasDefFlag22() || marker->IsEventEscortLocation())
            return false;
        const Content::CMarkerDef* def = marker->GetMarkerDef();
        if (!def) {
            LogPrintf(LOG_ERROR, "Ui: a marker of event %u has no definition", m_key);
            return false;
        }
        if (!def->m_FileIcon.str || !def->m_FileIcon.str[0])
            return false;
        m_markerFilename = def->m_FileIcon.str;
        // Ends the listening, as no further marker is needed. During the first scan m_markers is
        // still null and this does nothing.
        LeaveMarkers();
        FrameInvalidateContent(ThisFrame());
        return true;
    }
    void LeaveMarkers() {
        if (m_markers)
            m_markers->RemoveNotify(this);
        m_markers = nullptr;
    }


    struct Row {
        ObjectiveClient::IObjective* objective;
        int32_t code;
    };

    // Creates one row per objective of the event. An objective unknown to the objective module is
    // logged and skipped, and a row that couldn't be created isn't listed, so m_rows can be
    // shorter than the event's own list.
    void AddRows() {
        if (m_collapsed || !m_event)
            return;
        ObjectiveClient::IContext* objectives = ObjectiveClientContext();
        for (uint32_t i = 0; i < m_event->GetObjectiveCount(); ++i) {
            const uint32_t id = m_event->GetObjective(i);
            ObjectiveClient::IObjective* objective = objectives ? objectives->GetObjective(id) : nullptr;
            if (!objective) {
                LogPrintf(LOG_ERROR, "Ui: event %u lists objective %u, which the objective module does not know", m_key,
                          id);
                continue;
            }
            const int32_t code = m_nextCode++;
            const FrameId row = ObjectiveRowCreate(ThisFrame(), code, objective, 2);
            if (!row)
                continue;
            m_rows.push_back({objective, code});
            // Rows of objectives in a state other than 0 are created hidden but stay in m_rows, so
            // layout and measuring only have to test visibility.
            if (objective->GetState() != 0)
                FrameShow(row, false);
        }
    }

    void DestroyRows() {
        // Rows are found again by child code, so one that has already gone is simply passed over.
        for (const Row& row : m_rows)
            if (const FrameId frame = FrameGetChild(ThisFrame(), row.code))
                FrameDestroy(frame);
        m_rows.clear();
    }

    void UpdateDescription() {
        const wchar* description = m_event ? m_event->GetText3() : nullptr;
        // With no text yet, no label is created, and measuring and layout set nothing aside for
        // it.
        if (!description || !description[0])
            return;
        FrameId text = FrameGetChild(ThisFrame(), 4);
        if (!text)
            text = CreateLabel(ThisFrame(), 4, 4, 0xFFFFFFFFu, 0);
        UiSetServerText(text, description);
    }

    // Works from the top down: each block is placed in margins, which shrinks it for the next one.
    // The left inset of 34 on untracked events leaves room for the icon, which tracked events
    // don't draw.
    void Layout(const FrameLayoutRec& rec) const {
        const FrameId self = ThisFrame();
        const bool major = m_event && m_event->IsTracked();
        RectF margins = rec.content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, major ? 10.0f : 34.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, 15.0f);
        // Level and title share one line, so they are placed in a copy; margins itself then loses
        // the height of the taller of the two. The level goes first and the title gets what it
        // leaves.
        RectF header = margins;
        float height = 0.0f;
        if (const FrameId level = FrameGetChild(self, 2)) {
            FramePlaceInMargins(level, 0x98, &header, nullptr);
            height = FrameMeasureNativeSize(level, {0.0f, 0.0f}).y;
        }
        if (const FrameId title = FrameGetChild(self, 1)) {
            FramePlaceInMargins(title, 0x30, &header, nullptr);
            height = std::max(height, FrameMeasureNativeSize(title, {header.x1 - header.x0, 0.0f}).y);
        }
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, height);
        // A collapsed entry is just its header line.
        if (m_collapsed)
            return;
        if (!major)
            FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 25.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 10.0f);
        if (const FrameId description = FrameGetChild(self, 4)) {
            FramePlaceInMargins(description, 0x130, &margins, nullptr);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 4.0f);
        }
        for (const Row& row : m_rows) {
            const FrameId frame = FrameGetChild(self, row.code);
            if (!frame || !FrameIsShown(frame))
                continue;
            FrameMarginsParams placed = {};
            FramePlaceInMargins(frame, 0x114, &margins, &placed);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 4.0f);
            // The attention ring sits on the first row's left edge.
            if (row.code == OBL_OBJECTIVE_ROW_FIRST)
                OblCentreAttentionOn(self, 3, placed);
        }
    }

    // A first-list event's background: its second layer shows as far as the
    // entry is high (up to 472).
    void DrawMajorBackground(const RectF& rect) const {
        // The background is decoration: without a cache, a path or a material the entry is drawn
        // without it.
        Ui::IMaterialCache* cache = UiGetMaterialCache();
        wchar a[FILE_ID_PATH_CHARS] = {}, b[FILE_ID_PATH_CHARS] = {};
        if (!cache || !FileMakeIdPath(ART_MAJOR_BACKGROUND[0], a) || !FileMakeIdPath(ART_MAJOR_BACKGROUND[1], b))
            return;
        CIGrMaterial* material = cache->GetMaterial(a, b, SHADER_REVEAL);
        if (!material)
            return;
        constexpr Vec2 size = {OBL_MAJOR_BACKGROUND_SIZE, OBL_MAJOR_BACKGROUND_SIZE};
        RectF uv[2];
        OblEventMajorBackgroundUv(rect.y1 - rect.y0, uv);
        FrameContentParams item;
        item.Init();
        item.SetLayer(0);
        // One item carries both layers over the same rectangle; only their texture rectangles
        // differ, which is how the second layer can be revealed by height.
        item.SetMaterial(material, size);
        item.SetModelRect(rect);
        item.SetTextureRectAt(0, uv[0], size);
        item.SetTextureRectAt(1, uv[1], size);
        FrameAddContent(ThisFrame(), item);
        // GetMaterial's reference belongs to this function and is given up once the item has been
        // added.
        RefCountPtrRelease(material);
    }

    // Tracked events get a background while expanded, and neither icon nor highlight. Untracked
    // ones get an icon in both states.
    void Build(const FrameBuildContentRec& rec) const {
        if (!m_event)
            return;
        if (m_event->IsTracked()) {
            if (!m_collapsed)
                DrawMajorBackground(rec.content);
            return;
        }
        // Icon order: the event's own file id, then the marker's file name, then ART_EVENT_ICON.
        // The default is used only when both others are missing.
        if (m_event->GetIconFileId() || m_markerFilename.empty())
            OblDrawEntryIcon(ThisFrame(), m_event->GetIconFileId() ? m_event->GetIconFileId() : ART_EVENT_ICON,
                             rec.content, {64.0f, 64.0f});
        else
            OblDrawEntryIconFile(ThisFrame(), m_markerFilename.c_str(), rec.content, {64.0f, 64.0f});
        if (!m_collapsed && m_module) {
            // The highlight is left out when other events depend on this one; no list and an empty
            // list count alike.
            const std::vector<EventClient::IEvent*>* dependents = m_module->GetDependentEvents(m_key);
            if (!dependents || dependents->empty())
                OblDrawHighlight(ThisFrame(), ART_HIGHLIGHT, rec.content, m_hovered);
        }
    }

    EventClient::IContext* m_module = nullptr;
    MarkerClient::IContext* m_markers = nullptr;
    EventClient::IEvent* m_event = nullptr;
    std::u16string m_markerFilename;
    bool m_anchorsJoined = false;
    COblAnchorPair m_anchors{ANCHOR_ENTRY, ANCHOR_FIRST_ROW, OBL_OBJECTIVE_ROW_FIRST};
    std::vector<Row> m_rows;
    int32_t m_nextCode = OBL_OBJECTIVE_ROW_FIRST;
    uint32_t m_key = 0;
    bool m_hovered = false;
    bool m_collapsed = false;
};

void OblEventMajorBackgroundUv(float height, RectF out[2]) {
    // Source rows 12 .. 484 from the top of the art; the second layer's top
    // comes down as the entry grows, up to 472 high.
    constexpr float size = OBL_MAJOR_BACKGROUND_SIZE, top = 12.0f, bottom = 484.0f;
    // A height of 100 gives 484 - 100 = 384, so the second layer shows source rows 384 to 484. At
    // 472 the result is 12 and both layers cover the same rows. From 484 on, the bound holds it at
    // 0, keeping the rectangle inside the art.
    const float revealedTop = std::max(0.0f, bottom - height);
    // Rows count from the top of the art but v runs the other way, hence 1 - row / size, with the
    // lower row giving the smaller v.
    out[0] = {214.0f / size, 1.0f - bottom / size, 1.0f, 1.0f - top / size};
    out[1] = {214.0f / size, 1.0f - bottom / size, 1.0f, 1.0f - revealedTop / size};
}

int32_t OblEventFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CEventFrame>(hdr, p1, p2);
}

IEventFrame* OblEventFrameGet(FrameId entry) {
    // The class test must precede the cast: any frame id may be passed in, and one of another
    // class gives null.
    return FrameHasClass(entry, OblEventFrameProc) ? CEventFrame::FromFrameId(entry) : nullptr;
}

namespace {
const CEventFrame* EventFrameOf(FrameId entry) {
    return FrameHasClass(entry, OblEventFrameProc) ? CEventFrame::FromFrameId(entry) : nullptr;
}
}  // namespace

bool OblEventFrameIsCollapsed(FrameId entry) {
    const CEventFrame* object = EventFrameOf(entry);
    return object && object->Collapsed();
}

std::u16string OblEventFrameMarkerFilename(FrameId entry) {
    const CEventFrame* object = EventFrameOf(entry);
    return object ? object->MarkerFilename() : std::u16string();
}

bool OblEventFrameHoldsAnchors(FrameId entry) {
    const CEventFrame* object = EventFrameOf(entry);
    return object && object->HoldsAnchors();
}

//============================================================================
// Event-complete announcement
//============================================================================

class CEventCompleteFrame final : public TCtlInstance<CEventCompleteFrame> {
public:
    // Builds the announcement from the record passed at creation; level and key are copied, as the
    // pointer isn't kept. Without a record the frame stays bare and its key remains 0. Child codes
    // are 0 for the name, 1 for the tip and 2 for the status.
    void Create(const FrameParam* createParam) {
        const FrameId self = ThisFrame();
        const EventCompleteInfo* record = createParam ? createParam->As<const EventCompleteInfo>() : nullptr;
        if (!record)
            return;
        m_level = record->level;
        m_key = record->key;
        const bool success = record->flags & 1u;
        // Level 0 shows TEXT_RESULT_NONE whatever the success bit says, while the sound below
        // follows the bit alone: level 0 with the bit clear shows that text and plays
        // SOUND_FAILURE.
        const uint32_t status = m_level ? (success ? TEXT_RESULT_SUCCESS : TEXT_RESULT_FAILURE) : TEXT_RESULT_NONE;
        if (const FrameId text = CreateLabel(self, 2, 4, 0xFFFFFFFFu, 2))
            CtlTextSetText(text, TextEncodeId(status));
        if (const FrameId name = CreateLabel(self, 0, 18, TITLE_MINOR, 2))
            UiSetServerText(name, record->name.c_str());
        OblAnnouncementRewards(self, record->valueA, record->valueC, record->coins);
        FrameMouseEnable(self, 0x17);
        FrameTimerSet(self, TIMER_RESULT, RESULT_SECONDS);
        wchar cursor[FILE_ID_PATH_CHARS] = {};
        if (FileMakeIdPath(ART_RESULT_CURSOR, cursor))
            FrameSetCursorFile(self, cursor, 0, 0);
        AuPlayUiSound(success ? SOUND_SUCCESS : SOUND_FAILURE);
        m_art.Start(self);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        const FrameId self = ThisFrame();
        // The shared input handler sees each message first, and one it reports as handled goes no
        // further. It keeps its press state in m_pressed.
        if (OblAnnouncementInput(self, msgId, p1, &m_pressed))
            return;
        switch (msgId) {
            case FRAME_MSG_MOUSE_OVER:
                if (const FrameMouseMsg* mouse = FrameMouseOverRecord(p1)) {
                    m_hovered = mouse->inside != 0;
                    // Leaving the frame cancels a press, so it can't be completed after the
                    // pointer has gone out and come back.
                    if (!m_hovered)
                        m_pressed = false;
                    // Reads m_hovered, so it has to follow the assignment above.
                    Tooltip();
                    FrameInvalidateContent(self);
                }
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    m_art.Draw(self, rec->content, MedalFile(), m_hovered);
                break;
            case FRAME_MSG_HIT_TEST:
                // The answer depends on whether there is a medal, which level 0 lacks.
                COblMedalArt::AnswerHit(p1, MedalFile() != 0);
                break;
            case FRAME_MSG_ADVANCE:
                if (const float* seconds = p1.As<const float>())
                    m_art.Advance(self, *seconds);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    OblAnnouncementLayout(self, rec->content, 0, 2);
                break;
            default:
                break;
        }
    }

    int32_t NativeSize(FrameParam p1) {
        OblAnnouncementSize(ThisFrame(), p1, 0, 2);
        return 0;
    }

private:
    // Brings the tip in line with m_hovered: destroyed when the pointer is outside, created once
    // when it is inside. An existing tip is kept, so repeated mouse-over messages don't rebuild
    // it.
    void Tooltip() const {
        const FrameId self = ThisFrame();
        const FrameId tip = FrameGetChild(self, 1);
        if (!m_hovered) {
            if (tip)
                FrameDestroy(tip);
            return;
        }
        if (tip)
            return;
        // Level 5, for example, uses entry 3 here and ART_MEDALS[2] in MedalFile, so text and
        // medal are capped alike.
        const uint32_t level = TEXT_LEVELS[std::min(m_level, 3u)];
        const wchar* text = TextEncodeIdArgs(TEXT_RESULT_TIP, {TextParamString(13, TextEncodeId(level))});
        text = TextAppendId(TextAppendId(text, TEXT_TIP_MORE[0]), TEXT_TIP_MORE[1]);
        CtlDialogCreateDefault(self, 1, 0, CtlTextProc, text);
    }

    // Levels above 3 are shown as 3.
    uint32_t MedalFile() const { return m_level ? ART_MEDALS[std::min(m_level, 3u) - 1] : 0; }

public:
    uint32_t Key() const { return m_key; }
    const COblMedalArt& Art() const { return m_art; }

private:
    COblMedalArt m_art;
    uint32_t m_key = 0;
    uint32_t m_level = 0;
    bool m_pressed = false;
    bool m_hovered = false;
};

int32_t OblEventCompleteProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CEventCompleteFrame>(hdr, p1, p2);
}

// Gives 0 both for a frame of another class and for an announcement created without a record.
uint32_t OblEventCompleteGetKey(FrameId announcement) {
    const CEventCompleteFrame* object =
        FrameHasClass(announcement, OblEventCompleteProc) ? CEventCompleteFrame::FromFrameId(announcement) : nullptr;
    return object ? object->Key() : 0;
}

}  // namespace Ui::ObjectiveList
