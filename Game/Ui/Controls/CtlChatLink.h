#pragma once
// Putting a chat link to an item, a point of interest or a skill into chat:
// the insert forms give the bare link text to the chat input, the send forms
// send the bracketed link on the selected tab's target channel.

#include "Core/Basics/Types.h"

// The most characters a sent link takes, its terminator included.
constexpr uint32_t CHAT_LINK_SEND_CHARS = 200;

void ChatInsertItemLink(uint32_t itemDefId);
void ChatSendItemLink(uint32_t itemDefId);
void ChatInsertPoiLink(uint32_t poiId);
void ChatSendPoiLink(uint32_t poiId);
void ChatInsertSkillLink(uint32_t skillId);
void ChatSendSkillLink(uint32_t skillId);
