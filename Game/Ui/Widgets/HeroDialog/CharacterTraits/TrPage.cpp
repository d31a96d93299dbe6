/*
 * Passes each message of the traits page to the default frame handler.
 */
#include "Game/Ui/Widgets/HeroDialog/CharacterTraits/TrPage.h"

int32_t TrPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}
