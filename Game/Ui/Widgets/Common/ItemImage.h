#pragma once
// Item pictures. CItemDefImage draws an item definition's icon (or its art
// definition's), dimmed when unusable, under the bind-state frame, with the
// count in the upper right corner; it knows no live item. CItemImage shows a
// live item: it follows the item and hands its state to an inner definition
// image.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Item/ItemClientContext.h"

struct FrameNativeSizeRec;

namespace Content {
struct CItemDef;
}

namespace Ui {

// Icon art size, also the native size of item icons.
constexpr float ITEM_IMAGE_ART_SIZE = 64.0f;
// The usable inner square of the 64 x 64 item art.
constexpr RectF ITEM_IMAGE_ART_INNER = {5.0f, 5.0f, 59.0f, 59.0f};
constexpr uint32_t ITEM_IMAGE_BIND_ART[3] = {0, 356737, 356736};
constexpr uint32_t ITEM_IMAGE_COUNT_TEXT = 49780;
constexpr uint32_t ITEM_IMAGE_COUNT_COLOR = 0xFFFAEBA5;
constexpr int32_t ITEM_IMAGE_COUNT_STYLE = 3;
constexpr uint32_t ITEM_IMAGE_EMPTY_COLOR = 0x00808080;
constexpr uint32_t ITEM_IMAGE_MISSING_COLOR = 0xFFFF00FF;
constexpr uint32_t ITEM_IMAGE_UNUSABLE_COLOR = 0x80FFFFFF;

enum : int32_t {
    ITEM_DEF_IMAGE_CHILD_COUNT = 0,
    ITEM_IMAGE_CHILD_DEF_IMAGE = 0,
};

class IItemDefImage {
public:
    virtual uint32_t GetUsable() const = 0;
    virtual const Content::CItemDef* GetArtItemDef() const = 0;
    virtual uint32_t GetBindState() const = 0;
    virtual const Content::CItemDef* GetItemDef() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual void SetUsable(uint32_t usable) = 0;
    virtual void SetBindState(uint32_t bindState) = 0;
    virtual void SetItemDef(const Content::CItemDef* itemDef, const Content::CItemDef* artItemDef) = 0;
    virtual void SetCount(uint32_t count) = 0;

protected:
    ~IItemDefImage() = default;
};

class IItemImage {
public:
    virtual ItemClient::IItem* GetItem() const = 0;
    virtual void SetItem(ItemClient::IItem* item) = 0;

protected:
    ~IItemImage() = default;
};

namespace ItemImage {

class CItemDefImage final : public TFrame<CItemDefImage, IItemDefImage>, public ICtlTextNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetUsable() const override { return m_usable; }
    const Content::CItemDef* GetArtItemDef() const override { return m_artItemDef; }
    uint32_t GetBindState() const override { return m_bindState; }
    const Content::CItemDef* GetItemDef() const override { return m_itemDef; }
    uint32_t GetCount() const override { return m_count; }
    void SetUsable(uint32_t usable) override;
    void SetBindState(uint32_t bindState) override;
    void SetItemDef(const Content::CItemDef* itemDef, const Content::CItemDef* artItemDef) override;
    void SetCount(uint32_t count) override;

    // ICtlTextNotify: the count text reports nothing of interest.
    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

private:
    void Build(const RectF& rect) const;
    void DrawBindFrame(const RectF& rect) const;
    void DrawIcon(const RectF& rect) const;
    void DrawMissingIcon(const RectF& rect) const;

    uint32_t m_usable = 1;
    const Content::CItemDef* m_artItemDef = nullptr;
    uint32_t m_bindState = 0;
    uint32_t m_count = 0;
    const Content::CItemDef* m_itemDef = nullptr;
};

class CItemImage final : public TFrame<CItemImage, IItemImage>, public ItemClient::IItemNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    ItemClient::IItem* GetItem() const override { return m_item; }
    void SetItem(ItemClient::IItem* item) override;

    void OnItemChanged(ItemClient::IItem* item) override;
    void OnItemRentalStateChanged(ItemClient::IItem* item, uint32_t oldState, uint32_t newState) override;
    void OnItemQuantityChanged(ItemClient::IItem* item, uint32_t oldQuantity) override;
    void OnItemDestroyed(ItemClient::IItem* item) override;
    void OnItemUsesChanged(ItemClient::IItem* item, uint32_t oldUses) override;

private:
    IItemDefImage* Inner() const;
    bool IsShown(const ItemClient::IItem* item) const;
    void Refresh();

    ItemClient::IItem* m_item = nullptr;
};

// The count an item image shows for a live item: its uses left when it has
// a uses part, otherwise its quantity.
uint32_t ItemImageCountOf(ItemClient::IItem* item);

}  // namespace ItemImage

// Answers a native-size query with the icon size.
void ItemImageNativeSize(const FrameNativeSizeRec* query);
// Colour, format flag 0x10 and style of an icon's count text.
void ItemImageInitCountText(FrameId text);
// Opens the tooltip of the image's definition (compare: the comparison
// tooltip) under the frame; 0 when the image has no definition.
FrameId ItemDefImageShowTooltip(FrameId frameId, int32_t childCode, const IItemDefImage* itemImage, bool compare);
// The same for the image's live item.
FrameId ItemImageShowTooltip(FrameId frameId, int32_t childCode, const IItemImage* itemImage, bool compare);

}  // namespace Ui
