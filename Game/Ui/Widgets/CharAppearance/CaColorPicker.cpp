/*
 * Fills a selection grid with one swatch per palette colour and turns a click on a swatch into a
 * change of the character. A picker is bound once, to a colour option by SetOption or to a dye
 * channel by SetDyeChannel; m_content and m_compositeToken record which, and a click is routed by
 * them. An option click reports the swatch's position in the palette, while a dye click makes the
 * notify apply the dyes, whose colour numbers GetDyeChannel hands out. Create has to run before
 * either binding, because both look up the grid it makes.
 */
#include "Game/Ui/Widgets/CharAppearance/CaColorPicker.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Widgets/CharAppearance/CaDyeBar.h"
#include "Game/Ui/Widgets/CharAppearance/CaShared.h"

#include <algorithm>
#include <vector>

namespace {

using Content::CColorDef;
using Content::CColorPaletteDef;

constexpr int32_t CHILD_GRID = 0;
constexpr int32_t CHILD_LABEL = 1;
constexpr uint32_t ITEM_STYLES = 48;
constexpr uint32_t DYE_COLUMNS = 7;
constexpr uint32_t DYE_ROWS = 3;
constexpr uint32_t CHANNEL_LABELS[] = {48628, 47173, 48180, 46885};
// The dye channel's material index the swatches show.
constexpr uint32_t SWATCH_MATERIAL = 1;

// Null when the palette has no entry at index. Callers treat that as a swatch without a colour,
// not as the end of the palette.
const CColorDef* PaletteColor(const CColorPaletteDef* palette, uint32_t index) {
    const Content::CColorPaletteEntry* entry = palette->GetColor(index);
    return entry ? Content::ContentDefCast<CColorDef>(entry->GetName()) : nullptr;
}

// Palettes whose colour numbers were found to differ from their positions.
bool FirstMismatchOf(const CColorPaletteDef* palette) {
    // Shared by every picker and kept for the whole run, so a palette is reported once however
    // many pickers show it.
    static std::vector<const CColorPaletteDef*> logged;
    if (std::find(logged.begin(), logged.end(), palette) != logged.end())
        return false;
    logged.push_back(palette);
    return true;
}

}  // namespace

namespace Ui::CharAppearance {

void CCharAppearanceColorPicker::Create(const FrameParam* createParam) {
    (void)createParam;
    // The class has several bases, so the grid must be given the address of the
    // ICtlSelectionGridNotify part, which can differ from this.
    auto* gridNotify = static_cast<ICtlSelectionGridNotify*>(this);
    const FrameId grid = CreateChild<CCtlSelectionGrid>(ThisFrame(), 0xB0, CHILD_GRID, FrameParam(gridNotify),
                                                        gridNotify);
    if (CCtlSelectionGrid* g = CCtlSelectionGrid::FromFrameId(grid)) {
        g->SetElementSize(32.0f, 32.0f);
        // A starting size that holds until SetOption or SetDyeChannel sets the real columns and
        // rows.
        g->SetGridSize(5, 10);
    }
}

CCtlSelectionGrid* CCharAppearanceColorPicker::Grid() const {
    return CCtlSelectionGrid::FromFrameId(FrameGetChild(ThisFrame(), CHILD_GRID));
}

// Adds to whatever the grid holds without clearing it, so it relies on a picker being bound only
// once. Where two colours share a number the first wins: with the numbers 4, 9, 9 and selectedId 9
// it returns 1 and marks the second swatch alone.
int32_t CCharAppearanceColorPicker::FillGrid(const CColorPaletteDef* palette, uint32_t selectedId,
                                             bool checkNumbers) {
    CCtlSelectionGrid* grid = Grid();
    int32_t found = -1;
    if (!grid || !palette)
        return found;
    auto* notify = static_cast<ICtlColorSwatchNotify*>(this);
    bool mismatch = false;
    for (uint32_t i = 0; i < palette->GetColorCount(); ++i) {
        const CColorDef* color = PaletteColor(palette, i);
        // The element is added even when the colour is null, so that a swatch's place in the grid
        // stays equal to its place in the palette. OnColorSelected reports that place.
        const FrameId item = grid->AddElement(ITEM_STYLES, CCtlColorSwatch::Proc);
        FrameSetNotify(item, notify);
        CCtlColorSwatch* swatch = CCtlColorSwatch::FromFrameId(item);
        if (!swatch)
            continue;
        swatch->SetColor(color, SWATCH_MATERIAL);
        const bool selected = found < 0 && color && color->GetDataId() == selectedId;
        swatch->SetSelected(selected);
        if (selected)
            found = static_cast<int32_t>(i);
        // An option's stored value is looked up by colour number but written back as a position,
        // and the two agree only where number and position are equal. A colour numbered 5 at
        // position 3 counts as a mismatch.
        if (color && color->GetDataId() != i)
            mismatch = true;
    }
    // FirstMismatchOf records the palette as it answers, so it stays last in the chain. Dye
    // palettes come with checkNumbers false, because GetDyeChannel returns colour numbers and
    // positions play no part.
    if (checkNumbers && mismatch && FirstMismatchOf(palette))
        LogPrintf(LOG_ERROR,
                  u"CharAppearance: the colours of the palette \"%s\" are not numbered by position; a choice is "
                  u"stored as its position",
                  palette->m_header.m_name.full ? palette->m_header.m_name.full : u"");
    return found;
}

void CCharAppearanceColorPicker::SetOption(const Content::CCharCreateConfigOption* option) {
    ASSERTMSG(option, "option");
    ASSERTMSG(!m_content, "!m_content");
    ASSERTMSG(!m_compositeToken, "!m_compositeToken");
    // A second binding is ignored, since the grid already holds the first one's swatches.
    if (!option || m_content || m_compositeToken)
        return;
    m_content = option;
    const Content::CCharCreateConfigControlColor* control = option->GetCharCreateConfigControlColor();
    const CColorPaletteDef* palette =
        control ? Content::ContentDefCast<CColorPaletteDef>(control->GetColorPalette()) : nullptr;
    if (!palette) {
        LogPrintf(LOG_ERROR, "CharAppearance: a colour option has no colour palette (colorPalette)");
        return;
    }
    // Zeroed, so that without a notify the lookups below read zeros.
    uint8_t data[APPEARANCE_BYTES] = {};
    if (auto* notify = static_cast<ICharAppearanceColorPickerNotify*>(GetNotify()))
        notify->GetAppearanceData(data);
    uint32_t primary = APPEARANCE_NONE;
    uint32_t second = APPEARANCE_NONE;
    // A stored value is one byte, 0 to 255, so the fallback cannot be mistaken for one.
    const uint32_t stored = AppearanceOptionIndexes(option, &primary, &second) ? data[primary] : 0xFFFFFFFFu;
    if (CCtlSelectionGrid* grid = Grid()) {
        // A configured count of zero or less becomes 1.
        grid->SetGridSize(static_cast<uint32_t>(std::max(control->GetColumns(), 1)),
                          static_cast<uint32_t>(std::max(control->GetRows(), 1)));
    }
    const int32_t found = FillGrid(palette, stored, true);
    m_selected = found >= 0 ? PaletteColor(palette, static_cast<uint32_t>(found)) : nullptr;
    FrameInvalidateContent(ThisFrame());
}

// The token must not be zero: a zero m_compositeToken is what marks a picker without a dye channel
// for GetDyeChannel, OnColorSelected and FrameMessage.
void CCharAppearanceColorPicker::SetDyeChannel(uint32_t channel, uint64_t token, uint32_t ordinal) {
    ASSERTMSG(!m_content, "!m_content");
    ASSERTMSG(!m_compositeToken, "!m_compositeToken");
    if (m_content || m_compositeToken)
        return;
    m_channel = channel;
    m_compositeToken = token;
    auto* notify = static_cast<ICharAppearanceColorPickerNotify*>(GetNotify());
    uint8_t data[APPEARANCE_BYTES] = {};
    if (notify)
        notify->GetAppearanceData(data);
    AppearancePiece piece = {};
    // Has to come before the GetEquipColor call below, which needs the slot. When no piece is
    // found the slot stays 0.
    if (AppearanceFindPiece(AppearanceRaceTokenOf(data), token, &piece))
        m_equipSlot = piece.equipSlot;

    // Ordinals 0 to 3 have a label. Any other is logged and gets none, which FrameMessage and
    // NativeSize allow for.
    if (ordinal < std::size(CHANNEL_LABELS)) {
        const FrameId label = FrameCreate(ThisFrame(), ITEM_STYLES, CHILD_LABEL, CtlTextProc,
                                          TextEncodeId(CHANNEL_LABELS[ordinal]));
        FrameMouseEnable(label, 0);
    } else {
        LogPrintf(LOG_ERROR, "CharAppearance: No valid case for switch variable 'dyeSlot' (%u)", ordinal);
    }

    const auto* palette = Content::ContentDefCast<CColorPaletteDef>(ContentContext()->FindByName(
        CColorPaletteDef::TYPE, {APPEARANCE_DYE_PALETTE_NAME, ContentHashName(APPEARANCE_DYE_PALETTE_NAME)}));
    if (!palette) {
        LogPrintf(LOG_ERROR, u"CharAppearance: the dye set \"%s\" is not in the content (colorPalette)",
                  APPEARANCE_DYE_PALETTE_NAME);
        FrameInvalidateLayout(ThisFrame());
        return;
    }
    const uint32_t current = notify ? notify->GetEquipColor(m_equipSlot, channel) : 0;
    if (CCtlSelectionGrid* grid = Grid()) {
        grid->SetGridSize(DYE_COLUMNS, DYE_ROWS);
    }
    const int32_t found = FillGrid(palette, current, false);
    // When no dye has the current number, the palette's first colour becomes the selection
    // although no swatch is marked, so GetDyeChannel reports that colour's number.
    m_selected = palette->GetColorCount() ? PaletteColor(palette, found >= 0 ? static_cast<uint32_t>(found) : 0)
                                          : nullptr;
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateContent(ThisFrame());
}

// On false the three outputs are left untouched. A channel without a selected colour reports
// colour 0.
bool CCharAppearanceColorPicker::GetDyeChannel(uint32_t* equipSlot, uint32_t* colorSlot, uint32_t* colorId) {
    if (!m_compositeToken) {
        LogPrintf(LOG_ERROR, "CharAppearance: the colour picker shows no dye channel (m_compositeToken)");
        return false;
    }
    *equipSlot = m_equipSlot;
    *colorSlot = m_channel;
    *colorId = m_selected ? m_selected->GetDataId() : 0;
    return true;
}

void CCharAppearanceColorPicker::OnColorSelected(ICtlColorSwatch* swatch) {
    CCtlSelectionGrid* grid = Grid();
    if (!grid || !swatch)
        return;
    int32_t position = -1;
    uint32_t index = 0;
    // GetNextElement leaves index one past the element it returned, hence the index - 1 below: for
    // the second swatch index is 2 and the position 1.
    for (FrameId element = grid->GetNextElement(&index); element; element = grid->GetNextElement(&index)) {
        CCtlColorSwatch* item = CCtlColorSwatch::FromFrameId(element);
        if (!item)
            continue;
        const bool clicked = static_cast<ICtlColorSwatch*>(item) == swatch;
        item->SetSelected(clicked);
        if (clicked)
            position = static_cast<int32_t>(index - 1);
    }
    if (position < 0)
        return;
    // Stored before the notify is called, so that a GetDyeChannel call made from within
    // ApplyDyeChannels already gets the new colour.
    m_selected = swatch->GetColorDef();
    auto* notify = static_cast<ICharAppearanceColorPickerNotify*>(GetNotify());
    if (!notify)
        return;
    if (m_content)
        notify->SetAppearanceFromControl(m_content, static_cast<uint32_t>(position));
    else if (m_compositeToken)
        notify->ApplyDyeChannels();
}

void CCharAppearanceColorPicker::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // Nothing is placed until the picker has been bound to an option or a dye channel.
    if (msgId != FRAME_MSG_LAYOUT || (!m_content && !m_compositeToken))
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    const FrameId id = ThisFrame();
    RectF area = rec->content;
    const FrameId grid = FrameGetChild(id, CHILD_GRID);
    // Both placements work on the same area, label first, so the grid gets what the label leaves
    // of it.
    if (const FrameId label = FrameGetChild(id, CHILD_LABEL))
        FramePlaceInMargins(label, 0x114, &area, nullptr);
    FramePlaceInMargins(grid, 0x60, &area, nullptr);
}

int32_t CCharAppearanceColorPicker::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId id = ThisFrame();
    // The width is the grid's alone and the label adds only height: a grid of 224 by 96 with a
    // label 20 high gives 224 by 116.
    Vec2 size = FrameMeasureNativeSize(FrameGetChild(id, CHILD_GRID), {query->availableWidth, query->availableHeight});
    if (const FrameId label = FrameGetChild(id, CHILD_LABEL))
        size.y += FrameMeasureNativeSize(label, {query->availableWidth, query->availableHeight}).y;
    *query->nativeSize = size;
    return 0;
}

}  // namespace Ui::CharAppearance
