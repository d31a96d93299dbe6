/*
 * Builds the crafting recipe list, a frame list of collapsible groups keyed by recipe type, where
 * each group holds entries keyed by recipe data id. Content definitions pass through Rebuild and
 * the discipline filter in CCraftingRecipes::AddRecipe, which creates groups on demand and hands
 * each recipe to its group. A click travels the other way: the entry notifies its group, the group
 * passes the recipe up, and SelectRecipe clears the old entry and informs the outside listener.
 * Manager notices add recipes or refresh entries, while inventory notices refresh just the entries
 * whose ingredients are affected. The discipline choice must exist before the list is filled,
 * since the filter reads it.
 */
#include "Game/Ui/Widgets/Crafting/Crafting.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Widgets/Crafting/CrTooltip.h"

#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDropListSkin.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Widgets/Common/EntryHighlight.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>

namespace Ui::Crafting {

namespace {

constexpr int32_t RECIPES_CHILD_VIEW = 0;
constexpr int32_t RECIPES_CHILD_DROP_LIST = 1;
constexpr int32_t ENTRY_CHILD_HIGHLIGHT = 0;
constexpr int32_t ENTRY_CHILD_TEXT = 1;
constexpr int32_t ENTRY_CHILD_TOOLTIP = 2;
constexpr uint32_t ENTRY_MSG_DESELECT = 71;
constexpr uint32_t ENTRY_MSG_SELECT = 72;
constexpr uint32_t NOTIFY_ENTRY_SELECTED = 5;
constexpr uint32_t NOTIFY_GROUP_RECIPE = 4;
constexpr uint32_t RECIPE_FLAG_LISTED_EARLY = 0x100;
// Lowest level margin at which an unlearned recipe with the early flag is still listed: a margin
// of -5 passes, -6 does not.
constexpr int32_t RATING_MARGIN = -5;
constexpr uint32_t TEXT_ENTRY = 48811;
constexpr float ENTRY_INSET = 8.0f;
// Stands in for an unbounded height when text is measured, so the height that comes back depends
// on the width alone.
constexpr float UNLIMITED = 1.0e9f;

// Returns 1 when the first title compares greater, so "Bow" against "Axe" gives 1 and the reverse
// gives 0. A frame without a group object yields 0.
int32_t GroupsByTitle(FrameId a, FrameId b) {
    const CCraftingRecipeGroup* first = CCraftingRecipeGroup::FromFrameId(a);
    const CCraftingRecipeGroup* second = CCraftingRecipeGroup::FromFrameId(b);
    return first && second && StrCmp(first->GetTitle(), second->GetTitle()) > 0;
}

// Returns 1 when the first recipe needs a lower rating than the second: 100 against 200 gives 1,
// equal ratings give 0. It reads the recipe from the entry object, so an entry must have been
// given its recipe before its position means anything.
int32_t EntriesByLevel(FrameId a, FrameId b) {
    const CCraftingRecipeEntry* first = CCraftingRecipeEntry::FromFrameId(a);
    const CCraftingRecipeEntry* second = CCraftingRecipeEntry::FromFrameId(b);
    const Content::CCraftingRecipeDef* x = first ? first->GetRecipe() : nullptr;
    const Content::CCraftingRecipeDef* y = second ? second->GetRecipe() : nullptr;
    // With a recipe missing, the result is 1 if the first one is absent and 0 if just the second
    // is, so the rating lookup below gets two real recipes.
    if (!x || !y)
        return !x;
    return ConstCharRecipeMinRating(x) < ConstCharRecipeMinRating(y);
}

// Walks from client context to controlled character to inventory and yields null as soon as one of
// them is absent, as can happen when no character is controlled.
CharClient::IInventory* ControlledInventory() {
    const CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    return character ? character->GetInventory() : nullptr;
}

}  // namespace

// CCraftingRecipeEntry

CCraftingRecipeEntry::~CCraftingRecipeEntry() {
    // The inventory holds this entry as a listener, so the registration has to end before the
    // entry's memory goes. The pointer is already null if OnInventoryDestroyed ran first.
    if (m_inventory)
        m_inventory->UnregisterNotify(this, u"RecipeEntry");
}

void CCraftingRecipeEntry::SetRecipe(const Content::CCraftingRecipeDef* recipe) {
    m_recipe = recipe;
    // Registration happens once per inventory: giving the entry another recipe keeps the existing
    // one. If no inventory was available, the next SetRecipe call tries again.
    if (!m_inventory) {
        m_inventory = ControlledInventory();
        if (m_inventory)
            m_inventory->RegisterNotify(this, u"RecipeEntry");
    }
    Rebuild();
}

// Throws away the child frames and creates them anew from the recipe and the current craft count.
// The entry frame itself survives, so a caller walking the list, such as RefreshEntries, can call
// this on each item without losing its place.
void CCraftingRecipeEntry::Rebuild() {
    const FrameId self = ThisFrame();
    FrameDestroyChildren(self);
    if (!m_recipe)
        return;
    CharClient::CCraftingMgr* mgr = ControlledCraftingMgr();
    ASSERTMSG(mgr, "player");
    if (!mgr)
        return;
    const uint32_t count = mgr->GetMaxCraftCount(m_recipe);
    const wchar* name = mgr->GetRecipeListText(m_recipe);
    // A recipe that can be crafted 3 times shows its name together with the number 3; with a count
    // of 0 the bare name is shown.
    const wchar* text = count ? TextEncodeIdArgs(TEXT_ENTRY, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name),
                                                             TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, count)})
                              : name;
    FrameCreate(self, 0x430, ENTRY_CHILD_TEXT, CtlTextProc, text);
    FrameCreate(self, 0x8, ENTRY_CHILD_HIGHLIGHT, UiEntryHighlightProc, nullptr);
    // The highlight child is new and knows nothing of earlier state. Selection lives in the
    // entry's flags, so it has to be sent to the child again after each rebuild.
    if (IsSelected()) {
        const uint32_t on = 1;
        FrameSendMsg(FrameGetChild(self, ENTRY_CHILD_HIGHLIGHT), Ui::ENTRY_HIGHLIGHT_MSG_SET, &on, nullptr);
    }
}

// Changes the selection bit, reports a new selection upward and updates the highlight. Deselecting
// sends no notice, because it is the owner that asks for it while switching to another recipe.
void CCraftingRecipeEntry::SetSelected(bool selected) {
    // This early exit also ends the round trip of a click: the notice below reaches SelectRecipe,
    // which calls back with true for the same entry and stops here.
    if (selected == IsSelected())
        return;
    const FrameId self = ThisFrame();
    if (selected) {
        // The bit must be set before the parent is notified, or the call that comes back through
        // SelectRecipe would find the entry unselected and notify again.
        m_flags |= 1u;
        FrameNotifyParent(self, NOTIFY_ENTRY_SELECTED, 0, nullptr);
    } else {
        m_flags &= ~1u;
    }
    // Under the mouse the highlight is already on from hovering, so it is left alone. When the
    // mouse leaves, the hover code turns it off unless the entry is selected. The frame is checked
    // again because the notice above runs other code first.
    if (FrameIsValid(self) && !FrameIsMouseOver(self)) {
        const uint32_t on = selected ? 1 : 0;
        FrameSendMsg(FrameGetChild(self, ENTRY_CHILD_HIGHLIGHT), Ui::ENTRY_HIGHLIGHT_MSG_SET, &on, nullptr);
    }
}

void CCraftingRecipeEntry::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0)
                SetSelected(true);
            break;
        case FRAME_MSG_MOUSE_OVER:
            // An open tooltip is closed on either kind of hover message; a new one opens only when
            // the mouse enters and none was open. That keeps at most one tooltip under this child
            // code.
            if (const FrameId tooltip = FrameGetChild(self, ENTRY_CHILD_TOOLTIP))
                FrameDestroy(tooltip);
            else if (p1.U32() && m_recipe)
                RecipeTooltipOpen(self, ENTRY_CHILD_TOOLTIP, m_recipe);
            // A selected entry keeps its highlight whether the mouse enters or leaves, so hovering
            // drives it just for unselected ones.
            if (!IsSelected()) {
                const uint32_t on = p1.U32() ? 1 : 0;
                FrameSendMsg(FrameGetChild(self, ENTRY_CHILD_HIGHLIGHT), Ui::ENTRY_HIGHLIGHT_MSG_SET, &on, nullptr);
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF m = rec->content;
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, ENTRY_INSET);
                if (const FrameId text = FrameGetChild(self, ENTRY_CHILD_TEXT))
                    FramePlaceInMargins(text, 6, &m, nullptr);
                // The rectangle is reset to the full content area, so the highlight also covers
                // the 8 unit strip on the left that the text leaves free.
                m = rec->content;
                if (const FrameId highlight = FrameGetChild(self, ENTRY_CHILD_HIGHLIGHT))
                    FramePlaceInMargins(highlight, 0x60, &m, nullptr);
            }
            break;
        default:
            break;
    }
}

void CCraftingRecipeEntry::ControlMessage(const FrameMsgHdr& hdr, FrameParam, FrameParam) {
    if (hdr.msgId == ENTRY_MSG_DESELECT)
        SetSelected(false);
    else if (hdr.msgId == ENTRY_MSG_SELECT)
        SetSelected(true);
}

// Claims the whole available width and takes its height from the text. If the text measures 40
// high at a width of 300, the entry reports 300 by 40; before a text child exists the height is 0.
int32_t CCraftingRecipeEntry::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId text = FrameGetChild(ThisFrame(), ENTRY_CHILD_TEXT);
    *query->nativeSize = {query->availableWidth,
                          text ? FrameMeasureNativeSize(text, {query->availableWidth, UNLIMITED}).y : 0.0f};
    return 0;
}

// Refreshes only if the item is an ingredient of this recipe. Every visible entry hears of each
// inventory change, so this test spares the others a rebuild. A null item is ignored.
void CCraftingRecipeEntry::RefreshFor(ItemClient::IItem* item) {
    if (item && RecipeHasIngredient(m_recipe, ItemDefKey(item->GetDef())))
        Refresh();
}

void CCraftingRecipeEntry::OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item,
                                       uint32_t locationType, uint32_t, uint32_t) {
    ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == character,
              "m_inventory->GetOwnerCharacter() == character");
    if (locationType == ConstItem::LOCATION_INVENTORY)
        RefreshFor(item);
}

void CCraftingRecipeEntry::OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item,
                                         uint32_t locationType, uint32_t) {
    ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == character,
              "m_inventory->GetOwnerCharacter() == character");
    if (locationType == ConstItem::LOCATION_INVENTORY)
        RefreshFor(item);
}

// Unlike the add and remove handlers, this one applies no location test, so a change to an
// ingredient stack refreshes the entry wherever the stack is kept.
void CCraftingRecipeEntry::OnItemQuantityChanged(CharClient::ICharacter* character, ItemClient::IItem* item,
                                                 uint32_t) {
    ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == character,
              "m_inventory->GetOwnerCharacter() == character");
    RefreshFor(item);
}

void CCraftingRecipeEntry::OnItemMoved(CharClient::ICharacter* character, uint32_t sourceLocationType, uint32_t,
                                       uint32_t destLocationType, uint32_t destSlot) {
    ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == character,
              "m_inventory->GetOwnerCharacter() == character");
    // Only a move into or out of the bags changes what can be crafted.
    const bool intoBags = destLocationType == ConstItem::LOCATION_INVENTORY;
    // The two tests differ only when exactly one end of the move is the bags. A move from slot to
    // slot within the bags gives true on both sides and is skipped. The item is looked up at its
    // destination, where it lies once the move is done.
    if (m_inventory && intoBags != (sourceLocationType == ConstItem::LOCATION_INVENTORY))
        RefreshFor(m_inventory->GetItemAt(destLocationType, destSlot));
}

void CCraftingRecipeEntry::OnInventoryDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == character,
              "m_inventory->GetOwnerCharacter() == character");
    if (m_inventory)
        m_inventory->UnregisterNotify(this, u"RecipeEntry");
    // Clearing the pointer keeps the destructor from touching an inventory that is gone, and lets
    // a later SetRecipe pick up a new one.
    m_inventory = nullptr;
}

// CCraftingRecipeGroup

FrameId CCraftingRecipeGroup::GetEntries() const {
    const FrameId section = FrameGetChild(ThisFrame(), 0);
    return section ? CtlCollapsibleGetContentFrame(section) : 0;
}

// Sets up the group once. A type of 43 marks a group that has not been set up, so a second call
// leaves the first type, title and section in place.
void CCraftingRecipeGroup::SetRecipeType(uint32_t type) {
    ASSERTMSG(type < 43, "recipeType < Content::CRAFTING_RECIPE_TYPES");
    ASSERTMSG(m_recipeType == 43, "m_recipeType == Content::CRAFTING_RECIPE_TYPES");
    if (m_recipeType != 43)
        return;
    m_recipeType = type;
    const wchar* title = ConstCharRecipeTypeGetText(type);
    if (title)
        m_title.Copy(title, StrLen(title) + 1);
    CtlCollapsibleCreate(ThisFrame(), 0x130, 0, 0x30, CtlStripedListProc, nullptr, title);
    if (const FrameId entries = GetEntries())
        CtlFrameListSetSortHandler(entries, EntriesByLevel);
}

// Adds a recipe once, using its data id as the item code. A recipe that was listed early and is
// then learned arrives here twice, and the second call finds the item and returns.
void CCraftingRecipeGroup::AddRecipe(const Content::CCraftingRecipeDef* recipe) {
    const FrameId entries = GetEntries();
    const int32_t code = static_cast<int32_t>(recipe->GetDataId());
    if (!entries || CtlFrameListGetItemFrameId(entries, code))
        return;
    const FrameId entry = CtlFrameListAddItem(entries, 0x30, code, &CCraftingRecipeEntry::Proc, nullptr);
    FrameMouseEnable(entry, 23);
    if (CCraftingRecipeEntry* object = CCraftingRecipeEntry::FromFrameId(entry))
        object->SetRecipe(recipe);
    // The entry had no recipe when it was inserted, so its rating could not be compared then. Now
    // that SetRecipe has run, the item can be moved to its proper place.
    FrameSendMsg(entries, CTL_FRAME_LIST_MSG_RESORT_ITEM, code, nullptr);
}

// Finds the entry by data id and forwards the state. A recipe filtered out of the list has no
// entry, and the call then does nothing.
void CCraftingRecipeGroup::SetRecipeSelected(const Content::CCraftingRecipeDef* recipe, bool selected) {
    const FrameId entries = GetEntries();
    if (auto* entry = CCraftingRecipeEntry::FromFrameId(
            entries ? CtlFrameListGetItemFrameId(entries, static_cast<int32_t>(recipe->GetDataId())) : 0))
        entry->SetSelected(selected);
}

void CCraftingRecipeGroup::RefreshEntries() {
    const FrameId entries = GetEntries();
    FrameId item = 0;
    int32_t code = 0;
    if (entries)
        CtlFrameListGetRelatedItem(entries, CTL_FRAME_LIST_FIRST, 0, &item, &code);
    // The loop runs until the list reports item 0. With no entries frame, item keeps its initial 0
    // and the body is skipped.
    while (item) {
        if (CCraftingRecipeEntry* entry = CCraftingRecipeEntry::FromFrameId(item))
            entry->Rebuild();
        // The current code goes in by value as the starting point, and the same variable then
        // receives the code of the next item.
        CtlFrameListGetRelatedItem(entries, CTL_FRAME_LIST_NEXT, code, &item, &code);
    }
}

// Turns an entry's selection notice into a group notice that carries the recipe, so the owner need
// not know about entry frames. On layout the section is fitted to the group.
void CCraftingRecipeGroup::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        // The collapsible hands on the entry list's record of an entry's notice.
        const FrameNotifyRec* inner = rec && rec->data ? static_cast<const FrameNotifyRec*>(rec->data) : nullptr;
        if (rec && rec->notifyId == CTL_FRAME_LIST_NOTIFY_ITEM && inner && inner->notifyId == NOTIFY_ENTRY_SELECTED)
            if (const CCraftingRecipeEntry* entry = CCraftingRecipeEntry::FromFrameId(inner->childId))
                FrameNotifyParent(ThisFrame(), NOTIFY_GROUP_RECIPE, 0, const_cast<Content::CCraftingRecipeDef*>(entry->GetRecipe()));
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            WidgetFitFirstChild(ThisFrame(), rec);
    }
}

int32_t CCraftingRecipeGroup::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        WidgetMeasureFirstChild(ThisFrame(), query);
    return 0;
}

// CCraftingRecipes

CCraftingRecipes::CCraftingRecipes() : m_craftingMgr(ControlledCraftingMgr()) {
    if (m_craftingMgr)
        m_craftingMgr->AddNotify(this);
}

CCraftingRecipes::~CCraftingRecipes() {
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
}

// Nests the frame list inside a scroll view inside a dialog; GetList follows the same path back.
void CCraftingRecipes::Create(const FrameParam*) {
    const FrameId dialog = CtlDialogCreate(ThisFrame(), 0x230, RECIPES_CHILD_VIEW, 0x5000, CtlViewSkinProc, nullptr);
    CtlDialogSetMargins(dialog, 0, 2, -10, 0);  // 2 below
    if (const FrameId view = CtlDialogGetPageFrame(dialog))
        CtlViewSetPage(view, 0x30, CtlFrameListProc, nullptr);
    // The drop list comes first because Rebuild filters by the discipline selected in it.
    BuildDropList();
    Rebuild();
}

FrameId CCraftingRecipes::GetList() const {
    const FrameId dialog = FrameGetChild(ThisFrame(), RECIPES_CHILD_VIEW);
    const FrameId view = dialog ? CtlDialogGetPageFrame(dialog) : 0;
    return view ? CtlViewGetPageFrameId(view) : 0;
}

// Group items use the recipe type as their code, so a type leads straight to its group. Null means
// that no listed recipe has that type.
CCraftingRecipeGroup* CCraftingRecipes::Group(uint32_t type) const {
    const FrameId list = GetList();
    return list ? CCraftingRecipeGroup::FromFrameId(CtlFrameListGetItemFrameId(list, static_cast<int32_t>(type)))
                : nullptr;
}

// Without a station the choice comes from the drop list, or is the none value if there is no list
// or selection. With a station it is the station's discipline, provided the character has it
// active, and otherwise the none value.
uint32_t CCraftingRecipes::CurrentDiscipline() const {
    if (m_stationDiscipline == CharClient::CRAFTING_DISCIPLINE_NONE) {
        const FrameId drop = FrameGetChild(ThisFrame(), RECIPES_CHILD_DROP_LIST);
        int32_t code = CharClient::CRAFTING_DISCIPLINE_NONE;
        if (!drop || !CtlDropListGetSelection(drop, &code))
            return CharClient::CRAFTING_DISCIPLINE_NONE;
        return static_cast<uint32_t>(code);
    }
    return m_craftingMgr && m_craftingMgr->IsDisciplineActive(m_stationDiscipline) ? m_stationDiscipline
                                                                                   : CharClient::CRAFTING_DISCIPLINE_NONE;
}

// Creates, refills or removes the drop list to match the current state. It exists only away from a
// station and with at least one active discipline; the existing frame is reused, so it is cleared
// before being filled.
void CCraftingRecipes::BuildDropList() {
    const FrameId self = ThisFrame();
    FrameId drop = FrameGetChild(self, RECIPES_CHILD_DROP_LIST);
    if (m_stationDiscipline != CharClient::CRAFTING_DISCIPLINE_NONE || !m_craftingMgr ||
        !m_craftingMgr->GetActiveDisciplines()) {
        if (drop)
            FrameDestroy(drop);
        return;
    }
    if (!drop)
        drop = FrameCreate(self, 0x30, RECIPES_CHILD_DROP_LIST, CtlDropListBasicProc, nullptr);
    ASSERTMSG(drop, "frameId");
    FrameSendMsg(drop, CTL_DROP_LIST_MSG_CLEAR, nullptr, nullptr);
    uint32_t index = 0, first = CharClient::CRAFTING_DISCIPLINE_NONE;
    const uint32_t saved = PrefGetValue(PREF_VALUE_HERO_DIALOG_CRAFTING_TYPE);
    bool savedListed = false;
    for (uint32_t d = m_craftingMgr->NextActiveDiscipline(&index); d < CharClient::CRAFTING_DISCIPLINES;
         d = m_craftingMgr->NextActiveDiscipline(&index)) {
        CtlDropListAddEntry(drop, static_cast<int32_t>(d), ConstCharCraftingDisciplineGetText(d));
        if (first == CharClient::CRAFTING_DISCIPLINE_NONE)
            first = d;
        savedListed = savedListed || d == saved;
    }
    // The stored choice wins if it is still among the active disciplines. With A and B active, a
    // stored B selects B, while a stored C falls back to A, the first one added.
    const int32_t choice = static_cast<int32_t>(savedListed && saved != CharClient::CRAFTING_DISCIPLINE_NONE ? saved : first);
    FrameSendMsg(drop, CTL_DROP_LIST_MSG_SELECT, choice, nullptr);
}

// A recipe is listed if known, or if it carries the early flag and its level margin is at least
// -5. The manager is used without a check, so callers must make sure it is set.
bool CCraftingRecipes::Listed(const Content::CCraftingRecipeDef* recipe) const {
    return m_craftingMgr->IsRecipeKnown(recipe->GetDataId()) ||
           ((recipe->GetFlags() & RECIPE_FLAG_LISTED_EARLY) &&
            m_craftingMgr->GetRecipeLevelMargin(recipe) >= RATING_MARGIN);
}

void CCraftingRecipes::Rebuild() {
    const FrameId list = GetList();
    ASSERTMSG(list, "viewFrameId");
    if (!list)
        return;
    // Clearing destroys nothing that the selection depends on: m_selected points to the content
    // definition, not to an entry frame.
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    // A new group has no title until SetRecipeType has run, so ordering by title is switched off
    // while filling. One sort at the end puts all groups in place.
    CtlFrameListSetSortHandler(list, nullptr);
    Content::IContext* content = ContentContext();
    if (m_craftingMgr && content) {
        uint32_t iterator = 0;
        while (const Content::IContentDef* def = content->Iterate(Content::CCraftingRecipeDef::TYPE, &iterator))
            if (const auto* recipe = Content::ContentDefCast<Content::CCraftingRecipeDef>(def); recipe && Listed(recipe))
                AddRecipe(recipe);
    }
    CtlFrameListSetSortHandler(list, GroupsByTitle);
    CtlFrameListSort(list);
}

// Filters by discipline, creates the group for the recipe's type if needed, and passes the recipe
// on. It does not test Listed, so callers decide beforehand whether the recipe belongs in the
// list.
void CCraftingRecipes::AddRecipe(const Content::CCraftingRecipeDef* recipe) {
    ASSERTMSG(recipe, "recipeDef");
    ASSERTMSG(m_craftingMgr, "m_craftingMgr");
    const uint32_t discipline = CurrentDiscipline();
    if (!recipe || !m_craftingMgr || !ConstCharRecipeHasDiscipline(recipe, discipline))
        return;
    // This matters when the station's discipline is not active: CurrentDiscipline then gives the
    // none value, and the station still limits which recipes are accepted.
    if (m_stationDiscipline != CharClient::CRAFTING_DISCIPLINE_NONE &&
        !ConstCharRecipeHasDiscipline(recipe, m_stationDiscipline))
        return;
    const uint32_t type = recipe->GetType();
    // The type comes from content: a group exists only for a known type.
    if (type >= 43)
        return;
    const FrameId list = GetList();
    if (!CtlFrameListGetItemFrameId(list, static_cast<int32_t>(type))) {
        const FrameId group = CtlFrameListAddItem(list, 0x30, static_cast<int32_t>(type), &CCraftingRecipeGroup::Proc,
                                                  nullptr);
        // The type is set just after creation, because Group::AddRecipe needs the section that
        // SetRecipeType builds.
        if (CCraftingRecipeGroup* object = CCraftingRecipeGroup::FromFrameId(group))
            object->SetRecipeType(type);
    }
    if (CCraftingRecipeGroup* group = Group(type))
        group->AddRecipe(recipe);
}

// The drop list is removed or restored before the list is refilled, so that the filter sees the
// new state.
void CCraftingRecipes::SetStationDiscipline(uint32_t discipline) {
    m_stationDiscipline = discipline;
    BuildDropList();
    Rebuild();
}

// Moves the selection from one recipe to another; null clears it. It serves both clicks and
// outside callers, and the listener is told last, when the entries and m_selected already agree.
void CCraftingRecipes::SelectRecipe(const Content::CCraftingRecipeDef* recipe) {
    if (recipe == m_selected)
        return;
    if (m_selected)
        if (CCraftingRecipeGroup* group = Group(m_selected->GetType()))
            group->SetRecipeSelected(m_selected, false);
    // This must be stored before the new entry is selected. Selecting it from outside sends a
    // notice that leads back here with the same recipe, and the comparison at the top then ends
    // the cycle.
    m_selected = recipe;
    if (recipe)
        if (CCraftingRecipeGroup* group = Group(recipe->GetType()))
            group->SetRecipeSelected(recipe, true);
    if (auto* notify = static_cast<ICraftingRecipesNotify*>(GetNotify()))
        notify->RecipeChosen(this, recipe);
}

void CCraftingRecipes::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (!rec)
            return;
        if (rec->childCode == RECIPES_CHILD_VIEW && rec->notifyId == CTL_FRAME_LIST_NOTIFY_ITEM && rec->data) {
            const FrameNotifyRec* inner = static_cast<const FrameNotifyRec*>(rec->data);
            if (inner->notifyId == NOTIFY_GROUP_RECIPE && inner->data)
                SelectRecipe(static_cast<const Content::CCraftingRecipeDef*>(inner->data));
        } else if (rec->childCode == RECIPES_CHILD_VIEW && rec->notifyId == CTL_COLLAPSIBLE_NOTIFY_TITLE) {
            // Groups are ordered by title, so a title notice from a section calls for a new sort.
            if (const FrameId list = GetList())
                CtlFrameListSort(list);
        } else if (rec->childCode == RECIPES_CHILD_DROP_LIST && rec->notifyId == FRAME_NOTIFY_EX) {
            // The choice is stored before the refill, so the next BuildDropList can offer it
            // again.
            PrefSetValue(PREF_VALUE_HERO_DIALOG_CRAFTING_TYPE, CurrentDiscipline());
            Rebuild();
        }
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = rec->content;
            // The drop list is placed first and the view gets the room that remains; both work on
            // the same margin rectangle, so the order matters.
            if (const FrameId drop = FrameGetChild(self, RECIPES_CHILD_DROP_LIST))
                FramePlaceInMargins(drop, 0x130, &m, nullptr);
            FramePlaceInMargins(FrameGetChild(self, RECIPES_CHILD_VIEW), 0x60, &m, nullptr);
        }
    }
}

// Stacks the two children: the width is the larger one and the heights add up. A drop list of 120
// by 24 above a view of 200 by 300 gives 200 by 324, and the view is measured with 24 less height
// available.
int32_t CCraftingRecipes::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    const FrameId drop = FrameGetChild(self, RECIPES_CHILD_DROP_LIST);
    const Vec2 top = drop ? FrameMeasureNativeSize(drop, {query->availableWidth, query->availableHeight}) : Vec2{0, 0};
    const Vec2 rest = FrameMeasureNativeSize(FrameGetChild(self, RECIPES_CHILD_VIEW),
                                             {query->availableWidth, query->availableHeight - top.y});
    *query->nativeSize = {std::max(top.x, rest.x), top.y + rest.y};
    return 0;
}

// A higher level can bring unlearned recipes within the margin, so these are added now. Known
// recipes are skipped because Listed accepts them at any level. Recipes already present are
// ignored by their group.
void CCraftingRecipes::OnDisciplineLevelChanged(CharClient::CCraftingMgr* mgr, uint32_t discipline, uint32_t) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    Content::IContext* content = ContentContext();
    if (content && m_craftingMgr) {
        uint32_t iterator = 0;
        while (const Content::IContentDef* def = content->Iterate(Content::CCraftingRecipeDef::TYPE, &iterator)) {
            const auto* recipe = Content::ContentDefCast<Content::CCraftingRecipeDef>(def);
            if (recipe && !m_craftingMgr->IsRecipeKnown(recipe->GetDataId()) &&
                (recipe->GetFlags() & RECIPE_FLAG_LISTED_EARLY) && ConstCharRecipeHasDiscipline(recipe, discipline) &&
                m_craftingMgr->GetRecipeLevelMargin(recipe) >= RATING_MARGIN)
                AddRecipe(recipe);
        }
    }
    // Entry texts were made from earlier manager data, so each existing group rebuilds its
    // entries. Types without a group give null and are passed over.
    for (uint32_t type = 0; type < 43; ++type)
        if (CCraftingRecipeGroup* group = Group(type))
            group->RefreshEntries();
}

void CCraftingRecipes::OnActiveDisciplinesChanged(CharClient::CCraftingMgr* mgr, uint32_t) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    // At a station there is no drop list to keep up to date.
    if (m_stationDiscipline == CharClient::CRAFTING_DISCIPLINE_NONE)
        BuildDropList();
}

// The discipline filter in AddRecipe still applies, so a recipe learned for another discipline
// than the one shown does not appear until the list is rebuilt for it.
void CCraftingRecipes::OnRecipeLearned(CharClient::CCraftingMgr* mgr, const Content::CCraftingRecipeDef* recipe) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    AddRecipe(recipe);
}

void CCraftingRecipes::OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
    // With the pointer cleared, the destructor skips its removal, and a later Rebuild leaves the
    // list empty.
    m_craftingMgr = nullptr;
}

}  // namespace Ui::Crafting
