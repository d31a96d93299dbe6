#include "Game/View/ViewCinematicHosts.h"

#include "Core/Basics/Str.h"
#include "Game/AgentView/CinLimited.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Chat/ChatConst.h"
#include "Game/View/View.h"
#include "Game/WorldView/WorldViewContext.h"

namespace View {

namespace {

constexpr uint32_t DEVELOPER_CHANNEL = 2;

void PrintToChat(const wchar* text) {
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelText(DEVELOPER_CHANNEL, ConstChatLiteral(text));
}

// The character of an agent id, or the controlled one for id 0.
CharClient::CCharacter* CharacterOf(uint32_t agentId) {
    CharClient::CContext* chars = CharClientContext();
    if (!chars)
        return nullptr;
    return agentId ? chars->CharacterFind(agentId) : chars->GetControlledCharacter();
}

uint32_t CurrentView() {
    IContext* view = ViewGetContext();
    return view ? view->GetView() : VIEW_NONE;
}

}  // namespace

void CAuHost::PrintText(const wchar* text) {
    PrintToChat(text);
}

void CAvTestHost::PrintText(const wchar* text) {
    PrintToChat(text);
}

bool CCinematicHost::IsGameLoadView() {
    return CurrentView() == VIEW_GAME_LOAD;
}

void CCinematicHost::EnterCinematicView() {
    if (IContext* view = ViewGetContext())
        view->BeginCinematic();
}

void CCinematicHost::ShowCinematicPlaying() {
    if (IContext* view = ViewGetContext())
        view->BeginCinematic();
}

void CCinematicHost::LeaveCinematicView() {
    // The load view is left by the load itself.
    IContext* view = ViewGetContext();
    if (view && view->GetView() != VIEW_GAME_LOAD)
        view->EndCinematic();
}

void CCinematicHost::DisableWorldRendering() {
    WorldViewContext()->DisableWorldRender();
}

void CCinematicHost::EnableWorldRendering() {
    WorldViewContext()->EnableWorldRender();
}

void CCinematicHost::PrintText(const wchar* text) {
    PrintToChat(text);
}

const wchar* CCinematicHost::GetPlayerName(uint32_t agentId) {
    CharClient::CCharacter* character = agentId ? CharacterOf(agentId) : nullptr;
    return character && character->IsPlayer() ? character->GetName() : nullptr;
}

bool CCinematicHost::GetPlayerRaceSex(uint32_t agentId, uint32_t* race, uint32_t* sex) {
    CharClient::CCharacter* character = CharacterOf(agentId);
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    if (!stats)
        return false;
    *race = stats->GetRace();
    *sex = stats->GetSex();
    return true;
}

bool CCinematicHost::GetPlayerProfession(uint32_t agentId, uint32_t* profession) {
    CharClient::CCharacter* character = CharacterOf(agentId);
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    if (!stats)
        return false;
    *profession = stats->GetProfessionValue();
    return true;
}

const wchar* CCinematicHost::GetBiographyAnswerByName(uint32_t agentId, const wchar* question) {
    CharClient::CCharacter* character = CharacterOf(agentId);
    CharClient::CPlayer* player = character && character->IsPlayer() ? character->GetPlayer() : nullptr;
    if (!player || !question)
        return nullptr;
    // The answers are kept by the question's name after its category.
    const wchar* colon = StrChr(question, u':');
    const Content::CMadLibAnswer* answer = colon ? player->GetMadLibMgr()->GetAnswerByLocalName(colon + 1) : nullptr;
    return answer ? answer->m_Name.str : nullptr;
}

uint32_t CCinematicHost::PickPlayer(uint32_t picker, uint32_t starAgentId) {
    // The star player, else the controlled one; the party pickers need the
    // shape values, which the character module does not name.
    if (picker != 0)
        return 0;
    CharClient::CCharacter* star = CharacterOf(starAgentId);
    if (!star || !star->IsPlayer())
        star = CharacterOf(0);
    return star ? star->GetAgentId() : 0;
}

void CCinematicHost::PostChatLine(const wchar* codedName, const wchar* codedText) {
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelLine(CinematicClient::LC_CHAT_CHANNEL, CinematicClient::LC_CHAT_KIND, codedText, codedName,
                             Guid{});
}

}  // namespace View

View::CAuHost* ViewAuHost() {
    static View::CAuHost s_host;
    return &s_host;
}

View::CAvTestHost* ViewAvTestHost() {
    static View::CAvTestHost s_host;
    return &s_host;
}

View::CCinematicHost* ViewCinematicHost() {
    static View::CCinematicHost s_host;
    return &s_host;
}
