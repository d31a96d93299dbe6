#pragma once
// The chat-filtered text frame: a text control whose decoded text passes
// through the chat filter at the chat context's current level, and is
// filtered again when the level changes.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Chat/ChatClientContext.h"

namespace Ui::FilteredText {

class CTextFilteredFrame final : public ChatClient::IContextNotify, public TCtlInstance<CTextFilteredFrame> {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FilterLevelChanged(uint32_t oldLevel, uint32_t newLevel) override;

private:
    ChatClient::IContext* m_chat = nullptr;
};

}  // namespace Ui::FilteredText

int32_t CtlFilteredTextProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
