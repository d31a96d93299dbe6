/*
 * Turns up to four archive file ids into paths and hands them to an icon button in one art
 * message.
 */
#include "Game/Ui/Widgets/Skillbar/SbButtonArt.h"

#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Services/File3/FileArchive.h"

namespace Ui {
namespace Skillbar {

void SkillbarSetButtonArt(FrameId button, const uint32_t files[4], Vec2 artSize, const RectF& region) {
    wchar paths[4][FILE_ID_PATH_CHARS] = {};
    CtlBtnIconParams params = {artSize.x, artSize.y, region, {}};
    // An id of 0 or a failed path leaves that icon null.
    for (uint32_t i = 0; i < 4; ++i)
        if (files[i] && FileMakeIdPath(files[i], paths[i]))
            params.icons[i] = paths[i];
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_ART, &params, nullptr);
}

}  // namespace Skillbar
}  // namespace Ui
