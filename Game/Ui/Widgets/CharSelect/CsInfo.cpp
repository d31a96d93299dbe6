/*
 * Implements the character select screen's info panel and its delete prompt. The info panel owns
 * four text children that SetCharacter hides, fills and shows again, while its layout and size
 * handlers stack them in one column. The prompt keeps its own copy of the character's name and
 * enables the delete button while the typed text equals it. Keyboard and mouse both end in button
 * clicks, which the prompt turns into a confirm or cancel notification to its parent.
 */
#include "Game/Ui/Widgets/CharSelect/CsInfo.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlEditBox.h"

#include <cstring>

namespace {

// Child codes double as loop indexes from 0 to INFO_CHILDREN - 1, so they must stay contiguous.
// They do not give the order on screen; FrameMessage lists that itself.
constexpr int32_t INFO_CHILD_NAME = 0;
constexpr int32_t INFO_CHILD_LOCATION = 1;
constexpr int32_t INFO_CHILD_COMPLETION = 2;
constexpr int32_t INFO_CHILD_LEVEL = 3;
constexpr int32_t INFO_CHILDREN = 4;
constexpr int32_t INFO_NAME_STYLE = 7;
constexpr int32_t INFO_DETAIL_STYLE = 11;
constexpr uint32_t INFO_TEXT_COLOR = 0xFF000000;
constexpr uint32_t INFO_PLACE = 0x114;
constexpr uint32_t TEXT_LEVEL_PROFESSION = 59821;
constexpr uint32_t TEXT_LOCATION = 59822;
constexpr uint32_t TEXT_COMPLETION = 59823;
constexpr uint32_t TEXT_NO_PROFESSION = 49800;

constexpr int32_t PROMPT_CHILD_TEXT = 0;
constexpr int32_t PROMPT_CHILD_EDIT = 1;
constexpr int32_t PROMPT_CHILD_DELETE = 2;
constexpr int32_t PROMPT_CHILD_CANCEL = 3;
constexpr uint32_t PROMPT_EDIT_STYLES = 0x49730;
constexpr uint32_t TEXT_PROMPT = 48207;
constexpr uint32_t TEXT_DELETE = 48151;
constexpr uint32_t TEXT_CANCEL = 49022;
// Used both to measure the children and as the reported width, so wrapped text is given the height
// it needs at the prompt's real width.
constexpr float PROMPT_WIDTH = 256.0f;
constexpr uint32_t PROMPT_PLACE_TOP = 0x130;
constexpr uint32_t PROMPT_PLACE_BUTTON = 0x89;

}  // namespace

// Scales 0..255 to 0..100, rounding down: 128 gives 12800 / 255 = 50, and 254 gives 99, so 100
// appears at 255 alone. Widening to 32 bits first leaves ample room for the product.
uint32_t Ui::CharSelectCompletionPercent(uint8_t completion) {
    return static_cast<uint32_t>(completion) * 100u / 255u;
}

namespace Ui {

//============================================================================
// Info panel
//============================================================================

void CCharSelectInfo::Create(const FrameParam* createParam) {
    (void)createParam;
    for (int32_t code = 0; code < INFO_CHILDREN; ++code) {
        // A new text places the lines again and resizes the panel.
        const FrameId text =
            FrameCreate(ThisFrame(), FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE, code, CtlTextProc, nullptr);
        // The cast selects this object's ICtlTextNotify interface as the target of the text's
        // notifications.
        FrameSetNotify(text, static_cast<ICtlTextNotify*>(this));
        CtlTextSetStyle(text, code == INFO_CHILD_NAME ? INFO_NAME_STYLE : INFO_DETAIL_STYLE);
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &INFO_TEXT_COLOR, nullptr);
    }
}

// Fills the panel in stages: a null record leaves it empty, a record without a summary shows the
// name alone, and a full one shows all four lines.
void CCharSelectInfo::SetCharacter(const GcCharacterRecord* record) {
    const FrameId id = ThisFrame();
    // Hiding every line first means that the early returns below cannot leave a previous
    // character's lines on show.
    for (int32_t code = 0; code < INFO_CHILDREN; ++code)
        FrameShow(FrameGetChild(id, code), false);
    if (!record)
        return;
    wchar name[CHAR_SELECT_NAME_CHARS];
    CharSelectCopyName(*record, name);
    const FrameId nameText = FrameGetChild(id, INFO_CHILD_NAME);
    // The name is set as raw text, while the other lines are coded texts built from a string id
    // and parameters.
    CtlTextSetRawText(nameText, name);
    FrameShow(nameText, true);

    CharSummary summary;
    if (!CharSelectGetSummary(record, &summary))
        return;
    // The byte count comes from the member, so the summary's guild id must be at least as large.
    memcpy(m_guildId, summary.guildId, sizeof(m_guildId));
    m_race = summary.race;
    const FrameId level = FrameGetChild(id, INFO_CHILD_LEVEL);
    const FrameId completion = FrameGetChild(id, INFO_CHILD_COMPLETION);
    const FrameId location = FrameGetChild(id, INFO_CHILD_LOCATION);
    FrameShow(level, true);
    FrameShow(completion, true);
    FrameShow(location, true);
    // Without a profession name the whole line is replaced, so the level number is not shown
    // either.
    const wchar* profession = ConstCharProfessionGetName(summary.profession);
    if (profession)
        CtlTextSetText(level, TextEncodeIdArgs(TEXT_LEVEL_PROFESSION, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, summary.level),
                                                                        TextParamString(TEXT_PARAM_LITERAL_FIRST, profession)}));
    else
        CtlTextSetText(level, TextEncodeId(TEXT_NO_PROFESSION));
    CtlTextSetText(completion, TextEncodeIdArgs(TEXT_COMPLETION, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST,
                                                                                  CharSelectCompletionPercent(summary.completion))}));
    // The map's localised name, a coded parameter.
    const auto* map = Content::ContentDefCast<Content::CMapDef>(ContentContext()->GetMapDef(summary.mapId));
    if (map) {
        // This nameText is the id of the map's name string and hides the frame of the same name
        // above. It is turned into coded text and passed as a segment, unlike the profession,
        // which goes in as a literal.
        uint32_t nameText = 0;
        map->GetTextName(&nameText);
        CtlTextSetText(location, TextEncodeIdArgs(TEXT_LOCATION, {TextParamString(TEXT_PARAM_SEGMENT_FIRST,
                                                                                   ContentTextToString(nameText))}));
    }
}

void CCharSelectInfo::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    // One area is carried through all the placements, so the order of the list is the order of the
    // lines: name, level, completion, location. Changing it moves lines on screen without touching
    // the child codes.
    RectF area = rec->content;
    for (const int32_t code : {INFO_CHILD_NAME, INFO_CHILD_LEVEL, INFO_CHILD_COMPLETION, INFO_CHILD_LOCATION}) {
        if (const FrameId child = FrameGetChild(ThisFrame(), code))
            FramePlaceInMargins(child, INFO_PLACE, &area, nullptr);
    }
}

// The column is as wide as its widest line and as tall as all lines together: lines of 120 by 20
// and 90 by 14 need 120 by 34. The loop makes no check of whether a line is shown.
int32_t CCharSelectInfo::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    Vec2 size = {0.0f, 0.0f};
    for (int32_t code = 0; code < INFO_CHILDREN; ++code) {
        const Vec2 child = FrameGetNativeSize(FrameGetChild(ThisFrame(), code));
        size.x = child.x > size.x ? child.x : size.x;
        size.y += child.y;
    }
    *rec->nativeSize = size;
    return 0;
}

//============================================================================
// Delete prompt
//============================================================================

void CCharSelectionDeletePrompt::Create(const FrameParam* createParam) {
    const wchar* name = createParam ? createParam->As<const wchar>() : nullptr;
    ASSERTMSG(name, "charName");
    uint32_t n = 0;
    // Copies at most GC_CHAR_NAME_CHARS characters and then ends the string, so m_name needs room
    // for one more than that.
    for (; name && n < GC_CHAR_NAME_CHARS && name[n]; ++n)
        m_name[n] = name[n];
    m_name[n] = 0;
    const FrameId id = ThisFrame();
    const FrameId text = FrameCreate(id, 0, PROMPT_CHILD_TEXT, CtlTextProc, nullptr);
    wchar shown[CHAR_SELECT_NAME_CHARS];
    // The prompt's text shows the form made by CharSelectDisplayName, while the typed text is
    // compared with m_name itself.
    CharSelectDisplayName(m_name, shown);
    CtlTextSetText(text, TextEncodeIdArgs(TEXT_PROMPT, {TextParamString(TEXT_PARAM_LITERAL_FIRST, shown)}));
    const FrameId edit = FrameCreate(id, PROMPT_EDIT_STYLES, PROMPT_CHILD_EDIT, CtlEditBoxProc, nullptr);
    // Focus goes to the edit at once, so the user can type the name without clicking first.
    FrameSetFocus(edit);
    // The edit's limit counts the terminator: 20 characters.
    FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, GC_CHAR_NAME_CHARS + 1, nullptr);
    FrameCreate(id, 0, PROMPT_CHILD_DELETE, CtlBtnStandardProc, TextEncodeId(TEXT_DELETE));
    FrameCreate(id, 0, PROMPT_CHILD_CANCEL, CtlBtnStandardProc, TextEncodeId(TEXT_CANCEL));
    // Must come last, since it reads the edit and sets the delete button. With nothing typed and a
    // non-empty name, the button starts disabled.
    CheckName();
}

// Makes the delete button follow the typed text. The comparison is exact, so a difference in case
// or a trailing space keeps the button disabled.
void CCharSelectionDeletePrompt::CheckName() const {
    wchar typed[CHAR_SELECT_NAME_CHARS] = {};
    CtlEditGetText(FrameGetChild(ThisFrame(), PROMPT_CHILD_EDIT), GC_CHAR_NAME_CHARS + 1, typed);
    // Guarantees a terminator whatever the edit wrote, which bounds the comparison below.
    typed[GC_CHAR_NAME_CHARS] = 0;
    bool same = true;
    // The terminator is compared before the loop stops, so a prefix does not pass: for "Ann"
    // against "Anna", index 3 compares zero with a and fails. Characters behind the terminator are
    // not looked at.
    for (uint32_t i = 0; i < CHAR_SELECT_NAME_CHARS && same; ++i) {
        same = typed[i] == m_name[i];
        if (!typed[i])
            break;
    }
    FrameEnable(FrameGetChild(ThisFrame(), PROMPT_CHILD_DELETE), same);
}

void CCharSelectionDeletePrompt::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (!rec)
            return;
        if (rec->childCode == PROMPT_CHILD_EDIT) {
            if (rec->notifyId == CTL_EDIT_NOTIFY_CHANGED) {
                CheckName();
            } else if (rec->notifyId == CTL_EDIT_NOTIFY_ENTER) {
                const FrameId button = FrameGetChild(id, PROMPT_CHILD_DELETE);
                // Enter clicks the button instead of confirming directly, so it shares the mouse's
                // path. The enabled check makes Enter do nothing while the name does not match.
                if (FrameIsEnabled(button))
                    FrameSendMsg(button, CTL_BTN_MSG_CLICK, 0, 0);
            } else if (rec->notifyId == CTL_EDIT_NOTIFY_ESCAPE) {
                // Escape needs no such check, because nothing here disables the cancel button.
                FrameSendMsg(FrameGetChild(id, PROMPT_CHILD_CANCEL), CTL_BTN_MSG_CLICK, 0, 0);
            }
        } else if (rec->childCode == PROMPT_CHILD_DELETE && rec->notifyId == CTL_BTN_NOTIFY_CLICKED) {
            // The parent receives a pointer to the prompt's own buffer; a receiver that needs the
            // name after the prompt is destroyed must copy it.
            FrameNotifyParent(id, CHAR_DELETE_NOTIFY_CONFIRM, 0, m_name);
        } else if (rec->childCode == PROMPT_CHILD_CANCEL && rec->notifyId == CTL_BTN_NOTIFY_CLICKED) {
            FrameNotifyParent(id, CHAR_DELETE_NOTIFY_CANCEL, 0, nullptr);
        }
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        // The same area passes from call to call, so the order matters: text, a gap of one text
        // line, the edit, then the buttons. Cancel and delete use the same placement, and cancel
        // is placed first.
        RectF area = rec->content;
        const float line = FrameTextStyleLineHeight(-1);
        FramePlaceInMargins(FrameGetChild(id, PROMPT_CHILD_TEXT), PROMPT_PLACE_TOP, &area, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &area, line);
        FramePlaceInMargins(FrameGetChild(id, PROMPT_CHILD_EDIT), PROMPT_PLACE_TOP, &area, nullptr);
        FramePlaceInMargins(FrameGetChild(id, PROMPT_CHILD_CANCEL), PROMPT_PLACE_BUTTON, &area, nullptr);
        FramePlaceInMargins(FrameGetChild(id, PROMPT_CHILD_DELETE), PROMPT_PLACE_BUTTON, &area, nullptr);
    }
}

// Must agree with the layout above: one line of gap plus the text, edit and delete heights. The
// cancel button is left out because it shares the delete button's row. With a line of 16 and
// heights of 32, 24 and 28, the prompt is 100 tall.
int32_t CCharSelectionDeletePrompt::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    float height = FrameTextStyleLineHeight(-1);
    for (const int32_t code : {PROMPT_CHILD_TEXT, PROMPT_CHILD_EDIT, PROMPT_CHILD_DELETE})
        height += FrameMeasureNativeSize(FrameGetChild(ThisFrame(), code), {PROMPT_WIDTH, 0.0f}).y;
    *rec->nativeSize = {PROMPT_WIDTH, height};
    return 0;
}

}  // namespace Ui

int32_t CharSelectInfoProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CCharSelectInfo::Proc(hdr, p1, p2);
}

int32_t CharSelectionDeletePromptProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CCharSelectionDeletePrompt::Proc(hdr, p1, p2);
}
