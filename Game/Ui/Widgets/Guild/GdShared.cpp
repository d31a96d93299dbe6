/*
 * Helpers for guild widgets: they look up the player's guild and role, create and fill child
 * frames, lay them out and write influence amounts as text. Missing things are passed on as null,
 * 0 or false instead of being reported. GuildMeasure and GuildPlace share one rule, that an absent
 * or hidden child takes no room, so a layout can measure first and place afterwards.
 */
#include "Game/Ui/Widgets/Guild/GdShared.h"

#include "Engine/Frame/FrInput.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Widgets/Common/EntryHighlight.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Services/File3/FileArchive.h"

namespace Ui::GuildDialog {

namespace {

constexpr const wchar* TEXT_WHOLE_BUNCH = u"A whole bunch (mkstr)";

}  // namespace

// Null without a client context as well as without a guild, so callers have to check the result.
GuildClient::IGuild* GuildRepresented() {
    GuildClient::IContext* guilds = GuildClientContext();
    return guilds ? guilds->GetPlayerGuild() : nullptr;
}

// p1 must come from a mouse-over message, since it is read as that message's record.
bool GuildPointerInside(FrameParam p1) {
    return FrameMouseOverRecord(p1)->inside != 0;
}

GuildClient::IRole* GuildOwnRole() {
    GuildClient::IContext* guilds = GuildClientContext();
    return guilds ? guilds->GetPlayerRole() : nullptr;
}

// A negative style or a null text leaves that setting as the control created it. Returns 0 when
// the frame cannot be created.
FrameId GuildCreateText(FrameId parent, uint32_t styles, int32_t childCode, const wchar* text, int32_t style,
                        ICtlTextNotify* notify) {
    const FrameId id = notify ? FrameCreate(parent, styles, childCode, CtlTextProc, notify)
                              : FrameCreate(parent, styles, childCode, CtlTextProc, nullptr);
    if (!id)
        return 0;
    if (style >= 0)
        CtlTextSetStyle(id, style);
    if (text)
        CtlTextSetText(id, text);
    return id;
}

// On false the image keeps what it showed before, as nothing is set until both the frame and the
// path are known.
bool GuildSetImage(FrameId image, uint32_t artFile, float size) {
    auto* frame = GuildObject<SimpleImage::CSimpleImageFrame>(image);
    wchar path[FILE_ID_PATH_CHARS];
    if (!frame || !FileMakeIdPath(artFile, path))
        return false;
    frame->SetImage(path, {size, size});
    return true;
}

// Returns the frame even if its picture could not be set, so a valid id does not prove that an
// image is shown.
FrameId GuildCreateImage(FrameId parent, uint32_t styles, int32_t childCode, uint32_t artFile, float size) {
    const FrameId id = FrameCreate(parent, styles, childCode, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    if (id)
        GuildSetImage(id, artFile, size);
    return id;
}

void GuildPlace(FrameId child, uint32_t flags, RectF* margins, float w, float h) {
    if (!child || !FrameIsShown(child))
        return;
    FrameMarginsParams params = {};
    // The size counts only when both sides are positive: 16 by 0 is treated as no size given.
    if (w > 0.0f && h > 0.0f) {
        params.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
        params.width = w;
        params.height = h;
    }
    FramePlaceInMargins(child, flags, margins, &params);
}

Vec2 GuildMeasure(FrameId child, float w, float h) {
    return child && FrameIsShown(child) ? FrameMeasureNativeSize(child, {w, h}) : Vec2{0.0f, 0.0f};
}

FrameId GuildCreateIconButton(FrameId parent, int32_t childCode, const uint32_t art[4], float size) {
    // params.icons points into this array, so it must live until FrameCreate returns. An icon
    // whose path cannot be made stays null.
    wchar paths[4][FILE_ID_PATH_CHARS] = {};
    CtlBtnIconParams params = {size, size, {0.0f, 0.0f, size, size}, {}};
    for (uint32_t i = 0; i < 4; ++i)
        if (FileMakeIdPath(art[i], paths[i]))
            params.icons[i] = paths[i];
    return FrameCreate(parent, 0x30, childCode, CtlBtnIconProc, &params);
}

void GuildHighlight(FrameId highlight, bool on) {
    const uint32_t flag = on;
    if (highlight)
        FrameSendMsg(highlight, ENTRY_HIGHLIGHT_MSG_SET, &flag, nullptr);
}

const wchar* GuildAmountText(bool negative, uint32_t magnitude) {
    return TextEncodeIdArgs(negative ? GUILD_TEXT_AMOUNT_NEGATIVE : GUILD_TEXT_AMOUNT,
                            {TextParamNumber(1, magnitude)});
}

const wchar* GuildShortAmountText(bool negative, uint64_t magnitude) {
    const uint64_t thousands = magnitude / 1000;
    // Guards the narrowing cast below. From 4,294,967,296,000 upwards the thousands no longer fit
    // 32 bits and fixed wording replaces the number, without its sign. Below that the division
    // rounds down, so 1999 reads as 1 and 999 as 0.
    if (thousands > UINT32_MAX)
        return TextEncodeIdArgs(GUILD_TEXT_LITERAL, {TextParamString(7, TEXT_WHOLE_BUNCH)});
    return TextEncodeIdArgs(GUILD_TEXT_THOUSANDS,
                            {TextParamString(13, GuildAmountText(negative, static_cast<uint32_t>(thousands)))});
}

}  // namespace Ui::GuildDialog
