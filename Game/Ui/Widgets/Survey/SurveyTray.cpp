/*
 * Keeps at most one form as the tray's child and drives its opacity with a damped spring. Manager
 * and character events lead to ShowNextSurvey or start a fade-out; Advance then moves the fade,
 * destroys a faded-out form and asks for the next. The fade value belongs to the tray, not the
 * form, so each change of direction carries on from the current opacity.
 */
#include "Game/Ui/Widgets/Survey/SurveyTray.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Widgets/Survey/SurveyForm.h"

#include <cmath>

namespace Ui::Survey {
namespace {

constexpr uint32_t FORM_STYLES = FRAME_STYLE_NOTIFY_PARAM | 0x30;
constexpr float FADE_IN_SECONDS = 0.5f;
constexpr float FADE_OUT_SECONDS = 0.3f;
// The spring only approaches its target, so a value within this distance counts as arrived and is
// set to the target exactly.
constexpr float FADE_DONE = 0.01f;
constexpr Vec2 EMPTY_SIZE = {200.0f, 100.0f};

}  // namespace

CSurveyTrayFrame::CSurveyTrayFrame() {
    m_fade.m_smoothTime = 1.0f;
}

void CSurveyTrayFrame::Create(const FrameParam*) {
    m_manager = SurveyManager();
    if (m_manager)
        m_manager->RegisterNotify(this);
    CharClient::CContext* context = CharClientContext();
    m_character = context ? context->GetControlledCharacter() : nullptr;
    if (m_character)
        m_character->AddNotify(this);
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    // Picks up a survey that was already pending before the tray registered for events.
    ShowNextSurvey();
}

// Both pointers are cleared earlier if their object is destroyed first, so this unregisters only
// from objects that still exist.
void CSurveyTrayFrame::Teardown() {
    if (m_manager)
        m_manager->UnregisterNotify(this);
    if (m_character)
        m_character->RemoveNotify(this);
    m_manager = nullptr;
    m_character = nullptr;
}

void CSurveyTrayFrame::ShowNextSurvey() {
    if (!m_manager || (m_character && m_character->IsFlag4()))
        return;
    const FrameId self = ThisFrame();
    // A form that is fading out counts too. The next survey then waits until Advance has destroyed
    // it.
    if (FrameGetChild(self, SURVEY_TRAY_CHILD_FORM))
        return;
    CharClient::CSurvey* survey = m_manager->GetFirstSurvey();
    if (!survey)
        return;
    // The class has several bases, whose addresses can differ. The cast fixes which one the form
    // receives.
    const FrameId form =
        FrameCreate(self, FORM_STYLES, SURVEY_TRAY_CHILD_FORM, CSurveyFormFrame::Proc, static_cast<ISurveyTrayFrame*>(this));
    m_fade.m_smoothTime = FADE_IN_SECONDS;
    m_fadeState = SURVEY_FADE_IN;
    m_fade.m_target = 1.0f;
    // Applied at once, so that the form isn't drawn opaque before the first Advance.
    FrameSetOpacity(form, m_fade.m_value);
    if (CSurveyFormFrame* object = CSurveyFormFrame::FromFrameId(form))
        object->SetSurvey(survey->GetSurveyId());
}

void CSurveyTrayFrame::OnSurveyAdded(CharClient::CSurvey*) {
    ShowNextSurvey();
}

void CSurveyTrayFrame::OnSurveyRemoved(CharClient::CSurvey* survey) {
    CSurveyFormFrame* form = CSurveyFormFrame::FromFrameId(FrameGetChild(ThisFrame(), SURVEY_TRAY_CHILD_FORM));
    if (!form || !survey || form->GetSurveyId() != survey->GetSurveyId())
        return;
    // Detaches the form from the survey that is going away. A removal during the fade-in turns the
    // fade around from its current value, say from 0.4 down to 0.
    form->SetSurvey(SURVEY_NONE);
    m_fade.m_smoothTime = FADE_OUT_SECONDS;
    m_fade.m_target = 0.0f;
    m_fadeState = SURVEY_FADE_OUT;
}

void CSurveyTrayFrame::OnSurveyMgrDestroyed(CharClient::CSurveyMgr* mgr) {
    if (mgr != m_manager)
        return;
    m_manager->UnregisterNotify(this);
    // With no manager ShowNextSurvey does nothing, so no form follows the current one.
    m_manager = nullptr;
}

void CSurveyTrayFrame::OnDestroy(CharClient::ICharacter* character) {
    if (!m_character || character != static_cast<CharClient::ICharacter*>(m_character))
        return;
    m_character->RemoveNotify(this);
    // Without a character nothing holds surveys back any more.
    m_character = nullptr;
}

// Only a value of 0 matters; a form already shown stays when the value becomes nonzero.
// ShowNextSurvey checks IsFlag4 again, so the flag must be clear by the time this is called.
void CSurveyTrayFrame::OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) {
    if (m_character && character == static_cast<CharClient::ICharacter*>(m_character) && !value)
        ShowNextSurvey();
}

void CSurveyTrayFrame::Advance(float seconds) {
    const FrameId form = FrameGetChild(ThisFrame(), SURVEY_TRAY_CHILD_FORM);
    switch (m_fadeState) {
        case SURVEY_FADE_IDLE:
            break;
        case SURVEY_FADE_IN:
        case SURVEY_FADE_OUT:
            if (std::fabs(m_fade.m_value - m_fade.m_target) < FADE_DONE) {
                m_fade.m_value = m_fade.m_target;
                m_fade.m_velocity = 0.0f;
                const bool out = m_fadeState == SURVEY_FADE_OUT;
                // Set before ShowNextSurvey, which may change it to SURVEY_FADE_IN. Done
                // afterwards, it would stop the new form's fade.
                m_fadeState = SURVEY_FADE_IDLE;
                if (out) {
                    FrameDestroy(form);
                    ShowNextSurvey();
                    // form names a destroyed frame here, so the opacity update below must be
                    // skipped. A new form has already been given its opacity.
                    return;
                }
            } else {
                m_fade.Update(seconds);
            }
            break;
        default:
            LogPrintf(LOG_ERROR, "Survey: No valid case for switch variable 'm_fadeState' (%u)", m_fadeState);
            m_fadeState = SURVEY_FADE_IDLE;
            break;
    }
    if (form)
        FrameSetOpacity(form, m_fade.m_value);
}

void CSurveyTrayFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId form = FrameGetChild(ThisFrame(), SURVEY_TRAY_CHILD_FORM);
    if (!form)
        return;
    const Vec2 size = FrameGetNativeSize(form);
    // Puts the form in the top right corner: in a 400 by 300 tray, a form of 150 by 200 goes to
    // (250, 100).
    FrameSetPlacement(form, {rec.width - size.x, rec.height - size.y}, size);
}

void CSurveyTrayFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_ADVANCE) {
        // The first float is the time step in seconds.
        if (const float* times = p1.As<const float>())
            Advance(times[0]);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    }
}

int32_t CSurveyTrayFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    const FrameId form = FrameGetChild(ThisFrame(), SURVEY_TRAY_CHILD_FORM);
    *rec->nativeSize = form ? FrameGetNativeSize(form) : EMPTY_SIZE;
    return 0;
}

}  // namespace Ui::Survey

// Lets other code create a tray by passing this function to FrameCreate.
int32_t SurveyTrayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Survey::CSurveyTrayFrame::Proc(hdr, p1, p2);
}
