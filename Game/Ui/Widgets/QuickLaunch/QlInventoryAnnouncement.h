#pragma once
// The inventory announcement column: a stack of item and money icons that
// shows whenever items or money arrive in the controlled character's
// inventory. New entries come in at the top of the active ones; an entry
// retires (shrinks and fades) after 10 seconds or when the column is full.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharInventory.h"

#include <vector>

namespace ItemClient {
class IItem;
}

namespace Ui::QuickLaunch {

constexpr float QL_ANNOUNCE_ANIM_TIME = 0.75f;
constexpr float QL_ANNOUNCE_SLOT = 48.0f;
constexpr float QL_ANNOUNCE_AGE = 10.0f;
constexpr float QL_ANNOUNCE_WIDTH = 60.0f;
constexpr uint32_t QL_ANNOUNCE_SLOTS_MAX = 10;
constexpr uint32_t QL_MSG_ANNOUNCEMENT_EMPTY = 0x10000048;

// The placement curve of an entry's move: t^2 (3 - 2t).
float QuickLaunchSmoothStep(float t);
// The money picture of an amount.
uint32_t QuickLaunchMoneyArt(uint32_t amount);

class IAnnouncerFrame {
protected:
    ~IAnnouncerFrame() = default;
};

class CAnnouncerFrame final : public TFrame<CAnnouncerFrame, IAnnouncerFrame>, public CharClient::IInventoryNotify {
public:
    struct Entry {
        float age;
        int32_t childCode;
        float tween;
        float startY;
        float targetY;
    };

    CAnnouncerFrame();
    ~CAnnouncerFrame();
    CAnnouncerFrame(const CAnnouncerFrame&) = delete;
    CAnnouncerFrame& operator=(const CAnnouncerFrame&) = delete;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void AnnounceItem(ItemClient::IItem* item, uint32_t count);
    void AnnounceMoney(uint32_t amount);

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    uint32_t GetActiveCount() const { return m_activeCount; }
    uint32_t GetVisibleSlots() const { return m_visibleSlots; }
    // The entry's place: its y, and its square size.
    void GetPlacement(const Entry& entry, bool active, float* y, float* size) const;

    // CharClient::IInventoryNotify
    void OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemAcquired(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t quantity) override;
    void OnCoinsChanged(CharClient::ICharacter* character, uint32_t oldCoins) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

private:
    bool IsOn(CharClient::ICharacter* character) const;
    int32_t AddEntry();
    void Retire(uint32_t index);
    void RetireOldestActive();
    void Advance(float dt);
    void Layout();
    float CurrentY(const Entry& entry) const;

    CharClient::IInventory* m_invReg = nullptr;
    std::vector<Entry> m_entries;
    uint32_t m_activeCount = 0;
    int32_t m_nextChildCode = 0;
    uint32_t m_visibleSlots = QL_ANNOUNCE_SLOTS_MAX;
};

}  // namespace Ui::QuickLaunch

// The announcer's procedure (the gameplay scene's child 5).
int32_t UiQuickLaunchAnnouncerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
