/*
 * Shows the equipment page of the hero window and switches it between outfits and dye mode by
 * cross-fading. The slot banks, weapon sets and dye copies for all outfits are created together
 * and partly laid over one another; only their opacity decides which are seen. Three fade values
 * drive this: p heads for 1 in outfit 1, q in outfit 2 and d during a dye preview. Notifications
 * from the inventory and the dye manager set the targets, each advance message steps the values,
 * and a table turns them into an opacity per child. The children must exist before an inventory is
 * set, since setting it sends them their slots.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPage.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Char/CharTransformation.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyePage.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeToggleBtn.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributes.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpBank.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPageParts.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Services/File3/FileArchive.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpWeaponSets.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const wchar* NOTIFY_NAME = u"EqpPage";
constexpr float FADE_OUTFIT_SECONDS = 0.3f;
constexpr float FADE_DYE_SECONDS = 0.2f;
constexpr uint32_t MOUSE_BUTTON_BITS = 8;
constexpr int32_t Z_OUTFIT = 4;
constexpr int32_t Z_DYE = 5;
// The ON texts are the tooltips of an enabled outfit button, the OFF texts those of a disabled
// one.
constexpr uint32_t TEXT_OUTFIT_0_ON = 47004;
constexpr uint32_t TEXT_OUTFIT_0_OFF = 47623;
constexpr uint32_t TEXT_OUTFIT_1_ON = 48856;
constexpr uint32_t TEXT_OUTFIT_1_OFF = 48931;
constexpr uint32_t TEXT_DYE_REVERT = 47347;
constexpr uint32_t ART_OUTFIT_0[4] = {157158, 157160, 157158, 157159};
constexpr uint32_t ART_OUTFIT_1[4] = {157161, 157163, 157161, 157162};
constexpr uint32_t ART_DYE_REVERT[4] = {111549, 111548, 111546, 111547};
constexpr float OUTFIT_BUTTON_SIZE = 64.0f;
constexpr float DYE_REVERT_SIZE = 32.0f;
// Taken off the right edge by both Layout and LayoutBanks. It is 16 wider than RIGHT_COLUMN, which
// leaves a gap between the doll's area and the right column's banks.
constexpr float LIST_COLUMN = 216.0f;
constexpr float DOLL_LEFT = 265.0f;
// The mode switch takes no frame notify; it needs nothing of the page.
constexpr uint32_t MODE_STYLES = 0x410;
// Width shared by the dye page and the equipment list, which lie in the same place. It has to stay
// below DOLL_LEFT (265) to keep clear of the weapon column.
constexpr float DYE_PAGE_WIDTH = 250.0f;
constexpr float REVERT_LEFT = 50.0f;
constexpr float REVERT_TOP = 20.0f;
constexpr float WEAPON_COLUMN = 64.0f;
constexpr float DOLL_WIDEN = 32.0f;
constexpr float TOGGLE_LEFT = 80.0f;
// The eraser toggle's record: textures, size, visible rect, tooltip.
constexpr DyeToggleAppearance ERASER_TOGGLE = {
    {111537, 111539, 111538, 111534, 111536, 111535}, 32.0f, 32.0f, 0.0f, 0.0f, 32.0f, 32.0f, 46541};
// The eraser toggle takes its notify as the create parameter.
constexpr uint32_t TOGGLE_STYLES = 0x10;
constexpr uint32_t SEPARATOR_FILE = 110743;
constexpr Vec2 SEPARATOR_ART = {512.0f, 16.0f};
constexpr Vec2 SEPARATOR_SIZE = {200.0f, 16.0f};
constexpr uint32_t SEPARATOR_COLOR = 0xFF000000;
constexpr uint32_t ART_DOLL_BASE = 111055;
constexpr Vec2 ART_DOLL_BASE_TEXTURE = {256.0f, 64.0f};
// Drawn wider than its texture: 256 texels are stretched over 300 units.
constexpr Vec2 ART_DOLL_BASE_SIZE = {300.0f, 64.0f};
constexpr float ART_DOLL_BASE_SHIFT = 32.0f;
constexpr float ART_DOLL_BASE_RISE = 25.0f;
constexpr uint32_t ART_AQUATIC_BAND = 356239;
constexpr Vec2 ART_AQUATIC_BAND_TEXTURE = {256.0f, 128.0f};
constexpr RectF ART_AQUATIC_BAND_INNER = {30.0f, 45.0f, 235.0f, 95.0f};

// Child codes are also the keys of the layout and opacity tables, where the banks and weapon sets
// (11 to 26) stand as plain numbers. Renumbering a child means changing every table that names it.
enum : int32_t {
    CHILD_ATTRIBUTES = 0,
    CHILD_SEPARATOR_A = 5,
    CHILD_SEPARATOR_B = 6,
    CHILD_SEPARATOR_C = 7,
    CHILD_DYE_PAGE = 8,
    CHILD_DYE_MODE = 9,
    CHILD_PAPER_DOLL = 10,
    CHILD_EQUIPMENT_LIST = 27,
};

// SLOTS_11 and SLOTS_12, SLOTS_13 and SLOTS_14, and the two armour arrays are pairs for outfits 0
// and 2. Both banks of a pair lie in the same place, so position i in one must be the counterpart
// of position i in the other, or pieces would seem to jump when the outfit changes. For the armour
// the second slot is the first plus 40: 5 and 45, 7 and 47.
constexpr uint32_t SLOTS_11[] = {0};
constexpr uint32_t SLOTS_12[] = {40};
constexpr uint32_t SLOTS_13[] = {1, 19, 20, 23, 21, 22};
constexpr uint32_t SLOTS_14[] = {41, 54, 55, 58, 56, 57};
constexpr uint32_t SLOTS_OUTFIT_1[] = {17, 14, 16, 18, 15};
// Used by two banks: 19 shows these slots normally and 17 shows them in dye mode. Banks 20 and 18
// share the outfit 2 slots in the same way, 15 and 16 those of outfit 1.
constexpr uint32_t SLOTS_ARMOR[] = {5, 7, 2, 4, 6, 3};
constexpr uint32_t SLOTS_ARMOR_2[] = {45, 47, 42, 44, 46, 43};
constexpr uint32_t SLOTS_21[] = {34, 35, 36};
constexpr uint32_t SLOTS_22[] = {33};

// One slot bank to create and fill. The slots pointer refers to one of the static arrays above and
// is not owned.
struct BankDef {
    int32_t child;
    uint32_t styles;
    int32_t z;
    const uint32_t* slots;
    uint32_t count;
};

// Takes the array by reference so that the count comes from its type and cannot disagree with the
// slots listed.
template <size_t N>
constexpr BankDef Bank(int32_t child, uint32_t styles, int32_t z, const uint32_t (&slots)[N]) {
    return {child, styles, z, slots, static_cast<uint32_t>(N)};
}

// In creation order: the small-slot banks come before the separators, the
// others after them.
constexpr BankDef BANKS[] = {
    Bank(11, 0x130, 1, SLOTS_11),       Bank(12, 0x130, 1, SLOTS_12),       Bank(13, 0x130, 1, SLOTS_13),
    Bank(14, 0x130, 1, SLOTS_14),       Bank(21, 0x130, 1, SLOTS_21),       Bank(19, 0x30, 2, SLOTS_ARMOR),
    Bank(17, 0x30, 2, SLOTS_ARMOR),     Bank(20, 0x30, 2, SLOTS_ARMOR_2),   Bank(18, 0x30, 2, SLOTS_ARMOR_2),
    Bank(15, 0x30, 2, SLOTS_OUTFIT_1),  Bank(16, 0x30, 2, SLOTS_OUTFIT_1),  Bank(22, 0x30, 3, SLOTS_22),
};
// The number of leading entries (11, 12, 13, 14 and 21) that Create makes before the separators.
// It must follow the table when a small-slot bank is added or removed.
constexpr size_t BANKS_BEFORE_SEPARATORS = 5;
// Fails the build if an entry is put in or taken out ahead of the armour bank, which would also
// shift the split at BANKS_BEFORE_SEPARATORS.
static_assert(BANKS[5].child == EQP_PAGE_CHILD_BANK_ARMOR && BANKS[5].slots == SLOTS_ARMOR, "the armour bank");

struct WeaponSetsDef {
    int32_t child;
    FrameProc proc;
    int32_t z;
};
// Two frames per procedure, one shown normally and one for outfit 2: 23 and 25, then 24 and 26.
// All four are sent the same inventory; their opacity rules tell them apart.
constexpr WeaponSetsDef WEAPON_SETS[] = {
    {23, EqpWeaponSetsProc, 3},
    {25, EqpWeaponSetsProc, 3},
    {24, EqpWeaponSetsAquaticProc, 1},
    {26, EqpWeaponSetsAquaticProc, 1},
};

constexpr float ROW_SPACING = 5.0f;
// The aquatic row and its outfit-2 copy, in one band.
constexpr int32_t AQUATIC_ROWS[2][2] = {{11, 24}, {12, 26}};
constexpr float RIGHT_COLUMN = 200.0f;
constexpr float BANK_COLUMN = 150.0f;
constexpr float AQUATIC_BAND = 50.0f;
constexpr float WEAPON_TOP = 60.0f;
constexpr float OUTFIT_1_GAP = 25.0f;

// Indexes into m_fades, whose size must match.
enum EFade : uint32_t { FADE_P, FADE_Q, FADE_D };

// Which fade value sets each child's opacity.
enum EOpacity : uint32_t {
    OPACITY_NORMAL,       // 1 - max(d, p, q)
    OPACITY_OUTFIT_2,     // min(q, 1 - d)
    OPACITY_OUTFIT_1,     // min(p, 1 - d)
    OPACITY_NOT_OUTFIT_1, // 1 - max(d, p)
    OPACITY_DYE_1,        // min(d, p, 1 - q)
    OPACITY_DYE_0,        // min(d, 1 - p, 1 - q)
    OPACITY_DYE_2,        // min(d, 1 - p, q)
    OPACITY_DYE,          // d
    OPACITY_NOT_DYE,      // 1 - d
};

// Ties a child to its rule. A child missing from the table is left alone by Advance: the paper
// doll (10) and the dye mode switch (9) keep their opacity in every outfit.
struct ChildOpacity {
    int32_t child;
    EOpacity rule;
};

constexpr ChildOpacity OPACITIES[] = {
    {11, OPACITY_NORMAL},       {13, OPACITY_NORMAL},       {19, OPACITY_NORMAL},      {23, OPACITY_NORMAL},
    {24, OPACITY_NORMAL},       {12, OPACITY_OUTFIT_2},     {14, OPACITY_OUTFIT_2},    {20, OPACITY_OUTFIT_2},
    {25, OPACITY_OUTFIT_2},     {26, OPACITY_OUTFIT_2},     {15, OPACITY_OUTFIT_1},    {22, OPACITY_OUTFIT_1},
    {0, OPACITY_NOT_OUTFIT_1},  {5, OPACITY_NOT_OUTFIT_1},  {6, OPACITY_NOT_OUTFIT_1}, {7, OPACITY_NOT_OUTFIT_1},
    {21, OPACITY_NOT_OUTFIT_1}, {16, OPACITY_DYE_1},        {17, OPACITY_DYE_0},       {18, OPACITY_DYE_2},
    {3, OPACITY_DYE},           {4, OPACITY_DYE},           {8, OPACITY_DYE},          {27, OPACITY_NOT_DYE},
};

float Opacity(EOpacity rule, float p, float q, float d) {
    switch (rule) {
        case OPACITY_NORMAL:
            return 1.0f - std::max({d, p, q});
        case OPACITY_OUTFIT_2:
            return std::min(q, 1.0f - d);
        case OPACITY_OUTFIT_1:
            return std::min(p, 1.0f - d);
        case OPACITY_NOT_OUTFIT_1:
            return 1.0f - std::max(d, p);
        case OPACITY_DYE_1:
            return std::min({d, p, 1.0f - q});
        case OPACITY_DYE_0:
            return std::min({d, 1.0f - p, 1.0f - q});
        case OPACITY_DYE_2:
            return std::min({d, 1.0f - p, q});
        case OPACITY_DYE:
            return d;
        case OPACITY_NOT_DYE:
            return 1.0f - d;
    }
    // Reached only by a value outside the enum; such a child is hidden.
    return 0.0f;
}

// The art must hold four files; the parameter is a plain pointer, so the compiler does not check
// the length. Returns 0 if the frame could not be made.
FrameId MakeIconButton(FrameId parent, int32_t code, const uint32_t art[4], float size, int32_t z) {
    const FrameId button = FrameCreate(parent, 0x30, code, CtlBtnIconProc, nullptr);
    if (!button)
        return 0;
    CtlBtnIconSetFiles(button, art, size);
    FrameSetZOrder(button, z);
    return button;
}

// Accepts a button id of 0, so callers can pass the result of a child lookup unchecked.
void SetTooltip(FrameId button, uint32_t textId) {
    if (button)
        FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(textId), nullptr);
}

}  // namespace

namespace Ui::Equipment {

// The rate comes from the distance still to go, so each fade takes the full duration even when it
// is turned round halfway: from 0.5 back to 0 in 0.3 seconds gives about 1.67 per second, half the
// rate of a fade from 0 to 1.
void CFadeAnimator::SetTarget(float t) {
    target = t;
    rate = duration > 0.0f ? std::fabs(t - value) / duration : 0.0f;
    // Without a duration there is no rate to move by, so the value jumps to the target at once.
    if (duration <= 0.0f)
        value = t;
}

// Puts the value in place with no fade; the target moves along, so the next Step has nothing to
// do.
void CFadeAnimator::Set(float v) {
    value = v;
    target = v;
    rate = 0.0f;
}

// Moves towards the target and stops on it. At 0.9 with target 1, rate 3.33 and a slow frame of
// 0.1 seconds the move would be 0.333, and min holds the value at 1.
void CFadeAnimator::Step(float dt) {
    const float move = rate * dt;
    if (value < target)
        value = std::min(target, value + move);
    else if (value > target)
        value = std::max(target, value - move);
}

class IPageFrame {
protected:
    ~IPageFrame() = default;
};

// The page registers itself by address with the player, the inventory, the dye manager and the dye
// layout. Each registration is tracked by a pointer or a flag bit and must be undone exactly once,
// by Teardown or by the source's own shutdown notification, whichever comes first.
class CPageFrame final : public TFrame<CPageFrame, IPageFrame>,
                         public Ui::DyeUi::IToggleBtnNotify,
                         public CharClient::IPlayerNotify,
                         public CharClient::IInventoryNotify,
                         public IDyeManagerNotify,
                         public IDyeLayoutNotify {
public:
    // A bit is set only while the matching registration stands, so a source that has already shut
    // down is not asked to remove the page again.
    static constexpr uint32_t BIT_DYE_MGR_REGD = 1u << 0;
    static constexpr uint32_t BIT_DYE_LAYOUT_REGD = 1u << 1;

    CPageFrame() = default;
    // A copy would hold the same pointers and flags without being registered anywhere.
    CPageFrame(const CPageFrame&) = delete;
    CPageFrame& operator=(const CPageFrame&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        // The fades move only on advance messages, so without this the page would never change its
        // opacities.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        // The durations come before any registration below, because a fade started with duration 0
        // would jump.
        m_fades[FADE_P].duration = FADE_OUTFIT_SECONDS;
        m_fades[FADE_Q].duration = FADE_OUTFIT_SECONDS;
        m_fades[FADE_D].duration = FADE_DYE_SECONDS;
        // Creates the banks of the index range [first, end). A bank that fails is skipped; later
        // code looks each child up and copes with its absence.
        const auto createBanks = [self](size_t first, size_t end) {
            for (size_t i = first; i < end; ++i)
                if (const FrameId frame = FrameCreate(self, BANKS[i].styles, BANKS[i].child, EqpBankProc, nullptr))
                    FrameSetZOrder(frame, BANKS[i].z);
        };
        createBanks(0, BANKS_BEFORE_SEPARATORS);
        wchar separatorPath[FILE_ID_PATH_CHARS] = {};
        // One path serves all three separators. They are created even if it cannot be made, since
        // the layout counts on their height.
        if (!FileMakeIdPath(SEPARATOR_FILE, separatorPath))
            separatorPath[0] = 0;
        for (int32_t code : {CHILD_SEPARATOR_B, CHILD_SEPARATOR_A, CHILD_SEPARATOR_C}) {
            const FrameId frame = FrameCreate(self, 0x30, code, &Ui::SimpleImage::CSimpleImageFrame::Proc, nullptr);
            if (auto* image = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(frame)) {
                image->SetImage(separatorPath, SEPARATOR_ART);
                image->SetColor(SEPARATOR_COLOR);
            }
        }
        createBanks(BANKS_BEFORE_SEPARATORS, std::size(BANKS));
        for (const WeaponSetsDef& sets : WEAPON_SETS)
            if (const FrameId frame = FrameCreate(self, 0x30, sets.child, sets.proc, nullptr))
                FrameSetZOrder(frame, sets.z);
        if (const FrameId doll = FrameCreate(self, 0x30, CHILD_PAPER_DOLL, EqpPaperDollFrameProc, nullptr))
            FrameSetZOrder(doll, 0);
        FrameCreate(self, 0x30, CHILD_ATTRIBUTES, EqpAttributeListProc, nullptr);
        if (const FrameId dyePage = FrameCreate(self, 0x10, CHILD_DYE_PAGE, Ui::DyeUi::PageProc, nullptr))
            FrameSetZOrder(dyePage, Z_DYE);
        FrameCreate(self, 0x10, CHILD_EQUIPMENT_LIST, EqpEquipmentListProc, nullptr);
        MakeIconButton(self, EQP_PAGE_CHILD_OUTFIT_0, ART_OUTFIT_0, OUTFIT_BUTTON_SIZE, Z_OUTFIT);
        MakeIconButton(self, EQP_PAGE_CHILD_OUTFIT_1, ART_OUTFIT_1, OUTFIT_BUTTON_SIZE, Z_OUTFIT);
        FrameMouseEnable(self, MOUSE_BUTTON_BITS);

        // A character is looked for only when there is a player. With no inventory the page still
        // builds, its banks unfilled, until EQP_PAGE_MSG_SET_INVENTORY brings one.
        const CharClient::CContext* chars = CharClientContext();
        CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
        CharClient::CCharacter* character = player && chars ? chars->GetControlledCharacter() : nullptr;
        // Must come after the children above: SetInventory sends messages to the banks, weapon
        // sets, doll and list, and updates the two outfit buttons.
        if (CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr)
            SetInventory(inventory);

        m_player = player;
        if (m_player)
            m_player->RegisterNotify(this);
        // Two separate registrations with a bit each, as the manager and its layout report their
        // shutdown separately.
        if (CManager* dyes = UiGetDyeManager()) {
            dyes->AddNotify(this);
            m_flags |= BIT_DYE_MGR_REGD;
            dyes->GetLayout()->AddNotify(this);
            m_flags |= BIT_DYE_LAYOUT_REGD;
        }
        // Only logged; the page goes on without a player.
        if (!m_player)
            LogPrintf(LOG_ERROR, "Ui: the equipment page has no controlled player (m_playerRegd)");
        // While a transformation with its own model is active, the page gets no dye mode switch.
        // Layout checks for the child, so its absence is harmless there.
        if (!HasVisualTransformation())
            if (const FrameId mode = FrameCreate(self, MODE_STYLES, CHILD_DYE_MODE, Ui::DyeUi::ToggleModeProc, nullptr))
                FrameSetZOrder(mode, Z_DYE);

        // The create parameter carries a bare address. The class has several bases, so the cast is
        // needed to pass the address of the IToggleBtnNotify part and not that of the whole
        // object.
        if (const FrameId toggle = FrameCreate(self, TOGGLE_STYLES, EQP_PAGE_CHILD_ERASER, Ui::DyeUi::ToggleBtnProc,
                                               static_cast<Ui::DyeUi::IToggleBtnNotify*>(this))) {
            Ui::DyeUi::ToggleBtnSetAppearance(toggle, ERASER_TOGGLE);
            // Hidden by hand, since the opacity table is first applied by Advance, which needs an
            // inventory.
            FrameSetOpacity(toggle, 0.0f);
            FrameSetZOrder(toggle, Z_DYE);
        }
        if (const FrameId revert =
                MakeIconButton(self, EQP_PAGE_CHILD_DYE_REVERT, ART_DYE_REVERT, DYE_REVERT_SIZE, Z_DYE)) {
            // Disabled until OnLayoutChanged reports something to revert; OnLayoutReverted
            // disables it again.
            FrameEnable(revert, false);
            FrameSetOpacity(revert, 0.0f);
            SetTooltip(revert, TEXT_DYE_REVERT);
        }
    }

    // Undoes the registrations of Create and SetInventory. Pointers and flags are cleared as it
    // goes, so a second call finds nothing left to unregister.
    void Teardown() {
        if (m_player)
            m_player->UnregisterNotify(this);
        m_player = nullptr;
        if (m_inventory)
            m_inventory->UnregisterNotify(this, NOTIFY_NAME);
        m_inventory = nullptr;
        // The dye manager may be gone already, so both the pointer and the bits are checked.
        CManager* dyes = UiGetDyeManager();
        if (dyes && (m_flags & BIT_DYE_MGR_REGD))
            dyes->RemoveNotify(this);
        if (dyes && (m_flags & BIT_DYE_LAYOUT_REGD))
            dyes->GetLayout()->RemoveNotify(this);
        m_flags = 0;
        // Comes after the page has left the manager's listeners, so ending the preview does not
        // call back OnPreviewStopped on a page being torn down.
        if (dyes && dyes->IsPreviewing())
            dyes->StopPreview();
    }

    // Content building and advance messages are handled here; everything else goes to
    // WidgetRouteChildAndLayout with this page as its target.
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                DrawDecorations(*rec);
            return;
        }
        if (msgId != FRAME_MSG_ADVANCE) {
            WidgetRouteChildAndLayout(this, msgId, p1);
            return;
        }
        // Without an inventory the fades stand still and no opacity is applied.
        const float* dt = p1.As<const float>();
        if (m_inventory && dt)
            Advance(*dt);
    }

    // The page has no size of its own and takes all the room it is offered.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {query->availableWidth, query->availableHeight};
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        // A null parameter is allowed and detaches the page from its current inventory.
        if (hdr.msgId == EQP_PAGE_MSG_SET_INVENTORY)
            SetInventory(p1.As<CharClient::CInventory>());
        else if (hdr.msgId >= FRAME_MSG_EX)
            LogPrintf(LOG_ERROR, "Ui: the equipment page has no message %u", hdr.msgId);
    }

    void GetFades(float* p, float* q, float* d) const {
        *p = m_fades[FADE_P].value;
        *q = m_fades[FADE_Q].value;
        *d = m_fades[FADE_D].value;
    }

    // IPlayerNotify
    void OnPlayerDestroyed(CharClient::CPlayer* player) override {
        if (player != m_player)
            return;
        // The pointer must be dropped here, or Teardown would later call into a destroyed player.
        m_player->UnregisterNotify(this);
        m_player = nullptr;
    }

    // IInventoryNotify
    void OnInventoryDestroyed(CharClient::ICharacter* character) override {
        (void)character;
        if (!m_inventory)
            return;
        // With the pointer cleared, Advance stops and the fades stay where they are until another
        // inventory is set.
        m_inventory->UnregisterNotify(this, NOTIFY_NAME);
        m_inventory = nullptr;
    }
    void OnOutfitChanged(CharClient::ICharacter* character, uint32_t oldOutfit) override {
        (void)character, (void)oldOutfit;
        if (!m_inventory)
            return;
        // The new outfit is read from the inventory, as the notification carries only the old one.
        // Outfits 0 and 3 send both p and q to 0 and so look alike; going from 1 to 2 lowers p
        // while q rises.
        const uint32_t outfit = m_inventory->GetActiveOutfit();
        m_fades[FADE_P].SetTarget(outfit == 1 ? 1.0f : 0.0f);
        m_fades[FADE_Q].SetTarget(outfit == 2 ? 1.0f : 0.0f);
        UpdateOutfitButtons();
    }

    // IDyeManagerNotify
    void OnPreviewStarted() override { m_fades[FADE_D].SetTarget(1.0f); }
    void OnPreviewStopped() override { m_fades[FADE_D].SetTarget(0.0f); }
    void OnEraserActivated() override {
        // State 0 is the eraser switched on, the same reading as in OnToggled. These two callbacks
        // keep the button in step when something other than the button changes the eraser.
        Ui::DyeUi::ToggleBtnSetState(FrameGetChild(ThisFrame(), EQP_PAGE_CHILD_ERASER), 0);
    }
    void OnEraserDeactivated() override {
        Ui::DyeUi::ToggleBtnSetState(FrameGetChild(ThisFrame(), EQP_PAGE_CHILD_ERASER), 1);
    }

    // IToggleBtnNotify: the eraser toggle.
    void OnToggled(uint32_t state) override {
        CManager* dyes = UiGetDyeManager();
        if (!dyes)
            return;
        if (state == 0)
            dyes->ActivateEraser();
        else
            dyes->DeactivateEraser();
    }
    void OnDyeManagerShutdown() override {
        if (!(m_flags & BIT_DYE_MGR_REGD))
            return;
        // The bit is cleared first, so Teardown will not remove this listener a second time.
        m_flags &= ~BIT_DYE_MGR_REGD;
        if (CManager* dyes = UiGetDyeManager())
            dyes->RemoveNotify(this);
    }

    // IDyeLayoutNotify
    void OnLayoutReverted() override { FrameEnable(FrameGetChild(ThisFrame(), EQP_PAGE_CHILD_DYE_REVERT), false); }
    void OnLayoutChanged() override { FrameEnable(FrameGetChild(ThisFrame(), EQP_PAGE_CHILD_DYE_REVERT), true); }
    void OnLayoutShutdown() override {
        // Stricter than the manager's shutdown: this call without a registration is reported as an
        // error before it is ignored.
        ASSERTMSG(m_flags & BIT_DYE_LAYOUT_REGD, "m_flags.TestBit(BIT_DYE_LAYOUT_REGD)");
        if (!(m_flags & BIT_DYE_LAYOUT_REGD))
            return;
        m_flags &= ~BIT_DYE_LAYOUT_REGD;
        if (CManager* dyes = UiGetDyeManager())
            dyes->GetLayout()->RemoveNotify(this);
    }

private:
    // Hands the inventory to the children, moves the registration over and puts the fades straight
    // into their final state. Null only detaches: the children are sent nothing.
    void SetInventory(CharClient::CInventory* inventory) {
        // A bank takes its slots once.
        if (inventory && !m_banksReady) {
            // Stays set for the life of the page. A later inventory reaches the weapon sets, the
            // doll and the list, but not the banks.
            m_banksReady = true;
            for (const BankDef& bank : BANKS) {
                // The setup record lives only for this iteration, while the slot array it points
                // to is static.
                const EqpBankSetup setup = {inventory, bank.slots, bank.count};
                if (const FrameId frame = FrameGetChild(ThisFrame(), bank.child))
                    FrameSendMsg(frame, EQP_BANK_MSG_SETUP, &setup, nullptr);
            }
        }
        if (inventory) {
            for (const WeaponSetsDef& sets : WEAPON_SETS)
                if (const FrameId frame = FrameGetChild(ThisFrame(), sets.child))
                    FrameSendMsg(frame, EQP_WEAPONS_MSG_SETUP, inventory, nullptr);
            if (const FrameId doll = FrameGetChild(ThisFrame(), CHILD_PAPER_DOLL))
                FrameSendMsg(doll, EQP_DOLL_FRAME_MSG_SET_CHARACTER, inventory->GetOwnerCharacter(), nullptr);
            EqpEquipmentListSetInventory(FrameGetChild(ThisFrame(), CHILD_EQUIPMENT_LIST), inventory);
        }
        // Unregistering before registering keeps a single registration even when the same
        // inventory is set again.
        if (m_inventory)
            m_inventory->UnregisterNotify(this, NOTIFY_NAME);
        m_inventory = inventory;
        if (m_inventory)
            m_inventory->RegisterNotify(this, NOTIFY_NAME);
        // Set and not SetTarget: the page opens in its current outfit and dye mode, with no fade
        // to get there. No inventory counts as outfit 0.
        const uint32_t outfit = m_inventory ? m_inventory->GetActiveOutfit() : 0;
        m_fades[FADE_P].Set(outfit == 1 ? 1.0f : 0.0f);
        m_fades[FADE_Q].Set(outfit == 2 ? 1.0f : 0.0f);
        const CManager* dyes = UiGetDyeManager();
        m_fades[FADE_D].Set(dyes && dyes->IsPreviewing() ? 1.0f : 0.0f);
        if (m_inventory)
            UpdateOutfitButtons();
    }

    // The first button works in outfit 1 and, when MissionIsPvpMap() holds, also in outfits 2 and
    // 3; the second works in every outfit but 1. In outfit 2 elsewhere the first is therefore
    // disabled and the second enabled. The tooltip is set along with the state so that the two
    // always agree.
    void UpdateOutfitButtons() const {
        ASSERTMSG(m_inventory, "m_inventoryRegd");
        if (!m_inventory)
            return;
        const uint32_t o = m_inventory->GetActiveOutfit();
        const bool first = o == 1 || ((o == 2 || o == 3) && MissionIsPvpMap());
        const bool second = o != 1;
        const FrameId b1 = FrameGetChild(ThisFrame(), EQP_PAGE_CHILD_OUTFIT_0);
        const FrameId b2 = FrameGetChild(ThisFrame(), EQP_PAGE_CHILD_OUTFIT_1);
        FrameEnable(b1, first);
        SetTooltip(b1, first ? TEXT_OUTFIT_0_ON : TEXT_OUTFIT_0_OFF);
        FrameEnable(b2, second);
        SetTooltip(b2, second ? TEXT_OUTFIT_1_ON : TEXT_OUTFIT_1_OFF);
    }

    void Advance(float dt) {
        // All three values are stepped before any is used, so the children of one frame get
        // opacities from the same moment and cross-fading pairs stay matched.
        for (CFadeAnimator& fade : m_fades)
            fade.Step(dt);
        const float p = m_fades[FADE_P].value;
        const float q = m_fades[FADE_Q].value;
        const float d = m_fades[FADE_D].value;
        for (const ChildOpacity& entry : OPACITIES)
            if (const FrameId child = FrameGetChild(ThisFrame(), entry.child))
                FrameSetOpacity(child, Opacity(entry.rule, p, q, d));
        // The aquatic band is drawn as page content with an opacity taken from its children, so it
        // has to be redrawn after they change.
        FrameInvalidateContent(ThisFrame());
    }

public:
    // Handles clicks on the outfit buttons and the dye revert button. An outfit click only sends a
    // request; the fades and buttons change when OnOutfitChanged arrives.
    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        if (rec.childCode == EQP_PAGE_CHILD_OUTFIT_0 || rec.childCode == EQP_PAGE_CHILD_OUTFIT_1) {
            // The inventory is looked up at the click from the character then controlled, not
            // taken from m_inventory.
            const CharClient::CContext* chars = CharClientContext();
            CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
            if (CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr)
                inventory->RequestSetActiveOutfit(rec.childCode == EQP_PAGE_CHILD_OUTFIT_0 ? 0 : 1);
        } else if (rec.childCode == EQP_PAGE_CHILD_DYE_REVERT) {
            CManager* dyes = UiGetDyeManager();
            // Nothing is reverted when the layout has no changes.
            if (dyes && dyes->GetLayout()->IsChanged())
                dyes->GetLayout()->RevertAll();
        }
    }

    // A child at the top of m, centred or at the left, at its native size
    // within m's width (or the fixed width), consuming its height.
    void PlaceTop(int32_t code, RectF* m, bool consume, float fixedWidth = 0.0f) const {
        // A missing child takes no height, so those below move up. With consume false, m is left
        // as it was and the next child lands in the same place, which is how the banks of
        // different outfits are stacked.
        const FrameId child = FrameGetChild(ThisFrame(), code);
        if (!child)
            return;
        // The y axis points up, with y1 as the top. In an area 100 to 250 wide and 0 to 500 high,
        // a child of 120 by 40 goes to x = (100 + 250 - 120) / 2 = 115 and y = 500 - 40 = 460, and
        // consuming it lowers y1 to 460.
        const float width = m->x1 - m->x0;
        const Vec2 native = FrameMeasureNativeSize(child, {fixedWidth > 0.0f ? fixedWidth : width, m->y1 - m->y0});
        const float w = fixedWidth > 0.0f ? fixedWidth : native.x;
        const float x = fixedWidth > 0.0f ? m->x0 : (m->x0 + m->x1 - w) / 2.0f;
        FrameSetPlacement(child, {x, m->y1 - native.y}, {w, native.y});
        if (consume)
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, m, native.y);
    }

    // A separator at its fixed size, centred at the top of m, consuming its height.
    void PlaceSeparator(int32_t code, RectF* m) const {
        if (const FrameId child = FrameGetChild(ThisFrame(), code))
            FrameSetPlacement(child, {(m->x0 + m->x1 - SEPARATOR_SIZE.x) / 2.0f, m->y1 - SEPARATOR_SIZE.y},
                              SEPARATOR_SIZE);
        // Unlike in PlaceTop, the height is taken even if the separator is missing, so the spacing
        // below does not change.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, m, SEPARATOR_SIZE.y);
    }

    // A child's rect in the page's coordinates.
    RectF ChildRect(int32_t code) const {
        // A missing child gives an all-zero rect, so callers check for the child first.
        const FrameId child = FrameGetChild(ThisFrame(), code);
        return child ? FrameRectToClient(ThisFrame(), FrameGetRect(child)) : RectF{};
    }

    // The doll's base under the paper doll and the band behind the aquatic row.
    void DrawDecorations(const FrameBuildContentRec& rec) const {
        (void)rec;
        const FrameId self = ThisFrame();
        if (FrameGetChild(self, CHILD_PAPER_DOLL)) {
            const RectF doll = ChildRect(CHILD_PAPER_DOLL);
            // The base is centred on the doll's lower edge, moved 32 right and 25 up. For a doll
            // from x 297 to 816 with its bottom at 0, the centre is (588.5, 25) and the picture
            // covers 438.5 to 738.5 across and -7 to 57 in height.
            const float cx = (doll.x0 + doll.x1) / 2.0f + ART_DOLL_BASE_SHIFT;
            const float cy = doll.y0 + ART_DOLL_BASE_RISE;
            WidgetDrawFilePicture(self, ART_DOLL_BASE, UI_SHADER_TEXTURED, ART_DOLL_BASE_TEXTURE,
                                  {cx - ART_DOLL_BASE_SIZE.x / 2.0f, cy - ART_DOLL_BASE_SIZE.y / 2.0f,
                                   cx + ART_DOLL_BASE_SIZE.x / 2.0f, cy + ART_DOLL_BASE_SIZE.y / 2.0f},
                                  0);
        }
        // Bank 11 and weapon set 24 are the two ends of the row, left and right; the band spans
        // from one to the other. The outfit 2 copies, 12 and 26, are placed in the same layout
        // band and need no picture of their own.
        const FrameId a = FrameGetChild(self, 11);
        const FrameId b = FrameGetChild(self, 24);
        if (!a || !b)
            return;
        const RectF ra = ChildRect(11);
        const RectF rb = ChildRect(24);
        const float height = std::max(FrameGetNativeSize(a).y, FrameGetNativeSize(b).y);
        const float bottom = std::min(ra.y0, rb.y0);
        const RectF band = {ra.x0, bottom, rb.x1, bottom + height};
        RectF model;
        MathRectMapExtent(&model, band, ART_AQUATIC_BAND_TEXTURE, ART_AQUATIC_BAND_INNER);
        wchar path[FILE_ID_PATH_CHARS] = {};
        if (!FileMakeIdPath(ART_AQUATIC_BAND, path))
            return;
        // The stronger of the two copies counts, so the band shows in outfit 0 and in outfit 2
        // alike. In outfit 1 and in dye mode both are at 0 and the band vanishes with them.
        const float opacity = std::clamp(std::max(FrameGetOpacity(a), FrameGetOpacity(FrameGetChild(self, 12))), 0.0f, 1.0f);
        WidgetPicture picture = {};
        picture.layer = 0;
        picture.file0 = path;
        picture.shader = UI_SHADER_TEXTURED;
        picture.rect = model;
        // Opacity goes into the alpha byte over plain white: 0.5 gives 127, hence 0x7FFFFFFF. The
        // clamp above keeps the product within 0 to 255, so the shift cannot spill or wrap.
        picture.color = (static_cast<uint32_t>(255.0f * opacity) << 24) | 0x00FFFFFFu;
        picture.materialSize = ART_AQUATIC_BAND_TEXTURE;
        WidgetDrawPictureOf(self, picture);
    }

    // Places two groups from the top down: the right column with attributes, small slots and the
    // aquatic row, then the column beside the doll with armour and weapons. Each placement works
    // on what the one before left over, so the order of calls is the order on screen.
    void LayoutBanks(const FrameLayoutRec& rec) const {
        RectF m = {rec.width - RIGHT_COLUMN, 0.0f, rec.width, rec.height};
        if (const FrameId list = FrameGetChild(ThisFrame(), CHILD_ATTRIBUTES)) {
            const float h = FrameMeasureNativeSize(list, {m.x1 - m.x0, m.y1 - m.y0}).y;
            FrameSetPlacement(list, {m.x0, m.y1 - h}, {m.x1 - m.x0, h});
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, h);
        }
        // The attribute list uses the full 200; the rest is narrowed to 150 about the same centre.
        // On a page 1000 wide, 800 to 1000 becomes 825 to 975.
        const float centre = (m.x0 + m.x1) / 2.0f;
        m.x0 = centre - BANK_COLUMN / 2.0f;
        m.x1 = centre + BANK_COLUMN / 2.0f;
        PlaceSeparator(CHILD_SEPARATOR_B, &m);
        // Banks 13 and 14 are the same six positions in two outfits and share one place. Only the
        // second call consumes, so the height is taken once.
        PlaceTop(13, &m, false);
        PlaceTop(14, &m, true);
        PlaceSeparator(CHILD_SEPARATOR_C, &m);
        PlaceTop(21, &m, true);
        PlaceSeparator(CHILD_SEPARATOR_A, &m);
        // Both aquatic rows are centred in this one band of fixed height, one over the other.
        const RectF band = {m.x0, m.y1 - AQUATIC_BAND, m.x1, m.y1};
        for (const int32_t(&row)[2] : AQUATIC_ROWS)
            SizingPlaceRow(ThisFrame(), band, row, 2, FRAME_MARGINS_PLACE_CENTER, FRAME_MARGINS_PLACE_CENTER,
                           ROW_SPACING, false, nullptr);

        RectF r = {0.0f, 0.0f, rec.width, rec.height};
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &r, LIST_COLUMN);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &r, DOLL_LEFT);
        // Copies a, b and c of the same area let the normal, dye and outfit 1 columns each start
        // 60 below the top. Since they start level, the armour stays put while one copy fades into
        // another.
        RectF a = r;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &a, WEAPON_TOP);
        PlaceTop(19, &a, false, WEAPON_COLUMN);
        PlaceTop(20, &a, true, WEAPON_COLUMN);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &a, OUTFIT_1_GAP);
        // Weapon sets 23 and 25 share a place; nothing follows them here, so neither consumes.
        PlaceTop(23, &a, false, WEAPON_COLUMN);
        PlaceTop(25, &a, false, WEAPON_COLUMN);
        RectF b = r;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &b, WEAPON_TOP);
        // The three dye copies, one per outfit, lie on the same spot; their opacity rules let only
        // the one of the active outfit through once the fades have settled.
        for (int32_t code : {17, 18, 16})
            PlaceTop(code, &b, false, WEAPON_COLUMN);
        RectF c = r;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &c, WEAPON_TOP);
        PlaceTop(15, &c, true, WEAPON_COLUMN);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &c, OUTFIT_1_GAP);
        PlaceTop(22, &c, false, WEAPON_COLUMN);
    }

    // Places the banks first and then the rest of the page. The area r repeats the margins of
    // LayoutBanks, so the two must be changed together.
    void Layout(const FrameLayoutRec& rec) const {
        const FrameId self = ThisFrame();
        LayoutBanks(rec);
        RectF r = {0.0f, 0.0f, rec.width, rec.height};
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &r, LIST_COLUMN);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &r, DOLL_LEFT);
        // The dye page and the equipment list fill the same strip on the left; one has opacity d
        // and the other 1 - d, so they swap as dye mode fades in or out.
        if (const FrameId dyePage = FrameGetChild(self, CHILD_DYE_PAGE))
            FrameSetPlacement(dyePage, {0.0f, 0.0f}, {DYE_PAGE_WIDTH, rec.height});
        if (const FrameId list = FrameGetChild(self, CHILD_EQUIPMENT_LIST))
            FrameSetPlacement(list, {0.0f, 0.0f}, {DYE_PAGE_WIDTH, rec.height});
        if (const FrameId mode = FrameGetChild(self, CHILD_DYE_MODE)) {
            const Vec2 size = FrameMeasureNativeSize(mode, {r.x1 - r.x0, r.y1 - r.y0});
            FrameSetPlacement(mode, {r.x0, r.y1 - size.y}, size);
        }
        // The toggle and the revert button are each measured from a fresh copy of r, so neither
        // shifts the other or the doll: 20 below the top, at 80 and 50 from the left of r.
        RectF toggle = r;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &toggle, TOGGLE_LEFT);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &toggle, REVERT_TOP);
        if (const FrameId button = FrameGetChild(self, EQP_PAGE_CHILD_ERASER)) {
            const Vec2 size = FrameMeasureNativeSize(button, {toggle.x1 - toggle.x0, toggle.y1 - toggle.y0});
            FrameSetPlacement(button, {toggle.x0, toggle.y1 - size.y}, size);
        }
        RectF revert = r;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &revert, REVERT_LEFT);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &revert, REVERT_TOP);
        if (const FrameId button = FrameGetChild(self, EQP_PAGE_CHILD_DYE_REVERT))
            FrameSetPlacement(button, {revert.x0, revert.y1 - DYE_REVERT_SIZE}, {DYE_REVERT_SIZE, DYE_REVERT_SIZE});
        // The doll starts past the weapon column but is then widened by 32 on both sides, reaching
        // under its neighbours. On a page 1000 wide it runs from 265 + 64 - 32 = 297 to 1000 - 216
        // + 32 = 816.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &r, WEAPON_COLUMN);
        r.x0 -= DOLL_WIDEN;
        r.x1 += DOLL_WIDEN;
        constexpr int32_t OUTFIT_ROW[] = {EQP_PAGE_CHILD_OUTFIT_0, EQP_PAGE_CHILD_OUTFIT_1};
        // The outfit buttons are centred at the top of the same widened area, so they stay in line
        // with the doll.
        SizingPlaceRow(self, r, OUTFIT_ROW, 2, FRAME_MARGINS_PLACE_TOP, FRAME_MARGINS_PLACE_CENTER, 0.0f, false,
                       nullptr);
        // On a page too narrow for the columns x1 can fall below x0; the size is then held at 0
        // and never goes negative.
        if (const FrameId doll = FrameGetChild(self, CHILD_PAPER_DOLL))
            FrameSetPlacement(doll, {r.x0, r.y0}, {std::max(r.x1 - r.x0, 0.0f), std::max(r.y1 - r.y0, 0.0f)});
    }

private:
    // The controlled character wears a transformation with its own model.
    static bool HasVisualTransformation() {
        // Any missing link, from the client context to the active transformation, counts as no
        // transformation. One without a model of its own counts as none too.
        const CharClient::CContext* chars = CharClientContext();
        const CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
        const CharClient::CTransformationMgr* transformations = character ? character->GetTransformationMgr() : nullptr;
        const Content::CTransformationDef* active =
            transformations ? transformations->GetActiveTransformation(nullptr) : nullptr;
        return active && active->m_Model;
    }

    // Neither pointer is owned. Each is non-null only while the page is registered with that
    // object, and both are cleared by its destruction notification or by Teardown.
    CharClient::CInventory* m_inventory = nullptr;
    CharClient::CPlayer* m_player = nullptr;
    uint32_t m_flags = 0;
    CFadeAnimator m_fades[3];
    bool m_banksReady = false;
};

}  // namespace Ui::Equipment

int32_t EqpPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Equipment::CPageFrame::Proc(hdr, p1, p2);
}

// The outputs are zeroed first, so an id with no page behind it reads as outfit 0 without dye
// mode. All three pointers are written without a check and must be valid.
void EqpPageGetFades(FrameId page, float* p, float* q, float* d) {
    *p = *q = *d = 0.0f;
    if (const Ui::Equipment::CPageFrame* object = Ui::Equipment::CPageFrame::FromFrameId(page))
        object->GetFades(p, q, d);
}
