/*
 * Checks how story pages are counted, selected, scrolled and shown, from the data manager up to
 * the frames built on it. The fixtures register quest definitions and fill the character's quest
 * manager, from which each CQuestDataManager derives its pages: the personal story, then the
 * completed quests, then the open active one. Completed and active quests go in first and
 * SetReported follows. CSpy records what a manager tells its listeners, while the frame tests hand
 * over a manager at creation and pick pages with QP_MSG_SET_PAGE or mouse presses. Definitions
 * refer to one another by raw pointer, so their owners must stay put and outlive their use.
 */
#include "Game/Ui/Widgets/HeroDialog/Quest/QpQuests.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Widgets/HeroDialog/Quest/QpDataManager.h"
#include "Game/Ui/Widgets/HeroDialog/Quest/QpQuestInfo.h"
#include "Game/Ui/Widgets/HeroDialog/Quest/QpStoryEntry.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace {

using namespace Ui::Quest;

// Appends the argument of each callback and never clears, so an expectation compares the whole
// history since AddNotify and also fails on a surplus notification.
class CSpy final : public IQuestDataManagerNotify {
public:
    void OnCurrentPageChanged(int32_t previous) override { pages.push_back(previous); }
    // The value is stored as it comes and is not the new page count: when three pages become two,
    // 3 is recorded.
    void OnPageCountChanged(uint32_t count) override { counts.push_back(count); }
    void OnVisibleRangeChanged(uint32_t previousFirst) override { firsts.push_back(previousFirst); }
    std::vector<int32_t> pages;
    std::vector<uint32_t> counts;
    std::vector<uint32_t> firsts;
};

class QpTest : public SkTest::CFixture {
protected:
    // Gives the character quests 100, 101 and so on as completed and, if asked, 200 as the active
    // one. A failing ASSERT returns from this helper only, so the calling test still runs on with
    // incomplete quest state.
    void Report(uint32_t completed, bool active) {
        CharClient::CQuestMgr* quests = m_character->GetPlayer()->GetQuestMgrForServer();
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < completed; ++i)
            ids.push_back(Quest(100 + i));
        ASSERT_TRUE(quests->AddCompletedQuests(ids.data(), static_cast<uint32_t>(ids.size())));
        if (active) {
            ASSERT_TRUE(quests->CreateQuest(Quest(200), false));
        }
        ASSERT_TRUE(quests->SetReported());
    }
    // Registers a definition with a type and an id but no goals or pictures, which is enough for
    // counting pages. Returning the id lets the call stand directly where a quest id is expected.
    uint32_t Quest(uint32_t id) {
        Content::CQuestDef& quest = m_quests.emplace_back();
        quest = {};
        quest.m_header.m_contentType = Content::CQuestDef::TYPE;
        quest.m_DataId = id;
        content.Add(&quest.m_header);
        return id;
    }
    CharClient::CQuestMgr* Quests() const { return m_character->GetPlayer()->GetQuestMgrForServer(); }

    // A deque, because growing at the end leaves existing elements where they are; the header
    // addresses passed to content stay valid as further quests are added.
    std::deque<Content::CQuestDef> m_quests;
};

TEST_F(QpTest, PagesAreThePersonalStoryTheCompletedQuestsAndTheOpenActiveQuest) {
    {
        // Before any quest is known the personal story is still there, so the count is 1 and not
        // 0, and page 0 has no quest definition. The inner scope ends this manager before the
        // quests arrive.
        CQuestDataManager none;
        EXPECT_EQ(1u, none.GetPageCount());
        EXPECT_EQ(0, none.GetCurrentPage());
        EXPECT_EQ(nullptr, none.GetPageQuestDef(0));
    }
    // One personal page, two completed quests and one active quest make 4 pages, and a new manager
    // opens on the last, page 3. Completed quest i sits on page i + 1, so page 2 holds quest 101.
    Report(2, true);
    CQuestDataManager mgr;
    EXPECT_EQ(4u, mgr.GetPageCount());
    EXPECT_EQ(3, mgr.GetCurrentPage());
    EXPECT_EQ(200u, mgr.GetPageQuestDef(3)->m_DataId);
    EXPECT_EQ(101u, mgr.GetPageQuestDef(2)->m_DataId);

    CSpy spy;
    mgr.AddNotify(&spy);
    // Selecting the page that is already current must not notify.
    mgr.SetCurrentPage(3);
    EXPECT_TRUE(spy.pages.empty());
    mgr.SetCurrentPage(1);
    // Listeners get the page that was left, here 3. The braces matter: they make one element of
    // value 3, where parentheses would make three zeros.
    EXPECT_EQ(std::vector<int32_t>{3}, spy.pages);
    EXPECT_FLOAT_NEAR(3.0f, mgr.GetScrollValue());
    EXPECT_FLOAT_NEAR(1.0f, mgr.GetScrollTarget());
    // The selection changes at once, but the scroll value stays at 3 until Advance moves it. The
    // loop can compare floats exactly because the scroll lands on its target; the limit of 1000
    // steps keeps a scroll that never arrives from hanging the test.
    for (int i = 0; i < 1000 && mgr.GetScrollValue() != mgr.GetScrollTarget(); ++i)
        mgr.Advance(0.05f);
    EXPECT_FLOAT_NEAR(1.0f, mgr.GetScrollValue());
    // The spy is declared after the manager and is therefore destroyed first, so it is taken off
    // the list while both still exist.
    mgr.RemoveNotify(&spy);
}

// The one-page window follows the current page and tells the first page it
// left; the scroll never rests nearer than 0.0001 to its target without
// being on it.
TEST_F(QpTest, TheVisibleWindowFollowsTheCurrentPageAndTheScrollSnapsOntoItsTarget) {
    // Personal story, three completed quests and the active one: pages 0 to 4, opening on page 4.
    Report(3, true);
    CQuestDataManager mgr;
    CSpy spy;
    mgr.AddNotify(&spy);
    mgr.SetCurrentPage(2);
    EXPECT_EQ(2u, mgr.GetFirstVisiblePage());
    mgr.SetCurrentPage(0);
    EXPECT_EQ(0u, mgr.GetFirstVisiblePage());
    mgr.SetCurrentPage(4);
    EXPECT_EQ(4u, mgr.GetFirstVisiblePage());
    // The window starts at page 0 although page 4 is current at first. The moves 0 to 2, 2 to 0
    // and 0 to 4 then report the pages left: 0, 2, 0.
    EXPECT_EQ((std::vector<uint32_t>{0, 2, 0}), spy.firsts);

    // No Advance has run yet, so the scroll still stands at 4 after all the selections above and
    // has three pages to travel to its new target.
    mgr.SetCurrentPage(1);
    ASSERT_FLOAT_NEAR(4.0f, mgr.GetScrollValue());
    int steps = 0;
    for (; steps < 1000 && mgr.GetScrollValue() != mgr.GetScrollTarget(); ++steps) {
        mgr.Advance(0.05f);
        // The gap is checked after each step, so a scroll that creeps ever closer without landing
        // fails here even before the step limit is reached.
        const float gap = std::fabs(mgr.GetScrollTarget() - mgr.GetScrollValue());
        EXPECT_TRUE(gap == 0.0f || gap >= 0.0001f) << gap;
    }
    EXPECT_LT(steps, 1000);
    mgr.RemoveNotify(&spy);
}

// Pages are the personal story, quest 100 and active quest 200. Destroying 200 while it is shown
// leaves two pages, so the current page drops from 2 to 1, the scroll target goes with it, and the
// listener gets the earlier count, 3.
TEST_F(QpTest, TheShownActiveQuestGoingAwayMovesTheCurrentPageBackIntoRange) {
    Report(1, true);
    CQuestDataManager mgr;
    CSpy spy;
    mgr.AddNotify(&spy);
    EXPECT_EQ(2, mgr.GetCurrentPage());
    ASSERT_TRUE(Quests()->DestroyQuest(200));
    EXPECT_EQ(2u, mgr.GetPageCount());
    EXPECT_EQ(1, mgr.GetCurrentPage());
    EXPECT_FLOAT_NEAR(1.0f, mgr.GetScrollTarget());
    EXPECT_EQ(100u, mgr.GetPageQuestDef(static_cast<uint32_t>(mgr.GetCurrentPage()))->m_DataId);
    EXPECT_EQ(std::vector<uint32_t>{3}, spy.counts);
    mgr.RemoveNotify(&spy);
}

TEST_F(QpTest, AOnePageCarouselShowsItCentredAtFullOpacity) {
    const FrameId page = FrameCreate(parent, 0x30, 3, QpPageProc, nullptr);
    FrameSetPlacement(page, {0.0f, 0.0f}, {1200.0f, 600.0f});
    Frame();
    const FrameId carousel = QpPageGetCarousel(page);
    ASSERT_TRUE(carousel);
    int shown = 0;
    // The carousel's entries are children 0 to 2. With a single page just one may be shown,
    // whichever code it has, so the loop looks at all three and counts.
    for (int32_t code = 0; code < 3; ++code) {
        const FrameId entry = FrameGetChild(carousel, code);
        if (!FrameIsShown(entry))
            continue;
        ++shown;
        EXPECT_EQ(0, QpGetPage(entry));
        EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(entry));
        const RectF c = FrameGetRect(carousel), e = FrameGetRect(entry);
        // Comparing the sums of left and right edges compares the centres without halving.
        EXPECT_FLOAT_NEAR(c.x0 + c.x1, e.x0 + e.x1);
    }
    EXPECT_EQ(1, shown);
}

TEST_F(QpTest, ButtonsSelectTheirPageWithTheLeftButtonOnly) {
    Report(2, false);
    const FrameId page = FrameCreate(parent, 0x30, 3, QpPageProc, nullptr);
    CQuestDataManager* mgr = QpPageGetDataManager(page);
    ASSERT_TRUE(mgr);
    EXPECT_EQ(2, mgr->GetCurrentPage());
    const FrameId list = QpPageGetButtonList(page);
    ASSERT_TRUE(CtlFrameListGetItemFrameId(list, 2));
    // List items are numbered by page: with pages 0 to 2 there is an item 2 but no item 3.
    EXPECT_FALSE(CtlFrameListGetItemFrameId(list, 3));
    // Button 2 goes first and must leave page 2 selected; the same press with button 0 then
    // selects page 0, which shows that the item itself was able to react.
    Mouse(CtlFrameListGetItemFrameId(list, 0), FRAME_MSG_MOUSE_DOWN, 2, true, 4);
    EXPECT_EQ(2, mgr->GetCurrentPage());
    Mouse(CtlFrameListGetItemFrameId(list, 0), FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    EXPECT_EQ(0, mgr->GetCurrentPage());
}

TEST_F(QpTest, AStoryEntryBuildsTheContentOfItsPageOnce) {
    Report(1, false);
    CQuestDataManager mgr;
    const FrameId entry = FrameCreate(parent, 0x30, 4, QpStoryEntryProc, &mgr);
    FrameSendMsg(entry, QP_MSG_SET_PAGE, 0u, nullptr);
    const FrameId personal = FrameGetChild(entry, 0);
    EXPECT_TRUE(FrameHasClass(personal, QpPersonalStoryProc));
    // Setting the same page again must keep the content: an equal frame id shows that the child
    // was not destroyed and built anew.
    FrameSendMsg(entry, QP_MSG_SET_PAGE, 0u, nullptr);
    EXPECT_EQ(personal, FrameGetChild(entry, 0));
    // A page of another kind replaces the content under the same child code 0.
    FrameSendMsg(entry, QP_MSG_SET_PAGE, 1u, nullptr);
    EXPECT_TRUE(FrameHasClass(FrameGetChild(entry, 0), QpQuestInfoProc));
    EXPECT_EQ(1, QpGetPage(entry));
    // The entry was created with the address of the local manager, so it is destroyed before that
    // manager goes out of scope.
    FrameDestroy(entry);
}

// The story questions alone, for the personal story's answers.
class CMadLibs final : public Content::IContext {
public:
    // Installs itself as the content context for its lifetime and remembers the one before. The
    // destructor body puts that back before the members, and with them the question data, are
    // destroyed.
    CMadLibs() {
        def.m_header.m_contentType = Content::CMadLibDef::TYPE;
        m_previous = ContentContext();
        ContentContextSet(this);
    }
    ~CMadLibs() override { ContentContextSet(m_previous); }
    // A copy would point into the containers of its source and would restore the context a second
    // time.
    CMadLibs(const CMadLibs&) = delete;
    CMadLibs& operator=(const CMadLibs&) = delete;
    uint32_t Count(uint32_t type) override { return type == Content::CMadLibDef::TYPE ? 1 : 0; }
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        // The iterator counts the calls: the first finds 0, leaves 1 and returns the one
        // definition, the next returns null. For another type the test stops early and the
        // iterator stays untouched.
        if (type != Content::CMadLibDef::TYPE || (*iterator)++)
            return nullptr;
        return &def.m_header;
    }
    // Adds a question with its answers and republishes the question list. Ids count from 1 and are
    // taken after the element is added, so the first question has id 1 and a name ending in B.
    Content::CMadLibQuestion& Question(uint32_t mask, int32_t category, std::vector<int32_t> answerIds) {
        Content::CMadLibQuestion& question = questions.emplace_back();
        question = {};
        question.m_Flags = mask;
        question.m_QuestionIndex = category;
        question.m_Id = static_cast<int32_t>(questions.size());
        // The name keeps a bare pointer into the string, which stays valid because the deque does
        // not move its strings.
        question.m_Name = {names.emplace_back(u"Story:Question" + std::u16string(1, u'A' + questions.size())).c_str(), 0};
        std::vector<const Content::CMadLibAnswer*>& list = answerPtrs.emplace_back();
        for (int32_t id : answerIds) {
            Content::CMadLibAnswer& answer = answers.emplace_back();
            answer = {};
            answer.m_Id = id;
            answer.m_TextAnswer = 7000 + static_cast<uint32_t>(id);
            answer.m_TextMadLib = 8000;
            list.push_back(&answer);
        }
        // Taken after the list is filled, since push_back may move its storage.
        question.m_Answer = {list.data(), static_cast<uint32_t>(list.size())};
        questionPtrs.push_back(&question);
        // Set again on each call for the same reason: questionPtrs is a vector, and a pointer from
        // the previous call may be stale after the push above.
        def.m_Question = {questionPtrs.data(), static_cast<uint32_t>(questionPtrs.size())};
        return question;
    }

    Content::CMadLibDef def = {};
    std::deque<Content::CMadLibQuestion> questions;
    std::deque<std::u16string> names;
    std::deque<Content::CMadLibAnswer> answers;
    std::deque<std::vector<const Content::CMadLibAnswer*>> answerPtrs;
    std::vector<const Content::CMadLibQuestion*> questionPtrs;

private:
    Content::IContext* m_previous = nullptr;
};

TEST_F(QpTest, ThePersonalStoryShowsAnIconPerAnswerTheCharacterCouldGiveAndGave) {
    CMadLibs madLibs;
    const uint32_t race = m_character->GetCoreStats()->GetRace();
    const uint32_t everyProfession = 1u << 13;
    // The questions decide which given answers count. Answer 6 belongs to a question for the
    // character's race, and so does 20. Answer 10 belongs to one for the next race, wrapped so
    // that race 4 gives 0, and gets no icon. The question with answers 15 and 16 was not answered
    // and gets none either.
    madLibs.Question((1u << race) | everyProfession, 1, {1, 2, 3, 4, 5, 6});
    madLibs.Question((1u << ((race + 1) % 5)) | everyProfession, 1, {10});
    madLibs.Question((1u << race) | everyProfession, 1, {15, 16});
    madLibs.Question((1u << race) | everyProfession, 2, {20, 21});
    const uint8_t given[] = {6, 10, 20};
    ASSERT_TRUE(m_character->GetPlayer()->GetMadLibMgr()->SetAnswers(3, given));

    const FrameId story = FrameCreate(parent, 0x30, 4, QpPersonalStoryProc, nullptr);
    FrameSetPlacement(story, {0.0f, 0.0f}, {900.0f, 600.0f});
    const FrameId first = FrameGetChild(story, QP_PERSONAL_CHILD_FIRST_ANSWER);
    const FrameId second = FrameGetChild(story, QP_PERSONAL_CHILD_FIRST_ANSWER + 1);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(FrameGetChild(story, QP_PERSONAL_CHILD_FIRST_ANSWER + 2));
    // The answers are stored in the order they were added, so index 5 is id 6. After it come 10,
    // 15 and 16, which makes index 9 id 20.
    EXPECT_EQ(&madLibs.answers[5], QpMadLibIconAnswer(first));
    EXPECT_EQ(&madLibs.answers[9], QpMadLibIconAnswer(second));
    EXPECT_TRUE(FrameGetChild(story, QP_PERSONAL_CHILD_BIOGRAPHY));

    // The answer's tooltip.
    CtlTest::CFixture::Mouse(first, FRAME_MSG_MOUSE_OVER, 0, true);
    EXPECT_TRUE(FrameGetChild(first, 0));
    FrameDestroy(story);
}

TEST_F(QpTest, AnAnswerIconTakesItsCellAndItsCategorysAtlas) {
    // Position 5 in a grid four cells wide is column 1 of the second row: u from 0.25 to 0.5. With
    // v up, the second row is the lower half, 0 to 0.5, and position 0 lies in the upper one.
    const RectF sixth = QpMadLibCell(5);
    EXPECT_FLOAT_NEAR(0.25f, sixth.x0);
    EXPECT_FLOAT_NEAR(0.0f, sixth.y0);
    EXPECT_FLOAT_NEAR(0.5f, sixth.x1);
    EXPECT_FLOAT_NEAR(0.5f, sixth.y1);
    const RectF firstCell = QpMadLibCell(0);
    EXPECT_FLOAT_NEAR(0.5f, firstCell.y0);
    EXPECT_FLOAT_NEAR(1.0f, firstCell.y1);
    EXPECT_EQ(110365u, QpMadLibIconArt(0, 3, 4));  // the fourth profession by race
    EXPECT_EQ(157044u, QpMadLibIconArt(0, 3, 5));
    EXPECT_EQ(53714u, QpMadLibIconArt(1, 2, 1));
    EXPECT_EQ(110368u, QpMadLibIconArt(4, 3, 1));
    // Each of these calls has one value without art, in turn category 5, race 5 and profession 9,
    // and gets 0.
    EXPECT_EQ(0u, QpMadLibIconArt(5, 0, 1));
    EXPECT_EQ(0u, QpMadLibIconArt(2, 5, 1));
    EXPECT_EQ(0u, QpMadLibIconArt(0, 0, 9));
}

TEST_F(QpTest, TheHeaderPictureIsTheQuestsOwnElseTheLoadingImageOfItsGoalsMap) {
    Content::CMapDef first = {}, last = {};
    first.m_header.m_contentType = last.m_header.m_contentType = Content::CMapDef::TYPE;
    first.m_FileLoadingImage = {u"first-map.tex", 0};
    last.m_FileLoadingImage = {u"last-map.tex", 0};
    Content::CQuestGoal goals[2] = {};
    goals[0].m_Id = 1;
    goals[0].m_Map.ptr = &first.m_header;
    goals[1].m_Id = 2;
    goals[1].m_Map.ptr = &last.m_header;
    const Content::CQuestGoal* goalPtrs[2] = {&goals[0], &goals[1]};
    const uint32_t id = Quest(300);
    // Quest() appends, so the definition just registered is the last one; it gets its goals here.
    Content::CQuestDef& def = m_quests.back();
    def.m_Goal = {goalPtrs, 2};
    // This quest is not active, so the last goal's map is taken. Wrapping the expectation in a
    // string compares the text and not the pointers.
    EXPECT_EQ(std::u16string(u"last-map.tex"), QpQuestHeaderPicture(&def));
    // The active quest shows its active goal's map.
    ASSERT_TRUE(Quests()->CreateQuest(id, false));
    ASSERT_TRUE(Quests()->SetReported());
    // Active but with no goal set yet: there is no map to show, and the last goal does not stand
    // in.
    EXPECT_EQ(nullptr, QpQuestHeaderPicture(&def));
    ASSERT_TRUE(Quests()->SetActiveGoal(1));
    EXPECT_EQ(std::u16string(u"first-map.tex"), QpQuestHeaderPicture(&def));
    // The quest's own picture wins even while goal 1 is active and has a map.
    def.m_FileJournalBackground = {u"own.tex", 0};
    EXPECT_EQ(std::u16string(u"own.tex"), QpQuestHeaderPicture(&def));
    def.m_FileJournalBackground = {};
    // The goals live on this test's stack while the definition belongs to the fixture, so the link
    // is cut before they go.
    def.m_Goal = {};
    EXPECT_TRUE(Quests()->DestroyQuest(id));
    EXPECT_EQ(nullptr, QpQuestHeaderPicture(&def));
}

TEST_F(QpTest, TheFreeChildTableAndThePageOpacities) {
    // The table is more than a search for the lowest code not given: 4 and 4 yield 0, but 1 and 1
    // yield -1.
    EXPECT_EQ(2, QpUnusedChildCode(0, 1));
    EXPECT_EQ(0, QpUnusedChildCode(4, 4));
    EXPECT_EQ(1, QpUnusedChildCode(2, 0));
    EXPECT_EQ(-1, QpUnusedChildCode(1, 1));
    // Half way from page 0 to the selected page 1.
    EXPECT_FLOAT_NEAR(0.625f, QpPageOpacity(1, 0.25f, 0.5f, 1, 0));
    // 0.125 is half way between 0 and a quarter, as 0.625 above is half way between a quarter and
    // 1.
    EXPECT_FLOAT_NEAR(0.125f, QpPageOpacity(0, 0.25f, 0.5f, 1, 3));
    // Passing pages on the way to page 3 stay at or under a quarter.
    EXPECT_FLOAT_NEAR(0.25f, QpPageOpacity(5, 0.7f, 1.5f, 3, 0));
    EXPECT_FLOAT_NEAR(0.0f, QpPageOpacity(7, 0.7f, 1.5f, 2, 0));
    EXPECT_EQ(QUEST_PAGE_KIND_NONE, CQuestDataManager::GetPageKind(-1));
    EXPECT_EQ(QUEST_PAGE_KIND_PERSONAL, CQuestDataManager::GetPageKind(0));
    EXPECT_EQ(QUEST_PAGE_KIND_QUEST, CQuestDataManager::GetPageKind(4));
}

}  // namespace

namespace {

// Adds quests with goals, steps and trophies for the panes below a quest page. The parts are kept
// in deques because the definitions link to them by address and each new quest adds more.
class QpPaneTest : public QpTest {
protected:
    // A quest with goals of one step each; step ids 10 * goal id.
    Content::CQuestDef* GoalQuest(uint32_t id, uint32_t goals, uint32_t trophiesPerStep = 0) {
        Content::CQuestDef& quest = m_quests.emplace_back();
        quest = {};
        quest.m_header.m_contentType = Content::CQuestDef::TYPE;
        quest.m_DataId = id;
        std::vector<const Content::CQuestGoal*>& goalPtrs = m_goalPtrs.emplace_back();
        for (uint32_t g = 1; g <= goals; ++g) {
            Content::CQuestStep& step = m_steps.emplace_back();
            step = {};
            step.m_Id = static_cast<int32_t>(10 * g);
            std::vector<Content::ContentRef>& trophies = m_refs.emplace_back();
            for (uint32_t k = 0; k < trophiesPerStep; ++k)
                trophies.push_back({&m_item.m_header, 0});
            // With no trophies per step this is an empty list, count 0.
            step.m_StepTrophy = {trophies.data(), static_cast<uint32_t>(trophies.size())};
            std::vector<const Content::CQuestStep*>& stepPtrs = m_stepPtrs.emplace_back();
            stepPtrs.push_back(&step);
            Content::CQuestGoal& goal = m_goals.emplace_back();
            goal = {};
            goal.m_Id = static_cast<int32_t>(g);
            goal.m_TextComplete = 700 + g;
            goal.m_Step = {stepPtrs.data(), static_cast<uint32_t>(stepPtrs.size())};
            goalPtrs.push_back(&goal);
        }
        // Set after the loop, when goalPtrs no longer grows and its storage stays in place.
        quest.m_Goal = {goalPtrs.data(), static_cast<uint32_t>(goalPtrs.size())};
        content.Add(&quest.m_header);
        return &quest;
    }
    // Builds the body for a page as a child of the fixture's parent frame. The caller destroys it
    // before the manager it passed in goes out of scope.
    FrameId Body(CQuestDataManager* mgr, uint32_t page) {
        const FrameId body = FrameCreate(parent, 0x10, 9, QpQuestInfoBodyProc, mgr);
        FrameSendMsg(body, QP_MSG_SET_PAGE, page, nullptr);
        return body;
    }

    // Shared by all trophies of all steps. It starts without a content type; a test that shows
    // trophies sets one.
    Content::CItemDef m_item = {};
    std::deque<Content::CQuestStep> m_steps;
    std::deque<Content::CQuestGoal> m_goals;
    std::deque<std::vector<const Content::CQuestStep*>> m_stepPtrs;
    std::deque<std::vector<const Content::CQuestGoal*>> m_goalPtrs;
    std::deque<std::vector<Content::ContentRef>> m_refs;
};

TEST_F(QpPaneTest, ACompletedQuestJoinsItsGoalsClosingTextsAndShowsATrophyPerRewardItem) {
    m_item.m_header.m_contentType = Content::CItemDef::TYPE;
    GoalQuest(300, 2, 1);
    const uint32_t id = 300;
    ASSERT_TRUE(Quests()->AddCompletedQuests(&id, 1));
    ASSERT_TRUE(Quests()->SetReported());
    CQuestDataManager mgr;
    const FrameId body = Body(&mgr, 1);
    const FrameId pane = QpQuestInfoBodyPane(body);
    ASSERT_TRUE(FrameHasClass(pane, QpQuestCompletedPaneProc));
    // The closing texts are 700 plus the goal number, so 701 and 702 in goal order, with one coded
    // text in front and another between them.
    const std::u16string expected = std::u16string(TextEncodeId(49789)) + ContentTextToString(701) +
                                    TextEncodeId(49806) + ContentTextToString(702);
    EXPECT_EQ(expected, Coded(FrameGetChild(pane, QP_COMPLETED_CHILD_TEXT)));
    // Two goals with one step and one trophy each give two trophy frames, although both refer to
    // the same item. The check for a third makes sure there are no more.
    for (int32_t code = QP_COMPLETED_CHILD_TROPHY_FIRST; code < QP_COMPLETED_CHILD_TROPHY_FIRST + 2; ++code) {
        ASSERT_TRUE(FrameGetChild(pane, code));
        EXPECT_FLOAT_NEAR(54.0f, FrameMeasureNativeSize(FrameGetChild(pane, code), {0.0f, 0.0f}).x);
    }
    EXPECT_FALSE(FrameGetChild(pane, QP_COMPLETED_CHILD_TROPHY_FIRST + 2));
    FrameDestroy(body);
}

TEST_F(QpPaneTest, AQuestThatSkipsGoalsGetsAFrameForEveryGoalUpToTheActiveOne) {
    GoalQuest(400, 3);
    ASSERT_TRUE(Quests()->CreateQuest(400, false));
    ASSERT_TRUE(Quests()->SetReported());
    ASSERT_TRUE(Quests()->SetActiveGoal(1));
    CQuestDataManager mgr;
    const FrameId body = Body(&mgr, 1);
    const FrameId pane = QpQuestInfoBodyPane(body);
    ASSERT_TRUE(FrameHasClass(pane, QpQuestActivePaneProc));
    EXPECT_EQ(1u, QpActivePaneGoalCount(pane));
    // The first goal's step is listed; done, it gets its check mark.
    const FrameId line = FrameGetChild(FrameGetChild(pane, 0), QP_GOAL_CHILD_STEP_FIRST);
    ASSERT_TRUE(line);
    // Step 10 is the one step of goal 1.
    ASSERT_TRUE(Quests()->CompleteStep(10));
    // The server moves straight on to the third goal.
    ASSERT_TRUE(Quests()->SetActiveGoal(3));
    // Goal 2 was never active but must have its frame too, since the goal frames are numbered
    // without gaps. The pane looked up earlier is used again, so it has to grow in place and not
    // be replaced.
    EXPECT_EQ(3u, QpActivePaneGoalCount(pane));
    for (int32_t code = 0; code < 3; ++code)
        EXPECT_TRUE(FrameGetChild(pane, code)) << code;
    FrameDestroy(body);
}

TEST_F(QpPaneTest, TheShownQuestCompletingKeepsItsPageAndQuestsReportedLaterArePaged) {
    CQuestDataManager early;  // opened before the server reported the quests
    CSpy spy;
    early.AddNotify(&spy);
    EXPECT_EQ(1u, early.GetPageCount());
    GoalQuest(400, 1);
    const uint32_t done = Quest(100);
    ASSERT_TRUE(Quests()->AddCompletedQuests(&done, 1));
    ASSERT_TRUE(Quests()->CreateQuest(400, false));
    ASSERT_TRUE(Quests()->SetReported());
    ASSERT_TRUE(Quests()->SetActiveGoal(1));
    EXPECT_EQ(3u, early.GetPageCount());
    EXPECT_EQ(2, early.GetCurrentPage());
    // The manager goes from one page to three and moves from page 0 to page 2, yet the listener
    // hears one page change and one count change, with the old values 0 and 1.
    EXPECT_EQ(std::vector<int32_t>{0}, spy.pages);
    EXPECT_EQ(std::vector<uint32_t>{1}, spy.counts);
    early.RemoveNotify(&spy);

    CQuestDataManager mgr;
    ASSERT_EQ(2, mgr.GetCurrentPage());
    CSpy heard;
    mgr.AddNotify(&heard);
    ASSERT_TRUE(Quests()->CompleteStep(10));  // the quest completes and joins the completed ones
    // Told on completion, before the quest joins the completed ones: the
    // count then less 1.
    EXPECT_EQ(std::vector<uint32_t>{1}, heard.counts);
    mgr.RemoveNotify(&heard);
    // Quest 400 leaves its place as the active quest and becomes the second completed one, which
    // is again page 2. Both the manager opened early and the one opened later must end up there.
    for (CQuestDataManager* m : {&mgr, &early}) {
        EXPECT_EQ(3u, m->GetPageCount());
        EXPECT_EQ(2, m->GetCurrentPage());
        const Content::CQuestDef* shown = m->GetPageQuestDef(static_cast<uint32_t>(m->GetCurrentPage()));
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(400u, shown->m_DataId);
    }
}

}  // namespace
