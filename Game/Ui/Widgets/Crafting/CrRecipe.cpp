/*
 * Drives a recipe page with its crafting buttons, and a titlebar that shows progress in one
 * crafting discipline. CRecipePage::Show rebuilds the page's children and hands the manager and
 * recipe to CButtonGroup, whose clicks become Craft or CancelCrafting calls on the manager. The
 * manager and the character's inventory call back, and the group then recomputes how many items
 * can be made and updates its text and buttons. CCraftingTitlebar listens to a crafting manager
 * too and passes experience on to CExperienceBar, which animates towards it. Listeners keep raw
 * pointers to what they listen to, so a registration has to be undone before either side goes
 * away.
 */
#include "Game/Ui/Widgets/Crafting/Crafting.h"

#include "Core/Basics/Ref.h"
#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace Ui::Crafting {

namespace {

// Inventory registrations are made and removed under this label, so both calls must use the same
// one.
constexpr const wchar* LABEL_GROUP = u"RecipePage";
constexpr float PAGE_WIDTH = 485.0f;
constexpr float PAGE_HEIGHT = 560.0f;
constexpr uint32_t PAGE_BACKGROUND = 193721;
constexpr uint32_t RECIPE_PAGE_TYPES = 3;
// Layout and NativeSize of the button group both use this width and the quantity minimum below;
// changing one use alone would make the measured size disagree with the placed one.
constexpr float WIDE_BUTTON = 125.0f;
constexpr float QUANTITY_MIN_WIDTH = 33.0f;
// Seconds an arrow is held before it starts repeating, and then the seconds between repeated
// steps.
constexpr float REPEAT_DELAY = 0.5f;
constexpr float REPEAT_STEP = 0.1f;
constexpr uint32_t BUTTON_MSG_IS_DOWN = CTL_BTN_MSG_GET_PUSHED;
constexpr uint32_t BUTTON_MSG_CLICK = CTL_BTN_MSG_CLICK;
// At this rating there is no next level to measure against, so the experience bar is shown full.
constexpr uint32_t MAX_RATING = 400;
constexpr float BAR_MAX_WIDTH = 250.0f;
constexpr float ARROW_ART = 32.0f;

// A quantity arrow: the region of its 32-unit art, which is also its size.
void SetArrowArt(FrameId button, const uint32_t files[4], const RectF& region) {
    wchar paths[4][FILE_ID_PATH_CHARS] = {};
    CtlBtnIconParams params = {ARROW_ART, ARROW_ART, region, {}};
    // A zero file id, or one that yields no path, leaves that icon as the null set by the
    // initializer above.
    for (uint32_t i = 0; i < 4; ++i)
        if (files[i] && FileMakeIdPath(files[i], paths[i]))
            params.icons[i] = paths[i];
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_ART, &params, nullptr);
}

void SetLabel(FrameId button, const wchar* coded) {
    FrameSendMsg(button, CTL_BTN_MSG_SET_LABEL, coded, nullptr);
}

// The manager argument is not used: the inventory is that of the character the client controls at
// the time of the call. The result is null when there is no context, no controlled character or no
// inventory, and callers must allow for that.
CharClient::IInventory* InventoryOf(CharClient::CCraftingMgr*) {
    const CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    return character ? character->GetInventory() : nullptr;
}

}  // namespace

// CButtonGroup

CButtonGroup::~CButtonGroup() {
    Unregister();
}

// Clears both pointers after removing the listeners, so a second call does nothing. Init relies on
// this when it switches managers, and the destructor when a destroy callback has already dropped
// one of them.
void CButtonGroup::Unregister() {
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
    if (m_inventory)
        m_inventory->UnregisterNotify(this, LABEL_GROUP);
    m_craftingMgr = nullptr;
    m_inventory = nullptr;
}

void CButtonGroup::Create(const FrameParam*) {}

// Does the real setup, since Create is empty. It may be called again with another recipe or
// manager: listeners move only when the manager changes, while the child frames are rebuilt each
// time.
void CButtonGroup::Init(CharClient::CCraftingMgr* mgr, const Content::CCraftingRecipeDef* recipe) {
    ASSERTMSG(mgr, "craftingMgr");
    ASSERTMSG(recipe, "recipeDef");
    // Set outside the manager check so that a new recipe under the same manager still takes
    // effect, and before Refresh, which counts crafts for it.
    m_recipe = recipe;
    if (mgr != m_craftingMgr) {
        Unregister();
        m_craftingMgr = mgr;
        if (mgr)
            mgr->AddNotify(this);
        m_inventory = InventoryOf(mgr);
        if (m_inventory)
            m_inventory->RegisterNotify(this, LABEL_GROUP);
    }
    const FrameId self = ThisFrame();
    // Old children go first because the new ones reuse their codes. The loop needs the codes from
    // dismiss to quantity to stay contiguous, as does the one in NativeSize.
    for (int32_t code = GROUP_CHILD_DISMISS; code <= GROUP_CHILD_QUANTITY; ++code)
        if (const FrameId old = FrameGetChild(self, code))
            FrameDestroy(old);
    const uint32_t decrease[4] = {110748, 110747, 110749, 110748};
    const uint32_t increase[4] = {110751, 110750, 110752, 110751};
    FrameId button = FrameCreate(self, 0x830, GROUP_CHILD_DECREASE, CtlBtnIconProc, nullptr);
    SetArrowArt(button, decrease, {16.0f, 0.0f, 32.0f, 32.0f});
    FrameSetZOrder(button, 3);
    button = FrameCreate(self, 0x830, GROUP_CHILD_INCREASE, CtlBtnIconProc, nullptr);
    SetArrowArt(button, increase, {0.0f, 0.0f, 16.0f, 32.0f});
    FrameSetZOrder(button, 3);
    FrameSetZOrder(FrameCreate(self, 0x30, GROUP_CHILD_DISMISS, CtlBtnStandardProc, TextEncodeId(47251)), 0);
    FrameSetZOrder(FrameCreate(self, 0x30, GROUP_CHILD_CRAFT, CtlBtnStandardProc, TextEncodeId(49482)), 2);
    // Created without a label, because its text contains the craftable count; the Refresh at the
    // end of this method fills it in.
    FrameSetZOrder(FrameCreate(self, 0x30, GROUP_CHILD_CRAFT_ALL, CtlBtnStandardProc, nullptr), 1);
    const FrameId edit = FrameCreate(self, 0x40030, GROUP_CHILD_QUANTITY, CtlEditBoxProc, nullptr);
    FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, 4u, nullptr);
    // Starts at one craft, and Refresh then clamps it: with nothing craftable the field goes to 0.
    // Refresh must come last, as it looks up the children made above.
    CtlEditSetText(edit, u"1");
    Refresh();
}

// Yields 0 without a manager or recipe, so after the manager is gone the next clamp brings the
// quantity down to 0.
uint32_t CButtonGroup::Craftable() const {
    return m_craftingMgr && m_recipe ? m_craftingMgr->GetMaxCraftCount(m_recipe) : 0;
}

// The edit field is where the quantity lives; no separate number is kept, so what the player typed
// and what the code set are read the same way. Eight characters leave room for the four the field
// accepts plus the terminator.
uint32_t CButtonGroup::GetQuantity() const {
    wchar text[8] = {};
    CtlEditGetText(FrameGetChild(ThisFrame(), GROUP_CHILD_QUANTITY), 8, text);
    return ReadQuantity(text);
}

// Writes the number to the field and adjusts the buttons that depend on it. It does not clamp, so
// callers must pass a value within the craftable count.
void CButtonGroup::SetQuantity(uint32_t quantity) {
    const FrameId self = ThisFrame();
    wchar current[8] = {};
    CtlEditGetText(FrameGetChild(self, GROUP_CHILD_QUANTITY), 8, current);
    wchar text[16];
    StrPrintf(text, 16, u"%u", quantity);
    // Compares text, not numbers: an unchanged field is left alone, and so are the buttons. A
    // caller that needs the buttons updated even then must do it itself, as ChildNotify does for
    // Craft.
    if (StrCmp(text, current) == 0)
        return;
    CtlEditSetText(FrameGetChild(self, GROUP_CHILD_QUANTITY), text);
    // While a craft runs, Refresh has locked the controls and Craft acts as the cancel button.
    // Progress callbacks still change the number through here, and must not unlock or disable
    // anything.
    if (Crafting())
        return;
    FrameEnable(FrameGetChild(self, GROUP_CHILD_CRAFT), quantity != 0);
    FrameEnable(FrameGetChild(self, GROUP_CHILD_DECREASE), quantity != 0);
    FrameEnable(FrameGetChild(self, GROUP_CHILD_INCREASE), quantity < Craftable());
}

void CButtonGroup::Clamp() {
    const uint32_t craftable = Craftable();
    const uint32_t quantity = GetQuantity();
    // With 5 craftable, a typed 12 becomes 5 and a typed 3 stays 3. The in-range case still goes
    // through SetQuantity so that the text is rewritten in plain decimal form if it differs.
    if (quantity > craftable)
        SetQuantity(craftable);
    else
        SetQuantity(quantity);
}

// Brings labels, quantity and button states in line with the manager. Call it whenever the recipe,
// the ingredients or the crafting state may have changed.
void CButtonGroup::Refresh() {
    const FrameId self = ThisFrame();
    SetLabel(FrameGetChild(self, GROUP_CHILD_CRAFT_ALL),
                  TextEncodeIdArgs(49026, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, Craftable())}));
    // Has to run before the enabling below, because SetQuantity may switch some of the same
    // buttons; the states set here are the ones that remain.
    Clamp();
    const bool crafting = Crafting();
    for (const int32_t code :
         {GROUP_CHILD_DISMISS, GROUP_CHILD_CRAFT_ALL, GROUP_CHILD_QUANTITY, GROUP_CHILD_DECREASE, GROUP_CHILD_INCREASE})
        FrameEnable(FrameGetChild(self, code), !crafting);
    const FrameId craft = FrameGetChild(self, GROUP_CHILD_CRAFT);
    SetLabel(craft, TextEncodeId(crafting ? 49022 : 49482));
    // Stays enabled in both states: during a craft this button cancels it, and otherwise a click
    // with quantity 0 is ignored in ChildNotify.
    FrameEnable(craft, true);
}

// Killing timer 0 first means another click on an arrow starts the full delay again instead of
// leaving an earlier timer running.
void CButtonGroup::RestartRepeat() {
    FrameTimerKill(ThisFrame(), 0);
    FrameTimerSet(ThisFrame(), 0, REPEAT_DELAY);
}

void CButtonGroup::Step(int32_t code) {
    const uint32_t quantity = GetQuantity();
    if (code == GROUP_CHILD_DECREASE) {
        if (quantity)
            SetQuantity(quantity - 1);
    } else {
        // Going up stops at the craftable count: with 3 craftable, a step from 2 gives 3 and a
        // step from 3 stays at 3. Going down stops at 0, which also keeps the unsigned subtraction
        // above from wrapping.
        SetQuantity(std::min(quantity + 1, Craftable()));
    }
}

void CButtonGroup::ChildNotify(const FrameNotifyRec& rec) {
    const FrameId self = ThisFrame();
    if (rec.childCode == GROUP_CHILD_QUANTITY) {
        if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED) {
            Clamp();
            // When the player types a valid number, the field already holds the text SetQuantity
            // would write, so it returns before touching any button. Changing 0 to 5 by hand
            // therefore needs this line to enable Craft.
            if (!Crafting())
                FrameEnable(FrameGetChild(self, GROUP_CHILD_CRAFT), GetQuantity() != 0);
        }
        return;
    }
    if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    switch (rec.childCode) {
        case GROUP_CHILD_DISMISS:
            if (auto* notify = static_cast<IButtonGroupNotify*>(GetNotify()))
                notify->Dismissed();
            FrameEnable(FrameGetChild(self, GROUP_CHILD_DISMISS), false);
            break;
        case GROUP_CHILD_CRAFT_ALL:
            // The quantity must be set before the simulated click, because the Craft case reads it
            // back from the field.
            SetQuantity(Craftable());
            FrameSendMsg(FrameGetChild(self, GROUP_CHILD_CRAFT), BUTTON_MSG_CLICK, nullptr, nullptr);
            break;
        case GROUP_CHILD_CRAFT:
            if (!m_craftingMgr)
                break;
            // One button does both jobs: it cancels while a craft runs and starts one otherwise. A
            // quantity of 0 sends nothing to the manager.
            if (Crafting()) {
                m_craftingMgr->CancelCrafting();
            } else {
                ASSERTMSG(FrameGetChild(self, GROUP_CHILD_QUANTITY), "frameId");
                if (const uint32_t quantity = GetQuantity())
                    m_craftingMgr->Craft(m_recipe, quantity);
            }
            break;
        case GROUP_CHILD_DECREASE:
        case GROUP_CHILD_INCREASE:
            if (rec.childCode == GROUP_CHILD_INCREASE || GetQuantity())
                Step(rec.childCode);
            // The click itself makes one step at once; this arms the delay after which
            // FrameMessage starts the repeat, if the arrow is still held.
            RestartRepeat();
            break;
        default:
            break;
    }
}

// Runs per frame after the repeat delay has passed. It polls the arrows for being held down rather
// than waiting for a release event, and ends the repeat by unregistering itself when neither is.
void CButtonGroup::Advance(float seconds) {
    const FrameId self = ThisFrame();
    auto held = [self](int32_t code) {
        uint32_t pushed = 0;
        if (const FrameId button = FrameGetChild(self, code))
            FrameSendMsg(button, BUTTON_MSG_IS_DOWN, nullptr, &pushed);
        return pushed != 0;
    };
    const bool decrease = held(GROUP_CHILD_DECREASE);
    const bool increase = held(GROUP_CHILD_INCREASE);
    if (!decrease && !increase) {
        if (m_repeating)
            FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
        m_repeating = false;
        return;
    }
    m_repeatTime += seconds;
    // Time is accumulated so the rate does not depend on the frame rate: 0.25 seconds gives two
    // steps and leaves about 0.05 for the next frame, and one long frame catches up with several
    // steps.
    while (m_repeatTime >= REPEAT_STEP) {
        if (decrease)
            Step(GROUP_CHILD_DECREASE);
        if (increase)
            Step(GROUP_CHILD_INCREASE);
        m_repeatTime -= REPEAT_STEP;
    }
}

void CButtonGroup::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
        case FRAME_MSG_LAYOUT:
            WidgetRouteChildAndLayout(this, msgId, p1);
            break;
        case FRAME_MSG_TIMER:
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>(); timer && timer->timerId == 0) {
                // Dropping leftover time makes the first repeated step come a full interval after
                // the delay. The flag check keeps the advance message from being registered twice
                // when the timer fires during a repeat.
                m_repeatTime = 0.0f;
                if (!m_repeating)
                    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
                m_repeating = true;
            }
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* dt = p1.As<const float>(); dt && m_repeating)
                Advance(*dt);
            break;
        default:
            break;
    }
}

void CButtonGroup::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    // The placements below share this rectangle by pointer, so their order decides the sequence of
    // the controls; the quantity field has to come between the two arrows.
    RectF m = rec.content;
    // A width of 0 means the child is placed at its own size; a positive one is passed on as a
    // fixed width. Children that do not exist yet are skipped.
    auto place = [&](int32_t code, float width) {
        const FrameId child = FrameGetChild(self, code);
        if (!child)
            return;
        FrameMarginsParams size = {};
        if (width > 0.0f) {
            size.inputMask = FrameMarginsParams::INPUT_WIDTH;
            size.width = width;
        }
        FramePlaceInMargins(child, 0x8A, &m, width > 0.0f ? &size : nullptr);
    };
    place(GROUP_CHILD_DISMISS, 0.0f);
    place(GROUP_CHILD_CRAFT_ALL, WIDE_BUTTON);
    place(GROUP_CHILD_CRAFT, WIDE_BUTTON);
    place(GROUP_CHILD_INCREASE, 0.0f);
    place(GROUP_CHILD_QUANTITY,
          std::max(FrameGetNativeSize(FrameGetChild(self, GROUP_CHILD_QUANTITY)).x, QUANTITY_MIN_WIDTH));
    place(GROUP_CHILD_DECREASE, 0.0f);
}

// Adds up the widths and takes the greatest height, using the same fixed widths as Layout. Before
// Init there are no children, so the size comes out as 0 by 0.
int32_t CButtonGroup::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    Vec2 size = {0.0f, 0.0f};
    for (int32_t code = GROUP_CHILD_DISMISS; code <= GROUP_CHILD_QUANTITY; ++code) {
        const FrameId child = FrameGetChild(self, code);
        if (!child)
            continue;
        const Vec2 s = FrameGetNativeSize(child);
        float width = s.x;
        if (code == GROUP_CHILD_CRAFT || code == GROUP_CHILD_CRAFT_ALL)
            width = WIDE_BUTTON;
        else if (code == GROUP_CHILD_QUANTITY)
            width = std::max(width, QUANTITY_MIN_WIDTH);
        size.x += width;
        size.y = std::max(size.y, s.y);
    }
    *query->nativeSize = size;
    return 0;
}

// During a craft the field counts down what is left to make, overwriting the number the player
// entered.
void CButtonGroup::OnCraftProgress(CharClient::CCraftingMgr* mgr, uint32_t) {
    if (mgr->IsCurrentlyCrafting())
        SetQuantity(mgr->GetCraftRemaining());
}

// Picks a new quantity when a craft has ended, then lets Refresh unlock or lock the controls for
// the new state.
void CButtonGroup::OnCraftingStateChanged(CharClient::CCraftingMgr* mgr) {
    if (!mgr->IsCurrentlyCrafting()) {
        const uint32_t quantity = GetQuantity();
        const uint32_t craftable = Craftable();
        // Keeps the old quantity if as many again still fit, and lowers it otherwise: with 10
        // craftable, 3 stays 3, 6 becomes 4 and 10 becomes 0. Testing for quantity >= craftable
        // first keeps the unsigned subtraction from wrapping.
        SetQuantity(quantity >= craftable ? 0 : std::min(quantity, craftable - quantity));
    }
    Refresh();
}

void CButtonGroup::OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
    // Nulling the pointer keeps the destructor and later calls from reaching a manager that no
    // longer exists; the inventory registration is left in place.
    m_craftingMgr = nullptr;
}

void CButtonGroup::OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                               uint32_t, uint32_t) {
    ASSERTMSG(m_inventory && character == m_inventory->GetOwnerCharacter(),
              "character == m_inventory->GetOwnerCharacter()");
    // Other storage locations and items the recipe does not use are filtered out, so Refresh runs
    // only when this event could change the craftable count.
    if (locationType == ConstItem::LOCATION_INVENTORY && item && RecipeHasIngredient(m_recipe, ItemDefKey(item->GetDef())))
        Refresh();
}

void CButtonGroup::OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                                 uint32_t) {
    ASSERTMSG(m_inventory && character == m_inventory->GetOwnerCharacter(),
              "character == m_inventory->GetOwnerCharacter()");
    if (locationType == ConstItem::LOCATION_INVENTORY && item && RecipeHasIngredient(m_recipe, ItemDefKey(item->GetDef())))
        Refresh();
}

void CButtonGroup::OnItemQuantityChanged(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t) {
    ASSERTMSG(m_inventory && character == m_inventory->GetOwnerCharacter(),
              "character == m_inventory->GetOwnerCharacter()");
    if (item && RecipeHasIngredient(m_recipe, ItemDefKey(item->GetDef())))
        Refresh();
}

void CButtonGroup::OnItemMoved(CharClient::ICharacter* character, uint32_t sourceLocationType, uint32_t sourceSlot,
                               uint32_t destLocationType, uint32_t destSlot) {
    ASSERTMSG(m_inventory && character == m_inventory->GetOwnerCharacter(),
              "character == m_inventory->GetOwnerCharacter()");
    if (!m_inventory)
        return;
    // Both ends are checked because a move can leave an item in either slot. One refresh is enough
    // for the whole move, hence the return after the first match.
    for (const auto& [type, slot] : {std::pair{sourceLocationType, sourceSlot}, std::pair{destLocationType, destSlot}})
        if (ItemClient::IItem* item = m_inventory->GetItemAt(type, slot);
            item && RecipeHasIngredient(m_recipe, ItemDefKey(item->GetDef()))) {
            Refresh();
            return;
        }
}

void CButtonGroup::OnInventoryDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(m_inventory && character == m_inventory->GetOwnerCharacter(),
              "character == m_inventory->GetOwnerCharacter()");
    if (m_inventory)
        m_inventory->UnregisterNotify(this, LABEL_GROUP);
    // Once this is null, Unregister skips the inventory and will not call into a destroyed one.
    m_inventory = nullptr;
}

// CRecipePage

void CRecipePage::Create(const FrameParam*) {
    // The page starts out invisible and appears only when Show fades it in.
    FrameSetOpacity(ThisFrame(), 0.0f);
}

// Rebuilds the page for a recipe and fades it in over half a second. A child frame is created even
// if the manager or recipe is null, but is then not filled: details need the recipe, progress the
// manager, and the buttons both.
void CRecipePage::Show(CharClient::CCraftingMgr* mgr, const Content::CCraftingRecipeDef* recipe, uint32_t pageType) {
    ASSERTMSG(recipe, "recipeDef");
    ASSERTMSG(pageType < RECIPE_PAGE_TYPES, "pageType < RECIPE_PAGE_TYPES");
    m_recipe = recipe;
    const FrameId self = ThisFrame();
    for (int32_t code = PAGE_CHILD_GROUP; code <= PAGE_CHILD_DETAILS; ++code)
        if (const FrameId old = FrameGetChild(self, code))
            FrameDestroy(old);
    const FrameId details = FrameCreate(self, 0x10, PAGE_CHILD_DETAILS, &CRecipeDetailsFrame::Proc, nullptr);
    if (CRecipeDetailsFrame* object = CRecipeDetailsFrame::FromFrameId(details); object && recipe)
        object->SetRecipe(recipe);
    // The group reads its notify pointer back as IButtonGroupNotify, so that base is passed
    // explicitly instead of a bare this, whose address may differ when a class has several bases.
    const FrameId group = CreateChild<CButtonGroup>(self, 0x90, PAGE_CHILD_GROUP, static_cast<IButtonGroupNotify*>(this),
                                                     static_cast<IButtonGroupNotify*>(this));
    if (CButtonGroup* object = CButtonGroup::FromFrameId(group); object && mgr && recipe)
        object->Init(mgr, recipe);
    const FrameId progress = FrameCreate(self, 0x10, PAGE_CHILD_PROGRESS, &CCraftingProgress::Proc, nullptr);
    if (CCraftingProgress* object = CCraftingProgress::FromFrameId(progress); object && mgr)
        object->SetCraftingMgr(mgr);
    FrameFadeOpacity(self, FRAME_FADE_FROM_SOURCE, 0.0f, 1.0f, 0.5f);
}

// Called by the button group on a dismiss click. The page is faded out and reported to its owner,
// not destroyed here, so Show can bring it back.
void CRecipePage::Dismissed() {
    FrameFadeOpacity(ThisFrame(), FRAME_FADE_FROM_SOURCE, 1.0f, 0.0f, 0.25f);
    if (auto* notify = static_cast<IRecipePageNotify*>(GetNotify()))
        notify->RecipePageDismissed(this);
}

void CRecipePage::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            WidgetDrawFileArt(self, PAGE_BACKGROUND, 512.0f, {32.0f, 9.0f, 32.0f + PAGE_WIDTH, 9.0f + PAGE_HEIGHT},
                              rec->content, 0);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF r = rec->content;
        // Details get side margins of their own: in a content area 485 wide starting at 0, they
        // span 50 to 455.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &r, 50.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &r, 30.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &r, 9.0f);
        if (const FrameId details = FrameGetChild(self, PAGE_CHILD_DETAILS))
            FramePlaceInMargins(details, 0x112, &r, nullptr);
        // Negative amounts give the side margins back, so the progress frame and the buttons can
        // use the full page width again. The top margin is not returned.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &r, -50.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &r, -30.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &r, 5.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &r, 5.0f);
        FrameMarginsParams width = {};
        width.inputMask = FrameMarginsParams::INPUT_WIDTH;
        width.width = 200.0f;
        FramePlaceInMargins(FrameGetChild(self, PAGE_CHILD_PROGRESS), 0x112, &r, &width);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &r, 5.0f);
        FramePlaceInMargins(FrameGetChild(self, PAGE_CHILD_GROUP), 0x112, &r, nullptr);
    }
}

int32_t CRecipePage::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {PAGE_WIDTH, PAGE_HEIGHT};
    return 0;
}

// CExperienceBar

void CExperienceBar::ProgressOf(uint32_t experience, uint32_t* value, uint32_t* maximum) {
    const uint32_t rating = ConstCharCraftingLevelFromXp(experience);
    // A negative table result becomes 0 before the cast; otherwise it would turn into a huge
    // unsigned value.
    auto xpFor = [](uint32_t r) { return static_cast<uint32_t>(std::max(ConstCharCraftingXpForLevel(r), 0)); };
    // Value and maximum are made equal here, which fills the bar and avoids asking for a level
    // beyond the last.
    if (rating >= MAX_RATING) {
        *value = *maximum = xpFor(MAX_RATING);
        return;
    }
    const uint32_t low = xpFor(rating), high = xpFor(rating + 1);
    *value = experience >= low ? experience - low : 0;
    *maximum = high > low ? high - low : 0;
}

void CExperienceBar::Create(const FrameParam*) {
    const FrameId bar = FrameCreate(ThisFrame(), 0x30, 0, CtlProgressProc, nullptr);
    CtlProgressColors colors;
    colors.Init();
    colors.background = 0xFF000000;
    colors.bar = 0xFF0C99EA;
    colors.text = 0xFF0C99EA;
    CtlProgressSetColors(bar, colors);
}

void CExperienceBar::Show(uint32_t experience) const {
    uint32_t value = 0, maximum = 0;
    ProgressOf(experience, &value, &maximum);
    CtlProgressSetState(FrameGetChild(ThisFrame(), 0), {value, 0, maximum});
}

// Shows the experience at once the first time and animates towards it afterwards. Despite its
// name, GetDisciplineRating returns experience points, which ProgressOf converts to a rating.
void CExperienceBar::SetDiscipline(CharClient::CCraftingMgr* mgr, uint32_t discipline) {
    ASSERTMSG(mgr, "craftingMgr");
    ASSERTMSG(discipline < CharClient::CRAFTING_DISCIPLINES, "discipline < Content::CRAFTING_DISCIPLINES");
    if (!mgr || discipline >= CharClient::CRAFTING_DISCIPLINES)
        return;
    const uint32_t experience = mgr->GetDisciplineRating(discipline);
    // The maximum doubles as a sign that a value has been shown before; while it is 0 there is
    // nothing to animate from.
    if (m_shownMax) {
        if (!m_ticking)
            FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        m_ticking = true;
        // A new target during an animation starts from what is on screen, so the bar does not
        // jump: halfway from 100 to 200, the new start is 150. Casting before subtracting allows
        // the target to be lower than the start.
        const float shown = static_cast<float>(m_start) +
                            (static_cast<float>(m_target) - static_cast<float>(m_start)) * m_spring.m_value;
        m_start = static_cast<uint32_t>(std::lround(std::max(shown, 0.0f)));
        m_target = experience;
        m_spring.m_value = 0.0f;
        m_spring.m_velocity = 0.0f;
        m_spring.m_target = 1.0f;
    } else {
        m_start = m_target = experience;
        Show(experience);
    }
    // These two feed the tooltip, which therefore gives the final numbers even while the bar is
    // still moving.
    ProgressOf(experience, &m_shownValue, &m_shownMax);
}

void CExperienceBar::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            if (const float* dt = p1.As<const float>()) {
                m_spring.Update(*dt);
                // Also true when the spring overshoots, so the animation ends there, snapped to
                // exactly 1. The advance message is dropped, and clearing m_ticking lets
                // SetDiscipline register it again.
                if (m_spring.m_target - m_spring.m_value <= 0.001f) {
                    m_spring.m_value = m_spring.m_target;
                    m_spring.m_velocity = 0.0f;
                    FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
                    m_ticking = false;
                }
                const float shown = static_cast<float>(m_start) +
                                    (static_cast<float>(m_target) - static_cast<float>(m_start)) * m_spring.m_value;
                // Total experience is interpolated, not the bar's fraction, so a gain that crosses
                // a rating fills the bar and starts it over. The floor at 0 keeps a negative value
                // from wrapping in the cast.
                Show(static_cast<uint32_t>(std::lround(std::max(shown, 0.0f))));
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (p1.U32())
                CtlDialogCreateDefault(self, 1, 0, CtlTextProc,
                                       TextEncodeIdArgs(48886, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, m_shownValue),
                                                                TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1, m_shownMax)}));
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF m = rec->content;
                FrameMarginsParams width = {};
                width.inputMask = FrameMarginsParams::INPUT_WIDTH;
                // The same cap applies in NativeSize: 600 units of room give a bar of 250, and 180
                // give 180.
                width.width = std::min(m.x1 - m.x0, BAR_MAX_WIDTH);
                FramePlaceInMargins(FrameGetChild(self, 0), FRAME_MARGINS_PLACE_CENTER, &m, &width);
            }
            break;
        default:
            break;
    }
}

int32_t CExperienceBar::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    WidgetMeasureFirstChild(ThisFrame(), query);
    query->nativeSize->x = std::min(query->nativeSize->x, BAR_MAX_WIDTH);
    return 0;
}

// CCraftingTitlebar

CCraftingTitlebar::~CCraftingTitlebar() {
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
}

void CCraftingTitlebar::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    const FrameId bar = CreateChild<CExperienceBar>(self, 0xB0, TITLEBAR_CHILD_BAR, nullptr, nullptr);
    FrameMouseEnable(bar, 16);
    CtlTextSetStyle(FrameCreate(self, 0x30, TITLEBAR_CHILD_RATING, CtlTextProc, nullptr), 5);
    CtlTextSetStyle(FrameCreate(self, 0x30, TITLEBAR_CHILD_TITLE, CtlTextProc, nullptr), 5);
}

// Can be called again to change discipline or manager. The listener moves only if the manager
// differs, which avoids registering twice, while the refresh always runs.
void CCraftingTitlebar::Init(CharClient::CCraftingMgr* mgr, uint32_t discipline) {
    ASSERTMSG(discipline < CharClient::CRAFTING_DISCIPLINES, "discipline < Content::CRAFTING_DISCIPLINES");
    m_discipline = discipline;
    if (mgr != m_craftingMgr) {
        if (m_craftingMgr)
            m_craftingMgr->RemoveNotify(this);
        m_craftingMgr = mgr;
        if (mgr)
            mgr->AddNotify(this);
    }
    ASSERTMSG(m_craftingMgr, "m_craftingMgr");
    Refresh();
}

// Rewrites the texts and passes the experience to the bar. It does nothing after the manager is
// gone or while the discipline is out of range.
void CCraftingTitlebar::Refresh() {
    if (!m_craftingMgr || m_discipline >= CharClient::CRAFTING_DISCIPLINES)
        return;
    const FrameId self = ThisFrame();
    const uint32_t rating = m_craftingMgr->GetDisciplineLevel(m_discipline);
    CtlTextSetText(FrameGetChild(self, TITLEBAR_CHILD_RATING),
                   TextEncodeIdArgs(46678, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, rating),
                                            TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1, RatingCap(rating))}));
    CtlTextSetText(FrameGetChild(self, TITLEBAR_CHILD_TITLE),
                   TextEncodeIdArgs(48883, {TextParamString(TEXT_PARAM_SEGMENT_FIRST,
                                                            ConstCharCraftingDisciplineGetText(m_discipline)),
                                            TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1,
                                                            TextEncodeId(RatingTitleText(rating)))}));
    if (CExperienceBar* bar = CExperienceBar::FromFrameId(FrameGetChild(self, TITLEBAR_CHILD_BAR)))
        bar->SetDiscipline(m_craftingMgr, m_discipline);
    // New texts can have new widths, and the labels are placed around the bar, so the layout has
    // to be redone.
    FrameInvalidateLayout(self);
}

// The server's fourth value is the part of the gain that came as a bonus.
void CCraftingTitlebar::OnDisciplineRatingChanged(CharClient::CCraftingMgr* mgr, uint32_t discipline,
                                                  uint32_t oldRating, uint32_t bonus) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    if (discipline == m_discipline) {
        const FrameId self = ThisFrame();
        // The floating texts take turns in a fixed range of child codes. When the range wraps
        // round, the text still in the slot is the oldest one and is destroyed to make room.
        if (const FrameId old = FrameGetChild(self, m_nextFloater))
            FrameDestroy(old);
        const FrameId text = CreateChild<CExperienceText>(self, 0x90, m_nextFloater, nullptr, nullptr);
        FrameSetZOrder(text, 1);
        const uint32_t now = mgr->GetDisciplineRating(discipline);
        // The gain is the experience now minus the experience before: 1200 after 1150 shows 50. A
        // drop shows 0 instead of a wrapped unsigned number.
        if (CExperienceText* object = CExperienceText::FromFrameId(text))
            object->SetValue(now >= oldRating ? now - oldRating : 0, bonus);
        m_nextFloater = m_nextFloater >= TITLEBAR_CHILD_TEXT_LAST ? TITLEBAR_CHILD_TEXT_FIRST : m_nextFloater + 1;
    }
    Refresh();
}

void CCraftingTitlebar::OnDisciplineLevelChanged(CharClient::CCraftingMgr* mgr, uint32_t, uint32_t) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    Refresh();
}

void CCraftingTitlebar::OnActiveDisciplinesChanged(CharClient::CCraftingMgr* mgr, uint32_t) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    Refresh();
}

void CCraftingTitlebar::OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
    m_craftingMgr = nullptr;
}

void CCraftingTitlebar::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    const FrameId self = ThisFrame();
    const RectF& r = rec->content;
    const FrameId bar = FrameGetChild(self, TITLEBAR_CHILD_BAR);
    RectF m = r;
    // The bar must be placed before the labels, because their positions are taken from its final
    // rectangle below.
    FramePlaceInMargins(bar, FRAME_MARGINS_PLACE_CENTER, &m, nullptr);
    for (int32_t code = TITLEBAR_CHILD_TEXT_FIRST; code <= TITLEBAR_CHILD_TEXT_LAST; ++code)
        if (const FrameId text = FrameGetChild(self, code)) {
            // Both edges move by 24, so the text is centered in an area of unchanged height,
            // offset from the bar.
            RectF up = {r.x0, r.y0 + 24.0f, r.x1, r.y1 + 24.0f};
            FramePlaceInMargins(text, FRAME_MARGINS_PLACE_CENTER, &up, nullptr);
        }
    const RectF placed = FrameGetRect(bar);
    // The labels sit 5 units from either side of the bar. Their areas run far past the content
    // area, so a long title is not squeezed into the space left there.
    RectF right = {placed.x1 + 5.0f, r.y0, 1000.0f, r.y1};
    FramePlaceInMargins(FrameGetChild(self, TITLEBAR_CHILD_RATING), 6, &right, nullptr);
    RectF left = {-1000.0f, r.y0, placed.x0 - 5.0f, r.y1};
    FramePlaceInMargins(FrameGetChild(self, TITLEBAR_CHILD_TITLE), 10, &left, nullptr);
}

int32_t CCraftingTitlebar::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // The 10 is the two gaps of 5 used in the layout: a title of 120, a rating of 80 and a bar of
    // 250 give 460. Floating texts are not counted, so a gain does not change the size.
    Vec2 size = {10.0f, 0.0f};
    for (const int32_t code : {TITLEBAR_CHILD_TITLE, TITLEBAR_CHILD_RATING, TITLEBAR_CHILD_BAR}) {
        const Vec2 s = FrameGetNativeSize(FrameGetChild(ThisFrame(), code));
        size.x += s.x;
        size.y = std::max(size.y, s.y);
    }
    *query->nativeSize = size;
    return 0;
}

}  // namespace Ui::Crafting
