/*
 * Builds the dye tray and its squares from frame messages. Setting an equipment slot makes the
 * tray drop its old squares and create one for each dyeable channel of the armour there; a later
 * layout message spreads them over the tray by their count. A square keeps its channel only and
 * asks the tray for the equipment slot whenever it draws or is clicked. It also listens to the dye
 * manager and the edited layout, so a changed dye redraws it and the eraser toggle swaps its
 * cursor. The free functions at the end are the entry points for other code.
 */
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeSlotTray.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeArt.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeInput.h"
#include "Services/File3/FileArchive.h"

namespace {

constexpr uint32_t SQUARE_STYLES = 0x90;
constexpr uint32_t SQUARE_MOUSE = 0x17;
constexpr float SQUARE_NATIVE = 16.0f;
constexpr uint32_t ART_WIDE = 111552;
constexpr uint32_t ART_SMALL = 111551;
constexpr uint32_t ART_LARGE = 111550;
constexpr uint32_t ART_HOVER = 111533;
constexpr uint32_t CURSOR_PAINT = 110958;
constexpr uint32_t CURSOR_ERASE = 110959;
constexpr int32_t CURSOR_HOT_Y = 32;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t TRAY_BACKDROP = 0x80000000u;
constexpr uint32_t ART_TRAY_FRAME = 54228;
constexpr Vec2 ART_TRAY_FRAME_SIZE = {128.0f, 128.0f};
constexpr RectF ART_TRAY_FRAME_INNER = {33.0f, 33.0f, 95.0f, 95.0f};

Ui::CManager* Manager() {
    return UiGetDyeManager();
}

}  // namespace

namespace Ui::DyeUi {

// How a square reads the equipment slot from its tray. The destructor is protected and not
// virtual, so nobody can delete a tray through this interface.
class ISlotNotify {
public:
    virtual uint32_t GetEquipSlot() const = 0;

protected:
    ~ISlotNotify() = default;
};

class IDyeSlotTray {
protected:
    ~IDyeSlotTray() = default;
};

class ISlot {
protected:
    ~ISlot() = default;
};

// One square of the tray. It holds no dye itself: colour, material and item are looked up afresh
// at each draw, so an invalidation is enough to bring it up to date.
class CSlot final : public TFrame<CSlot, ISlot>, public IDyeManagerNotify, public IDyeLayoutNotify {
public:
    static constexpr uint32_t BIT_LAYOUT_REGD = 1u << 0;
    static constexpr uint32_t BIT_MANAGER_REGD = 1u << 1;
    // Nothing in this class sets this bit directly; DyeRouteMouse gets the bit and the address of
    // m_flags, and Draw reads it.
    static constexpr uint32_t BIT_HOVER = 1u << 2;

    // Each bit records a registration that has really been made. A square made while there is no
    // manager keeps both clear, and its destructor then removes nothing.
    CSlot() {
        if (CManager* manager = Manager()) {
            manager->GetLayout()->AddNotify(this);
            m_flags |= BIT_LAYOUT_REGD;
            manager->AddNotify(this);
            m_flags |= BIT_MANAGER_REGD;
        }
    }
    // Removes just the registrations that still stand. A shutdown notice clears its bit first, so
    // a square that outlives the layout or the manager doesn't leave twice.
    ~CSlot() {
        CManager* manager = Manager();
        if (manager && (m_flags & BIT_LAYOUT_REGD))
            manager->GetLayout()->RemoveNotify(this);
        if (manager && (m_flags & BIT_MANAGER_REGD))
            manager->RemoveNotify(this);
    }
    CSlot(const CSlot&) = delete;
    CSlot& operator=(const CSlot&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameMouseEnable(ThisFrame(), SQUARE_MOUSE);
        const CManager* manager = Manager();
        // The eraser notices tell of changes only, so a square created while the eraser is already
        // on has to read the state here.
        SetCursor(manager && manager->IsEraserActive());
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(rec->content);
            // A build message ends here even when its record is null, so it never reaches the
            // mouse routing.
            return;
        }
        DyeRouteMouse(this, msgId, p1, &m_flags, BIT_HOVER);
    }
    void Hover(bool inside) const { (void)inside; }

    int32_t NativeSize(FrameParam p1) const { return DyeAnswerSquareSize(p1, SQUARE_NATIVE); }

    // The square is created before it knows its channel, and the channel decides colour and turn,
    // so the content has to be rebuilt.
    void SetColorSlot(uint32_t colorSlot) {
        m_colorSlot = colorSlot;
        FrameInvalidateContent(ThisFrame());
    }
    uint32_t GetColorSlot() const { return m_colorSlot; }

    // IDyeLayoutNotify
    void OnLayoutReverted() override { FrameInvalidateContent(ThisFrame()); }
    void OnLayoutChanged() override { FrameInvalidateContent(ThisFrame()); }
    void OnLayoutShutdown() override {
        if (!(m_flags & BIT_LAYOUT_REGD))
            return;
        // The bit is cleared before the removal, which makes a repeated notice, or the destructor
        // later, a no-op.
        m_flags &= ~BIT_LAYOUT_REGD;
        if (CManager* manager = Manager())
            manager->GetLayout()->RemoveNotify(this);
    }
    // IDyeManagerNotify
    void OnEraserActivated() override { SetCursor(true); }
    void OnEraserDeactivated() override { SetCursor(false); }
    void OnDyeManagerShutdown() override {
        if (!(m_flags & BIT_MANAGER_REGD))
            return;
        m_flags &= ~BIT_MANAGER_REGD;
        if (CManager* manager = Manager())
            manager->RemoveNotify(this);
    }

private:
    // Picks the cursor file by mode. If no path can be made from the file id, the frame keeps the
    // cursor it had.
    void SetCursor(bool erasing) const {
        wchar path[FILE_ID_PATH_CHARS] = {};
        if (FileMakeIdPath(erasing ? CURSOR_ERASE : CURSOR_PAINT, path))
            FrameSetCursorFile(ThisFrame(), path, 0, CURSOR_HOT_Y);
    }

    // The channel in the colour its edited dye has for the channel's
    // material, in the art of the square's shape, and the hover frame.
    void Draw(const RectF& rect) const {
        CManager* manager = Manager();
        CharClient::ICharacter* character = manager ? manager->GetCharacter() : nullptr;
        IDyeWorld* world = DyeWorld();
        if (!character || !world->HasInventory(character))
            return;
        const uint32_t equipSlot = EquipSlot();
        ItemClient::IItem* item = world->GetEquippedItem(character, equipSlot);
        const Content::CItemArmor* armor = DyeGetItemArmor(item);
        // Outside dye mode there is nothing to show.
        if (!manager->GetComposite())
            return;
        if (!item || !armor || m_colorSlot >= DYE_SLOT_COUNT) {
            LogPrintf(LOG_ERROR, "Ui: a dye square of slot %u without an armour piece (clientItem)", equipSlot);
            return;
        }
        const uint32_t material = DyeMaterialToIndex(
            world->GetChannelMaterialClass(m_colorSlot, world->GetModelKey(), armor->GetCompositeToken()));
        // The item's own slot, unless it has none the layout knows.
        uint32_t location = item->GetLocationEquipment().slot;
        // The layout is asked by the slot the item names for itself; the tray's slot is the
        // fallback, and if neither is dyeable nothing is drawn.
        if (!DyeIsEquipSlotDyeable(location))
            location = equipSlot;
        if (!DyeIsEquipSlotDyeable(location))
            return;
        const Ui::Dye dye = manager->GetLayout()->GetDye(location, m_colorSlot);
        // A channel without a material index has no colour to work out and is drawn in white.
        const uint32_t color = material == DYE_MATERIAL_INDEX_NONE ? WHITE : DyeArgb(dye, material);
        const DyeSlotArt art = DyeSlotArtFor(rect.x1 - rect.x0, rect.y1 - rect.y0);
        DyeDrawArt(ThisFrame(), art.file, color, rect, DyeSlotTurns(art, m_colorSlot, equipSlot), 0,
                   {art.width, art.height});
        if (m_flags & BIT_HOVER)
            DyeDrawArt(ThisFrame(), ART_HOVER, WHITE, rect, 0);
    }

    // The pointer handed over at creation was cast to ISlotNotify first, and this cast must name
    // the same type. CHAR_EQUIP_SLOTS answers for a square without a tray.
    uint32_t EquipSlot() const {
        const ISlotNotify* tray = static_cast<const ISlotNotify*>(GetNotify());
        return tray ? tray->GetEquipSlot() : CHAR_EQUIP_SLOTS;
    }

public:
    // Button 0 paints and button 2 toggles a favourite; other buttons do nothing. SetDye gets no
    // dye, only the place, so the layout itself settles what is painted there. The toggle passes
    // the dye the layout holds for the channel at that moment.
    void Click(int32_t button) {
        CManager* manager = Manager();
        const uint32_t equipSlot = EquipSlot();
        if (!manager || !DyeIsEquipSlotDyeable(equipSlot))
            return;
        if (button == 0) {
            manager->GetLayout()->SetDye(equipSlot, m_colorSlot);
            FrameInvalidateContent(ThisFrame());
        } else if (button == 2) {
            manager->GetFavorites()->Toggle(manager->GetLayout()->GetDye(equipSlot, m_colorSlot));
        }
    }

private:
    uint32_t m_colorSlot = 0;
    uint32_t m_flags = 0;
};

// Owns the squares as child frames with the codes 0 to m_numSlots - 1. Layout finds them by those
// codes, so the count and the children have to change together, as they do in SetEquipSlot.
class CDyeSlotTray final : public TFrame<CDyeSlotTray, IDyeSlotTray>, public ISlotNotify {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(rec->content);
        } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(rec->content);
        }
    }

    // A dark backdrop with the art's frame around it.
    void Draw(const RectF& rect) const {
        WidgetDrawSolid(ThisFrame(), TRAY_BACKDROP, rect, 0, {4.0f, 4.0f});
        // The frame picture is fitted to the tray grown by one unit on each side, 59 by 59 for a
        // tray of 57, using the inner rectangle of the art.
        const RectF grown = {rect.x0 - 1.0f, rect.y0 - 1.0f, rect.x1 + 1.0f, rect.y1 + 1.0f};
        RectF model;
        MathRectMapExtent(&model, grown, ART_TRAY_FRAME_SIZE, ART_TRAY_FRAME_INNER);
        WidgetDrawFilePicture(ThisFrame(), ART_TRAY_FRAME, UI_SHADER_TEXTURED, ART_TRAY_FRAME_SIZE, model, 1);
    }

    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {DYE_TRAY_SIZE, DYE_TRAY_SIZE};
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (hdr.msgId == DYE_TRAY_MSG_SET_EQUIP_SLOT)
            SetEquipSlot(static_cast<uint32_t>(p1.Value()));
    }

    // ISlotNotify
    uint32_t GetEquipSlot() const override { return m_equipSlot; }

private:
    // Rebuilds the tray from nothing, also when the slot is the same as before. The old squares go
    // and the count drops to 0 before any check, so each early return leaves an empty tray that
    // already reports the new slot.
    void SetEquipSlot(uint32_t equipSlot) {
        FrameDestroyChildren(ThisFrame());
        m_equipSlot = equipSlot;
        m_numSlots = 0;
        CManager* manager = Manager();
        CharClient::ICharacter* character = manager ? manager->GetCharacter() : nullptr;
        IDyeWorld* world = DyeWorld();
        if (!character || !world->HasInventory(character))
            return;
        ItemClient::IItem* item = world->GetEquippedItem(character, equipSlot);
        if (!item) {
            LogPrintf(LOG_ERROR, "Ui: a dye tray over equipment slot %u without an item", equipSlot);
            return;
        }
        const Content::CItemArmor* armor = DyeGetItemArmor(item);
        const uint64_t key = armor ? armor->GetCompositeToken() : 0;
        // An item that is no armour and armour with a zero token both end here with no square and
        // no log line.
        if (!key)
            return;
        const uint64_t model = world->GetModelKey();
        for (uint32_t channel = 0; channel < DYE_SLOT_COUNT; ++channel) {
            if (!world->IsChannelDyeable(channel, model, key))
                continue;
            // The child code is the running count, not the channel: channels 0 and 2 become
            // children 0 and 1. The gap-free codes are what Layout relies on, and SetColorSlot
            // keeps the real channel.
            const FrameId square = FrameCreate(ThisFrame(), SQUARE_STYLES, static_cast<int32_t>(m_numSlots), &CSlot::Proc,
                                               static_cast<ISlotNotify*>(this));
            if (CSlot* slot = CSlot::FromFrameId(square))
                slot->SetColorSlot(channel);
            ++m_numSlots;
        }
    }

    void Place(int32_t code, float x, float y, float w, float h) const {
        if (const FrameId child = FrameGetChild(ThisFrame(), code))
            FrameSetPlacement(child, {x, y}, {w, h});
    }

    // Splits the tray, less a border of 1, into bands and quarters with a gap of 1. For a width of
    // 57 the inner width is 55 and u is (55 - 1) / 2 = 27, so two squares and the gap fill it
    // again. The y axis points up: in.y1 - v starts the upper band, which the first squares take.
    void Layout(const RectF& r) const {
        const RectF in = {r.x0 + 1.0f, r.y0 + 1.0f, r.x1 - 1.0f, r.y1 - 1.0f};
        const float w = in.x1 - in.x0;
        const float h = in.y1 - in.y0;
        const float u = (w - 1.0f) / 2.0f;
        const float v = (h - 1.0f) / 2.0f;
        switch (m_numSlots) {
            case 0:
                break;
            case 1:
                Place(0, in.x0, in.y0, w, h);
                break;
            case 2:
                Place(0, in.x0, in.y1 - v, w, v);
                Place(1, in.x0, in.y0, w, v);
                break;
            case 3:
                Place(0, in.x0, in.y1 - v, w, v);
                Place(1, in.x0, in.y0, u, v);
                Place(2, in.x1 - u, in.y0, u, v);
                break;
            case 4:
                Place(0, in.x0, in.y1 - v, u, v);
                Place(1, in.x1 - u, in.y1 - v, u, v);
                Place(2, in.x0, in.y0, u, v);
                Place(3, in.x1 - u, in.y0, u, v);
                break;
            default:
                LogPrintf(LOG_ERROR, "Ui: a dye tray of %u squares", m_numSlots);
                break;
        }
    }

    uint32_t m_equipSlot = CHAR_EQUIP_SLOTS;
    uint32_t m_numSlots = 0;
};

int32_t DyeSlotTrayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CDyeSlotTray::Proc(hdr, p1, p2);
}

int32_t DyeSlotProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CSlot::Proc(hdr, p1, p2);
}

void DyeSlotTraySetEquipSlot(FrameId tray, uint32_t equipSlot) {
    FrameSendMsg(tray, DYE_TRAY_MSG_SET_EQUIP_SLOT, static_cast<uintptr_t>(equipSlot), nullptr);
}

// Returns DYE_SLOT_COUNT, one past the last channel, when the frame has no square behind it.
uint32_t DyeSlotGetColorSlot(FrameId square) {
    const CSlot* slot = CSlot::FromFrameId(square);
    return slot ? slot->GetColorSlot() : DYE_SLOT_COUNT;
}

DyeSlotArt DyeSlotArtFor(float width, float height) {
    // The margin of 0.01 keeps rounding in the layout from turning a square shape into a wide one.
    // A 55 by 27 band gets the wide art, 27 by 27 the small and 55 by 55 the large.
    if (width - height > 0.01f)
        return {ART_WIDE, 64.0f, 32.0f, 2};
    if (width < 32.0f)
        return {ART_SMALL, 32.0f, 32.0f, 1};
    return {ART_LARGE, 64.0f, 64.0f, 1};
}

// Varies the turn by channel and slot. Art with one orientation always gives 0; the wide art gives
// 0 or 2. Channel 2 in slot 5: 2 ^ 5 = 7, shifted to 3, 3 % 2 = 1, so 2 * 1 = 2 quarter turns.
uint32_t DyeSlotTurns(const DyeSlotArt& art, uint32_t colorSlot, uint32_t equipSlot) {
    const uint32_t t = ((colorSlot ^ equipSlot) >> 1) & 3;
    return art.orientations * (t % art.orientations);
}

}  // namespace Ui::DyeUi
