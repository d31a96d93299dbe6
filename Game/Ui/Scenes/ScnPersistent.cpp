// The persistent layer: the root frame's child 5 for its whole life, with
// the developer key that toggles the text style sheet.

#include "Game/Ui/Scenes/UiScenes.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrInput.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Dialog/DlgTextStyles.h"

namespace {

constexpr int32_t CHILD_STYLE_SHEET = 0;
constexpr uint32_t STYLE_SHEET_STYLES = 0xD04;
constexpr uint32_t KEY_STYLE_SHEET = 140;
constexpr uint32_t KEY_FLAGS = 4;
constexpr uint32_t MSG_ACCEPTED_A = 0x10000024;
constexpr uint32_t MSG_ACCEPTED_B = 0x10000049;

}  // namespace

namespace Ui {

// The layer keeps no flag for the sheet: the sheet child's existence is the toggle's state, so the
// two cannot disagree.
class CPersistentLayer final : public TCtlInstance<CPersistentLayer> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId id = ThisFrame();
        // The layer itself takes no mouse input; the key is what it listens for.
        FrameMouseEnable(id, 0);
        FrameKeyRegister(id, KEY_STYLE_SHEET, KEY_FLAGS);
        FrameRegisterMsg(id, MSG_ACCEPTED_B);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        // Other messages carry other records in p1, so the pointer may be read only after msgId
        // has proved to be a key press. The order of the tests below matters.
        const FrameKeyMsg* key = p1.As<const FrameKeyMsg>();
        if (msgId != FRAME_MSG_KEY_DOWN || !key || key->key != KEY_STYLE_SHEET)
            return;
        const FrameId id = ThisFrame();
        // Destroyed at once, so the code is free and the very next press can create the sheet
        // again.
        if (const FrameId sheet = FrameGetChild(id, CHILD_STYLE_SHEET))
            FrameDestroy(sheet);
        else
            CtlDialogCreate(id, STYLE_SHEET_STYLES, CHILD_STYLE_SHEET, 0, DlgTextStylesProc, nullptr);
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p1, (void)p2;
        // Anything else arriving here is fatal. A message newly registered in Create must be added
        // to this test as well.
        if (hdr.msgId != MSG_ACCEPTED_A && hdr.msgId != MSG_ACCEPTED_B)
            FATAL("No valid case for switch variable 'hdr.msgId'");
    }
};

}  // namespace Ui

int32_t UiPersistentLayerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<Ui::CPersistentLayer>::Proc(hdr, p1, p2);
}
