/*
 * Builds and runs the form on which a player answers a survey: a heading, a list of questions, and
 * buttons to submit or dismiss. The frames keep a survey id and a question index, not a pointer,
 * and look the survey up afresh at each use. Answers travel upwards through notify interfaces,
 * from rating button to rating to question; the question stores the answer in the survey and tells
 * the form, which enables submit once the survey is complete. SetSurvey starts everything and
 * reuses children that already exist. Each frame's NativeSize repeats the margins of its layout as
 * plain numbers, so the two must be changed together.
 */
#include "Game/Ui/Widgets/Survey/SurveyForm.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharReward.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/UiServiceLife.h"

#include <algorithm>

namespace Ui::Survey {
namespace {

// A frame with the notify style is created with its listener as the create parameter and reaches
// it again through GetNotify. The listener must be passed as exactly the interface pointer that
// the child casts back to.
constexpr uint32_t STYLES_LISTENED = FRAME_STYLE_NOTIFY_PARAM | 0x30;
constexpr uint32_t STYLES_CHILD = 0x30;
constexpr uint32_t TEXT_SUBMIT = 49369;
constexpr uint32_t TEXT_DISMISS = 49022;
constexpr uint32_t TEXT_RATING = 49780;
constexpr int32_t STYLE_HEADING = 18;
constexpr int32_t STYLE_QUESTION = 15;
constexpr int32_t STYLE_RATING = 17;
constexpr uint32_t RATING_QUESTION = 0;
constexpr uint32_t TEXT_QUESTION = 1;
constexpr uint32_t ANSWER_CHARS = 255;
constexpr uint32_t BUTTON_MOUSE_BITS = 0x11;
constexpr float FORM_WIDTH_MAX = 300.0f;

// Consumes height, so frames placed one after another with it stack downwards.
constexpr uint32_t PLACE_TOP_FILL = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH |
                                    FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
// This and PLACE_TOP_LEFT consume width but no height, which lets the two buttons share one row.
constexpr uint32_t PLACE_TOP_RIGHT =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_WIDTH;
constexpr uint32_t PLACE_TOP_LEFT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH;
constexpr uint32_t PLACE_LEFT_FILL =
    FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_FILL_HEIGHT | FRAME_MARGINS_PLACE_CONSUME_WIDTH;

// Red, green, blue, alpha.
constexpr uint8_t COLOUR_FORM[4] = {0, 37, 81, 255};
constexpr uint8_t COLOUR_QUESTION[4] = {0, 44, 96, 255};
constexpr uint8_t COLOUR_BUTTON[4] = {51, 118, 107, 255};
constexpr uint8_t COLOUR_BUTTON_HOVERED[4] = {145, 223, 145, 255};
constexpr uint8_t COLOUR_BUTTON_SELECTED[4] = {108, 208, 190, 255};

// A solid background over the content rect, on layer 0.
void AddBackground(FrameId frame, const FrameParam& p1, const uint8_t rgba[4]) {
    const FrameBuildContentRec* area = p1.As<const FrameBuildContentRec>();
    if (!area)
        return;
    // The colour tables are in red, green, blue order, while the material cache is handed blue
    // first. {51, 118, 107, 255} becomes {107, 118, 51, 255}.
    const uint8_t bgra[4] = {rgba[2], rgba[1], rgba[0], rgba[3]};
    CIGrMaterial* material = UiGetMaterialCache()->GetSolidMaterial(bgra, UI_SHADER_TEXTURED);
    FrameContentParams params;
    params.Init();
    params.SetLayer(0);
    params.SetMaterialDefault(material);
    // The rectangle starts at 0, 0 and uses the area's width and height, not the position of its
    // content rect.
    params.SetModelRect({0.0f, 0.0f, area->width, area->height});
    FrameAddContent(frame, params);
    if (material)
        RefCountPtrRelease(material);
}

// Returns the frame it was given, so it can be wrapped around a FrameCreate call. A zero frame
// passes through untouched.
FrameId Quiet(FrameId frame) {
    if (frame)
        FrameMouseEnable(frame, 0);
    return frame;
}

// Asks for the size at a given width, which matters for text that wraps. A missing frame counts as
// 0 by 0, so callers can measure children that may not exist.
Vec2 Measure(FrameId frame, float width) {
    return frame ? FrameMeasureNativeSize(frame, {width, 0.0f}) : Vec2{0.0f, 0.0f};
}

// Takes the margins off a copy and leaves the caller's rect as it was. With 3, 3, 8 and 1, a rect
// of 300 by 200 shrinks to 294 by 191.
RectF Inset(const RectF& rect, float left, float right, float top, float bottom) {
    RectF m = rect;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, left);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, right);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, top);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &m, bottom);
    return m;
}

// The survey's text parameter in the text, when it has one.
const wchar* WithParameter(uint32_t textId, const CharClient::CSurvey* survey) {
    if (const wchar* parameter = survey ? survey->GetText() : nullptr)
        return TextEncodeIdArgs(textId, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, parameter)});
    return ContentTextToString(textId);
}

// Gives null for a missing survey, a missing definition or an index past the last question. A
// non-null result therefore also proves that the survey pointer is valid, which BuildQuestion
// relies on.
const Content::CSurveyQuestion* QuestionOf(const CharClient::CSurvey* survey, uint32_t index) {
    const Content::CSurveyDef* def = survey ? survey->GetSurveyDef() : nullptr;
    if (!def) {
        LogPrintf(LOG_ERROR, "Survey: a survey without its definition (surveyDef)");
        return nullptr;
    }
    return index < def->GetQuestionCount() ? def->GetQuestion(index) : nullptr;
}

}  // namespace

// The manager belongs to the controlled player, so there is none without a client context or a
// player. Callers have to expect null.
CharClient::CSurveyMgr* SurveyManager() {
    CharClient::CContext* context = CharClientContext();
    CharClient::CPlayer* player = context ? context->GetControlledPlayer() : nullptr;
    return player ? player->GetSurveyMgr() : nullptr;
}

//============================================================================
// Form
//============================================================================

void CSurveyFormFrame::Create(const FrameParam*) {}

// Looks the survey up by id at each call. The result is null before SetSurvey, when there is no
// manager, or when the manager does not find the id, so it has to be tested before use.
CharClient::CSurvey* CSurveyFormFrame::Survey() const {
    CharClient::CSurveyMgr* manager = SurveyManager();
    return manager && m_surveyId != SURVEY_NONE ? manager->FindSurvey(m_surveyId) : nullptr;
}

// Fills the form for a survey and can be called again: a child that exists is refilled, a missing
// one is created. If the survey or its definition is not found, the children stay as they are.
void CSurveyFormFrame::SetSurvey(uint32_t surveyId) {
    // Stored before the lookup, because Survey() reads it. The questions also report back to the
    // form while they are being filled, and OnAnswerChanged then needs the new id.
    m_surveyId = surveyId;
    CharClient::CSurvey* survey = Survey();
    if (!survey)
        return;
    const Content::CSurveyDef* def = survey->GetSurveyDef();
    if (!def) {
        LogPrintf(LOG_ERROR, "Survey: survey %u without its definition (surveyDef)", surveyId);
        return;
    }
    const FrameId self = ThisFrame();
    FrameId heading = FrameGetChild(self, SURVEY_FORM_CHILD_HEADING);
    if (!heading)
        heading = Quiet(FrameCreate(self, STYLES_LISTENED, SURVEY_FORM_CHILD_HEADING, CSurveyHeadingFrame::Proc,
                                    static_cast<ISurveyFormFrame*>(this)));
    uint32_t title = 0;
    def->GetTextName(&title);
    if (CSurveyHeadingFrame* object = CSurveyHeadingFrame::FromFrameId(heading))
        object->SetText(WithParameter(title, survey));
    // Questions come from the server; the form holds at most fifteen.
    uint32_t count = survey->GetQuestionCount();
    if (count > SURVEY_FORM_QUESTIONS) {
        LogPrintf(LOG_ERROR, "Survey: survey %u has %u questions; the first %u are shown", surveyId, count,
                  SURVEY_FORM_QUESTIONS);
        count = SURVEY_FORM_QUESTIONS;
    }
    // Question i lives under the child code first question + i. Layout and NativeSize walk the
    // same range of codes and skip the gaps.
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t code = SURVEY_FORM_CHILD_FIRST_QUESTION + static_cast<int32_t>(i);
        FrameId question = FrameGetChild(self, code);
        if (!question)
            question = Quiet(FrameCreate(self, STYLES_LISTENED, code, CSurveyQuestionFrame::Proc,
                                         static_cast<ISurveyQuestionFrameNotify*>(this)));
        // Filling a rating question sends its stored value back up as a change, so OnAnswerChanged
        // can run from inside this call.
        if (CSurveyQuestionFrame* object = CSurveyQuestionFrame::FromFrameId(question))
            object->SetQuestion(surveyId, i);
    }
    // The button's caption is passed as its create parameter, so it is set only at creation.
    if (!FrameGetChild(self, SURVEY_FORM_CHILD_SUBMIT))
        FrameCreate(self, STYLES_CHILD, SURVEY_FORM_CHILD_SUBMIT, CtlBtnStandardProc, TextEncodeId(TEXT_SUBMIT));
    if (!FrameGetChild(self, SURVEY_FORM_CHILD_DISMISS))
        FrameCreate(self, STYLES_CHILD, SURVEY_FORM_CHILD_DISMISS, CtlBtnStandardProc, TextEncodeId(TEXT_DISMISS));
    // Sets the state once more at the end: changes reported while the questions were first built
    // found no submit button to update.
    FrameEnable(FrameGetChild(self, SURVEY_FORM_CHILD_SUBMIT), survey->IsComplete());
}

void CSurveyFormFrame::OnAnswerChanged() {
    // While the form is built the buttons come last.
    const FrameId submit = FrameGetChild(ThisFrame(), SURVEY_FORM_CHILD_SUBMIT);
    // Completeness is asked of the survey, not of the frames, so the answer must already be stored
    // when this runs. The question frame does that before it notifies.
    if (CharClient::CSurvey* survey = Survey(); survey && submit)
        FrameEnable(submit, survey->IsComplete());
}

void CSurveyFormFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            AddBackground(ThisFrame(), p1, COLOUR_FORM);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        // Clicks of both buttons arrive here and are told apart by child code. Other notifications
        // are ignored, as is a click after the survey or the manager has gone.
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            if (!rec || rec->notifyId != CTL_BTN_NOTIFY_CLICKED)
                break;
            CharClient::CSurveyMgr* manager = SurveyManager();
            CharClient::CSurvey* survey = Survey();
            if (!manager || !survey)
                break;
            if (rec->childCode == SURVEY_FORM_CHILD_SUBMIT)
                manager->SubmitSurvey(survey);
            else if (rec->childCode == SURVEY_FORM_CHILD_DISMISS)
                manager->RemoveSurvey(survey);
            break;
        }
        default:
            break;
    }
}

// Works from the top down on one shrinking rect: heading, questions, then the button row. The
// order of the calls is the order on screen.
void CSurveyFormFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    // The side margins of 3 are the 6 that NativeSize takes off the available width and adds back
    // to the result. Top 8 and bottom 1 together make the 9 in its height.
    RectF m = Inset(rec.content, 3.0f, 3.0f, 8.0f, 1.0f);
    if (const FrameId heading = FrameGetChild(self, SURVEY_FORM_CHILD_HEADING)) {
        FramePlaceInMargins(heading, PLACE_TOP_FILL, &m, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 2.0f);
    }
    // Walks the full range of question codes instead of a count, so the layout does not depend on
    // finding the survey.
    for (uint32_t i = 0; i < SURVEY_FORM_QUESTIONS; ++i) {
        const FrameId question = FrameGetChild(self, SURVEY_FORM_CHILD_FIRST_QUESTION + static_cast<int32_t>(i));
        if (!question)
            continue;
        FramePlaceInMargins(question, PLACE_TOP_FILL, &m, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 5.0f);
    }
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 10.0f);
    // Submit goes to the right edge, dismiss to the left. Neither consumes height, so both stay at
    // the same top.
    if (const FrameId submit = FrameGetChild(self, SURVEY_FORM_CHILD_SUBMIT))
        FramePlaceInMargins(submit, PLACE_TOP_RIGHT, &m, nullptr);
    if (const FrameId dismiss = FrameGetChild(self, SURVEY_FORM_CHILD_DISMISS))
        FramePlaceInMargins(dismiss, PLACE_TOP_LEFT, &m, nullptr);
}

// Adds up the children and the gaps that Layout uses. A heading 20 high, two questions of 60 and
// buttons of 24 give 1 + 20 + 2, plus 2 x 65, plus 10 + 24 + 8, which is 195. Layout reaches the
// same sum as 8 + 20 + 2 + 130 + 10 + 24 + 1.
int32_t CSurveyFormFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    // Caps the form at 300 wide and treats a width of 0 or less as no limit given. 500 and 0 both
    // leave 294 for the children; 200 leaves 194.
    const float available = (rec->availableWidth > 0.0f ? std::min(rec->availableWidth, FORM_WIDTH_MAX)
                                                        : FORM_WIDTH_MAX) - 6.0f;
    const Vec2 heading = Measure(FrameGetChild(self, SURVEY_FORM_CHILD_HEADING), available);
    const Vec2 submit = Measure(FrameGetChild(self, SURVEY_FORM_CHILD_SUBMIT), available);
    const Vec2 dismiss = Measure(FrameGetChild(self, SURVEY_FORM_CHILD_DISMISS), available);
    // The buttons stand side by side, so their widths are added before being compared with the
    // heading.
    float width = std::max(heading.x, submit.x + dismiss.x);
    float height = 1.0f + heading.y + 2.0f;
    for (uint32_t i = 0; i < SURVEY_FORM_QUESTIONS; ++i) {
        const FrameId question = FrameGetChild(self, SURVEY_FORM_CHILD_FIRST_QUESTION + static_cast<int32_t>(i));
        if (!question)
            continue;
        const Vec2 size = Measure(question, available);
        width = std::max(width, size.x);
        height += size.y + 5.0f;
    }
    // The button row is as high as its taller button, below the gap of 10.
    height += 10.0f + std::max(submit.y, dismiss.y) + 8.0f;
    *rec->nativeSize = {width + 6.0f, height};
    return 0;
}

//============================================================================
// Heading
//============================================================================

void CSurveyHeadingFrame::Create(const FrameParam*) {
    const FrameId text = Quiet(FrameCreate(ThisFrame(), STYLES_CHILD, 0, CtlTextProc, nullptr));
    CtlTextSetStyle(text, STYLE_HEADING);
}

void CSurveyHeadingFrame::SetText(const wchar* codedText) {
    CtlTextSetText(FrameGetChild(ThisFrame(), 0), codedText);
}

void CSurveyHeadingFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        AddBackground(ThisFrame(), p1, COLOUR_FORM);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            // Left and right 5 and bottom 5 are the 10 and the 5 that NativeSize adds around the
            // text.
            RectF m = Inset(rec->content, 5.0f, 5.0f, 0.0f, 5.0f);
            FramePlaceInMargins(FrameGetChild(ThisFrame(), 0),
                                FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &m, nullptr);
        }
    }
}

int32_t CSurveyHeadingFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    // The text is measured at the width left inside the side margins, so it wraps as it will when
    // it is laid out.
    const Vec2 text = Measure(FrameGetChild(ThisFrame(), 0), rec->availableWidth - 10.0f);
    *rec->nativeSize = {text.x + 10.0f, text.y + 5.0f};
    return 0;
}

//============================================================================
// Question
//============================================================================

void CSurveyQuestionFrame::Create(const FrameParam*) {
    const FrameId text = Quiet(FrameCreate(ThisFrame(), STYLES_CHILD, SURVEY_QUESTION_CHILD_TEXT, CtlTextProc, nullptr));
    CtlTextSetStyle(text, STYLE_QUESTION);
}

// Same lookup by id as in the form, so a question never holds on to a survey that has been
// removed.
CharClient::CSurvey* CSurveyQuestionFrame::Survey() const {
    CharClient::CSurveyMgr* manager = SurveyManager();
    return manager && m_surveyId != SURVEY_NONE ? manager->FindSurvey(m_surveyId) : nullptr;
}

// Both values must be stored before the build, since the rating reports back during it and the
// answer is written to m_questionIndex of m_surveyId.
void CSurveyQuestionFrame::SetQuestion(uint32_t surveyId, uint32_t questionIndex) {
    m_surveyId = surveyId;
    m_questionIndex = questionIndex;
    BuildQuestion();
}

// Sets the question's text and creates or refills the control for its response type. A type that
// is neither rating nor text gets no answer control, just the text.
void CSurveyQuestionFrame::BuildQuestion() {
    CharClient::CSurvey* survey = Survey();
    const Content::CSurveyQuestion* question = QuestionOf(survey, m_questionIndex);
    if (!question)
        return;
    const FrameId self = ThisFrame();
    uint32_t textId = 0;
    question->GetText(&textId);
    CtlTextSetText(FrameGetChild(self, SURVEY_QUESTION_CHILD_TEXT), WithParameter(textId, survey));
    if (question->GetResponseType() == RATING_QUESTION) {
        FrameId rating = FrameGetChild(self, SURVEY_QUESTION_CHILD_RATING);
        if (!rating)
            rating = Quiet(FrameCreate(self, STYLES_LISTENED, SURVEY_QUESTION_CHILD_RATING, CSurveyRatingFrame::Proc,
                                       static_cast<ISurveyRatingFrameNotify*>(this)));
        // The stored answer makes a round trip: SetValue marks the button and notifies, and
        // OnRatingChanged writes the same value back to the survey.
        if (CSurveyRatingFrame* object = CSurveyRatingFrame::FromFrameId(rating))
            object->SetValue(survey->GetAnswer(m_questionIndex));
    } else if (question->GetResponseType() == TEXT_QUESTION) {
        FrameId edit = FrameGetChild(self, SURVEY_QUESTION_CHILD_EDIT);
        if (!edit)
            edit = FrameCreate(self, STYLES_CHILD, SURVEY_QUESTION_CHILD_EDIT, CtlEditBoxProc, nullptr);
        // The limit of 255 characters matches the buffer in TextChanged, which has one more place
        // for the terminator. It is set before the stored answer is put in.
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, ANSWER_CHARS, nullptr);
        if (const wchar* answer = survey->GetTextAnswer(m_questionIndex))
            CtlEditSetText(edit, answer);
    }
}

// Stores first and notifies second, because the form answers the notification by asking the survey
// whether it is complete. Without a survey nothing is stored and the form is not told.
void CSurveyQuestionFrame::OnRatingChanged(uint32_t value) {
    if (CharClient::CSurvey* survey = Survey()) {
        survey->SetAnswer(m_questionIndex, value);
        AnswerChanged();
    }
}

void CSurveyQuestionFrame::AnswerChanged() {
    // The listener was passed as ISurveyQuestionFrameNotify when the form created this frame, so
    // the cast back names the same type.
    if (ISurveyQuestionFrameNotify* notify = static_cast<ISurveyQuestionFrameNotify*>(GetNotify()))
        notify->OnAnswerChanged();
}

void CSurveyQuestionFrame::TextChanged() {
    // Zeroed, so the test of the first character below sees an empty string if nothing is copied
    // in.
    wchar text[ANSWER_CHARS + 1] = {};
    CtlEditGetText(FrameGetChild(ThisFrame(), SURVEY_QUESTION_CHILD_EDIT), ANSWER_CHARS + 1, text);
    // An emptied box keeps the answer given before.
    CharClient::CSurvey* survey = Survey();
    if (!text[0] || !survey)
        return;
    // Stored before the notification, for the same reason as a rating.
    survey->SetTextAnswer(m_questionIndex, text);
    AnswerChanged();
}

void CSurveyQuestionFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            AddBackground(ThisFrame(), p1, COLOUR_QUESTION);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == SURVEY_QUESTION_CHILD_EDIT && rec->notifyId == CTL_EDIT_NOTIFY_CHANGED)
                TextChanged();
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // The margins of 5 at the top and 12 at the bottom, with the gap of 5 under the
                // text, are the 22 that NativeSize adds to the heights.
                RectF m = Inset(rec->content, 5.0f, 5.0f, 5.0f, 12.0f);
                const FrameId self = ThisFrame();
                FramePlaceInMargins(FrameGetChild(self, SURVEY_QUESTION_CHILD_TEXT), PLACE_TOP_FILL, &m, nullptr);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 5.0f);
                // Tries both kinds of answer control and places what exists, so the layout need
                // not look up the question's response type.
                for (int32_t code : {SURVEY_QUESTION_CHILD_RATING, SURVEY_QUESTION_CHILD_EDIT})
                    if (const FrameId answer = FrameGetChild(self, code))
                        FramePlaceInMargins(answer, PLACE_TOP_FILL, &m, nullptr);
            }
            break;
        default:
            break;
    }
}

// At an available width of 294 the children are measured at 284. A text of 200x30 and a rating of
// 155x24 give a width of 200 + 10 = 210 and a height of 12 + 30 + 5 + 24 + 5 = 76.
int32_t CSurveyQuestionFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    const float available = rec->availableWidth - 10.0f;
    const Vec2 text = Measure(FrameGetChild(self, SURVEY_QUESTION_CHILD_TEXT), available);
    Vec2 answer = {0.0f, 0.0f};
    for (int32_t code : {SURVEY_QUESTION_CHILD_RATING, SURVEY_QUESTION_CHILD_EDIT})
        if (const FrameId child = FrameGetChild(self, code))
            answer = Measure(child, available);
    *rec->nativeSize = {std::max(text.x, answer.x) + 10.0f, 12.0f + text.y + 5.0f + answer.y + 5.0f};
    return 0;
}

//============================================================================
// Rating
//============================================================================

void CSurveyRatingFrame::Create(const FrameParam*) {
    // The child code is the index counted from 0, while the value is one higher: the button with
    // code 0 stands for rating 1.
    for (uint32_t i = 0; i < SURVEY_RATING_BUTTONS; ++i) {
        const FrameId button = Quiet(FrameCreate(ThisFrame(), STYLES_LISTENED, static_cast<int32_t>(i),
                                                 CSurveyRatingButtonFrame::Proc,
                                                 static_cast<ISurveyRatingButtonFrameNotify*>(this)));
        if (CSurveyRatingButtonFrame* object = CSurveyRatingButtonFrame::FromFrameId(button))
            object->SetValue(i + 1);
    }
}

// Serves both for loading a stored answer and for a click. It marks the button whose value matches
// and clears the others, so at most one is selected; a value that no button has, such as 0, clears
// them all.
void CSurveyRatingFrame::SetValue(uint32_t value) {
    m_value = value;
    for (uint32_t i = 0; i < SURVEY_RATING_BUTTONS; ++i) {
        CSurveyRatingButtonFrame* button =
            CSurveyRatingButtonFrame::FromFrameId(FrameGetChild(ThisFrame(), static_cast<int32_t>(i)));
        if (button)
            button->SetSelected(button->GetValue() == value);
    }
    // Sent after the buttons are updated, and also when the value has not changed. The question
    // then stores the value in the survey.
    if (ISurveyRatingFrameNotify* notify = static_cast<ISurveyRatingFrameNotify*>(GetNotify()))
        notify->OnRatingChanged(value);
}

// The value alone decides which button is marked, so the child code is not needed.
void CSurveyRatingFrame::OnRatingButtonClicked(int32_t, uint32_t value) {
    SetValue(value);
}

void CSurveyRatingFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    RectF m = Inset(rec->content, 5.0f, 5.0f, 1.0f, 1.0f);
    for (uint32_t i = 0; i < SURVEY_RATING_BUTTONS; ++i) {
        if (const FrameId button = FrameGetChild(ThisFrame(), static_cast<int32_t>(i)))
            FramePlaceInMargins(button, PLACE_LEFT_FILL, &m, nullptr);
        // Consumed after each button, including the last one, where it has no effect because
        // nothing is placed after it.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, 5.0f);
    }
}

int32_t CSurveyRatingFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    // Widths add up because the buttons stand in a row, while the height is that of the tallest.
    // The result adds 4 gaps of 5 and two side margins of 5, so buttons with a total width of 125
    // give 155. The 4 is written for five buttons and must follow if SURVEY_RATING_BUTTONS
    // changes.
    float width = 0.0f, height = 0.0f;
    for (uint32_t i = 0; i < SURVEY_RATING_BUTTONS; ++i) {
        const Vec2 size = FrameGetNativeSize(FrameGetChild(ThisFrame(), static_cast<int32_t>(i)));
        width += size.x;
        height = std::max(height, size.y);
    }
    *rec->nativeSize = {width + 4.0f * 5.0f + 10.0f, height + 2.0f};
    return 0;
}

//============================================================================
// Rating button
//============================================================================

void CSurveyRatingButtonFrame::Create(const FrameParam*) {
    const FrameId text = Quiet(FrameCreate(ThisFrame(), STYLES_CHILD, 0, CtlTextProc, nullptr));
    CtlTextSetStyle(text, STYLE_RATING);
    FrameMouseEnable(ThisFrame(), BUTTON_MOUSE_BITS);
}

// The value is both what the button shows and what it reports on a click; CSurveyRatingFrame also
// compares it to find the selected button.
void CSurveyRatingButtonFrame::SetValue(uint32_t value) {
    m_value = value;
    CtlTextSetText(FrameGetChild(ThisFrame(), 0), TextEncodeIdArgs(TEXT_RATING, {TextParamNumber(1, value)}));
}

// Changes the look only and does not notify, so the rating can call it on its buttons without
// starting another round of changes.
void CSurveyRatingButtonFrame::SetSelected(bool selected) {
    m_selected = selected;
    FrameInvalidateContent(ThisFrame());
}

void CSurveyRatingButtonFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            // Selected wins over hovered, so a chosen button keeps its colour while the mouse is
            // on it.
            AddBackground(ThisFrame(), p1,
                          m_selected ? COLOUR_BUTTON_SELECTED : m_hovering ? COLOUR_BUTTON_HOVERED : COLOUR_BUTTON);
            break;
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            // Only button 0 of the mouse chooses a rating; other buttons are ignored.
            if (!mouse || mouse->button != 0)
                break;
            // Marks itself at once. The notification then leads to CSurveyRatingFrame::SetValue,
            // which clears the button chosen before.
            SetSelected(true);
            if (ISurveyRatingButtonFrameNotify* notify = static_cast<ISurveyRatingButtonFrameNotify*>(GetNotify()))
                notify->OnRatingButtonClicked(FrameGetChildCode(ThisFrame()), m_value);
            break;
        }
        case FRAME_MSG_MOUSE_OVER:
            // Zero means that the mouse has left. The background is chosen from this flag, so the
            // content has to be rebuilt on both changes.
            m_hovering = p1.Value() != 0;
            FrameInvalidateContent(ThisFrame());
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF m = Inset(rec->content, 5.0f, 5.0f, 5.0f, 5.0f);
                FramePlaceInMargins(FrameGetChild(ThisFrame(), 0), FRAME_MARGINS_PLACE_CENTER, &m, nullptr);
            }
            break;
        default:
            break;
    }
}

int32_t CSurveyRatingButtonFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    // Adds the margin of 5 on each side and keeps a minimum width, so narrow digits still give a
    // usable button. A text of 12x14 gives 25 by 24: the width of 22 is raised to 25.
    const Vec2 text = FrameGetNativeSize(FrameGetChild(ThisFrame(), 0));
    *rec->nativeSize = {std::max(text.x + 10.0f, 25.0f), std::max(text.y + 10.0f, 10.0f)};
    return 0;
}

}  // namespace Ui::Survey
