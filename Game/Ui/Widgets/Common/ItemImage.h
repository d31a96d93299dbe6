#pragma once
// The item image: an item definition's icon over the frame. Least form: the
// count is kept, not drawn yet.

#include "Engine/Controls/CtlInstance.h"

namespace Content {
struct CItemDef;
}

namespace Ui::ItemImage {

class IItemImage {
public:
    virtual void SetItem(const Content::CItemDef* def, uint32_t count) = 0;

protected:
    ~IItemImage() = default;
};

class CItemImage final : public TFrame<CItemImage, IItemImage> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void SetItem(const Content::CItemDef* def, uint32_t count) override;
    const Content::CItemDef* GetDef() const { return m_def; }
    uint32_t GetCount() const { return m_count; }

private:
    const Content::CItemDef* m_def = nullptr;
    uint32_t m_count = 0;
};

}  // namespace Ui::ItemImage
