#pragma once
// The loot window and its rows: a dialog page listing what one lootable
// holds, a coins row and one row per item entry, and taking them one by one
// as the player clicks the rows. Rows of other players are shown smaller,
// without mouse input, with the name of the player they are for.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Loot/LootClientContext.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

namespace Ui::Loot {

enum : int32_t {
    LOOT_CHILD_LABEL = 0,
    LOOT_CHILD_VIEW = 1,
};
enum : int32_t {
    LOOT_ENTRY_SEPARATOR = 2,
    LOOT_ENTRY_FIRST = 3,
};
enum : int32_t {
    LOOT_ITEM_CHILD_IMAGE = 0,
    LOOT_ITEM_CHILD_NAME = 1,
    LOOT_ITEM_CHILD_PLAYER = 2,
    LOOT_ITEM_CHILD_TOOLTIP = 3,
};

constexpr uint32_t LOOT_TEXT_TITLE = 46801;
constexpr uint32_t LOOT_ROW_LIMIT = 4;
constexpr uint32_t LOOT_SOUND_ITEM = 53;
constexpr uint32_t LOOT_SOUND_WEAPON = 54;
constexpr uint32_t LOOT_SOUND_COINS = 56;
constexpr uint32_t LOOT_ART_ROW = 111470;
constexpr uint32_t LOOT_ART_ROW_HOVER = 111471;
constexpr uint32_t LOOT_ART_COIN = 110210;
constexpr uint32_t LOOT_CURSOR = 110966;

// The rows' create record: an item row's {itemId, playerId, lootable}; the
// coins row's {coins, 0, lootable}.
struct LootEntryParams {
    uint32_t itemId;
    uint32_t playerId;
    LootClient::ILootable* lootable;
};

// The text id of the label for a loot type (0 for a type the window has no
// text for).
uint32_t LootTypeText(uint32_t lootType);

class CDialogPageFrame final : public TCtlInstance<CDialogPageFrame>,
                               public LootClient::IContextNotify,
                               public CDialogBase {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
            *p2.As<void*>() = ObjectFromHdr(hdr);
            return 0;
        }
        return TCtlInstance<CDialogPageFrame>::Proc(hdr, p1, p2);
    }
    CDialogPageFrame();
    ~CDialogPageFrame();
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    LootClient::ILootable* GetLootable() const { return m_lootable; }
    FrameId GetList() const;
    float GetListHeight() const { return m_listHeight; }

    void OnLootableDestroyed(LootClient::ILootable* lootable) override;
    void OnLootItemAdded(LootClient::ILootable* lootable, uint32_t itemId, uint32_t playerId) override;
    void OnLootingBegun(LootClient::ILootable* lootable) override;
    void OnLootingEnded(LootClient::ILootable* lootable) override;
    void OnLootableOwnerChanged(LootClient::ILootable* lootable, uint32_t playerId) override;

private:
    void Rebuild();
    void MeasureList();
    void CloseWindow();

    uint32_t m_flags = 0;
    LootClient::ILootable* m_lootable = nullptr;
    int32_t m_nextEntryCode = LOOT_ENTRY_FIRST;
    float m_listHeight = 0.0f;
};

class CEntryItemFrame final : public TCtlInstance<CEntryItemFrame>, public LootClient::IContextNotify {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
            *p2.As<void*>() = ObjectFromHdr(hdr);
            return 0;
        }
        return TCtlInstance<CEntryItemFrame>::Proc(hdr, p1, p2);
    }
    CEntryItemFrame();
    ~CEntryItemFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    bool IsForPlayer() const { return m_flags & 1u; }

    void OnLootItemRemoved(LootClient::ILootable* lootable, LootClient::LootEntry entry) override;
    void OnLootEvent(LootClient::ILootable* lootable, uint32_t itemId, uint32_t refused) override;

private:
    float IconSize() const { return IsForPlayer() ? 48.0f : 24.0f; }
    void Take(int32_t button);

    uint32_t m_flags = 0;
    uint32_t m_itemId = 0;
    uint32_t m_playerId = 0;
    LootClient::ILootable* m_lootable = nullptr;
};

class CEntryCoinsFrame final : public TCtlInstance<CEntryCoinsFrame>, public LootClient::IContextNotify {
public:
    CEntryCoinsFrame();
    ~CEntryCoinsFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void OnLootTakeAll(LootClient::ILootable* lootable) override;

private:
    uint32_t m_coins = 0;
    LootClient::ILootable* m_lootable = nullptr;
};

}  // namespace Ui::Loot
