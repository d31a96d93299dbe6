/*
 * Turns an item, point of interest or skill id into link text and puts it in the chat input or
 * sends it. The public functions each pair one encoder with InsertLink or SendLink. Both helpers
 * look up the chat context on each call and do nothing without one, or when the encoder reports
 * failure or leaves no text.
 */
#include "Game/Ui/Controls/CtlChatLink.h"

#include "Core/Basics/StrBuf.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/DataLink/DlApi.h"

namespace {

using EncodeFn = int (*)(TStrBuf<wchar>* out, uint32_t id);

void InsertLink(EncodeFn encode, uint32_t id) {
    ChatClient::IContext* chat = ChatClientContext();
    if (!chat)
        return;
    TStrBuf<wchar> link;
    if (encode(&link, id) && link.Str())
        chat->InsertInputText(link.Str());
}

void SendLink(EncodeFn encode, uint32_t id) {
    ChatClient::IContext* chat = ChatClientContext();
    // Null both without a context and without a selected target, so one test covers both.
    ChatClient::IChannel* target = chat ? chat->GetSelectedTarget() : nullptr;
    if (!target)
        return;
    TStrBuf<wchar> link;
    if (!encode(&link, id) || !link.Str())
        return;
    wchar text[CHAT_LINK_SEND_CHARS];
    DataLinkFormat(link.Str(), text, CHAT_LINK_SEND_CHARS);
    target->Send(text);
}

}  // namespace

void ChatInsertItemLink(uint32_t itemDefId) {
    InsertLink(DataLinkEncodeItem, itemDefId);
}

void ChatSendItemLink(uint32_t itemDefId) {
    SendLink(DataLinkEncodeItem, itemDefId);
}

void ChatInsertPoiLink(uint32_t poiId) {
    InsertLink(DataLinkEncodePoi, poiId);
}

void ChatSendPoiLink(uint32_t poiId) {
    SendLink(DataLinkEncodePoi, poiId);
}

void ChatInsertSkillLink(uint32_t skillId) {
    InsertLink(DataLinkEncodeSkill, skillId);
}

void ChatSendSkillLink(uint32_t skillId) {
    SendLink(DataLinkEncodeSkill, skillId);
}
