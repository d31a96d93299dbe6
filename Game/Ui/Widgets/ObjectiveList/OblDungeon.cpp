/*
 * Shows a dungeon panel: a title line with one row below it per active dungeon event, and inside
 * each event row its name followed by its objective rows. The panel registers with the event
 * module and answers nearly every notification by destroying its event rows and building them
 * again from the module's event list, so rows are not updated in place. Both classes number their
 * variable children from a first code up to m_nextCode. Measuring, layout and teardown walk that
 * same range, so the heights counted in NativeSize have to match what layout places.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblDungeon.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/DynEvent/EventClient.h"
#include "Game/Objective/ObjectiveClient.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Alert/AlAnnouncement.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/ServerText.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ObjectiveList/OblBlocks.h"
#include "Game/Ui/Widgets/ObjectiveList/OblObjective.h"

#include <algorithm>

namespace Ui::ObjectiveList {
namespace {

constexpr uint32_t TITLE_COLOR = 0xFFC30000u;
constexpr uint32_t NAME_ACTIVE = 0xFFFFFFFFu;
constexpr uint32_t NAME_INACTIVE = 0xFF606060u;
constexpr uint32_t ART_ICON = 111608;
constexpr uint32_t ART_HIGHLIGHT = 111607;
constexpr uint32_t ANCHOR_PANEL = 5;
constexpr uint32_t ANCHOR_FIRST_ROW = 6;
constexpr int32_t CHILD_TITLE = 0;
// Must lie outside the range of event row codes, because a rebuild destroys whatever child it
// finds from OBL_DUNGEON_ROW_FIRST up to m_nextCode.
constexpr int32_t CHILD_ATTENTION = 2;
constexpr int32_t ROW_CHILD_NAME = 1;

}  // namespace

//============================================================================
// Event row
//============================================================================

class CDungeonEvent final : public TCtlInstance<CDungeonEvent> {
public:
    // Makes only the name child, with no text yet. The row stays without content until the panel
    // calls SetEvent on it straight after creation.
    void Create(const FrameParam*) {
        const FrameId name = FrameCreate(ThisFrame(), 0x30, ROW_CHILD_NAME, CtlTextProc, nullptr);
        FrameMouseEnable(name, 0);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        // One margins rectangle is handed from call to call, so the name takes its place first and
        // the objective rows follow in code order.
        RectF margins = rec->content;
        if (const FrameId name = FrameGetChild(ThisFrame(), ROW_CHILD_NAME))
            FramePlaceInMargins(name, 0x114, &margins, nullptr);
        // A code in the range may have no frame, since the counter advances even if creating the
        // row failed. Hidden rows are skipped here and in NativeSize alike, so they take up no
        // room.
        for (int32_t code = OBL_DUNGEON_OBJECTIVE_FIRST; code < m_nextCode; ++code)
            if (const FrameId row = FrameGetChild(ThisFrame(), code); row && FrameIsShown(row))
                FramePlaceInMargins(row, 0x118, &margins, nullptr);
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        // Without a query record the row is measured at a width of 280.
        const float w = query ? query->availableWidth : 280.0f;
        float height = 0.0f;
        if (const FrameId name = FrameGetChild(ThisFrame(), ROW_CHILD_NAME))
            height += FrameMeasureNativeSize(name, {w, 0.0f}).y;
        for (int32_t code = OBL_DUNGEON_OBJECTIVE_FIRST; code < m_nextCode; ++code)
            if (const FrameId row = FrameGetChild(ThisFrame(), code); row && FrameIsShown(row))
                height += FrameMeasureNativeSize(row, {w, 0.0f}).y;
        OblAnswerSize(p1, {w, height});
        return 0;
    }

    void SetEvent(EventClient::IEvent* event) {
        const FrameId self = ThisFrame();
        m_event = event;
        m_key = event->GetEventKey();
        // Flag bit 6 decides which bit governs objectives. With bit 6 set the row shows and bit 4
        // chooses whether objectives are listed, so bit 6 alone gives just a name. With bit 6
        // clear, bit 3 switches row and objectives together. With bits 3 and 6 both clear the
        // whole row is hidden.
        const bool shown = event->IsFlagBit6Set() || event->IsFlagBit3Set();
        const bool objectives = event->IsFlagBit6Set() ? event->IsFlagBit4Set() : event->IsFlagBit3Set();
        FrameShow(self, shown);
        if (const FrameId name = FrameGetChild(self, ROW_CHILD_NAME)) {
            FrameShow(name, shown);
            UiSetServerText(name, event->GetNameText());
            const uint32_t color = event->IsActive() ? NAME_ACTIVE : NAME_INACTIVE;
            FrameSendMsg(name, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
            const uint32_t flags = 0x40;
            FrameSendMsg(name, CTL_TEXT_MSG_SET_TEXT_FORMAT, flags, nullptr);
            CtlTextSetStyle(name, 5);
        }
        if (!objectives || !event->IsActive())
            return;
        for (int32_t code = OBL_DUNGEON_OBJECTIVE_FIRST; code < m_nextCode; ++code)
            if (const FrameId row = FrameGetChild(self, code))
                FrameDestroy(row);
        // Restarting the count is valid only after the loop above has destroyed the frames that
        // held these codes.
        m_nextCode = OBL_DUNGEON_OBJECTIVE_FIRST;
        ObjectiveClient::IContext* module = ObjectiveClientContext();
        for (uint32_t i = 0; i < event->GetObjectiveCount(); ++i) {
            // A missing objective module gives null here too, so each listed objective is then
            // logged and skipped. Skipping happens before m_nextCode advances, so unknown
            // objectives use up no code.
            ObjectiveClient::IObjective* objective = module ? module->GetObjective(event->GetObjective(i)) : nullptr;
            if (!objective) {
                LogPrintf(LOG_ERROR,
                          "Ui: dungeon event %u lists objective %u, which the objective module does not know", m_key,
                          event->GetObjective(i));
                continue;
            }
            // An objective whose state is not 0 still gets a frame and a code, but stays hidden
            // and adds no height.
            const FrameId row = ObjectiveRowCreate(self, m_nextCode++, objective, 0);
            if (row && objective->GetState() != 0)
                FrameShow(row, false);
        }
    }

    uint32_t Key() const { return m_key; }

private:
    EventClient::IEvent* m_event = nullptr;
    uint32_t m_key = 0;
    int32_t m_nextCode = OBL_DUNGEON_OBJECTIVE_FIRST;
};

int32_t OblDungeonEventProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CDungeonEvent>(hdr, p1, p2);
}

uint32_t OblDungeonEventKey(FrameId row) {
    // The class test has to come before FromFrameId, which is meant for frames run by this
    // procedure. A frame of another class yields 0, the same value a row has before SetEvent.
    const CDungeonEvent* object = FrameHasClass(row, OblDungeonEventProc) ? CDungeonEvent::FromFrameId(row) : nullptr;
    return object ? object->Key() : 0;
}

//============================================================================
// Panel
//============================================================================

class COblDungeon final : public TCtlInstance<COblDungeon>,
                          public EventClient::IEventBroadcastNotify,
                          public Ui::IAnchorPointNotify {
public:
    COblDungeon() {
        // Registration happens in the constructor, the one place that sets m_module to a context.
        // The pointer therefore also records that this object is registered.
        if ((m_module = EventClientContext()))
            m_module->AddNotify(this);
    }
    ~COblDungeon() {
        m_anchors.Release();
        // Anchor notifications are joined in Create, not in the constructor, so an object
        // destroyed before Create must not try to leave them.
        if (m_anchorsJoined)
            AnchorPointRemoveNotify(this);
        if (m_module)
            m_module->RemoveNotify(this);
    }
    // The notifiers hold this object's address, and the destructor releases anchors and
    // registrations. A copy would undo those of the original.
    COblDungeon(const COblDungeon&) = delete;
    COblDungeon& operator=(const COblDungeon&) = delete;

    void Create(const FrameParam*) {
        AnchorPointAddNotify(this);
        m_anchorsJoined = true;
        UpdateTitle();
        m_anchors.Take();
        RebuildEventRows();
    }

    // Ui::IAnchorPointNotify
    void OnAnchorPointsChanged(const AnchorPoint& point, uint32_t id) override {
        m_anchors.OnChanged(ThisFrame(), point, id);
    }
    bool HoldsAnchors() const { return m_anchors.Held(); }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        const FrameId self = ThisFrame();
        switch (msgId) {
            case FRAME_MSG_MOUSE_OVER:
                if (const FrameMouseMsg* mouse = FrameMouseOverRecord(p1)) {
                    m_hovered = mouse->inside != 0;
                    // The highlight is drawn from m_hovered when content is built, so a change of
                    // hover needs the content invalidated to become visible.
                    FrameInvalidateContent(self);
                }
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                    OblDrawEntryIcon(self, ART_ICON, rec->content, {64.0f, 64.0f});
                    OblDrawHighlight(self, ART_HIGHLIGHT, rec->content, m_hovered);
                }
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    Layout(*rec);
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

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        const float w = query ? query->availableWidth : 280.0f;
        // The constants mirror Layout: 15 below, 10 above the rows, 34 to the left of the title,
        // 34 + 25 = 59 to the left of the rows, and 4 after each visible row. A title 20 high and
        // two rows of 30 give 25 + 20 + 34 + 34 = 113. Change both places together.
        float height = 15.0f + 10.0f;
        if (const FrameId title = FrameGetChild(ThisFrame(), CHILD_TITLE))
            height += FrameMeasureNativeSize(title, {std::max(1.0f, w - 34.0f), 0.0f}).y;
        for (int32_t code = OBL_DUNGEON_ROW_FIRST; code < m_nextCode; ++code)
            if (const FrameId row = FrameGetChild(ThisFrame(), code); row && FrameIsShown(row))
                height += FrameMeasureNativeSize(row, {std::max(1.0f, w - 59.0f), 0.0f}).y + 4.0f;
        OblAnswerSize(p1, {w + 24.0f, height});
        return 0;
    }

    // EventClient::IEventBroadcastNotify
    void OnEventStarted(uint32_t eventKey) override {
        EventClient::IEvent* event = m_module ? m_module->GetEvent(eventKey) : nullptr;
        if (!event) {
            LogPrintf(LOG_ERROR, "Ui: the dungeon panel hears of event %u, which the event module does not know",
                      eventKey);
            return;
        }
        // Events outside the dungeon cause neither a rebuild nor an announcement. The handlers
        // below don't look at the key and rebuild regardless.
        if (!event->IsDungeonEvent())
            return;
        RebuildEventRows();
        if (const wchar* name = UiServerTextCoded(event->GetNameText())) {
            // The record lives on the stack, so receivers must read it before the broadcast
            // returns. No announcement goes out if the name yields no coded text.
            const AnnouncementRequestRec record = {0, name, 5, 55, 0, ANNOUNCEMENT_RGBA};
            FrameBroadcastMsg(UI_MSG_ANNOUNCEMENT_REQUEST, &record, nullptr);
        }
    }
    void OnEventStopped(uint32_t, uint32_t) override { RebuildEventRows(); }
    void OnEventEntered(uint32_t) override { RebuildEventRows(); }
    void OnEventFlag4Set(uint32_t) override { RebuildEventRows(); }
    void OnEventLeft(uint32_t) override { RebuildEventRows(); }
    void OnEventLocationSet(uint32_t) override { RebuildEventRows(); }
    void OnEventsReset() override {
        // Unregistering needs the pointer, so it comes before the clearing. Afterwards the
        // destructor won't unregister again, and title updates and rebuilds take their null-module
        // paths. Nothing sets m_module again, so this panel receives no further event
        // notifications.
        if (m_module)
            m_module->RemoveNotify(this);
        m_module = nullptr;
    }
    void OnDungeonTextChanged() override {
        UpdateTitle();
        RebuildEventRows();
        AttentionAnimationCreate(ThisFrame(), CHILD_ATTENTION, 0x200, 0);
    }

private:
    // Creates the title on the first call and sends new text to the existing frame on later ones.
    // A null module, blank source text or failed coding all end in an empty string, so the title
    // is never given a null pointer.
    void UpdateTitle() {
        const FrameId self = ThisFrame();
        const wchar* source = m_module ? m_module->GetDungeonText() : nullptr;
        const wchar* text = source && source[0] ? UiServerTextCoded(source) : nullptr;
        if (!text)
            text = u"";
        if (const FrameId title = FrameGetChild(self, CHILD_TITLE)) {
            FrameSendMsg(title, OBL_MSG_71, text, nullptr);
            return;
        }
        const TitleParams params = {TITLE_COLOR, TITLE_TYPE_TEXT, text};
        if (const FrameId title = FrameCreate(self, 0x930, CHILD_TITLE, OblTitleProc, &params))
            FrameMouseEnable(title, 0x11);
    }

    // Throws away all event rows and recreates them from the module's current list. Pointers or
    // ids of rows kept from before the call are stale afterwards.
    void RebuildEventRows() {
        const FrameId self = ThisFrame();
        for (int32_t code = OBL_DUNGEON_ROW_FIRST; code < m_nextCode; ++code)
            if (const FrameId row = FrameGetChild(self, code))
                FrameDestroy(row);
        m_nextCode = OBL_DUNGEON_ROW_FIRST;
        // With no module the old rows are still removed, but none are created.
        if (!m_module)
            return;
        uint32_t index = 0;
        // The loop body never changes index, so progress depends on GetNextEvent advancing it,
        // including when continue skips an event.
        while (EventClient::IEvent* event = m_module->GetNextEvent(index)) {
            if (!event->IsDungeonEvent() || !event->IsActive() || event->IsFlagBit2Set())
                continue;
            const FrameId row = FrameCreate(self, 0x30, m_nextCode++, OblDungeonEventProc, nullptr);
            if (CDungeonEvent* object = row ? CDungeonEvent::FromFrameId(row) : nullptr)
                object->SetEvent(event);
        }
        // Row count and row heights may both have changed, so the panel's own size has to be
        // measured again as well as its children placed.
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
    }

    void Layout(const FrameLayoutRec& rec) const {
        const FrameId self = ThisFrame();
        RectF margins = rec.content;
        // Order matters: the left and bottom strips come off before the title is placed, and the
        // row indent and top gap only after it. From a content width of 280 the title gets 246 and
        // the rows 280 - 34 - 25 = 221.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 34.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, 15.0f);
        if (const FrameId title = FrameGetChild(self, CHILD_TITLE))
            FramePlaceInMargins(title, 0x130, &margins, nullptr);
        // Stops once the remaining area is inverted, leaving the rows unplaced. An area of exactly
        // zero width or height still goes on.
        if (margins.x1 < margins.x0 || margins.y1 < margins.y0)
            return;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 25.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 10.0f);
        for (int32_t code = OBL_DUNGEON_ROW_FIRST; code < m_nextCode; ++code)
            if (const FrameId row = FrameGetChild(self, code); row && FrameIsShown(row)) {
                FrameMarginsParams placed = {};
                FramePlaceInMargins(row, 0x114, &margins, &placed);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 4.0f);
                // The attention effect follows the first code, not the first visible row. If that
                // row is hidden, this pass doesn't centre the effect, even when later rows are
                // shown.
                if (code == OBL_DUNGEON_ROW_FIRST)
                    OblCentreAttentionOn(self, CHILD_ATTENTION, placed);
            }
    }

    EventClient::IContext* m_module = nullptr;
    int32_t m_nextCode = OBL_DUNGEON_ROW_FIRST;
    // Holds the first row's code, not its frame. Each rebuild starts again at that code, so it
    // refers to the new first row without being updated.
    COblAnchorPair m_anchors{ANCHOR_PANEL, ANCHOR_FIRST_ROW, OBL_DUNGEON_ROW_FIRST};
    bool m_anchorsJoined = false;
    bool m_hovered = false;
};

int32_t OblDungeonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<COblDungeon>(hdr, p1, p2);
}

bool OblDungeonHoldsAnchors(FrameId panel) {
    // Answers false for a frame of another class, so callers can't tell that apart from a panel
    // without its anchors.
    const COblDungeon* object = FrameHasClass(panel, OblDungeonProc) ? COblDungeon::FromFrameId(panel) : nullptr;
    return object && object->HoldsAnchors();
}

}  // namespace Ui::ObjectiveList
