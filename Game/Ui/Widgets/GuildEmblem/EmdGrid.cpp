/*
 * Builds the controls from which an emblem is chosen: a grid of image thumbnails, and a colour
 * picker made of slot swatches and a palette grid. Presses travel upwards through notify
 * interfaces, from button or swatch to its grid or picker and from there to the owner, which holds
 * the emblem. Colours travel the other way: Refresh asks the owner for them and repaints the
 * children. Create therefore makes children without their final picture, and the owner has to be
 * registered before Refresh can fill them. Each thumbnail button owns its texture and material
 * until the next image or its teardown.
 */
#include "Game/Ui/Widgets/GuildEmblem/EmdGrid.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace Ui::EmblemDialog {
namespace {

constexpr uint32_t TEXT_BACKGROUNDS = 29632;
constexpr uint32_t TEXT_FOREGROUNDS = 29680;
constexpr uint32_t TEXT_COLORS = 167842;
constexpr uint32_t SOUND_PRESS = 140;
// Used for both directions, so a frame takes as long to appear as to vanish.
constexpr float WIPE_SECONDS = 0.3f;
constexpr float GRID_TITLE_INDENT = 19.8492f;
constexpr uint32_t PALETTE_PAGE_STYLES = 0x11000;
constexpr uint32_t SWATCH_MATERIAL = 1;
constexpr uint32_t PALETTE_BACKDROP = 0x80000000;
constexpr uint32_t MOUSE_BUTTONS = 31;
// Index 0 is the picture and index 1 its mask; DrawWipe depends on this order.
constexpr uint32_t ART_SELECTED[2] = {193582, 193581};
constexpr uint32_t ART_HOVER[2] = {193580, 193579};
constexpr float WIPE_ART_SIZE = 32.0f;

FrameId CreateHeading(FrameId parent, int32_t code, uint32_t textId, ICtlTextNotify* notify) {
    const FrameId text = FrameCreate(parent, 0xB0, code, CtlTextProc, notify);
    CtlTextSetText(text, TextEncodeId(textId));
    return text;
}

// Null for a missing entry or one whose name gives no colour definition. The palette grid leaves
// such entries out, so its later lookups can count on a colour.
const Content::CColorDef* EntryColor(const Content::CColorPaletteEntry* entry) {
    return entry ? Content::ContentDefCast<Content::CColorDef>(entry->GetName()) : nullptr;
}

}  // namespace

// Null when there is no emblem context; the two helpers below accept that as an empty list.
const Content::CEmblemImageListDef* EmblemImageList(bool background) {
    Emblem::IContext* emblems = EmblemContext();
    if (!emblems)
        return nullptr;
    return background ? emblems->GetBackgroundListDef() : emblems->GetForegroundListDef();
}

uint32_t EmblemImageCount(const Content::CEmblemImageListDef* list) {
    return list ? list->GetImageListCount() : 0;
}

// Null for a missing list or an index past its end: with three images, index 3 gives null. Callers
// can pass an element index without checking it against the list.
const Content::CEmblemImage* EmblemImageAt(const Content::CEmblemImageListDef* list, uint32_t index) {
    return list && index < list->GetImageListCount() ? list->GetImageList(index) : nullptr;
}

// Grid

void CEmblemGrid::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const FrameId grid = FrameCreate(self, 0xB0, EMBLEM_GRID_CHILD_GRID, &CCtlSelectionGrid::Proc, nullptr);
    FrameSetNotify(grid, static_cast<ICtlSelectionGridNotify*>(this));
    if (CCtlSelectionGrid* selection = CCtlSelectionGrid::FromFrameId(grid)) {
        selection->SetElementSize(EMBLEM_GRID_CELL, EMBLEM_GRID_CELL);
        const Content::CEmblemImageListDef* list = EmblemImageList(IsBackground());
        const uint32_t count = EmblemImageCount(list);
        // Every image in view: as many rows of the grid's columns as they fill.
        const uint32_t columns = static_cast<uint32_t>(EMBLEM_GRID_WIDTH / EMBLEM_GRID_CELL);
        // Rounds the rows up: with 4 columns, 9 images give (9 + 3) / 4 = 3 rows. An empty list
        // still gets one row, so the grid never has a height of zero rows.
        selection->SetGridSize(columns, count ? (count + columns - 1) / columns : 1);
        for (uint32_t i = 0; i < count; ++i) {
            // Buttons are added in list order, so element i stands for image i. Refresh and
            // OnButtonPressed both rely on this and keep no table of their own.
            const FrameId button = selection->AddElement(0x30, &CEmblemButton::Proc);
            // The button casts the stored pointer back to this interface. The cast has to be made
            // here because the class has several interface bases, whose addresses can differ.
            FrameSetNotify(button, static_cast<IEmblemButtonNotify*>(this));
        }
    }
    CreateHeading(self, EMBLEM_GRID_CHILD_TITLE, IsBackground() ? TEXT_BACKGROUNDS : TEXT_FOREGROUNDS, this);
}

CCtlSelectionGrid* CEmblemGrid::Grid() const {
    return CCtlSelectionGrid::FromFrameId(FrameGetChild(ThisFrame(), EMBLEM_GRID_CHILD_GRID));
}

// Rebuilds every thumbnail in the owner's current colours, which creates one texture per image.
// Needed after a colour change, since the colours are part of the textures; a new selection alone
// does not need it.
void CEmblemGrid::Refresh() {
    auto* notify = static_cast<IEmblemGridNotify*>(GetNotify());
    CCtlSelectionGrid* grid = Grid();
    if (!notify || !grid) {
        LogPrintf(LOG_ERROR, "EmblemDialog: a grid refreshed without its owner (GetNotifyTarget())");
        return;
    }
    // Starts as nulls, so a slot that the owner does not fill is passed on as no colour.
    const Content::CColorDef* colors[EMBLEM_COLORS] = {};
    notify->GetColors(colors, EMBLEM_COLORS);
    const Content::CEmblemImageListDef* list = EmblemImageList(IsBackground());
    // Runs over the buttons rather than the list. If the list is shorter than when the buttons
    // were made, the extra ones get a null image and lose their thumbnail. The flags are passed as
    // 0, so thumbnails look the same whatever flag bits the emblem has.
    for (uint32_t i = 0; i < grid->GetElementCount(); ++i)
        if (CEmblemButton* button = CEmblemButton::FromFrameId(grid->GetElement(i)))
            button->SetImage(EmblemImageAt(list, i), colors, 0, IsBackground());
}

// Finds the pressed button by its child code and turns that into an image index. Every button is
// visited, not just the pressed one, because the earlier selection has to be wiped out in the same
// pass.
void CEmblemGrid::OnButtonPressed(int32_t childCode) {
    CCtlSelectionGrid* grid = Grid();
    if (!grid)
        return;
    uint32_t index = 0;
    for (uint32_t i = 0; i < grid->GetElementCount(); ++i) {
        const FrameId item = grid->GetElement(i);
        const bool pressed = FrameGetChildCode(item) == childCode;
        if (CEmblemButton* button = CEmblemButton::FromFrameId(item))
            button->SetSelected(pressed);
        if (pressed)
            index = i;
    }
    // Told after the loop, so the marks are already right when the owner reacts.
    if (auto* notify = static_cast<IEmblemGridNotify*>(GetNotify()))
        notify->OnImageSelected(IsBackground(), index);
}

void CEmblemGrid::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    const FrameId self = ThisFrame();
    // The space still free. Each step below takes its part from it, so the order of the calls
    // decides the layout.
    RectF m = {0.0f, 0.0f, rec->width, rec->height};
    const FrameId grid = FrameGetChild(self, EMBLEM_GRID_CHILD_GRID);
    const FrameId first = grid ? FrameGetChild(grid, 0) : 0;
    // The title is moved in by the width of the first thumbnail plus a fixed gap. Without images
    // the gap alone remains.
    const float indent = (first ? FrameGetNativeSize(first).x : 0.0f) + GRID_TITLE_INDENT;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, indent);
    FramePlaceInMargins(FrameGetChild(self, EMBLEM_GRID_CHILD_TITLE), 0x114, &m, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 12.0f);
    // Gives back the indent that was taken for the title, so that the grid starts at the left edge
    // again.
    m.x0 = 0.0f;
    FramePlaceInMargins(FrameGetChild(self, EMBLEM_GRID_CHILD_GRID), 0x60, &m, nullptr);
}

int32_t CEmblemGrid::NativeSize(FrameParam p1) {
    // Reports a fixed size whatever the number of images. The record and its output pointer may
    // both be missing, and then nothing is written.
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {EMBLEM_GRID_WIDTH, EMBLEM_GRID_HEIGHT};
    return 0;
}

// Button

CEmblemButton::CEmblemButton() {
    // Both wipes are initialised before they get their times, and both exist before the first
    // message can move or draw them.
    m_hoverWipe.Init();
    m_selectWipe.Init();
    m_hoverWipe.Setup(WIPE_SECONDS, WIPE_SECONDS, nullptr);
    m_selectWipe.Setup(WIPE_SECONDS, WIPE_SECONDS, nullptr);
}

void CEmblemButton::Create(const FrameParam* createParam) {
    (void)createParam;
    // The wipes move only in the advance handler, so without this registration the hover and
    // selection frames would not animate.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    FrameMouseEnable(ThisFrame(), MOUSE_BUTTONS);
}

void CEmblemButton::Teardown() {
    ReleaseThumbnail();
}

// The material goes before the texture it was made from. Both pointers are cleared, so a second
// call, as from Teardown after a failed SetImage, does nothing.
void CEmblemButton::ReleaseThumbnail() {
    if (m_material)
        GrFrameGraphics()->HandleRelease(m_material);
    m_material = nullptr;
    if (m_thumbnail)
        m_thumbnail->Release();
    m_thumbnail = nullptr;
}

void CEmblemButton::SetImage(const Content::CEmblemImage* image, const Content::CColorDef* const* colors,
                             uint32_t flags, bool isBackground) {
    // Comes before the argument checks, so a null image, context or colour array leaves the button
    // empty instead of showing the old picture.
    ReleaseThumbnail();
    Emblem::IContext* emblems = EmblemContext();
    if (!image || !emblems || !colors)
        return;
    // Three entries are read, so the caller's array must have at least EMBLEM_COLORS of them;
    // single entries may be null here.
    const Content::CColorDef* refs[EMBLEM_COLORS] = {colors[0], colors[1], colors[2]};
    m_thumbnail = isBackground ? emblems->CreateBackgroundTexture(image, refs, flags)
                               : emblems->CreateForegroundTexture(image, refs, flags);
    // The thumbnail's material is made by the layer the frames draw through.
    if (m_thumbnail)
        m_material = GrFrameGraphics()->GrMaterialCreateTextured(m_thumbnail, 1, 0, 0);
    FrameInvalidateContent(ThisFrame());
}

// Sets the direction of the wipe only. The frame then appears or vanishes step by step with the
// advance messages.
void CEmblemButton::SetSelected(bool selected) {
    m_selectWipe.SetState(selected ? WIPE_STATE_IN : WIPE_STATE_OUT);
    FrameInvalidateContent(ThisFrame());
}

void CEmblemButton::BuildContent(const RectF& rect) {
    // A button without a thumbnail draws nothing, not even its selection or hover frame. With a
    // thumbnail but no material, the two frames are still drawn.
    if (!m_thumbnail)
        return;
    if (m_material) {
        FrameContentParams content;
        content.Init();
        content.SetLayer(0);
        content.SetMaterial(m_material, {256.0f, 256.0f});
        content.SetModelRect(rect);
        FrameAddContent(ThisFrame(), content);
    }
    // Both frames are drawn every time, on layers above the picture at layer 0, with hover on top.
    // The wipe values decide how much of each can be seen.
    DrawWipe(ART_SELECTED, m_selectWipe, 1, rect);
    DrawWipe(ART_HOVER, m_hoverWipe, 2, rect);
}

// The frame art wiped in and out through its mask by the wipe's shader values.
void CEmblemButton::DrawWipe(const uint32_t art[2], const CWipeTransition& wipe, uint32_t layer, const RectF& rect) {
    wchar image[FILE_ID_PATH_CHARS] = {}, mask[FILE_ID_PATH_CHARS] = {};
    // If either file id gives no path, the frame is skipped, since the shader needs the picture
    // and the mask together.
    if (!FileMakeIdPath(art[0], image) || !FileMakeIdPath(art[1], mask))
        return;
    float params[4];
    WidgetPicture picture = {layer, image, mask, UI_SHADER_WIPE, rect};
    // The wipe writes its values into the local array, which stays alive until the draw call below
    // has returned.
    picture.params = wipe.GetShaderParams(params);
    picture.materialSize = {WIPE_ART_SIZE, WIPE_ART_SIZE};
    WidgetDrawPictureOf(ThisFrame(), picture);
}

void CEmblemButton::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            // Other mouse buttons are ignored although they are enabled on the frame. Selection
            // happens on the press, not on the release.
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0) {
                AuPlayUiSound(SOUND_PRESS);
                // The button does not mark itself: it reports its child code, and the grid sets
                // the marks on all buttons together.
                if (auto* notify = static_cast<IEmblemButtonNotify*>(GetNotify()))
                    notify->OnButtonPressed(FrameGetChildCode(ThisFrame()));
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            // A nonzero parameter means the pointer has entered, zero that it has left.
            m_hoverWipe.SetState(p1.U32() ? WIPE_STATE_IN : WIPE_STATE_OUT);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>()) {
                m_hoverWipe.Update(times[0]);
                m_selectWipe.Update(times[0]);
            }
            // Asks for new content on every tick, so that each step of a wipe is drawn.
            FrameInvalidateContent(ThisFrame());
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(rec->content);
            break;
        default:
            break;
    }
}

// Colour picker

void CEmblemColorPicker::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    CreateHeading(self, COLOR_PICKER_CHILD_TITLE, TEXT_COLORS, this);
    const FrameId view = FrameCreate(self, 0x30, COLOR_PICKER_CHILD_VIEW, CtlViewSkinProc, nullptr);
    // The palette grid is the page of a scrolling view, so it is not a direct child of the picker
    // and has to be reached through GetPaletteGrid.
    const FrameId page = CtlViewSetPage(view, PALETTE_PAGE_STYLES, &CColorPickerGrid::Proc, nullptr);
    if (page)
        FrameSetNotify(page, static_cast<IColorPickerGridNotify*>(this));
    for (uint32_t slot = 0; slot < EMBLEM_COLORS; ++slot) {
        const FrameId swatch = FrameCreate(self, 0xB0, COLOR_PICKER_CHILD_FIRST_SLOT + static_cast<int32_t>(slot),
                                           &CCtlColorSwatch::Proc, nullptr);
        FrameSetNotify(swatch, static_cast<ICtlColorSwatchNotify*>(this));
    }
    // Slot 0 starts out marked. The slots get their colours later, with the first Refresh.
    if (CCtlColorSwatch* first = SlotSwatch(0))
        first->SetSelected(true);
}

CCtlColorSwatch* CEmblemColorPicker::SlotSwatch(uint32_t slot) const {
    return CCtlColorSwatch::FromFrameId(
        FrameGetChild(ThisFrame(), COLOR_PICKER_CHILD_FIRST_SLOT + static_cast<int32_t>(slot)));
}

FrameId CEmblemColorPicker::GetPaletteGrid() const {
    return CtlViewGetPageFrameId(FrameGetChild(ThisFrame(), COLOR_PICKER_CHILD_VIEW));
}

// Copies the owner's colours to the slot swatches and marks the active slot's colour in the
// palette. Without an owner it leaves all as it is.
void CEmblemColorPicker::Refresh() {
    auto* notify = static_cast<IEmblemColorPickerNotify*>(GetNotify());
    if (!notify)
        return;
    const Content::CColorDef* colors[EMBLEM_COLORS] = {};
    notify->GetColors(colors, EMBLEM_COLORS);
    for (uint32_t slot = 0; slot < EMBLEM_COLORS; ++slot)
        if (CCtlColorSwatch* swatch = SlotSwatch(slot))
            swatch->SetColor(colors[slot], SWATCH_MATERIAL);
    // A null colour in the active slot leaves the whole palette unmarked, because each palette
    // entry has a colour.
    if (CColorPickerGrid* grid = CColorPickerGrid::FromFrameId(GetPaletteGrid()))
        grid->SetSelectedColor(colors[m_activeSlot]);
}

// Choosing a slot changes no colour, so the owner is not told. The marks move to the pressed
// swatch, and m_activeSlot decides where the next palette pick goes.
void CEmblemColorPicker::OnColorSelected(ICtlColorSwatch* pressed) {
    for (uint32_t slot = 0; slot < EMBLEM_COLORS; ++slot) {
        CCtlColorSwatch* swatch = SlotSwatch(slot);
        if (!swatch)
            continue;
        // Compared as interface pointers, the type in which the pressed swatch arrives.
        const bool isPressed = static_cast<ICtlColorSwatch*>(swatch) == pressed;
        swatch->SetSelected(isPressed);
        if (isPressed)
            m_activeSlot = slot;
    }
    // Runs after m_activeSlot has changed, so the palette marks the colour of the new slot and not
    // of the one just left.
    Refresh();
}

// The slot swatch is painted first, then the owner gets the colour together with the slot it
// belongs to. The owner keeps the value; the picker stores nothing but the active slot.
void CEmblemColorPicker::OnColorPicked(const Content::CColorDef* color) {
    if (CCtlColorSwatch* swatch = SlotSwatch(m_activeSlot))
        swatch->SetColor(color, SWATCH_MATERIAL);
    if (auto* notify = static_cast<IEmblemColorPickerNotify*>(GetNotify()))
        notify->OnColorChanged(color, m_activeSlot);
}

void CEmblemColorPicker::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    const FrameId self = ThisFrame();
    RectF m = {0.0f, 0.0f, rec->width, rec->height};
    FramePlaceInMargins(FrameGetChild(self, COLOR_PICKER_CHILD_TITLE), 0x114, &m, nullptr);
    // Keeps the vertical range under the title, because placing the swatches changes the margins.
    const RectF below = m;
    FrameMarginsParams fixed = {};
    fixed.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
    fixed.width = EMBLEM_SLOT_SWATCH_SIZE;
    fixed.height = EMBLEM_SLOT_SWATCH_SIZE;
    FramePlaceInMargins(FrameGetChild(self, COLOR_PICKER_CHILD_FIRST_SLOT), 0x118, &m, &fixed);
    FramePlaceInMargins(FrameGetChild(self, COLOR_PICKER_CHILD_FIRST_SLOT + 1), 0x118, &m, &fixed);
    FramePlaceInMargins(FrameGetChild(self, COLOR_PICKER_CHILD_FIRST_SLOT + 2), 0x198, &m, &fixed);
    // Restores the height but keeps the horizontal range that the swatches left over, so the
    // palette view stands beside them instead of below.
    m.y0 = below.y0;
    m.y1 = below.y1;
    FramePlaceInMargins(FrameGetChild(self, COLOR_PICKER_CHILD_VIEW), 0x60, &m, nullptr);
}

// Palette grid

void CColorPickerGrid::Create(const FrameParam* createParam) {
    (void)createParam;
    Emblem::IContext* emblems = EmblemContext();
    const Content::CColorPaletteDef* palette = emblems ? emblems->GetColorPaletteDef() : nullptr;
    // A missing palette gives an empty grid. Entries without a usable colour are dropped here, so
    // positions in m_entries can differ from those in the palette.
    for (uint32_t i = 0; palette && i < palette->GetColorCount(); ++i)
        if (const Content::CColorPaletteEntry* entry = palette->GetColor(i); EntryColor(entry))
            m_entries.Add(entry);
    // Lowest hue first: hues 30, 20, 10 and 0 come out in reverse. The sort is stable, so entries
    // with the same hue keep their palette order.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Content::CColorPaletteEntry* a, const Content::CColorPaletteEntry* b) {
                         return a->GetSortHue() < b->GetSortHue();
                     });
    for (uint32_t i = 0; i < m_entries.Count(); ++i) {
        // The child code carries the position after sorting. Swatch finds frames by it, so
        // m_entries must not be reordered once the swatches exist.
        const FrameId swatch = FrameCreate(ThisFrame(), 0xB0, COLOR_PICKER_GRID_FIRST_SWATCH + static_cast<int32_t>(i),
                                           &CCtlColorSwatch::Proc, nullptr);
        FrameSetNotify(swatch, static_cast<ICtlColorSwatchNotify*>(this));
        if (CCtlColorSwatch* object = CCtlColorSwatch::FromFrameId(swatch))
            object->SetColor(EntryColor(m_entries[i]), SWATCH_MATERIAL);
    }
}

// The index is the position on display, not in the palette; past the end the result is null.
const Content::CColorDef* CColorPickerGrid::GetEntryColor(uint32_t index) const {
    return index < m_entries.Count() ? EntryColor(m_entries[index]) : nullptr;
}

CCtlColorSwatch* CColorPickerGrid::Swatch(uint32_t index) const {
    return CCtlColorSwatch::FromFrameId(
        FrameGetChild(ThisFrame(), COLOR_PICKER_GRID_FIRST_SWATCH + static_cast<int32_t>(index)));
}

void CColorPickerGrid::SetSelectedColor(const Content::CColorDef* color) {
    // Compares definitions by address. If two entries share one colour, both are marked; a colour
    // that is not in the palette clears all marks.
    for (uint32_t i = 0; i < m_entries.Count(); ++i)
        if (CCtlColorSwatch* swatch = Swatch(i))
            swatch->SetSelected(EntryColor(m_entries[i]) == color);
}

void CColorPickerGrid::OnColorSelected(ICtlColorSwatch* pressed) {
    if (auto* notify = static_cast<IColorPickerGridNotify*>(GetNotify()))
        notify->OnColorPicked(pressed ? pressed->GetColorDef() : nullptr);
    // Done after the owner has been told. If the owner's reaction marks swatches by colour, this
    // pass still has the last word and leaves just the pressed one marked.
    for (uint32_t i = 0; i < m_entries.Count(); ++i)
        if (CCtlColorSwatch* swatch = Swatch(i))
            swatch->SetSelected(static_cast<ICtlColorSwatch*>(swatch) == pressed);
}

void CColorPickerGrid::Layout(const RectF& rect) {
    const float width = rect.x1 - rect.x0;
    // At two swatches or less the swatches stay where they were. This also means at least 2
    // columns below, so the division by columns cannot be by zero.
    if (width <= 2.0f * EMBLEM_SWATCH_SIZE)
        return;
    // Always leaves some room at the sides: with swatches of 32, a width of 96 gives 3 - 1 = 2
    // columns and not 3.
    const uint32_t columns = static_cast<uint32_t>(std::ceil(width / EMBLEM_SWATCH_SIZE)) - 1;
    // Halves the leftover width to centre the columns: 96 wide with 2 columns leaves 32, so 16 on
    // each side.
    const float left = (width - static_cast<float>(columns) * EMBLEM_SWATCH_SIZE) / 2.0f;
    for (uint32_t i = 0; i < m_entries.Count(); ++i) {
        // Whole-number division, so entries fill a row from the left before the next one starts:
        // with 3 columns, entry 5 is in row 1, column 2.
        const float row = static_cast<float>(i / columns), column = static_cast<float>(i % columns);
        // Vertical positions grow upwards and a placement names the lower left corner, so row 0
        // lies one swatch below the top edge. A missing swatch gives frame 0.
        FrameSetPlacement(Swatch(i) ? Swatch(i)->ThisFrame() : 0,
                          {column * EMBLEM_SWATCH_SIZE + left, rect.y1 - (row + 1.0f) * EMBLEM_SWATCH_SIZE},
                          {EMBLEM_SWATCH_SIZE, EMBLEM_SWATCH_SIZE});
    }
}

void CColorPickerGrid::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(rec->content);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        // Fills the content area behind the swatches, including the side margins that the centred
        // columns leave free.
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            WidgetDrawSolid(ThisFrame(), PALETTE_BACKDROP, rec->content);
    }
}

}  // namespace Ui::EmblemDialog
