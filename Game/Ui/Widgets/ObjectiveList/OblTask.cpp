/*
 * Turns the controlled player's task regions into tracker frames and task-complete announcements.
 * The same game notifications feed two paths: CTaskManager queues a record when a sub-region is
 * removed and hands records out through ITaskCompleteNotify, while a region's entry adds and
 * removes rows as its sub-regions become tracked or untracked. A row opens and restarts its
 * countdown when its own sub-region reports progress or when the entry passes a refresh down. The
 * game objects are not owned here, so a listener unregisters in its destructor or when told that
 * its source is being destroyed, whichever comes first. The announcement frame listens to no game
 * object and is filled once, from the record it is created with.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblTask.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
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

constexpr uint32_t TASK_COLOR = 0xFFFFC957u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t SOUND_ROW = 148;
// Both timer ids can be 0 because each is set on a different frame: this one on a task row, the
// next on an announcement.
constexpr uint32_t TIMER_COLLAPSE = 0;
constexpr uint32_t TIMER_RESULT = 0;
constexpr float RESULT_SECONDS = 300.0f;
constexpr uint32_t MAP_TYPE_TOGGLING = 5;
constexpr uint32_t TEXT_TIP_COLLAPSED = 48153;
constexpr uint32_t TEXT_COMPLETE = 47283;
constexpr uint32_t TEXT_RESULT_TIP = 49019;
constexpr uint32_t ART_ROW_ICON = 37627;
constexpr uint32_t ART_TASK_MEDAL = 111615;
constexpr uint32_t ANCHOR_TASK = 10;

// Gives null when there is no character context or no controlled player, so callers must test the
// result before registering.
CharClient::CTaskMgr* ControlledTaskMgr() {
    const CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    return player ? player->GetTaskMgr() : nullptr;
}

FrameId CreateLabel(FrameId parent, int32_t code, int32_t style, uint32_t color) {
    const FrameId text = FrameCreate(parent, 0x10, code, CtlTextProc, nullptr);
    if (!text)
        return 0;
    CtlTextSetStyle(text, style);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    // The label gives up the mouse, leaving hover and clicks to the announcement frame beneath it.
    FrameMouseEnable(text, 0);
    FrameSetZOrder(text, 2);
    return text;
}

}  // namespace

//============================================================================
// Task manager
//============================================================================

CTaskManager::CTaskManager(ITaskCompleteNotify* notify) : m_notify(notify) {
    m_mgr = ControlledTaskMgr();
    // Without a controlled player the object stays usable but idle: Follow can still add regions
    // later, and the destructor skips the manager.
    if (!m_mgr)
        return;
    m_mgr->RegisterNotify(this);
    for (uint32_t i = 0; i < m_mgr->GetTaskRegionCount(); ++i)
        Follow(m_mgr->GetTaskRegion(i));
}

CTaskManager::~CTaskManager() {
    // Null here means that OnTaskMgrDestroyed has already ended this registration.
    if (m_mgr)
        m_mgr->UnregisterNotify(this);
    // Records still waiting are owned by the queue and die unshown. The regions below are only
    // borrowed, so they are unregistered and not deleted.
    for (uint32_t i = 0; i < m_queue.Count(); ++i)
        delete m_queue[i];
    for (uint32_t i = 0; i < m_regions.Count(); ++i)
        m_regions[i]->UnregisterNotify(this);
}

void CTaskManager::Follow(CharClient::CTaskRegion* region) {
    if (!region)
        return;
    // A region may be offered more than once, by the constructor and again by a caller. The scan
    // keeps it to one registration and one list entry, which OnTaskRegionDestroyed relies on when
    // it stops at the first match.
    for (uint32_t i = 0; i < m_regions.Count(); ++i)
        if (m_regions[i] == region)
            return;
    region->RegisterNotify(this);
    m_regions.Add(region);
}

void CTaskManager::ShowNext() {
    if (!m_queue.Count())
        return;
    // The record leaves the queue before the callback, so a nested ShowNext cannot meet it again.
    // With no listener it is simply dropped.
    TaskCompleteInfo* record = m_queue.Pop();
    if (m_notify)
        m_notify->TaskCompleteShow(*record);
    // The listener was lent a reference that ends here, so whatever it wants to keep must be
    // copied during TaskCompleteShow.
    delete record;
}

void CTaskManager::OnTaskRegionDestroyed(CharClient::CTaskRegion* region) {
    for (uint32_t i = 0; i < m_regions.Count(); ++i)
        if (m_regions[i] == region) {
            region->UnregisterNotify(this);
            // The order of m_regions carries no meaning, so an unordered delete will do. It
            // disturbs the indices, hence the return straight after it.
            m_regions.DeleteUnordered(i);
            return;
        }
}

void CTaskManager::OnSubRegionRemoved(CharClient::CTaskRegion*, CharClient::CTaskSubRegion* subRegion, uint32_t a,
                                      uint32_t b, uint32_t c) {
    if (!subRegion)
        return;
    const wchar* name = subRegion->GetName();
    // The name is copied into the record because the record may wait in the queue longer than the
    // sub-region exists. A null name becomes an empty one.
    m_queue.Add(new TaskCompleteInfo{a, b, c, subRegion->GetCommonDefValue(), name ? name : u""});
    // Raised after the record is queued, so the listener can call ShowNext from inside this
    // callback and find it there.
    if (m_notify)
        m_notify->TaskCompleteReady();
}

void CTaskManager::OnTaskMgrDestroyed(CharClient::CTaskMgr* mgr) {
    // The null test matters once m_mgr has been cleared: a null argument would then compare equal
    // and the next line would call through a null pointer.
    if (mgr != m_mgr || !mgr)
        return;
    m_mgr->UnregisterNotify(this);
    m_mgr = nullptr;
}

//============================================================================
// Task row
//============================================================================

struct SubTaskParams {
    uint32_t regionId;
    CharClient::CTaskSubRegion* subRegion;
    int32_t code;
};

// One task's row. Its child codes are 0 for the attention animation, 1 for the title that takes
// clicks, 2 for the second title frame that is measured as the level, 3 for the objective and 4
// for the tip. Methods look children up by code each time and accept that one may be missing.
class CSubTaskFrameProc final : public TCtlInstance<CSubTaskFrameProc>, public CharClient::ITaskMgrNotify {
public:
    ~CSubTaskFrameProc() { Leave(); }

    void Create(const FrameParam* createParam) {
        const FrameId self = ThisFrame();
        const SubTaskParams* params = createParam ? createParam->As<const SubTaskParams>() : nullptr;
        // A rejected row keeps its null pointers and gets no children, no timer and no
        // registration, so the later methods find nothing to work on.
        if (!params || !params->subRegion || !params->subRegion->IsTracked()) {
            LogPrintf(LOG_ERROR, "Ui: a task row for a task the player is not at");
            return;
        }
        m_regionId = params->regionId;
        m_subRegion = params->subRegion;
        // The assignment inside the condition is intended. A row without a manager is still built,
        // but it hears of no progress and skips item highlighting.
        if ((m_mgr = ControlledTaskMgr()))
            m_mgr->RegisterNotify(this);
        const TitleParams title = {TASK_COLOR, TITLE_TYPE_TASK, m_subRegion};
        if (const FrameId frame = FrameCreate(self, 0x130, 1, OblTitleProc, &title))
            FrameMouseEnable(frame, 0x11);
        FrameCreate(self, 0x1630, 2, OblTitleProc, &title);
        ObjectiveClient::IContext* objectives = ObjectiveClientContext();
        // The objective may be unknown to the client, in which case child 3 does not exist. That
        // is why each later use looks it up and tests it first.
        if (ObjectiveClient::IObjective* objective =
                objectives ? objectives->GetObjective(m_subRegion->GetSubRegionValue()) : nullptr)
            ObjectiveRowCreate(self, OBL_TASK_ROW_OBJECTIVE, objective, 3);
        AttentionAnimationCreate(self, 0, 0, -1);
        FrameTimerSet(self, TIMER_COLLAPSE, OBL_TASK_ROW_SECONDS);
        AuPlayUiSound(SOUND_ROW);
        FrameMouseEnable(self, 0x11);
        FrameRegisterMsg(self, FRAME_MSG_HOVER_CHANGED);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        const FrameId self = ThisFrame();
        switch (msgId) {
            case FRAME_MSG_TIMER:
                if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>();
                    timer && timer->timerId == TIMER_COLLAPSE)
                    SetCollapsed(true, false);
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                    rec && rec->childCode == 1 && rec->notifyId == OBL_NOTIFY_CLICKED)
                    Toggle();
                break;
            case FRAME_MSG_MOUSE_DOWN:
                if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
                    mouse && mouse->button == 0 && m_collapsed)
                    Toggle();
                break;
            case FRAME_MSG_MOUSE_OVER:
                if (const FrameMouseMsg* mouse = FrameMouseOverRecord(p1);
                    mouse && mouse->inside && m_collapsed && !FrameGetChild(self, 4))
                    CtlDialogCreateDefault(self, 4, 0, CtlTextProc, TextEncodeId(TEXT_TIP_COLLAPSED));
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                    OblDrawEntryIcon(self, ART_ROW_ICON, rec->content, {32.0f, 32.0f});
                }
                break;
            case FRAME_MSG_HOVER_CHANGED:
                // The change is zero when hovering neither began nor ended, positive on entry and
                // negative on exit. After the manager has gone, m_subRegion is no longer passed
                // on.
                if (const int32_t change = OblHoverChange(self, FrameGetChild(self, 1), p1); change && m_mgr)
                    OblHighlightTaskItems(m_subRegion, change > 0);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    Layout(*rec);
                break;
            default:
                break;
        }
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        const float w = query ? query->availableWidth : 280.0f;
        auto measure = [&](int32_t code, float width) {
            const FrameId child = FrameGetChild(ThisFrame(), code);
            return child ? FrameMeasureNativeSize(child, {std::max(1.0f, width), 0.0f}) : Vec2{0.0f, 0.0f};
        };
        // The level is measured first because the title gets what it leaves. At a width of 280 the
        // level is offered 236, and if it takes 20 the title is offered 280 - 44 - 20 - 10 = 206.
        // A missing child counts as zero, and widths are held to at least 1.
        const Vec2 level = measure(2, w - 44.0f);
        const Vec2 title = measure(1, w - 44.0f - level.x - 10.0f);
        // The heights must match what Layout consumes: 15 at the bottom, the taller of the two
        // header parts, then 5 and the objective while open. A header of 20 and an objective of 30
        // give 35 closed and 70 open.
        float height = 15.0f + std::max(level.y, title.y);
        if (!m_collapsed)
            height += measure(OBL_TASK_ROW_OBJECTIVE, w - 25.0f).y + 5.0f;
        OblAnswerSize(p1, {w, height});
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        if (hdr.msgId == OBL_MSG_71)
            Refresh();
    }

    // CharClient::ITaskMgrNotify
    void OnSubRegionEvent(CharClient::CTaskMgr*, CharClient::CTaskRegion*, CharClient::CTaskSubRegion* subRegion,
                          uint32_t) override {
        // The manager reports progress for all its tasks, so each row has to pick out its own.
        if (subRegion != m_subRegion || !subRegion)
            return;
        // The limit is per row object. Progress one to three finds 0, 1 and 2 here and is
        // announced, while the fourth finds 3 and is not. A row made again on re-entry starts from
        // 0.
        if (m_announced < OBL_TASK_ANNOUNCED_MAX) {
            const wchar* text = UiServerTextCoded(subRegion->GetShortText());
            if (text) {
                // The record lives on the stack for the length of the broadcast, so receivers must
                // copy what they keep.
                const AnnouncementRequestRec record = {120, text, 10, 55, 24, ANNOUNCEMENT_RGBA};
                FrameBroadcastMsg(UI_MSG_ANNOUNCEMENT_REQUEST, &record, nullptr);
            }
            // Counted even when there was no text to announce.
            ++m_announced;
        }
        // Outside the limit on purpose: progress that is no longer announced still opens the row
        // and restarts its countdown.
        Refresh();
        if (const FrameId row = FrameGetChild(ThisFrame(), OBL_TASK_ROW_OBJECTIVE))
            CtlSendMsg73(row);
    }
    void OnTaskMgrDestroyed(CharClient::CTaskMgr* mgr) override {
        if (mgr == m_mgr)
            Leave();
    }

    const CharClient::CTaskSubRegion* SubRegion() const { return m_subRegion; }
    bool Collapsed() const { return m_collapsed; }

private:
    void Leave() {
        if (m_mgr)
            m_mgr->UnregisterNotify(this);
        // Clearing the pointer makes a second call harmless, as when the destructor runs after
        // OnTaskMgrDestroyed. Non-null therefore means registered.
        m_mgr = nullptr;
    }

    // Collapsing by the timer leaves the title taking clicks; a click's
    // collapse takes them away.
    void SetCollapsed(bool collapse, bool titleFollows = true) {
        const FrameId self = ThisFrame();
        m_collapsed = collapse;
        if (const FrameId row = FrameGetChild(self, OBL_TASK_ROW_OBJECTIVE))
            FrameShow(row, !collapse);
        // Opening gives the title its mouse flags back however the row was closed, because the
        // opening calls leave titleFollows at its default.
        if (const FrameId title = FrameGetChild(self, 1); title && titleFollows)
            FrameMouseEnable(title, collapse ? 0 : 0x11);
        // The row's own height changes with the objective, so its measured size has to be renewed
        // as well as its layout; the entry above stacks rows by that size.
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
    }

    void Refresh() {
        if (m_collapsed)
            SetCollapsed(false);
        // The old countdown is removed before a new one starts, so the full 60 s run from now.
        // Progress 50 s after creation moves the closing from 60 s to 110 s.
        FrameTimerKill(ThisFrame(), TIMER_COLLAPSE);
        FrameTimerSet(ThisFrame(), TIMER_COLLAPSE, OBL_TASK_ROW_SECONDS);
    }

    void Toggle() {
        if (MissionGetCurrentMapType() != MAP_TYPE_TOGGLING)
            return;
        // The countdown is left alone: a row closed and reopened by clicks within its first 20 s
        // still closes at 60 s.
        SetCollapsed(!m_collapsed);
    }

    void Layout(const FrameLayoutRec& rec) const {
        const FrameId self = ThisFrame();
        RectF margins = rec.content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 34.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, 15.0f);
        // The header parts are placed in a copy, so that the space they take sideways is not lost
        // to the objective, which is laid out from margins below them.
        RectF header = margins;
        float height = 0.0f;
        if (const FrameId level = FrameGetChild(self, 2)) {
            // Placed before the title so that the title gets the width left over, in the same
            // order as NativeSize measures them.
            FramePlaceInMargins(level, 0x98, &header, nullptr);
            height = FrameMeasureNativeSize(level, {0.0f, 0.0f}).y;
        }
        if (const FrameId title = FrameGetChild(self, 1)) {
            FrameMarginsParams placed = {};
            FramePlaceInMargins(title, 0x30, &header, &placed);
            height = std::max(height, FrameMeasureNativeSize(title, {header.x1 - header.x0, 0.0f}).y);
            // Needs the rectangle that placing the title has just filled in, so it cannot move
            // above that call.
            OblCentreAttentionOn(self, 0, placed);
        }
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, height);
        // The objective is hidden while collapsed and needs no place.
        if (m_collapsed)
            return;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 25.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 5.0f);
        if (const FrameId row = FrameGetChild(self, OBL_TASK_ROW_OBJECTIVE))
            FramePlaceInMargins(row, 0x114, &margins, nullptr);
    }

    CharClient::CTaskMgr* m_mgr = nullptr;
    // Borrowed, and compared by address to recognise events. The entry destroys the row when this
    // sub-region is untracked or removed.
    CharClient::CTaskSubRegion* m_subRegion = nullptr;
    uint32_t m_regionId = 0;
    uint32_t m_announced = 0;
    bool m_collapsed = false;
};

int32_t OblSubTaskFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CSubTaskFrameProc>(hdr, p1, p2);
}

//============================================================================
// Region entry
//============================================================================

class CTaskFrameProc final : public TCtlInstance<CTaskFrameProc>, public CharClient::ITaskRegionNotify {
public:
    ~CTaskFrameProc() { Leave(); }

    void Create(const FrameParam* createParam) {
        CharClient::CTaskRegion* region = createParam ? createParam->As<CharClient::CTaskRegion>() : nullptr;
        if (!region) {
            LogPrintf(LOG_ERROR, "Ui: a task entry without its region");
            return;
        }
        // Must be set before the first AddRow, which reads the region's id through it.
        m_taskRegion = region;
        region->RegisterNotify(this);
        // Picks up only the tasks that are tracked already; later ones arrive through
        // OnSubRegionTracked.
        for (uint32_t i = 0; i < region->GetSubRegionCount(); ++i)
            if (CharClient::CTaskSubRegion* sub = region->GetSubRegion(i); sub && sub->IsTracked())
                AddRow(sub);
        AnchorPointSetFlags(ANCHOR_TASK, ANCHOR_POINT_FLAG_SHOWN);
        AttentionAnimationCreate(ThisFrame(), 0, 0x100, -1);
    }
    // Takes back the flag that Create set, so the anchor is not left shown after the entry has
    // gone.
    void Teardown() { AnchorPointSetFlags(ANCHOR_TASK, 0); }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF margins = rec->content;
        for (const Row& row : m_rows)
            if (const FrameId frame = FrameGetChild(ThisFrame(), row.code)) {
                // Each row is preceded by a gap of 5, the first one included. Rows stack in the
                // order of m_rows, which is the order in which they were added.
                FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 5.0f);
                FramePlaceInMargins(frame, 0x114, &margins, nullptr);
            }
        const Vec2 size = FrameGetSize(ThisFrame());
        // Set again on each layout because the centre moves with the number and height of the
        // rows. An entry of 300 by 100 gives (150, 50).
        AnchorPointSetFromFrame(ThisFrame(), ANCHOR_TASK, {size.x * 0.5f, size.y * 0.5f});
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        const float w = query ? query->availableWidth : 280.0f;
        Vec2 size = {0.0f, 0.0f};
        for (const Row& row : m_rows)
            if (const FrameId frame = FrameGetChild(ThisFrame(), row.code)) {
                // Rows are measured 10 narrower than the entry and the 10 is added back in the
                // answer. At 300 they are offered 290, and rows 40 and 60 high give 40 + 5 + 60 +
                // 5 = 110. With no rows the answer is 10 by 0.
                const Vec2 s = FrameMeasureNativeSize(frame, {std::max(1.0f, w - 10.0f), 0.0f});
                size.x = std::max(size.x, s.x);
                size.y += s.y + 5.0f;
            }
        OblAnswerSize(p1, {size.x + 10.0f, size.y});
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        if (hdr.msgId != OBL_MSG_71)
            return;
        for (const Row& row : m_rows)
            if (const FrameId frame = FrameGetChild(ThisFrame(), row.code))
                CtlSendMsg71(frame);
    }

    // CharClient::ITaskRegionNotify
    void OnTaskRegionDestroyed(CharClient::CTaskRegion* region) override {
        if (region == m_taskRegion)
            Leave();
    }
    void OnSubRegionRemoved(CharClient::CTaskRegion* region, CharClient::CTaskSubRegion* sub, uint32_t, uint32_t,
                            uint32_t) override {
        if (region == m_taskRegion)
            RemoveRow(sub);
    }
    void OnSubRegionTracked(CharClient::CTaskRegion* region, CharClient::CTaskSubRegion* sub) override {
        if (region == m_taskRegion)
            AddRow(sub);
    }
    void OnSubRegionUntracked(CharClient::CTaskRegion* region, CharClient::CTaskSubRegion* sub) override {
        if (region == m_taskRegion)
            RemoveRow(sub);
    }

    // Matches by address. The result is 0 both for a sub-region without a row and for a row whose
    // frame no longer exists.
    FrameId RowOf(const CharClient::CTaskSubRegion* sub) const {
        for (const Row& row : m_rows)
            if (row.subRegion == sub)
                return FrameGetChild(ThisFrame(), row.code);
        return 0;
    }

private:
    struct Row {
        // The child code is stored in place of the frame id, so a lookup yields 0 once the frame
        // is gone.
        int32_t code;
        CharClient::CTaskSubRegion* subRegion;
    };

    void Leave() {
        if (m_taskRegion)
            m_taskRegion->UnregisterNotify(this);
        m_taskRegion = nullptr;
    }

    void AddRow(CharClient::CTaskSubRegion* sub) {
        // Being told twice that a task is tracked must not produce a second row for it.
        if (!sub || RowOf(sub))
            return;
        // Codes only rise and are not reused, even when creating the frame fails. If rows 1 and 2
        // exist and task 1 is left and entered again, its new row gets 3. Starting at 1 keeps
        // clear of the attention animation's 0.
        const int32_t code = m_nextCode++;
        const SubTaskParams params = {m_taskRegion->GetRegionId(), sub, code};
        if (FrameCreate(ThisFrame(), 0x30, code, OblSubTaskFrameProc, &params))
            m_rows.push_back({code, sub});
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }

    void RemoveRow(const CharClient::CTaskSubRegion* sub) {
        for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
            if (it->subRegion == sub) {
                // The frame is destroyed first because its code is read through the iterator,
                // which the erase below invalidates. For the same reason the loop must end here. A
                // sub-region with no row is ignored, so being both untracked and removed does no
                // harm.
                if (const FrameId frame = FrameGetChild(ThisFrame(), it->code))
                    FrameDestroy(frame);
                m_rows.erase(it);
                FrameInvalidateNativeSize(ThisFrame());
                FrameInvalidateLayout(ThisFrame());
                return;
            }
    }

    CharClient::CTaskRegion* m_taskRegion = nullptr;
    std::vector<Row> m_rows;
    int32_t m_nextCode = 1;
};

//============================================================================
// Task-complete announcement
//============================================================================

class CTaskCompleteFrame final : public TCtlInstance<CTaskCompleteFrame> {
public:
    void Create(const FrameParam* createParam) {
        const FrameId self = ThisFrame();
        const TaskCompleteInfo* record = createParam ? createParam->As<const TaskCompleteInfo>() : nullptr;
        if (!record)
            return;
        // Codes 2 for this text and 0 for the name are the ones passed to the layout and size
        // helpers below, so they have to change together. Code 1 is the tip.
        if (const FrameId text = CreateLabel(self, 2, 18, ANNOUNCEMENT_COLOR))
            CtlTextSetText(text, TextEncodeId(TEXT_COMPLETE));
        if (const FrameId name = CreateLabel(self, 0, 4, WHITE))
            UiSetServerText(name, record->name.c_str());
        // A value of zero gets no meter: 5, 7, 0 makes children 3 and 4 but no 5, and 5, 0, 9
        // makes 3 and 5 but no 4. The record is not kept after Create, since ShowNext deletes it
        // once the callback returns.
        OblAnnouncementRewards(self, record->a, record->b, record->c);
        FrameMouseEnable(self, 0x17);
        FrameTimerSet(self, TIMER_RESULT, RESULT_SECONDS);
        m_art.Start(self);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        const FrameId self = ThisFrame();
        // The shared input handling sees each message first, and a true result ends the work here.
        // m_pressed carries the state of a press from one message to the next.
        if (OblAnnouncementInput(self, msgId, p1, &m_pressed))
            return;
        switch (msgId) {
            case FRAME_MSG_MOUSE_OVER:
                if (const FrameMouseMsg* mouse = FrameMouseOverRecord(p1)) {
                    m_hovered = mouse->inside != 0;
                    // The tip follows the hover state: made on entry if there is none, destroyed
                    // on exit if there is one. Repeated messages with the same state change
                    // nothing about it.
                    const FrameId tip = FrameGetChild(self, 1);
                    if (m_hovered && !tip)
                        CtlDialogCreateDefault(self, 1, 0, CtlTextProc, TextEncodeId(TEXT_RESULT_TIP));
                    else if (!m_hovered && tip)
                        FrameDestroy(tip);
                    // The medal is drawn differently by hover state, which Draw receives, so the
                    // content has to be built again.
                    FrameInvalidateContent(self);
                }
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    m_art.Draw(self, rec->content, ART_TASK_MEDAL, m_hovered);
                break;
            case FRAME_MSG_HIT_TEST:
                COblMedalArt::AnswerHit(p1, true);
                break;
            case FRAME_MSG_ADVANCE:
                if (const float* seconds = p1.As<const float>())
                    m_art.Advance(self, *seconds);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    OblAnnouncementLayout(self, rec->content, 2, 0);
                break;
            default:
                break;
        }
    }

    int32_t NativeSize(FrameParam p1) {
        OblAnnouncementSize(ThisFrame(), p1, 2, 0);
        return 0;
    }

public:
    const COblMedalArt& Art() const { return m_art; }

private:
    COblMedalArt m_art;
    bool m_pressed = false;
    bool m_hovered = false;
};

int32_t OblTaskFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CTaskFrameProc>(hdr, p1, p2);
}

int32_t OblTaskCompleteProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CTaskCompleteFrame::Proc(hdr, p1, p2);
}

FrameId OblTaskRowOf(FrameId entry, const CharClient::CTaskSubRegion* subRegion) {
    // The class is checked before the frame is treated as an entry, so a frame of another kind
    // gives 0 and is not misread.
    const CTaskFrameProc* object =
        FrameHasClass(entry, OblTaskFrameProc) ? CTaskFrameProc::FromFrameId(entry) : nullptr;
    return object ? object->RowOf(subRegion) : 0;
}

bool OblTaskRowIsCollapsed(FrameId row) {
    const CSubTaskFrameProc* object =
        FrameHasClass(row, OblSubTaskFrameProc) ? CSubTaskFrameProc::FromFrameId(row) : nullptr;
    // False means either an open row or a frame that is not a task row, so it does not prove that
    // a row exists.
    return object && object->Collapsed();
}

}  // namespace Ui::ObjectiveList
