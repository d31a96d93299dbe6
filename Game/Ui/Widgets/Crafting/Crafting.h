/*
 * Declares the crafting station's window as a tree of frames that talk through small interfaces. A
 * parent drives a child through the child's own interface, and a child reports back through a
 * Notify interface that the parent implements. On the discovery page, material slots report to the
 * canvas, the canvas hands itself to the output list for matching, and the list reports its state
 * change back to the canvas. Managers, inventories, items and the station gadget are held as raw
 * pointers, and their destroyed callbacks mark the moment after which those pointers must no
 * longer be used.
 */
#pragma once
// The crafting station's window: a discovery page (four material slots and
// the output list that names the recipe they make), the recipe page with its
// craft buttons, the discipline title bars, and the recipe checks they share.

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharCrafting.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Char/CharInventory.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"

#include <unordered_map>
#include <vector>

struct FrameDragMsg;
struct FrameLayoutRec;
struct FrameNotifyRec;

namespace CharClient {
class CPlayer;
}
namespace Content {
// These forward declarations alone let code pass pointers around, but not read fields or convert
// between CItemDef and IContentDef. ItemDefKey bridges the two: it turns an item definition into
// the pointer type that the recipe index uses as its key.
class IContentDef;
struct CCraftingRecipeDef;
struct CCraftingRecipeIngredient;
struct CItemDef;
}  // namespace Content

namespace Ui {

// The dialog as seen from outside the window's own code: CraftingDialogOpen returns this type, and
// an ingredient cell reaches the dialog through it. Its four methods have the same signatures as
// four of ICraftingCanvas, so a caller needs no pointer to the canvas.
class ICraftingDialogFrame {
public:
    virtual void SetStationDiscipline(uint32_t discipline) = 0;
    virtual uint32_t PlaceIngredient(ItemClient::IItem* item) = 0;
    // The result is a pointer to an array held elsewhere, not a copy. The dialog owns its recipe
    // table by value, so an array taken from that table must not be kept beyond the dialog's life.
    virtual const TFArray<const Content::CCraftingRecipeDef*>* GetRecipesUsingItem(
        const Content::IContentDef* itemDef) const = 0;
    // The caller supplies the array and receives borrowed item pointers. Items can be destroyed
    // while the window is open, as the OnItemDestroyed callbacks show, so use the list at once and
    // do not store it.
    virtual void GetPlacedItems(TFArray<ItemClient::IItem*>* items) const = 0;

protected:
    // Protected and not virtual, so nobody can delete a frame through this interface; its lifetime
    // is managed elsewhere. The other interfaces below follow the same pattern, and the classes
    // that implement them are final, so no further subclass can be destroyed through a base class
    // pointer by mistake.
    ~ICraftingDialogFrame() = default;
};

namespace Crafting {

// Indexes counted from 0 run up to 3. CANVAS_CHILD_OUTPUT is 5, so raising this number also means
// checking that the slots' child codes stay clear of the output list's code.
constexpr uint32_t CRAFTING_SLOTS = 4;
constexpr uint32_t CRAFTING_DIALOG_ID = 7;
// A single bit (512, or 1 shifted left by 9), so test it with a bitwise and. Comparing a whole
// flag word for equality would fail as soon as another flag is set beside it.
constexpr uint32_t RECIPE_FLAG_NO_DISCOVERY = 0x200;

// The enum is unscoped with a fixed uint32_t base, so its values convert without a cast to the
// plain uint32_t that GetState, GetOutputState and OutputStateChanged use. NONE is the state a new
// output list starts in.
enum : uint32_t {
    OUTPUT_LIST_STATE_NONE = 0,
    OUTPUT_LIST_STATE_EXACT_MATCH = 1,
    OUTPUT_LIST_STATE_NO_MATCH = 2,
    OUTPUT_LIST_STATE_CANDIDATES = 3,
};

// Child codes have meaning only together with their parent frame: 0 is the attention child here,
// the craft button in the output list and the bar in a title bar. The int32_t base matches the
// childCode parameters.
enum : int32_t {
    DIALOG_CHILD_ATTENTION = 0,
    DIALOG_CHILD_TAB_ATTENTION = 1,
    DIALOG_CHILD_CANVAS = 2,
    DIALOG_CHILD_INGREDIENTS = 3,
    DIALOG_CHILD_RECIPES = 4,
    DIALOG_CHILD_RECIPE_PAGE = 5,
    // Kept last because the title bars count up from here: a second bar has code 7, a third 8. A
    // new fixed child therefore cannot simply be appended as 7; it needs a code below this one,
    // with this one moved up.
    DIALOG_CHILD_TITLEBAR_FIRST = 6,
};
enum : int32_t {
    CANVAS_CHILD_OUTPUT = 5,
};
enum : int32_t {
    OUTPUT_CHILD_CRAFT = 0,
    OUTPUT_CHILD_RESET = 1,
    OUTPUT_CHILD_PICTURE = 2,
    OUTPUT_CHILD_PROGRESS = 3,
    OUTPUT_CHILD_EXPLANATION = 4,
    OUTPUT_CHILD_STATE = 5,
    OUTPUT_CHILD_LEVEL = 6,
};
enum : int32_t {
    SLOT_CHILD_CRAFT = 0,
    SLOT_CHILD_MENU = 1,
    SLOT_CHILD_OVERLAY = 2,
    SLOT_CHILD_IMAGE = 3,
    SLOT_CHILD_COUNT = 4,
    SLOT_CHILD_TOOLTIP = 5,
};
// DECREASE and INCREASE have the same int32_t type as the code that CButtonGroup::Step takes, so
// one routine can serve both buttons.
enum : int32_t {
    GROUP_CHILD_DISMISS = 0,
    GROUP_CHILD_CRAFT_ALL = 1,
    GROUP_CHILD_CRAFT = 2,
    GROUP_CHILD_DECREASE = 3,
    GROUP_CHILD_INCREASE = 4,
    GROUP_CHILD_QUANTITY = 5,
};
enum : int32_t {
    PAGE_CHILD_GROUP = 0,
    PAGE_CHILD_PROGRESS = 1,
    PAGE_CHILD_DETAILS = 2,
};
enum : int32_t {
    TITLEBAR_CHILD_BAR = 0,
    TITLEBAR_CHILD_RATING = 1,
    TITLEBAR_CHILD_TITLE = 2,
    // First code of the range kept for experience texts. Codes 3 to 102 inclusive give 102 - 3 + 1
    // = 100 distinct children, so a number of texts can be on screen together without sharing a
    // code. Another fixed child must not be given a code inside this range.
    TITLEBAR_CHILD_TEXT_FIRST = 3,
    TITLEBAR_CHILD_TEXT_LAST = 102,
};

// The glyph cells of an experience text.
constexpr uint32_t EXPERIENCE_GLYPH_PLUS = 11;
constexpr uint32_t EXPERIENCE_GLYPH_END = 13;

// The key of an item definition in the recipe index.
const Content::IContentDef* ItemDefKey(const Content::CItemDef* def);

// The definition is given in the index key form, so a caller holding a CItemDef converts it with
// ItemDefKey first.
bool RecipeHasIngredient(const Content::CCraftingRecipeDef* recipe, const Content::IContentDef* itemDef);
// The items fit the recipe: each takes the lowest unused ingredient of its
// definition; exact when every ingredient is taken.
bool RecipeMatchesItems(const Content::CCraftingRecipeDef* recipe, const TFArray<ItemClient::IItem*>& items,
                        bool* exact);
// The station background by discipline (0 for none).
uint32_t StationBackground(uint32_t discipline);
// The start and stop sounds of a station (0 for none).
uint32_t StationSound(uint32_t discipline, bool start);
// The rating cap above a rating: the next multiple of 100, at most 400.
uint32_t RatingCap(uint32_t rating);
// The title text of a rating's tier.
uint32_t RatingTitleText(uint32_t rating);
// Quantity text of the button group as a decimal number; 0 when it is none.
uint32_t ReadQuantity(const wchar* text);

// Ingredient item definition -> the recipes that use it.
class CRecipeTable {
public:
    // The map is empty when the table is constructed, so lookups can find something only after
    // this or Add has run.
    void Build();
    // A recipe belongs under the key of each item definition it uses: one that needs two different
    // materials can be reached from either of them.
    void Add(const Content::CCraftingRecipeDef* recipe);
    // Being const, the lookup cannot create an entry for an unknown definition, as operator[] on
    // the map would. The array it points to stays the table's property.
    const TFArray<const Content::CCraftingRecipeDef*>* Find(const Content::IContentDef* itemDef) const;

private:
    // Keys are compared by address, so a lookup needs the very pointer that ItemDefKey yields, not
    // an equal looking definition. An unordered_map leaves its values in place when it rehashes,
    // so a pointer to one array survives the adding of other keys, but not the erasing of its own
    // key or the end of the map.
    std::unordered_map<const Content::IContentDef*, TFArray<const Content::CCraftingRecipeDef*>> m_entries;
};

// Experience text

class IExperienceText {
public:
    virtual void SetValue(uint32_t total, uint32_t bonus) = 0;

protected:
    ~IExperienceText() = default;
};

// Frame classes here pass themselves and their interface to TFrame. Interface methods are marked
// override, but Create, FrameMessage and NativeSize are not, so that keyword gives no warning when
// one of their signatures drifts; keep them equal to those of the other frames.
class CExperienceText final : public TFrame<CExperienceText, IExperienceText> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetValue(uint32_t total, uint32_t bonus) override;
    // Returns the live array by reference. Copy it if it has to be compared with the glyphs after
    // a later SetValue.
    const TFArray<uint32_t>& GetGlyphs() const { return m_glyphs; }
    float GetElapsed() const { return m_elapsed; }

private:
    void Draw(const RectF& content);

    TFArray<uint32_t> m_glyphs;
    float m_elapsed = 0.0f;
};

// Progress

class ICraftingProgress {
public:
    virtual void SetCraftingMgr(CharClient::CCraftingMgr* mgr) = 0;

protected:
    ~ICraftingProgress() = default;
};

// Both a frame and a listener of the crafting manager: the parent hands over the manager with
// SetCraftingMgr, and state changes then arrive through the callbacks. The progress frame does not
// own the manager.
class CCraftingProgress final : public TFrame<CCraftingProgress, ICraftingProgress>,
                                public CharClient::ICraftingMgrNotify {
public:
    // Any registration with the manager has to end here at the latest, otherwise the manager would
    // later call into a destroyed frame. The same holds for the other listener frames below.
    ~CCraftingProgress();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetCraftingMgr(CharClient::CCraftingMgr* mgr) override;
    bool IsTicking() const { return m_ticking; }

    void OnCraftingStateChanged(CharClient::CCraftingMgr* mgr) override;
    // The last moment at which the stored manager pointer may be used. It must be dropped here, as
    // later messages to this frame, and its destructor, can still come after the manager is gone.
    void OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) override;

private:
    void Tick(bool on);
    CharClient::CCraftingMgr* m_craftingMgr = nullptr;
    // Remembers whether ticking is on, since the frame messages arrive one by one and carry no
    // such state themselves.
    bool m_ticking = false;
};

// Output list

class ICraftingCanvas;

class IOutputListNotify {
public:
    // Carries the state that was left; the present one is read from the list's GetState. For a
    // step from CANDIDATES to EXACT_MATCH, previousState is 3 and GetState gives 1.
    virtual void OutputStateChanged(FrameId outputList, uint32_t previousState) = 0;

protected:
    ~IOutputListNotify() = default;
};

class IOutputList {
public:
    virtual uint32_t GetState() const = 0;
    virtual const Content::CCraftingRecipeDef* GetMatchedRecipe() const = 0;
    virtual void SetCraftingMgr(CharClient::CCraftingMgr* mgr, uint32_t discipline) = 0;
    // The canvas is passed in so that the list can ask it for the placed items and for the recipes
    // that use each of them. The list thus needs no item pointers of its own, and the slots remain
    // the one place that says what is placed.
    virtual void UpdateMatches(ICraftingCanvas* canvas) = 0;

protected:
    ~IOutputList() = default;
};

// Holds the matching result for the discovery page. The canvas and the dialog's other parts ask
// for the state and the matched recipe instead of working them out again, so both must be brought
// up to date before listeners are told.
class COutputList final : public TFrame<COutputList, IOutputList>, public CharClient::ICraftingMgrNotify {
public:
    ~COutputList();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    uint32_t GetState() const override { return m_state; }
    const Content::CCraftingRecipeDef* GetMatchedRecipe() const override;
    void SetCraftingMgr(CharClient::CCraftingMgr* mgr, uint32_t discipline) override;
    void UpdateMatches(ICraftingCanvas* canvas) override;
    // A reference to the list's own array, whose contents can change with the next UpdateMatches;
    // do not hold it across one.
    const TFArray<const Content::CCraftingRecipeDef*>& GetCandidates() const { return m_potentialRecipeMatches; }

    void OnCraftingStateChanged(CharClient::CCraftingMgr* mgr) override;
    void OnRecipeLearned(CharClient::CCraftingMgr* mgr, const Content::CCraftingRecipeDef* recipe) override;
    void OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) override;

    void ChildNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);

private:
    void Redisplay();
    ICraftingCanvas* Canvas() const;

    CharClient::CCraftingMgr* m_craftingMgr = nullptr;
    // Pointers to recipe definitions that are shared with the rest of the game data and not owned
    // here. Emptying the array frees no recipe.
    TFArray<const Content::CCraftingRecipeDef*> m_potentialRecipeMatches;
    uint32_t m_state = OUTPUT_LIST_STATE_NONE;
    uint32_t m_discipline = CharClient::CRAFTING_DISCIPLINE_NONE;
};

// Material slot

class IMaterialSlot;

class IMaterialSlotNotify {
public:
    // Passes the item that was there before, while slot->GetItem() gives the one there now. Either
    // can be missing, since a slot may have been empty before the change or may be empty after it.
    virtual void MaterialSlotItemChanged(IMaterialSlot* slot, ItemClient::IItem* previous) = 0;
    // Separate from an item change because the same item stays in the slot and just its number
    // differs.
    virtual void MaterialSlotStackChanged(IMaterialSlot* slot, uint32_t count) = 0;

protected:
    ~IMaterialSlotNotify() = default;
};

// A slot may hold a placed item, a required ingredient, or both, which is why the two have setters
// of their own.
class IMaterialSlot {
public:
    virtual ItemClient::IItem* GetItem() const = 0;
    virtual void UpdateSlot() = 0;
    virtual void SetRequiredIngredient(const Content::CCraftingRecipeIngredient* ingredient) = 0;
    virtual void SetItem(ItemClient::IItem* item) = 0;

protected:
    ~IMaterialSlot() = default;
};

using Inventory::MouseOpDragIngredient;

// Listens to two sources: the placed item itself and the character's inventory around it. The item
// may vanish while the inventory lives on, and the inventory may vanish too, so each pointer has
// its own destroyed callback.
class CMaterialSlot final : public TFrame<CMaterialSlot, IMaterialSlot>,
                            public ItemClient::IItemNotify,
                            public CharClient::IInventoryNotify {
public:
    CMaterialSlot();
    ~CMaterialSlot();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    ItemClient::IItem* GetItem() const override { return m_item; }
    void UpdateSlot() override;
    void SetRequiredIngredient(const Content::CCraftingRecipeIngredient* ingredient) override;
    void SetItem(ItemClient::IItem* item) override;
    const Content::CCraftingRecipeIngredient* GetRequiredIngredient() const { return m_ingredient; }
    const Content::CCraftingRecipeDef* GetSubRecipe() const { return m_recipeDef; }

    // The item listener's version, which reports the quantity before the change. It shares its
    // name with the inventory listener's version below; the parameter lists alone tell them apart,
    // so a changed parameter would turn an override into a different function, which the override
    // keyword makes the compiler reject.
    void OnItemQuantityChanged(ItemClient::IItem* item, uint32_t oldQuantity) override;
    void OnItemDestroyed(ItemClient::IItem* item) override;
    void OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                       uint32_t slotIndex) override;
    // The inventory listener's version: it names the character and can concern an item other than
    // the placed one, so the item has to be looked at before the slot is redrawn for it.
    void OnItemQuantityChanged(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t value) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

private:
    void Refresh();
    void MatchSubRecipe();
    // Yields the index key form, so the result can go straight into GetRecipesUsingItem or
    // RecipeHasIngredient.
    const Content::IContentDef* SlotDef() const;
    // Filters the inventory callbacks, which report items of the whole inventory, down to those
    // that matter for this slot.
    void RefreshIfSameStack(ItemClient::IItem* item);
    ICraftingCanvas* Canvas() const;

    Vec2 m_pressPoint = {0.0f, 0.0f};
    uint32_t m_flags = 0;
    const Content::CCraftingRecipeIngredient* m_ingredient = nullptr;
    // Observed, not owned: the inventory announces its end through OnInventoryDestroyed, and this
    // pointer must not be used after that call.
    CharClient::IInventory* m_inventory = nullptr;
    ItemClient::IItem* m_item = nullptr;
    // The recipe that GetSubRecipe returns. It depends on what the slot holds, so it has to be
    // matched again whenever the item or the required ingredient changes, or the slot would offer
    // a recipe for its former content.
    const Content::CCraftingRecipeDef* m_recipeDef = nullptr;
    const Content::CItemDef* m_pendingDef = nullptr;
    bool m_dragOver = false;
};

// Canvas

class ICraftingCanvas {
public:
    // The search position lives in the caller's variable, since the method is const and keeps
    // nothing between calls. Pass the same variable again to go on to the next item; resetting it
    // starts the walk over.
    virtual ItemClient::IItem* NextFreeItem(uint32_t* search) const = 0;
    virtual const TFArray<const Content::CCraftingRecipeDef*>* GetRecipesUsingItem(
        const Content::IContentDef* itemDef) const = 0;
    virtual void GetPlacedItems(TFArray<ItemClient::IItem*>* items) const = 0;
    // The concrete canvas has no field for the output state or the matched recipe; the output list
    // holds both, so there is no second copy that could fall out of step.
    virtual uint32_t GetOutputState() const = 0;
    virtual const Content::CCraftingRecipeDef* GetMatchedRecipe() const = 0;
    virtual bool HasIngredientItem(const ItemClient::IItem* item) const = 0;
    virtual void ClearSlots() = 0;
    virtual void SetCraftingMgr(CharClient::CCraftingMgr* mgr) = 0;
    virtual void SetStationDiscipline(uint32_t discipline) = 0;
    virtual uint32_t PlaceIngredient(ItemClient::IItem* item) = 0;
    virtual CharClient::CCraftingMgr* GetCraftingMgr() const = 0;

protected:
    ~ICraftingCanvas() = default;
};

// The meeting point of the discovery page: it listens to the slots, the output list and the
// crafting manager at once. Since its own calls into the slots can come back as slot
// notifications, code here must expect to be entered again while ClearSlots or PlaceIngredient is
// still running.
class CCraftingCanvas final : public TFrame<CCraftingCanvas, ICraftingCanvas>,
                              public CharClient::ICraftingMgrNotify,
                              public IMaterialSlotNotify,
                              public IOutputListNotify {
public:
    ~CCraftingCanvas();
    void Create(const FrameParam* createParam);
    // A step apart from the destructor, so it can run while the object is still whole and calls
    // still reach this class. After it, the destructor may find the work already done and must
    // cope with that.
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    ItemClient::IItem* NextFreeItem(uint32_t* search) const override;
    const TFArray<const Content::CCraftingRecipeDef*>* GetRecipesUsingItem(
        const Content::IContentDef* itemDef) const override;
    void GetPlacedItems(TFArray<ItemClient::IItem*>* items) const override;
    uint32_t GetOutputState() const override;
    const Content::CCraftingRecipeDef* GetMatchedRecipe() const override;
    bool HasIngredientItem(const ItemClient::IItem* item) const override;
    void ClearSlots() override;
    void SetCraftingMgr(CharClient::CCraftingMgr* mgr) override;
    void SetStationDiscipline(uint32_t discipline) override;
    uint32_t PlaceIngredient(ItemClient::IItem* item) override;
    CharClient::CCraftingMgr* GetCraftingMgr() const override { return m_craftingMgr; }
    CMaterialSlot* Slot(uint32_t index) const;
    IOutputList* Output() const;

    void MaterialSlotItemChanged(IMaterialSlot* slot, ItemClient::IItem* previous) override;
    void MaterialSlotStackChanged(IMaterialSlot* slot, uint32_t count) override;
    void OutputStateChanged(FrameId outputList, uint32_t previousState) override;
    void OnCraftingStateChanged(CharClient::CCraftingMgr* mgr) override;
    void OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) override;

private:
    CharClient::ICharacter* m_character = nullptr;
    CharClient::CCraftingMgr* m_craftingMgr = nullptr;
    uint32_t m_stationType = CharClient::CRAFTING_DISCIPLINE_NONE;
};

// Ingredient grid

class IIngredientAvailableNotify {
public:
    // The previous item is passed because the grid's map is keyed by item: with the old key at
    // hand its entry can be dropped directly, while the cell alone would mean searching the map by
    // value.
    virtual void IngredientItemChanged(FrameId cell, ItemClient::IItem* previous) = 0;

protected:
    ~IIngredientAvailableNotify() = default;
};

class IIngredientAvailable {
public:
    virtual ItemClient::IItem* GetItem() const = 0;
    virtual void SetItem(ItemClient::IItem* item) = 0;
    virtual void UpdateAvailability() = 0;

protected:
    ~IIngredientAvailable() = default;
};

// Shows one inventory item that can be placed. It watches the item directly, so it learns of a
// move or the item's end without waiting for the grid.
class CIngredientAvailable final : public TFrame<CIngredientAvailable, IIngredientAvailable>,
                                   public ItemClient::IItemNotify {
public:
    ~CIngredientAvailable();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    ItemClient::IItem* GetItem() const override { return m_item; }
    void SetItem(ItemClient::IItem* item) override;
    void UpdateAvailability() override;
    // The two states are independent bits: flags of 6 mean placed and unusable together, while 5
    // means unusable but not placed. Set and clear them with bit operations so that the rest of
    // m_flags is left alone.
    bool IsPlaced() const { return (m_flags & 2u) != 0; }
    bool IsUnusable() const { return (m_flags & 4u) != 0; }

    void OnItemLocationChanged(ItemClient::IItem* item, CharClient::IInventory* oldInventory,
                               uint32_t oldLocationType, uint32_t oldSlot) override;
    void OnItemDestroyed(ItemClient::IItem* item) override;

private:
    void PointSlot();
    void UpdateOverlay();
    // Looks the dialog up when needed; no dialog pointer is stored in the cell.
    ICraftingDialogFrame* Dialog() const;

    Vec2 m_pressPoint = {0.0f, 0.0f};
    uint32_t m_flags = 0;
    ItemClient::IItem* m_item = nullptr;
    bool m_dragOver = false;
};

// The fixed capacity of the grid. An inventory with 165 fitting items would leave 5 without a
// cell, so code that adds items must handle finding no free one.
constexpr uint32_t INGREDIENT_CELLS = 160;

class ICraftingIngredientGrid {
public:
    virtual void RefreshCells() = 0;
    virtual void SetPlayer(CharClient::CPlayer* player, uint32_t discipline) = 0;

protected:
    ~ICraftingIngredientGrid() = default;
};

// Keeps the cells in step with the inventory. Inventory callbacks bring items in, and cell
// callbacks report when a cell's item changes, which is what allows the item map to follow.
class CCraftingIngredientGrid final : public TFrame<CCraftingIngredientGrid, ICraftingIngredientGrid>,
                                      public CharClient::IInventoryNotify,
                                      public IIngredientAvailableNotify {
public:
    ~CCraftingIngredientGrid();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void RefreshCells() override;
    void SetPlayer(CharClient::CPlayer* player, uint32_t discipline) override;
    void IngredientItemChanged(FrameId cell, ItemClient::IItem* previous) override;
    CIngredientAvailable* Cell(uint32_t index) const;
    bool IsUseful(const Content::CItemDef* def) const;

    void OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemMoved(CharClient::ICharacter* character, uint32_t sourceLocationType, uint32_t sourceSlot,
                     uint32_t destLocationType, uint32_t destSlot) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

private:
    void AddItem(ItemClient::IItem* item);
    Vec2 CellSize() const;

    CharClient::CCraftingMgr* m_craftingMgr = nullptr;
    // From item to its cell, with at most one cell for an item because keys are unique. Entries
    // have to leave before their item dies: a new item may be allocated at the same address and
    // would otherwise seem to have a cell already.
    std::unordered_map<const ItemClient::IItem*, int32_t> m_cells;
    CharClient::IInventory* m_inventory = nullptr;
    uint32_t m_stationDiscipline = CharClient::CRAFTING_DISCIPLINE_NONE;
    // Starts false and outlives a single AddItem call, so a long run of items that no longer fit
    // need not log the same message again and again.
    bool m_fullLogged = false;
};

class ICraftingIngredients {
public:
    virtual void RefreshCells() = 0;
    virtual void SetPlayer(CharClient::CPlayer* player, uint32_t discipline) = 0;

protected:
    ~ICraftingIngredients() = default;
};

// Wraps the grid and declares no fields of its own. The item map and the inventory pointer live in
// the frame that Grid returns, so this class has no state to keep in step.
class CCraftingIngredients final : public TFrame<CCraftingIngredients, ICraftingIngredients> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void RefreshCells() override;
    void SetPlayer(CharClient::CPlayer* player, uint32_t discipline) override;
    CCraftingIngredientGrid* Grid() const;
};

// Recipe list

class ICraftingRecipes;

class ICraftingRecipesNotify {
public:
    // Passes the sending list along with the recipe, so a listener can ask it for more without
    // having stored a pointer to it.
    virtual void RecipeChosen(ICraftingRecipes* recipes, const Content::CCraftingRecipeDef* recipe) = 0;

protected:
    ~ICraftingRecipesNotify() = default;
};

class ICraftingRecipes {
public:
    virtual void SetStationDiscipline(uint32_t discipline) = 0;
    virtual const Content::CCraftingRecipeDef* GetSelectedRecipe() const = 0;
    virtual void SelectRecipe(const Content::CCraftingRecipeDef* recipe) = 0;

protected:
    ~ICraftingRecipes() = default;
};

class ICraftingRecipeEntry {
public:
    virtual const Content::CCraftingRecipeDef* GetRecipe() const = 0;
    virtual void SetRecipe(const Content::CCraftingRecipeDef* recipe) = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual void Refresh() = 0;
    virtual void Rebuild() = 0;

protected:
    ~ICraftingRecipeEntry() = default;
};

// One recipe row. It listens to the inventory itself, because what it shows can change with the
// player's materials even when the recipe list stays the same.
class CCraftingRecipeEntry final : public TFrame<CCraftingRecipeEntry, ICraftingRecipeEntry>,
                                   public CharClient::IInventoryNotify {
public:
    ~CCraftingRecipeEntry();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    const Content::CCraftingRecipeDef* GetRecipe() const override { return m_recipe; }
    void SetRecipe(const Content::CCraftingRecipeDef* recipe) override;
    void SetSelected(bool selected) override;
    // Does the full rebuild, so calling Refresh costs as much as Rebuild; there is no lighter path
    // for a small change.
    void Refresh() override { Rebuild(); }
    void Rebuild() override;
    // Selection is the lowest bit of m_flags: a value of 3 counts as selected, a value of 2 does
    // not.
    bool IsSelected() const { return (m_flags & 1u) != 0; }

    void OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                       uint32_t slotIndex) override;
    void OnItemQuantityChanged(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t value) override;
    void OnItemMoved(CharClient::ICharacter* character, uint32_t sourceLocationType, uint32_t sourceSlot,
                     uint32_t destLocationType, uint32_t destSlot) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

private:
    // Takes the item from an inventory callback, so a change to an item that this recipe does not
    // use need not rebuild the row.
    void RefreshFor(ItemClient::IItem* item);
    uint32_t m_flags = 0;
    CharClient::IInventory* m_inventory = nullptr;
    const Content::CCraftingRecipeDef* m_recipe = nullptr;
};

class ICraftingRecipeGroup {
public:
    virtual void AddRecipe(const Content::CCraftingRecipeDef* recipe) = 0;
    virtual void SetRecipeType(uint32_t type) = 0;
    virtual void SetRecipeSelected(const Content::CCraftingRecipeDef* recipe, bool selected) = 0;
    virtual void RefreshEntries() = 0;
    virtual uint32_t GetRecipeType() const = 0;

protected:
    ~ICraftingRecipeGroup() = default;
};

// Collects the entries of one recipe type under a title. The rows are child frames reached through
// GetEntries, and no array of recipes is kept here.
class CCraftingRecipeGroup final : public TFrame<CCraftingRecipeGroup, ICraftingRecipeGroup> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void AddRecipe(const Content::CCraftingRecipeDef* recipe) override;
    void SetRecipeType(uint32_t type) override;
    void SetRecipeSelected(const Content::CCraftingRecipeDef* recipe, bool selected) override;
    void RefreshEntries() override;
    uint32_t GetRecipeType() const override { return m_recipeType; }
    FrameId GetEntries() const;
    // An empty array gives an empty string instead of its pointer, so callers need no check for
    // null. Just a pointer is returned, without a length, so a filled array must include the
    // terminating zero: a title of 5 characters takes 6 elements. The pointer is good until the
    // title changes.
    const wchar* GetTitle() const { return m_title.Count() ? m_title.Ptr() : u""; }

private:
    // GetRecipeType reports this starting value until SetRecipeType runs, so set the type before
    // looking a group up by it.
    uint32_t m_recipeType = 43;
    TFArray<wchar> m_title;
};

// Sorts recipes into groups by type and remembers the chosen one. It listens to the manager
// because a new level, a change of active disciplines or a learned recipe can each change what
// belongs in the list.
class CCraftingRecipes final : public TFrame<CCraftingRecipes, ICraftingRecipes>,
                               public CharClient::ICraftingMgrNotify {
public:
    CCraftingRecipes();
    ~CCraftingRecipes();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetStationDiscipline(uint32_t discipline) override;
    const Content::CCraftingRecipeDef* GetSelectedRecipe() const override { return m_selected; }
    void SelectRecipe(const Content::CCraftingRecipeDef* recipe) override;
    FrameId GetList() const;
    CCraftingRecipeGroup* Group(uint32_t type) const;
    uint32_t CurrentDiscipline() const;

    void OnDisciplineLevelChanged(CharClient::CCraftingMgr* mgr, uint32_t discipline, uint32_t oldLevel) override;
    // Passes the former set of disciplines as a mask. Which ones were added or dropped follows
    // from comparing it with the manager's present set; exclusive or of the two leaves the bits
    // that differ.
    void OnActiveDisciplinesChanged(CharClient::CCraftingMgr* mgr, uint32_t oldMask) override;
    void OnRecipeLearned(CharClient::CCraftingMgr* mgr, const Content::CCraftingRecipeDef* recipe) override;
    void OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) override;

private:
    void Rebuild();
    void BuildDropList();
    void AddRecipe(const Content::CCraftingRecipeDef* recipe);
    // The one test of whether a recipe belongs in the list. Using it both for a full rebuild and
    // for a single learned recipe keeps the two from disagreeing.
    bool Listed(const Content::CCraftingRecipeDef* recipe) const;

    CharClient::CCraftingMgr* m_craftingMgr = nullptr;
    // Kept apart from the rows, which a rebuild may replace, so the selection can be given back to
    // the new row afterwards.
    const Content::CCraftingRecipeDef* m_selected = nullptr;
    uint32_t m_stationDiscipline = CharClient::CRAFTING_DISCIPLINE_NONE;
};

// Recipe details

class IRequiredIngredientFrame {
public:
    virtual void SetIngredient(const Content::CCraftingRecipeIngredient* ingredient) = 0;

protected:
    ~IRequiredIngredientFrame() = default;
};

// A row for one required ingredient. It has no field for the number owned or for the colour, so
// both are worked out when asked and cannot go stale; the inventory callbacks just need to trigger
// a redraw.
class CRequiredIngredientFrame final : public TFrame<CRequiredIngredientFrame, IRequiredIngredientFrame>,
                                       public CharClient::IInventoryNotify {
public:
    ~CRequiredIngredientFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetIngredient(const Content::CCraftingRecipeIngredient* ingredient) override;
    const Content::CCraftingRecipeIngredient* GetIngredient() const { return m_ingredient; }
    // The background colour (0xAARRGGBB) of the row now.
    uint32_t BackgroundColor() const;

    void OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemMoved(CharClient::ICharacter* character, uint32_t sourceLocationType, uint32_t sourceSlot,
                     uint32_t destLocationType, uint32_t destSlot) override;
    void OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                       uint32_t slotIndex) override;
    void OnItemQuantityChanged(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t value) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

private:
    void Refresh();
    // Detaches from the inventory in one place, so that changing the ingredient and destroying the
    // row can share it. It must tolerate a null inventory, as the pointer starts null.
    void Unregister();
    uint32_t Have() const;
    // Lets the inventory callbacks pass over items that are not this row's ingredient.
    bool IsIngredient(const ItemClient::IItem* item) const;

    const Content::CCraftingRecipeIngredient* m_ingredient = nullptr;
    CharClient::IInventory* m_inventory = nullptr;
};

class IItemDetailsFrame {
public:
    virtual void SetRecipe(const Content::CCraftingRecipeDef* recipe) = 0;

protected:
    ~IItemDetailsFrame() = default;
};

class CItemDetailsFrame final : public TFrame<CItemDetailsFrame, IItemDetailsFrame>,
                                public CharClient::IInventoryNotify {
public:
    CItemDetailsFrame();
    ~CItemDetailsFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetRecipe(const Content::CCraftingRecipeDef* recipe) override;

    void OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                       uint32_t slotIndex) override;
    void OnItemQuantityChanged(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t value) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

private:
    // Counts afresh instead of adding differences, so a callback that is missed or arrives twice
    // cannot leave a lasting error in the number.
    void Recount();
    CharClient::IInventory* m_inventory = nullptr;
    const Content::CCraftingRecipeDef* m_recipe = nullptr;
};

class IRecipeDetailsFrame {
public:
    virtual void SetRecipe(const Content::CCraftingRecipeDef* recipe) = 0;

protected:
    ~IRecipeDetailsFrame() = default;
};

// Spreads one recipe over its rows and stores nothing itself; each row keeps its own ingredient.
// Rows left from a recipe with more ingredients need clearing when a shorter one is set.
class CRecipeDetailsFrame final : public TFrame<CRecipeDetailsFrame, IRecipeDetailsFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetRecipe(const Content::CCraftingRecipeDef* recipe) override;
    CRequiredIngredientFrame* Row(uint32_t index) const;
};

// Recipe page and button group

class IButtonGroupNotify {
public:
    // The first link of a chain: the button group tells the recipe page, which implements this
    // interface, and the page tells the dialog through RecipePageDismissed, adding itself as the
    // sender.
    virtual void Dismissed() = 0;

protected:
    ~IButtonGroupNotify() = default;
};

class IButtonGroup {
public:
    virtual void Init(CharClient::CCraftingMgr* mgr, const Content::CCraftingRecipeDef* recipe) = 0;

protected:
    ~IButtonGroup() = default;
};

// Lets the player choose a quantity and craft it. It listens to the manager for progress and to
// the inventory for materials, since either can change how many items can still be made and which
// buttons make sense.
class CButtonGroup final : public TFrame<CButtonGroup, IButtonGroup>,
                           public CharClient::ICraftingMgrNotify,
                           public CharClient::IInventoryNotify {
public:
    ~CButtonGroup();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void Init(CharClient::CCraftingMgr* mgr, const Content::CCraftingRecipeDef* recipe) override;
    // There is no quantity field: the text of the quantity child is the value, read with
    // ReadQuantity. A text of "12" gives 12, while letters give 0, so 0 can mean either a typed
    // zero or no number at all.
    uint32_t GetQuantity() const;
    void SetQuantity(uint32_t quantity);
    // Takes the elapsed time as an argument, so the repeat of a held button can be stepped by hand
    // in small amounts as well as by frame ticks.
    void Advance(float seconds);

    void OnCraftProgress(CharClient::CCraftingMgr* mgr, uint32_t count) override;
    void OnCraftingStateChanged(CharClient::CCraftingMgr* mgr) override;
    void OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) override;
    void OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                       uint32_t slotIndex) override;
    void OnItemQuantityChanged(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t value) override;
    void OnItemMoved(CharClient::ICharacter* character, uint32_t sourceLocationType, uint32_t sourceSlot,
                     uint32_t destLocationType, uint32_t destSlot) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

    void ChildNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);

private:
    void Refresh();
    // Brings the quantity back into the allowed range. That range moves with the inventory: a
    // quantity of 10 is too high once there are materials left for just 6.
    void Clamp();
    void RestartRepeat();
    void Unregister();
    uint32_t Craftable() const;
    // The manager is tested first, so without one this is false and the call on the null pointer
    // is never made.
    bool Crafting() const { return m_craftingMgr && m_craftingMgr->IsCurrentlyCrafting(); }
    void Step(int32_t code);

    CharClient::CCraftingMgr* m_craftingMgr = nullptr;
    CharClient::IInventory* m_inventory = nullptr;
    // Carried over between ticks, because a single tick is usually shorter than the repeat
    // interval. RestartRepeat belongs to the start of a new press, so that time from an earlier
    // one does not count.
    float m_repeatTime = 0.0f;
    const Content::CCraftingRecipeDef* m_recipe = nullptr;
    bool m_repeating = false;
};

class IRecipePage;

class IRecipePageNotify {
public:
    virtual void RecipePageDismissed(IRecipePage* page) = 0;

protected:
    ~IRecipePageNotify() = default;
};

class IRecipePage {
public:
    virtual void Show(CharClient::CCraftingMgr* mgr, const Content::CCraftingRecipeDef* recipe, uint32_t pageType) = 0;

protected:
    ~IRecipePage() = default;
};

// Joins the details and the button group for one recipe. Show supplies manager and recipe
// together, so the two children are never set to different recipes.
class CRecipePage final : public TFrame<CRecipePage, IRecipePage>, public IButtonGroupNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void Show(CharClient::CCraftingMgr* mgr, const Content::CCraftingRecipeDef* recipe, uint32_t pageType) override;
    void Dismissed() override;
    const Content::CCraftingRecipeDef* GetRecipe() const { return m_recipe; }

private:
    const Content::CCraftingRecipeDef* m_recipe = nullptr;
};

// Title bar

class IExperienceBar {
public:
    virtual void SetDiscipline(CharClient::CCraftingMgr* mgr, uint32_t discipline) = 0;

protected:
    ~IExperienceBar() = default;
};

// Animates towards the experience of one discipline. Target, start and spring hold the motion,
// while the shown pair holds what was last displayed, so the two may differ while the bar is
// moving.
class CExperienceBar final : public TFrame<CExperienceBar, IExperienceBar> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetDiscipline(CharClient::CCraftingMgr* mgr, uint32_t discipline) override;
    // The bar's {value, maximum} of an experience.
    static void ProgressOf(uint32_t experience, uint32_t* value, uint32_t* maximum);
    uint32_t GetShownValue() const { return m_shownValue; }
    uint32_t GetShownMaximum() const { return m_shownMax; }

private:
    // It is const and the shown fields are not mutable, so it cannot record what it displays; the
    // caller has to store m_shownValue and m_shownMax itself.
    void Show(uint32_t experience) const;
    uint32_t m_target = 0;
    CSpringDamper m_spring = {0.25f, 1.0f, 1.0f, 0.0f};
    uint32_t m_start = 0;
    uint32_t m_shownValue = 0;
    uint32_t m_shownMax = 0;
    bool m_ticking = false;
};

class ICraftingTitlebar {
public:
    virtual void Init(CharClient::CCraftingMgr* mgr, uint32_t discipline) = 0;

protected:
    ~ICraftingTitlebar() = default;
};

// Follows a single discipline, although the manager's callbacks name whichever one changed. The
// discipline argument therefore has to be compared with m_discipline before anything is updated.
class CCraftingTitlebar final : public TFrame<CCraftingTitlebar, ICraftingTitlebar>,
                                public CharClient::ICraftingMgrNotify {
public:
    ~CCraftingTitlebar();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void Init(CharClient::CCraftingMgr* mgr, uint32_t discipline) override;
    int32_t GetNextFloaterCode() const { return m_nextFloater; }

    // Gives the old rating, so the gain is the present one minus it: from 120 to 135 is 15. Both
    // are unsigned, so a drop must be tested for before subtracting, or the result wraps to a huge
    // number.
    void OnDisciplineRatingChanged(CharClient::CCraftingMgr* mgr, uint32_t discipline, uint32_t oldRating,
                                   uint32_t reason) override;
    void OnDisciplineLevelChanged(CharClient::CCraftingMgr* mgr, uint32_t discipline, uint32_t oldLevel) override;
    void OnActiveDisciplinesChanged(CharClient::CCraftingMgr* mgr, uint32_t oldMask) override;
    void OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) override;

private:
    void Refresh();
    CharClient::CCraftingMgr* m_craftingMgr = nullptr;
    uint32_t m_discipline = CharClient::CRAFTING_DISCIPLINE_NONE;
    // The code for the next experience text. It begins at 3 and must stay within 102, the end of
    // the range set aside for these texts.
    int32_t m_nextFloater = TITLEBAR_CHILD_TEXT_FIRST;
};

// Dialog

class CCraftingDialogFrame final : public TFrame<CCraftingDialogFrame, ICraftingDialogFrame>,
                                   public ICraftingRecipesNotify,
                                   public AgentSelection::IAgentSelectionNotify,
                                   public CharClient::ICraftingMgrNotify,
                                   public GadgetClient::IGadgetNotify,
                                   public IRecipePageNotify,
                                   public CDialogBase {
public:
    CCraftingDialogFrame();
    ~CCraftingDialogFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetStationDiscipline(uint32_t discipline) override;
    uint32_t PlaceIngredient(ItemClient::IItem* item) override;
    const TFArray<const Content::CCraftingRecipeDef*>* GetRecipesUsingItem(
        const Content::IContentDef* itemDef) const override;
    void GetPlacedItems(TFArray<ItemClient::IItem*>* items) const override;
    int32_t GetPage() const { return m_page; }
    // Takes a page number of the same type as the dialog's child codes. Go through this method
    // when changing pages, because m_page alone does not show or hide any frame.
    void SelectPage(int32_t page);

    void OnCraftingStateChanged(CharClient::CCraftingMgr* mgr) override;
    void OnRecipeLearned(CharClient::CCraftingMgr* mgr, const Content::CCraftingRecipeDef* recipe) override;
    void OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) override;
    void RecipePageDismissed(IRecipePage* page) override;
    void RecipeChosen(ICraftingRecipes* recipes, const Content::CCraftingRecipeDef* recipe) override;
    // Passes the agent that was selected before; the present selection has to be read from the
    // selection context.
    void OnInteractionSelectionChanged(Agent::IAgent* previous) override;
    void OnGadgetDestroyed(GadgetClient::IGadget* gadget) override;
    GadgetClient::IGadget* GetStation() const { return m_craftingStation; }

private:
    void Refresh();
    void CheckRange();
    // Lets go of the station in one place, for use when the gadget is destroyed as well as when
    // the dialog ends. Afterwards GetStation must not hand out the old pointer.
    void ForgetStation();
    void Layout(const FrameLayoutRec& rec);
    CCraftingCanvas* Canvas() const;

    // The starting value equals DIALOG_CHILD_CANVAS, so a change to that enum has to be carried
    // over here by hand.
    int32_t m_page = 2;
    CharClient::CCraftingMgr* m_craftingMgr = nullptr;
    GadgetClient::IGadget* m_craftingStation = nullptr;
    uint32_t m_flags = 0;
    // Held by value, so the index is built and destroyed with the dialog, and recipe arrays handed
    // out from it end with it too.
    CRecipeTable m_recipeTable;
    uint32_t m_stationDiscipline = CharClient::CRAFTING_DISCIPLINE_NONE;
};

// The open crafting dialog (there is at most one), or null.
ICraftingDialogFrame* CraftingDialogOpen();
// The controlled player's crafting manager, or null.
CharClient::CCraftingMgr* ControlledCraftingMgr();
// The item tooltip of a definition as child code of the owner, replacing an
// open one.
void OpenItemDefTooltip(FrameId owner, int32_t childCode, const Content::CItemDef* def, int32_t count);

}  // namespace Crafting
}  // namespace Ui
