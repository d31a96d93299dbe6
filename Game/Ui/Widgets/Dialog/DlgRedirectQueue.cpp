/*
 * Shows the two dialogs of a map redirect and passes the pressed choice to the mission module.
 * Both pages build their buttons, sizes and choice numbers with the same helpers, which take the
 * code of the page's first button. The queue page waits for a click, while the ready page also
 * polls the remaining time on each advance message and closes when it reaches zero. The prompt's
 * map, time and flag stay in the mission module and are read from there when needed.
 */
#include "Game/Ui/Widgets/Dialog/DlgRedirectQueue.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Dialog/DlgLayout.h"

#include <algorithm>

namespace Ui {
namespace {

constexpr uint32_t STYLES_CHILD = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t BACKGROUND_BASE = 1;
// The index is the choice number that Choice returns and the mission module receives, so
// reordering these texts changes what a button means.
constexpr uint32_t TEXT_CHOICES[REDIRECT_CHOICES] = {18355, 18356, 18357};
constexpr uint32_t TEXT_QUEUED = 18353;
constexpr uint32_t TEXT_READY = 18354;

// The queued map's name as the first coded text of the text id. The map id
// comes from the server: one without a definition is logged and left
// unnamed, and the player can still answer.
const wchar* MapText(uint32_t textId) {
    const uint32_t mapId = MissionGetPromptId();
    const auto* map = Content::ContentDefCast<Content::CMapDef>(ContentContext()->GetMapDef(mapId));
    if (!map)
        LogPrintf(LOG_ERROR, "Ui: redirect to map %u, which has no definition (mapDef)", mapId);
    const wchar* name = map ? ContentTextToString(map->m_TextName) : u"";
    return TextEncodeIdArgs(textId, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name)});
}

// count must not exceed REDIRECT_CHOICES, the length of TEXT_CHOICES. A smaller count leaves out
// the last choices and keeps the numbers of the others.
void CreateButtons(FrameId self, int32_t first, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        FrameCreate(self, STYLES_CHILD, first + static_cast<int32_t>(i), CtlBtnStandardProc,
                    TextEncodeId(TEXT_CHOICES[i]));
}

// The buttons against the right edge, the last rightmost, without gaps.
void PlaceButtons(FrameId self, int32_t first, RectF m) {
    // Each placed button takes its width off the right of m, so going from the last code to the
    // first keeps the choices in reading order. Missing buttons take no room: with first 2 and no
    // button 4, button 3 gets the right edge. The counter must stay signed, since with first 0 the
    // loop ends at -1.
    for (int32_t code = first + static_cast<int32_t>(REDIRECT_CHOICES) - 1; code >= first; --code)
        if (const FrameId button = FrameGetChild(self, code))
            FramePlaceInMargins(button, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                                &m, nullptr);
}

// Mirrors PlaceButtons: widths add up without gaps and the tallest button sets the height. Two
// buttons of 80 x 24 and 90 x 20 give 170 x 24. With no buttons the size is zero.
Vec2 ButtonsSize(FrameId self, int32_t first) {
    Vec2 size = {0.0f, 0.0f};
    for (int32_t code = first; code < first + static_cast<int32_t>(REDIRECT_CHOICES); ++code) {
        if (const FrameId button = FrameGetChild(self, code)) {
            const Vec2 s = FrameGetNativeSize(button);
            size.x += s.x;
            size.y = std::max(size.y, s.y);
        }
    }
    return size;
}

// The choice of a pressed button, or -1.
int32_t Choice(const FrameNotifyRec& rec, int32_t first) {
    // Both ends of the range matter. In the queue page the text has code 3, just past buttons 0 to
    // 2. In the ready page the text and the bar have codes 0 and 1, just below buttons 2 to 4.
    if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED || rec.childCode < first ||
        rec.childCode >= first + static_cast<int32_t>(REDIRECT_CHOICES))
        return -1;
    // Makes the number independent of the page: code 4 of the ready page and code 2 of the queue
    // page are both choice 2.
    return rec.childCode - first;
}

}  // namespace

void CRedirectQueueFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The background belongs to the dialog, which is the page's parent, not to the page itself.
    CtlDialogSetBackgroundBase(FrameGetParent(self), BACKGROUND_BASE);
    CreateButtons(self, REDIRECT_QUEUE_FIRST_BUTTON, REDIRECT_CHOICES);
    FrameCreate(self, STYLES_CHILD, REDIRECT_QUEUE_CHILD_TEXT, CtlTextProc, MapText(TEXT_QUEUED));
}

void CRedirectQueueFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    WidgetRouteChildAndLayout(this, msgId, p1);
}

void CRedirectQueueFrame::ChildNotify(const FrameNotifyRec& rec) {
    const int32_t choice = Choice(rec, REDIRECT_QUEUE_FIRST_BUTTON);
    if (choice < 0)
        return;
    // A choice below zero has already returned, so the cast can't turn -1 into a huge answer.
    MissionSendPromptAnswer(static_cast<uint32_t>(choice));
    FrameClose(ThisFrame());
}

// The text takes its height off the top of m, and the buttons share what is left below it.
void CRedirectQueueFrame::Layout(const FrameLayoutRec& rec) {
    RectF m = rec.content;
    FramePlaceInMargins(FrameGetChild(ThisFrame(), REDIRECT_QUEUE_CHILD_TEXT),
                        FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m,
                        nullptr);
    PlaceButtons(ThisFrame(), REDIRECT_QUEUE_FIRST_BUTTON, m);
}

// Has to agree with Layout: text above buttons, the wider of the two setting the width. Text of
// 200 x 40 over buttons of 240 x 24 gives 240 x 64.
int32_t CRedirectQueueFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 text = FrameGetNativeSize(FrameGetChild(ThisFrame(), REDIRECT_QUEUE_CHILD_TEXT));
    const Vec2 buttons = ButtonsSize(ThisFrame(), REDIRECT_QUEUE_FIRST_BUTTON);
    *query->nativeSize = {std::max(text.x, buttons.x), text.y + buttons.y};
    return 0;
}

void CRedirectQueueReadyFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The time may have run out before the page opens. It then closes without children and without
    // registering for advance messages, so Update never runs on a page that has no bar.
    const uint32_t remaining = MissionGetPromptRemaining();
    if (!remaining) {
        FrameClose(self);
        return;
    }
    CtlDialogSetBackgroundBase(FrameGetParent(self), BACKGROUND_BASE);
    // The prompt's flag decides whether the third choice is offered. Without it, buttons 2 and 3
    // exist and code 4 stays empty.
    CreateButtons(self, REDIRECT_READY_FIRST_BUTTON, MissionGetPromptFlag() ? REDIRECT_CHOICES : REDIRECT_CHOICES - 1);
    FrameCreate(self, STYLES_CHILD, REDIRECT_READY_CHILD_TEXT, CtlTextProc, MapText(TEXT_READY));
    const FrameId bar = FrameCreate(self, STYLES_CHILD, REDIRECT_READY_CHILD_BAR, CtlProgressProc, nullptr);
    CtlProgressSetColors(bar, DLG_TIMER_BAR_COLORS);
    // Set here as well as in Update, so the bar is right before the first advance message arrives.
    CtlProgressSetValue(bar, remaining, MissionGetPromptDuration());
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
}

// Reads the time afresh on each call and keeps no countdown of its own, so uneven frame times add
// no error. With 2500 left of 10000, the bar stands at a quarter.
void CRedirectQueueReadyFrame::Update() {
    const uint32_t remaining = MissionGetPromptRemaining();
    if (!remaining) {
        // Ends the polling first, so the page doesn't ask to be closed again on each frame while
        // the dialog closes.
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        FrameClose(ThisFrame());
        return;
    }
    CtlProgressSetValue(FrameGetChild(ThisFrame(), REDIRECT_READY_CHILD_BAR), remaining, MissionGetPromptDuration());
}

void CRedirectQueueReadyFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // The advance message is the page's own timer and is kept from the shared routing, which
    // handles child notifications and layout.
    if (msgId == FRAME_MSG_ADVANCE)
        Update();
    else
        WidgetRouteChildAndLayout(this, msgId, p1);
}

void CRedirectQueueReadyFrame::ChildNotify(const FrameNotifyRec& rec) {
    const int32_t choice = Choice(rec, REDIRECT_READY_FIRST_BUTTON);
    if (choice < 0)
        return;
    // The ready page answers through a different mission call than the queue page, though the
    // choices are numbered alike.
    MissionSendRequestA0(static_cast<uint32_t>(choice));
    FrameClose(ThisFrame());
}

void CRedirectQueueReadyFrame::Layout(const FrameLayoutRec& rec) {
    RectF m = rec.content;
    // Shared by the text and the bar: each takes a row from the top, so the order of the calls is
    // the order on screen. The bar is also stretched to the full width.
    constexpr uint32_t ROW = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
    FramePlaceInMargins(FrameGetChild(ThisFrame(), REDIRECT_READY_CHILD_TEXT), ROW, &m, nullptr);
    FramePlaceInMargins(FrameGetChild(ThisFrame(), REDIRECT_READY_CHILD_BAR), ROW | FRAME_MARGINS_PLACE_FILL_WIDTH, &m,
                        nullptr);
    PlaceButtons(ThisFrame(), REDIRECT_READY_FIRST_BUTTON, m);
}

int32_t CRedirectQueueReadyFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 text = FrameGetNativeSize(FrameGetChild(ThisFrame(), REDIRECT_READY_CHILD_TEXT));
    const Vec2 bar = FrameGetNativeSize(FrameGetChild(ThisFrame(), REDIRECT_READY_CHILD_BAR));
    // The bar's width is left out of the sum below because Layout stretches it. Text of 200 x 30,
    // a bar 10 high and buttons of 160 x 24 give 200 x 64.
    const Vec2 buttons = ButtonsSize(ThisFrame(), REDIRECT_READY_FIRST_BUTTON);
    *query->nativeSize = {std::max(text.x, buttons.x), text.y + bar.y + buttons.y};
    return 0;
}

}  // namespace Ui
