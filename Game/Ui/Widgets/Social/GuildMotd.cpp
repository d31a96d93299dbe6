/*
 * Fills the page with an empty edit box and a disabled send button, each under its own child code
 * so that the page's owner can find them.
 */
#include "Game/Ui/Widgets/Social/GuildMotd.h"

#include "Engine/Controls/CtlShared.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/Dialog/DlgGuild.h"

namespace {

constexpr uint32_t EDIT_STYLES = 0x6030;
constexpr uint32_t BUTTON_STYLES = 0x30;
constexpr uint32_t TEXT_HINT = 48558;
constexpr uint32_t TEXT_SEND = 48707;

}  // namespace

void GuildMotdDialogBuildChildren(FrameId pageFrameId) {
    const FrameId edit = FrameCreate(pageFrameId, EDIT_STYLES, GUILD_MOTD_CHILD_EDIT, CtlEditBoxProc, nullptr);
    CtlSetMsg81(edit, TextEncodeId(TEXT_HINT));
    // The limit includes the terminator, so the longest text is one character shorter.
    CtlSetMsg79(edit, GUILD_MOTD_CHARS);
    const FrameId send = FrameCreate(pageFrameId, BUTTON_STYLES, GUILD_MOTD_CHILD_SEND, CtlBtnStandardProc, nullptr);
    CtlSetMsg76(send, TextEncodeId(TEXT_SEND));
    // There is nothing to send while the box is empty.
    FrameEnable(send, false);
}
