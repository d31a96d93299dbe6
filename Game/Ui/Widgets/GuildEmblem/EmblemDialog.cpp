/*
 * Lets a player in a guild compose an emblem from two images, a set of colours and flag bits, and
 * sends the result to the guild. The dialog's m_state is the single working copy: it is filled
 * before any child exists, child callbacks change it, and UpdatePreview passes it to the preview.
 * Nothing reaches the guild until Apply runs. The player pointer is held under a notification
 * registration and cleared when the player goes, while m_canApply blocks preview and apply when
 * there is nothing to choose from.
 */
#include "Game/Ui/Widgets/GuildEmblem/EmblemDialog.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/GuildEmblem/EmdGrid.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/GuildEmblem/EmdPreview.h"

#include <algorithm>

namespace Ui::EmblemDialog {
namespace {

constexpr uint32_t TEXT_TITLE = 174955;
constexpr uint32_t TEXT_CLOSE = 49022;
constexpr uint32_t TEXT_APPLY = 48058;
constexpr uint32_t TITLE_KEY = 202;
constexpr uint32_t BACKGROUND_BASE = 12;
constexpr uint32_t CORNER_ICON = 4;
constexpr float NATIVE_WIDTH = 605.0f;
constexpr float NATIVE_HEIGHT = 548.0f;

// Looks the guild up afresh on each call instead of keeping a pointer, so callers must expect null
// whenever the context, the player or the guild is absent.
GuildClient::IGuild* RepresentedGuild(const CharClient::CPlayer* player) {
    GuildClient::IContext* guilds = GuildClientContext();
    return guilds && player ? guilds->FindGuild(*player->GetGuildGuid()) : nullptr;
}

// Matches by pointer first and then by sequence id, so a different object for the same image is
// still found. A null or unlisted image gives 0, the same answer as a match on the first entry.
uint32_t IndexOf(const Content::CEmblemImageListDef* list, const Content::CEmblemImage* image) {
    for (uint32_t i = 0; image && i < EmblemImageCount(list); ++i)
        if (EmblemImageAt(list, i) == image || EmblemImageAt(list, i)->GetSequenceId() == image->GetSequenceId())
            return i;
    return 0;
}

// Gives null for a missing context or palette, for an index past the end and for an entry without
// a colour definition. Colours in m_state can therefore be null, which Apply handles.
const Content::CColorDef* PaletteColor(uint32_t index) {
    Emblem::IContext* emblems = EmblemContext();
    const Content::CColorPaletteDef* palette = emblems ? emblems->GetColorPaletteDef() : nullptr;
    const Content::CColorPaletteEntry* entry =
        palette && index < palette->GetColorCount() ? palette->GetColor(index) : nullptr;
    return entry ? Content::ContentDefCast<Content::CColorDef>(entry->GetName()) : nullptr;
}

uint32_t PaletteCount() {
    Emblem::IContext* emblems = EmblemContext();
    const Content::CColorPaletteDef* palette = emblems ? emblems->GetColorPaletteDef() : nullptr;
    return palette ? palette->GetColorCount() : 0;
}

// The notify target is attached after FrameCreate returns, so work a child does while being
// created runs without it. That is why the grids and the picker are refreshed afterwards by the
// caller.
template <typename W, typename N>
FrameId CreateChild(FrameId parent, uint32_t styles, int32_t code, N* notify) {
    const FrameId id = FrameCreate(parent, styles, code, &W::Proc, nullptr);
    FrameSetNotify(id, notify);
    return id;
}

}  // namespace

CEmblemDialogFrame::CEmblemDialogFrame() : CDialogBase(EMBLEM_DIALOG_ID) {}

// Reads m_player, so Create sets that first. An existing emblem is loaded as it is; otherwise a
// random one is made up.
void CEmblemDialogFrame::StartState() {
    const GuildClient::IGuild* guild = RepresentedGuild(m_player);
    const GuildClient::IEmblem* emblem = guild ? guild->GetEmblem() : nullptr;
    const Content::CEmblemImageListDef* backgrounds = EmblemImageList(true);
    const Content::CEmblemImageListDef* foregrounds = EmblemImageList(false);
    if (emblem && emblem->HasEmblem()) {
        m_state.backgroundIndex = IndexOf(backgrounds, emblem->GetBackground());
        m_state.foregroundIndex = IndexOf(foregrounds, emblem->GetForeground());
        // Copies exactly EMBLEM_COLORS pointers, so the source array must hold at least that many.
        // With a null array the colours already in m_state stay.
        if (const Content::CColorDef* const* colors = emblem->GetColors())
            std::copy(colors, colors + EMBLEM_COLORS, m_state.colors);
        m_state.flags = emblem->GetFlags();
        return;
    }
    // A random start needs something to choose from in every list.
    const uint32_t backgroundCount = EmblemImageCount(backgrounds);
    const uint32_t foregroundCount = EmblemImageCount(foregrounds);
    const uint32_t paletteCount = PaletteCount();
    // The counts are divisors below, and a remainder by zero is undefined, so one empty list rules
    // out the whole random start.
    if (!backgroundCount || !foregroundCount || !paletteCount) {
        LogPrintf(LOG_ERROR, "EmblemDialog: an emblem list is empty (%u backgrounds, %u foregrounds, %u colours)",
                  backgroundCount, foregroundCount, paletteCount);
        m_canApply = false;
        m_state = {};
        return;
    }
    // The remainder keeps the index inside the list: a random 17 with 5 backgrounds gives index 2.
    // Each colour is drawn on its own, so the same one can appear in several slots.
    m_state.backgroundIndex = RandomNext() % backgroundCount;
    m_state.foregroundIndex = RandomNext() % foregroundCount;
    for (const Content::CColorDef*& color : m_state.colors)
        color = PaletteColor(RandomNext() % paletteCount);
    m_state.flags = 0;
}

void CEmblemDialogFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    // Closing here leaves m_player null and makes no children, so a later Teardown has nothing to
    // unregister.
    if (!player || !RepresentedGuild(player)) {
        LogPrintf(LOG_ERROR, "EmblemDialog: opened without a player in a guild (player, guild)");
        FrameClose(ThisFrame());
        return;
    }
    m_player = player;
    StartState();
    const FrameId self = ThisFrame();
    const FrameId dialog = FrameGetParent(self);
    CtlDialogSetBackgroundBase(dialog, BACKGROUND_BASE);
    CtlDialogSetCornerIcon(dialog, CORNER_ICON);
    CtlDialogSetTitle(dialog, TextEncodeId(TEXT_TITLE), TITLE_KEY);

    // The class has several notify bases, so the cast picks the one whose address the grids
    // receive. Both grids share it, and OnImageSelected tells them apart by its isBackground
    // argument.
    auto* gridNotify = static_cast<IEmblemGridNotify*>(this);
    if (CEmblemGrid* grid = CEmblemGrid::FromFrameId(
            CreateChild<CEmblemGrid>(self, 0x130, EMBLEM_DIALOG_CHILD_BACKGROUNDS, gridNotify)))
        grid->Refresh();
    if (CEmblemGrid* grid = CEmblemGrid::FromFrameId(
            CreateChild<CEmblemGrid>(self, 0x30, EMBLEM_DIALOG_CHILD_FOREGROUNDS, gridNotify)))
        grid->Refresh();
    CreateChild<CEmblemPreview>(self, 0x30, EMBLEM_DIALOG_CHILD_PREVIEW, static_cast<IEmblemPreviewNotify*>(this));
    if (CEmblemColorPicker* picker = CEmblemColorPicker::FromFrameId(CreateChild<CEmblemColorPicker>(
            self, 0x30, EMBLEM_DIALOG_CHILD_COLORS, static_cast<IEmblemColorPickerNotify*>(this))))
        picker->Refresh();
    FrameCreate(self, 0x30, EMBLEM_DIALOG_CHILD_CLOSE, CtlBtnStandardProc, TextEncodeId(TEXT_CLOSE));
    const FrameId apply = FrameCreate(self, 0x30, EMBLEM_DIALOG_CHILD_APPLY, CtlBtnStandardProc, TextEncodeId(TEXT_APPLY));
    // Greys the button out after a failed random start. Apply tests the same flag again, so it
    // does not depend on the button's state.
    FrameEnable(apply, m_canApply);
    m_player->RegisterNotify(this);
    // Must follow the creation of the preview child, because UpdatePreview finds it by its code
    // and does nothing when it is absent.
    UpdatePreview();
}

void CEmblemDialogFrame::Teardown() {
    // Null here means either that Create gave up early or that OnPlayerDestroyed has already
    // unregistered, so the registration is not removed twice.
    if (m_player)
        m_player->UnregisterNotify(this);
    m_player = nullptr;
}

// Clears the pointer but leaves the dialog open. From then on Apply finds no guild and returns,
// and Layout stops placing children.
void CEmblemDialogFrame::OnPlayerDestroyed(CharClient::CPlayer* player) {
    if (player != m_player) {
        LogPrintf(LOG_ERROR, "EmblemDialog: told of another player going (m_player == player)");
        return;
    }
    m_player->UnregisterNotify(this);
    m_player = nullptr;
}

// Writes no more than EMBLEM_COLORS entries: a larger count leaves the rest of the caller's array
// untouched, and a null array is ignored. Entries can be null.
void CEmblemDialogFrame::GetColors(const Content::CColorDef** out, uint32_t count) {
    for (uint32_t i = 0; out && i < std::min(count, EMBLEM_COLORS); ++i)
        out[i] = m_state.colors[i];
}

void CEmblemDialogFrame::OnImageSelected(bool isBackground, uint32_t index) {
    (isBackground ? m_state.backgroundIndex : m_state.foregroundIndex) = index;
    UpdatePreview();
}

void CEmblemDialogFrame::OnColorChanged(const Content::CColorDef* color, uint32_t slot) {
    if (slot >= EMBLEM_COLORS)
        return;
    m_state.colors[slot] = color;
    UpdatePreview();
    // The grids are refreshed only for a colour change; a new image or flag needs just the
    // preview.
    for (int32_t code : {EMBLEM_DIALOG_CHILD_BACKGROUNDS, EMBLEM_DIALOG_CHILD_FOREGROUNDS})
        if (CEmblemGrid* grid = CEmblemGrid::FromFrameId(FrameGetChild(ThisFrame(), code)))
            grid->Refresh();
}

// If one or more of the given bits are set, all of them are cleared; otherwise all are set. With
// flags 1, bits 3 gives 0, and calling again gives 3.
void CEmblemDialogFrame::OnFlagToggled(uint32_t bits) {
    if (m_state.flags & bits)
        m_state.flags &= ~bits;
    else
        m_state.flags |= bits;
    UpdatePreview();
}

void CEmblemDialogFrame::UpdatePreview() {
    // After a failed random start m_state is only a blank value, so it is not shown as an emblem.
    if (!m_canApply)
        return;
    if (CEmblemPreview* preview = CEmblemPreview::FromFrameId(FrameGetChild(ThisFrame(), EMBLEM_DIALOG_CHILD_PREVIEW)))
        preview->SetEmblem(m_state.backgroundIndex, m_state.foregroundIndex, m_state.colors, m_state.flags);
}

void CEmblemDialogFrame::Apply() {
    GuildClient::IGuild* guild = RepresentedGuild(m_player);
    if (!guild || !m_canApply)
        return;
    // State holds list positions, which are turned back into images here. If either list yields no
    // image, nothing is sent.
    const Content::CEmblemImage* background = EmblemImageAt(EmblemImageList(true), m_state.backgroundIndex);
    const Content::CEmblemImage* foreground = EmblemImageAt(EmblemImageList(false), m_state.foregroundIndex);
    if (!background || !foreground) {
        LogPrintf(LOG_ERROR, "EmblemDialog: apply with images the lists do not hold (%u, %u)", m_state.backgroundIndex,
                  m_state.foregroundIndex);
        return;
    }
    uint32_t colors[EMBLEM_COLORS] = {};
    // A slot without a colour is sent as id 0, so the array has a value for every slot.
    for (uint32_t i = 0; i < EMBLEM_COLORS; ++i)
        colors[i] = m_state.colors[i] ? m_state.colors[i]->GetDataId() : 0;
    // Sends sequence ids, not list positions. If the image at position 3 has sequence id 17, 17 is
    // sent, and IndexOf finds position 3 again when the dialog is next opened.
    guild->SetEmblem(static_cast<uint32_t>(background->GetSequenceId()),
                     static_cast<uint32_t>(foreground->GetSequenceId()), colors, m_state.flags);
}

// Acts only on clicks of the two buttons; grid, picker and preview choices arrive through their
// own notify interfaces. Applying leaves the dialog open.
void CEmblemDialogFrame::ChildNotify(const FrameNotifyRec& rec) {
    if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    if (rec.childCode == EMBLEM_DIALOG_CHILD_CLOSE)
        FrameClose(ThisFrame());
    else if (rec.childCode == EMBLEM_DIALOG_CHILD_APPLY)
        Apply();
}

void CEmblemDialogFrame::Layout(const FrameLayoutRec& rec) {
    // A dialog opened for no guild closed itself before it made its children.
    if (!m_player)
        return;
    const FrameId self = ThisFrame();
    auto child = [self](int32_t code) { return FrameGetChild(self, code); };
    // The margins are passed by address from one placement to the next, so the order of these
    // calls is part of the layout.
    RectF m = {0.0f, 0.0f, rec.width, rec.height};
    FramePlaceInMargins(child(EMBLEM_DIALOG_CHILD_APPLY), 0x89, &m, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, 10.0f);
    FramePlaceInMargins(child(EMBLEM_DIALOG_CHILD_CLOSE), 0x109, &m, nullptr);
    // Goes back to the full width for the content and keeps only the y0 edge left by the button
    // row.
    RectF area = {0.0f, m.y0, rec.width, rec.height};
    RectF g = area;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &g, 3.0f);
    FramePlaceInMargins(child(EMBLEM_DIALOG_CHILD_FOREGROUNDS), 0x114, &g, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &g, 25.0f);
    FramePlaceInMargins(child(EMBLEM_DIALOG_CHILD_BACKGROUNDS), 0x94, &g, nullptr);
    // The preview and colours start at the x0 edge the grids left, but use the full height of the
    // area. With g.x0 at 300 in a 605 wide dialog they share the remaining 305.
    RectF p = {g.x0, area.y0, area.x1, area.y1};
    FramePlaceInMargins(child(EMBLEM_DIALOG_CHILD_PREVIEW), 0x114, &p, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &p, 15.0f);
    FramePlaceInMargins(child(EMBLEM_DIALOG_CHILD_COLORS), 0x60, &p, nullptr);
}

void CEmblemDialogFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
            ChildNotify(*rec);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    }
}

int32_t CEmblemDialogFrame::NativeSize(FrameParam p1) {
    // The size is written through a pointer inside the query record, so both the record and that
    // pointer are checked. The return value is 0 either way.
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {NATIVE_WIDTH, NATIVE_HEIGHT};
    return 0;
}

int32_t EmblemDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CEmblemDialogFrame>(hdr, p1, p2);
}

}  // namespace Ui::EmblemDialog
