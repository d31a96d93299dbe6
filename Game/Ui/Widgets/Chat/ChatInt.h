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

// One quad of the tab bar's content: one or two art files (0: none) with
// the shader on the layer, its model rect, texture rects (top-down, in
// texture units) and art sizes, turned about centre (local to the rect).
struct TabBarQuad {
    uint32_t file0, file1, shader, layer;
    RectF rect;
    RectF tex0, tex1;
    Vec2 art0, art1;
    float rotation = 0.0f;
    Vec2 centre = {0.0f, 0.0f};
};
constexpr uint32_t TAB_BAR_QUADS = 7;
// The selected tab's highlight: two textures, the picture's alpha scaled by
// the mask's.
constexpr uint32_t TAB_HIGHLIGHT_SHADER = 24;
// The quads of a bar w × h placed at `at` in its parent, with the selected
// tab spanning tab[0] to tab[1] (null: none shown); returns their count.
uint32_t ChatTabBarQuads(float w, float h, Vec2 at, const float* tab, TabBarQuad (&out)[TAB_BAR_QUADS]);

// Up to six label/control pairs (frame ids; a 0 label ends them) in two
// columns gap apart, labels left and controls right, rows from the top down
// spacing apart; the margins lose the rows.
constexpr uint32_t CHAT_COLUMN_IDS = 12;
void ChatColumnLayout(RectF* margins, const FrameId (&frameId)[CHAT_COLUMN_IDS], float gap, float spacing);

}  // namespace Ui::Chat
