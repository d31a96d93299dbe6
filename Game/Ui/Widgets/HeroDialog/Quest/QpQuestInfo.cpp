/*
 * Shows one page of the story as a header and a body. A page number sent as QP_MSG_SET_PAGE is
 * resolved to a quest definition through the shared CQuestDataManager; the header takes its name
 * and picture from it, and the body builds a dialog around one of two panes. While the page's
 * quest is the active, unfinished one, the body uses the live pane, whose goal frames listen to
 * the quest and rebuild as it moves on. Otherwise it uses the completed pane, built from the
 * definition alone. Frames register themselves by raw pointer, so their teardown must take them
 * off the quest or manager again.
 */
#include "Game/Ui/Widgets/HeroDialog/Quest/QpQuestInfo.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharQuest.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/HeroDialog/Quest/QpDataManager.h"
#include "Game/Ui/Widgets/HeroDialog/Quest/QpStoryEntry.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include <algorithm>
#include <string>

namespace Ui::Quest {
namespace {

constexpr uint32_t TEXT_EMPTY = 49789;
constexpr uint32_t TEXT_GOAL_JOIN = 49806;
constexpr uint32_t ART_DEFAULT_PICTURE = 157318;
constexpr uint32_t ART_CHECK = 111622;
constexpr uint32_t ART_TROPHY_FRAME = 157321;
constexpr uint32_t ART_DIVIDER = 111829;
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t GREY = 0xFF979797;
// Space between two goal frames. CQuestActiveFrame uses it in both its layout and its NativeSize,
// and the two must agree or the pane is sized wrongly for its content.
constexpr float GOAL_GAP = 36.0f;
// Side of the check mark and also the width of the column kept for it, whether or not the step is
// done.
constexpr float STEP_CHECK = 22.0f;

// Creation parameter of a goal frame. It is built on the stack in AppendUpTo, so the frame copies
// the two pointers out in Create and must not keep the address of the struct.
struct GoalParam {
    CharClient::CQuest* quest;
    const Content::CQuestGoal* goal;
};

// Id 0 means that the content has no text, and gives an empty string rather than a lookup.
std::u16string ContentText(uint32_t id) {
    return id ? std::u16string(ContentTextToString(id)) : std::u16string();
}

// Takes the result of a text creation directly, so a frame id of 0 is skipped. The colour travels
// as the address of this function's own parameter, which means the receiver has to read it before
// the send returns.
void SetColor(FrameId text, uint32_t color) {
    if (text)
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
}

// The manager can still come back null after the assertion, which is why the header and body test
// m_dataManager before they use it.
CQuestDataManager* ManagerOf(const FrameParam* createParam) {
    CQuestDataManager* mgr = createParam ? createParam->As<CQuestDataManager>() : nullptr;
    ASSERTMSG(mgr, "m_dataManager");
    return mgr;
}

// Finds a step by pointer identity, so the step must come from the same definition as the goal.
// The index doubles as the offset of the step's child id in the goal frame. A null goal or a
// foreign step gives -1.
int32_t StepIndex(const Content::CQuestGoal* goal, const Content::CQuestStep* step) {
    for (uint32_t i = 0; goal && i < goal->m_Step.count; ++i)
        if (goal->m_Step.Get(i) == step)
            return static_cast<int32_t>(i);
    return -1;
}

// The same search for goals; the index is also the child id of the goal's frame in the active
// pane.
int32_t GoalIndex(const Content::CQuestDef* def, const Content::CQuestGoal* goal) {
    for (uint32_t i = 0; def && i < def->m_Goal.count; ++i)
        if (def->m_Goal.Get(i) == goal)
            return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

//============================================================================
// Step line, goal frame, active pane
//============================================================================

class CQuestStepLine final : public TCtlInstance<CQuestStepLine> {
public:
    void Create(const FrameParam* createParam) {
        const auto* step = createParam ? createParam->As<const Content::CQuestStep>() : nullptr;
        // Hidden steps are refused here as well as in CQuestGoalFrame::Build, which skips them by
        // their live state while this test reads the flag in the definition.
        if (!step || (step->m_Flags & CharClient::QUEST_STEP_DEF_HIDDEN)) {
            LogPrintf(LOG_ERROR, "Ui: a quest step line without a listed step (step)");
            return;
        }
        SetColor(Skills::SkCreateText(ThisFrame(), QP_STEP_CHILD_TEXT,
                                      step->m_TextName ? ContentTextToString(step->m_TextName) : nullptr, 3),
                 WHITE);
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p1, (void)p2;
        if (hdr.msgId != QP_STEP_MSG_MARK_DONE) {
            LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'hdr.msgId' (%u)", hdr.msgId);
            return;
        }
        const FrameId self = ThisFrame();
        // An existing check mark means the line is already done, so a repeated
        // QP_STEP_MSG_MARK_DONE changes nothing.
        if (FrameGetChild(self, QP_STEP_CHILD_CHECK))
            return;
        const FrameId check = FrameCreate(self, 0x30, QP_STEP_CHILD_CHECK, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
        Skills::SkSetImageFile(check, ART_CHECK, {32.0f, 32.0f});
        FrameMouseEnable(check, 0);
        if (const FrameId text = FrameGetChild(self, QP_STEP_CHILD_TEXT))
            FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, 0x80u, nullptr);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF m = rec->content;
        const FrameId check = FrameGetChild(ThisFrame(), QP_STEP_CHILD_CHECK);
        // Both branches use up the same 22 units on the left, so the text does not shift sideways
        // when the check mark appears.
        const Vec2 size = {STEP_CHECK, STEP_CHECK};
        if (check)
            Skills::SkPlace(check, 0x86, &m, &size);
        else
            Skills::SkMove(FRAME_MARGINS_PLACE_LEFT, &m, STEP_CHECK);
        Skills::SkPlace(FrameGetChild(ThisFrame(), QP_STEP_CHILD_TEXT), 6, &m);
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 text =
            Skills::SkMeasure(FrameGetChild(ThisFrame(), QP_STEP_CHILD_TEXT), {query->availableWidth - STEP_CHECK, 0.0f});
        *query->nativeSize = {text.x + STEP_CHECK, std::max(text.y, STEP_CHECK)};
        return 0;
    }
};

class CQuestGoalFrame final : public TCtlInstance<CQuestGoalFrame>, public CharClient::IQuestNotify {
public:
    void Create(const FrameParam* createParam) {
        const GoalParam* param = createParam ? createParam->As<const GoalParam>() : nullptr;
        if (!param || !param->quest || !param->goal) {
            LogPrintf(LOG_ERROR, "Ui: a quest goal frame without its quest or goal (m_questGoal)");
            return;
        }
        m_quest = param->quest;
        m_goal = param->goal;
        // A frame joins the quest's listeners if its goal is the active one at creation. An
        // earlier goal's frame is built once and stays as it is; it keeps m_quest but reads it in
        // no later step, so it does not need to hear that the quest is destroyed.
        if (m_quest->GetActiveGoal() == m_goal) {
            m_quest->RegisterNotify(this);
            m_joined = true;
        }
        Build();
    }
    void Teardown() { Leave(); }

    // Runs for a joined frame even after its own goal has stopped being active. That rebuild is
    // what removes the step lines and adds the closing text once the goal counts as complete.
    void OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal*) override {
        if (quest == m_quest)
            Build();
    }
    void OnStepComplete(CharClient::CQuest* quest, const Content::CQuestStep* step) override {
        if (quest != m_quest || m_quest->GetActiveGoal() != m_goal)
            return;
        // Marks the existing line in place instead of rebuilding. A step outside this goal gives
        // -1, and a hidden step has no line, so both end here without a message.
        const int32_t index = StepIndex(m_goal, step);
        if (const FrameId line = index >= 0 ? FrameGetChild(ThisFrame(), QP_GOAL_CHILD_STEP_FIRST + index) : 0)
            FrameSendMsg(line, QP_STEP_MSG_MARK_DONE, nullptr, nullptr);
    }
    // A step that is shown or hidden adds or removes a line, so the whole frame is rebuilt; this
    // matters just while the goal is active, as no step lines exist otherwise.
    void OnStepVisibilityChanged(CharClient::CQuest* quest, const Content::CQuestStep*) override {
        if (quest == m_quest && m_quest->GetActiveGoal() == m_goal)
            Build();
    }
    // Drops the quest pointer before it goes stale. m_goal stays, so the children already built
    // can still be laid out and measured.
    void OnQuestDestroyed(CharClient::CQuest* quest) override {
        if (quest == m_quest)
            Leave();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        const FrameId self = ThisFrame();
        RectF m = rec->content;
        Skills::SkPlace(FrameGetChild(self, QP_GOAL_CHILD_TITLE), 0x114, &m);
        Skills::SkMove(FRAME_MARGINS_PLACE_TOP, &m, 6.0f);
        // Walks the definition's steps, not the visible ones, because child ids follow the
        // definition's index. With steps 0 and 2 visible, id QP_GOAL_CHILD_STEP_FIRST + 1 has no
        // frame, and the order on screen still matches the content.
        for (uint32_t i = 0; m_goal && i < m_goal->m_Step.count; ++i)
            Skills::SkPlace(FrameGetChild(self, QP_GOAL_CHILD_STEP_FIRST + static_cast<int32_t>(i)), 0x114, &m);
        if (const FrameId closing = FrameGetChild(self, QP_GOAL_CHILD_CLOSING)) {
            Skills::SkMove(FRAME_MARGINS_PLACE_TOP, &m, 10.0f);
            Skills::SkPlace(closing, 5, &m);
        }
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const FrameId self = ThisFrame();
        const Vec2 available = {query->availableWidth, 0.0f};
        const Vec2 title = Skills::SkMeasure(FrameGetChild(self, QP_GOAL_CHILD_TITLE), available);
        // Adds the same gaps as the layout: 6 under the title and 10 before the closing text. A
        // title 20 high, two lines of 22 and a closing text of 30 give 20 + 6 + 44 + 10 + 30 =
        // 110. The width is that of the widest child.
        Vec2 size = {title.x, title.y + 6.0f};
        for (uint32_t i = 0; m_goal && i < m_goal->m_Step.count; ++i) {
            const Vec2 line = Skills::SkMeasure(FrameGetChild(self, QP_GOAL_CHILD_STEP_FIRST + static_cast<int32_t>(i)),
                                                available);
            size = {std::max(size.x, line.x), size.y + line.y};
        }
        if (const FrameId closing = FrameGetChild(self, QP_GOAL_CHILD_CLOSING)) {
            const Vec2 text = Skills::SkMeasure(closing, available);
            size = {std::max(size.x, text.x), size.y + text.y + 10.0f};
        }
        *query->nativeSize = size;
        return 0;
    }

private:
    // Can run twice, first when the quest is destroyed and later at teardown; the second call
    // finds m_joined false and m_quest null and does not unregister again.
    void Leave() {
        if (m_joined && m_quest)
            m_quest->UnregisterNotify(this);
        m_joined = false;
        m_quest = nullptr;
    }

    // Rebuilds the frame from the quest's present state. The old children go first because the new
    // ones reuse their ids. The title is present for any goal, the step lines for the active one,
    // and the closing text for a completed one.
    void Build() {
        const FrameId self = ThisFrame();
        FrameDestroyChildren(self);
        if (!m_goal)
            return;
        SetColor(Skills::SkCreateText(self, QP_GOAL_CHILD_TITLE,
                                      m_goal->m_TextActive ? ContentTextToString(m_goal->m_TextActive) : nullptr, 4),
                 WHITE);
        const bool active = m_quest && m_quest->GetActiveGoal() == m_goal;
        for (uint32_t i = 0; active && i < m_quest->GetStepCount(); ++i) {
            const CharClient::CQuestStep* state = m_quest->GetStep(i);
            if (!state || state->IsHidden())
                continue;
            const Content::CQuestStep* step = state->GetContentStep();
            // The quest's own step list is indexed separately from the definition, so the child id
            // comes from the definition's index and not from i. A step that does not belong to
            // this goal is passed over.
            const int32_t index = StepIndex(m_goal, step);
            if (index < 0)
                continue;
            const FrameId line =
                FrameCreate(self, 0x30, QP_GOAL_CHILD_STEP_FIRST + index, &CQuestStepLine::Proc, step);
            FrameMouseEnable(line, 0);
            // A new line starts without a check, so steps finished before this build are marked
            // here; OnStepComplete covers those that finish later.
            if (state->IsComplete())
                FrameSendMsg(line, QP_STEP_MSG_MARK_DONE, nullptr, nullptr);
        }
        if (m_quest && m_quest->IsGoalComplete(m_goal))
            SetColor(Skills::SkCreateText(self, QP_GOAL_CHILD_CLOSING,
                                          m_goal->m_TextComplete ? ContentTextToString(m_goal->m_TextComplete) : nullptr,
                                          3),
                     GREY);
        // The children changed, so both the placement and the size reported to the parent are out
        // of date.
        FrameInvalidateLayout(self);
        FrameInvalidateNativeSize(self);
    }

    CharClient::CQuest* m_quest = nullptr;
    const Content::CQuestGoal* m_goal = nullptr;
    bool m_joined = false;
};

class CQuestActiveFrame final : public TCtlInstance<CQuestActiveFrame>, public CharClient::IQuestNotify {
public:
    void Create(const FrameParam* createParam) {
        m_quest = createParam ? createParam->As<CharClient::CQuest>() : nullptr;
        if (!m_quest) {
            LogPrintf(LOG_ERROR, "Ui: the active quest pane has no quest (m_quest)");
            return;
        }
        m_quest->RegisterNotify(this);
        const Content::CQuestDef* def = m_quest->GetQuestDef();
        // Index of the last goal to show; -1 shows none. With three goals, a completed quest gives
        // 2 and so all three frames, while an active second goal gives 1 and so the first two.
        int32_t last = -1;
        if (m_quest->IsComplete()) {
            last = def ? static_cast<int32_t>(def->m_Goal.count) - 1 : -1;
        } else if (m_quest->GetActiveGoal()) {
            last = GoalIndex(def, m_quest->GetActiveGoal());
            if (last < 0)
                LogPrintf(LOG_ERROR, "Ui: Unable to find goal of quest %u", def ? def->m_DataId : 0);
        }
        AppendUpTo(last);
    }
    // OnQuestDestroyed may already have unregistered and cleared m_quest, in which case nothing is
    // left to do here.
    void Teardown() {
        if (m_quest)
            m_quest->UnregisterNotify(this);
        m_quest = nullptr;
    }

    void OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal*) override {
        // A quest without an active goal adds no frames; those already present stay.
        if (quest != m_quest || !m_quest->GetActiveGoal())
            return;
        // The server may move on by more than one goal at a time: every goal
        // up to the active one gets its frame.
        AppendUpTo(GoalIndex(m_quest->GetQuestDef(), m_quest->GetActiveGoal()));
    }
    // The goal frames stay on screen, since layout and measuring depend on m_goalFrames and the
    // children, not on the quest.
    void OnQuestDestroyed(CharClient::CQuest* quest) override {
        if (quest != m_quest)
            return;
        m_quest->UnregisterNotify(this);
        m_quest = nullptr;
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            // Starts at 1, so the first goal has no divider. The strip is 8 high and begins 8 past
            // the goal's y1 edge: a goal whose y1 is 100 in client coordinates gets a strip from
            // 108 to 116. Its width is that of this pane, not of the goal.
            for (uint32_t i = 1; i < m_goalFrames; ++i) {
                const FrameId goal = FrameGetChild(self, static_cast<int32_t>(i));
                if (!goal)
                    continue;
                const RectF own = FrameGetRect(self), r = FrameRectToClient(self, FrameGetRect(goal));
                (void)own;
                Skills::SkDrawArt(self, ART_DIVIDER, 0, 1, {256.0f, 8.0f},
                                  {r.x0, r.y1 + 8.0f, r.x0 + (own.x1 - own.x0), r.y1 + 16.0f});
            }
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF m = rec->content;
                for (uint32_t i = 0; i < m_goalFrames; ++i) {
                    if (i)
                        Skills::SkMove(FRAME_MARGINS_PLACE_TOP, &m, GOAL_GAP);
                    Skills::SkPlace(FrameGetChild(self, static_cast<int32_t>(i)), 0x114, &m);
                }
                // The dividers are drawn from the goals' rectangles, so they have to be redrawn
                // once the goals have been placed.
                FrameInvalidateContent(self);
            }
        }
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        Vec2 size = {0.0f, 0.0f};
        for (uint32_t i = 0; i < m_goalFrames; ++i) {
            const Vec2 goal = Skills::SkMeasure(FrameGetChild(ThisFrame(), static_cast<int32_t>(i)),
                                                {query->availableWidth, 0.0f});
            // The gap is counted before each goal but the first, as in the layout: three goals 100
            // high give 300 + 2 * 36 = 372.
            size = {std::max(size.x, goal.x), size.y + goal.y + (i ? GOAL_GAP : 0.0f)};
        }
        *query->nativeSize = size;
        return 0;
    }

    uint32_t GoalFrames() const { return m_goalFrames; }

private:
    // Adds the missing goal frames up to and including index last, and leaves existing ones alone.
    // With one frame present, five goals and last = 3, it creates ids 1, 2 and 3 and ends with
    // m_goalFrames at 4. Calling it again with the same or a lower index creates nothing.
    void AppendUpTo(int32_t last) {
        const Content::CQuestDef* def = m_quest ? m_quest->GetQuestDef() : nullptr;
        // The comparison with last is signed on purpose of the -1 case: as an unsigned number -1
        // would be above any count, and every goal would be appended.
        while (def && static_cast<int32_t>(m_goalFrames) <= last &&
               m_goalFrames < def->m_Goal.count) {
            const GoalParam param = {m_quest, def->m_Goal.Get(m_goalFrames)};
            const FrameId goal =
                FrameCreate(ThisFrame(), 0x30, static_cast<int32_t>(m_goalFrames), &CQuestGoalFrame::Proc, &param);
            FrameMouseEnable(goal, 0);
            ++m_goalFrames;
        }
        FrameInvalidateLayout(ThisFrame());
        FrameInvalidateNativeSize(ThisFrame());
    }

    // Number of goal frames appended so far and also the child id of the next one, so ids run from
    // 0 without gaps.
    uint32_t m_goalFrames = 0;
    CharClient::CQuest* m_quest = nullptr;
};

//============================================================================
// Completed pane and trophies
//============================================================================

class CTrophySlotFrame final : public TCtlInstance<CTrophySlotFrame> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        // The tooltip depends on FRAME_MSG_MOUSE_OVER, so the slot turns mouse input on, unlike
        // the step and goal frames around it.
        FrameMouseEnable(ThisFrame(), 16);
    }
    // The item arrives after creation, because Create ignores its parameter. A null item leaves
    // the empty trophy frame, with no icon and no tooltip.
    void SetItem(const Content::CItemDef* item) {
        if (item == m_item)
            return;
        m_item = item;
        FrameInvalidateContent(ThisFrame());
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>()) {
                const RectF& r = content->content;
                // Cuts the middle 54 by 54 out of the 64 by 64 art, which matches the size from
                // NativeSize, so at that size the frame is drawn unscaled. The icon is inset by 4
                // on each side and comes out 46 by 46.
                const RectF part = {5.0f, 5.0f, 59.0f, 59.0f};
                Skills::SkDrawArt(self, ART_TROPHY_FRAME, 0, 1, {64.0f, 64.0f}, r, nullptr, 0, &part);
                if (m_item)
                    Skills::SkDrawPath(self, m_item->m_FileIcon.str, 1, {64.0f, 64.0f},
                                       {r.x0 + 4.0f, r.y0 + 4.0f, r.x1 - 4.0f, r.y1 - 4.0f}, 1);
            }
        } else if (msgId == FRAME_MSG_MOUSE_OVER) {
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
                // Any earlier tooltip is removed first, both when the mouse leaves and when
                // another message arrives while it is inside, so child id 0 is free for the new
                // one.
                Skills::SkDestroyChild(self, 0);
                if (msg->inside && m_item) {
                    ItemToolTipCreateParams params;
                    params.itemDef = m_item;
                    CtlDialogCreateDefault(self, 0, 0, &ToolTip::CItemToolTipFrame::Proc, &params);
                }
            }
        }
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {54.0f, 54.0f};
        return 0;
    }
    const Content::CItemDef* GetItem() const { return m_item; }

private:
    const Content::CItemDef* m_item = nullptr;
};

class CQuestCompletedFrame final : public TCtlInstance<CQuestCompletedFrame> {
public:
    // Builds the whole pane for a definition; the same definition again is ignored. Old children
    // are destroyed and m_trophies is reset before the ids are used again.
    void SetQuestDef(const Content::CQuestDef* def) {
        if (def == m_def)
            return;
        const FrameId self = ThisFrame();
        m_def = def;
        FrameDestroyChildren(self);
        m_trophies = 0;
        // Joins the closing texts of the goals into one encoded string, with TEXT_GOAL_JOIN placed
        // before each goal whose index is above 0. Goals A, B and C become A, join, B, join, C.
        std::u16string text = TextEncodeId(TEXT_EMPTY);
        for (uint32_t g = 0; def && g < def->m_Goal.count; ++g) {
            const Content::CQuestGoal* goal = def->m_Goal.Get(g);
            if (!goal)
                continue;
            if (g)
                text += TextEncodeId(TEXT_GOAL_JOIN);
            text += ContentText(goal->m_TextComplete);
        }
        Skills::SkCreateText(self, QP_COMPLETED_CHILD_TEXT, text.c_str(), 0);
        for (uint32_t g = 0; def && g < def->m_Goal.count; ++g) {
            const Content::CQuestGoal* goal = def->m_Goal.Get(g);
            for (uint32_t s = 0; goal && s < goal->m_Step.count; ++s) {
                const Content::CQuestStep* step = goal->m_Step.Get(s);
                for (uint32_t k = 0; step && k < step->m_StepTrophy.count; ++k) {
                    const auto* item = Content::ContentDefCast<Content::CItemDef>(
                        static_cast<const Content::IContentDef*>(step->m_StepTrophy.Get(k).ptr));
                    // Trophies from all goals and steps share one run of child ids, counted by
                    // m_trophies, which is what lets the layout and NativeSize walk them with a
                    // single loop.
                    const FrameId slot = FrameCreate(self, 0x30, QP_COMPLETED_CHILD_TROPHY_FIRST + static_cast<int32_t>(m_trophies),
                                                     WidgetObjectProc<CTrophySlotFrame>, nullptr);
                    ++m_trophies;
                    if (auto* object = static_cast<CTrophySlotFrame*>(slot ? FrameGetObject(slot) : nullptr))
                        object->SetItem(item);
                }
            }
        }
        FrameInvalidateLayout(self);
        FrameInvalidateNativeSize(self);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        const FrameId self = ThisFrame();
        RectF m = rec->content;
        for (uint32_t i = 0; i < m_trophies; ++i) {
            Skills::SkPlace(FrameGetChild(self, QP_COMPLETED_CHILD_TROPHY_FIRST + static_cast<int32_t>(i)), 0x118, &m);
            Skills::SkMove(FRAME_MARGINS_PLACE_TOP, &m, 4.0f);
        }
        // The text starts again from the full content rectangle, because m has been used up by the
        // trophy column. The 64 units kept free at the right hold the 54 wide slots plus 10 of
        // space.
        RectF text = rec->content;
        Skills::SkMove(FRAME_MARGINS_PLACE_RIGHT, &text, 64.0f);
        Skills::SkPlace(FrameGetChild(self, QP_COMPLETED_CHILD_TEXT), 0x14, &text);
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // Trophies and text stand side by side, so the taller one sets the height. Two slots give
        // 2 * (54 + 4) = 116, which wins over a text 90 high. The text is measured 64 narrower, as
        // it is laid out.
        float trophies = 0.0f;
        for (uint32_t i = 0; i < m_trophies; ++i)
            trophies += Skills::SkMeasure(FrameGetChild(ThisFrame(), QP_COMPLETED_CHILD_TROPHY_FIRST + static_cast<int32_t>(i))).y +
                        4.0f;
        const float text =
            Skills::SkMeasure(FrameGetChild(ThisFrame(), QP_COMPLETED_CHILD_TEXT), {query->availableWidth - 64.0f, 0.0f}).y;
        *query->nativeSize = {query->availableWidth, std::max(trophies, text)};
        return 0;
    }

private:
    const Content::CQuestDef* m_def = nullptr;
    uint32_t m_trophies = 0;
};

//============================================================================
// Header and body
//============================================================================

class CQuestInfoHeaderFrame final : public TCtlInstance<CQuestInfoHeaderFrame>, public IQuestDataManagerNotify {
public:
    void Create(const FrameParam* createParam) {
        m_dataManager = ManagerOf(createParam);
        if (m_dataManager)
            m_dataManager->AddNotify(this);
        Skills::SkCreateText(ThisFrame(), QP_HEADER_CHILD_NAME, nullptr, 0);
    }
    void Teardown() {
        if (m_dataManager)
            m_dataManager->RemoveNotify(this);
        m_dataManager = nullptr;
    }
    // Asks for a redraw of the picture whenever the story's scroll position moves.
    void OnScrollPositionChanged(float) override { FrameInvalidateContent(ThisFrame()); }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (hdr.msgId == QP_MSG_GET_PAGE) {
            if (int32_t* page = p2.As<int32_t>())
                *page = m_page;
            return;
        }
        if (hdr.msgId != QP_MSG_SET_PAGE) {
            LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'hdr.msgId' (%u)", hdr.msgId);
            return;
        }
        // The page travels as an unsigned value, and the cast brings -1, meaning no page, back.
        // Since m_page starts at -1, sending -1 to a new header does nothing.
        const int32_t page = static_cast<int32_t>(p1.U32());
        if (page == m_page)
            return;
        m_page = page;
        const FrameId name = FrameGetChild(ThisFrame(), QP_HEADER_CHILD_NAME);
        CtlTextSetText(name, TextEncodeId(TEXT_EMPTY));
        // Page 0 has no quest definition, so for it the name keeps the TEXT_EMPTY text set just
        // above.
        const Content::CQuestDef* def =
            page >= 0 && m_dataManager ? m_dataManager->GetPageQuestDef(static_cast<uint32_t>(page)) : nullptr;
        if (!def)
            return;
        CtlTextSetStyle(name, 9);
        if (def->m_TextName)
            CtlTextSetText(name, ContentTextToString(def->m_TextName));
        SetColor(name, WHITE);
        FrameSendMsg(name, CTL_TEXT_MSG_SET_TEXT_FORMAT, 0x40u, nullptr);
        m_picture = QpQuestHeaderPicture(def);
        FrameInvalidateContent(ThisFrame());
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>()) {
                RectF r = content->content;
                // The picture gets what is left of the content after the name's measured height is
                // taken off at y1.
                r.y1 -= Skills::SkMeasure(FrameGetChild(self, QP_HEADER_CHILD_NAME), {r.x1 - r.x0, 0.0f}).y;
                if (m_picture) {
                    Skills::SkDrawPath(self, m_picture, 1, PictureSize(), r);
                } else {
                    Skills::SkDrawArt(self, ART_DEFAULT_PICTURE, 0, 1, PictureSize(), r);
                }
            }
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF m = rec->content;
                Skills::SkPlace(FrameGetChild(self, QP_HEADER_CHILD_NAME), 0x12, &m);
            }
        }
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const float w = query->availableWidth;
        // Keeps the picture's proportions at the given width: 400 wide gives 400 * 512 / 1024 =
        // 200, plus the height of the name. Both picture sizes are 2 to 1, so the default art
        // takes the same room.
        const Vec2 picture = PictureSize();
        *query->nativeSize = {w, Skills::SkMeasure(FrameGetChild(ThisFrame(), QP_HEADER_CHILD_NAME), {w, 0.0f}).y +
                                     picture.y * w / picture.x};
        return 0;
    }

private:
    Vec2 PictureSize() const { return m_picture ? Vec2{1024.0f, 512.0f} : Vec2{512.0f, 256.0f}; }

    CQuestDataManager* m_dataManager = nullptr;
    int32_t m_page = -1;
    // Points at a string inside the content definitions, not at a copy; null selects
    // ART_DEFAULT_PICTURE.
    const wchar* m_picture = nullptr;
};

class CQuestInfoBodyFrame final : public TCtlInstance<CQuestInfoBodyFrame>, public IQuestDataManagerNotify {
public:
    void Create(const FrameParam* createParam) { m_dataManager = ManagerOf(createParam); }
    void Teardown() {
        // The body listens to the manager just while it shows the live pane, so it leaves the list
        // only if Build had joined it.
        if (m_joined && m_dataManager)
            m_dataManager->RemoveNotify(this);
        m_joined = false;
    }
    void OnActiveQuestChanged(CharClient::CQuest*) override {
        // The page test is needed because a body set to page -1 destroys its children but stays
        // joined. The count test keeps a page that no longer exists from being looked up. Build
        // may then take this object off the manager's list while the notification is still
        // running.
        if (m_page >= 0 && m_dataManager && static_cast<uint32_t>(m_page) < m_dataManager->GetPageCount()) {
            FrameDestroyChildren(ThisFrame());
            Build();
        }
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (hdr.msgId == QP_MSG_GET_PAGE) {
            if (int32_t* page = p2.As<int32_t>())
                *page = m_page;
            return;
        }
        if (hdr.msgId != QP_MSG_SET_PAGE) {
            LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'hdr.msgId' (%u)", hdr.msgId);
            return;
        }
        const int32_t page = static_cast<int32_t>(p1.U32());
        if (page == m_page)
            return;
        m_page = page;
        FrameDestroyChildren(ThisFrame());
        if (page != -1)
            Build();
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        // Without a quest page there is no dialog, and so no first child to fit.
        if (msgId == FRAME_MSG_LAYOUT && FrameGetChild(ThisFrame(), QP_BODY_CHILD_DIALOG))
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }

private:
    // Expects the old children to be gone already; both callers destroy them first, as the dialog
    // reuses its child id. A page without a definition leaves the body empty.
    void Build() {
        const Content::CQuestDef* def =
            m_dataManager ? m_dataManager->GetPageQuestDef(static_cast<uint32_t>(m_page)) : nullptr;
        if (!def)
            return;
        const FrameId dialog = CtlDialogCreate(ThisFrame(), 0x210, QP_BODY_CHILD_DIALOG, 0x1010, CtlViewBaseProc, nullptr);
        if (!dialog)
            return;
        CtlDialogSetMargins(dialog, 10.0f, 10.0f, 10.0f, 10.0f);
        const FrameId view = CtlDialogGetPageFrame(dialog);
        CharClient::CQuest* active = m_dataManager->GetActiveQuest();
        // Definitions are compared by pointer. A quest that is still active but already complete
        // gets the completed pane.
        if (active && active->GetQuestDef() == def && !active->IsComplete()) {
            CtlViewSetPage(view, 0, QpQuestActivePaneProc, active);
            // Staying joined lets the body swap panes when the active quest changes. m_joined
            // keeps a rebuild of the live pane from adding the listener a second time.
            if (!m_joined) {
                m_dataManager->AddNotify(this);
                m_joined = true;
            }
        } else {
            const FrameId pane = CtlViewSetPage(view, 0, QpQuestCompletedPaneProc, nullptr);
            if (auto* completed = static_cast<CQuestCompletedFrame*>(pane ? FrameGetObject(pane) : nullptr))
                completed->SetQuestDef(def);
            if (m_joined) {
                m_dataManager->RemoveNotify(this);
                m_joined = false;
            }
        }
    }

    CQuestDataManager* m_dataManager = nullptr;
    bool m_joined = false;
    int32_t m_page = -1;
};

}  // namespace Ui::Quest

int32_t QpQuestInfoHeaderProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Quest::CQuestInfoHeaderFrame::Proc(hdr, p1, p2);
}
int32_t QpQuestInfoBodyProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Quest::CQuestInfoBodyFrame::Proc(hdr, p1, p2);
}
// Both pane procedures go through WidgetObjectProc, as the trophy slot's does; these are the
// frames whose objects are fetched later with FrameGetObject.
int32_t QpQuestActivePaneProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<Ui::Quest::CQuestActiveFrame>(hdr, p1, p2);
}
int32_t QpQuestCompletedPaneProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<Ui::Quest::CQuestCompletedFrame>(hdr, p1, p2);
}

// Follows the chain that Build sets up, from body to dialog to view to page. Gives 0 if the body
// has no dialog or view.
FrameId QpQuestInfoBodyPane(FrameId body) {
    const FrameId dialog = FrameGetChild(body, QP_BODY_CHILD_DIALOG);
    const FrameId view = dialog ? CtlDialogGetPageFrame(dialog) : 0;
    return view ? CtlViewGetPageFrameId(view) : 0;
}

// The cast is unchecked, so the pane must be one made with QpQuestActivePaneProc.
// QpQuestInfoBodyPane can also return the completed pane, so the caller has to know which one it
// holds.
uint32_t QpActivePaneGoalCount(FrameId pane) {
    auto* object = static_cast<Ui::Quest::CQuestActiveFrame*>(pane ? FrameGetObject(pane) : nullptr);
    return object ? object->GoalFrames() : 0;
}

// Picks the picture in order: the quest's own journal background, then the loading image of a
// goal's map, then null, for which the header draws its default art.
const wchar* QpQuestHeaderPicture(const Content::CQuestDef* questDef) {
    if (!questDef)
        return nullptr;
    // An empty file name counts as no name, so the search moves on instead of returning a blank
    // path.
    auto named = [](const Content::NameKey& name) { return name.str && name.str[0] ? name.str : nullptr; };
    if (const wchar* own = named(questDef->m_FileJournalBackground))
        return own;
    const CharClient::CPlayer* player = Ui::Skills::SkControlledPlayer();
    const CharClient::CQuestMgr* quests = player && player->IsQuestMgrReported() ? player->GetQuestMgr() : nullptr;
    const CharClient::CQuest* active = quests ? quests->GetActiveQuest() : nullptr;
    const Content::CQuestGoal* goal = nullptr;
    // For the active quest the map comes from its current goal, and if it has none the result is
    // null, with no fallback to the last goal. For other quests it is the last goal; the count is
    // tested first because 0 - 1 would not be a valid index.
    if (active && active->GetQuestDef() == questDef)
        goal = active->GetActiveGoal();
    else if (questDef->GetGoalCount())
        goal = questDef->GetGoal(questDef->GetGoalCount() - 1);
    const auto* map = goal ? Content::ContentDefCast<Content::CMapDef>(goal->GetMap()) : nullptr;
    return map ? named(map->m_FileLoadingImage) : nullptr;
}
