/*
 * Builds the coded strings that show a portal user's name and map, and the text control that
 * displays such strings in a cell. Player names are quoted before they are encoded, while a map's
 * plain name goes in as it is. Both text functions accept a null user and then fall back to a
 * placeholder text.
 */
#include "Game/Ui/Widgets/Contacts/CntText.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Portal/PortalModel.h"

#include <string>

namespace {

constexpr uint32_t TEXT_NAME_AND_ACCOUNT = 90551;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t TEXT_NONE = 49789;
constexpr uint32_t TEXT_CELL_STYLES = 0x4A8;
constexpr int32_t TEXT_CELL_STYLE = 3;
constexpr const wchar* UNKNOWN_NAME = u"<unknown>";

const wchar* Literal(const wchar* text) {
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)});
}

}  // namespace

const wchar* ContactsGetNameText(const PortalClient::IUser* user) {
    // A null user takes the same path as an empty display name: it is logged and shown as the
    // placeholder.
    const wchar* display = user ? user->GetDisplayName() : nullptr;
    if (!display || !display[0]) {
        // The name comes from the server; an empty one is shown, not fatal.
        LogPrintf(LOG_ERROR, "Contacts: a user without a display name (staticName && *staticName)");
        display = UNKNOWN_NAME;
    }
    const wchar* account = user ? user->GetName() : nullptr;
    // Both names are the players' own: shown as text.
    if (!account || !account[0])
        return MarkupQuoteCoded(TEXT_LITERAL, display, MARKUP_QUOTE_ONE_LINE);
    // The two strings must stay alive until the encode call has read their c_str pointers.
    const std::u16string name = MarkupQuoted(display, MARKUP_QUOTE_ONE_LINE);
    const std::u16string quotedAccount = MarkupQuoted(account, MARKUP_QUOTE_ONE_LINE);
    return TextEncodeIdArgs(TEXT_NAME_AND_ACCOUNT, {TextParamString(TEXT_PARAM_LITERAL_FIRST, name.c_str()),
                                                    TextParamString(TEXT_PARAM_LITERAL_FIRST + 1,
                                                                    quotedAccount.c_str())});
}

const wchar* ContactsGetLocationText(const PortalClient::IUser* user) {
    const uint32_t mapId = user ? user->GetMapId() : 0;
    // Map id 0 skips the content lookup, so no user, no map and an unknown map all end in the one
    // null check below.
    Content::IContext* content = mapId ? ContentContext() : nullptr;
    const auto* map = content ? Content::ContentDefCast<Content::CMapDef>(content->GetMapDef(mapId)) : nullptr;
    if (!map)
        return TextEncodeId(TEXT_NONE);
    // Stays 0 when the map gives no text id, which selects the plain name.
    uint32_t textId = 0;
    map->GetTextName(&textId);
    if (textId)
        return TextEncodeId(textId);
    const wchar* name = map->GetMapName().str;
    return name ? Literal(name) : TextEncodeId(TEXT_NONE);
}

FrameId ContactsCreateTextCell(FrameId cell, void* textNotify) {
    const FrameId text = FrameCreate(cell, TEXT_CELL_STYLES, 0, CtlTextProc, nullptr);
    // Notify and style are set only on a created control; otherwise the caller gets 0 back.
    if (text) {
        FrameSetNotify(text, textNotify);
        CtlTextSetStyle(text, TEXT_CELL_STYLE);
    }
    return text;
}
