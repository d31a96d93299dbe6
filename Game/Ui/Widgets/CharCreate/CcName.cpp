/*
 * Builds the character creation step where the player types a name: a labelled edit box, a rule
 * checklist, a prompt and a story made from the biography answers. Changes in the inner edit
 * travel up through the notify interfaces to the step, which refreshes the checklist, switches the
 * scene's Next button and stores a valid name in the creation module. Showing the step restarts
 * its fades, rebuilds the story and moves the focus to the edit, which checks the name again.
 * Children are found by child code on each use, so no frame pointers are kept.
 */
#include "Game/Ui/Widgets/CharCreate/CcName.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/CharCreate/CcMadlib.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Services/GameLib/GmName.h"

#include <algorithm>
#include <string>
#include <cmath>

namespace {

constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
// For children created with a notify pointer as their creation parameter. The plain text frames
// and the story get a null parameter and use CHILD_STYLES alone.
constexpr uint32_t WIDGET_STYLES = FRAME_STYLE_NOTIFY_PARAM | CHILD_STYLES;

// The step's children.
constexpr int32_t STEP_CHILD_EDIT = 0;
constexpr int32_t STEP_CHILD_RULES = 1;
constexpr int32_t STEP_CHILD_TEXT = 2;
constexpr int32_t STEP_CHILD_STORY = 3;
constexpr uint32_t TEXT_STEP = 48890;
constexpr uint32_t STEP_TEXT_COLOR = 0xFFF0F0F0;
constexpr int32_t STEP_TEXT_STYLE = 9;
constexpr float RULES_WIDTH = 350.0f;
constexpr float TOP_MARGIN = 100.0f;
// Share of the step's width kept free to the left of the story and the name edit. For a content
// rect from 0 to 1200 their column starts at about 400.
constexpr float LEFT_SHARE = 0.3333f;
// Distance from the target at which the spring is set to it outright, so the fade ends on the
// exact value instead of creeping towards it.
constexpr float FADE_SNAP = 0.01f;
constexpr float FADE_IN_SECONDS = 0.25f;
constexpr float WIPE_BELOW = 32.0f;
constexpr float WIPE_ABOVE = 280.0f;

// The name edit widget's children.
constexpr int32_t EDIT_CHILD_LABEL = 0;
// These codes are both the ids given at creation and the keys for FrameGetChild, so creation,
// layout and measuring must all use the same ones.
constexpr int32_t EDIT_CHILD_NAME = 1;
constexpr uint32_t TEXT_LABEL = 49366;
constexpr uint32_t LABEL_COLOR = 0xFF000000;
constexpr int32_t LABEL_STYLE = 12;
constexpr float EDIT_MIN_WIDTH = 300.0f;
constexpr float EDIT_INDENT = 20.0f;
// The edit control's own look: black text and caret on the step's light art.
constexpr uint32_t EDIT_TEXT_COLOR = 0xFF000000;
constexpr uint32_t EDIT_TEXT_LAYER = 6;
constexpr int32_t EDIT_PIECE_BACKGROUND = 0;
constexpr Vec2 EDIT_ART_SIZE = {256.0f, 32.0f};
constexpr int32_t EDIT_PIECE_CARET = 1;
// Factor on the native width that the edit box reports for itself; the height is left as it is.
constexpr float EDIT_WIDTH_SCALE = 2.0f;

// The story.
constexpr int32_t STORY_CHILD_TEXT = 0;
constexpr uint32_t STORY_TEXT_COLOR = 0xFF000000;
constexpr int32_t STORY_TEXT_STYLE = 12;
constexpr uint32_t TEXT_STORY_START = 49789;
constexpr uint32_t TEXT_STORY_SEPARATOR = 49785;
constexpr float STORY_WIDTH = 400.0f;
constexpr float STORY_ART_SIZE = 512.0f;
constexpr float STORY_ART_SCALE = 1.5f;
constexpr float STORY_ART_DROP = 128.0f;

float Width(const RectF& r) {
    return r.x1 - r.x0;
}

// Shared by every name edit of the step while its class lives.
CIGrMaterial* s_editCaretMaterial;

// Draws the caret as a filled rect in the shared black material. Without the material nothing is
// added, and since the caller still reports the piece as handled, no default caret takes its
// place.
void AddCaret(FrameId edit, const FrameContentPieceRec& piece) {
    if (!s_editCaretMaterial)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(static_cast<uint32_t>(piece.layer));
    item.SetMaterialInt(s_editCaretMaterial, 1, 1);
    item.SetModelRect({piece.x0, piece.y0, piece.x1, piece.y1});
    FrameAddContent(edit, item);
}

// Attached over the edit box's own class on the name's edit control.
int32_t NameEditLookProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // Overrides only the box's look. Cases that return here replace the default drawing, while a
    // break falls through to FrameDefProc, so other pieces and messages keep the edit box's own
    // behaviour.
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_START: {
            // Start and end of the class must come in pairs: the end case nulls the pointer, which
            // is what lets a later start pass this check. The test is repeated below so that a
            // material already held is not overwritten, which would lose its reference.
            ASSERTMSG(!s_editCaretMaterial, "!s_editCaretMaterial");
            Ui::IMaterialCache* cache = UiGetMaterialCache();
            const uint8_t black[4] = {0, 0, 0, 0xFF};
            if (!s_editCaretMaterial && cache)
                s_editCaretMaterial = cache->GetSolidMaterial(black, UI_SHADER_TEXTURED);
            return 0;
        }
        case FRAME_MSG_CLASS_END:
            // Gives back the one reference held for all edits. The pointer is cleared as well
            // because AddCaret takes any non-null value as usable.
            RefCountPtrRelease(s_editCaretMaterial);
            s_editCaretMaterial = nullptr;
            return 0;
        case FRAME_MSG_NATIVE_SIZE: {
            // The default handler has to run first, since it fills in the size that is then
            // scaled. A default width of 150 becomes 300; scaling before the call would be
            // overwritten.
            const int32_t result = FrameDefProc(hdr, p1, p2);
            if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
                query->nativeSize->x *= EDIT_WIDTH_SCALE;
            return result;
        }
        case FRAME_MSG_CONTENT_PIECE:
            if (const FrameContentPieceRec* piece = p1.As<const FrameContentPieceRec>();
                piece && piece->piece == EDIT_PIECE_CARET) {
                AddCaret(hdr.frameId, *piece);
                return 0;
            } else if (piece && piece->piece == EDIT_PIECE_BACKGROUND) {
                WidgetDrawFilePicture(hdr.frameId, Ui::CharCreate::CC_NAME_EDIT_ART, UI_SHADER_TEXTURED, EDIT_ART_SIZE,
                                      {piece->x0, piece->y0, piece->x1, piece->y1}, static_cast<uint32_t>(piece->layer));
                return 0;
            }
            break;
        case CTL_EDIT_MSG_DRAW_TEXT:
            // The hint keeps the box's colour.
            if (const FrameTextDrawRec* draw = p1.As<const FrameTextDrawRec>(); draw && draw->text && !draw->extra) {
                // Preset to -1 so that a defined value is passed on if the control does not answer
                // the style query.
                uint32_t style = static_cast<uint32_t>(-1);
                FrameSendMsg(hdr.frameId, CTL_EDIT_MSG_GET_TEXT_STYLE, nullptr, &style);
                // Repeats the control's own draw request with the same text, rect, layout and
                // style flags, and replaces only the colour and the layer. Returning 0 afterwards
                // keeps the default handler from drawing the text a second time.
                Ctl::AddText(hdr.frameId, draw->text, draw->charCount, {draw->x0, draw->y0, draw->x1, draw->y1},
                             draw->layoutFlags, static_cast<int32_t>(style), draw->styleFlags, EDIT_TEXT_COLOR,
                             EDIT_TEXT_LAYER, static_cast<const FrameTextParams*>(draw->textParams));
                return 0;
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

}  // namespace

namespace Ui::CharCreate {

//============================================================================
// Name edit widget
//============================================================================

void CCharCreateNameEdit::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    const FrameId label = FrameCreate(id, CHILD_STYLES, EDIT_CHILD_LABEL, CtlTextProc, nullptr);
    FrameMouseEnable(label, 0);
    CtlTextSetText(label, TextEncodeId(TEXT_LABEL));
    CtlTextSetStyle(label, LABEL_STYLE);
    FrameSendMsg(label, CTL_TEXT_MSG_SET_TEXT_COLOR, &LABEL_COLOR, nullptr);
    // The parameter carries an untyped pointer, so the cast to the interface has to happen here.
    // This class has several bases, and a plain this could point at a different one from the one
    // the receiver casts back to.
    CreateChild<CNameEdit>(id, WIDGET_STYLES, EDIT_CHILD_NAME, FrameParam(static_cast<INameEditNotify*>(this)),
                           static_cast<INameEditNotify*>(this));
    if (CNameEdit* edit = Edit()) {
        // The look is attached before the text is set, so the launch parameter's name is already
        // handled by the restyled control.
        edit->AddEditProc(NameEditLookProc, 0);
        edit->SetText(ParamGetString(PARAM_STRING_DEFAULTCHARNAME));
    }
}

CNameEdit* CCharCreateNameEdit::Edit() const {
    return CNameEdit::FromFrameId(FrameGetChild(ThisFrame(), EDIT_CHILD_NAME));
}

void CCharCreateNameEdit::GetName(wchar (&name)[CHAR_CREATE_NAME_CHARS]) {
    // The buffer is emptied first so that a missing edit yields an empty name rather than
    // uninitialised characters. The last element is forced to zero afterwards, so the result is
    // terminated whatever GetText wrote; of the 20 elements at most 19 hold characters.
    name[0] = 0;
    if (CNameEdit* edit = Edit())
        edit->GetText(CHAR_CREATE_NAME_CHARS, name);
    name[CHAR_CREATE_NAME_CHARS - 1] = 0;
}

uint32_t CCharCreateNameEdit::GetFailedRuleFlags() {
    // With no edit every bit is set, so each rule reads as failed and a missing control can't pass
    // for a good name.
    return Edit() ? Edit()->GetFailedRuleFlags() : 0xFFFFFFFF;
}

uint32_t CCharCreateNameEdit::GetVacantCount() {
    return Edit() ? Edit()->GetVacantCount() : 0;
}

bool CCharCreateNameEdit::IsValid() {
    return Edit() && Edit()->IsValid();
}

uint32_t CCharCreateNameEdit::GetCreatorType(int32_t childCode, INameEdit* edit) {
    (void)childCode, (void)edit;
    // The same type that the step reports to the checklist, so the edit and the list work from the
    // rules for character names.
    return NAME_CREATOR_CHARACTER;
}

void CCharCreateNameEdit::OnNameChanged(int32_t childCode, INameEdit* edit) {
    (void)childCode, (void)edit;
    if (ICharCreateNameEditNotify* notify = Notify())
        notify->OnNameChanged();
}

void CCharCreateNameEdit::OnNameSubmitted(int32_t childCode, INameEdit* edit) {
    (void)childCode, (void)edit;
    // Passed on without checking the name; the step's own OnNameSubmitted decides whether it may
    // advance.
    if (ICharCreateNameEditNotify* notify = Notify())
        notify->OnNameSubmitted();
}

void CCharCreateNameEdit::OnNameTab(int32_t childCode, INameEdit* edit) {
    (void)childCode, (void)edit;
}

void CCharCreateNameEdit::OnNameModeChanged(int32_t childCode, INameEdit* edit, uint32_t nameMode) {
    (void)childCode, (void)edit;
    if (ICharCreateNameEditNotify* notify = Notify())
        notify->OnNameModeChanged(nameMode);
}

void CCharCreateNameEdit::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    if (msgId == FRAME_MSG_FOCUS) {
        // A nonzero parameter means the focus was gained. The wrapper takes no typing itself, so
        // it hands the focus to the inner edit; the step relies on this when it focuses the
        // wrapper in OnShown.
        if (p1.U32()) {
            // The name edit checks the name and reports it when it gains the focus.
            if (CNameEdit* edit = Edit())
                FrameSetFocus(edit->ThisFrame());
        } else {
            FrameKillFocus(id);
        }
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        // A working copy: each placement with CONSUME_HEIGHT cuts the used strip off it, so the
        // label must be placed before the edit to end up above it.
        RectF area = rec->content;
        FramePlaceInMargins(FrameGetChild(id, EDIT_CHILD_LABEL),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &area, nullptr);
        // Indents only the edit, as the label is already placed. With content from 0 to 300 the
        // edit fills 20 to 300.
        area.x0 += EDIT_INDENT;
        FramePlaceInMargins(FrameGetChild(id, EDIT_CHILD_NAME),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH |
                                FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &area, nullptr);
    }
}

int32_t CCharCreateNameEdit::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    // Without a record to write to there is nothing to answer, and the measuring below is skipped.
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 available = {query->availableWidth, query->availableHeight};
    // The two are stacked, so the widths compete and the heights add up. A label of 120 by 20 and
    // an edit of 280 by 32 give 300 by 52, the width coming from EDIT_MIN_WIDTH.
    const Vec2 label = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), EDIT_CHILD_LABEL), available);
    const Vec2 edit = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), EDIT_CHILD_NAME), available);
    *query->nativeSize = {std::max({EDIT_MIN_WIDTH, label.x, edit.x}), label.y + edit.y};
    return 0;
}

//============================================================================
// Story
//============================================================================

void CStoryFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId text = StepMakeText(ThisFrame(), STORY_CHILD_TEXT, STORY_TEXT_STYLE, 0);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &STORY_TEXT_COLOR, nullptr);
}

void CStoryFrame::Refresh() {
    // Starts from the opening text and appends an answer and a separator for each usable question.
    // Without a module or a definition the loop never runs and the opening text stands alone.
    std::u16string story = TextEncodeId(TEXT_STORY_START);
    ::CharCreate::IContext* module = CharCreateContext();
    const Content::CMadLibDef* def = CharCreateMadlibDef();
    const uint32_t race = module ? module->GetRace() : CHAR_RACES;
    const uint32_t profession = module ? module->GetProfession() : 0;
    for (uint32_t q = 0; module && def && q < def->GetQuestionCount(); ++q) {
        const Content::CMadLibQuestion* question = def->GetQuestion(q);
        // The index comes from content data and is signed, so both bounds are checked before it is
        // converted to unsigned; -1 would otherwise turn into a huge index. Questions that don't
        // apply to this race and profession are skipped here too.
        if (!question || question->m_QuestionIndex < 0 ||
            question->m_QuestionIndex >= static_cast<int32_t>(CHAR_MADLIB_QUESTION_COUNT) ||
            !CharCreateMadlibApplies(question->m_Flags, race, profession))
            continue;
        const uint32_t index = static_cast<uint32_t>(question->m_QuestionIndex);
        // The player's own answer comes first and the module's fallback second. With neither, the
        // question adds nothing, not even a separator.
        const Content::CMadLibAnswer* answer = module->GetMadlibAnswer(index);
        if (!answer)
            answer = module->GetFallbackAnswer(index);
        if (!answer)
            continue;
        story = TextAppendLiteral(story.c_str(), ContentTextToString(answer->m_TextMadLib));
        story = TextAppendId(story.c_str(), TEXT_STORY_SEPARATOR);
    }
    const FrameId id = ThisFrame();
    const FrameId text = FrameGetChild(id, STORY_CHILD_TEXT);
    CtlTextSetText(text, story.c_str());
    // A new text can have another size, so the frame has to be laid out again to keep it centred.
    FrameInvalidateLayout(id);
}

RectF CStoryFrame::ArtRect(const RectF& rect) {
    // Grows the rect about its centre, then lowers only the bottom edge. For {0, 0, 400, 200} the
    // centre is (200, 100) and the half sizes are 300 and 150, which gives {-100, -178, 500, 250}.
    // The art therefore reaches beyond the frame's own rect on all sides.
    const float cx = (rect.x0 + rect.x1) * 0.5f, cy = (rect.y0 + rect.y1) * 0.5f;
    const float hw = (rect.x1 - rect.x0) * 0.5f * STORY_ART_SCALE, hh = (rect.y1 - rect.y0) * 0.5f * STORY_ART_SCALE;
    return {cx - hw, cy - hh - STORY_ART_DROP, cx + hw, cy + hh};  // y grows upward
}

void CStoryFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            WidgetDrawFilePicture(ThisFrame(), CC_STORY_ART, UI_SHADER_TEXTURED, {STORY_ART_SIZE, STORY_ART_SIZE},
                                  ArtRect(rec->content));
        return;
    }
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
        RectF area = rec->content;
        FramePlaceInMargins(FrameGetChild(ThisFrame(), STORY_CHILD_TEXT), FRAME_MARGINS_PLACE_CENTER, &area, nullptr);
    }
}

int32_t CStoryFrame::NativeSize(FrameParam p1) {
    // The text is measured against the fixed story width and not against the width on offer in the
    // query.
    return StepAnswerNativeSize(p1, FrameMeasureNativeSize(FrameGetChild(ThisFrame(), STORY_CHILD_TEXT),
                                                           {STORY_WIDTH, 0.0f}));
}

//============================================================================
// Name step
//============================================================================

void CCharCreateName::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    // The checklist is created before the name edit, so a name change reported while the edit is
    // being set up can already find it.
    const FrameId rules = CreateChild<CNameRules>(id, WIDGET_STYLES, STEP_CHILD_RULES,
                                                  FrameParam(static_cast<INameRulesNotify*>(this)),
                                                  static_cast<INameRulesNotify*>(this));
    FrameSetZOrder(rules, 0);
    const FrameId text = FrameCreate(id, CHILD_STYLES, STEP_CHILD_TEXT, CtlTextProc, nullptr);
    FrameMouseEnable(text, 0);
    CtlTextSetText(text, TextEncodeId(TEXT_STEP));
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &STEP_TEXT_COLOR, nullptr);
    CtlTextSetStyle(text, STEP_TEXT_STYLE);
    FrameSetZOrder(text, 0);
    // The cast picks the interface that the child's Notify() casts back to. The checklist above
    // gets a different base of the same object, so the two pointers are not interchangeable.
    CreateChild<CCharCreateNameEdit>(id, WIDGET_STYLES, STEP_CHILD_EDIT,
                                     FrameParam(static_cast<ICharCreateNameEditNotify*>(this)),
                                     static_cast<ICharCreateNameEditNotify*>(this));
    // Sets a starting mode for the list; later changes arrive from the edit through
    // OnNameModeChanged.
    if (CNameRules* list = Rules())
        list->SetNameMode(NAME_MODE_ENGLISH);
    FrameSetZOrder(FrameCreate(id, CHILD_STYLES, STEP_CHILD_STORY, CStoryFrame::Proc, nullptr), 0);
    // The step needs this message for both of its fades. Without it the checklist and the prompt
    // would stay at the zero opacity that OnShown gives them.
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
}

CCharCreateNameEdit* CCharCreateName::NameEdit() const {
    return CCharCreateNameEdit::FromFrameId(FrameGetChild(ThisFrame(), STEP_CHILD_EDIT));
}

CNameRules* CCharCreateName::Rules() const {
    return CNameRules::FromFrameId(FrameGetChild(ThisFrame(), STEP_CHILD_RULES));
}

bool CCharCreateName::IsValid() const {
    CCharCreateNameEdit* edit = NameEdit();
    return edit && edit->IsValid();
}

uint32_t CCharCreateName::GetFailedRuleFlags() {
    CCharCreateNameEdit* edit = NameEdit();
    // Answers the checklist through INameRulesNotify by asking the edit, so the results live in
    // one place. As in the edit widget, all bits set stands for no edit.
    return edit ? edit->GetFailedRuleFlags() : 0xFFFFFFFF;
}

uint32_t CCharCreateName::GetVacantCount() {
    CCharCreateNameEdit* edit = NameEdit();
    return edit ? edit->GetVacantCount() : 0;
}

void CCharCreateName::OnNameChanged() {
    // The checklist is refreshed for invalid names as well, since that is when it has failures to
    // show.
    if (CNameRules* list = Rules())
        list->Refresh();
    CCharCreateNameEdit* edit = NameEdit();
    if (!edit)
        return;
    wchar name[CHAR_CREATE_NAME_CHARS];
    edit->GetName(name);
    const bool valid = edit->IsValid();
    const FrameId id = ThisFrame();
    // A hidden step must leave Next alone: OnShown enabled it on hiding, and a late change to an
    // invalid name would disable it again. Storing below doesn't depend on visibility.
    if (FrameIsShown(id))
        if (ICharCreateSceneNotify* scene = Scene())
            scene->EnableNext(FrameGetChildCode(id), valid);
    if (valid)
        StoreName(name);
}

// Only a valid name reaches the module; an invalid one leaves the last valid.
void CCharCreateName::StoreName(const wchar* name) {
    // An empty name is dropped here even if the edit calls it valid, so it can't replace a name
    // stored earlier.
    if (name[0])
        if (::CharCreate::IContext* module = CharCreateContext())
            module->SetName(name);
}

void CCharCreateName::OnNameSubmitted() {
    // Submitting in the edit bypasses the Next button, so the validity rule has to be applied
    // again here.
    if (!IsValid())
        return;
    if (ICharCreateSceneNotify* scene = Scene())
        scene->NextStep(FrameGetChildCode(ThisFrame()));
}

void CCharCreateName::OnNameModeChanged(uint32_t nameMode) {
    if (CNameRules* list = Rules())
        list->SetNameMode(nameMode);
}

void CCharCreateName::OnShown(bool shown) {
    const FrameId id = ThisFrame();
    ICharCreateSceneNotify* scene = Scene();
    const int32_t code = FrameGetChildCode(id);
    const FrameId edit = FrameGetChild(id, STEP_CHILD_EDIT);
    // Leaving the step takes the focus off the edit and enables Next for this step's code, so that
    // an invalid name doesn't keep the button disabled after the step is gone. The fades and the
    // story are left for the next showing.
    if (!shown) {
        FrameKillFocus(edit);
        if (scene)
            scene->EnableNext(code, true);
        return;
    }
    const bool valid = IsValid();
    if (scene)
        scene->EnableNext(code, valid);
    // The focus checks the name again, so the launch name is stored like a typed one.
    if (CCharCreateNameEdit* nameEdit = NameEdit())
        FrameSetFocus(nameEdit->ThisFrame());
    // Restarts the backdrop's spring on each showing and carries over only its smoothing time.
    m_fade = {m_fade.m_smoothTime, 0.0f, 1.0f, 0.0f};
    m_fadeInTime = 0.0f;
    // Zeroed at once so that neither child appears at full opacity before the first Advance. The
    // same two children are faded in there, so both lists must match.
    for (int32_t child : {STEP_CHILD_RULES, STEP_CHILD_TEXT})
        FrameSetOpacity(FrameGetChild(id, child), 0.0f);
    // Rebuilt on each showing, which picks up answers, race or profession changed while the step
    // was hidden.
    if (CStoryFrame* story = CStoryFrame::FromFrameId(FrameGetChild(id, STEP_CHILD_STORY)))
        story->Refresh();
}

void CCharCreateName::Advance(float seconds) {
    const FrameId id = ThisFrame();
    // Two independent fades run here: the spring drives the wipe behind the step, and the linear
    // timer below drives the opacity of the checklist and the prompt.
    if (std::fabs(m_fade.m_value - m_fade.m_target) > FADE_SNAP)
        m_fade.Update(seconds);
    else
        m_fade.Set(m_fade.m_target);
    if (m_fadeInTime < FADE_IN_SECONDS) {
        // The cap makes the last step land on an opacity of exactly 1, after which the block is
        // skipped. With steps of 0.1 seconds the opacity goes 0.4, 0.8, 1.
        m_fadeInTime = std::min(FADE_IN_SECONDS, m_fadeInTime + seconds);
        for (int32_t child : {STEP_CHILD_RULES, STEP_CHILD_TEXT})
            FrameSetOpacity(FrameGetChild(id, child), m_fadeInTime / FADE_IN_SECONDS);
    }
    // The wipe takes the spring's value when the content is built, so the content must be rebuilt
    // for a new value to show.
    FrameInvalidateContent(id);
}

void CCharCreateName::Layout(const FrameLayoutRec& rec) {
    const FrameId id = ThisFrame();
    // Lays out from the bottom up: the checklist centred on the bottom edge, a gap of half a text
    // line, then the prompt. Each step takes its height off this copy, so the order decides the
    // stacking.
    RectF bottom = rec.content;
    FrameMarginsParams rules = {};
    rules.inputMask = FrameMarginsParams::INPUT_WIDTH;
    rules.width = RULES_WIDTH;
    FramePlaceInMargins(FrameGetChild(id, STEP_CHILD_RULES),
                        FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                        &bottom, &rules);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &bottom, FrameTextStyleLineHeight(-1) * 0.5f);
    FrameMarginsParams text = {};
    text.inputMask = FrameMarginsParams::INPUT_WIDTH;
    text.width = RULES_WIDTH;
    // The placement above wrote the checklist's left edge into placedX. Starting the prompt there
    // lines up the left edges, so the checklist has to be placed first.
    bottom.x0 = rules.placedX;
    FramePlaceInMargins(FrameGetChild(id, STEP_CHILD_TEXT),
                        FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                        &bottom, &text);

    // The second column starts again from the full content rect, so it doesn't give way to the
    // checklist and the prompt.
    RectF right = rec.content;
    right.x0 += Width(rec.content) * LEFT_SHARE;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &right, TOP_MARGIN);  // y grows upward
    FrameMarginsParams story = {};
    FramePlaceInMargins(FrameGetChild(id, STEP_CHILD_STORY),
                        FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &right,
                        &story);
    // The story has taken its height, so the edit lands directly below it, and placedX aligns it
    // with the story's left edge. A taller story pushes the edit further down.
    right.x0 = story.placedX;
    FramePlaceInMargins(FrameGetChild(id, STEP_CHILD_EDIT), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT, &right,
                        nullptr);
}

void CCharCreateName::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_SHOWN:
            OnShown(p1.U32() != 0);
            break;
        case FRAME_MSG_ADVANCE:
            // The parameter points at an array of floats, of which the second is used as the
            // elapsed seconds.
            if (const float* times = p1.As<const float>())
                Advance(times[1]);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            // The band is worked out from the current content rect at each build, so it follows a
            // resize, and it uses the spring's value as of the last Advance.
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                StepAddWipe(ThisFrame(), StepWipeBand(rec->content, WIPE_BELOW, WIPE_ABOVE), m_fade.m_value);
            break;
        default:
            break;
    }
}

int32_t CCharCreateName::NativeSize(FrameParam p1) {
    // Unlike the story and the name edit, the step doesn't measure its children; Layout spreads
    // them over whatever area it is given.
    return StepAnswerAvailableSize(p1);
}

}  // namespace Ui::CharCreate
