#pragma once
// The experience bar along the bottom of the HUD: the progress through the
// current level (a spring-smoothed progress control), the level on the left
// and the next level on the right. It follows the core stats of the
// character the HUD hands it (control message 71).

#include "Core/Basics/SpringDamper.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharCoreStats.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

constexpr uint32_t EXPERIENCE_BAR_MAX_LEVEL = 80;
constexpr float EXPERIENCE_BAR_WIDTH = 1024.0f;
constexpr float EXPERIENCE_BAR_HEIGHT = 10.0f;
constexpr int32_t EXPERIENCE_BAR_CHILD_PROGRESS = 0;
constexpr int32_t EXPERIENCE_BAR_CHILD_TOOLTIP = 1;
constexpr int32_t EXPERIENCE_BAR_CHILD_LEVEL = 2;
constexpr int32_t EXPERIENCE_BAR_CHILD_NEXT_LEVEL = 3;
constexpr uint32_t EXPERIENCE_BAR_ANCHOR = 21;

// The progress through level l with experience x (0 to 1).
float ExperienceBarFraction(uint32_t level, uint32_t experience);
// The next level shown for a base level.
uint32_t ExperienceBarNextLevel(uint32_t level);

namespace Ui::AgentStatus {

class CExperienceBarFrame final : public TCtlInstance<CExperienceBarFrame>, public CharClient::ICoreStatsNotify {
public:
    CExperienceBarFrame();
    CExperienceBarFrame(const CExperienceBarFrame&) = delete;
    CExperienceBarFrame& operator=(const CExperienceBarFrame&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetCharacter(CharClient::ICharacter* character);

    // CharClient::ICoreStatsNotify
    void OnLevelChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnEffectiveLevelChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnExperienceChanged(CharClient::ICharacter* character, uint32_t previous, uint32_t reason) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;

private:
    float Fraction() const;
    void RefreshTexts();
    void Layout(const FrameLayoutRec& rec);
    void BuildContent(const FrameBuildContentRec& rec);
    void OpenTooltip();

    CharClient::ICharacter* m_character = nullptr;
    CharClient::CCoreStats* m_coreStats = nullptr;
    CSpringDamper m_progress;
};

}  // namespace Ui::AgentStatus
