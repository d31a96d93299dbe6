#include "Game/AgentView/AgentViewConst.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Token/Token.h"

#include <cmath>

float g_agentViewCos85;
float g_agentViewCos003;

namespace {

float CosDegrees(float degrees) {
    return std::cos(degrees * (static_cast<float>(M_PI) / 180.0f));
}

StartupExitFn AgentViewConstStartup() {
    g_agentViewCos85 = CosDegrees(85.0f);
    g_agentViewCos003 = CosDegrees(0.03f);
    return nullptr;
}
STARTUP_INIT(STARTUP_GAME_AGENT_VIEW, "Game.AgentViewConst", AgentViewConstStartup);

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

template <size_t N>
uint64_t TableToken(const uint64_t (&table)[N], uint32_t index, const char* what) {
    if (index < N)
        return table[index];
    LogPrintf(LOG_ERROR, "Audio token: %s %u is beyond the table of %u", what, index, static_cast<uint32_t>(N));
    return 0;
}

}  // namespace

uint64_t AgentViewConstProfessionToken(uint32_t profession) {
    return TableToken(s_professionToken, profession, "profession");
}
uint64_t AgentViewConstRaceToken(uint32_t race) {
    return TableToken(s_raceToken, race, "race");
}
uint64_t AgentViewConstSexToken(uint32_t sex) {
    return TableToken(s_sexToken, sex, "sex");
}
uint64_t AgentViewConstWeaponToken(uint32_t weaponType) {
    return TableToken(s_weaponToken, weaponType, "weapon type");
}
uint64_t AgentViewConstWeaponSkillToken(uint32_t weaponKind) {
    return TableToken(s_weaponSkillToken, weaponKind, "weapon kind");
}
