/*
 * Runs the page that asks whether the active quest should be completed as a guest. Creation looks
 * the quest up through the controlled player, registers for its notifications and fills in texts
 * naming the quests. A button click sends the answer to the quest, while a notification either
 * refills the texts or closes the page. All these paths share m_quest, which is non-null exactly
 * while the page is registered with the quest, so Release comes before each close that follows a
 * successful creation.
 */
#include "Game/Ui/Widgets/Dialog/DlgQuestGuest.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharQuest.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Dialog/DlgLayout.h"

#include <algorithm>

namespace {

using CharClient::CQuest;

constexpr uint32_t DIALOG_QUEST_GUEST_COMPLETION = 44;
constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT;
// A floor for the width at which the question is measured, so that short button labels do not
// squeeze it into a narrow column.
constexpr float QUESTION_MIN_WIDTH = 500.0f;
// The answers run opposite to the child codes: accept is child 0 but answer 1, decline is child 1
// but answer 0. A child code therefore can't be passed on as the answer.
constexpr uint32_t ANSWER_ACCEPT = 1;
constexpr uint32_t ANSWER_DECLINE = 0;

// A null definition gives the encoding of text id 0 instead of a null pointer.
const wchar* Name(const Content::CQuestDef* def) {
    uint32_t textId = 0;
    if (def)
        def->GetTextName(&textId);
    return TextEncodeId(textId);
}

}  // namespace

namespace Ui::QuestGuestCompletion {

class CQuestGuestCompletionFrame final : public TCtlInstance<CQuestGuestCompletionFrame>,
                                         public CharClient::IQuestNotify {
public:
    CQuestGuestCompletionFrame() : m_dialog(DIALOG_QUEST_GUEST_COMPLETION) {}
    // The quest holds a raw pointer to this object, so the registration must end here if the frame
    // is destroyed without an answer.
    ~CQuestGuestCompletionFrame() { Release(); }
    CQuestGuestCompletionFrame(const CQuestGuestCompletionFrame&) = delete;
    CQuestGuestCompletionFrame& operator=(const CQuestGuestCompletionFrame&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const CharClient::CContext* chars = CharClientContext();
        CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
        // A quest manager that has not been reported counts as none, which leads to the same
        // logged close as a missing player or quest.
        CharClient::CQuestMgr* quests = player && player->IsQuestMgrReported() ? player->GetQuestMgr() : nullptr;
        CQuest* quest = quests ? quests->GetActiveQuest() : nullptr;
        if (!quest || !quest->IsGuestCompletionAvailable()) {
            // The offer follows the server's quest state, which may have moved on.
            LogPrintf(LOG_ERROR, "Ui: no quest offers guest completion (m_quest->IsGuestCompletionAvailable())");
            // m_quest is still null here, so later clicks are ignored and the destructor has
            // nothing to unregister.
            FrameClose(ThisFrame());
            return;
        }
        m_quest = quest;
        m_quest->RegisterNotify(this);
        const FrameId self = ThisFrame();
        // These labels and the question are the plain texts that Fill also falls back to.
        FrameCreate(self, CHILD_STYLES, QUEST_GUEST_CHILD_ACCEPT, CtlBtnStandardProc, TextEncodeId(48707));
        FrameCreate(self, CHILD_STYLES, QUEST_GUEST_CHILD_DECLINE, CtlBtnStandardProc, TextEncodeId(47251));
        FrameMouseEnable(FrameCreate(self, CHILD_STYLES, QUEST_GUEST_CHILD_QUESTION, CtlTextProc, TextEncodeId(49631)),
                         0);
        // Must follow the creation of the three children, since Fill finds them by their codes.
        Fill();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        // The null check drops clicks that arrive after Release, while the dialog is still
        // closing, so an answer isn't sent twice.
        if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED || !m_quest)
            return;
        if (rec.childCode == QUEST_GUEST_CHILD_ACCEPT)
            Answer(ANSWER_ACCEPT);
        else if (rec.childCode == QUEST_GUEST_CHILD_DECLINE)
            Answer(ANSWER_DECLINE);
    }

    void Layout(const FrameLayoutRec& rec) {
        DlgPlaceTextOverButtons(ThisFrame(), rec.content, QUEST_GUEST_CHILD_QUESTION, QUEST_GUEST_CHILD_DECLINE,
                                QUEST_GUEST_CHILD_ACCEPT, true);
    }

    // The question is measured at a fixed width because its height depends on where it wraps. With
    // buttons 120 and 100 wide and a gap of 8, the row is 228, so the question is measured at 500.
    // If it then needs 300, the page is 300 wide.
    int32_t NativeSize(FrameParam p1) {
        Vec2* out = WidgetNativeSizeOut(p1);
        if (!out)
            return 0;
        const Vec2 accept = FrameGetNativeSize(Child(QUEST_GUEST_CHILD_ACCEPT));
        const Vec2 decline = FrameGetNativeSize(Child(QUEST_GUEST_CHILD_DECLINE));
        const float buttons = accept.x + DLG_GAP + decline.x;
        const Vec2 question =
            FrameMeasureNativeSize(Child(QUEST_GUEST_CHILD_QUESTION), {std::max(buttons, QUESTION_MIN_WIDTH), 0.0f});
        *out = {std::max(question.x, buttons), question.y + DLG_GAP + std::max(accept.y, decline.y)};
        return 0;
    }

    // Quest notification 1.
    void OnGuestCompletionChanged(CQuest* quest, bool previousIsAvailable,
                                  const Content::CQuestDef* previousSuccessor) override {
        (void)previousIsAvailable, (void)previousSuccessor;
        ASSERTMSG(quest == m_quest, "quest == m_quest");
        // This check stands apart from the assertion: a call for another quest leaves the page as
        // it is wherever execution goes on past the assertion.
        if (quest != m_quest)
            return;
        if (m_quest->IsGuestCompletionAvailable()) {
            // The offer still stands but its successor may have changed, so the texts are rebuilt
            // in place.
            Fill();
        } else {
            Release();
            FrameClose(ThisFrame());
        }
    }

    // Quest notification 6.
    void OnQuestDestroyed(CQuest* quest) override {
        ASSERTMSG(quest == m_quest, "quest == m_quest");
        if (quest != m_quest)
            return;
        // The quest is going away, so the pointer is dropped now and the destructor can't reach it
        // later.
        Release();
        FrameClose(ThisFrame());
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    // May be called repeatedly: once m_quest is null, a further call does nothing.
    void Release() {
        if (m_quest)
            m_quest->UnregisterNotify(this);
        m_quest = nullptr;
    }

    void Answer(uint32_t answer) {
        // The request goes first because Release clears m_quest. ChildNotify has already ruled out
        // null.
        m_quest->RequestGuestCompletion(answer);
        Release();
        FrameClose(ThisFrame());
    }

    // The texts name both quests when the successor is known.
    void Fill() {
        const Content::CQuestDef* first = m_quest->GetQuestDef();
        const Content::CQuestDef* second = m_quest->GetGuestCompletionSuccessorQuestDef();
        // With either definition unknown, all three texts are reset, not just the question,
        // because an earlier Fill may have left quest names in them.
        if (!first || !second) {
            CtlTextSetText(Child(QUEST_GUEST_CHILD_QUESTION), TextEncodeId(49631));
            FrameSendMsg(Child(QUEST_GUEST_CHILD_ACCEPT), CTL_BTN_MSG_SET_LABEL, TextEncodeId(48707), 0);
            FrameSendMsg(Child(QUEST_GUEST_CHILD_DECLINE), CTL_BTN_MSG_SET_LABEL, TextEncodeId(47251), 0);
            return;
        }
        // Zero means the quest has no guest choice text of its own. The question then names the
        // successor in the first segment. The current quest is the second segment in both forms.
        uint32_t optional = 0;
        first->GetTextGuestChoice(&optional);
        const wchar* question =
            optional ? TextEncodeIdArgs(49634, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(optional)),
                                                TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, Name(first))})
                     : TextEncodeIdArgs(49038, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, Name(second)),
                                                TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, Name(first))});
        CtlTextSetText(Child(QUEST_GUEST_CHILD_QUESTION), question);
        // Accept is labelled with the current quest and decline with its successor.
        FrameSendMsg(Child(QUEST_GUEST_CHILD_ACCEPT), CTL_BTN_MSG_SET_LABEL,
                     TextEncodeIdArgs(47885, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, Name(first))}), 0);
        FrameSendMsg(Child(QUEST_GUEST_CHILD_DECLINE), CTL_BTN_MSG_SET_LABEL,
                     TextEncodeIdArgs(48529, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, Name(second))}), 0);
    }

    Ui::CDialogBase m_dialog;
    CQuest* m_quest = nullptr;
};

}  // namespace Ui::QuestGuestCompletion

int32_t DlgQuestGuestProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::QuestGuestCompletion::CQuestGuestCompletionFrame::Proc(hdr, p1, p2);
}
