#pragma once
// The chat window's container class, for the window's own files and tests.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Widgets/Chat/ChatWidgets.h"

namespace Ui::Chat {

class IContainer {
protected:
    ~IContainer() = default;
};

class CContainer final : public TFrame<CContainer, IContainer>,
                         public ChatClient::IContextNotify,
                         public Ui::IAnimControllerNotify,
                         public ILogNotify,
                         public ICtlTextNotify,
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
    // ICtlTextNotify
    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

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

}  // namespace Ui::Chat
