#pragma once
// Test support of the creation steps: the creation scene as a step sees
// it, recording what the step asks of it, and a small biography installed
// as the content.

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"

#include <vector>

namespace CcTest {

// Requests of the creation wipe: its picture and its mask in the wipe
// shader.
inline size_t WipeRequests(const McTest::CRecordingMaterialCache& materials) {
    const std::vector<std::u16string> files = {McTest::CRecordingMaterialCache::IdPath(53676),
                                               McTest::CRecordingMaterialCache::IdPath(53677)};
    size_t n = 0;
    for (const McTest::CRecordingMaterialCache::Request& r : materials.requests)
        n += r.files == files && r.shader == UI_SHADER_WIPE;
    return n;
}

class CRecordingSceneNotify : public Ui::ICharCreateSceneNotify {
public:
    Cinema::IScene* GetStage(int32_t) override { return stage; }
    void AdvanceStep(int32_t) override {}
    void BackStep(int32_t) override {}
    void NextStep(int32_t childCode) override { nexts.push_back(childCode); }
    void EnableNext(int32_t childCode, bool enable) override {
        enabledSteps.push_back(childCode);
        enabled.push_back(enable);
    }
    void SetModelOptionB(uint32_t value) override { optionB.push_back(value); }
    void SetModelOptionA(uint32_t value) override { optionA.push_back(value); }
    void OnChoiceChanged(uint32_t code) override { choices.push_back(code); }

    Cinema::IScene* stage = nullptr;
    std::vector<int32_t> nexts;
    std::vector<int32_t> enabledSteps;
    std::vector<bool> enabled;
    std::vector<uint32_t> choices;
    std::vector<uint32_t> optionB;
    std::vector<uint32_t> optionA;
};

constexpr uint32_t EVERY_RACE = 0x1F;
constexpr uint32_t EVERY_PROFESSION = 1u << 13;
constexpr uint32_t ANY = EVERY_RACE | EVERY_PROFESSION;

// The biography: question index 0 has an entry for race 2 only and one
// for everyone else; question 1 offers five answers; question 2 none that
// apply.
class CBiographyContent final : public Content::IContext {
public:
    CBiographyContent() {
        for (uint32_t i = 0; i < 8; ++i) {
            answers[i].m_Id = static_cast<int32_t>(i);
            answers[i].m_Flags = ANY;
            answers[i].m_TextAnswerTitle = 1000 + i;
            answers[i].m_TextMadLib = 2000 + i;
            answerPtrs[i] = &answers[i];
        }
        answers[1].m_Flags = (1u << 2) | EVERY_PROFESSION;  // race 2 only
        answers[7].m_Flags = (1u << 4) | EVERY_PROFESSION;  // race 4 only
        questions[0] = {nullptr, {}, {answerPtrs, 3}, {}, (1u << 2) | EVERY_PROFESSION, 0, 0, 500, 0};
        questions[1] = {nullptr, {}, {answerPtrs, 3}, {}, ANY, 1, 0, 501, 0};
        questions[2] = {nullptr, {}, {answerPtrs + 2, 5}, {}, ANY, 2, 1, 502, 0};
        questions[3] = {nullptr, {}, {answerPtrs + 7, 1}, {}, ANY, 3, 2, 503, 0};
        for (uint32_t i = 0; i < 4; ++i)
            questionPtrs[i] = &questions[i];
        def.m_header.m_contentType = Content::CMadLibDef::TYPE;
        def.m_Question = {questionPtrs, 4};
        ContentContextSet(this);
    }
    ~CBiographyContent() override { ContentContextSet(nullptr); }
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        return type == Content::CMadLibDef::TYPE && (*iterator)++ == 0 ? &def.m_header : nullptr;
    }

    Content::CMadLibAnswer answers[8] = {};
    const Content::CMadLibAnswer* answerPtrs[8] = {};
    Content::CMadLibQuestion questions[4] = {};
    const Content::CMadLibQuestion* questionPtrs[4] = {};
    Content::CMadLibDef def = {};
};

}  // namespace CcTest
