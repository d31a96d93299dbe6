#pragma once
// The tooltip of a hovered chat link to an item, a skill or a trait: the
// item tooltip with the item's definition, the skill tooltip and the trait
// tooltip for the controlled character.

#include "Engine/Frame/Frame.h"
#include "Game/DataLink/DlApi.h"

void TtDataLinkCreate(FrameId parent, int32_t childCode, DataLinkClient::IData* link);
