/*
 * Passes a text control's decoded text through the chat filter. On creation the frame registers
 * with the chat context and switches on the control's filter request. Each request then reaches
 * the proc as a sent notification, is filtered in place at the level of that moment and is marked
 * handled. A level change only asks for a new decode, which leads back through the same path.
 */
#include "Game/Ui/Controls/CtlTextFiltered.h"

#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Content/ConstFilterChat.h"

namespace Ui::FilteredText {

void CTextFilteredFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // Kept so that teardown unregisters from this same context, even if the global one has
    // changed.
    m_chat = ChatClientContext();
    if (m_chat)
        m_chat->AddNotify(this);
}

void CTextFilteredFrame::Teardown() {
    if (m_chat)
        m_chat->RemoveNotify(this);
    m_chat = nullptr;
}

void CTextFilteredFrame::FilterLevelChanged(uint32_t oldLevel, uint32_t newLevel) {
    (void)oldLevel;
    (void)newLevel;
    FrameSendMsg(ThisFrame(), CTL_TEXT_MSG_REDECODE, 0, 0);
}

}  // namespace Ui::FilteredText

namespace {

using Ui::FilteredText::CTextFilteredFrame;

// The text control's request to filter its decoded text, seen before the
// parent: filtered in place and answered.
bool FilterRequest(FrameParam p1, FrameParam p2) {
    const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
    if (!rec || rec->notifyId != CTL_TEXT_NOTIFY_FILTER_TEXT)
        return false;
    auto* text = static_cast<TFArray<wchar>*>(rec->data);
    ChatClient::IContext* chat = ChatClientContext();
    if (text && text->Count() && chat) {
        // Overwrites the last element, so the filter finds a terminator within the array.
        text->Ptr()[text->Count() - 1] = 0;
        ChatFilterApply(text->Ptr(), chat->GetFilterLevel());
    }
    if (uint32_t* handled = p2.As<uint32_t>())
        *handled = 1;
    return true;
}

}  // namespace

int32_t CtlFilteredTextProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlTextProc);
        case FRAME_MSG_CREATE: {
            const int32_t result = CTextFilteredFrame::Proc(hdr, p1, p2);
            FrameSendMsg(hdr.frameId, CTL_TEXT_MSG_SET_FILTER_DECODED, 1u, 0);
            return result;
        }
        case FRAME_MSG_NOTIFY_SENT:
            if (FilterRequest(p1, p2))
                return 1;
            break;
        default:
            break;
    }
    return CTextFilteredFrame::Proc(hdr, p1, p2);
}
