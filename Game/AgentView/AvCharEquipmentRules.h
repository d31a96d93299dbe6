#pragma once
// The placement rules of a character's equipment: which equipment entry an
// inventory slot feeds, which socket an item sits on drawn or sheathed, the
// kind letter of its animation keys, and the fade and hide bookkeeping.

#include "Core/Basics/Types.h"
#include "Services/Token/Token.h"

namespace AgentView {

constexpr uint32_t AV_EQUIPMENT_ENTRIES = 19;
constexpr uint32_t AV_EQUIPMENT_SOCKETS = 8;
constexpr uint32_t AV_EQUIPMENT_NONE = 0xFFFFFFFFu;

constexpr uint32_t AV_ITEM_TYPE_BACK = 1;
constexpr uint32_t AV_ITEM_TYPE_GATHERING = 6;

constexpr uint32_t AV_SOCKET_BACK = 0;
constexpr uint32_t AV_SOCKET_GATHERING = 4;
constexpr uint32_t AV_LETTER_SLOT_DRAWN_IDLE = 5;
constexpr uint32_t AV_LETTER_SLOT_SHEATHED_IDLE = 6;
constexpr uint32_t AV_LETTER_SLOT_DRAW = 7;
constexpr float AV_EQUIPMENT_FADE_RATE = 4.0f;
// The request flag of every equipment animation play.
constexpr uint32_t AV_EQUIPMENT_ANIM_FLAGS = 0x10;

// The animation keys of equipped items, before the kind letter goes into
// their letter slot. The game data's names are not known: these are the
// project's own.
constexpr uint64_t AV_EQUIPMENT_TOKEN_DRAWN_IDLE = TokenFromStringA("drawn");
constexpr uint64_t AV_EQUIPMENT_TOKEN_SHEATHED_IDLE = TokenFromStringA("sheath");
constexpr uint64_t AV_EQUIPMENT_TOKEN_DRAW = TokenFromStringA("drawing");
constexpr uint64_t AV_EQUIPMENT_TOKEN_SHEATHE = TokenFromStringA("stowing");

// The attach tokens that name the sockets, by socket index. The game
// data's socket names are not known: these are the project's own.
constexpr uint64_t AV_SOCKET_TOKENS[AV_EQUIPMENT_SOCKETS] = {
    TokenFromStringA("back"),    TokenFromStringA("sheathpole"), TokenFromStringA("sheathbig"),
    TokenFromStringA("handoff"), TokenFromStringA("handmain"),   TokenFromStringA("handshield"),
    TokenFromStringA("sheathmain"), TokenFromStringA("sheathoff"),
};
// The socket an attach token names, or AV_EQUIPMENT_NONE.
uint32_t EquipmentSocketOfToken(uint64_t token);

// The equipment index of an inventory slot, or AV_EQUIPMENT_NONE.
uint32_t EquipmentIndexFromSlot(uint32_t slot);
// The socket a drawn weapon of that entry takes; AV_EQUIPMENT_NONE (and an
// Error line) for a weapon in a gathering entry.
uint32_t EquipmentHandSocket(uint32_t index, uint32_t weaponType, bool isBow);
// The socket a sheathed item of that entry takes; AV_EQUIPMENT_NONE (and an
// Error line) for an aquatic weapon without a weapon-type placement or an
// entry without one.
uint32_t EquipmentSheathSocket(uint32_t index, bool isWeapon, uint32_t weaponType);
// 'a'..'f' for kinds 0..5 of back, gathering and weapon items; 0 (and an
// Error line) for any other item type or kind.
char EquipmentKindLetter(uint32_t itemType, uint32_t kind);

// The idle key of a drawn or sheathed item of that kind letter, and the key
// of its draw or sheathe.
uint64_t EquipmentIdleKey(bool drawn, char kindLetter);
uint64_t EquipmentDrawKey(bool drawn, char kindLetter);

// An item as the placement sees it.
struct AvEquipmentItem {
    uint32_t index;       // equipment index
    uint32_t itemType;    // 1 back, 6 gathering, 18 weapon
    uint32_t weaponType;  // weapons only
    bool isBow;           // wield code b
    bool inActiveSet;     // weapons: in the inventory's active weapon set
    uint32_t kind = 0;    // gathering tools: the tool record's kind
};

// What the character shows: the occupant item type of each socket (0 free).
struct AvEquipmentSockets {
    uint32_t occupant[AV_EQUIPMENT_SOCKETS] = {};
};

struct AvEquipmentPlacement {
    uint32_t socket = AV_EQUIPMENT_NONE;
    bool drawn = false;
    // Sheathing onto socket 0 moves the back item away.
    bool detachBack = false;
};

// Where an item goes; stanceDrawn is the character's combat stance (or true
// when the model view does not switch by stance). An unknown item type
// gives no socket and an Error line.
AvEquipmentPlacement EquipmentPlace(const AvEquipmentItem& item, const AvEquipmentSockets& sockets,
                                    bool gathering, bool stanceDrawn);

// A newly attached model fades in over a quarter second.
float EquipmentFade(float blend, float dt);

// The counted hiding of one socket: hidden from the first hide to the last
// show.
class CAvSocketHideCounter {
public:
    // True when the socket turns hidden or visible with this call.
    bool Hide() { return ++m_count == 1; }
    bool Show() {
        if (!m_count)
            return false;
        return --m_count == 0;
    }
    bool IsHidden() const { return m_count > 0; }

private:
    uint32_t m_count = 0;
};

}  // namespace AgentView
