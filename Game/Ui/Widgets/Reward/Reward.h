/*
 * Builds the window as nested frames: the outer frame holds the quest or bundle and runs flight
 * and fade, its root child carries background, title, lists, numbers and button, and the lists
 * hold the item frames. Rewards travel down through the interfaces as add calls closed by Finish,
 * and clicks travel up through the notify interfaces until an accept reaches the outer frame. A
 * bundle's icons fly as soon as it is accepted, while a quest's wait until the quest object is
 * destroyed. Definitions, quest and inventory are plain pointers without ownership.
 */
#pragma once
// The reward window: what a finished quest or a reward bundle of the
// character's reward manager gives, with experience, coins, the guaranteed
// items and the items of which the player picks one; on acceptance the item
// icons fly into the inventory button while the window fades out.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Cinema/CinNotify.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharQuest.h"
#include "Game/Ui/Widgets/UiWidgets.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;
struct FrameNotifyRec;

namespace Cinema {
class IScene;
}
namespace Content {
struct CDungeonRewardsDef;
struct CItemDef;
}  // namespace Content

namespace Ui {

class IRewardFrame {
protected:
    // Protected and non-virtual, as in the interfaces below: deleting a frame through its
    // interface pointer does not compile, so its life stays with the frame system.
    ~IRewardFrame() = default;
};

namespace Reward {

enum : int32_t {
    REWARD_FRAME_CHILD_ROOT = 0,
};
// The codes from ACCEPT to NUMBERS are the contents that stay clear until the background is done.
// The tests walk them as one unbroken run, so a code put between them is taken for such a part.
enum : int32_t {
    REWARD_ROOT_CHILD_BACKGROUND = 0,
    REWARD_ROOT_CHILD_ACCEPT = 1,
    REWARD_ROOT_CHILD_TITLE = 2,
    REWARD_ROOT_CHILD_ITEMS = 3,
    REWARD_ROOT_CHILD_NUMBERS = 4,
};
// The selectable list is not created when there is nothing to pick, so a lookup of its code may
// give 0.
enum : int32_t {
    REWARD_ITEMS_CHILD_GUARANTEED = 0,
    REWARD_ITEMS_CHILD_SELECTABLE = 1,
    REWARD_ITEMS_CHILD_TEXT = 2,
};
enum : int32_t {
    REWARD_NUMBERS_CHILD_EXPERIENCE = 0,
    REWARD_NUMBERS_CHILD_COINS = 1,
};
enum : uint32_t {
    REWARD_TYPE_BUNDLE = 0,
    REWARD_TYPE_QUEST = 1,
    REWARD_TYPE_NONE = 2,
};
// A reward item frame with this style is one the player may pick.
constexpr uint32_t REWARD_ITEM_STYLE_SELECTABLE = 0x200;
// The flight lasts a quarter second longer than the fade (1.25 against 1.0), so the two are timed
// apart.
constexpr float REWARD_FLIGHT_SECONDS = 1.25f;
constexpr float REWARD_FADE_SECONDS = 1.0f;
constexpr uint32_t REWARD_FLIGHT_ANCHOR = 22;
constexpr uint32_t REWARD_CUE_OPEN = 142;
constexpr uint32_t REWARD_CUE_FLIGHT = 143;
constexpr uint32_t REWARD_CUE_SELECT = 152;
constexpr uint32_t REWARD_CUE_ACCEPT = 155;
// The kinds a quest reward's m_Type is matched against. Another value, such as 5, is logged and
// its item goes into neither list.
constexpr uint32_t REWARD_ITEM_TYPE_GUARANTEED = 0;
constexpr uint32_t REWARD_ITEM_TYPE_SELECTABLE = 1;

// One reward to fly: its screen rect and item definition.
struct RewardItemInfo {
    RectF rect;
    const Content::CItemDef* itemDef;
};

// The experience a quest shows: the larger of its fixed experience and what
// is left to the table's value at its level (0 below 1 or at level 0).
uint32_t RewardQuestExperience(int32_t fixedExperience, uint32_t level, uint32_t tableValue, uint32_t current);
// Whether a reward item for the profession goes to the character (0 and 10
// mean any).
bool RewardFitsProfession(uint32_t itemProfession, uint32_t characterProfession);
// The rect of the size centred on the point.
RectF RewardCentredRect(Vec2 centre, Vec2 size);
// The item lists' backdrop: 512 x 128, centred in the lists' area below
// their heading (a heading of textHeight and 15 under it; -15 without one).
RectF RewardListsBackdropRect(const RectF& content, float textHeight);
// The divider between the two lists: 32 x 32, centred halfway from the
// guaranteed list's lower right to the selectable list's upper left corner.
RectF RewardDividerRect(const RectF& guaranteed, const RectF& selectable);
// The four edge bands (left, right, bottom, top) of an item's frame round
// its slot, 2 of the slot's 64 units thick, leaving the icon inside clear.
void RewardItemFrameEdges(const RectF& slot, RectF edges[4]);

class IRewardRootNotify {
public:
    // The id is the picked definition's m_DataId, or 0 when the reward has nothing to pick from.
    virtual void OnAccept(uint32_t selectedItemId) = 0;

protected:
    ~IRewardRootNotify() = default;
};
class IRewardItemsNotify {
public:
    virtual void OnReady() = 0;

protected:
    ~IRewardItemsNotify() = default;
};
class ISelectableRewardsNotify {
public:
    // Carries no item; a receiver that needs the current pick reads it with GetSelected.
    virtual void OnSelectionChanged() = 0;

protected:
    ~ISelectableRewardsNotify() = default;
};
class IRewardItemNotify {
public:
    // Both lists implement this, and the guaranteed one ignores the click.
    virtual void OnItemClicked(FrameId item, const Content::CItemDef* itemDef) = 0;

protected:
    ~IRewardItemNotify() = default;
};

class IRewardRoot {
public:
    virtual void AddGuaranteed(const Content::CItemDef* itemDef, uint32_t count) = 0;
    virtual void AddSelectable(const Content::CItemDef* itemDef, uint32_t count) = 0;
    virtual void PlayBackground() = 0;
    // Gathers the guaranteed items and the picked one: one of each gives two entries. An item
    // counts once whatever its amount, so a stack of 5 is still one icon to fly.
    virtual void CollectRewards(TFArray<RewardItemInfo>* outRewards) = 0;
    // Belongs after the last add: a lone selectable item gets picked by itself, and whether it is
    // alone can be told only once the list is complete.
    virtual void Finish() = 0;
    virtual void SetType(uint32_t type) = 0;
    virtual void SetTitle(const wchar* codedText) = 0;
    virtual void SetNumbers(uint32_t experience, uint32_t coins) = 0;

protected:
    ~IRewardRoot() = default;
};
class IRewardItems {
public:
    virtual void AddGuaranteed(const Content::CItemDef* itemDef, uint32_t count) = 0;
    virtual void AddSelectable(const Content::CItemDef* itemDef, uint32_t count) = 0;
    virtual void CollectGuaranteed(TFArray<RewardItemInfo>* outRewards) = 0;
    virtual void CollectSelected(TFArray<RewardItemInfo>* outRewards) = 0;
    virtual const Content::CItemDef* GetSelected() const = 0;
    virtual void Finish() = 0;

protected:
    ~IRewardItems() = default;
};
class IGuaranteedRewards {
public:
    virtual void AddItem(const Content::CItemDef* itemDef, uint32_t count) = 0;
    virtual void Collect(TFArray<RewardItemInfo>* outRewards) = 0;

protected:
    ~IGuaranteedRewards() = default;
};
class ISelectableRewards {
public:
    virtual void AddItem(const Content::CItemDef* itemDef, uint32_t count) = 0;
    virtual void CollectSelected(TFArray<RewardItemInfo>* outRewards) = 0;
    virtual const Content::CItemDef* GetSelected() const = 0;
    virtual void Finish() = 0;

protected:
    ~ISelectableRewards() = default;
};
class IRewardItem {
public:
    virtual const Content::CItemDef* GetItemDef() const = 0;
    virtual void GetInfo(RewardItemInfo* info) const = 0;
    virtual void SetItem(const Content::CItemDef* itemDef, uint32_t count) = 0;
    virtual void SetSelected(bool selected) = 0;

protected:
    ~IRewardItem() = default;
};
class IRewardNumerical {
public:
    // Takes coins before experience, the reverse of IRewardRoot::SetNumbers. Both are uint32_t, so
    // swapped arguments compile.
    virtual void SetAmounts(uint32_t coins, uint32_t experience) = 0;

protected:
    ~IRewardNumerical() = default;
};

// Works for a quest or for a bundle; created with neither, it logs the failure, makes no root and
// goes away. After the accept a bundle sends the close-rewards message and flies at once, while a
// quest sends the choose-reward message and waits for OnQuestDestroyed.
class CRewardFrame final : public TFrame<CRewardFrame, IRewardFrame>,
                           public CharClient::IQuestNotify,
                           public IRewardRootNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void OnAccept(uint32_t selectedItemId) override;
    // For an accepted quest this starts the flight. The quest is going away here, so m_quest is of
    // no use past this call.
    void OnQuestDestroyed(CharClient::CQuest* quest) override;

    uint32_t GetFlightCount() const { return m_flights.Count(); }
    bool IsFlying() const { return m_flying; }

private:
    struct Flight {
        int32_t childCode;
        RectF rect;
    };
    void Fill(IRewardRoot* root);
    void StartFlight();
    void Advance(float dt);

    const Content::CDungeonRewardsDef* m_bundle = nullptr;
    float m_fadeTime = 0.0f;
    float m_flightTime = 0.0f;
    TFArray<Flight> m_flights;
    // Not owned; the quest can be destroyed while the window is open.
    CharClient::CQuest* m_quest = nullptr;
    // Turns true within the accept click for a bundle, but for a quest stays false from the click
    // until the quest is destroyed.
    bool m_flying = false;
};

// Decides whether the player may accept. While the inventory holds an overflow item the button and
// the lists are disabled, also when the window opens in that state. Removing the item enables them
// again without accepting anything.
class CRewardRoot final : public TFrame<CRewardRoot, IRewardRoot>,
                          public IRewardItemsNotify,
                          public CharClient::IInventoryNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void AddGuaranteed(const Content::CItemDef* itemDef, uint32_t count) override;
    void AddSelectable(const Content::CItemDef* itemDef, uint32_t count) override;
    void PlayBackground() override;
    void CollectRewards(TFArray<RewardItemInfo>* outRewards) override;
    void Finish() override;
    void SetType(uint32_t type) override;
    void SetTitle(const wchar* codedText) override;
    void SetNumbers(uint32_t experience, uint32_t coins) override;

    void OnReady() override;
    void OnOverflowStateChanged(CharClient::ICharacter* character, bool full) override;
    // The inventory can go before the window does; m_inventory is of no use past this call.
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

    bool IsAccepted() const { return m_accepted; }

private:
    // Gives 0 for a part that was not created, such as the numbers of a reward without experience
    // and coins, so callers have to allow for that.
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    IRewardItems* Items() const;
    void Accept();
    void Reveal();
    void Enable(bool enabled);
    void Leave();
    void Layout(const FrameLayoutRec& rec);

    // After an accept the button is disabled, and a second click sends no second message.
    bool m_accepted = false;
    // NONE until SetType. Quest and bundle wait for different things before their contents show:
    // the end of a scene, or a timer of 1 s.
    uint32_t m_type = REWARD_TYPE_NONE;
    CharClient::IInventory* m_inventory = nullptr;
};

// Plays a quest's scene behind the contents and hears of its end as the cinema's notify target.
// The parent learns of the end as frame notification 3 and then lets the contents fade in.
class CBackgroundFrame final : public TCtlInstance<CBackgroundFrame>, public Cinema::INotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void CinemaReady() override;
    void CinemaFinished() override;

private:
    Cinema::IScene* m_scene = nullptr;
};

// Has no fields of its own: the amounts live in the two meter children.
class CRewardNumerical final : public TFrame<CRewardNumerical, IRewardNumerical> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetAmounts(uint32_t coins, uint32_t experience) override;
};

// Has no fields either and reaches its lists by child code. Its own content is the backdrop and,
// when both lists exist, the divider between them.
class CRewardItems final : public TFrame<CRewardItems, IRewardItems>, public ISelectableRewardsNotify {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void AddGuaranteed(const Content::CItemDef* itemDef, uint32_t count) override;
    void AddSelectable(const Content::CItemDef* itemDef, uint32_t count) override;
    void CollectGuaranteed(TFArray<RewardItemInfo>* outRewards) override;
    void CollectSelected(TFArray<RewardItemInfo>* outRewards) override;
    const Content::CItemDef* GetSelected() const override;
    void Finish() override;
    void OnSelectionChanged() override;

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void Layout(const FrameLayoutRec& rec);
    void BuildContent(const FrameBuildContentRec& rec) const;
};

// Item frames get the codes 0, 1 and so on in the order of adding, here and in the selectable
// list.
class CGuaranteedRewards final : public TFrame<CGuaranteedRewards, IGuaranteedRewards>, public IRewardItemNotify {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void AddItem(const Content::CItemDef* itemDef, uint32_t count) override;
    void Collect(TFArray<RewardItemInfo>* outRewards) override;
    // An item frame reports clicks through the same interface whichever list holds it, so this
    // list must take the call although nothing in it can be picked.
    void OnItemClicked(FrameId, const Content::CItemDef*) override {}

private:
    uint32_t m_count = 0;
};

class CSelectableRewards final : public TFrame<CSelectableRewards, ISelectableRewards>, public IRewardItemNotify {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void AddItem(const Content::CItemDef* itemDef, uint32_t count) override;
    void CollectSelected(TFArray<RewardItemInfo>* outRewards) override;
    const Content::CItemDef* GetSelected() const override;
    void Finish() override;
    void OnItemClicked(FrameId item, const Content::CItemDef* itemDef) override;

    int32_t GetSelectedCode() const { return m_selected; }

private:
    uint32_t m_count = 0;
    // The picked item's child code, or -1 for none. 0 is a real pick, so compare with -1 and do
    // not test for truth.
    int32_t m_selected = -1;
};

// Serves both lists: the bit REWARD_ITEM_STYLE_SELECTABLE tells the kind (0x2A0 has it, 0xB0 does
// not) and so when the edge shows. Child 0 is the count text, present for a count of 5 but not for
// 1, and child 1 hosts the tooltip once the mouse has rested on the item.
class CRewardItem final : public TFrame<CRewardItem, IRewardItem> {
public:
    // Takes nothing from the creation record; definition and count come afterwards through
    // SetItem.
    void Create(const FrameParam*);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    const Content::CItemDef* GetItemDef() const override { return m_itemDef; }
    void GetInfo(RewardItemInfo* info) const override;
    void SetItem(const Content::CItemDef* itemDef, uint32_t count) override;
    void SetSelected(bool selected) override;

    bool IsSelected() const { return m_selected; }
    uint32_t GetCount() const { return m_count; }

private:
    void BuildContent(const RectF& rect);

    uint32_t m_count = 0;
    bool m_selected = false;
    // Null until SetItem, and GetItemDef hands that null on.
    const Content::CItemDef* m_itemDef = nullptr;
};

}  // namespace Reward
}  // namespace Ui
