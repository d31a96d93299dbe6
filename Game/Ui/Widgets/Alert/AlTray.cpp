/*
 * Turns the alert module's alerts into things on the HUD, one frame class per group. Each tray
 * attaches as a listener in Create, picks up what already waits in its group, then reacts to
 * OnAlertAdded until Teardown detaches it. The achievement and update trays share a newest-first
 * entry list whose index is the place on screen: the advance message moves the springs, the layout
 * message turns their values into positions. The feedback and banner trays hold one child under a
 * fixed code, and the prompt tray broadcasts the alert id instead. Coordinates run upwards, so y 0
 * is a tray's bottom edge.
 */
#include "Game/Ui/Widgets/Alert/AlTray.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Alert/AlContents.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ui {
namespace Alert {
namespace {

using ::Alert::IAlert;

// An entry starts to fade once it is older than this and the fade takes another second, so a line
// that is not pushed down stays for about six seconds.
constexpr uint32_t ENTRY_FADE_MS = 5000;
constexpr uint32_t ENTRY_VISIBLE = 3;
constexpr float ENTRY_SMOOTH = 0.3f;
// Each limit is the offset of the third place: 2 x 64 = 128 here and 2 x 25 = 50 for the update
// lines. They go with ENTRY_VISIBLE and with the native heights 192 and 75, which are three steps,
// so a change to one needs the others.
constexpr float ACHIEVEMENT_STEP = 64.0f;
constexpr float ACHIEVEMENT_MAX = 128.0f;
constexpr float UPDATE_STEP = 25.0f;
constexpr float UPDATE_MAX = 50.0f;
constexpr uint32_t SOUND_ACHIEVEMENT = 4;
constexpr uint32_t YELLOW = 0xFFFFFF00u;
constexpr uint32_t RED = 0xFFFF0000u;
// A fixed code is enough because these two trays show one child at a time; looking it up finds
// what is on show, if anything.
constexpr int32_t BANNER_CHILD = 0;
constexpr int32_t FEEDBACK_CHILD = 0;

::Alert::CContext* Alerts() {
    return AlertModule();
}

void AnswerSize(FrameParam p1, Vec2 size) {
    // The size goes out through a pointer inside the query record, so both the record and that
    // pointer are tested before the write.
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = size;
}

// The ids of a group's alerts now, so that showing (and dismissing) them
// does not disturb the walk.
std::vector<uint32_t> GroupIds(uint32_t group) {
    // Ids are collected rather than pointers: the callers look each one up again with GetAlertById
    // and skip an alert that has gone in the meantime. Null slots are left out, so the result can
    // be shorter than the count.
    std::vector<uint32_t> ids;
    const uint32_t count = Alerts()->GetAlertCount(group);
    for (uint32_t i = 0; i < count; ++i)
        if (const IAlert* alert = Alerts()->GetAlert(group, i))
            ids.push_back(alert->GetId());
    return ids;
}

// Shared by the update and feedback lines. A failed creation returns 0, which the feedback tray
// tests before it starts the fade.
FrameId CreateLine(FrameId tray, uint32_t styles, int32_t code, const wchar* text, uint32_t color) {
    const FrameId line = FrameCreate(tray, styles, code, CtlTextProc, nullptr);
    if (!line)
        return 0;
    CtlTextSetText(line, text);
    FrameSendMsg(line, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    FrameSendMsg(line, CTL_TEXT_MSG_SET_TEXT_FORMAT, FrameParam(0x10u), nullptr);
    CtlTextSetStyle(line, 12);
    return line;
}

}  // namespace

// Without the demo flag the answer is false before the dialog manager is even asked for, and a
// missing manager also leaves the gate open. The achievement tray does not call this, so pop-ups
// appear during the demo dialog too.
bool AlertTrayGateClosed() {
    if (!ParamGetFlag(PARAM_FLAG_DEMO))
        return false;
    CDialogMgr* dialogs = UiGetDialogMgr();
    return dialogs && dialogs->IsDialogOpen(ALERT_DEMO_DIALOG);
}

//============================================================================
// Stacking trays
//============================================================================

CAlertStackTray::CAlertStackTray() {
    m_entries.SetGrowStep(8);
}

// New entries go in at index 0, which pushes the others one place down; their springs get the new
// targets at the next Advance. The new spring starts at rest at offset 0, so the newest entry
// appears at the top and does not slide in.
void CAlertStackTray::Insert(uint32_t childCode, uint32_t alertId) {
    AlertTrayEntry entry = {};
    entry.spring = {ENTRY_SMOOTH, 0.0f, 0.0f, 0.0f};
    entry.childCode = childCode;
    entry.createdMs = TimeGetMs();
    entry.alertId = alertId;
    m_entries.InsertAt(entry, 0);
}

void CAlertStackTray::RemoveAt(uint32_t index) {
    ASSERTMSG(index < m_entries.Count(), "index < m_count");
    if (index < m_entries.Count())
        m_entries.RemoveAt(index);
}

// Movement uses the seconds of the frame step, while ages come from the millisecond clock. No
// entry is removed here: the list shrinks later, when the faded child is destroyed, so the indices
// hold still during the loop.
void CAlertStackTray::Advance(FrameId tray, float seconds, float step) {
    const uint32_t now = TimeGetMs();
    const Vec2 traySize = FrameGetSize(tray);
    bool dirty = false;
    for (uint32_t i = 0; i < m_entries.Count(); ++i) {
        AlertTrayEntry& entry = m_entries[i];
        // A fading entry keeps its last target and its fade is not started twice. It still
        // occupies its index until its frame goes, so the entries after it do not close up before
        // that.
        if (entry.fading)
            continue;
        entry.spring.m_target = static_cast<float>(i) * step;
        entry.spring.Update(seconds);
        const FrameId child = FrameGetChild(tray, static_cast<int32_t>(entry.childCode));
        // The difference is unsigned, so it stays right when the millisecond counter wraps. An
        // entry created at 1000 stays at 6000 (age 5000) and fades at 6001. An entry pushed to
        // index 3 fades whatever its age.
        if (now - entry.createdMs > ENTRY_FADE_MS || i >= ENTRY_VISIBLE) {
            if (child)
                FrameFadeOpacity(child, FRAME_FADE_DESTROY, 1.0f, 0.0f, 1.0f);
            entry.fading = 1;
        }
        if (child) {
            // The distance of the child's top edge below the tray's top, the same measure as the
            // spring value: in a tray 300 high, a child 56 high at y 180 is at 64. A layout is
            // asked for only when one is off by more than 0.1, so a tray at rest causes none.
            const float offset = traySize.y - FrameGetPosition(child).y - FrameGetSize(child).y;
            dirty |= std::fabs(entry.spring.m_value - offset) > 0.1f;
        }
    }
    if (dirty)
        FrameInvalidateLayout(tray);
}

int32_t CTrayAchievementFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CTrayAchievementFrame>>(hdr, p1, p2);
}

void CTrayAchievementFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    Attach();
    // Alerts raised before this tray existed take the same path as new ones, sound included.
    for (uint32_t id : GroupIds(ALERT_GROUP_ACHIEVEMENT))
        if (const IAlert* alert = Alerts()->GetAlertById(id))
            OnAlertAdded(alert);
}

void CTrayAchievementFrame::Teardown() {
    Detach();
}

void CTrayAchievementFrame::OnAlertAdded(const IAlert* alert) {
    if (!alert || alert->GetGroup() != ALERT_GROUP_ACHIEVEMENT ||
        alert->GetType() != ::Alert::ALERT_TYPE_ACHIEVEMENT_GENERIC)
        return;
    // The counter grows with each pop-up, so a new one does not share a child code with one that
    // is still fading. The first gets code 1, and a failed creation uses up its number without
    // leaving an entry.
    ++m_childCounter;
    const AlertAchievementParam param = {
        alert->GetId(), static_cast<const ::Alert::CAlertAchievementGeneric*>(alert)->Achievement()};
    const FrameId popup = FrameCreate(ThisFrame(), 0x30, static_cast<int32_t>(m_childCounter),
                                      &CAlertAchievementGenericFrame::Proc, &param);
    if (!popup)
        return;
    Insert(m_childCounter, alert->GetId());
    if (Au::IAuContext* audio = AuContext())
        audio->PlayCue(SOUND_ACHIEVEMENT);
}

// The pop-up dismisses its alert when its frame goes, and here the entry leaves the list. The
// entries after it move up one index and their springs follow at the next Advance.
void CTrayAchievementFrame::OnAlertDismissed(const IAlert* alert) {
    if (!alert || alert->GetGroup() != ALERT_GROUP_ACHIEVEMENT)
        return;
    for (uint32_t i = 0; i < m_entries.Count(); ++i)
        if (m_entries[i].alertId == alert->GetId()) {
            RemoveAt(i);
            break;
        }
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateContent(ThisFrame());
}

void CTrayAchievementFrame::Layout(const FrameLayoutRec& rec) {
    for (const AlertTrayEntry& entry : m_entries) {
        const FrameId child = FrameGetChild(ThisFrame(), static_cast<int32_t>(entry.childCode));
        // A fading pop-up is not placed again, so it fades where it stood while the others move.
        // The update tray has no such test and goes on placing fading lines by their last spring
        // value.
        if (entry.fading || !child)
            continue;
        const float y = std::clamp(entry.spring.m_value, 0.0f, ACHIEVEMENT_MAX);
        const Vec2 size = FrameMeasureNativeSize(child, {rec.width, rec.height});
        // Right-aligned, with the spring value measured down from the top. In a tray of 600 x 300,
        // a pop-up of 256 x 60 at value 64 gets x 344 and y 300 - 64 - 60 = 176.
        FrameSetPlacement(child, {rec.width - size.x, rec.height - y - size.y}, size);
    }
}

void CTrayAchievementFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* seconds = p1.As<const float>())
            Advance(ThisFrame(), seconds[0], ACHIEVEMENT_STEP);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    }
}

int32_t CTrayAchievementFrame::NativeSize(FrameParam p1) {
    AnswerSize(p1, {300.0f, 192.0f});
    return 0;
}

int32_t CTrayUpdateFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CTrayUpdateFrame>>(hdr, p1, p2);
}

void CTrayUpdateFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    Attach();
    for (uint32_t id : GroupIds(ALERT_GROUP_UPDATE))
        if (const IAlert* alert = Alerts()->GetAlertById(id))
            Show(*alert);
}

void CTrayUpdateFrame::Teardown() {
    Detach();
}

void CTrayUpdateFrame::OnAlertAdded(const IAlert* alert) {
    if (alert && alert->GetGroup() == ALERT_GROUP_UPDATE)
        Show(*alert);
}

void CTrayUpdateFrame::Show(const IAlert& alert) {
    const uint32_t id = alert.GetId();
    // Fading lines count towards the limit as well, since their entries stay until their frames
    // are gone. In a full tray the new alert is the one dropped, not the oldest line.
    if (AlertTrayGateClosed() || m_entries.Count() >= ALERT_UPDATE_LINES_MAX) {
        Alerts()->DismissAlertById(id);
        return;
    }
    bool known = false;
    const wchar* text = AlertTrayText(alert, &known);
    if (!known) {
        AssertFail("No valid case for switch variable 'EAlertType'", __FILE__, __LINE__);
        Alerts()->DismissAlertById(id);
        return;
    }
    ++m_childCounter;
    CreateLine(ThisFrame(), 0x404, static_cast<int32_t>(m_childCounter), text, YELLOW);
    Insert(m_childCounter, id);
    // The alert is dismissed as soon as its line is up; from here the entry and the fade decide
    // how long the line lasts. That is why this tray does not override OnAlertDismissed and drops
    // the entry when the line is destroyed.
    Alerts()->DismissAlertById(id);
    FrameInvalidateLayout(ThisFrame());
}

void CTrayUpdateFrame::Layout(const FrameLayoutRec& rec) {
    for (const AlertTrayEntry& entry : m_entries) {
        const FrameId line = FrameGetChild(ThisFrame(), static_cast<int32_t>(entry.childCode));
        if (!line)
            continue;
        const float y = std::clamp(entry.spring.m_value, 0.0f, UPDATE_MAX);
        const Vec2 size = FrameMeasureNativeSize(line, {rec.width, rec.height});
        FrameSetPlacement(line, {(rec.width - size.x) * 0.5f, rec.height - y - size.y}, size);
    }
}

void CTrayUpdateFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>())
                Advance(ThisFrame(), seconds[0], UPDATE_STEP);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            // Other notices from a line are ignored. The code is checked to lie in 0 to 0xFFFFF
            // before the cast, as -1 would otherwise be compared as 0xFFFFFFFF.
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->notifyId == FRAME_NOTIFY_DESTROYED && rec->childCode >= 0 && rec->childCode <= 0xFFFFF)
                for (uint32_t i = 0; i < m_entries.Count(); ++i)
                    if (m_entries[i].childCode == static_cast<uint32_t>(rec->childCode)) {
                        RemoveAt(i);
                        break;
                    }
            break;
        default:
            break;
    }
}

int32_t CTrayUpdateFrame::NativeSize(FrameParam p1) {
    AnswerSize(p1, {100.0f, 75.0f});
    return 0;
}

//============================================================================
// Feedback tray
//============================================================================

int32_t CTrayFeedbackFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CTrayFeedbackFrame>>(hdr, p1, p2);
}

void CTrayFeedbackFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    Attach();
    // Of the errors already waiting, the first listed is shown and the others are dismissed
    // unshown. Errors that arrive later replace the visible line instead.
    const std::vector<uint32_t> ids = GroupIds(ALERT_GROUP_FEEDBACK);
    for (size_t i = 0; i < ids.size(); ++i) {
        const IAlert* alert = Alerts()->GetAlertById(ids[i]);
        if (!alert)
            continue;
        if (i == 0)
            Show(*alert);
        else
            Alerts()->DismissAlertById(ids[i]);
    }
}

void CTrayFeedbackFrame::Teardown() {
    Detach();
}

void CTrayFeedbackFrame::OnAlertAdded(const IAlert* alert) {
    if (alert && alert->GetGroup() == ALERT_GROUP_FEEDBACK)
        Show(*alert);
}

void CTrayFeedbackFrame::Show(const IAlert& alert) {
    const uint32_t id = alert.GetId();
    ASSERTMSG(alert.GetGroup() == ALERT_GROUP_FEEDBACK, "alertBase.GetGroup() == ALERT_GROUP_FEEDBACK");
    if (alert.GetType() != ::Alert::ALERT_TYPE_ERROR) {
        AssertFail("No valid case for switch variable 'EAlertType'", __FILE__, __LINE__);
        Alerts()->DismissAlertById(id);
        return;
    }
    if (AlertTrayGateClosed()) {
        Alerts()->DismissAlertById(id);
        return;
    }
    bool known = false;
    const wchar* text = AlertTrayText(alert, &known);
    // The old line has to go first because both use the same child code. Its fade ends with it;
    // the new line starts at full opacity and is gone after 3.5 seconds.
    if (const FrameId old = FrameGetChild(ThisFrame(), FEEDBACK_CHILD))
        FrameDestroy(old);
    if (const FrameId line = CreateLine(ThisFrame(), 0x414, FEEDBACK_CHILD, text, RED))
        FrameFadeOpacity(line, FRAME_FADE_DESTROY | FRAME_FADE_FROM_SOURCE, 1.0f, 0.0f, 3.5f);
    Alerts()->DismissAlertById(id);
}

void CTrayFeedbackFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    const FrameId line = FrameGetChild(ThisFrame(), FEEDBACK_CHILD);
    if (!rec || !line)
        return;
    const Vec2 size = FrameMeasureNativeSize(line, {rec->width, rec->height});
    FrameSetPlacement(line, {(rec->width - size.x) * 0.5f, 0.0f}, size);
}

int32_t CTrayFeedbackFrame::NativeSize(FrameParam p1) {
    AnswerSize(p1, {100.0f, 25.0f});
    return 0;
}

//============================================================================
// Banner tray
//============================================================================

void CAlertTrayBannerFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 0);
    Attach();
    if (Alerts()->GetAlertCount(ALERT_GROUP_BANNER))
        ShowNext();
    // The flag is set for as long as the tray lives and taken back in Teardown, so the anchor
    // shows whether a tray stands behind it.
    AnchorPointSetFlags(ALERT_BANNER_ANCHOR, 1);
}

void CAlertTrayBannerFrame::Teardown() {
    AnchorPointSetFlags(ALERT_BANNER_ANCHOR, 0);
    Detach();
}

// Runs from Create, from OnAlertAdded when nothing is on show, and when the current banner is
// destroyed, which makes the group itself the waiting queue. The destroying test matters because a
// tray going down loses its banner too, and that notice must not create a new child.
void CAlertTrayBannerFrame::ShowNext() {
    const FrameId self = ThisFrame();
    if (FrameIsDestroying(self) || !Alerts()->GetAlertCount(ALERT_GROUP_BANNER))
        return;
    const FrameId banner = FrameCreate(self, 0xB0, BANNER_CHILD, &CAlertContentsBannerFrame::Proc,
                                       FrameParam(static_cast<IAlertTrayBannerFrame*>(this)));
    ASSERTMSG(banner, "frameId");
    // Banners come up in the order of the group, from index 0. The alert is dismissed at the end,
    // once its text and sound number are handed over; without that, a later call would find the
    // same one again.
    const IAlert* alert = Alerts()->GetAlert(ALERT_GROUP_BANNER, 0);
    if (!banner || !alert)
        return;
    ASSERTMSG(alert->GetGroup() == ALERT_GROUP_BANNER, "alert.GetGroup() == ALERT_GROUP_BANNER");
    bool known = false;
    const wchar* text = AlertTrayText(*alert, &known);
    if (!known)
        AssertFail("No valid case for switch variable 'EAlertType'", __FILE__, __LINE__);
    const uint32_t sound = alert->GetType() == ::Alert::ALERT_TYPE_VOICED_BANNER
                               ? static_cast<const ::Alert::CAlertVoicedBanner*>(alert)->Value()
                               : 0;
    if (CAlertContentsBannerFrame* contents = CAlertContentsBannerFrame::FromFrameId(banner))
        contents->SetContents(text, sound);
    Alerts()->DismissAlertById(alert->GetId());
}

void CAlertTrayBannerFrame::OnAlertAdded(const IAlert* alert) {
    if (!alert || alert->GetGroup() != ALERT_GROUP_BANNER)
        return;
    if (AlertTrayGateClosed()) {
        Alerts()->DismissAlertById(alert->GetId());
        return;
    }
    // While a banner is on show, the new alert stays in the group undismissed, and the destroyed
    // notice of the current banner picks it up.
    if (!FrameGetChild(ThisFrame(), BANNER_CHILD))
        ShowNext();
}

void CAlertTrayBannerFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == BANNER_CHILD && rec->notifyId == FRAME_NOTIFY_DESTROYED)
                ShowNext();
            break;
        case FRAME_MSG_RECT_CHANGED: {
            const Vec2 size = FrameGetSize(ThisFrame());
            // Half the width at y 0 is the bottom centre: for a tray of 200 x 100 the local point
            // is (100, 0). Publishing it on each change of rect keeps the anchor with the tray.
            AnchorPointSet(ALERT_BANNER_ANCHOR, FrameClientToScreen(ThisFrame(), {size.x * 0.5f, 0.0f}));
            break;
        }
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                if (const FrameId banner = FrameGetChild(ThisFrame(), BANNER_CHILD)) {
                    RectF margins = rec->content;
                    FramePlaceInMargins(banner, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER, &margins,
                                        nullptr);
                }
            break;
        default:
            break;
    }
}

int32_t CAlertTrayBannerFrame::NativeSize(FrameParam p1) {
    AnswerSize(p1, {100.0f, 50.0f});
    return 0;
}

//============================================================================
// Prompt tray
//============================================================================

int32_t CTrayPromptFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CTrayPromptFrame>>(hdr, p1, p2);
}

void CTrayPromptFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 0);
    Attach();
    for (uint32_t id : GroupIds(ALERT_GROUP_PROMPT))
        if (const IAlert* alert = Alerts()->GetAlertById(id))
            Show(*alert);
    AnchorPointSetFlags(ALERT_PROMPT_ANCHOR, 1);
}

void CTrayPromptFrame::Teardown() {
    AnchorPointSetFlags(ALERT_PROMPT_ANCHOR, 0);
    Detach();
}

void CTrayPromptFrame::OnAlertAdded(const IAlert* alert) {
    if (alert && alert->GetGroup() == ALERT_GROUP_PROMPT)
        Show(*alert);
}

void CTrayPromptFrame::Show(const IAlert& alert) {
    const uint32_t id = alert.GetId();
    if (AlertTrayGateClosed()) {
        Alerts()->DismissAlertById(id);
        return;
    }
    if (alert.GetType() != ::Alert::ALERT_TYPE_LEVEL_UP_UNLOCK) {
        AssertFail("No valid case for switch variable 'alert'", __FILE__, __LINE__);
        return;
    }
    // The record points at a local, so it is valid during the broadcast alone and a receiver has
    // to copy the id. The alert is not dismissed here, because the contents frame looks it up by
    // this id later and closes it.
    const AnnouncementPromptRec rec = {&CAlertContentsLevelUpUnlockFrame::Proc, &id, ALERT_PROMPT_QUEUE_FLAGS,
                                       ALERT_PROMPT_ANCHOR};
    FrameBroadcastMsg(UI_MSG_ANNOUNCEMENT_PROMPT, &rec, nullptr);
}

void CTrayPromptFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p1, (void)p2;
    if (msgId != FRAME_MSG_RECT_CHANGED)
        return;
    const RectF rect = FrameRectToScreen(ThisFrame(), {0.0f, 0.0f, FrameGetSize(ThisFrame()).x,
                                                       FrameGetSize(ThisFrame()).y});
    AnchorPointSet(ALERT_PROMPT_ANCHOR, {(rect.x0 + rect.x1) * 0.5f, rect.y0});
}

int32_t CTrayPromptFrame::NativeSize(FrameParam p1) {
    AnswerSize(p1, {100.0f, 50.0f});
    return 0;
}

}  // namespace Alert
}  // namespace Ui
