#pragma once
// The chat window's container class, for the window's own files and tests.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Widgets/Chat/ChatWidgets.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"

namespace Ui::Chat {

class IContainer {
protected:
    ~IContainer() = default;
};

class CContainer final : public TFrame<CContainer, IContainer>,
                         public ChatClient::IContextNotify,
                         public Ui::IAnimControllerNotify,
                         public ILogNotify,
                         public Ui::CTextNotifyNone,
                         public IEditNotify {
public:
    CContainer();
    ~CContainer();

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // ChatClient::IContextNotify
    void Option1Set() override;
    void TabSelected(ChatClient::ITab* oldTab, ChatClient::ITab* newTab) override;
    void Option0Changed(bool active) override;
    // Ui::IAnimControllerNotify
    void OnChatTweensChanged(const float* active, const float* input) override;
    // ILogNotify
    float GetLogIndent(int32_t childCode) override;
    // IEditNotify
    void LayoutChanged() override { FrameInvalidateLayout(ThisFrame()); }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void Layout(const FrameLayoutRec& rec);
    void BuildContent(const FrameBuildContentRec& rec);
    int32_t HitCode(float x, float y, float w, float h) const;
    bool IsLow() const;
    void StorePlacement();
    void Fade(float a, float b);

    int32_t m_track = 0;
    // The chat module the container joined.
    ChatClient::IContext* m_chat = nullptr;
};

// The chat menus' look: a solid background with edge bands, the entries
// from the top down inset 2 and 5 apart, at least 125 wide.
void ChatMenuDrawBackground(FrameId frame, const RectF& rect);
void ChatMenuLayout(FrameId menu, const RectF& content);
Vec2 ChatMenuMeasure(FrameId menu);
// Content and layout (messages 8 and 51) and the native size of a chat menu.
void ChatMenuFrameMessage(FrameId menu, uint32_t msgId, FrameParam p1);
int32_t ChatMenuNativeSize(FrameId menu, FrameParam p1);

}  // namespace Ui::Chat
