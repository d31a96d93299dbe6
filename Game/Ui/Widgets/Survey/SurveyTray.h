#pragma once
// The survey tray: shows the first pending survey of the controlled player
// as a form, fades it in, fades it out when the survey goes, then shows the
// next. No new form while the character holds surveys back.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharReward.h"

struct FrameLayoutRec;

enum : int32_t {
    SURVEY_TRAY_CHILD_FORM = 0,
};

namespace CharClient {
class CCharacter;
}

namespace Ui {

class ISurveyTrayFrame {
protected:
    ~ISurveyTrayFrame() = default;
};

namespace Survey {

constexpr uint32_t SURVEY_FADE_IDLE = 0;
constexpr uint32_t SURVEY_FADE_IN = 1;
constexpr uint32_t SURVEY_FADE_OUT = 2;

class CSurveyTrayFrame final : public TFrame<CSurveyTrayFrame, ISurveyTrayFrame>,
                               public CharClient::ISurveyMgrNotify,
                               public CharClient::ICharacterNotify {
public:
    CSurveyTrayFrame();
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void OnSurveyAdded(CharClient::CSurvey* survey) override;
    void OnSurveyRemoved(CharClient::CSurvey* survey) override;
    void OnSurveyMgrDestroyed(CharClient::CSurveyMgr* mgr) override;
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) override;

    uint32_t GetFadeState() const { return m_fadeState; }
    float GetOpacity() const { return m_fade.m_value; }

private:
    void ShowNextSurvey();
    void Advance(float seconds);
    void Layout(const FrameLayoutRec& rec);

    CSpringDamper m_fade;
    uint32_t m_fadeState = SURVEY_FADE_IDLE;
    CharClient::CSurveyMgr* m_manager = nullptr;
    CharClient::CCharacter* m_character = nullptr;
};

}  // namespace Survey
}  // namespace Ui

int32_t SurveyTrayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
