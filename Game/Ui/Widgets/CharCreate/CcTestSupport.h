#pragma once
// Test support of the creation steps: the creation scene as a step sees
// it, recording what the step asks of it.

#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"

#include <vector>

namespace CcTest {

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
    void SetModelOptionB(uint32_t) override {}
    void SetModelOptionA(uint32_t) override {}
    void OnChoiceChanged(uint32_t code) override { choices.push_back(code); }

    Cinema::IScene* stage = nullptr;
    std::vector<int32_t> nexts;
    std::vector<int32_t> enabledSteps;
    std::vector<bool> enabled;
    std::vector<uint32_t> choices;
};

}  // namespace CcTest
