/*
 * Holds the agent views' constant tables in static arrays and answers lookups into them by index.
 * The functions check the index against the table's length before reading, and an index beyond it
 * gets null, 0 or 'u', in most cases with an error line in the log. The names, shakes, wield codes
 * and tokens are fixed when the program is compiled and need no set-up. The two cosine globals
 * differ: they are zero until the start-up initialiser has run, so code that reads them must run
 * after it.
 */
#include "Game/AgentView/AgentViewConst.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Token/Token.h"

#include <cmath>

// Cosine of 85 degrees, about 0.0872. It has static storage and so reads 0 before
// AgentViewConstStartup has run.
float g_agentViewCos85;
// Cosine of 0.03 degrees, about 0.9999999, only a few float steps below 1. A comparison against it
// is therefore sensitive to rounding in the other operand.
float g_agentViewCos003;

namespace {

// Converts to radians first, since std::cos takes radians: 85 degrees becomes about 1.4835 and
// gives about 0.08716. M_PI is a double, and the cast keeps the whole calculation in float.
float CosDegrees(float degrees) {
    return std::cos(degrees * (static_cast<float>(M_PI) / 180.0f));
}

// Writes both globals with plain assignments, so running it again gives the same values. It
// returns null because it allocates nothing that an exit function would have to release.
StartupExitFn AgentViewConstStartup() {
    g_agentViewCos85 = CosDegrees(85.0f);
    g_agentViewCos003 = CosDegrees(0.03f);
    return nullptr;
}
// The string is the key under which the start-up table lists this entry. The test looks it up by
// the same text, so the two must change together.
STARTUP_INIT(STARTUP_GAME_AGENT_VIEW, "Game.AgentViewConst", AgentViewConstStartup);

}  // namespace

namespace AgentView {

namespace {

// The position in this list is the index that CharAnimName takes, so a name inserted in the middle
// shifts the ones after it. For example, index 0 is "Air Fall", 19 is "Air Jump Prepare" and 161
// is "Water Threaten".
const wchar* const s_charAnimNames[] = {
    u"Air Fall", u"Air Fall Backward", u"Air Fall Backward Left", u"Air Fall Backward Right", u"Air Fall Forward",
    u"Air Fall Forward Left", u"Air Fall Forward Right", u"Air Fall Left", u"Air Fall Right", u"Air Fall Tumble",
    u"Air Jump", u"Air Jump Backward", u"Air Jump Backward Left", u"Air Jump Backward Right", u"Air Jump Forward",
    u"Air Jump Forward Left", u"Air Jump Forward Right", u"Air Jump Left", u"Air Jump Right", u"Air Jump Prepare",
    u"Air Jump Prepare Backward", u"Air Jump Prepare Backward Left", u"Air Jump Prepare Backward Right",
    u"Air Jump Prepare Forward", u"Air Jump Prepare Forward Left", u"Air Jump Prepare Forward Right",
    u"Air Jump Prepare Left", u"Air Jump Prepare Right", u"Air Splat", u"Ground Alert", u"Ground Blowout",
    u"Ground Death Choking", u"Ground Death Downed", u"Ground Death Finisher", u"Ground Death Fire",
    u"Ground Death Ice", u"Ground Death Lightning", u"Ground Death Physical", u"Ground Death Shatter",
    u"Ground Downed", u"Ground Downed Alert", u"Ground Evade Backward", u"Ground Evade Forward",
    u"Ground Evade Left", u"Ground Evade Right", u"Ground Fidget", u"Ground Hit Large", u"Ground Idle",
    u"Ground Knockback Back", u"Ground Knockback Forward", u"Ground Knockdown Back", u"Ground Knockdown Forward",
    u"Ground Limp Forward", u"Ground Limp Forward Left", u"Ground Limp Forward Right", u"Ground Pickup Large",
    u"Ground Pickup Small", u"Ground Recover Back", u"Ground Recover Downed", u"Ground Recover Forward",
    u"Ground Run Forward", u"Ground Run Forward Left", u"Ground Run Forward Right", u"Ground Run Left",
    u"Ground Run Right", u"Ground Slide Backward", u"Ground Slide Forward", u"Ground Spawn",
    u"Ground Sprint Forward", u"Ground Sprint Forward Left", u"Ground Sprint Forward Right", u"Ground Stun",
    u"Ground Threaten", u"Ground Turn Left", u"Ground Turn Right", u"Ground Walk Backward",
    u"Ground Walk Backward Left", u"Ground Walk Backward Right", u"Ground Walk Forward",
    u"Ground Walk Forward Left", u"Ground Walk Forward Right", u"Ground Walk Left", u"Ground Walk Right",
    u"Water Alert", u"Water Death", u"Water Downed", u"Water Downed Alert", u"Water Evade Backward",
    u"Water Evade Forward", u"Water Evade Left", u"Water Evade Right", u"Water Fidget", u"Water Float",
    u"Water Hit Large", u"Water Idle", u"Water Knockback Backward", u"Water Knockback Forward",
    u"Water Limp Backward", u"Water Limp Backward Left", u"Water Limp Backward Right", u"Water Limp Down",
    u"Water Limp Down Backward", u"Water Limp Down Backward Left", u"Water Limp Down Backward Right",
    u"Water Limp Down Forward", u"Water Limp Down Forward Left", u"Water Limp Down Forward Right",
    u"Water Limp Down Left", u"Water Limp Down Right", u"Water Limp Forward", u"Water Limp Forward Left",
    u"Water Limp Forward Right", u"Water Limp Left", u"Water Limp Right", u"Water Limp Up",
    u"Water Limp Up Backward", u"Water Limp Up Backward Left", u"Water Limp Up Backward Right",
    u"Water Limp Up Forward", u"Water Limp Up Forward Left", u"Water Limp Up Forward Right", u"Water Limp Up Left",
    u"Water Limp Up Right", u"Water Sink", u"Water Spawn", u"Water Stun", u"Water Surface Idle",
    u"Water Surface Swim Backward", u"Water Surface Swim Backward Left", u"Water Surface Swim Backward Right",
    u"Water Surface Swim Forward", u"Water Surface Swim Forward Left", u"Water Surface Swim Forward Right",
    u"Water Surface Swim Left", u"Water Surface Swim Right", u"Water Swim Backward", u"Water Swim Backward Left",
    u"Water Swim Backward Right", u"Water Swim Down", u"Water Swim Down Backward",
    u"Water Swim Down Backward Left", u"Water Swim Down Backward Right", u"Water Swim Down Forward",
    u"Water Swim Down Forward Left", u"Water Swim Down Forward Right", u"Water Swim Down Left",
    u"Water Swim Down Right", u"Water Swim Forward", u"Water Swim Forward Left", u"Water Swim Forward Right",
    u"Water Swim Left", u"Water Swim Right", u"Water Swim Up", u"Water Swim Up Backward",
    u"Water Swim Up Backward Left", u"Water Swim Up Backward Right", u"Water Swim Up Forward",
    u"Water Swim Up Forward Left", u"Water Swim Up Forward Right", u"Water Swim Up Left", u"Water Swim Up Right",
    u"Water Threaten"
};
// CharAnimName checks its index against the constant and not against the array, so the two must
// agree. Adding or removing a name without changing AV_CHAR_ANIM_NAMES stops the build here.
static_assert(sizeof(s_charAnimNames) / sizeof(s_charAnimNames[0]) == AV_CHAR_ANIM_NAMES);

// Indexed by CharTransitionName, with 0 for "Land", 3 for "Turn 180" and 5 for "Turn 90 Right".
// The order carries meaning, and the length must stay equal to AV_CHAR_TRANSITION_NAMES, which
// bounds the lookup.
const wchar* const s_charTransitionNames[] = {u"Land",     u"Land Hard",    u"Lightweight",
                                                          u"Turn 180", u"Turn 90 Left", u"Turn 90 Right"};


// Each row is magnitude, hold seconds and fade seconds, indexed by shake type. Type 5, for
// example, has magnitude 25, held for 0.1 s and faded over 0.3 s. Type 3 is all zeros but still a
// valid row, so a lookup of it returns a pointer and not null.
const AvCameraShake s_cameraShake[AV_CAMERA_SHAKES] = {
    {5.0f, 0.1f, 0.1f}, {10.0f, 0.2f, 0.2f}, {10.0f, 0.1f, 0.2f},
    {0.0f, 0.0f, 0.0f}, {10.0f, 0.2f, 0.2f}, {25.0f, 0.1f, 0.3f},
};

// Main-hand code, then off-hand code, indexed by weapon type. Type 5 is the one row whose two
// codes differ ('w' and 'd'). The bound is explicit, so a surplus row fails to compile, while a
// missing one would silently become a pair of zero characters.
const char s_wieldCodes[AV_WEAPON_TYPES][2] = {
    {'w', 'w'}, {'h', 'h'}, {'b', 'b'}, {'b', 'b'}, {'w', 'w'}, {'w', 'd'}, {'g', 'g'}, {'w', 'w'},
    {'t', 't'}, {'p', 'p'}, {'r', 'r'}, {'c', 'c'}, {'s', 's'}, {'w', 'w'}, {'w', 'w'}, {'w', 'w'},
    {'w', 'w'}, {'q', 'q'}, {'q', 'q'}, {'w', 'w'}, {'r', 'r'}, {'w', 'w'}, {'w', 'w'},
};

// The token's place in the list is the profession number: 0 gives the token of "profa" and 9 that
// of "profj". The array has no written length; TableToken takes its bound from the rows, so adding
// a row extends the valid range by itself.
constexpr uint64_t s_professionToken[] = {
    TokenFromStringA("profa"),
    TokenFromStringA("profb"),
    TokenFromStringA("profc"),
    TokenFromStringA("profd"),
    TokenFromStringA("profe"),
    TokenFromStringA("proff"),
    TokenFromStringA("profg"),
    TokenFromStringA("profh"),
    TokenFromStringA("profi"),
    TokenFromStringA("profj"),
};
constexpr uint64_t s_raceToken[] = {
    TokenFromStringA("racea"),
    TokenFromStringA("raceb"),
    TokenFromStringA("racec"),
    TokenFromStringA("raced"),
    TokenFromStringA("racee"),
    TokenFromStringA("racef"),
};
constexpr uint64_t s_sexToken[] = {
    TokenFromStringA("sexa"),
    TokenFromStringA("sexb"),
    TokenFromStringA("sexc"),
};
// Uses the same weapon type index as s_wieldCodes, so the two tables must keep the same 23 rows in
// the same order.
constexpr uint64_t s_weaponToken[] = {
    TokenFromStringA("weapona"),
    TokenFromStringA("weaponb"),
    TokenFromStringA("weaponc"),
    TokenFromStringA("weapond"),
    TokenFromStringA("weapone"),
    TokenFromStringA("weaponf"),
    TokenFromStringA("weapong"),
    TokenFromStringA("weaponh"),
    TokenFromStringA("weaponi"),
    TokenFromStringA("weaponj"),
    TokenFromStringA("weaponk"),
    TokenFromStringA("weaponl"),
    TokenFromStringA("weaponm"),
    TokenFromStringA("weaponn"),
    TokenFromStringA("weapono"),
    TokenFromStringA("weaponp"),
    TokenFromStringA("weaponq"),
    TokenFromStringA("weaponr"),
    TokenFromStringA("weapons"),
    TokenFromStringA("weapont"),
    TokenFromStringA("weaponu"),
    TokenFromStringA("weaponv"),
    TokenFromStringA("weaponw"),
};
// Has 25 rows, two more than s_weaponToken, so its index has a range of its own and the two cannot
// share a bounds check.
constexpr uint64_t s_weaponSkillToken[] = {
    TokenFromStringA("wskilla"),
    TokenFromStringA("wskillb"),
    TokenFromStringA("wskillc"),
    TokenFromStringA("wskilld"),
    TokenFromStringA("wskille"),
    TokenFromStringA("wskillf"),
    TokenFromStringA("wskillg"),
    TokenFromStringA("wskillh"),
    TokenFromStringA("wskilli"),
    TokenFromStringA("wskillj"),
    TokenFromStringA("wskillk"),
    TokenFromStringA("wskilll"),
    TokenFromStringA("wskillm"),
    TokenFromStringA("wskilln"),
    TokenFromStringA("wskillo"),
    TokenFromStringA("wskillp"),
    TokenFromStringA("wskillq"),
    TokenFromStringA("wskillr"),
    TokenFromStringA("wskills"),
    TokenFromStringA("wskillt"),
    TokenFromStringA("wskillu"),
    TokenFromStringA("wskillv"),
    TokenFromStringA("wskillw"),
    TokenFromStringA("wskillx"),
    TokenFromStringA("wskilly"),
};

// Taking the array by reference lets the compiler deduce N, so the check cannot drift from the
// table passed in. The index is unsigned, which means a negative number converted by a caller
// arrives as a huge value and is refused too.
template <size_t N>
uint64_t TableToken(const uint64_t (&table)[N], uint32_t index, const char* what) {
    if (index < N)
        return table[index];
    // The word in what tells the log which table was missed. N is a size_t, so it is cast to match
    // the %u in the format.
    LogPrintf(LOG_ERROR, "AgentView token: %s %u is beyond the table of %u", what, index, static_cast<uint32_t>(N));
    return 0;
}

}  // namespace

// Index 161 is the last that gives a name; 162 and above give null without a log line, so callers
// must check the result before using it.
const wchar* CharAnimName(uint32_t index) {
    return index < AV_CHAR_ANIM_NAMES ? s_charAnimNames[index] : nullptr;
}

const wchar* CharTransitionName(uint32_t index) {
    return index < AV_CHAR_TRANSITION_NAMES ? s_charTransitionNames[index] : nullptr;
}

// Returns a pointer into the static table, which stays valid for the life of the program and must
// not be freed.
const AvCameraShake* CameraShakeGet(uint32_t type) {
    if (type < AV_CAMERA_SHAKES)
        return &s_cameraShake[type];
    LogPrintf(LOG_ERROR, "AgentView: camera shake %u is beyond the table", type);
    return nullptr;
}

// Writes both outputs before the first test, so the early returns leave 'u' in them; neither
// pointer may be null. The order of the tests matters: an item that is no weapon ignores its own
// code, and a weapon's own code is used before its type is looked at.
void WieldCodeGet(uint32_t itemType, uint32_t weaponType, uint16_t ownWieldCode, char* main, char* off) {
    *main = *off = 'u';
    if (itemType != AV_ITEM_TYPE_WEAPON)
        return;
    // Only the low byte is kept: 0x167 becomes 0x67, which is 'g'. Because this returns before the
    // range check, a weapon with its own code gets an answer, and no log line, even when its type
    // is beyond the table.
    if (ownWieldCode) {
        *main = *off = static_cast<char>(ownWieldCode & 0xFF);
        return;
    }
    // Guards the two reads below; type 22 is the last with a row.
    if (weaponType >= AV_WEAPON_TYPES) {
        LogPrintf(LOG_ERROR, "AgentView: weapon type %u has no wield code", weaponType);
        return;
    }
    *main = s_wieldCodes[weaponType][0];
    *off = s_wieldCodes[weaponType][1];
}

// Compares the main hand's code only. Weapon type 5 has the pair 'w' and 'd', so it matches 'w'
// and not 'd'. An item that is no weapon matches 'u'.
bool WieldCodeIs(uint32_t itemType, uint32_t weaponType, uint16_t ownWieldCode, char code) {
    char main = 0, off = 0;
    WieldCodeGet(itemType, weaponType, ownWieldCode, &main, &off);
    return main == code;
}

uint64_t ProfessionToken(uint32_t profession) {
    return TableToken(s_professionToken, profession, "profession");
}
uint64_t RaceToken(uint32_t race) {
    return TableToken(s_raceToken, race, "race");
}
uint64_t SexToken(uint32_t sex) {
    return TableToken(s_sexToken, sex, "sex");
}
uint64_t WeaponToken(uint32_t type) {
    return TableToken(s_weaponToken, type, "weapon type");
}
// Accepts 0 to 24, so 23 is a valid index here although WeaponToken answers 0 for it.
uint64_t WeaponSkillToken(uint32_t type) {
    return TableToken(s_weaponSkillToken, type, "weapon skill type");
}

}  // namespace AgentView
