/*
 * Holds a small set of linked content definitions in one object and serves them to the code under
 * test as the current content context. The constructor fills the definitions, joins them through
 * pointer arrays kept in the same object and installs the object last; the destructor clears the
 * context again. Lookups return pointers to the object's own members, so results are good only
 * while it lives. The members are public, so a test can change a definition or a switch between
 * two lookups.
 */
#pragma once
// Test content for the player records: a few definitions of each kind the
// player's managers look up, by data id, and the story questions.
//
// Progress 1 is a bit (every lifetime), 2 a bit mask of 40 bits per
// lifetime (lifetimes 0 and 2), 3 a counter (lifetimes 1 and 3), 4 a
// counter (lifetime 4). Quest 10 has goal 1 (steps 101 and 102, the second
// keeping the markers away while open) and goal 2 (step 201) and one item
// reward; quest 11 has one goal (step 301) and no reward. Collection 5
// holds items 60 (collectible 1) and 61 (collectible 2). Survey 7 asks
// three counted questions and one other. Task sub-regions 1 to 3.
// Achievement 20 follows progress 4 with tiers of 5 and 10 (10 and 20
// points). Rewards 3. Story answers 1 and 2 answer "Story:First", 3 answers
// "Story:Second". Companion 40; transformation uid 50; title 9.

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

namespace CharTest {

// Keep one alive for as long as code may look content up or hold a pointer it got from here. Use
// one at a time: a second one takes over as the context, and destroying either leaves none set.
class CPlayerContent final : public Content::IContext {
public:
    CPlayerContent() {
        using namespace Content;
        Header(&bit.m_header, CProgressDef::TYPE);
        bit.m_DataId = 1;
        bit.m_DataType = PROGRESS_DATA_TYPE_BIT;
        // Bits 0 to 10, one for each of the eleven lifetimes.
        bit.m_Lifetime = 0x7FF;
        Header(&masks.m_header, CProgressDef::TYPE);
        masks.m_DataId = 2;
        masks.m_DataType = PROGRESS_DATA_TYPE_BIT_MASK;
        masks.m_Lifetime = 0b101;
        // The definition wants an array of pointers and not of records, so each record gets an
        // entry in a table beside it. The other lists below are built in the same way.
        for (uint32_t i = 0; i < 40; ++i)
            maskBitPtrs[i] = &maskBits[i];
        maskPart.m_record = &BIT_RECORD;
        maskPart.m_Bit.data = maskBitPtrs;
        // Forty bits round up to two 32-bit words per lifetime. With lifetimes 0 and 2 selected, a
        // full report for this progress has four words.
        maskPart.m_Bit.count = 40;
        masks.m_DataTypePart = &maskPart;
        Header(&counter.m_header, CProgressDef::TYPE);
        counter.m_DataId = 3;
        counter.m_DataType = PROGRESS_DATA_TYPE_COUNTER;
        counter.m_Lifetime = 0b1010;
        Header(&feats.m_header, CProgressDef::TYPE);
        feats.m_DataId = 4;
        feats.m_DataType = PROGRESS_DATA_TYPE_COUNTER;
        // Only bit 4 is set, so a report for this counter carries one count and it goes to
        // lifetime 4.
        feats.m_Lifetime = 0x10;

        Step(&steps[0], 101, 0);
        Step(&steps[1], 102, 0x04);
        Step(&steps[2], 201, 0);
        Step(&steps[3], 301, 0);
        // Each goal has a row with room for two steps. The second and third rows fill just one
        // entry, and the count of 1 given to their goals keeps the null after it from being read.
        goalSteps[0][0] = &steps[0];
        goalSteps[0][1] = &steps[1];
        goalSteps[1][0] = &steps[2];
        goalSteps[2][0] = &steps[3];
        Goal(&goals[0], 1, goalSteps[0], 2);
        Goal(&goals[1], 2, goalSteps[1], 1);
        // The id 1 is used again because goal ids count within their quest: this is the first goal
        // of quest 11.
        Goal(&goals[2], 1, goalSteps[2], 1);
        goalPtrs[0] = &goals[0];
        goalPtrs[1] = &goals[1];
        goalPtrs[2] = &goals[2];
        Header(&quest.m_header, CQuestDef::TYPE);
        quest.m_DataId = 10;
        quest.m_Goal.data = goalPtrs;
        // Both quests share one pointer table. Quest 10 takes entries 0 and 1, and quest 11 starts
        // at entry 2, so a goal added to quest 10 would have to shift the start of the other.
        quest.m_Goal.count = 2;
        reward.m_Type = 1;
        // Only the address of the item is taken here. Its type and data id are filled in by the
        // loop further down.
        reward.m_Item = {&items[0].m_header, 0};
        rewardPtrs[0] = &reward;
        quest.m_ItemReward.data = rewardPtrs;
        quest.m_ItemReward.count = 1;
        Header(&plainQuest.m_header, CQuestDef::TYPE);
        plainQuest.m_DataId = 11;
        plainQuest.m_Goal.data = goalPtrs + 2;
        plainQuest.m_Goal.count = 1;

        // Items get the data ids 60 and 61, while the slot indexes of their collectibles count
        // from 1.
        for (uint32_t i = 0; i < 2; ++i) {
            Header(&items[i].m_header, CItemDef::TYPE);
            items[i].m_DataId = 60 + i;
            collectibles[i].m_Item = {&items[i].m_header, 0};
            collectibles[i].m_SlotIndex = static_cast<int32_t>(i + 1);
            collectiblePtrs[i] = &collectibles[i];
        }
        Header(&collection.m_header, CCollectionDef::TYPE);
        collection.m_DataId = 5;
        collection.m_Collectible.data = collectiblePtrs;
        collection.m_Collectible.count = 2;

        for (uint32_t i = 0; i < 4; ++i) {
            // Only the last of the four questions gets response type 1; the first three keep 0.
            questions[i].m_ResponseType = i == 3 ? 1 : 0;
            questionPtrs[i] = &questions[i];
        }
        Header(&survey.m_header, CSurveyDef::TYPE);
        survey.m_DataId = 7;
        survey.m_Question.data = questionPtrs;
        survey.m_Question.count = 4;

        for (uint32_t i = 0; i < 3; ++i) {
            Header(&subRegions[i].m_header, CTaskSubRegionCommonDef::TYPE);
            subRegions[i].m_DataId = i + 1;
        }

        // Tiers are listed with the lower count first. The achievement reaches its count through a
        // reference to progress 4.
        tiers[0].m_Count = 5;
        tiers[0].m_Points = 10;
        tiers[1].m_Count = 10;
        tiers[1].m_Points = 20;
        tierPtrs[0] = &tiers[0];
        tierPtrs[1] = &tiers[1];
        Header(&achievement.m_header, CAchievementDef::TYPE);
        achievement.m_DataId = 20;
        achievement.m_Progress = {&feats.m_header, 0};
        achievement.m_Tier.data = tierPtrs;
        achievement.m_Tier.count = 2;

        Header(&rewards.m_header, CDungeonRewardsDef::TYPE);
        rewards.m_DataId = 3;

        // The three answers get ids 1 to 3 and share one pointer table: the first question takes
        // two entries from the start, the second takes the one at offset 2.
        for (uint32_t i = 0; i < 3; ++i) {
            answers[i].m_Id = static_cast<int32_t>(i + 1);
            answerPtrs[i] = &answers[i];
        }
        storyQuestions[0].m_Name = {u"Story:First", 0};
        storyQuestions[0].m_Answer.data = answerPtrs;
        storyQuestions[0].m_Answer.count = 2;
        storyQuestions[1].m_Name = {u"Story:Second", 0};
        storyQuestions[1].m_Answer.data = answerPtrs + 2;
        storyQuestions[1].m_Answer.count = 1;
        storyQuestionPtrs[0] = &storyQuestions[0];
        storyQuestionPtrs[1] = &storyQuestions[1];
        Header(&companion.m_header, CCompanionDef::TYPE);
        Header(&title.m_header, CTitleDef::TYPE);
        title.m_DataId = 9;
        companion.m_DataId = 40;
        // No uid or data id is set on it. The uid 50 it answers to is written only in FindByUid.
        Header(&transformation.m_header, CTransformationDef::TYPE);
        Header(&madLib.m_header, CMadLibDef::TYPE);
        madLib.m_Question.data = storyQuestionPtrs;
        madLib.m_Question.count = 2;
        // Installed last, so that no lookup can reach a definition that is only half filled.
        ContentContextSet(this);
    }
    ~CPlayerContent() override { ContentContextSet(nullptr); }
    // A copy's pointer tables would still point into the object it was copied from, so copying is
    // ruled out.
    CPlayerContent(const CPlayerContent&) = delete;
    CPlayerContent& operator=(const CPlayerContent&) = delete;

    // Has to agree with Iterate: both answer for the story-question set only, and both follow
    // hasMadLib.
    uint32_t Count(uint32_t type) override { return type == Content::CMadLibDef::TYPE && hasMadLib ? 1 : 0; }
    // The caller starts with the iterator at 0. The first call returns the one definition and
    // moves the iterator to 1, and the next call returns null and leaves it there. Other types
    // give null at once.
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        if (type != Content::CMadLibDef::TYPE || *iterator || !hasMadLib)
            return nullptr;
        ++*iterator;
        return &madLib.m_header;
    }
    // Every map's type when set; 0 leaves the built-in table.
    uint32_t GetMapContentType(uint32_t mapId) override {
        return mapType ? mapType : IContext::GetMapContentType(mapId);
    }
    // Transformations are served by uid only; the lookup by data id below has no case for them.
    const Content::IContentDef* FindByUid(uint32_t type, uint32_t uid) override {
        return type == Content::CTransformationDef::TYPE && uid == 50 ? &transformation.m_header : nullptr;
    }
    // An unknown type and an unknown id both give null. Where an id is used to index an array its
    // range is tested first, so item 61 becomes entry 1. An id added to the constructor must be
    // added here too, or it will not be found.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        using namespace Content;
        switch (type) {
            case CProgressDef::TYPE:
                return dataId == 1 ? &bit.m_header
                       : dataId == 2 ? &masks.m_header
                       : dataId == 3 ? &counter.m_header
                       : dataId == 4 ? &feats.m_header
                                     : nullptr;
            case CQuestDef::TYPE:
                return dataId == 10 ? &quest.m_header : dataId == 11 ? &plainQuest.m_header : nullptr;
            case CCollectionDef::TYPE:
                return dataId == 5 ? &collection.m_header : nullptr;
            case CSurveyDef::TYPE:
                return dataId == 7 ? &survey.m_header : nullptr;
            case CTaskSubRegionCommonDef::TYPE:
                return dataId >= 1 && dataId <= 3 ? &subRegions[dataId - 1].m_header : nullptr;
            case CAchievementDef::TYPE:
                return dataId == 20 ? &achievement.m_header : nullptr;
            case CDungeonRewardsDef::TYPE:
                return dataId == 3 ? &rewards.m_header : nullptr;
            case CItemDef::TYPE:
                return dataId == 60 || dataId == 61 ? &items[dataId - 60].m_header : nullptr;
            case CCompanionDef::TYPE:
                return dataId == 40 ? &companion.m_header : nullptr;
            case CTitleDef::TYPE:
                return dataId == 9 ? &title.m_header : nullptr;
            default:
                return nullptr;
        }
    }

    // Its address is stored in the mask part, so it needs storage that outlasts the constructor. A
    // static constexpr member is implicitly inline since C++17, so the header can go into several
    // source files without a separate definition.
    static constexpr Content::TypeRecord BIT_RECORD{Content::CONTENT_TYPE_NONE, u"Bit", 0, 0, nullptr, 0, nullptr};

    // The empty braces start these members at zero or null, so the constructor sets only the
    // fields that matter and the rest read as absent.
    Content::CProgressDef bit{}, masks{}, counter{}, feats{};
    Content::CProgressBitMask maskPart{};
    Content::CProgressBitMaskBit maskBits[40]{};
    // This table and the other pointer arrays are members, not constructor locals, because the
    // definitions go on pointing into them.
    const Content::CProgressBitMaskBit* maskBitPtrs[40]{};
    Content::CQuestStep steps[4]{};
    const Content::CQuestStep* goalSteps[3][2]{};
    Content::CQuestGoal goals[3]{};
    const Content::CQuestGoal* goalPtrs[3]{};
    Content::CQuestItemReward reward{};
    const Content::CQuestItemReward* rewardPtrs[1]{};
    Content::CQuestDef quest{}, plainQuest{};
    Content::CItemDef items[2]{};
    Content::CCollectible collectibles[2]{};
    const Content::CCollectible* collectiblePtrs[2]{};
    Content::CCollectionDef collection{};
    Content::CSurveyQuestion questions[4]{};
    const Content::CSurveyQuestion* questionPtrs[4]{};
    Content::CSurveyDef survey{};
    Content::CTaskSubRegionCommonDef subRegions[3]{};
    Content::CAchievementTier tiers[2]{};
    const Content::CAchievementTier* tierPtrs[2]{};
    Content::CAchievementDef achievement{};
    Content::CDungeonRewardsDef rewards{};
    Content::CMadLibAnswer answers[3]{};
    const Content::CMadLibAnswer* answerPtrs[3]{};
    Content::CMadLibQuestion storyQuestions[2]{};
    const Content::CMadLibQuestion* storyQuestionPtrs[2]{};
    Content::CMadLibDef madLib{};
    // Without it the content has no story-question set.
    bool hasMadLib = true;
    uint32_t mapType = 0;
    Content::CCompanionDef companion{};
    Content::CTitleDef title{};
    Content::CTransformationDef transformation{};

private:
    // Takes the header embedded in a definition, the same address the lookups hand out. The data
    // id is set separately because it belongs to the definition around the header.
    static void Header(Content::IContentDef* header, uint32_t type) { header->m_contentType = type; }
    static void Step(Content::CQuestStep* step, int32_t id, uint32_t flags) {
        step->m_Id = id;
        step->m_Flags = flags;
    }
    // Keeps the pointer to the steps and does not copy them, so the array passed in must live as
    // long as the goal.
    static void Goal(Content::CQuestGoal* goal, int32_t id, const Content::CQuestStep** steps, uint32_t count) {
        goal->m_Id = id;
        goal->m_Step.data = steps;
        goal->m_Step.count = count;
    }
};

}  // namespace CharTest
