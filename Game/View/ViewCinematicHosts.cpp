/*
 * Answers the game audio, the agent view's developer commands and the cinematic client from the
 * client's own modules. Developer texts go to one chat channel and view changes go to the current
 * view context. Questions about a player are resolved from an agent id to a character, then to its
 * stats, biography or progress. A missing character yields null, false or 0, while the world
 * rendering calls need a world view context to exist. The hosts are function statics handed out as
 * pointers.
 */
#include "Game/View/ViewCinematicHosts.h"

#include "Core/Basics/Str.h"
#include "Game/AgentView/CinLimited.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharProgress.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Portal/PortalModel.h"
#include "Game/View/View.h"
#include "Game/WorldView/WorldViewContext.h"

#include <vector>

namespace View {

namespace {

// Has the same value as CHAT_CHANNEL_DEV, which the developer command test compares against.
constexpr uint32_t DEVELOPER_CHANNEL = 2;

// Without a chat module the text is dropped, not kept for later.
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

// BeginCinematic remembers the view to return to only while no cinematic view is showing, so a
// call after EnterCinematicView does not overwrite it.
void CCinematicHost::ShowCinematicPlaying() {
    if (IContext* view = ViewGetContext())
        view->BeginCinematic();
}

void CCinematicHost::LeaveCinematicView() {
    // The load view is left by the load itself. Ending moves to the view
    // after the cinematic, and going on from there returns to the view
    // before it (after the front end's cinematic the character is selected,
    // after the launch cinematic the client quits).
    IContext* view = ViewGetContext();
    if (view && view->GetView() != VIEW_GAME_LOAD) {
        // EndCinematic has to come first, because it moves to the view that AfterCinematic
        // branches on. From VIEW_CINEMATIC it goes to VIEW_AFTER_CINEMATIC, where AfterCinematic
        // requests the exit; in the reverse order AfterCinematic would not recognise the view.
        view->EndCinematic();
        view->AfterCinematic();
    }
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

// Unlike the other lookups, id 0 gives null here and not the controlled character's name.
// Creatures give null too.
const wchar* CCinematicHost::GetPlayerName(uint32_t agentId) {
    CharClient::CCharacter* character = agentId ? CharacterOf(agentId) : nullptr;
    return character && character->IsPlayer() ? character->GetName() : nullptr;
}

// On false neither output is written, so the caller's values stay. Id 0 asks about the controlled
// character, and a creature with core stats is answered too.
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
    // For Vlm.Common.MadLib.Q:Academy the lookup uses Academy. A question without a colon has no
    // local name and gives null.
    const Content::CMadLibAnswer* answer = colon ? player->GetMadLibMgr()->GetAnswerByLocalName(colon + 1) : nullptr;
    return answer ? answer->m_Name.str : nullptr;
}

bool CCinematicHost::GetProgressComplete(uint32_t agentId, const wchar* progressName, uint32_t lifetime,
                                         bool* complete) {
    CharClient::CCharacter* character = CharacterOf(agentId);
    CharClient::CPlayer* player = character && character->IsPlayer() ? character->GetPlayer() : nullptr;
    const CharClient::CProgress* progress =
        player && progressName ? player->GetProgressMgr()->GetProgressByName(progressName) : nullptr;
    // False means that the progress could not be looked up, and *complete is left alone. An
    // incomplete progress returns true with *complete set to false.
    if (!progress)
        return false;
    *complete = progress->IsComplete(lifetime);
    return true;
}

namespace {

// The characters of the local player's party in the portal; empty without
// a party.
std::vector<CharClient::ICharacter*> PartyCharacters() {
    std::vector<CharClient::ICharacter*> characters;
    PortalClient::IContext* portal = PortalModelContext();
    const PortalClient::IChannel* party = portal ? portal->GetPartyChannel() : nullptr;
    if (!party)
        return characters;
    uint32_t cursor = 0;
    // EnumMembers moves the cursor on until it returns null. Members without a player or an owned
    // character are skipped, so a party of 5 with 2 such members gives 3 characters here while
    // GetPartySize counts 5.
    while (const PortalClient::IUser* user = party->EnumMembers(&cursor)) {
        CharClient::CPlayer* player = user->GetPlayer();
        if (CharClient::ICharacter* character = player ? player->GetOwnedCharacter() : nullptr)
            characters.push_back(character);
    }
    return characters;
}

// The character must not be null. Without core stats the shape stays 0, 0, 0 and the character
// still takes part in the pick.
CinematicClient::LcPickCandidate Candidate(const CharClient::ICharacter* character) {
    CinematicClient::LcPickCandidate candidate{character->GetAgentId(), {0, 0, 0}};
    if (const CharClient::CCoreStats* stats = character->GetCoreStats()) {
        candidate.shape[0] = stats->GetAppearance30();
        candidate.shape[1] = stats->GetAppearance31();
        candidate.shape[2] = stats->GetAppearance32();
    }
    return candidate;
}

}  // namespace

// Returns an agent id, or 0 when there is neither a star player nor a controlled character. Picker
// 0 names the star directly. Any other picker goes to LcPickByShape with the candidates, and as
// the star heads that list it is never empty.
uint32_t CCinematicHost::PickPlayer(uint32_t picker, uint32_t starAgentId) {
    // The star player, else the controlled one.
    CharClient::CCharacter* star = CharacterOf(starAgentId);
    if (!star || !star->IsPlayer())
        star = CharacterOf(0);
    if (!star)
        return 0;
    if (picker == 0)
        return star->GetAgentId();
    std::vector<CinematicClient::LcPickCandidate> candidates = {Candidate(star)};
    for (const CharClient::ICharacter* member : PartyCharacters())
        candidates.push_back(Candidate(member));
    return CinematicClient::LcPickByShape(picker, candidates);
}

uint32_t CCinematicHost::GetPartySize() {
    PortalClient::IContext* portal = PortalModelContext();
    const PortalClient::IChannel* party = portal ? portal->GetPartyChannel() : nullptr;
    uint32_t count = 0, cursor = 0;
    while (party && party->EnumMembers(&cursor))
        ++count;
    return count;
}

// AddChannelLine takes the text before the name, the reverse of the order here. Both have the same
// type, so a swap would compile unnoticed.
void CCinematicHost::PostChatLine(const wchar* codedName, const wchar* codedText) {
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelLine(CinematicClient::LC_CHAT_CHANNEL, CinematicClient::LC_CHAT_KIND, codedText, codedName,
                             Guid{});
}

}  // namespace View

// The host is created on the first call and shared by later ones, so the caller must not delete
// it. The two functions below work the same way.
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
