/*
 * Runs the discovery side of crafting: the player puts materials into slots, and the output list
 * looks for undiscovered recipes that fit them. A slot that gets a new item tells the canvas,
 * which empties another slot with the same material and has the output list match again. When the
 * state of the output list changes, the canvas hands the matched recipe's ingredients back to the
 * slots, which then show counts and perhaps a craft button. The crafting manager has to reach the
 * canvas before the station discipline, because the output list gets it along with the discipline.
 * Items, recipes and the manager are not owned here; the classes register for notices and drop
 * their pointers when told that an object is going.
 */
#include "Game/Ui/Widgets/Crafting/Crafting.h"
#include "Game/Ui/Widgets/Crafting/CrContextMenu.h"

#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::Crafting {

namespace {

using Inventory::MOUSE_OP_CODE_DRAG_INGREDIENT;
using Inventory::MOUSE_OP_EFFECT_MOVE;
using Inventory::MOUSE_OP_EFFECT_NONE;
using Inventory::MOUSE_OP_EFFECT_SWAP;

// Codes of the notices the canvas sends to its parent frame. Each goes with a small struct of its
// own, laid out where it is sent, so the receiver has to read the same layout.
constexpr uint32_t NOTIFY_SLOT_CHANGED = 4;
constexpr uint32_t NOTIFY_STACK_CHANGED = 5;
constexpr float SLOT_SIZE = 64.0f;
// Leaves 64 - 2 * 2 = 60 for the item image, the size written out in the slot's layout.
constexpr float SLOT_IMAGE_INSET = 2.0f;
// Squared, to compare without a root: the mouse has to move more than 3 units from the press
// before a drag starts.
constexpr float SLOT_DRAG_DISTANCE_SQ = 9.0f;
constexpr float SLOT_DRAG_IMAGE = 32.0f;
constexpr uint32_t TEXT_SHORT = 47773;
constexpr uint32_t TEXT_EMPTY_TIP = 46770;
constexpr float OUTPUT_WIDTH = 400.0f;
constexpr float OUTPUT_HEIGHT = 200.0f;
constexpr float PROGRESS_WIDTH = 250.0f;

// Where a slot sits on the canvas: its distance from the top, and how far its centre lies right
// (positive) or left (negative) of the canvas centre.
struct SlotPlace {
    float topMargin;
    float centerOffset;
};
constexpr SlotPlace SLOT_PLACES[CRAFTING_SLOTS] = {{160, -163}, {80, -77}, {185, 48}, {74, 163}};

// Works for direct children of the canvas only, since it takes the parent frame to be the canvas.
ICraftingCanvas* CanvasOf(FrameId frame) {
    return CCraftingCanvas::FromFrameId(FrameGetParent(frame));
}

const Content::CItemDef* ItemDefOf(const Content::IContentDef* def) {
    return Content::ContentDefCast<Content::CItemDef>(def);
}

}  // namespace

// COutputList

COutputList::~COutputList() {
    // The pointer is already null if the manager went first, because OnCraftingMgrDestroyed clears
    // it.
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
}

ICraftingCanvas* COutputList::Canvas() const {
    return CanvasOf(ThisFrame());
}

// Makes the three children that stay for good. The others come and go with the state in Redisplay,
// which also gives both buttons their first enabled state.
void COutputList::Create(const FrameParam*) {
    m_potentialRecipeMatches.SetGrowStep(64);
    const FrameId self = ThisFrame();
    FrameCreate(self, 0x10, OUTPUT_CHILD_CRAFT, CtlBtnStandardProc, TextEncodeId(49482));
    FrameCreate(self, 0x10, OUTPUT_CHILD_RESET, CtlBtnStandardProc, TextEncodeId(47622));
    FrameCreate(self, 0x10, OUTPUT_CHILD_PROGRESS, &CCraftingProgress::Proc, nullptr);
    Redisplay();
}

// Gives a recipe only in the exact state, where UpdateMatches has left exactly one recipe in the
// list; in the other states the list may hold several candidates or none.
const Content::CCraftingRecipeDef* COutputList::GetMatchedRecipe() const {
    if (m_state != OUTPUT_LIST_STATE_EXACT_MATCH)
        return nullptr;
    ASSERTMSG(m_potentialRecipeMatches.Count() == 1, "m_potentialRecipeMatches.Count() == 1");
    return m_potentialRecipeMatches.Count() == 1 ? m_potentialRecipeMatches[0] : nullptr;
}

void COutputList::SetCraftingMgr(CharClient::CCraftingMgr* mgr, uint32_t discipline) {
    ASSERTMSG(mgr, "craftingMgr");
    m_discipline = discipline;
    // A later station discipline reaches the list with the same manager.
    if (mgr == m_craftingMgr)
        return;
    // One manager for the life of the list, unless it is destroyed and thereby cleared. A
    // different one is turned down, so notices cannot come from two managers.
    ASSERTMSG(!m_craftingMgr, "!m_craftingMgr");
    if (!mgr || m_craftingMgr)
        return;
    m_craftingMgr = mgr;
    mgr->AddNotify(this);
    // The progress bar follows the same manager, so it gets it here and not when it is created, at
    // which time none is known.
    if (auto* progress = CCraftingProgress::FromFrameId(FrameGetChild(ThisFrame(), OUTPUT_CHILD_PROGRESS)))
        progress->SetCraftingMgr(mgr);
    Redisplay();
}

// Matches the placed items against undiscovered recipes. It goes through the recipes that use each
// item, stops at the first exact fit the player can craft, and otherwise collects recipes that
// could still fit. The result is in m_state and m_potentialRecipeMatches, which have to agree: one
// entry for an exact match, at least one for candidates, none for the other states.
void COutputList::UpdateMatches(ICraftingCanvas* canvas) {
    ASSERTMSG(canvas, "canvas");
    ASSERTMSG(m_craftingMgr, "m_craftingMgr");
    if (!canvas || !m_craftingMgr)
        return;
    TFArray<ItemClient::IItem*> items;
    items.SetGrowStep(64);
    canvas->GetPlacedItems(&items);
    // Kept for the comparison at the end, since m_state is overwritten on the way.
    const uint32_t oldState = m_state;
    m_potentialRecipeMatches.SetCount(0);
    if (!items.Count()) {
        m_state = OUTPUT_LIST_STATE_NONE;
    } else {
        bool exactFound = false;
        for (uint32_t i = 0; i < items.Count() && !exactFound; ++i) {
            const auto* recipes = canvas->GetRecipesUsingItem(ItemDefKey(items[i]->GetDef()));
            for (uint32_t r = 0; recipes && r < recipes->Count() && !exactFound; ++r) {
                const Content::CCraftingRecipeDef* recipe = (*recipes)[r];
                // Leaves out recipes that cannot be discovered and those the player knows already,
                // as there is nothing to discover in them.
                if ((recipe->GetFlags() & RECIPE_FLAG_NO_DISCOVERY) || m_craftingMgr->IsRecipeKnown(recipe->GetDataId()))
                    continue;
                uint32_t reasons = 0;
                // A recipe the player cannot craft is still worth showing if the rating is the
                // sole reason. With a second reason added the value no longer equals
                // CRAFT_REASON_RATING, and the recipe is dropped.
                if (!m_craftingMgr->GetCraftability(recipe, &reasons) && reasons != CharClient::CRAFT_REASON_RATING)
                    continue;
                bool exact = false;
                if (!RecipeMatchesItems(recipe, items, &exact))
                    continue;
                // Fitting items alone are not enough: if the rating is too low, reasons is not 0
                // and the recipe only joins the candidates.
                if (exact && reasons == 0) {
                    // Throws away candidates found before, so that the exact recipe is the single
                    // entry GetMatchedRecipe relies on.
                    m_potentialRecipeMatches.SetCount(0);
                    m_potentialRecipeMatches.Add(recipe);
                    m_state = OUTPUT_LIST_STATE_EXACT_MATCH;
                    exactFound = true;
                    break;
                }
                // A recipe that uses two of the placed items turns up in the lists of both and
                // would otherwise be counted twice in the text shown to the player.
                bool present = false;
                for (uint32_t k = 0; k < m_potentialRecipeMatches.Count() && !present; ++k)
                    present = m_potentialRecipeMatches[k] == recipe;
                if (!present)
                    m_potentialRecipeMatches.Add(recipe);
            }
        }
        if (!exactFound)
            m_state = m_potentialRecipeMatches.Count() ? OUTPUT_LIST_STATE_CANDIDATES : OUTPUT_LIST_STATE_NO_MATCH;
    }
    // State, list and display are settled before the notice goes out, because the canvas answers
    // it by asking for GetMatchedRecipe and refreshing the slots.
    Redisplay();
    if (m_state != oldState)
        if (auto* notify = static_cast<IOutputListNotify*>(GetNotify()))
            notify->OutputStateChanged(ThisFrame(), oldState);
}

// Brings the children in line with m_state. It can be called at any time after Create, as it
// creates what is missing, removes what is no longer wanted and keeps the rest.
void COutputList::Redisplay() {
    const FrameId self = ThisFrame();
    // Returns the child if it is wanted, creating it when needed, and 0 otherwise, so the code
    // below can test the result instead of the state.
    auto ensure = [self](int32_t code, bool want, FrameProc proc) {
        const FrameId child = FrameGetChild(self, code);
        if (want && !child)
            return FrameCreate(self, 0x10, code, proc, nullptr);
        if (!want && child)
            FrameDestroy(child);
        return want ? child : FrameId(0);
    };
    const bool placed = m_state != OUTPUT_LIST_STATE_NONE;
    const FrameId picture = ensure(OUTPUT_CHILD_PICTURE, placed, &SimpleImage::CSimpleImageFrame::Proc);
    const FrameId stateLine = ensure(OUTPUT_CHILD_STATE, placed, CtlTextProc);
    const FrameId explanation =
        ensure(OUTPUT_CHILD_EXPLANATION,
               m_state == OUTPUT_LIST_STATE_NO_MATCH || m_state == OUTPUT_LIST_STATE_CANDIDATES, CtlTextProc);
    // Shown just when there are matches, so reading entry 0 below is within the list.
    const FrameId level = ensure(OUTPUT_CHILD_LEVEL, m_potentialRecipeMatches.Count() != 0, CtlTextProc);
    if (level && m_craftingMgr) {
        // Of several matches the one with the lowest rating is named, the first the player can
        // reach. With ratings 75, 50 and 50 the second is taken, as a tie does not replace it.
        const Content::CCraftingRecipeDef* lowest = m_potentialRecipeMatches[0];
        for (uint32_t i = 1; i < m_potentialRecipeMatches.Count(); ++i)
            if (ConstCharRecipeMinRating(m_potentialRecipeMatches[i]) < ConstCharRecipeMinRating(lowest))
                lowest = m_potentialRecipeMatches[i];
        CtlTextSetText(level, m_craftingMgr->GetRecipeRatingText(lowest));
    }
    auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(picture);
    const FrameId craft = FrameGetChild(self, OUTPUT_CHILD_CRAFT);
    const FrameId reset = FrameGetChild(self, OUTPUT_CHILD_RESET);
    bool craftEnabled = false;
    switch (m_state) {
        case OUTPUT_LIST_STATE_EXACT_MATCH: {
            const Content::CCraftingRecipeDef* recipe = GetMatchedRecipe();
            if (image)
                image->SetImage(ConstCharRecipeIcon(recipe), {64.0f, 64.0f});
            CtlTextSetText(stateLine, TextEncodeId(49239));
            // The button needs an exact match, the means to craft it once and no crafting under
            // way. It stays disabled in the other states, since craftEnabled starts out false.
            craftEnabled = m_craftingMgr && recipe && m_craftingMgr->CanCraft(recipe, 1) &&
                           !m_craftingMgr->IsCurrentlyCrafting();
            break;
        }
        case OUTPUT_LIST_STATE_CANDIDATES:
        case OUTPUT_LIST_STATE_NO_MATCH: {
            const bool candidates = m_state == OUTPUT_LIST_STATE_CANDIDATES;
            // No recipe is settled on, so the picture loses the icon an earlier exact match may
            // have left.
            if (image)
                image->SetImage(nullptr, {64.0f, 64.0f});
            // The number is the count of candidates, which is 0 when nothing matches, so both
            // states can share this text.
            CtlTextSetText(stateLine, TextEncodeIdArgs(48911, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST,
                                                                               m_potentialRecipeMatches.Count())}));
            CtlTextSetText(explanation, TextEncodeId(candidates ? 46891 : 49209));
            break;
        }
        default:
            break;
    }
    FrameEnable(craft, craftEnabled);
    FrameEnable(reset, placed);
    FrameInvalidateLayout(self);
}

// Reset goes the long way round: the canvas empties its slots, each emptied slot reports back to
// the canvas, and the canvas calls UpdateMatches here, which ends in the state without items.
void COutputList::ChildNotify(const FrameNotifyRec& rec) {
    if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    if (rec.childCode == OUTPUT_CHILD_RESET) {
        if (ICraftingCanvas* canvas = Canvas())
            canvas->ClearSlots();
    } else if (rec.childCode == OUTPUT_CHILD_CRAFT) {
        ASSERTMSG(m_state == OUTPUT_LIST_STATE_EXACT_MATCH, "m_state == OUTPUT_LIST_STATE_EXACT_MATCH");
        if (const Content::CCraftingRecipeDef* recipe = GetMatchedRecipe(); recipe && m_craftingMgr)
            m_craftingMgr->Craft(recipe, 1);
    }
}

void COutputList::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    WidgetRouteChildAndLayout(this, msgId, p1);
}

// Works from the bottom up: the two buttons, the progress bar, the level, and then picture and
// texts in what remains. The steps share the rectangle m, so their order decides where things
// land.
void COutputList::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF m = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &m, 40.0f);
    const FrameId craft = FrameGetChild(self, OUTPUT_CHILD_CRAFT);
    const FrameId reset = FrameGetChild(self, OUTPUT_CHILD_RESET);
    ASSERTMSG(craft, "craftFrameId");
    ASSERTMSG(reset, "resetFrameId");
    const Vec2 craftSize = FrameGetNativeSize(craft), resetSize = FrameGetNativeSize(reset);
    FrameMarginsParams width = {};
    width.inputMask = FrameMarginsParams::INPUT_WIDTH;
    // Both buttons get the width of the wider one, so that they stay even whatever the length of
    // their texts.
    width.width = std::max(craftSize.x, resetSize.x);
    // The buttons stand on either side of the centre with a gap of 10. In a width of 0 to 400 the
    // craft button's area ends at 195 and the reset button's begins at 205.
    const float centre = (m.x0 + m.x1) / 2.0f;
    RectF left = m, right = m;
    left.x1 = centre - 5.0f;
    right.x0 = centre + 5.0f;
    FramePlaceInMargins(craft, 9, &left, &width);
    FramePlaceInMargins(reset, 5, &right, &width);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &m, std::max(craftSize.y, resetSize.y) + 5.0f);
    FrameMarginsParams progress = {};
    progress.inputMask = FrameMarginsParams::INPUT_WIDTH;
    progress.width = PROGRESS_WIDTH;
    FramePlaceInMargins(FrameGetChild(self, OUTPUT_CHILD_PROGRESS), 0x103, &m, &progress);
    if (const FrameId level = FrameGetChild(self, OUTPUT_CHILD_LEVEL))
        FramePlaceInMargins(level, 0x103, &m, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &m, 5.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 5.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, 45.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, 50.0f);
    if (const FrameId picture = FrameGetChild(self, OUTPUT_CHILD_PICTURE)) {
        FramePlaceInMargins(picture, 0x86, &m, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, 10.0f);
    }
    const FrameId stateLine = FrameGetChild(self, OUTPUT_CHILD_STATE);
    const FrameId explanation = FrameGetChild(self, OUTPUT_CHILD_EXPLANATION);
    if (stateLine && explanation) {
        // With y growing upwards the state line gets the half above the middle and the explanation
        // the half below.
        const float middle = (m.y0 + m.y1) / 2.0f;
        RectF upper = m, lower = m;
        upper.y0 = middle;
        lower.y1 = middle;
        FramePlaceInMargins(stateLine, 5, &upper, nullptr);
        FramePlaceInMargins(explanation, 0x14, &lower, nullptr);
    } else if (const FrameId only = stateLine ? stateLine : explanation) {
        // An exact match has a state line but no explanation, so the line is placed in the whole
        // area.
        FramePlaceInMargins(only, 6, &m, nullptr);
    }
}

// The craft button depends on whether crafting is going on, so it has to be worked out again.
void COutputList::OnCraftingStateChanged(CharClient::CCraftingMgr*) {
    Redisplay();
}

// The learned recipe is no longer undiscovered and would not match again, so the table is cleared
// for the next try.
void COutputList::OnRecipeLearned(CharClient::CCraftingMgr* mgr, const Content::CCraftingRecipeDef*) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    if (ICraftingCanvas* canvas = Canvas())
        canvas->ClearSlots();
}

// Clearing the pointer also lets SetCraftingMgr accept a new manager later.
void COutputList::OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
    m_craftingMgr = nullptr;
}

// CMaterialSlot

CMaterialSlot::CMaterialSlot() {
    // The inventory is looked up once, for the character controlled at this time. Without a
    // character the slot works on with m_inventory null, and counts of stackable materials then
    // read 0.
    const CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    if (character) {
        m_inventory = character->GetInventory();
        ASSERTMSG(m_inventory, "m_inventory");
        if (m_inventory)
            m_inventory->RegisterNotify(this, u"MaterialSlot");
    }
}

// Leaves both notice lists, as either would otherwise keep a pointer to a slot that is gone. The
// name given to the inventory is the one used to register.
CMaterialSlot::~CMaterialSlot() {
    if (m_item)
        m_item->RemoveNotify(this);
    if (m_inventory)
        m_inventory->UnregisterNotify(this, u"MaterialSlot");
}

ICraftingCanvas* CMaterialSlot::Canvas() const {
    return CanvasOf(ThisFrame());
}

// Puts the item image at the bottom and the hover art above it; the craft button made in Refresh
// goes on top with order 2. Both pictures ignore the mouse, so that presses and drags reach the
// slot itself.
void CMaterialSlot::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    const FrameId image = FrameCreate(self, 0x10, SLOT_CHILD_IMAGE, &ItemImage::CItemImage::Proc, nullptr);
    FrameSetZOrder(image, 0);
    FrameMouseEnable(image, 0);
    const FrameId overlay = FrameCreate(self, 0x08, SLOT_CHILD_OVERLAY, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    FrameSetZOrder(overlay, 1);
    FrameMouseEnable(overlay, 0);
    if (auto* art = SimpleImage::CSimpleImageFrame::FromFrameId(overlay)) {
        art->SetArtworkDims({SLOT_SIZE, SLOT_SIZE});
        art->SetContentRect({5, 5, 59, 59});
    }
}

// The material the slot stands for: the placed item's if there is one, otherwise the required
// ingredient's, otherwise null.
const Content::IContentDef* CMaterialSlot::SlotDef() const {
    if (m_item)
        return ItemDefKey(m_item->GetDef());
    return m_ingredient ? m_ingredient->GetItem() : nullptr;
}

// Looks for a recipe that makes this slot's material, for the craft button on the slot. The first
// craftable one in content order is taken.
void CMaterialSlot::MatchSubRecipe() {
    const Content::IContentDef* def = SlotDef();
    // A recipe found before is kept while it still makes the same material. Refresh runs on every
    // hover change, and this spares it the walk through the recipe definitions.
    if (m_recipeDef && m_recipeDef->GetOutputItem() == def)
        return;
    m_recipeDef = nullptr;
    CharClient::CCraftingMgr* mgr = ControlledCraftingMgr();
    Content::IContext* content = ContentContext();
    if (!def || !mgr || !content)
        return;
    uint32_t iterator = 0;
    while (const Content::IContentDef* entry = content->Iterate(Content::CCraftingRecipeDef::TYPE, &iterator)) {
        const auto* recipe = Content::ContentDefCast<Content::CCraftingRecipeDef>(entry);
        if (recipe && recipe->GetOutputItem() == def && mgr->GetCraftability(recipe, nullptr)) {
            m_recipeDef = recipe;
            return;
        }
    }
}

// Redraws the slot from its current data: overlay art, count text and craft button. The sub recipe
// comes first, because the craft button depends on it.
void CMaterialSlot::Refresh() {
    const FrameId self = ThisFrame();
    MatchSubRecipe();

    uint32_t art = 0;
    // A drag over the slot takes precedence over plain hovering, and its art tells whether a drop
    // would be accepted.
    if (m_dragOver)
        art = FrameDragGetAccept() ? Inventory::ITEM_SLOT_ART_DROP_ACCEPTED : Inventory::ITEM_SLOT_ART_DROP_REFUSED;
    else if (FrameIsMouseOver(self))
        art = (m_item || m_ingredient) ? Inventory::ITEM_SLOT_ART_HOVER_FILLED : Inventory::ITEM_SLOT_ART_HOVER_EMPTY;
    if (auto* overlay = SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(self, SLOT_CHILD_OVERLAY))) {
        wchar path[FILE_ID_PATH_CHARS];
        overlay->SetFileName(art && FileMakeIdPath(art, path) ? path : nullptr);
    }

    // The count is built anew each time, so it also goes away once there is no required
    // ingredient.
    if (const FrameId count = FrameGetChild(self, SLOT_CHILD_COUNT))
        FrameDestroy(count);
    if (m_ingredient) {
        const Content::CItemDef* def = ItemDefOf(m_ingredient->GetItem());
        // An item that does not stack is simply there or not, so it reads "0 / 1" or "1 / 1"
        // whatever count the ingredient gives.
        int32_t have = 0, need = 1;
        if (def && ConstItem::ItemIsStackable(def)) {
            need = m_ingredient->GetCount();
            // Asks the inventory for the total of the material, not for the one stack in the slot.
            // With stacks of 3 and 4 and a need of 5 the text reads "7 / 5". An empty slot counts
            // as 0.
            have = (m_item && m_inventory) ? static_cast<int32_t>(m_inventory->CountItemDef(m_item->GetDef())) : 0;
        } else {
            have = m_item ? 1 : 0;
        }
        // Two 32-bit numbers of at most 11 characters, the separator of 3 and the end mark make
        // 26, so the text fits.
        wchar plain[32];
        StrPrintf(plain, 32, u"%i / %i", have, need);
        // When too little is there, the text takes a red colour as its first parameter and the
        // numbers as its second; otherwise the numbers are the only parameter.
        const wchar* text = have < need
                                ? TextEncodeIdArgs(TEXT_SHORT, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"#ff0000"),
                                                                TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, plain)})
                                : TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, plain)});
        FrameCreate(self, 0x10, SLOT_CHILD_COUNT, CtlTextProc, text);
    }

    // The slot offers its own craft button when the canvas has an exact match that wants more of
    // this material than the slot's stack holds, and the material can itself be crafted now.
    bool craftDue = false;
    ICraftingCanvas* canvas = Canvas();
    CharClient::CCraftingMgr* mgr = ControlledCraftingMgr();
    if (m_recipeDef && canvas && mgr && canvas->GetOutputState() == OUTPUT_LIST_STATE_EXACT_MATCH) {
        const Content::CCraftingRecipeDef* matched = canvas->GetMatchedRecipe();
        ASSERTMSG(matched, "recipeDef");
        const Content::IContentDef* def = SlotDef();
        for (uint32_t i = 0; matched && i < matched->GetIngredientCount(); ++i) {
            const Content::CCraftingRecipeIngredient* ingredient = matched->GetIngredient(i);
            if (!ingredient || ingredient->GetItem() != def)
                continue;
            // Here the single stack counts, unlike in the count text above. With 3 in the stack
            // and 5 wanted the search stops and asks CanCraft; with 5 in it this ingredient is
            // satisfied and the next one is looked at.
            const uint32_t held = m_item ? ItemImage::ItemImageCountOf(m_item) : 0;
            if (m_item && static_cast<int32_t>(held) >= ingredient->GetCount())
                continue;
            craftDue = mgr->CanCraft(m_recipeDef, 1);
            break;
        }
    }
    const FrameId craft = FrameGetChild(self, SLOT_CHILD_CRAFT);
    // The button is created or removed only when the answer changes, so that a refresh, for
    // example on hovering, leaves an existing button alone.
    if (craftDue && !craft) {
        const FrameId button = FrameCreate(self, 0x10, SLOT_CHILD_CRAFT, CtlBtnIconProc, nullptr);
        FrameSetZOrder(button, 2);
    } else if (!craftDue && craft) {
        FrameDestroy(craft);
    }
    FrameInvalidateContent(self);
    FrameInvalidateLayout(self);
}

// The canvas calls this when the output state has changed: the craft button depends on that state,
// which the slot is not told of otherwise.
void CMaterialSlot::UpdateSlot() {
    FrameInvalidateContent(ThisFrame());
    Refresh();
}

// Given by the canvas from the matched recipe, or null when there is no match. The pointer is
// borrowed from the recipe definition, and the same pointer again costs no refresh.
void CMaterialSlot::SetRequiredIngredient(const Content::CCraftingRecipeIngredient* ingredient) {
    if (ingredient == m_ingredient)
        return;
    m_ingredient = ingredient;
    Refresh();
}

// The one way an item enters or leaves the slot; null empties it. The early return for the same
// item also ends the recursion when the canvas empties a slot in answer to a change in another.
void CMaterialSlot::SetItem(ItemClient::IItem* item) {
    if (item == m_item)
        return;
    ItemClient::IItem* previous = m_item;
    // Set before the notice below, because the canvas reads the slot's new item while it handles
    // that notice.
    m_item = item;
    if (previous)
        previous->RemoveNotify(this);
    if (item) {
        item->AddNotify(this);
        // A real item ends the wait for a replacement that OnItemDestroyed may have begun.
        // Emptying the slot leaves the wait as it is.
        m_pendingDef = nullptr;
    }
    if (auto* image = ItemImage::CItemImage::FromFrameId(FrameGetChild(ThisFrame(), SLOT_CHILD_IMAGE)))
        image->SetItem(item);
    if (auto* notify = static_cast<IMaterialSlotNotify*>(GetNotify()))
        notify->MaterialSlotItemChanged(this, previous);
    // Comes after the notice, so the slot is drawn with the output state and ingredient that
    // result from the change.
    Refresh();
}

void CMaterialSlot::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                WidgetDrawFileArt(self, Inventory::ITEM_SLOT_ART_BACKGROUND, SLOT_SIZE, {5, 5, 59, 59}, rec->content, 0);
                const Content::CItemDef* def = m_ingredient ? ItemDefOf(m_ingredient->GetItem()) : nullptr;
                // The icon of the required ingredient goes on the slot's own surface, above the
                // background, while the placed item has a child frame of its own.
                if (def && def->m_FileIcon.str && def->m_FileIcon.str[0]) {
                    const RectF& r = rec->content;
                    WidgetDrawArt(self, def->m_FileIcon.str, SLOT_SIZE, {0, 0, SLOT_SIZE, SLOT_SIZE},
                                  {r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y1 - 2}, 1);
                }
            }
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0) {
                // Bit 0 notes a press that may become a drag. A release, the mouse entering or
                // leaving, and the start of a drag clear it.
                m_flags |= 1u;
                m_pressPoint = {msg->x, msg->y};
                // A double click empties the slot. The press bit stays set, but without an item
                // the mouse move below starts no drag.
                if (msg->doubleClick)
                    SetItem(nullptr);
            } else if (msg && msg->button == 2 && m_item) {
                CraftingMenuOpen(self, SLOT_CHILD_MENU, FrameClientToScreen(self, {msg->x, msg->y}), m_item, true);
            }
            break;
        case FRAME_MSG_MOUSE_UP:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0)
                m_flags &= ~1u;
            break;
        case FRAME_MSG_MOUSE_OVER:
            m_flags &= ~1u;
            // On entering, the tooltip goes by what the slot has: the placed item first, then the
            // required ingredient, then the hint for an empty slot.
            if (p1.U32()) {
                if (m_item) {
                    if (auto* image = ItemImage::CItemImage::FromFrameId(FrameGetChild(self, SLOT_CHILD_IMAGE)))
                        ItemImageShowTooltip(self, SLOT_CHILD_TOOLTIP, image, false);
                } else if (m_ingredient) {
                    OpenItemDefTooltip(self, SLOT_CHILD_TOOLTIP, ItemDefOf(m_ingredient->GetItem()), 1);
                } else {
                    CtlDialogCreateDefault(self, SLOT_CHILD_TOOLTIP, 0, CtlTextProc, TextEncodeId(TEXT_EMPTY_TIP));
                }
            }
            Refresh();
            break;
        case FRAME_MSG_MOUSE_MOVE:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && m_item && (m_flags & 1u)) {
                // A move of 3 across and 0 up gives 9 and is not yet a drag; 3 and 1 give 10 and
                // start one.
                const float dx = msg->x - m_pressPoint.x, dy = msg->y - m_pressPoint.y;
                if (dx * dx + dy * dy > SLOT_DRAG_DISTANCE_SQ) {
                    // Cleared first, so that further moves during the same press do not start a
                    // second drag.
                    m_flags &= ~1u;
                    const FrameId drag = FrameDragFrameCreate(0, &ItemImage::CItemImage::Proc, nullptr,
                                                              {SLOT_DRAG_IMAGE, SLOT_DRAG_IMAGE}, {0, SLOT_DRAG_IMAGE});
                    if (auto* image = ItemImage::CItemImage::FromFrameId(drag))
                        image->SetItem(m_item);
                    const MouseOpDragIngredient op = {1, m_item, nullptr};
                    FrameDragStart(self, 0, 0, MOUSE_OP_CODE_DRAG_INGREDIENT, &op, sizeof(op));
                }
            }
            break;
        case FRAME_MSG_DRAG_QUERY:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>()) {
                int32_t effect = MOUSE_OP_EFFECT_NONE;
                if (msg->type == MOUSE_OP_CODE_DRAG_INGREDIENT) {
                    // The slot under the mouse writes into the drag's own data: swapItem is how
                    // the slot the drag came from learns what to take in exchange when the drag
                    // ends.
                    auto* op = static_cast<MouseOpDragIngredient*>(msg->data);
                    ASSERTMSG(op, "msg.userData");
                    if (op) {
                        op->flags |= 2u;
                        // Dropping an item where it already lies has no effect. An occupied slot
                        // offers a swap, an empty one a move.
                        if (op->item == m_item) {
                            effect = MOUSE_OP_EFFECT_NONE;
                        } else if (m_item) {
                            op->swapItem = m_item;
                            effect = MOUSE_OP_EFFECT_SWAP;
                        } else {
                            effect = MOUSE_OP_EFFECT_MOVE;
                        }
                    }
                }
                if (effect != MOUSE_OP_EFFECT_NONE && msg->acceptOut)
                    *msg->acceptOut = effect;
            }
            // The accept value may have just changed, and the overlay art depends on it.
            Refresh();
            break;
        case FRAME_MSG_DROP:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>();
                msg && msg->type == MOUSE_OP_CODE_DRAG_INGREDIENT && msg->data) {
                const auto* op = static_cast<const MouseOpDragIngredient*>(msg->data);
                // Takes the effect from the place the query wrote to, if there is one, and
                // otherwise the value in the message itself.
                const int32_t effect = msg->acceptOut ? *msg->acceptOut : msg->accept;
                if (effect == MOUSE_OP_EFFECT_MOVE || effect == MOUSE_OP_EFFECT_SWAP)
                    SetItem(op->item);
            }
            break;
        case FRAME_MSG_DRAG_END:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->type == MOUSE_OP_CODE_DRAG_INGREDIENT) {
                // This message concerns the slot where the drag began. A move leaves it empty; a
                // swap gives it the item the target slot had, which the target stored during the
                // query.
                if (msg->accept == 1 || msg->accept == MOUSE_OP_EFFECT_MOVE) {
                    SetItem(nullptr);
                } else if (msg->accept == MOUSE_OP_EFFECT_SWAP) {
                    const auto* op = static_cast<const MouseOpDragIngredient*>(msg->data);
                    ASSERTMSG(op, "msg.userData");
                    SetItem(op ? op->swapItem : nullptr);
                }
            }
            // Runs for any ended drag, accepted or not, so the drag cursor does not stay behind.
            FrameSetCursor(self, 0);
            break;
        case FRAME_MSG_DRAG_ACCEPT_CHANGED:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>())
                FrameSetCursor(self, msg->accept == MOUSE_OP_EFFECT_NONE ? 0 : 2);
            break;
        case FRAME_MSG_DRAG_OVER:
            m_dragOver = p1.U32() != 0;
            Refresh();
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == SLOT_CHILD_CRAFT && rec->notifyId == CTL_BTN_NOTIFY_CLICKED) {
                ASSERTMSG(m_recipeDef, "m_recipeDef");
                if (CharClient::CCraftingMgr* mgr = ControlledCraftingMgr(); mgr && m_recipeDef)
                    mgr->Craft(m_recipeDef, 1);
            } else if (rec && rec->childCode == SLOT_CHILD_MENU && rec->notifyId == CTL_BTN_NOTIFY_CLICKED) {
                // A click in the slot's menu takes the item out of the slot; the item itself stays
                // in the inventory.
                SetItem(nullptr);
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                const RectF& r = rec->content;
                if (const FrameId count = FrameGetChild(self, SLOT_CHILD_COUNT)) {
                    const Vec2 size = FrameGetNativeSize(count);
                    // Centres the text across the slot: one 30 wide starts 17 in from the left of
                    // 64. As y grows upwards, it hangs just below the slot's lower edge.
                    const float x = r.x0 + (r.x1 - r.x0 - size.x) / 2.0f;
                    FrameSetRect(count, {x, r.y0 - size.y, x + size.x, r.y0});
                }
                FrameSetRect(FrameGetChild(self, SLOT_CHILD_IMAGE),
                             {r.x0 + SLOT_IMAGE_INSET, r.y0 + SLOT_IMAGE_INSET, r.x0 + SLOT_IMAGE_INSET + 60.0f,
                              r.y0 + SLOT_IMAGE_INSET + 60.0f});
                FrameSetRect(FrameGetChild(self, SLOT_CHILD_OVERLAY), r);
                if (const FrameId craft = FrameGetChild(self, SLOT_CHILD_CRAFT)) {
                    // Placing takes the rectangle by pointer that is not const, so it works on a
                    // copy of the message's rectangle.
                    RectF m = r;
                    FramePlaceInMargins(craft, 9, &m, nullptr);
                }
            }
            break;
        case FRAME_MSG_ADVANCE:
            // Ends the wait that OnItemDestroyed began. The slot accepts a replacement only up to
            // this message, and the registration is taken back so that it comes once.
            m_pendingDef = nullptr;
            FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
            break;
        default:
            break;
    }
}

int32_t CMaterialSlot::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {SLOT_SIZE, SLOT_SIZE};
    return 0;
}

// The notice from the item itself about the stack in this slot. The overload with a character
// further down comes from the inventory and may concern another stack.
void CMaterialSlot::OnItemQuantityChanged(ItemClient::IItem* item, uint32_t) {
    ASSERTMSG(item == m_item, "m_item == item");
    Refresh();
    if (auto* notify = static_cast<IMaterialSlotNotify*>(GetNotify()))
        notify->MaterialSlotStackChanged(this, ItemImage::ItemImageCountOf(item));
}

// Tries to keep the slot filled when its stack is used up: first with another free stack of the
// same material, and failing that with one that is added before the next advance message.
void CMaterialSlot::OnItemDestroyed(ItemClient::IItem* item) {
    ASSERTMSG(item == m_item, "m_item == item");
    // The definition is read first, while the slot still has the item. m_pendingDef is then set
    // after the slot has been emptied, and a successful SetItem clears it again.
    const Content::CItemDef* def = item->GetDef();
    SetItem(nullptr);
    m_pendingDef = def;
    // Another stack of the same material that no slot holds takes its place.
    if (ICraftingCanvas* canvas = Canvas()) {
        uint32_t search = 0;
        while (ItemClient::IItem* next = canvas->NextFreeItem(&search)) {
            // The item that is going is no longer in a slot and may still be in the inventory, so
            // the search could return it.
            if (next != item && next->GetDef() == def) {
                SetItem(next);
                return;
            }
        }
    }
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// The count text shows the total in the inventory, so a change to another stack of the same
// material matters too. Items that do not stack are left out, as their text depends on the slot
// alone.
void CMaterialSlot::RefreshIfSameStack(ItemClient::IItem* item) {
    if (m_item && item && m_item->GetDef() == item->GetDef() && ConstItem::ItemIsStackable(m_item->GetDef()))
        Refresh();
}

void CMaterialSlot::OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                                uint32_t, uint32_t) {
    ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == character,
              "m_inventory->GetOwnerCharacter() == character");
    ASSERTMSG(item, "item");
    if (!item || locationType != ConstItem::LOCATION_INVENTORY)
        return;
    // The awaited replacement goes straight into the slot. Otherwise a new stack can at most
    // change the total.
    if (m_pendingDef && item->GetDef() == m_pendingDef)
        SetItem(item);
    else
        RefreshIfSameStack(item);
}

void CMaterialSlot::OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                                  uint32_t) {
    ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == character,
              "m_inventory->GetOwnerCharacter() == character");
    if (locationType == ConstItem::LOCATION_INVENTORY)
        RefreshIfSameStack(item);
}

void CMaterialSlot::OnItemQuantityChanged(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t) {
    ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == character,
              "m_inventory->GetOwnerCharacter() == character");
    RefreshIfSameStack(item);
}

// From here on the slot has no inventory, so its destructor skips the unregistering.
void CMaterialSlot::OnInventoryDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == character,
              "m_inventory->GetOwnerCharacter() == character");
    if (m_inventory)
        m_inventory->UnregisterNotify(this, u"MaterialSlot");
    m_inventory = nullptr;
}

// CCraftingCanvas

CCraftingCanvas::~CCraftingCanvas() {
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
}

// The child code of a slot is its index, which Slot and the loops over the slots rely on.
void CCraftingCanvas::Create(const FrameParam*) {
    const CharClient::CContext* chars = CharClientContext();
    m_character = chars ? chars->GetControlledCharacter() : nullptr;
    ASSERTMSG(m_character, "m_character");
    const FrameId self = ThisFrame();
    for (uint32_t i = 0; i < CRAFTING_SLOTS; ++i) {
        // The canvas passes itself converted to the one interface a slot reports to. The slot
        // casts its stored pointer back to that same interface, and the canvas has several, so a
        // plain this could be the wrong address.
        const FrameId slot = CreateChild<CMaterialSlot>(self, 0x90, static_cast<int32_t>(i),
                                                        static_cast<IMaterialSlotNotify*>(this),
                                                        static_cast<IMaterialSlotNotify*>(this));
        FrameMouseEnable(slot, 31);
    }
    CreateChild<COutputList>(self, 0x90, CANVAS_CHILD_OUTPUT, static_cast<IOutputListNotify*>(this),
                             static_cast<IOutputListNotify*>(this));
}

// Has to cancel before the pointer is cleared, as the manager is out of reach afterwards. The
// sound is the one StationSound gives for the station at rest, and 0 means there is none.
void CCraftingCanvas::Teardown() {
    if (m_craftingMgr && m_craftingMgr->IsCurrentlyCrafting())
        m_craftingMgr->CancelCrafting();
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
    m_craftingMgr = nullptr;
    if (const uint32_t sound = StationSound(m_stationType, false))
        AuPlayUiSound(sound);
}

CMaterialSlot* CCraftingCanvas::Slot(uint32_t index) const {
    ASSERTMSG(index < CRAFTING_SLOTS, "slot < CHAR_MAX_CRAFTING_RECIPE_INGREDIENTS");
    return CMaterialSlot::FromFrameId(FrameGetChild(ThisFrame(), static_cast<int32_t>(index)));
}

IOutputList* CCraftingCanvas::Output() const {
    return COutputList::FromFrameId(FrameGetChild(ThisFrame(), CANVAS_CHILD_OUTPUT));
}

// Walks the inventory with a position the caller keeps: start it at 0 and call until null. The
// position moves past the returned item, so the next call goes on behind it.
ItemClient::IItem* CCraftingCanvas::NextFreeItem(uint32_t* search) const {
    ASSERTMSG(m_character, "m_character");
    CharClient::IInventory* inventory = m_character ? m_character->GetInventory() : nullptr;
    ASSERTMSG(inventory, "inventory");
    if (!inventory || !search)
        return nullptr;
    while (*search < inventory->GetInventoryCapacity()) {
        ItemClient::IItem* item = Inventory::InventoryItemAt(inventory, ConstItem::LOCATION_INVENTORY, (*search)++);
        if (item && !HasIngredientItem(item))
            return item;
    }
    return nullptr;
}

// Takes the parent frame to be the crafting dialog, which holds the table of recipes by item. The
// result may be null, and UpdateMatches allows for that.
const TFArray<const Content::CCraftingRecipeDef*>* CCraftingCanvas::GetRecipesUsingItem(
    const Content::IContentDef* itemDef) const {
    const ICraftingDialogFrame* dialog = CCraftingDialogFrame::FromFrameId(FrameGetParent(ThisFrame()));
    return dialog ? dialog->GetRecipesUsingItem(itemDef) : nullptr;
}

// Adds to the list without clearing it, in slot order, and skips empty slots.
void CCraftingCanvas::GetPlacedItems(TFArray<ItemClient::IItem*>* items) const {
    ASSERTMSG(items, "ingredientItems");
    for (uint32_t i = 0; items && i < CRAFTING_SLOTS; ++i)
        if (CMaterialSlot* slot = Slot(i); slot && slot->GetItem())
            items->Add(slot->GetItem());
}

uint32_t CCraftingCanvas::GetOutputState() const {
    const IOutputList* output = Output();
    return output ? output->GetState() : OUTPUT_LIST_STATE_NONE;
}

const Content::CCraftingRecipeDef* CCraftingCanvas::GetMatchedRecipe() const {
    const IOutputList* output = Output();
    return output ? output->GetMatchedRecipe() : nullptr;
}

// Compares the item itself and not its material, so a second stack of a placed material still
// counts as free. The item must not be null, since null would equal an empty slot.
bool CCraftingCanvas::HasIngredientItem(const ItemClient::IItem* item) const {
    for (uint32_t i = 0; i < CRAFTING_SLOTS; ++i)
        if (CMaterialSlot* slot = Slot(i); slot && slot->GetItem() == item)
            return true;
    return false;
}

// Each filled slot reports on its own, so with three items the matching runs three times, for two,
// one and no items left.
void CCraftingCanvas::ClearSlots() {
    for (uint32_t i = 0; i < CRAFTING_SLOTS; ++i)
        if (CMaterialSlot* slot = Slot(i))
            slot->SetItem(nullptr);
}

// Swaps the registration from the old manager to the new one; null is allowed. The output list is
// not told here but in SetStationDiscipline, which therefore has to come after.
void CCraftingCanvas::SetCraftingMgr(CharClient::CCraftingMgr* mgr) {
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
    m_craftingMgr = mgr;
    if (mgr)
        mgr->AddNotify(this);
    // The manager may already be crafting when it is handed over, so the slots get their state
    // here instead of waiting for the next notice.
    const bool crafting = mgr && mgr->IsCurrentlyCrafting();
    for (uint32_t i = 0; i < CRAFTING_SLOTS; ++i) {
        const FrameId slot = FrameGetChild(ThisFrame(), static_cast<int32_t>(i));
        ASSERTMSG(slot, "frameId");
        FrameEnable(slot, !crafting);
    }
}

void CCraftingCanvas::SetStationDiscipline(uint32_t discipline) {
    m_stationType = discipline;
    FrameInvalidateContent(ThisFrame());
    if (IOutputList* output = Output(); output && m_craftingMgr)
        output->SetCraftingMgr(m_craftingMgr, discipline);
}

// Puts the item into the first empty slot and returns 1, or returns 0 and changes nothing when the
// slots are full. If the material already lies in another slot, the change notice empties that
// one, so in effect it moves.
uint32_t CCraftingCanvas::PlaceIngredient(ItemClient::IItem* item) {
    for (uint32_t i = 0; i < CRAFTING_SLOTS; ++i) {
        CMaterialSlot* slot = Slot(i);
        if (slot && !slot->GetItem()) {
            slot->SetItem(item);
            return 1;
        }
    }
    return 0;
}

// Keeps a material from lying in two slots, then has the output list match again and passes the
// change on to the parent.
void CCraftingCanvas::MaterialSlotItemChanged(IMaterialSlot* changed, ItemClient::IItem* previous) {
    ASSERTMSG(changed, "slot");
    if (!changed)
        return;
    ItemClient::IItem* item = changed->GetItem();
    if (item) {
        const bool stackable = ConstItem::ItemIsStackable(item->GetDef());
        for (uint32_t i = 0; i < CRAFTING_SLOTS; ++i) {
            CMaterialSlot* other = Slot(i);
            if (!other || other == changed || !other->GetItem())
                continue;
            // For stackable materials one slot stands for the whole material, so equal definitions
            // clash. Other items clash only if they are the very same item, so two separate pieces
            // of one kind may lie side by side.
            const bool same = stackable ? other->GetItem()->GetDef() == item->GetDef() : other->GetItem() == item;
            if (same) {
                // Its own notification matches again.
                other->SetItem(nullptr);
                // Emptying the other slot has run this method again from within, and that run
                // already saw the new item in the changed slot. Matching here once more would add
                // nothing.
                return;
            }
        }
    }
    if (IOutputList* output = Output(); output && m_craftingMgr)
        output->UpdateMatches(this);
    // Lives on the stack, so the parent may read it during the notice but must not keep its
    // address.
    struct {
        IMaterialSlot* slot;
        ItemClient::IItem* previous;
    } data = {changed, previous};
    FrameNotifyParent(ThisFrame(), NOTIFY_SLOT_CHANGED, 0, &data);
}

void CCraftingCanvas::MaterialSlotStackChanged(IMaterialSlot* slot, uint32_t count) {
    struct {
        IMaterialSlot* slot;
        uint32_t count;
    } data = {slot, count};
    FrameNotifyParent(ThisFrame(), NOTIFY_STACK_CHANGED, 0, &data);
}

// Shares the matched recipe's ingredients out among the slots. Without an exact match recipe is
// null, each slot gets null, and the count texts disappear.
void CCraftingCanvas::OutputStateChanged(FrameId, uint32_t) {
    const Content::CCraftingRecipeDef* recipe = GetMatchedRecipe();
    // Marks ingredients already given out. If a recipe lists the same material as entries 0 and 2,
    // the first slot holding it gets entry 0 and the next one entry 2.
    std::vector<bool> taken(recipe ? recipe->GetIngredientCount() : 0, false);
    for (uint32_t i = 0; i < CRAFTING_SLOTS; ++i) {
        CMaterialSlot* slot = Slot(i);
        if (!slot)
            continue;
        slot->UpdateSlot();
        const Content::CCraftingRecipeIngredient* given = nullptr;
        if (slot->GetItem() && recipe) {
            const Content::IContentDef* def = ItemDefKey(slot->GetItem()->GetDef());
            for (uint32_t k = 0; k < recipe->GetIngredientCount() && !given; ++k) {
                const Content::CCraftingRecipeIngredient* ingredient = recipe->GetIngredient(k);
                if (!taken[k] && ingredient && ingredient->GetItem() == def) {
                    taken[k] = true;
                    given = ingredient;
                }
            }
        }
        slot->SetRequiredIngredient(given);
    }
}

// Plays the sound for the start or the end of crafting and locks the slots in between, so that the
// materials cannot be changed under a running craft.
void CCraftingCanvas::OnCraftingStateChanged(CharClient::CCraftingMgr* mgr) {
    const bool crafting = mgr->IsCurrentlyCrafting();
    if (const uint32_t sound = StationSound(m_stationType, crafting))
        AuPlayUiSound(sound);
    for (uint32_t i = 0; i < CRAFTING_SLOTS; ++i)
        FrameEnable(FrameGetChild(ThisFrame(), static_cast<int32_t>(i)), !crafting);
}

void CCraftingCanvas::OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
    m_craftingMgr = nullptr;
}

void CCraftingCanvas::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    for (uint32_t i = 0; i < CRAFTING_SLOTS; ++i) {
        // A fresh copy for each slot, because the margins below are taken off the rectangle.
        RectF m = rec->content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, SLOT_PLACES[i].topMargin);
        // Taking the offset off one side and adding it to the other shifts the area without
        // changing its width. In 0 to 400 an offset of 163 gives 163 to 563, whose centre is 363,
        // that is 163 right of the middle.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, -SLOT_PLACES[i].centerOffset);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, SLOT_PLACES[i].centerOffset);
        FramePlaceInMargins(FrameGetChild(ThisFrame(), static_cast<int32_t>(i)), 0x12, &m, nullptr);
    }
    RectF m = rec->content;
    FrameMarginsParams size = {};
    size.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
    size.width = OUTPUT_WIDTH;
    size.height = OUTPUT_HEIGHT;
    FramePlaceInMargins(FrameGetChild(ThisFrame(), CANVAS_CHILD_OUTPUT), 0x103, &m, &size);
}

// Asks for all the space there is, since the slots are placed from the canvas's top and centre.
int32_t CCraftingCanvas::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, query->availableHeight};
    return 0;
}

}  // namespace Ui::Crafting
