/*
 * Warns the player about damaged or broken armor with an icon, a tooltip holding a tinted figure,
 * and chat lines. The item's state is the common source: EqpArmorState reads it, EqpAnyArmorIn
 * searches the pieces for it, and icon, texts and tints follow from the two. The overlay listens
 * to the controlled character and its inventory, and Update refreshes its visibility, size and
 * picture after a change. Hovering creates the tooltip, which builds its own figure with its own
 * inventory registration. Registrations must be undone before the objects holding them go.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpBrokenOverlay.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace {

constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t PLAIN_SHADER = 1;
constexpr uint32_t ART_FIGURE = 356196;
constexpr Vec2 FIGURE_ART = {256.0f, 128.0f};
constexpr Vec2 FIGURE_CELL = {64.0f, 64.0f};
constexpr Vec2 FIGURE_SIZE = {130.0f, 260.0f};
constexpr float FIGURE_CENTRE = 65.0f;
constexpr float FIGURE_SCALE = 0.6f;
constexpr uint32_t ART_BROKEN = 356736;
constexpr uint32_t ART_DAMAGED = 356737;
constexpr Vec2 ICON_ART = {64.0f, 64.0f};
constexpr RectF ICON_AREA = {14.0f, 14.0f, 51.0f, 51.0f};
constexpr uint32_t OVERLAY_MOUSE = 0x11;
constexpr uint32_t ATTENTION_STYLES = 0x1000;
constexpr uint32_t PREF_VALUE_HERO_TAB = 23;
constexpr float TOOLTIP_GAP = 5.0f;
constexpr int32_t TITLE_STYLE = 21;
constexpr int32_t BODY_STYLE = 22;
constexpr const wchar* NOTIFY_NAME = u"EqpBrokenOverlay";
constexpr uint32_t CHAT_CHANNEL_DURABILITY = 7;
constexpr uint32_t TEXT_ITEM_DAMAGED = 49544;
constexpr uint32_t TEXT_ITEM_BROKEN = 49632;
constexpr uint32_t TEXT_PARAM_ITEM = 13;

// Sizes and centres are in the units of FIGURE_SIZE, 130 by 260, with centreY counted from the
// rectangle's y0 edge. BuildContent scales them to the frame.
struct Piece {
    uint32_t piece;
    Vec2 size;
    uint32_t cell;
    float pairOffset;  // 0: a single piece on the centre line
    float centreY;
};
// A non-zero pair offset draws the piece twice around the centre line at 65. Piece 2, with offset
// 20, lands at 45 and 85.
constexpr Piece PIECES[] = {
    {1, {64, 128}, 3, 0, 195}, {2, {64, 64}, 0, 20, 30},  {3, {64, 64}, 4, 52, 137},
    {4, {64, 64}, 1, 0, 235},  {5, {64, 128}, 2, 0, 115}, {6, {64, 64}, 5, 38, 199},
};

CharClient::CCharacter* ControlledCharacter() {
    const CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

CharClient::IInventory* ControlledInventory() {
    CharClient::CCharacter* character = ControlledCharacter();
    return character ? character->GetInventory() : nullptr;
}

// Returns null when no path can be made for the id. Otherwise the caller owns a reference to the
// material and must release it after use.
CIGrMaterial* FileMaterial(uint32_t fileId) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    return FileMakeIdPath(fileId, path) ? UiGetMaterialCache()->GetMaterial(path, PLAIN_SHADER) : nullptr;
}

}  // namespace

// A missing inventory and an empty slot both give EQP_DURABILITY_EMPTY, so callers need no null
// check. Values above EQP_DURABILITY_BROKEN are clamped to it, so an unknown higher state is
// displayed as broken.
uint32_t EqpArmorState(const CharClient::IInventory* inventory, uint32_t piece) {
    const ItemClient::IItem* item = inventory ? inventory->GetOutfitItem(piece) : nullptr;
    // The server's durability state rides on the item's rental state.
    return item ? std::min<uint32_t>(item->GetRentalState(), EQP_DURABILITY_BROKEN) : EQP_DURABILITY_EMPTY;
}

// Compares for equality, not for "at least this bad". A caller that wants damaged or broken armor
// has to ask twice, as Update does.
bool EqpAnyArmorIn(const CharClient::IInventory* inventory, uint32_t state) {
    for (uint32_t piece = 0; piece < EQP_ARMOR_PIECES; ++piece)
        if (EqpArmorState(inventory, piece) == state)
            return true;
    return false;
}

// The default covers states outside the three named ones, so a piece is still drawn, in grey, when
// it has no durability to show.
uint32_t EqpArmorTint(uint32_t state) {
    switch (state) {
        case EQP_DURABILITY_BROKEN:
            return 0xFFB20000u;
        case EQP_DURABILITY_DAMAGED:
            return 0xFFFFAE00u;
        case EQP_DURABILITY_INTACT:
            return 0xCC41C448u;
        default:
            return 0xCC808080u;
    }
}

namespace Ui::Equipment {

//============================================================================
// Figure
//============================================================================

class IPaperDoll {
protected:
    // Protected and not virtual, so a doll cannot be deleted through this base.
    ~IPaperDoll() = default;
};

class CPaperDoll final : public TFrame<CPaperDoll, IPaperDoll>, public CharClient::IInventoryNotify {
public:
    CPaperDoll() {
        // The doll stays with the inventory found here for its whole life. With none, it still
        // draws, and its pieces take the tint of the empty state.
        if ((m_inventory = ControlledInventory()))
            m_inventory->RegisterNotify(this, NOTIFY_NAME);
    }
    ~CPaperDoll() {
        if (m_inventory)
            m_inventory->UnregisterNotify(this, NOTIFY_NAME);
    }
    CPaperDoll(const CPaperDoll&) = delete;
    CPaperDoll& operator=(const CPaperDoll&) = delete;

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_BUILD_CONTENT)
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(content->content);
    }
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = FIGURE_SIZE;
        return 0;
    }

    // Inventory notification 21.
    void OnItemBrokenStateChanged(CharClient::ICharacter*, ItemClient::IItem*, uint32_t, uint32_t) override {
        // The states are not stored. Invalidating the content is enough, because BuildContent
        // reads them from the inventory again.
        FrameInvalidateContent(ThisFrame());
    }
    // Inventory notification 18.
    void OnInventoryDestroyed(CharClient::ICharacter*) override {
        m_inventory->UnregisterNotify(this, NOTIFY_NAME);
        // The pointer is cleared before the frame is destroyed, so the destructor finds nothing
        // left to unregister.
        m_inventory = nullptr;
        FrameDestroy(ThisFrame());
    }

private:
    void BuildContent(const RectF& rect) const {
        CIGrMaterial* material = FileMaterial(ART_FIGURE);
        if (!material)
            return;
        // The scale comes from the width alone, so the frame should keep the 130 to 260
        // proportion. In the tooltip the figure is 78 wide, which gives 0.6.
        const float s = (rect.x1 - rect.x0) / FIGURE_SIZE.x;
        for (const Piece& piece : PIECES) {
            RectF uv;
            UiAtlasCellUvRect(&uv, piece.cell, FIGURE_ART, FIGURE_CELL);
            const uint32_t tint = EqpArmorTint(EqpArmorState(m_inventory, piece.piece));
            if (!piece.pairOffset) {
                Draw(material, rect, s, FIGURE_CENTRE, piece, uv, tint);
            } else {
                Draw(material, rect, s, FIGURE_CENTRE - piece.pairOffset, piece, uv, tint);
                // Swapping the left and right texture edges mirrors the second half of the pair,
                // so one atlas cell serves both sides.
                Draw(material, rect, s, FIGURE_CENTRE + piece.pairOffset, piece, {uv.x1, uv.y0, uv.x0, uv.y1}, tint);
            }
        }
        // Drops the reference FileMaterial returned. It must follow the last Draw, which still
        // uses the material.
        RefCountPtrRelease(material);
    }
    void Draw(CIGrMaterial* material, const RectF& rect, float s, float centreX, const Piece& piece, const RectF& uv,
              uint32_t tint) const {
        // At scale 0.6 piece 1 has its centre at (39, 117) from the rectangle's corner and half
        // sizes of 19.2 and 38.4, so it spans 78.6 to 155.4 vertically.
        const Vec2 centre = {rect.x0 + centreX * s, rect.y0 + piece.centreY * s};
        const Vec2 half = {piece.size.x * s / 2.0f, piece.size.y * s / 2.0f};
        FrameContentParams item;
        item.Init();
        item.SetLayer(0);
        item.SetMaterial(material, FIGURE_ART);
        item.SetModelRect({centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y});
        item.SetTextureRect(uv);
        item.SetColor(tint);
        FrameAddContent(ThisFrame(), item);
    }

    CharClient::IInventory* m_inventory = nullptr;
};

//============================================================================
// Tooltip
//============================================================================

class ITooltip {
protected:
    ~ITooltip() = default;
};

class CTooltip final : public TFrame<CTooltip, ITooltip> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        // The state is sampled once, when the tooltip is created. The texts keep that choice while
        // the tooltip is open, whereas the figure goes on following state changes. One broken
        // piece is enough to select the broken texts.
        const bool broken = EqpAnyArmorIn(ControlledInventory(), EQP_DURABILITY_BROKEN);
        FrameCreate(self, CHILD_STYLES, EQP_TOOLTIP_CHILD_FIGURE, &CPaperDoll::Proc, nullptr);
        CtlTextSetStyle(
            FrameCreate(self, CHILD_STYLES, EQP_TOOLTIP_CHILD_TITLE, CtlTextProc, TextEncodeId(broken ? 45432 : 45058)),
            TITLE_STYLE);
        CtlTextSetStyle(
            FrameCreate(self, CHILD_STYLES, EQP_TOOLTIP_CHILD_BODY, CtlTextProc, TextEncodeId(broken ? 45469 : 45307)),
            BODY_STYLE);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF m = rec->content;
        const Vec2 figure = {FIGURE_SIZE.x * FIGURE_SCALE, FIGURE_SIZE.y * FIGURE_SCALE};
        // The figure hangs from the top left corner: y grows upwards, so its upper edge is m.y1.
        // Its size is 78 by 156.
        FrameSetRect(Child(EQP_TOOLTIP_CHILD_FIGURE), {m.x0, m.y1 - figure.y, m.x0 + figure.x, m.y1});
        // Takes the figure and the gap, 78 + 5 = 83, off the left of the margins, so both texts
        // are placed beside the figure.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, figure.x + TOOLTIP_GAP);
        constexpr uint32_t TOP =
            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
        // Title before body: placing the title consumes its height from m, and the body then goes
        // into what remains below it.
        FramePlaceInMargins(Child(EQP_TOOLTIP_CHILD_TITLE), TOP, &m, nullptr);
        FramePlaceInMargins(Child(EQP_TOOLTIP_CHILD_BODY), TOP, &m, nullptr);
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // Must match the space FrameMessage takes off the left. A width of 283 leaves 200 for
        // measuring the texts, and a width under 83 leaves 0 instead of a negative number.
        const float left = FIGURE_SIZE.x * FIGURE_SCALE + TOOLTIP_GAP;
        const Vec2 available = {std::max(0.0f, query->availableWidth - left), 0.0f};
        const Vec2 title = FrameMeasureNativeSize(Child(EQP_TOOLTIP_CHILD_TITLE), available);
        const Vec2 body = FrameMeasureNativeSize(Child(EQP_TOOLTIP_CHILD_BODY), available);
        *query->nativeSize = {left + std::max(title.x, body.x),
                              std::max(FIGURE_SIZE.y * FIGURE_SCALE, title.y + body.y)};
        return 0;
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
};

//============================================================================
// Overlay
//============================================================================

CBrokenOverlay::~CBrokenOverlay() { Leave(); }

// Without a controlled character nothing is registered, and Update then hides the overlay because
// Inventory returns null.
void CBrokenOverlay::Create(const FrameParam* createParam) {
    (void)createParam;
    m_character = ControlledCharacter();
    if (m_character) {
        m_character->AddNotify(this);
        if (CharClient::IInventory* inventory = Inventory())
            inventory->RegisterNotify(this, NOTIFY_NAME);
    }
    Update();
}

// Looked up from the character on each call instead of being stored, so there is no second pointer
// to keep in step.
CharClient::IInventory* CBrokenOverlay::Inventory() const {
    return m_character ? m_character->GetInventory() : nullptr;
}

// Can be called repeatedly: the cleared character makes later calls return at once. The destructor
// relies on this after a notification has already detached the overlay. The inventory has to be
// unregistered first, since it is reached through m_character.
void CBrokenOverlay::Leave() {
    if (!m_character)
        return;
    if (CharClient::IInventory* inventory = Inventory())
        inventory->UnregisterNotify(this, NOTIFY_NAME);
    m_character->RemoveNotify(this);
    m_character = nullptr;
}

void CBrokenOverlay::Update() {
    const FrameId self = ThisFrame();
    FrameMouseEnable(self, OVERLAY_MOUSE);
    const CharClient::IInventory* inventory = Inventory();
    // Visibility is set before the size is invalidated because NativeSize depends on it. Intact
    // armor or empty slots alone leave the overlay hidden.
    FrameShow(self,
              EqpAnyArmorIn(inventory, EQP_DURABILITY_BROKEN) || EqpAnyArmorIn(inventory, EQP_DURABILITY_DAMAGED));
    FrameInvalidateNativeSize(self);
    FrameInvalidateContent(self);
}

void CBrokenOverlay::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>()) {
                // Broken takes precedence: one broken piece among several damaged ones selects the
                // broken art.
                CIGrMaterial* material =
                    FileMaterial(EqpAnyArmorIn(Inventory(), EQP_DURABILITY_BROKEN) ? ART_BROKEN : ART_DAMAGED);
                if (!material)
                    break;
                FrameContentParams item;
                item.Init();
                item.SetLayer(0);
                item.SetMaterial(material, ICON_ART);
                item.SetModelRect(content->content);
                // Texture coordinates are fractions of the art, so the area from 14 to 51 of 64
                // becomes 0.21875 to 0.796875. This cuts away the border around the icon.
                item.SetTextureRect({ICON_AREA.x0 / ICON_ART.x, ICON_AREA.y0 / ICON_ART.y, ICON_AREA.x1 / ICON_ART.x,
                                     ICON_AREA.y1 / ICON_ART.y});
                FrameAddContent(self, item);
                RefCountPtrRelease(material);
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            // The child check keeps repeated hover messages from stacking a second tooltip under
            // the same code.
            if (p1.Value() && !FrameGetChild(self, EQP_OVERLAY_CHILD_TOOLTIP))
                CtlDialogCreateDefault(self, EQP_OVERLAY_CHILD_TOOLTIP, 0, EqpBrokenTooltipProc, nullptr);
            break;
        case FRAME_MSG_MOUSE_UP:
            // A release outside the overlay does nothing, so a press can be abandoned by moving
            // away. The tab preference is written first so that it is in place when OpenHero runs.
            if (const FrameMouseMsg* mouse = FrameMouseOverRecord(p1); mouse && mouse->inside) {
                PrefSetValue(PREF_VALUE_HERO_TAB, 0);
                UiGetDialogMgr()->OpenHero();
            }
            break;
        case FRAME_MSG_LAYOUT:
            // The animation exists only after OnInCombatChanged has created it, so most layouts
            // may find no child to centre.
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
                rec && FrameGetChild(self, EQP_OVERLAY_CHILD_ATTENTION))
                AttentionAnimationSetCenter(self, EQP_OVERLAY_CHILD_ATTENTION, {rec->width / 2.0f, rec->height / 2.0f});
            break;
        default:
            break;
    }
}

// While shown, the size is that of the cropped icon area, 51 - 14 = 37 in both directions.
int32_t CBrokenOverlay::NativeSize(FrameParam p1) {
    // Hidden, the warning takes no room in the HUD.
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = FrameIsShown(ThisFrame()) ? Vec2{ICON_AREA.x1 - ICON_AREA.x0, ICON_AREA.y1 - ICON_AREA.y0} : Vec2{0, 0};
    return 0;
}

void CBrokenOverlay::OnItemEquipped(CharClient::ICharacter* character, uint32_t) {
    ASSERTMSG(character == m_character, "character == m_character");
    Update();
}

void CBrokenOverlay::OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem*, uint32_t) {
    ASSERTMSG(character == m_character, "character == m_character");
    Update();
}

void CBrokenOverlay::OnItemBrokenStateChanged(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t,
                                              uint32_t newState) {
    ASSERTMSG(character == m_character, "character == m_character");
    // The display is refreshed before the early returns, so a repaired item or an unknown state
    // still updates the icon even though no chat line follows.
    Update();
    if (newState == EQP_DURABILITY_INTACT || !item)
        return;
    // Stricter than EqpArmorState, which clamps such a value to broken: the icon shows something,
    // but the chat makes no statement about a state it does not know.
    if (newState > EQP_DURABILITY_BROKEN) {
        LogPrintf(LOG_ERROR, "Equipment: an item's durability state %u is unknown; no chat line", newState);
        return;
    }
    const wchar* name = item->GetName();
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelText(CHAT_CHANNEL_DURABILITY,
                             TextEncodeIdArgs(newState == EQP_DURABILITY_BROKEN ? TEXT_ITEM_BROKEN : TEXT_ITEM_DAMAGED,
                                              {TextParamString(TEXT_PARAM_ITEM, name ? name : u"")}));
}

void CBrokenOverlay::OnInventoryDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(character == m_character, "character == m_character");
    // Detaches while the character pointer is still set, then destroys the frame as the last step.
    // The Leave in the destructor then has nothing to do.
    Leave();
    FrameDestroy(ThisFrame());
}

void CBrokenOverlay::OnOutfitChanged(CharClient::ICharacter* character, uint32_t oldOutfit) {
    (void)oldOutfit;
    // Changes reported for another character are ignored here, where the item handlers assert
    // instead.
    if (character == m_character)
        Update();
}

void CBrokenOverlay::OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) {
    (void)character;
    const FrameId self = ThisFrame();
    // Acts when the reported value is zero, and only for broken armor; damaged pieces do not start
    // the animation. An existing animation child is left alone, so repeated notifications do not
    // add another.
    if (value == 0 && EqpAnyArmorIn(Inventory(), EQP_DURABILITY_BROKEN) &&
        !FrameGetChild(self, EQP_OVERLAY_CHILD_ATTENTION))
        AttentionAnimationCreate(self, EQP_OVERLAY_CHILD_ATTENTION, ATTENTION_STYLES, -1);
}

void CBrokenOverlay::OnDestroy(CharClient::ICharacter* character) {
    // Detaching clears m_character, so Inventory returns null from here on. The frame itself is
    // not destroyed.
    if (character == m_character)
        Leave();
}

}  // namespace Ui::Equipment

int32_t EqpPaperDollProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Equipment::CPaperDoll::Proc(hdr, p1, p2);
}

int32_t EqpBrokenTooltipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Equipment::CTooltip::Proc(hdr, p1, p2);
}
