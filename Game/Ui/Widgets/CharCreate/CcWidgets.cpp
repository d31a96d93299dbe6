#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharConst.h"
#include "Services/Token/Token.h"

#include <cstdio>

namespace {

constexpr const char* RACE_NAMES[CHAR_RACES] = {"Zorod", "Rodor", "Human", "Zoze", "Vidirar"};
constexpr uint32_t NOTIFY_PRESSED = 3;

bool LeftClick(uint32_t msgId, FrameParam p1) {
    const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
    return msgId == FRAME_MSG_MOUSE_UP && mouse && mouse->button == 0 && mouse->inside;
}

int32_t AccessButtonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        FrameMouseEnable(hdr.frameId, 1);
    else if (LeftClick(hdr.msgId, p1))
        FrameNotifyParent(hdr.frameId, NOTIFY_PRESSED, 0, nullptr);
    return FrameDefProc(hdr, p1, p2);
}

}  // namespace

namespace Ui::CharCreate {

void CCharCreateBtn::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (LeftClick(msgId, p1) && FrameIsEnabled(ThisFrame())) {
        if (ICharCreateBtnNotify* notify = static_cast<ICharCreateBtnNotify*>(GetNotify()))
            notify->OnCharCreateButton(FrameGetChildCode(ThisFrame()));
    }
}

int32_t CCharCreateBtn::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = m_size;
    return 0;
}

}  // namespace Ui::CharCreate

uint64_t CharCreateRaceSexToken(uint32_t race, uint32_t sex, bool sFlag, bool hFlag) {
    ASSERTMSG(race < CHAR_RACES, "race < CHAR_RACES");
    ASSERTMSG(sex < CHAR_SEXES, "sex < CHAR_SEXES");
    if (race >= CHAR_RACES)
        return 0;
    char text[32];
    std::snprintf(text, sizeof(text), "%s%s%s", RACE_NAMES[race], sex == 1 ? "F" : "M",
                  sFlag ? "S" : hFlag ? "H" : "");
    return TokenFromStringA(text);
}

int32_t DlgAccessLanguageButtonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return AccessButtonProc(hdr, p1, p2);
}

int32_t DlgAccessExitButtonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return AccessButtonProc(hdr, p1, p2);
}
