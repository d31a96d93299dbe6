/*
 * Tests the guest completion page against a real quest manager holding quest 10 and a small
 * content context that knows quests 10 and 11. Offer changes the quest's state, Open builds the
 * dialog around the page, and the tests then compare the question's coded text, the message sent
 * or the closing state. Offers made before Open exercise the page's creation, and those made after
 * it exercise its quest notifications.
 */
#include "Game/Ui/Widgets/Dialog/DlgQuestGuest.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharQuest.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Knows quest 10, whose guest completion leads to quest 11.
class CQuests final : public Content::IContext {
public:
    // Name ids 100 and 200 differ from the data ids, so a mix-up of the two would show in the
    // compared texts.
    CQuests() {
        for (Content::CQuestDef* def : {&first, &second})
            def->m_header.m_contentType = Content::CQuestDef::TYPE;
        first.m_DataId = 10;
        first.m_TextName = 100;
        second.m_DataId = 11;
        second.m_TextName = 200;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        // Other content types find nothing, even under data id 10 or 11.
        if (type != Content::CQuestDef::TYPE)
            return nullptr;
        return dataId == 10 ? &first.m_header : dataId == 11 ? &second.m_header : nullptr;
    }
    Content::CQuestDef first = {};
    Content::CQuestDef second = {};
};

class DlgQuestGuestTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        ContentContextSet(&m_content);
        m_quests = m_context->PlayerFind(2)->GetQuestMgrForServer();
        // The page ignores a quest manager that isn't reported, so without this step each dialog
        // would close at once.
        ASSERT_TRUE(m_quests->SetReported());
        ASSERT_TRUE(m_quests->CreateQuest(10, false));
    }
    void TearDown() override {
        CInventoryFixture::TearDown();
        // m_content dies with the fixture, so the global context must let go of it. This comes
        // after the base's teardown, which still runs with the definitions in place.
        ContentContextSet(nullptr);
    }
    void Offer(bool available) { m_quests->SetGuestCompletion(available, available ? &m_content.second : nullptr); }
    void Open() {
        m_dialog = CtlDialogCreate(parent, 0x14, 44, 0, DlgQuestGuestProc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
    }
    // Gives an empty string when the text child is missing or holds no text, so a comparison fails
    // instead of crashing.
    std::u16string Question() const {
        TFArray<wchar> coded;
        if (auto* text = CtlText::CCtlText::FromFrameId(FrameGetChild(m_page, QUEST_GUEST_CHILD_QUESTION)))
            text->GetCodedText(&coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // The argument order is that of the segments: Named(49038, 200, 100) puts the successor's name
    // first and quest 10's second. Both encoded names are copied before the next encoding call.
    static std::u16string Named(uint32_t id, uint32_t a, uint32_t b) {
        const std::u16string first = TextEncodeId(a);
        const std::u16string second = TextEncodeId(b);
        return TextEncodeIdArgs(id, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, first.c_str()),
                                     TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, second.c_str())});
    }

    CQuests m_content;
    CharClient::CQuestMgr* m_quests = nullptr;
    DlgTest::CPrefScope m_prefs;
};

TEST_F(DlgQuestGuestTest, TheQuestionNamesBothQuestsAndTheOptionalTextWhenThereIsOne) {
    Offer(true);
    Open();
    EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(44));
    EXPECT_EQ(Named(49038, 200, 100), Question());
    FrameDestroy(m_dialog);
    // The page reads this text when it fills, so the value is set before the second Open.
    m_content.first.m_TextGuestChoice = 300;
    Open();
    EXPECT_EQ(Named(49634, 300, 100), Question());
}

TEST_F(DlgQuestGuestTest, EachAnswerGoesToTheQuestAndTheDialogCloses) {
    Offer(true);
    for (const int32_t button : {QUEST_GUEST_CHILD_ACCEPT, QUEST_GUEST_CHILD_DECLINE}) {
        Open();
        const size_t before = m_host.sent.size();
        FrameNotifyParent(FrameGetChild(m_page, button), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
        ASSERT_EQ(before + 1, m_host.sent.size());
        // The last word sent is the answer: 1 for accept, although its child code is 0.
        EXPECT_EQ(button == QUEST_GUEST_CHILD_ACCEPT ? 1 : 0, m_host.sent.back().back());
        EXPECT_TRUE(Closing());
        // The answered dialog is still closing, so it is removed before the next round. The offer
        // isn't withdrawn by an answer here, which lets the second Open find it again.
        FrameDestroy(m_dialog);
    }
}

// An offer whose next quest is not yet known asks plainly; a change that
// still offers completion refills the texts and keeps the dialog.
TEST_F(DlgQuestGuestTest, AnOfferThatChangesButStandsIsAskedAgain) {
    m_quests->SetGuestCompletion(true, nullptr);
    Open();
    EXPECT_EQ(std::u16string(TextEncodeId(49631)), Question());
    // Now that the successor is known, the open page has to switch from the plain question to the
    // one with names.
    m_quests->SetGuestCompletion(true, &m_content.second);
    EXPECT_EQ(Named(49038, 200, 100), Question());
    // Losing the successor must bring the plain question back, not leave the old names standing.
    m_quests->SetGuestCompletion(true, nullptr);
    EXPECT_EQ(std::u16string(TextEncodeId(49631)), Question());
    EXPECT_FALSE(Closing());
}

TEST_F(DlgQuestGuestTest, AnOfferWithdrawnCloses) {
    Offer(true);
    Open();
    Offer(false);
    EXPECT_TRUE(Closing());
}

TEST_F(DlgQuestGuestTest, WithoutAnOfferTheDialogIsLoggedAndClosed) {
    // No Offer came before, so the active quest exists but fails the availability check in Create.
    Open();
    EXPECT_TRUE(m_log.Has("guest completion", LOG_ERROR));
    EXPECT_TRUE(Closing());
}

}  // namespace
