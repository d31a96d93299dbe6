// The inventory button: a picture over it while the bags are nearly full
// (90 % of the slots) or full.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTray.h"
#include "Services/File3/FileArchive.h"

namespace Ui::QuickLaunch {

namespace {

constexpr int32_t CHILD_ICON = 0;
// The picture exists only while UpdateFullness has art to show, so code that uses this child must
// allow for its absence.
constexpr int32_t CHILD_FULLNESS = 1;
constexpr uint32_t ANCHOR_INVENTORY = 27;
constexpr uint32_t ANCHOR_INVENTORY_HINT = 22;
constexpr QuickLaunchIcons ICONS = {{111744, 111745, 111746, 111744}};
constexpr uint32_t TEXT_LABEL = 49244;
constexpr uint32_t KEY_INVENTORY = 158;
// The same name is passed when registering and when unregistering with the inventory.
constexpr const wchar* MODULE = u"QlButtonInventory";

// Watches the controlled character's inventory and rebuilds an overlay picture whenever an item
// comes or goes. The overlay's presence is the only fullness state kept; it is derived afresh from
// the slot counts each time. The inventory pointer is borrowed and goes back to null on Teardown
// or when the inventory is destroyed.
class CBtnInventory final : public TCtlInstance<CBtnInventory>, public CharClient::IInventoryNotify {
public:
    CBtnInventory() = default;
    CBtnInventory(const CBtnInventory&) = delete;
    CBtnInventory& operator=(const CBtnInventory&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        QuickLaunchCreateIcon(ThisFrame(), CHILD_ICON, 0, ICONS, TEXT_LABEL, KEY_INVENTORY);
        CharClient::CContext* context = CharClientContext();
        CharClient::CCharacter* character = context ? context->GetControlledCharacter() : nullptr;
        // Stays null without a context or a character; the slot counts then read as 0 out of 0.
        m_invReg = character ? character->GetInventory() : nullptr;
        if (m_invReg)
            m_invReg->RegisterNotify(this, MODULE);
        AnchorPointSetFlags(ANCHOR_INVENTORY, 1);
        // Bags may already be nearly full when the button is made, so the first picture doesn't
        // wait for an item event.
        UpdateFullness();
    }
    // Unregisters before the button goes away, since the inventory would otherwise keep a pointer
    // to it. If OnInventoryDestroyed ran first, m_invReg is already null and nothing is
    // unregistered twice.
    void Teardown() {
        AnchorPointSetFlags(ANCHOR_INVENTORY, 0);
        if (m_invReg)
            m_invReg->UnregisterNotify(this, MODULE);
        m_invReg = nullptr;
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        switch (msgId) {
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    FrameSetRect(FrameGetChild(self, CHILD_ICON), {0.0f, 0.0f, rec->width, rec->height});
                    // The picture covers the same rectangle as the icon, and is skipped while
                    // there is none.
                    if (const FrameId picture = FrameGetChild(self, CHILD_FULLNESS))
                        FrameSetRect(picture, {0.0f, 0.0f, rec->width, rec->height});
                }
                break;
            case FRAME_MSG_RECT_CHANGED:
                // Both anchors share the button's centre, though Create and Teardown set flags
                // only for ANCHOR_INVENTORY.
                for (uint32_t anchor : {ANCHOR_INVENTORY, ANCHOR_INVENTORY_HINT})
                    QuickLaunchAnchorAtCentre(self, anchor);
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                if (QuickLaunchIsIconClick(p1, CHILD_ICON))
                    UiGetDialogMgr()->ToggleInventory();
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) { return QuickLaunchIconNativeSize(p1); }

    // CharClient::IInventoryNotify
    void OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t value) override {
        (void)character, (void)item, (void)locationType, (void)slotIndex, (void)value;
        // The item and slot details are ignored because the totals are read again from the
        // inventory.
        UpdateFullness();
    }
    void OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                       uint32_t slotIndex) override {
        (void)character, (void)item, (void)locationType, (void)slotIndex;
        UpdateFullness();
    }
    // Lets go of the inventory while it can still be called, so that later slot queries and
    // Teardown see null.
    void OnInventoryDestroyed(CharClient::ICharacter* character) override {
        (void)character;
        if (m_invReg)
            m_invReg->UnregisterNotify(this, MODULE);
        m_invReg = nullptr;
    }

private:
    // Removes the old picture, works out the used slots, and creates a new picture only if
    // QuickLaunchFullnessArt returns one. It is safe to call without an inventory and as often as
    // events arrive.
    void UpdateFullness() {
        const FrameId self = ThisFrame();
        // The old picture goes first because its replacement takes the same child code, and
        // because no picture may remain once the bags have room again.
        if (const FrameId old = FrameGetChild(self, CHILD_FULLNESS))
            FrameDestroy(old);
        const uint32_t total = m_invReg ? m_invReg->GetInventorySlotCount() : 0;
        const uint32_t free = m_invReg ? m_invReg->GetFreeInventorySlotCount() : 0;
        // With 20 slots and 2 free this passes 18 used of 20. The comparison keeps the unsigned
        // subtraction from wrapping to a huge number should free ever exceed total.
        const uint32_t art = QuickLaunchFullnessArt(total > free ? total - free : 0, total);
        if (!art)
            return;
        const FrameId picture = FrameCreate(self, 0x10, CHILD_FULLNESS, &Ui::SimpleImage::CSimpleImageFrame::Proc,
                                            nullptr);
        // Raises the picture above the icon, which fills the same rectangle.
        FrameSetZOrder(picture, 1);
        wchar path[FILE_ID_PATH_CHARS];
        // The image is set only if the frame resolves to its object and a path can be made for the
        // art.
        if (auto* image = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(picture); image && FileMakeIdPath(art, path))
            image->SetImage(path, {32.0f, 32.0f});
        // The new picture has no rectangle yet; the layout branch gives it the button's full size.
        FrameInvalidateLayout(self);
    }

    // Null means there is no inventory to query, a state that every use of the pointer checks for.
    CharClient::IInventory* m_invReg = nullptr;
};

}  // namespace

int32_t QuickLaunchInventoryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CBtnInventory::Proc(hdr, p1, p2);
}

}  // namespace Ui::QuickLaunch
