/*
 * Turns an evaluation type, a value and a profession into text and icon ids, and keeps a frame
 * with one icon and one text child in step with them. The free functions do the lookups through
 * RowOf and hold no state. The frame's setters store new values in members and then call the
 * Update methods, which read those members, so the store has to come first. While the mouse is
 * over the frame, RefreshTooltip opens a second instance of the same class, in detailed mode, as a
 * child. Layout and NativeSize both skip a hidden icon.
 */
#include "Game/Ui/Widgets/SkillDescription/SdBuffModifier.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/SkillDescription/SkillDescription.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Ui {
namespace {

enum : int32_t {
    CHILD_ICON = 0,
    CHILD_TEXT = 1,
    CHILD_TOOLTIP = 2,
};
constexpr uint32_t MOUSE_COMPACT = 23;
constexpr wchar PROFESSION_ICON_UNIT = 0x0107;
// Marks an icon that depends on the profession. It shares the field with real file ids, so
// BuffModifierIconPath tests for it before it builds a file path.
constexpr uint32_t BY_PROFESSION = 1;

struct StatRow {
    uint32_t text;
    uint32_t icon;  // BY_PROFESSION: the profession's icon
};

// One table serves both the stat text and the icon, so the two lookups stay in step. Types 0 to 13
// come in pairs that share a row: 4 and 5 both give text 168874 and icon 465193. A type without a
// row gives zeros, which the callers test for and log.
StatRow RowOf(uint32_t type, uint32_t profession) {
    switch (type) {
        case 0: case 1: return {78179, 465187};
        case 2: case 3: return {130841, 465189};
        case 4: case 5: return {168874, 465193};
        case 6: case 7: return {20124, 111330};
        case 8: case 9: return {24207, 111331};
        case 10: case 11: return {24208, 111332};
        case 12: case 13: return {56267, 111333};
        case 28: return {187501, BY_PROFESSION};
        case 29: return {profession == 8 ? 187902u : 187872u, BY_PROFESSION};
        case 33: return {187876, 465186};
        case 34: return {187877, 465188};
        case 38: return {profession == 2 ? 187893u : 187881u, BY_PROFESSION};
        case 39:
            switch (profession) {
                case 0: return {187897, BY_PROFESSION};
                case 2: return {187895, BY_PROFESSION};
                case 4: return {187896, BY_PROFESSION};
                case 5: return {187894, BY_PROFESSION};
                case 6: return {205344, BY_PROFESSION};
                default: return {187882, BY_PROFESSION};
            }
        case 41: return {187883, BY_PROFESSION};
        default: return {0, 0};
    }
}

// Entry 0 is a filler so that professions 1 to 8 index the table directly. Other values, such as
// BUFF_MODIFIER_PROFESSION_NONE (10), give 0, which the caller treats as no icon.
wchar ProfessionIconUnit(uint32_t profession) {
    constexpr wchar UNITS[9] = {0, 0x2127, 0x212D, 0x2126, 0x212B, 0x212C, 0x2125, 0x2129, 0x212A};
    return profession >= 1 && profession <= 8 ? UNITS[profession] : 0;
}

}  // namespace

// Picks between the percentage and plain templates in BuffModifierTemplate. A new type that is a
// percentage has to be added here as well as in RowOf.
bool BuffModifierIsPercentage(uint32_t t) {
    return t == 20 || t == 22 || (t >= 24 && t <= 27) || t == 29 || (t >= 31 && t <= 34) || (t >= 36 && t <= 40) ||
           t == 45 || t == 46;
}

uint32_t BuffModifierStatText(uint32_t evalType, uint32_t profession) {
    const StatRow row = RowOf(evalType, profession);
    if (!row.text)
        LogPrintf(LOG_ERROR, "SkillDescription: evaluation type %u has no stat text (No valid case for switch variable "
                             "'evalType')", evalType);
    return row.text;
}

bool BuffModifierIconPath(uint32_t evalType, uint32_t profession, wchar path[4]) {
    const StatRow row = RowOf(evalType, profession);
    if (!row.icon) {
        LogPrintf(LOG_ERROR, "SkillDescription: evaluation type %u has no icon (No valid case for switch variable "
                             "'evalType')", evalType);
        return false;
    }
    if (row.icon != BY_PROFESSION)
        return FileMakeIdPath(row.icon, path);
    const wchar unit = ProfessionIconUnit(profession);
    if (!unit) {
        LogPrintf(LOG_ERROR, "SkillDescription: profession %u has no icon (No valid case for switch variable "
                             "'profession')", profession);
        return false;
    }
    // A profession icon path is two units and a terminator: profession 1 gives 0x2127, 0x0107, 0.
    path[0] = unit;
    path[1] = PROFESSION_ICON_UNIT;
    path[2] = 0;
    return true;
}

// The sign lives in the template, because BuffModifierNumber drops it. Type 29 with -5 in compact
// mode is a negative percentage and gives 190054; type 0 with 25 in detailed mode gives 187903.
// Zero takes the non-negative template. BUFF_MODIFIER_EVAL_NONE equals the number of types, so the
// range check also covers a frame that has no modifier yet.
uint32_t BuffModifierTemplate(uint32_t mode, uint32_t evalType, float value) {
    if (evalType >= BUFF_MODIFIER_EVAL_TYPES)
        return SkillDescription::SD_TEXT_NONE;
    const bool percentage = BuffModifierIsPercentage(evalType);
    const bool negative = value < 0.0f;
    if (mode == BUFF_MODIFIER_COMPACT)
        return percentage ? (negative ? 190054u : 190055u) : (negative ? 190052u : 190053u);
    if (mode != BUFF_MODIFIER_DETAILED)
        AssertFail("No valid case for switch variable 'm_displayMode'", __FILE__, __LINE__);
    return percentage ? (negative ? 187906u : 187905u) : (negative ? 187904u : 187903u);
}

// Rounds the magnitude up, so -2.3 gives 3. The cap comes before the cast because converting a
// double beyond the uint32_t range is undefined; NaN and infinity give 0.
uint32_t BuffModifierNumber(float value) {
    const double magnitude = std::fabs(static_cast<double>(value));
    if (!std::isfinite(magnitude))
        return 0;
    return static_cast<uint32_t>(std::ceil(std::min(magnitude, 4294967295.0)));
}

void CSkillDescriptionBuffModifier::Create(const FrameParam* createParam) {
    const FrameId self = ThisFrame();
    const FrameId text = FrameCreate(self, 0x30, CHILD_TEXT, CtlTextProc, nullptr);
    if (text) {
        FrameSetZOrder(text, 1);
        CtlTextSetStyle(text, 22);
        const uint32_t color = 0;
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    }
    if (const FrameId icon = FrameCreate(self, 0xB0, CHILD_ICON, &SimpleImage::CSimpleImageFrame::Proc, nullptr))
        FrameSetZOrder(icon, 0);
    // The setters return early when nothing changes, and a detailed init equals the default mode,
    // so the children are first brought in line with the member defaults here.
    UpdateIcon();
    UpdateMouse();
    UpdateText();
    const BuffModifierInit* init = createParam ? createParam->As<const BuffModifierInit>() : nullptr;
    if (init) {
        SetDisplayMode(init->mode);
        SetModifier(init->evalType, init->value, init->profession);
    }
}

// In detailed mode the icon is hidden and its old image left alone; SetDisplayMode runs this again
// on the way back to compact, which loads the current one.
void CSkillDescriptionBuffModifier::UpdateIcon() {
    const FrameId self = ThisFrame();
    const FrameId iconFrame = FrameGetChild(self, CHILD_ICON);
    SimpleImage::CSimpleImageFrame* icon = SimpleImage::CSimpleImageFrame::FromFrameId(iconFrame);
    if (!icon)
        return;
    const bool compact = m_displayMode == BUFF_MODIFIER_COMPACT;
    FrameShow(iconFrame, compact);
    if (!compact)
        return;
    wchar path[4] = {};
    if (m_evalType != BUFF_MODIFIER_EVAL_NONE && BuffModifierIconPath(m_evalType, m_profession, path))
        icon->SetImage(path, {32.0f, 32.0f});
    else
        icon->SetImage(nullptr, {32.0f, 32.0f});
}

void CSkillDescriptionBuffModifier::UpdateMouse() {
    FrameMouseEnable(ThisFrame(), m_displayMode == BUFF_MODIFIER_COMPACT ? MOUSE_COMPACT : 0);
}

void CSkillDescriptionBuffModifier::UpdateText() {
    const FrameId text = FrameGetChild(ThisFrame(), CHILD_TEXT);
    if (!text)
        return;
    const uint32_t templateId = BuffModifierTemplate(m_displayMode, m_evalType, m_value);
    if (templateId == SkillDescription::SD_TEXT_NONE) {
        CtlTextSetText(text, TextEncodeId(templateId));
    } else if (m_displayMode == BUFF_MODIFIER_COMPACT) {
        CtlTextSetText(text, TextEncodeIdArgs(templateId, {TextParamNumber(1, BuffModifierNumber(m_value))}));
    } else {
        const uint32_t stat = BuffModifierStatText(m_evalType, m_profession);
        // The string object keeps the encoded stat name alive while the outer encode uses its
        // pointer. A type without a stat text leaves the name empty but still shows the number.
        const std::u16string statText = stat ? TextEncodeId(stat) : u"";
        CtlTextSetText(text, TextEncodeIdArgs(templateId, {TextParamString(13, statText.c_str()),
                                                           TextParamNumber(1, BuffModifierNumber(m_value))}));
    }
    FrameInvalidateNativeSize(ThisFrame());
}

// The tooltip holds its own copy of the values, so it is destroyed and rebuilt on a change rather
// than updated. Destroying it first also closes it when the mouse has left and frees the child id
// for the new one.
void CSkillDescriptionBuffModifier::RefreshTooltip() {
    const FrameId self = ThisFrame();
    if (const FrameId tooltip = FrameGetChild(self, CHILD_TOOLTIP))
        FrameDestroy(tooltip);
    if (!FrameIsMouseOver(self))
        return;
    const BuffModifierInit init = {BUFF_MODIFIER_DETAILED, m_evalType, m_value, m_profession};
    CtlDialogCreateDefault(self, CHILD_TOOLTIP, 0, &CSkillDescriptionBuffModifier::Proc, &init);
}

void CSkillDescriptionBuffModifier::SetDisplayMode(uint32_t mode) {
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    UpdateIcon();
    UpdateMouse();
    UpdateText();
    RefreshTooltip();
    FrameInvalidateLayout(ThisFrame());
}

// UpdateMouse is left out because it depends on the mode alone. A NaN value never equals itself,
// so it refreshes on every call.
void CSkillDescriptionBuffModifier::SetModifier(uint32_t evalType, float value, uint32_t profession) {
    if (evalType == m_evalType && value == m_value && profession == m_profession)
        return;
    m_evalType = evalType;
    m_value = value;
    m_profession = profession;
    UpdateIcon();
    UpdateText();
    RefreshTooltip();
}

void CSkillDescriptionBuffModifier::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_MOUSE_OVER) {
        RefreshTooltip();
        return;
    }
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec)
        return;
    // The icon goes first and consumes its width from margins, so the text gets what remains. With
    // the icon hidden the text starts at the left edge.
    RectF margins = rec->content;
    const FrameId icon = FrameGetChild(ThisFrame(), CHILD_ICON);
    if (icon && FrameIsShown(icon))
        FramePlaceInMargins(icon, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                            &margins, nullptr);
    if (const FrameId text = FrameGetChild(ThisFrame(), CHILD_TEXT))
        FramePlaceInMargins(text, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
}

// The result goes out through the query record, not the return value. Widths add and the taller
// child sets the height: an icon of 32 by 32 and a text of 40 by 18 give 72 by 32.
int32_t CSkillDescriptionBuffModifier::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId icon = FrameGetChild(ThisFrame(), CHILD_ICON), text = FrameGetChild(ThisFrame(), CHILD_TEXT);
    const Vec2 iconSize = icon && FrameIsShown(icon) ? FrameMeasureNativeSize(icon, {32.0f, 32.0f}) : Vec2{0, 0};
    const Vec2 textSize = text ? FrameMeasureNativeSize(text, {std::max(0.0f, query->availableWidth - iconSize.x),
                                                               query->availableHeight})
                               : Vec2{0, 0};
    *query->nativeSize = {iconSize.x + textSize.x, std::max(iconSize.y, textSize.y)};
    return 0;
}

}  // namespace Ui
