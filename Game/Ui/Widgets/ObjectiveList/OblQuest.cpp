/*
 * Shows a story quest in the objective list: a title, the active goal's description and one row
 * per step. CQuestFrame is the whole entry. It builds its rows from the quest in Create, then
 * keeps them in step through quest callbacks, while frame messages drive clicks, layout, timers
 * and scrolling. The vector of Step records is the shared state: layout, measuring, collapsing and
 * completion find the row frames through the child codes it holds. CObjectiveQuestManualFrame is
 * the text line for one step, and it tells its parent when that step completes. Both classes
 * register with the quest and have to unregister before they or the quest go away.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblQuest.h"

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharQuest.h"
#include "Game/Content/ContentDefs.h"
#include "Game/DynEvent/EventClient.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Objective/ObjectiveClient.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Alert/AlAnnouncement.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ObjectiveList/OblBlocks.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Ui::ObjectiveList {
namespace {

constexpr uint32_t QUEST_COLOR = 0xFF46DC4Au;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t SOUND_STEP_DONE = 147;
constexpr uint32_t STORY_TAB = 2;
constexpr uint32_t MAP_TYPE_COLLAPSING = 5;
constexpr float COLLAPSE_SECONDS = 120.0f;
// How many completed steps stay listed above the open ones. RebuildSteps uses it to choose where
// to start, and OnStepComplete uses it to drop the oldest completed row, so both paths end with
// the same kind of list.
constexpr uint32_t KEPT_DONE_ROWS = 2;
constexpr uint32_t STEP_FLAG_NEUTRAL_BULLET = 1u << 0;
// Suppresses the announcement that AddStep would broadcast for a new row. The row itself is still
// created.
constexpr uint32_t STEP_FLAG_QUIET = 1u << 3;
constexpr uint32_t STEP_FLAG_NO_UI = 0x10;
constexpr uint32_t TEXT_TIP_COLLAPSED = 46289;
constexpr uint32_t TEXT_TIP_EXPANDED = 47110;
constexpr uint32_t TEXT_OWNER = 49612;
constexpr uint32_t ART_CURSOR = 110970;
constexpr uint32_t ART_ICON_OWN = 111643;
constexpr uint32_t ART_ICON_OTHER = 323796;
constexpr uint32_t ART_HIGHLIGHT = 111641;
constexpr const wchar* DEMO_QUEST = u"Brand DEMO Quest";
constexpr float STEP_WINDOW_DELAY = 1.0f;
constexpr float STEP_WINDOW_FADE = 0.3f;
constexpr float SCROLL_SMOOTH = 0.3f;
constexpr float SCROLL_SNAP = 0.001f;
constexpr uint32_t ANCHOR_QUEST = 9;

// Fixed child codes of a quest entry. Step rows share the same code space and are numbered upwards
// from OBL_QUEST_FIRST_ROW, so a new fixed child must not reach that value, or FrameGetChild could
// return the wrong frame.
enum : int32_t {
    CHILD_LEVEL = 0,
    CHILD_OWNER = 1,
    CHILD_TITLE = 2,
    CHILD_DESCRIPTION = 3,
    CHILD_TOOLTIP = 4,
};

// Returns 0 if the frame can't be created, so callers test the result before setting text. The
// text takes no mouse input, which leaves hovering and clicking to the frames around it.
FrameId CreateText(FrameId parent, int32_t code, uint32_t styles, int32_t style, uint32_t color) {
    const FrameId text = FrameCreate(parent, styles, code, CtlTextProc, nullptr);
    if (!text)
        return 0;
    CtlTextSetStyle(text, style);
    const uint32_t flags = 0x40;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, flags, nullptr);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    FrameMouseEnable(text, 0);
    return text;
}

// A step without a content record counts as displayable, because the flag can't be read from it.
bool IsNoUi(const CharClient::CQuestStep* step) {
    return step->GetContentStep() && (step->GetContentStep()->GetFlags() & STEP_FLAG_NO_UI);
}

// Matches the full or the local name, ignoring case. A match makes the entry drop completed steps
// entirely: RebuildSteps adds none and OnStepComplete keeps zero.
bool IsDemoQuest(const CharClient::CQuest* quest) {
    const Content::CQuestDef* def = quest->GetQuestDef();
    if (!def)
        return false;
    const Content::NameKey full = def->m_header.GetName(), local = def->m_header.GetLocalName();
    return (full.str && !StrCmpI(full.str, DEMO_QUEST)) || (local.str && !StrCmpI(local.str, DEMO_QUEST));
}

// Compares definitions by pointer, so the goal and the mission must refer to the same loaded map
// record. A missing goal or map gives false, which lets callers pass the active goal without
// testing it first.
bool GoalOnCurrentMap(const Content::CQuestGoal* goal) {
    const Content::IContentDef* map = MissionGetMapDef();
    return goal && map && goal->m_Map.ptr == map;
}

}  // namespace

//============================================================================
// Manual quest step line
//============================================================================

class CObjectiveQuestManualFrame final : public TCtlInstance<CObjectiveQuestManualFrame>,
                                         public CharClient::IQuestNotify {
public:
    ~CObjectiveQuestManualFrame() { Leave(); }
    void Create(const FrameParam* createParam) {
        const QuestManualParams* params = createParam ? createParam->As<const QuestManualParams>() : nullptr;
        // Leaving here keeps m_quest null and nothing registered, so the destructor's Leave has
        // nothing to undo.
        if (!params || !params->quest || !params->step) {
            LogPrintf(LOG_ERROR, "Ui: a quest step line without its quest or step");
            return;
        }
        m_quest = params->quest;
        m_step = static_cast<const CharClient::CQuestStep*>(params->step)->GetContentStep();
        m_quest->RegisterNotify(this);
        FrameMouseEnable(ThisFrame(), 0);
        if (const FrameId text = CreateText(ThisFrame(), 1, 0x10, 3, WHITE)) {
            FrameSetZOrder(text, 0);
            CtlTextSetText(text, TextEncodeId(m_step ? m_step->m_TextName : 0));
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        // The step's text is child 1.
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>(); msgId == FRAME_MSG_LAYOUT && rec)
            if (const FrameId text = FrameGetChild(ThisFrame(), 1)) {
                // Placement takes the margins by pointer while the layout record is const, so it
                // works on a copy.
                RectF margins = rec->content;
                FramePlaceInMargins(text, FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &margins,
                                    nullptr);
            }
    }
    // The text is measured for the available width, with 0 as the height. Without a text child the
    // answer is a zero size, and the result travels back through p1 rather than through the return
    // value.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        const FrameId text = FrameGetChild(ThisFrame(), 1);
        OblAnswerSize(
            p1, text ? FrameMeasureNativeSize(text, {query ? query->availableWidth : 0.0f, 0.0f}) : Vec2{0.0f, 0.0f});
        return 0;
    }
    void OnStepComplete(CharClient::CQuest* quest, const Content::CQuestStep* step) override {
        // Registration is per quest, so completions of the quest's other steps arrive here too.
        // Both the quest and the step must match before the parent is told.
        if (quest == m_quest && step == m_step)
            FrameNotifyParent(ThisFrame(), OBL_NOTIFY_COMPLETE, 0, nullptr);
    }
    void OnQuestDestroyed(CharClient::CQuest* quest) override {
        if (quest == m_quest)
            Leave();
    }

private:
    // Can run twice, first from OnQuestDestroyed and then from the destructor. Clearing m_quest
    // makes the second call do nothing, so a destroyed quest isn't touched again.
    void Leave() {
        if (m_quest)
            m_quest->UnregisterNotify(this);
        m_quest = nullptr;
    }

    CharClient::CQuest* m_quest = nullptr;
    const Content::CQuestStep* m_step = nullptr;
};

int32_t OblQuestManualProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CObjectiveQuestManualFrame::Proc(hdr, p1, p2);
}

//============================================================================
// Story quest entry
//============================================================================

class CQuestFrame final : public TCtlInstance<CQuestFrame>,
                          public CharClient::IQuestNotify,
                          public EventClient::IEventBroadcastNotify {
public:
    ~CQuestFrame() { Leave(); }
    // Clears the flag that Create sets and the visibility message updates, so the quest anchor
    // isn't left marked as shown.
    void Teardown() { AnchorPointSetFlags(ANCHOR_QUEST, 0); }

    void Create(const FrameParam* createParam) {
        const FrameId self = ThisFrame();
        FrameSetOwnOpacity(self, true);
        const QuestFrameParams* params = createParam ? createParam->As<const QuestFrameParams>() : nullptr;
        if (!params || !params->quest) {
            LogPrintf(LOG_ERROR, "Ui: a story quest entry without its quest");
            return;
        }
        m_quest = params->quest;
        const CharClient::CContext* chars = CharClientContext();
        const CharClient::CPlayer* controlled = chars ? chars->GetControlledPlayer() : nullptr;
        const CharClient::CPlayer* owner = m_quest->GetQuestMgr() ? m_quest->GetQuestMgr()->GetPlayer() : nullptr;
        // True when the quest belongs to a player other than the controlled one. If either player
        // is unknown it stays false and the entry is treated as the player's own, with mouse input
        // and the hero dialog.
        m_other = controlled && owner && owner != controlled;
        // AdvanceScroll runs on the advance message and the story highlight on the hover message,
        // so the entry asks for both here.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        FrameRegisterMsg(self, FRAME_MSG_HOVER_CHANGED);
        if (!m_other) {
            FrameMouseEnable(self, 0x11);
            SetCursor();
        }
        const TitleParams title = {QUEST_COLOR, TITLE_TYPE_QUEST, m_quest};
        FrameCreate(self, 0x630, CHILD_LEVEL, OblTitleProc, &title);
        if (m_other)
            if (const FrameId line = CreateText(self, CHILD_OWNER, 0x10, 3, QUEST_COLOR)) {
                // The owner's name is the player's own words, shown as text.
                const std::u16string name = MarkupQuoted(owner->GetName(), MARKUP_QUOTE_ONE_LINE);
                CtlTextSetText(line, TextEncodeIdArgs(TEXT_OWNER, {TextParamString(TEXT_PARAM_LITERAL_FIRST,
                                                                                   name.c_str())}));
            }
        if (const FrameId frame = FrameCreate(self, 0x130, CHILD_TITLE, OblTitleProc, &title))
            FrameMouseEnable(frame, 0x11);
        // The rows are built before the entry registers with the quest, so no quest callback
        // reaches it while the first list is incomplete. The animate parameter decides whether
        // these first rows are announced; later goal changes pass true.
        RebuildSteps(m_quest->GetActiveGoal(), params->animate != 0);
        m_quest->RegisterNotify(this);
        if ((m_module = EventClientContext()))
            m_module->AddNotify(this);
        AnchorPointSetFlags(ANCHOR_QUEST, ANCHOR_POINT_FLAG_SHOWN);
        // On this map type the entry folds itself up after 120 seconds without quest or event
        // activity. ResetCollapse restarts the countdown.
        if (MissionGetCurrentMapType() == MAP_TYPE_COLLAPSING)
            FrameTimerSet(self, OBL_QUEST_TIMER_COLLAPSE, COLLAPSE_SECONDS);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        const FrameId self = ThisFrame();
        switch (msgId) {
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    Build(*rec);
                break;
            case FRAME_MSG_MOUSE_DOWN:
                if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0)
                    Click();
                break;
            case FRAME_MSG_MOUSE_OVER:
                if (const FrameMouseMsg* mouse = FrameMouseOverRecord(p1)) {
                    m_hovered = mouse->inside != 0;
                    // One tooltip at a time: an existing child blocks a second one. Its text
                    // depends on whether the entry is collapsed when it is created.
                    if (m_hovered && !m_other && !FrameGetChild(self, CHILD_TOOLTIP))
                        CtlDialogCreateDefault(self, CHILD_TOOLTIP, 0, CtlTextProc,
                                               TextEncodeId(m_collapsed ? TEXT_TIP_COLLAPSED : TEXT_TIP_EXPANDED));
                    FrameInvalidateContent(self);
                }
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                    rec && rec->childCode == CHILD_TITLE && rec->notifyId == OBL_NOTIFY_CLICKED)
                    ToggleCollapsed();
                break;
            case FRAME_MSG_TIMER:
                if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>()) {
                    // Two kinds of timer share this message. An id other than the collapse timer's
                    // is the index of a row in m_steps, as set by EnterStepWindow.
                    if (timer->timerId == OBL_QUEST_TIMER_COLLAPSE)
                        Collapse();
                    else
                        ShiftStepWindow(timer->timerId);
                }
                break;
            case FRAME_MSG_ADVANCE:
                if (const float* seconds = p1.As<const float>())
                    AdvanceScroll(*seconds);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    Layout(*rec);
                break;
            case FRAME_MSG_VISIBLE:
                AnchorPointSetFlags(ANCHOR_QUEST, p1.Value() != 0 ? ANCHOR_POINT_FLAG_SHOWN : 0);
                break;
            case FRAME_MSG_HOVER_CHANGED:
                if (const int32_t change = OblHoverChange(self, FrameGetChild(self, CHILD_TITLE), p1))
                    OblHighlightStoryItems(change > 0);
                break;
            default:
                break;
        }
    }

    // The constants must agree with Layout: 34 for the left inset, 7 above the description and 15
    // at the bottom. For an available width of 280 the inner width is 246, and a level 20 wide
    // leaves 226 for the title. If the header is 36 high, the description 40 and two rows 20 each,
    // the height is 36 + 7 + 40 + 40 + 15 = 138, or 51 when collapsed. The reported width is 280 +
    // 24 = 304.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        const float w = query ? query->availableWidth : 280.0f;
        const float inner = std::max(1.0f, w - 34.0f);
        auto measure = [&](FrameId child, float width) {
            return child ? FrameMeasureNativeSize(child, {std::max(1.0f, width), 0.0f}) : Vec2{0.0f, 0.0f};
        };
        const FrameId self = ThisFrame();
        float height = measure(FrameGetChild(self, CHILD_OWNER), inner).y;
        const Vec2 level = measure(FrameGetChild(self, CHILD_LEVEL), inner);
        const Vec2 title = measure(FrameGetChild(self, CHILD_TITLE), inner - level.x);
        height += std::max(level.y, title.y);
        if (!m_collapsed) {
            height += 7.0f + measure(FrameGetChild(self, CHILD_DESCRIPTION), inner).y;
            // Hidden and practically transparent rows take no space. Layout applies the same test,
            // and the two must stay alike or the measured height won't fit the placed rows.
            for (const Step& step : m_steps)
                if (const FrameId row = FrameGetChild(self, step.code);
                    row && FrameIsShown(row) && FrameGetOpacity(row) > 0.01f)
                    height += measure(row, inner).y;
        }
        OblAnswerSize(p1, {w + 24.0f, height + 15.0f});
        return 0;
    }

    // CharClient::IQuestNotify
    void OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal*) override {
        if (quest != m_quest || !quest)
            return;
        // Rebuild before resetting: if the entry was collapsed, ResetCollapse expands it and so
        // shows the new rows and restores the title.
        RebuildSteps(quest->GetActiveGoal(), true);
        ResetCollapse();
    }
    void OnStepComplete(CharClient::CQuest* quest, const Content::CQuestStep* step) override;
    void OnStepVisibilityChanged(CharClient::CQuest* quest, const Content::CQuestStep* step) override;
    void OnQuestDestroyed(CharClient::CQuest* quest) override {
        if (quest == m_quest && m_quest) {
            m_quest->UnregisterNotify(this);
            m_quest = nullptr;
        }
    }
    // EventClient::IEventBroadcastNotify
    void OnEventNotice(uint32_t) override { ResetCollapse(); }
    // Drops the pointer as well as the registration, so that Leave doesn't call into the event
    // context afterwards.
    void OnEventsReset() override {
        if (m_module)
            m_module->RemoveNotify(this);
        m_module = nullptr;
    }

    // Writes at most capacity rows but returns the full count, so a caller can tell that its
    // buffer was too small. With five rows and a capacity of 3 it fills three and returns 5. A
    // capacity of 0 writes nothing, so rows isn't touched then.
    uint32_t Rows(OblQuestRow* rows, uint32_t capacity) const {
        uint32_t n = 0;
        for (const Step& step : m_steps)
            if (n < capacity)
                rows[n++] = {step.code, step.done};
        return static_cast<uint32_t>(m_steps.size());
    }
    bool Collapsed() const { return m_collapsed; }

private:
    // One listed row. The content step is the key that quest callbacks are matched against, code
    // finds the row frame, and done feeds the limit on completed rows. Holding a code rather than
    // a frame id means that a row which no longer exists is simply not found.
    struct Step {
        const Content::CQuestStep* contentStep;
        int32_t code;
        bool done;
    };

    void Leave() {
        if (m_quest)
            m_quest->UnregisterNotify(this);
        m_quest = nullptr;
        if (m_module)
            m_module->RemoveNotify(this);
        m_module = nullptr;
    }

    void SetCursor() const {
        wchar path[FILE_ID_PATH_CHARS] = {};
        if (FileMakeIdPath(ART_CURSOR, path))
            FrameSetCursorFile(ThisFrame(), path, 0, 0);
    }

    // Must destroy the frames before clearing the vector, because the codes in it are the way to
    // reach them. A row already fading out was removed from m_steps and is left to finish its own
    // fade.
    void DestroyStepRows() {
        for (const Step& step : m_steps)
            if (const FrameId row = FrameGetChild(ThisFrame(), step.code))
                FrameDestroy(row);
        m_steps.clear();
    }

    // Throws away the description and the rows and builds them again for the given goal. Completed
    // steps are added first and open ones after them, each group in quest order. With no goal the
    // entry is left with its header alone.
    void RebuildSteps(const Content::CQuestGoal* goal, bool animate) {
        const FrameId self = ThisFrame();
        if (!m_quest)
            return;
        if (const FrameId description = FrameGetChild(self, CHILD_DESCRIPTION))
            FrameDestroy(description);
        DestroyStepRows();
        if (!goal)
            return;
        if (const FrameId description = CreateText(self, CHILD_DESCRIPTION, 0x30, 4, WHITE))
            CtlTextSetText(description, TextEncodeId(goal->m_TextActive));
        const uint32_t count = m_quest->GetStepCount();
        if (!IsDemoQuest(m_quest) && count) {
            uint32_t from = count - 1;
            uint32_t found = 0;
            // Walks back from the last step until two completed, displayable and revealed steps
            // are found, leaving their start in from. With steps 0, 1, 2 and 4 of five complete,
            // it counts 4 and then 2 and stops at 2. The next loop adds 2 and 4, and the open step
            // 3 follows, so the rows read 2, 4, 3. If fewer than two are found, from ends at 0.
            for (uint32_t i = count; i-- > 0;) {
                const CharClient::CQuestStep* step = m_quest->GetStep(i);
                from = i;
                if (step && step->IsComplete() && !IsNoUi(step) && !step->IsUnrevealed() && ++found == KEPT_DONE_ROWS)
                    break;
            }
            for (uint32_t i = from; i < count; ++i)
                if (const CharClient::CQuestStep* step = m_quest->GetStep(i);
                    step && !step->IsHidden() && step->IsComplete())
                    AddStep(step, goal, animate);
        }
        for (uint32_t i = 0; i < count; ++i)
            if (const CharClient::CQuestStep* step = m_quest->GetStep(i);
                step && !step->IsHidden() && !step->IsComplete())
                AddStep(step, goal, animate);
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
    }

    // Appends one row at the end of m_steps; callers decide the order and refresh size and layout.
    // Steps flagged as having no UI are dropped here, so callers needn't filter them.
    void AddStep(const CharClient::CQuestStep* step, const Content::CQuestGoal* goal, bool animate) {
        const FrameId self = ThisFrame();
        if (IsNoUi(step))
            return;
        const Content::CQuestStep* content = step->GetContentStep();
        const uint32_t flags = content ? content->GetFlags() : 0;
        // Codes aren't reused during the entry's life. A row that is still fading out after its
        // record was erased keeps its code, and a new row must not collide with it.
        const int32_t code = m_nextCode++;
        const uint32_t extra = (flags & STEP_FLAG_NEUTRAL_BULLET) ? BULLET_STYLE_NEUTRAL_IMAGE : 0;
        ObjectiveClient::IContext* objectives = ObjectiveClientContext();
        ObjectiveClient::IObjective* objective =
            objectives && step->GetObjectiveId() ? objectives->GetObjective(step->GetObjectiveId()) : nullptr;
        FrameId row = 0;
        // A completed step, or one without a live objective, is shown from the quest and step
        // themselves. An open step with an objective gets a row bound to that objective instead.
        if (step->IsComplete() || !objective) {
            const QuestManualParams params = {m_quest, step};
            row = FrameCreate(self, 0x130 | extra, code, OblBulletPointProc, &params);
            FrameMouseEnable(row, 0);
        } else {
            const BulletParams params = {objective, 1};
            row = FrameCreate(self, 0x30 | extra, code, OblBulletPointProc, &params);
        }
        if (!row)
            return;
        // Rows past the window start out transparent, which also keeps them out of measuring and
        // layout until ShiftStepWindow fades them in.
        if (m_steps.size() >= MAX_VISIBLE_STEPS)
            FrameSetOpacity(row, 0.0f);
        bool done = false;
        if (step->IsComplete()) {
            FrameSetOpacity(row, 0.5f);
            CtlSendMsg73(row);
            done = true;
        } else if (FrameIsVisible(row) && GoalOnCurrentMap(goal)) {
            CtlSendMsg71(row);
        }
        m_steps.push_back({content, code, done});
        // The row 100 places above the new one is done: the window moves past it.
        if (m_steps.size() > MAX_VISIBLE_STEPS && m_steps[m_steps.size() - 1 - MAX_VISIBLE_STEPS].done)
            EnterStepWindow(m_steps.size() - 1 - MAX_VISIBLE_STEPS);
        // Announces the step to other UI by broadcast. It needs a content record for the text, and
        // the record sits on the stack for the length of the call.
        if (animate && !(flags & STEP_FLAG_QUIET) && content) {
            const AnnouncementRequestRec record = {0, TextEncodeId(content->m_TextName), 9, 55, 0, ANNOUNCEMENT_RGBA};
            FrameBroadcastMsg(UI_MSG_ANNOUNCEMENT_REQUEST, &record, nullptr);
        }
    }

    // The collapsed test comes first, so a collapsed entry expands whoever owns the quest. An
    // expanded entry opens the hero dialog for the player's own quest alone. The tab preference is
    // written before the dialog opens, so it is in place by then.
    void Click() {
        if (m_collapsed) {
            ToggleCollapsed();
            return;
        }
        if (m_other)
            return;
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, STORY_TAB);
        if (Ui::CDialogMgr* dialogs = UiGetDialogMgr())
            dialogs->OpenHero();
    }

    // Collapsing hides the description and rows, so the title switches to the text of the first
    // open, revealed and displayable step to keep the current task readable. If no such step is
    // left, it stays the quest's name. Expanding restores that name.
    void SetStepsShown(bool shown) {
        const FrameId self = ThisFrame();
        const FrameId title = FrameGetChild(self, CHILD_TITLE);
        if (!title || !m_quest)
            return;
        const Content::CQuestDef* def = m_quest->GetQuestDef();
        const wchar* text = TextEncodeId(def ? def->m_TextName : 0);
        if (!shown)
            for (uint32_t i = 0; i < m_quest->GetStepCount(); ++i)
                if (const CharClient::CQuestStep* step = m_quest->GetStep(i);
                    step && !IsNoUi(step) && !step->IsUnrevealed() && !step->IsComplete() && step->GetContentStep()) {
                    text = TextEncodeId(step->GetContentStep()->m_TextName);
                    break;
                }
        FrameSendMsg(title, OBL_MSG_71, text, nullptr);
        if (const FrameId description = FrameGetChild(self, CHILD_DESCRIPTION))
            FrameShow(description, shown);
        for (const Step& step : m_steps)
            if (const FrameId row = FrameGetChild(self, step.code))
                FrameShow(row, shown);
    }

    // Can be run on an entry that is already collapsed, as happens when the countdown ends after a
    // manual collapse: it hides the same rows again and refreshes the title.
    void Collapse() {
        m_collapsed = true;
        SetStepsShown(false);
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }

    void Expand() {
        const FrameId self = ThisFrame();
        m_collapsed = false;
        SetStepsShown(true);
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
        if (const FrameId title = FrameGetChild(self, CHILD_TITLE))
            FrameMouseEnable(title, 0x11);
        SetCursor();
    }

    // Called on quest or event activity. It reopens a collapsed entry and restarts the countdown
    // from the full 120 seconds; the old timer is killed first. On other map types it does
    // nothing.
    void ResetCollapse() {
        if (MissionGetCurrentMapType() != MAP_TYPE_COLLAPSING)
            return;
        if (m_collapsed)
            Expand();
        FrameTimerKill(ThisFrame(), OBL_QUEST_TIMER_COLLAPSE);
        FrameTimerSet(ThisFrame(), OBL_QUEST_TIMER_COLLAPSE, COLLAPSE_SECONDS);
    }

    void ToggleCollapsed() {
        const FrameId self = ThisFrame();
        if (MissionGetCurrentMapType() != MAP_TYPE_COLLAPSING)
            return;
        if (m_collapsed) {
            Expand();
            // An entry opened by hand stays open: the countdown is stopped and starts again with
            // the next ResetCollapse.
            FrameTimerKill(self, OBL_QUEST_TIMER_COLLAPSE);
        } else {
            Collapse();
            // With the title's mouse input off, a click on the entry goes through Click, which
            // expands a collapsed entry. Expand turns the title's input and the cursor back on.
            if (const FrameId title = FrameGetChild(self, CHILD_TITLE))
                FrameMouseEnable(title, 0);
            FrameSetCursor(self, 0);
        }
    }

    void Layout(const FrameLayoutRec& rec) const {
        const FrameId self = ThisFrame();
        RectF margins = rec.content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 34.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, 15.0f);
        if (const FrameId owner = FrameGetChild(self, CHILD_OWNER))
            FramePlaceInMargins(owner, 0x114, &margins, nullptr);
        // The level and title share one line, so they are placed in a copy of the margins. The
        // taller of the two is then taken from the real margins once, and the title is measured in
        // the width the level leaves over.
        RectF header = margins;
        float height = 0.0f;
        if (const FrameId level = FrameGetChild(self, CHILD_LEVEL)) {
            FramePlaceInMargins(level, 0x98, &header, nullptr);
            height = FrameMeasureNativeSize(level, {0.0f, 0.0f}).y;
        }
        if (const FrameId title = FrameGetChild(self, CHILD_TITLE)) {
            FramePlaceInMargins(title, 0x30, &header, nullptr);
            height = std::max(height, FrameMeasureNativeSize(title, {header.x1 - header.x0, 0.0f}).y);
        }
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, height);
        const Vec2 size = FrameGetSize(self);
        AnchorPointSetFromFrame(self, ANCHOR_QUEST, {size.x * 0.5f, size.y * 0.5f});
        if (m_collapsed)
            return;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 7.0f);
        if (const FrameId description = FrameGetChild(self, CHILD_DESCRIPTION))
            FramePlaceInMargins(description, 0x114, &margins, nullptr);
        // A negative amount moves the top edge up, so a positive scroll value shifts the rows
        // upwards beneath the fixed header and description.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, -m_scroll.m_value);
        for (const Step& step : m_steps)
            if (const FrameId row = FrameGetChild(self, step.code);
                row && FrameIsShown(row) && FrameGetOpacity(row) > 0.01f)
                FramePlaceInMargins(row, 0x114, &margins, nullptr);
    }

    // Only with more than MAX_VISIBLE_STEPS rows: a second later the row at
    // index fades out, the one MAX_VISIBLE_STEPS below fades in, and the rows
    // scroll up by its height.
    void EnterStepWindow(size_t index) {
        // The row index doubles as the timer id, so it must not equal the collapse timer's id, or
        // the timer handler would collapse the entry. With 101 rows and a window of 100, index 0
        // passes because 0 + 100 is below 101, while index 1 is refused.
        if (index + MAX_VISIBLE_STEPS >= m_steps.size() || index == OBL_QUEST_TIMER_COLLAPSE) {
            LogPrintf(LOG_ERROR, "Ui: step window index %zu of %zu rows (oldStepIndex + MAX_VISIBLE_STEPS < m_steps.Count())",
                      index, m_steps.size());
            return;
        }
        FrameTimerSet(ThisFrame(), static_cast<uint32_t>(index), STEP_WINDOW_DELAY);
    }
    void ShiftStepWindow(uint32_t index) {
        const FrameId self = ThisFrame();
        // Checked again because rows can be removed during the one-second delay, and the index
        // would then point past the end of m_steps.
        if (index + MAX_VISIBLE_STEPS >= m_steps.size())
            return;
        const FrameId leaving = FrameGetChild(self, m_steps[index].code);
        if (const FrameId entering = FrameGetChild(self, m_steps[index + MAX_VISIBLE_STEPS].code))
            FrameFadeOpacity(entering, 0, 0.0f, 1.0f, STEP_WINDOW_FADE);
        if (!leaving)
            return;
        FrameFadeOpacity(leaving, 0, 1.0f, 0.0f, STEP_WINDOW_FADE);
        const float width = std::max(1.0f, FrameGetSize(self).x - 10.0f);
        // Adds to the target instead of setting it, so several rows leaving the window add up.
        m_scroll.m_target += FrameMeasureNativeSize(leaving, {width, 0.0f}).y;
    }
    void AdvanceScroll(float seconds) {
        m_scroll.Update(seconds);
        if (std::fabs(m_scroll.m_value - m_scroll.m_target) > SCROLL_SNAP) {
            m_scroll.Set(m_scroll.m_target);
            FrameInvalidateNativeSize(ThisFrame());
            FrameInvalidateLayout(ThisFrame());
        }
    }

    void Build(const FrameBuildContentRec& rec) const {
        OblDrawEntryIcon(ThisFrame(), m_other ? ART_ICON_OTHER : ART_ICON_OWN, rec.content, {64.0f, 64.0f});
        OblDrawHighlight(ThisFrame(), ART_HIGHLIGHT, rec.content, m_hovered);
    }

    CharClient::CQuest* m_quest = nullptr;
    EventClient::IContext* m_module = nullptr;
    std::vector<Step> m_steps;
    CSpringDamper m_scroll = {SCROLL_SMOOTH, 0.0f, 0.0f, 0.0f};
    // Code for the next row. It grows with each step that AddStep accepts, even if the row frame
    // then can't be created.
    int32_t m_nextCode = OBL_QUEST_FIRST_ROW;
    bool m_collapsed = false;
    bool m_hovered = false;
    bool m_other = false;
};

void CQuestFrame::OnStepComplete(CharClient::CQuest* quest, const Content::CQuestStep* step) {
    if (quest != m_quest || !quest || !step)
        return;
    // The completion of the whole quest isn't handled row by row, and steps without UI have no row
    // to mark.
    if ((step->GetFlags() & STEP_FLAG_NO_UI) || quest->IsComplete())
        return;
    // Comes before the row search, so progress reopens a collapsed entry even when the step has no
    // row here.
    ResetCollapse();
    auto it = std::find_if(m_steps.begin(), m_steps.end(), [step](const Step& s) { return s.contentStep == step; });
    if (it == m_steps.end())
        return;
    const FrameId self = ThisFrame();
    if (const FrameId row = FrameGetChild(self, it->code))
        CtlSendMsg73(row);
    it->done = true;
    AuPlayUiSound(SOUND_STEP_DONE);
    const uint32_t keep = IsDemoQuest(quest) ? 0 : KEPT_DONE_ROWS;
    const uint32_t done =
        static_cast<uint32_t>(std::count_if(m_steps.begin(), m_steps.end(), [](const Step& s) { return s.done; }));
    // With A and B done and C just completed, the count is 3 and the limit 2, so A fades out and
    // B, C and the open rows remain. The record is erased at once, while the frame lives on until
    // its fade ends and destroys it.
    if (done > keep) {
        auto first = std::find_if(m_steps.begin(), m_steps.end(), [](const Step& s) { return s.done; });
        if (const FrameId row = FrameGetChild(self, first->code))
            FrameFadeOpacity(row, FRAME_FADE_DESTROY, 1.0f, 0.5f, 1.0f);
        m_steps.erase(first);
    }
    // The erase invalidates the earlier iterator and may have removed this very step, as it can
    // when keep is 0, so the step is looked up again.
    it = std::find_if(m_steps.begin(), m_steps.end(), [step](const Step& s) { return s.contentStep == step; });
    if (it == m_steps.end())
        return;
    const size_t index = static_cast<size_t>(it - m_steps.begin());
    // No row is waiting below the window, so the completed one is dimmed to half opacity, the same
    // value AddStep gives to steps that were already complete. With three rows and a window of 100
    // this is the branch taken.
    if (index + MAX_VISIBLE_STEPS >= m_steps.size()) {
        if (const FrameId row = FrameGetChild(self, it->code))
            FrameFadeOpacity(row, 0, 1.0f, 0.5f, 1.0f);
    } else {
        EnterStepWindow(index);
        // The index + 1 lookup stays in range because this branch has established that index +
        // MAX_VISIBLE_STEPS is below the row count.
        if (const FrameId next = FrameGetChild(self, m_steps[index + 1].code);
            next && GoalOnCurrentMap(quest->GetActiveGoal()))
            CtlSendMsg71(next);
    }
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

void CQuestFrame::OnStepVisibilityChanged(CharClient::CQuest* quest, const Content::CQuestStep* step) {
    if (quest != m_quest || !quest || !step)
        return;
    const CharClient::CQuestStep* record = nullptr;
    // The callback names the content step, but hidden state and AddStep need the quest's own
    // record, so it is searched for by content pointer.
    for (uint32_t i = 0; i < quest->GetStepCount() && !record; ++i)
        if (quest->GetStep(i) && quest->GetStep(i)->GetContentStep() == step)
            record = quest->GetStep(i);
    if (!record) {
        LogPrintf(LOG_ERROR, "Ui: a step that is not the quest's own changed its visibility");
        return;
    }
    auto it = std::find_if(m_steps.begin(), m_steps.end(), [step](const Step& s) { return s.contentStep == step; });
    if (record->IsHidden()) {
        if (it != m_steps.end()) {
            if (const FrameId row = FrameGetChild(ThisFrame(), it->code))
                FrameDestroy(row);
            m_steps.erase(it);
        }
    } else if (it == m_steps.end()) {
        AddStep(record, quest->GetActiveGoal(), true);
    }
    ResetCollapse();
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

int32_t OblQuestFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CQuestFrame>(hdr, p1, p2);
}

uint32_t OblQuestGetRows(FrameId entry, OblQuestRow* rows, uint32_t capacity) {
    // The class check comes before the conversion, so a frame of another kind yields no object and
    // the answer is 0 rows.
    const CQuestFrame* object = FrameHasClass(entry, OblQuestFrameProc) ? CQuestFrame::FromFrameId(entry) : nullptr;
    return object ? object->Rows(rows, capacity) : 0;
}

bool OblQuestIsCollapsed(FrameId entry) {
    const CQuestFrame* object = FrameHasClass(entry, OblQuestFrameProc) ? CQuestFrame::FromFrameId(entry) : nullptr;
    return object && object->Collapsed();
}

}  // namespace Ui::ObjectiveList
