/*
 * Builds the biography steps of character creation as a small tree of frames: a step holds a
 * question with its answer buttons, and a description panel. The chosen answer lives in the
 * creation module, not in the widgets. A click stores it there and then notifies upward from
 * button to question to step, and the step reads it back to light the button and fill the panel.
 * Showing a step rebuilds its buttons for the module's current race and profession. The
 * description panels share one fade at file scope, driven by a flag that the steps set when they
 * are shown or hidden.
 */
#include "Game/Ui/Widgets/CharCreate/CcMadlib.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace {

using Content::CMadLibAnswer;
using Content::CMadLibQuestion;
using Ui::CharCreate::CHAR_MADLIB_QUESTION_COUNT;

constexpr uint32_t WIDGET_STYLES = FRAME_STYLE_NOTIFY_PARAM | FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t BUTTON_STYLES = FRAME_STYLE_NOTIFY_PARAM;
constexpr uint32_t TEXT_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t MOUSE_BUTTON = 17;
constexpr uint32_t SOUND_SELECT = 17;

constexpr int32_t STEP_CHILD_QUESTION = 0;
constexpr int32_t STEP_CHILD_DESC = 1;
constexpr float STEP_TOP_MARGIN = 150.0f;
constexpr float STEP_LEFT_SHARE = 0.3333f;
constexpr float FADE_IN_SECONDS = 0.25f;

// The text holds code 0 in the question frame, so answer i gets code i + 1. Loops over the buttons
// start at 1 to leave the text alone.
constexpr int32_t QUESTION_CHILD_TEXT = 0;
constexpr int32_t QUESTION_TEXT_STYLE = 10;
constexpr uint32_t QUESTION_TEXT_FORMAT = 0x40;
constexpr uint32_t BUTTONS_PER_ROW = 4;
constexpr float QUESTION_TEXT_WIDTH = 500.0f;

constexpr float BUTTON_SIZE = 128.0f;
constexpr uint32_t ART_BUTTON_FRAME = 53702;
// The description's wipe band and its profession plate (art 512 x 128,
// as wide as the panel and a quarter as tall, centred 115 in from its left
// and 18 under its top: behind the title).
constexpr float DESC_WIPE_BELOW = 32.0f;
constexpr float DESC_WIPE_ABOVE = 142.0f;
constexpr uint32_t ART_PLATE = 53674;
constexpr Vec2 DESC_PLATE_DIMS = {512.0f, 128.0f};
constexpr uint32_t DESC_PLATE_LAYER = 1;
constexpr float DESC_PLATE_X = 115.0f;
constexpr float DESC_PLATE_BELOW_TOP = 18.0f;
// A button is drawn at 0.8 + 0.2 * highlight of BUTTON_SIZE: 102.4 units wide at rest, the full
// 128 when chosen. Together the two scales must not exceed 1, or a chosen button would spill out
// of its layout cell.
constexpr float BUTTON_BASE_SCALE = 0.8f;
constexpr float BUTTON_HIGHLIGHT_SCALE = 0.2f;
constexpr float ICON_GREY = 0.75f;
constexpr float ICON_DARKEN = 0.25f;

constexpr int32_t DESC_CHILD_TITLE = 0;
constexpr int32_t DESC_CHILD_TEXT = 1;
constexpr int32_t DESC_TITLE_STYLE = 9;
constexpr uint32_t DESC_TITLE_FORMAT = 0x40;
constexpr int32_t DESC_TEXT_STYLE = 5;
constexpr uint32_t DESC_TEXT_COLOR = 0xFFFFFFFF;
constexpr Vec2 DESC_NATIVE_SIZE = {460.0f, 146.0f};
constexpr float DESC_GAP = 10.0f;

::CharCreate::IContext* Module() {
    return CharCreateContext();
}

// One fade for all descriptions, so that it stays up from one biography
// step to the next.
constexpr float DESC_FADE_SMOOTHING = 0.25f;
// After the smoothing come the value and then the target, so the fade starts at 0 and stays there
// until a step is shown.
CSpringDamper s_descFade{DESC_FADE_SMOOTHING, 0.0f, 0.0f, 0.0f};
// The shown state last reported by a biography step. It is shared by the steps, so when one
// replaces another the hide has to arrive before the show; the other way round it would end up
// false with a step on screen.
bool s_stepShown = false;


}  // namespace

namespace Ui::CharCreate {

// Takes the first definition the content iterates and ignores later ones. A missing content
// context and content without a definition both give null, so callers must check.
const Content::CMadLibDef* CharCreateMadlibDef() {
    Content::IContext* content = ContentContext();
    uint32_t iterator = 0;
    const Content::CMadLibDef* def =
        content ? Content::ContentDefCast<Content::CMadLibDef>(content->Iterate(Content::CONTENT_TYPE_MAD_LIB, &iterator))
                : nullptr;
    if (!def)
        LogPrintf(LOG_ERROR, "Ui: the content has no biography definition (m_madLibDef)");
    return def;
}

// Question 0 is pictured by profession, question 1 by one icon for everybody, and questions 2 to 4
// by race. Question 3 for race 2, for example, reads row 2, entry 3 - 2 = 1, which is 53712.
uint32_t CharCreateMadlibIconArt(uint32_t questionIndex, uint32_t race, uint32_t profession) {
    // Indexed by profession. Entry 4 is not read, because that profession takes its icon from
    // RACE_ICONS; a 0 entry means no icon.
    constexpr uint32_t PROFESSION_ICONS[CHAR_PROFESSIONS] = {0, 157043, 53703, 157045, 0, 157044, 53704, 464705, 53705, 0};
    constexpr uint32_t RACE_ICONS[CHAR_RACES] = {193610, 53707, 53706, 110365, 193611};
    constexpr uint32_t STORY_ICON = 53714;
    constexpr uint32_t RACE_STORY_ICONS[CHAR_RACES][3] = {{193612, 193613, 193614},
                                                         {53708, 53709, 53710},
                                                         {53711, 53712, 53713},
                                                         {110366, 110367, 110368},
                                                         {193615, 193616, 193617}};
    constexpr uint32_t PROFESSION_WITH_RACE_ICONS = 4;
    // Checked ahead of the switch because the race indexes two of the tables. An invalid race
    // therefore gives 0 for question 1 too, although its icon does not depend on race.
    if (race >= CHAR_RACES)
        return 0;
    switch (questionIndex) {
        case 0:
            if (profession == PROFESSION_WITH_RACE_ICONS)
                return RACE_ICONS[race];
            return profession < CHAR_PROFESSIONS ? PROFESSION_ICONS[profession] : 0;
        case 1:
            return STORY_ICON;
        case 2:
        case 3:
        case 4:
            return RACE_STORY_ICONS[race][questionIndex - 2];
        default:
            return 0;
    }
}

// The range checks come first, so the mask is tested only with a valid pair.
bool CharCreateMadlibApplies(uint32_t mask, uint32_t race, uint32_t profession) {
    return race < CHAR_RACES && ConstCharProfessionIsValid(profession) &&
           !ConstCharMadlibMaskExcludes(mask, race, profession);
}

//============================================================================
// Answer button
//============================================================================

void CMadlibBtn::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), MOUSE_BUTTON);
    // The highlight is updated only from this message; without it a chosen button would neither
    // grow nor brighten.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// The answer is held by pointer, so the content must outlive the button. The question index later
// picks the icon atlas and the button index the icon within it.
void CMadlibBtn::SetAnswer(uint32_t questionIndex, const CMadLibAnswer* answer, uint32_t buttonIndex) {
    m_questionIndex = questionIndex;
    m_answer = answer;
    m_buttonIndex = buttonIndex;
    FrameInvalidateContent(ThisFrame());
}

void CMadlibBtn::SetSelected(const CMadLibAnswer* answer) {
    // Compares addresses, so the caller must pass the content's own answer object, not a copy. A
    // null answer turns the highlight off, even on a button that has no answer yet. Only the
    // target changes here; size and colour follow over the next ADVANCE messages.
    m_highlight.m_target = answer && answer == m_answer ? 1.0f : 0.0f;
}

void CMadlibBtn::Draw(const FrameBuildContentRec& rec) {
    const FrameId id = ThisFrame();
    const float scale = BUTTON_BASE_SCALE + BUTTON_HIGHLIGHT_SCALE * m_highlight.m_value;
    const float cx = rec.width * 0.5f;
    const float cy = rec.height * 0.5f;
    // At rest this is 64 * 0.8 = 51.2, which leaves 12.8 units free on each side of a 128-unit
    // cell.
    const float half = BUTTON_SIZE * 0.5f * scale;
    const RectF rect = {cx - half, cy - half, cx + half, cy + half};
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    wchar path[FILE_ID_PATH_CHARS];
    // The conditional covers the whole "cache && path" test: if either fails the material is null
    // and the frame art is skipped, but the icon below is still attempted.
    if (CIGrMaterial* material =
            cache && FileMakeIdPath(ART_BUTTON_FRAME, path) ? cache->GetMaterial(path, UI_SHADER_TEXTURED) : nullptr) {
        FrameContentParams content;
        content.Init();
        content.SetLayer(0);
        content.SetMaterial(material, {BUTTON_SIZE, BUTTON_SIZE});
        content.SetModelRect(rect);
        FrameAddContent(id, content);
        // The reference obtained from GetMaterial is given back here, after the content that uses
        // the material has been added.
        RefCountPtrRelease(material);
    }
    // The answer's icon over it: grey and dark until chosen, only dark
    // while the pointer is over it.
    ::CharCreate::IContext* module = Module();
    if (!module || !m_answer)
        return;
    const uint32_t art = CharCreateMadlibIconArt(m_questionIndex, module->GetRace(), module->GetProfession());
    if (!art) {
        LogPrintf(LOG_ERROR, "Ui: a biography answer has no icon art (iconPath)");
        return;
    }
    // At highlight 0.5, for example, the icon is darkened by 0.125 and greyed by 0.375. The
    // pointer removes the grey at once, without easing.
    const float unchosen = 1.0f - m_highlight.m_value;
    const float grey = FrameIsMouseOver(id) ? 0.0f : ICON_GREY * unchosen;
    StepAddAtlasIcon(id, 1, art, m_buttonIndex, rect, ICON_DARKEN * unchosen, grey);
}

void CMadlibBtn::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            // Only button 0 selects. The index test keeps the unset default,
            // CHAR_MADLIB_QUESTION_COUNT, from reaching the module.
            if (!mouse || mouse->button != 0 || !m_answer || m_questionIndex >= CHAR_MADLIB_QUESTION_COUNT)
                break;
            AuPlayUiSound(SOUND_SELECT);
            // Stored before notifying, because the step reacts to the notification by reading the
            // answer back from the module; in the other order it would show the previous choice.
            if (::CharCreate::IContext* module = Module())
                module->SetMadlibAnswer(m_questionIndex, m_answer);
            if (IMadlibBtnNotify* notify = static_cast<IMadlibBtnNotify*>(GetNotify()))
                notify->OnAnswerClicked((mouse->doubleClick & 1) != 0);
            // A double click can run on into the scene's NextStep, which may destroy this frame.
            // From here on only the local id is used, and only if it is still valid.
            if (FrameIsValid(id))
                FrameInvalidateContent(id);
            break;
        }
        case FRAME_MSG_MOUSE_OVER:
            if (FrameIsMouseOver(id) && m_answer)
                CtlDialogCreateDefault(id, 0, 0, CtlTextProc, TextEncodeId(m_answer->m_TextAnswerTitle));
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>())
                m_highlight.Update(times[1]);
            // Redrawn on every ADVANCE, so what Draw reads live (pointer, race, profession) shows
            // up without an invalidation of its own.
            FrameInvalidateContent(id);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(*rec);
            break;
        default:
            break;
    }
}

int32_t CMadlibBtn::NativeSize(FrameParam p1) {
    return StepAnswerNativeSize(p1, {BUTTON_SIZE, BUTTON_SIZE});
}

//============================================================================
// Question
//============================================================================

void CMadlibQuestion::Create(const FrameParam* createParam) {
    (void)createParam;
    StepMakeText(ThisFrame(), QUESTION_CHILD_TEXT, QUESTION_TEXT_STYLE, QUESTION_TEXT_FORMAT);
}

// Reads the module on each call instead of caching, so it returns what was stored last. Null means
// no module, no question yet, or nothing stored.
const CMadLibAnswer* CMadlibQuestion::GetCurrentAnswer() {
    ::CharCreate::IContext* module = Module();
    if (!module || !m_question || m_questionIndex >= CHAR_MADLIB_QUESTION_COUNT)
        return nullptr;
    return module->GetMadlibAnswer(m_questionIndex);
}

// Hands the answer to every button and lets each decide whether it is the one; null unlights them
// all.
void CMadlibQuestion::SelectAnswer(const CMadLibAnswer* answer) {
    const FrameId id = ThisFrame();
    for (uint32_t i = 0; i < m_answers.Count(); ++i)
        if (CMadlibBtn* button = CMadlibBtn::FromFrameId(FrameGetChild(id, static_cast<int32_t>(i + 1))))
            button->SetSelected(answer);
}

// Rebuilds everything for the module's current character. Calling it again with the same index is
// how a changed race or profession is picked up.
void CMadlibQuestion::SetQuestionIndex(uint32_t index) {
    ASSERTMSG(index < CHAR_MADLIB_QUESTION_COUNT, "questionIndex < CHAR_MADLIB_QUESTION_COUNT");
    if (index >= CHAR_MADLIB_QUESTION_COUNT)
        return;
    m_questionIndex = index;
    ::CharCreate::IContext* module = Module();
    // Without a module the race is out of range, so CharCreateMadlibApplies refuses every question
    // and no buttons are made.
    const uint32_t race = module ? module->GetRace() : CHAR_RACES;
    const uint32_t profession = module ? module->GetProfession() : 0;
    m_answers.SetCount(0);
    const Content::CMadLibDef* def = CharCreateMadlibDef();
    for (uint32_t q = 0; def && q < def->GetQuestionCount(); ++q) {
        const CMadLibQuestion* question = def->GetQuestion(q);
        if (!question || question->m_QuestionIndex != static_cast<int32_t>(index) ||
            !CharCreateMadlibApplies(question->m_Flags, race, profession))
            continue;
        m_question = question;
        for (uint32_t a = 0; a < question->GetAnswerCount(); ++a) {
            const CMadLibAnswer* answer = question->GetAnswer(a);
            if (answer && CharCreateMadlibApplies(answer->m_Flags, race, profession))
                m_answers.Add(answer);
        }
        // The first question that fits wins. Where several share an index, content order decides,
        // so a race's own question has to stand before a general one.
        break;
    }
    const FrameId id = ThisFrame();
    if (m_answers.Count() && m_question) {
        // The count test above keeps the modulo from dividing by zero. A random answer is stored
        // only when the module has none, so an earlier choice survives the rebuild.
        if (module && !module->GetMadlibAnswer(index))
            module->SetMadlibAnswer(index, m_answers[RandomNext() % m_answers.Count()]);
        CtlTextSetText(FrameGetChild(id, QUESTION_CHILD_TEXT), TextEncodeId(m_question->m_TextQuestion));
    }
    // The old buttons go first because the new ones reuse their codes. The loop ends at the first
    // missing code, so button codes must run without gaps.
    for (int32_t code = 1; const FrameId old = FrameGetChild(id, code); ++code)
        FrameDestroy(old);
    for (uint32_t i = 0; i < m_answers.Count(); ++i) {
        // The cast to the interface matters: this class has two bases, so the interface may sit at
        // another address than the object itself, and the button casts GetNotify() straight back
        // to IMadlibBtnNotify.
        const FrameId button = CreateChild<CMadlibBtn>(id, BUTTON_STYLES, static_cast<int32_t>(i + 1),
                                                       FrameParam(static_cast<IMadlibBtnNotify*>(this)),
                                                       static_cast<IMadlibBtnNotify*>(this));
        // The last argument is the position among the allowed answers, not in the question's full
        // list: if answers 0 and 2 are allowed, they get 0 and 1.
        if (CMadlibBtn* btn = CMadlibBtn::FromFrameId(button))
            btn->SetAnswer(index, m_answers[i], i);
    }
    SelectAnswer(GetCurrentAnswer());
    // The rebuild may have picked an answer, so the step has to refresh; false keeps it from
    // moving on.
    if (IMadlibQuestionNotify* notify = Notify())
        notify->OnAnswerChosen(false);
    FrameInvalidateLayout(id);
}

void CMadlibQuestion::OnAnswerClicked(bool doubleClick) {
    if (IMadlibQuestionNotify* notify = Notify())
        notify->OnAnswerChosen(doubleClick);
}

// Works downward: the text takes its height, then each row takes BUTTON_SIZE, and area is what
// remains below. Each row places its buttons in a copy, so that the width they consume is
// available again to the next row.
void CMadlibQuestion::Layout(const FrameLayoutRec& rec) {
    const FrameId id = ThisFrame();
    RectF area = rec.content;
    FramePlaceInMargins(FrameGetChild(id, QUESTION_CHILD_TEXT),
                        FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &area,
                        nullptr);
    const uint32_t count = m_answers.Count();
    for (uint32_t first = 0; first < count; first += BUTTONS_PER_ROW) {
        const uint32_t inRow = std::min(BUTTONS_PER_ROW, count - first);
        RectF row = area;
        // With five answers in an area 600 wide, the first row holds four and starts at the left
        // edge; the second holds one and moves in by (600 - 128) / 2 = 236. The max keeps a row
        // that is wider than the area from starting to the left of it.
        if (inRow < BUTTONS_PER_ROW) {
            const float used = static_cast<float>(inRow) * BUTTON_SIZE;
            row.x0 += std::max(0.0f, (area.x1 - area.x0 - used) * 0.5f);
        }
        for (uint32_t i = first; i < first + inRow; ++i)
            FramePlaceInMargins(FrameGetChild(id, static_cast<int32_t>(i + 1)),
                                FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                                &row, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &area, BUTTON_SIZE);
    }
}

void CMadlibQuestion::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

int32_t CMadlibQuestion::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 text = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), QUESTION_CHILD_TEXT), {QUESTION_TEXT_WIDTH, 0.0f});
    // Rounds up: 5 answers give (5 + 3) / 4 = 2 rows, 4 give 1 and none give 0. It has to agree
    // with the rows Layout makes.
    const uint32_t rows = (m_answers.Count() + BUTTONS_PER_ROW - 1) / BUTTONS_PER_ROW;
    *query->nativeSize = {std::max(BUTTON_SIZE * BUTTONS_PER_ROW, text.x), text.y + static_cast<float>(rows) * BUTTON_SIZE};
    return 0;
}

//============================================================================
// Answer description
//============================================================================

const CStepPlates& CMadlibDesc::SharedPlates() {
    // These are the arguments Create passes to Hold; change both together, so that Draw reads the
    // plates the descriptions hold.
    return CSharedStepPlates::Of(ART_PLATE, CharCreateProfessionPlateShift, CHAR_PROFESSIONS);
}

void CMadlibDesc::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    for (const FrameId text : {StepMakeText(id, DESC_CHILD_TITLE, DESC_TITLE_STYLE, DESC_TITLE_FORMAT),
                               StepMakeText(id, DESC_CHILD_TEXT, DESC_TEXT_STYLE, 0)})
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &DESC_TEXT_COLOR, nullptr);
    m_plates.Hold(ART_PLATE, CharCreateProfessionPlateShift, CHAR_PROFESSIONS);
    // Each new description restarts the shared fade, so creating one while another is on screen
    // makes that one fade in from 0 again.
    s_descFade = {DESC_FADE_SMOOTHING, 0.0f, 0.0f, 0.0f};
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
}

float CMadlibDesc::GetFade() {
    return s_descFade.m_value;
}

void CMadlibDesc::SetStepShown(bool shown) {
    s_stepShown = shown;
}

// Only one description steps the shared fade: the shown one, or the first
// question's while no biography step is shown.
void CMadlibDesc::Advance(float seconds) {
    const FrameId id = ThisFrame();
    s_descFade.m_target = s_stepShown ? 1.0f : 0.0f;
    // Two descriptions stepping in one frame would run the fade twice as fast. One that has
    // received no answer keeps CHAR_MADLIB_QUESTION_COUNT as its index, so it can step the fade
    // while visible but does not take it down.
    const bool steps = s_stepShown ? FrameIsVisible(id) : m_questionIndex == 0;
    if (steps && DescriptionFadeStep(s_descFade, seconds))
        FrameInvalidateContent(id);
}

void CMadlibDesc::Draw(const RectF& content) {
    const FrameId id = ThisFrame();
    StepAddWipe(id, StepWipeBand(content, DESC_WIPE_BELOW, DESC_WIPE_ABOVE), GetFade());
    ::CharCreate::IContext* module = CharCreateContext();
    // For a panel of 460 x 146 the plate is 460 x 36.5. Centred at 115 it runs from -115 to 345
    // across, so it starts left of the panel.
    const float width = content.x1 - content.x0, height = (content.y1 - content.y0) * 0.25f;
    const float cx = content.x0 + DESC_PLATE_X, cy = content.y1 - DESC_PLATE_BELOW_TOP;  // y grows upward
    StepAddPlate(id, DESC_PLATE_LAYER, SharedPlates().Get(module ? module->GetProfession() : CHAR_PROFESSIONS),
                 DESC_PLATE_DIMS, {cx - width * 0.5f, cy - height * 0.5f, cx + width * 0.5f, cy + height * 0.5f},
                 GetFade());
}

void CMadlibDesc::SetAnswer(uint32_t questionIndex, const CMadLibAnswer* answer) {
    ASSERTMSG(answer, "answer");
    if (!answer)
        return;
    // Also decides whether this is the description that lowers the fade while no step is shown.
    m_questionIndex = questionIndex;
    const FrameId id = ThisFrame();
    CtlTextSetText(FrameGetChild(id, DESC_CHILD_TITLE), TextEncodeId(answer->m_TextAnswerTitle));
    CtlTextSetText(FrameGetChild(id, DESC_CHILD_TEXT), TextEncodeId(answer->m_TextDescription));
    FrameInvalidateLayout(id);
}

void CMadlibDesc::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* times = p1.As<const float>())
            Advance(times[1]);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            Draw(rec->content);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF area = rec->content;
        constexpr uint32_t STACK = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
        FramePlaceInMargins(FrameGetChild(id, DESC_CHILD_TITLE), STACK, &area, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &area, DESC_GAP);
        FramePlaceInMargins(FrameGetChild(id, DESC_CHILD_TEXT), STACK, &area, nullptr);
    }
}

int32_t CMadlibDesc::NativeSize(FrameParam p1) {
    return StepAnswerNativeSize(p1, DESC_NATIVE_SIZE);
}

//============================================================================
// Question step
//============================================================================

void CCharCreateMadlib::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    CreateChild<CMadlibQuestion>(id, WIDGET_STYLES, STEP_CHILD_QUESTION,
                                 FrameParam(static_cast<IMadlibQuestionNotify*>(this)),
                                 static_cast<IMadlibQuestionNotify*>(this));
    FrameCreate(id, WIDGET_STYLES, STEP_CHILD_DESC, CMadlibDesc::Proc, FrameParam(Scene()));
}

CMadlibQuestion* CCharCreateMadlib::Question() const {
    return CMadlibQuestion::FromFrameId(FrameGetChild(ThisFrame(), STEP_CHILD_QUESTION));
}

// Carries the module's stored answer to the buttons and the panel. If there is none, both stay as
// they are.
void CCharCreateMadlib::ShowAnswer() {
    CMadlibQuestion* question = Question();
    if (m_questionIndex >= CHAR_MADLIB_QUESTION_COUNT || !question)
        return;
    if (const CMadLibAnswer* answer = question->GetCurrentAnswer()) {
        question->SelectAnswer(answer);
        if (CMadlibDesc* desc = CMadlibDesc::FromFrameId(FrameGetChild(ThisFrame(), STEP_CHILD_DESC)))
            desc->SetAnswer(m_questionIndex, answer);
    }
}

void CCharCreateMadlib::SetQuestionIndex(uint32_t index) {
    ASSERTMSG(index < CHAR_MADLIB_QUESTION_COUNT, "questionIndex < CHAR_MADLIB_QUESTION_COUNT");
    if (index >= CHAR_MADLIB_QUESTION_COUNT)
        return;
    // Set before the call below, because the question calls back into OnAnswerChosen while it
    // rebuilds, and ShowAnswer does nothing until this index is valid.
    m_questionIndex = index;
    if (CMadlibQuestion* question = Question())
        question->SetQuestionIndex(index);
    ShowAnswer();
}

// Reached from a click and from a rebuild alike, so the scene hears of a choice in both cases.
void CCharCreateMadlib::OnAnswerChosen(bool doubleClick) {
    ShowAnswer();
    ICharCreateSceneNotify* scene = Scene();
    if (scene)
        scene->OnChoiceChanged(CHAR_CREATE_CHOICE_OTHER);
    // Comes last, since moving on may hide or remove this step. The scene is given this step's own
    // child code.
    if (doubleClick && scene)
        scene->NextStep(FrameGetChildCode(ThisFrame()));
}

void CCharCreateMadlib::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    if (msgId == FRAME_MSG_SHOWN) {
        // Reported on hide as well as on show, and ahead of the index test, so the fade follows
        // even a step whose question is not set yet.
        CMadlibDesc::SetStepShown(p1.U32() != 0);
        if (p1.U32() && m_questionIndex < CHAR_MADLIB_QUESTION_COUNT) {
            const FrameId question = FrameGetChild(id, STEP_CHILD_QUESTION);
            FrameFadeOpacity(question, 0, 0.0f, 1.0f, FADE_IN_SECONDS);
            // The race or profession may have changed while the step was hidden. The question's
            // notification comes back through OnAnswerChosen, which refreshes the description.
            if (CMadlibQuestion* q = Question())
                q->SetQuestionIndex(m_questionIndex);
            FrameInvalidateLayout(id);
        }
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF area = rec->content;
        // Placed first, against the bottom, so that the question gets only the height left above
        // it.
        FramePlaceInMargins(FrameGetChild(id, STEP_CHILD_DESC),
                            FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &area, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &area, STEP_TOP_MARGIN);
        // The share is taken of the full width: at 1024 the margin is about 341.3, and the
        // question is centred in the remaining 682.7.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &area, (rec->content.x1 - rec->content.x0) * STEP_LEFT_SHARE);
        FramePlaceInMargins(FrameGetChild(id, STEP_CHILD_QUESTION), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER,
                            &area, nullptr);
    }
}

int32_t CCharCreateMadlib::NativeSize(FrameParam p1) {
    return StepAnswerAvailableSize(p1);
}

}  // namespace Ui::CharCreate
