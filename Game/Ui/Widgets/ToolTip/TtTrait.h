#pragma once
// The trait tooltip page: the name of a trait over its description.

#include "Engine/Frame/Frame.h"

namespace CharClient {
class ICharacter;
}
namespace Content {
struct CTraitDef;
}

// The create parameter of the page.
struct TtTraitParam {
    const Content::CTraitDef* trait;
    CharClient::ICharacter* character;
};

int32_t TtTraitProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
