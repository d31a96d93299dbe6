#pragma once
// The skill bar root: up to ten slot frames in coloured groups (weapon
// skills, heal, utilities, elite) over their group backgrounds; it passes
// the character on to its slots.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharInventory.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

namespace Ui {
namespace Skillbar {

enum : uint32_t {
    SKILLBAR_ROOT_STYLE_WEAPONS = 0x100,
    SKILLBAR_ROOT_STYLE_UTILITIES = 0x200,
};
constexpr uint32_t SKILLBAR_ROOT_MSG_SET_CHARACTER = 71;
constexpr float SKILLBAR_SLOT_WIDTH = 52.0f;
constexpr float SKILLBAR_GROUP_GAP = 11.0f;
constexpr float SKILLBAR_GROUP_GAP_DEMO = 18.0f;
constexpr float SKILLBAR_ROOT_HEIGHT = 74.0f;
constexpr float SKILLBAR_ROOT_FREE_BOTTOM = 22.0f;

// One coloured group of bar indices.
struct SkillbarGroup {
    uint32_t first;
    uint32_t count;
    uint32_t color;  // 0xAARRGGBB
};
constexpr uint32_t SKILLBAR_GROUPS_MAX = 5;

// The groups of the bar indices first to term - 1; a two-handed weapon
// makes the five weapon skills one group.
uint32_t SkillbarRootGroups(uint32_t first, uint32_t term, bool twoHanded, SkillbarGroup out[SKILLBAR_GROUPS_MAX]);
// The background art of a group of that many slots; false for a size
// without art.
bool SkillbarGroupArt(uint32_t count, uint32_t* fileId, Vec2* artSize, RectF* inner);

class CSkillbarRootFrame final : public TCtlInstance<CSkillbarRootFrame>, public CharClient::IInventoryNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void SetCharacter(CharClient::ICharacter* character);
    bool IsTwoHanded() const;

    // IInventoryNotify
    void OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) override;
    void OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t equipSlot) override;
    void OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t oldMainHandSlot,
                                  uint32_t oldOffHandSlot) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

private:
    float Gap() const;
    float Width() const;
    void Layout(const FrameLayoutRec& rec);
    void BuildContent(const FrameBuildContentRec& content) const;
    void Invalidate();
    void Unregister();

    uint32_t m_first = 0;
    uint32_t m_term = 10;
    CharClient::ICharacter* m_character = nullptr;
    bool m_registered = false;
};

}  // namespace Skillbar
}  // namespace Ui
