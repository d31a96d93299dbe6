#pragma once
// The crafting context menu: the one-entry pop-up a material slot opens on
// a right click; choosing the entry tells the slot (notification 3).

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"

namespace ItemClient {
class IItem;
}

namespace Ui::ContextMenu {

constexpr uint32_t CRAFTING_MENU_TEXT_REMOVE = 48217;

class ICraftingMenuFrame {
public:
    virtual void AddEntries(bool skip) = 0;
    virtual void Build(ItemClient::IItem* item) = 0;

protected:
    ~ICraftingMenuFrame() = default;
};

class CCraftingMenuFrame final : public TFrame<CCraftingMenuFrame, ICraftingMenuFrame> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void AddEntries(bool skip) override;
    void Build(ItemClient::IItem* item) override;
};

}  // namespace Ui::ContextMenu

// Opens the menu under the parent (replacing a child of that code) at the
// screen point.
FrameId CraftingMenuOpen(FrameId parent, int32_t childCode, Vec2 point, ItemClient::IItem* item, bool addEntries);
