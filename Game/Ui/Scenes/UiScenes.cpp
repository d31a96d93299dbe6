/*
 * Picks the view context the scenes ask, preferring an installed test one, and supplies the editor
 * scene's proc, which logs once on creation and leaves each message to FrameDefProc.
 */
#include "Game/Ui/Scenes/UiScenes.h"

#include "Core/Platform/Common/Log.h"
#include "Game/View/View.h"

namespace {

View::IContext* s_viewForTest = nullptr;

}  // namespace

View::IContext* UiSceneView() {
    return s_viewForTest ? s_viewForTest : ViewGetContext();
}

void UiSceneSetViewForTest(View::IContext* view) {
    s_viewForTest = view;
}

int32_t UiSceneEditorProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        LogPrintf(LOG_ERROR, "Ui: the editor scene is not available in this client");
    return FrameDefProc(hdr, p1, p2);
}
