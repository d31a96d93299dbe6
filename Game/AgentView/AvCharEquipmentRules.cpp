/*
 * Turns an item's entry, type and stance into a socket and animation keys, using fixed tables and
 * no stored state. A slot first becomes an entry index through s_slots. EquipmentPlace then
 * combines that index with the current socket occupants and asks the hand or sheath rule for a
 * socket. Content that fits no placement rule gets an Error line and AV_EQUIPMENT_NONE, so a
 * caller must test the socket before using it as an array index.
 */
#include "Game/AgentView/AvCharEquipmentRules.h"

#include "Core/Platform/Common/Log.h"
#include "Game/AgentView/AgentViewConst.h"
#include "Game/AgentView/AvCharMachine.h"

#include <algorithm>

namespace AgentView {

namespace {

constexpr uint32_t WEAPON_HAMMER = 1, WEAPON_BOW_LONG = 2, WEAPON_BOW_SHORT = 3, WEAPON_GREATSWORD = 6;
constexpr uint32_t WEAPON_POLEARM = 9, WEAPON_RIFLE = 10, WEAPON_STAFF = 12, WEAPON_SHIELD = 16;
constexpr uint32_t WEAPON_BUNDLE_SMALL = 17, WEAPON_BUNDLE_LARGE = 18, WEAPON_HARPOON = 19, WEAPON_SPEARGUN = 20;
constexpr uint32_t WEAPON_TRIDENT = 21;
constexpr uint32_t ENTRY_GATHERING = 3;

// HAND_NONE marks the gathering entry and is also RuleOf's answer for an index missing from the
// table.
enum EHandRule { HAND_MAIN, HAND_OFF, HAND_NONE, HAND_BACK };

struct SlotEntry {
    uint32_t slot;
    uint32_t index;
    EHandRule rule;
};

// Slots 34 to 39 share entry 3, so the 24 rows fill only 19 entries. Rows that share an index must
// keep the same rule, because RuleOf stops at the first match.
constexpr SlotEntry s_slots[] = {
    {24, 0, HAND_MAIN},  {25, 1, HAND_MAIN},  {26, 2, HAND_MAIN},  {34, 3, HAND_NONE},  {35, 3, HAND_NONE},
    {36, 3, HAND_NONE},  {37, 3, HAND_NONE},  {38, 3, HAND_NONE},  {39, 3, HAND_NONE},  {27, 4, HAND_MAIN},
    {28, 5, HAND_OFF},   {29, 6, HAND_MAIN},  {30, 7, HAND_OFF},   {31, 8, HAND_MAIN},  {32, 9, HAND_OFF},
    {33, 10, HAND_MAIN}, {48, 11, HAND_MAIN}, {49, 12, HAND_MAIN}, {50, 13, HAND_MAIN}, {51, 14, HAND_OFF},
    {52, 15, HAND_MAIN}, {53, 16, HAND_OFF},  {1, 17, HAND_BACK},  {41, 18, HAND_BACK},
};

EHandRule RuleOf(uint32_t index) {
    for (const SlotEntry& e : s_slots)
        if (e.index == index)
            return e.rule;
    return HAND_NONE;
}

}  // namespace

uint32_t EquipmentSocketOfToken(uint64_t token) {
    // The token test keeps 0 from ever naming a socket.
    for (uint32_t socket = 0; socket < AV_EQUIPMENT_SOCKETS; ++socket)
        if (token && AV_SOCKET_TOKENS[socket] == token)
            return socket;
    return AV_EQUIPMENT_NONE;
}

uint32_t EquipmentIndexFromSlot(uint32_t slot) {
    for (const SlotEntry& e : s_slots)
        if (e.slot == slot)
            return e.index;
    return AV_EQUIPMENT_NONE;
}

// isBow counts only in a main-hand entry and the shield type only in an off-hand one. A main-hand
// bow therefore shares socket 3 with an off-hand weapon that is no shield.
uint32_t EquipmentHandSocket(uint32_t index, uint32_t weaponType, bool isBow) {
    switch (RuleOf(index)) {
        case HAND_MAIN:
            return isBow ? 3 : 4;
        case HAND_OFF:
            return weaponType == WEAPON_SHIELD ? 5 : 3;
        case HAND_BACK:
            return AV_SOCKET_BACK;
        case HAND_NONE:
        default:
            LogPrintf(LOG_ERROR, "AgentView: a weapon in equipment entry %u has no hand socket "
                                 "(No valid case for switch variable 'weapon'); left out", index);
            return AV_EQUIPMENT_NONE;
    }
}

// The weapon type wins over the entry: a staff (12) in entry 6 goes to socket 1, while a type
// without its own case falls through to the entry and gets 6.
uint32_t EquipmentSheathSocket(uint32_t index, bool isWeapon, uint32_t weaponType) {
    if (isWeapon) {
        switch (weaponType) {
            case WEAPON_HAMMER: case WEAPON_POLEARM: case WEAPON_STAFF: case WEAPON_HARPOON: case WEAPON_TRIDENT:
                return 1;
            case WEAPON_BOW_LONG: case WEAPON_BOW_SHORT: case WEAPON_GREATSWORD: case WEAPON_RIFLE:
            case WEAPON_SPEARGUN:
                return 2;
            case WEAPON_SHIELD:
                return 0;
            default:
                break;
        }
    }
    switch (index) {
        case 5: case 7: case 9: case 14: case 16:
            return 7;
        case 17: case 18:
            return 0;
        case 2: case 4: case 6: case 8: case 10: case 13: case 15:
            return 6;
        // A harpoon (19) in entry 0 has already returned socket 1 above; only types without a case
        // get this far.
        case 0: case 1: case 11: case 12:
            LogPrintf(LOG_ERROR, "AgentView: aquatic weapon type %u has no sheath socket (Aquatic weapons should "
                                 "always be handled by weapon-type); left out", weaponType);
            return AV_EQUIPMENT_NONE;
        default:
            LogPrintf(LOG_ERROR, "AgentView: equipment entry %u has no sheath socket (No valid case for switch "
                                 "variable 'weapon'); left out", index);
            return AV_EQUIPMENT_NONE;
    }
}

char EquipmentKindLetter(uint32_t itemType, uint32_t kind) {
    static const char s_letters[] = "abcdef";
    if (itemType == AV_ITEM_TYPE_BACK)
        return s_letters[0];
    // The bound keeps kind inside the six letters; index 6 would read the string's terminator.
    if ((itemType == AV_ITEM_TYPE_GATHERING || itemType == AV_ITEM_TYPE_WEAPON) && kind < 6)
        return s_letters[kind];
    LogPrintf(LOG_ERROR, "AgentView: item type %u kind %u has no kind letter "
                         "(No valid case for switch variable 'm_item->GetDef()->GetItemType()'); left out",
              itemType, kind);
    return 0;
}

// Only reads the occupants: the caller has to carry out the move, including detachBack, and keep
// the sockets current between calls.
AvEquipmentPlacement EquipmentPlace(const AvEquipmentItem& item, const AvEquipmentSockets& sockets,
                                    bool gathering, bool stanceDrawn) {
    AvEquipmentPlacement out;
    switch (item.itemType) {
        case AV_ITEM_TYPE_BACK: {
            bool weaponOnBack = false;
            // Sockets 0 to 2 all count as the back here, so a greatsword on socket 2 also keeps
            // the back item off.
            for (uint32_t s = 0; s <= 2; ++s)
                weaponOnBack = weaponOnBack || sockets.occupant[s] == AV_ITEM_TYPE_WEAPON;
            out.socket = weaponOnBack ? AV_EQUIPMENT_NONE : AV_SOCKET_BACK;
            return out;
        }
        case AV_ITEM_TYPE_GATHERING:
            out.socket = gathering ? AV_SOCKET_GATHERING : AV_EQUIPMENT_NONE;
            out.drawn = gathering;
            return out;
        case AV_ITEM_TYPE_WEAPON: {
            const bool drawn = stanceDrawn;
            const bool bundle = item.weaponType == WEAPON_BUNDLE_SMALL || item.weaponType == WEAPON_BUNDLE_LARGE;
            // Gathering overrides a drawn stance, so the weapon falls through to its sheath.
            if (item.inActiveSet && drawn && !gathering) {
                out.socket = EquipmentHandSocket(item.index, item.weaponType, item.isBow);
                out.drawn = out.socket != AV_EQUIPMENT_NONE;
                return out;
            }
            // Bundles have no sheath: undrawn, they keep the default of no socket, as do weapons
            // outside the active set.
            if (item.inActiveSet && !bundle) {
                out.socket = EquipmentSheathSocket(item.index, true, item.weaponType);
                // AV_EQUIPMENT_NONE is the largest uint32_t, so a failed sheath lookup never
                // passes the <= 2 test.
                out.detachBack = out.socket <= 2 && sockets.occupant[AV_SOCKET_BACK] == AV_ITEM_TYPE_BACK;
            }
            return out;
        }
        default:
            LogPrintf(LOG_ERROR, "AgentView: item type %u cannot be placed (No valid case for switch variable "
                                 "'item->GetDef()->GetItemType()'); left out", item.itemType);
            return out;
    }
}

// Each letter slot equals its base key's length, so the letter lands at the end: "drawn" with 'a'
// gives "drawna", "sheath" gives "sheatha".
uint64_t EquipmentIdleKey(bool drawn, char kindLetter) {
    return drawn ? PackLetterToken(AV_LETTER_SLOT_DRAWN_IDLE, kindLetter, AV_EQUIPMENT_TOKEN_DRAWN_IDLE)
                 : PackLetterToken(AV_LETTER_SLOT_SHEATHED_IDLE, kindLetter, AV_EQUIPMENT_TOKEN_SHEATHED_IDLE);
}

// One letter slot serves both keys because "drawing" and "stowing" are both seven letters long.
uint64_t EquipmentDrawKey(bool drawn, char kindLetter) {
    return PackLetterToken(AV_LETTER_SLOT_DRAW, kindLetter, drawn ? AV_EQUIPMENT_TOKEN_DRAW : AV_EQUIPMENT_TOKEN_SHEATHE);
}

float EquipmentFade(float blend, float dt) {
    // A step of 0.1 s adds 0.4, so 0.05 becomes 0.45; the clamp stops a long frame from passing 1.
    return std::clamp(blend + AV_EQUIPMENT_FADE_RATE * dt, 0.0f, 1.0f);
}

}  // namespace AgentView
