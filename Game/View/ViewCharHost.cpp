/*
 * Carries the character module's requests to the other client modules, and their answers back,
 * through one shared host object. Many methods look up a module's context on the spot and do
 * nothing, or give a neutral answer, when it is absent. The host itself keeps two pieces of state:
 * a preference observer, which forwards notices to the character context registered with it, and a
 * table that gives out numbers for map markers. Quest routes use that table to find their
 * redirector marker again.
 */
#include "Game/View/ViewCharHost.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/ArcaneForge/ArcaneForge.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/AgentView/AnimationContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/AgentView/CinematicClientContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharQuest.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Hint/HintContext.h"
#include "Game/MapLayout/MlCliContext.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Preload/PreloadContext.h"
#include "Game/Pref/PrefContext.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Tvt/TvtClient.h"
#include "Game/View/View.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvTweaker.h"

namespace View {

namespace {

// The called-target line on the party channel: text 48634 naming the
// target, in line style 17.
constexpr uint32_t CALLED_TARGET_TEXT = 48634;
constexpr uint32_t CALLED_TARGET_STYLE = 17;

// The agent view's name of an agent as coded text; null without its view
// or name, or for a name that cannot be shown.
const wchar* AgentViewName(AgentId agentId) {
    IAvContext* views = AgentViewContext();
    if (!views)
        return nullptr;
    // The list of views is copied out and searched in order. The first view with the id settles
    // the answer, so an empty name ends the search with null instead of trying later entries.
    TFArray<IAvAgent*> agents;
    views->GetAgents(&agents);
    for (IAvAgent* agent : agents) {
        if (!agent || agent->GetAgentId() != agentId)
            continue;
        const wchar* shown = agent->GetName();
        if (!shown || !shown[0])
            return nullptr;
        // The character decides how the name is read: a player's name is plain words that get
        // wrapped as text, while other names must already be coded. Without a character null is
        // passed on, and a plain name is then refused and logged.
        CharClient::CContext* chars = CharClientContext();
        const wchar* coded = CharClient::CharShownNameCoded(chars ? chars->CharacterFind(agentId) : nullptr, shown);
        if (!coded)
            LogPrintf(LOG_ERROR, "View: the name of agent %u is no coded text; it is not announced", agentId);
        return coded;
    }
    return nullptr;
}

// Whether the player's portal user is in a party of more than one member.
bool IsInSharedParty(const CharClient::CPlayer* player) {
    // Each step from portal to user to party passes null on, so a player without a portal user
    // counts as having no party.
    const PortalClient::IContext* portal = PortalModelContext();
    const PortalClient::IUser* user = portal ? portal->FindUserByPlayer(player) : nullptr;
    const PortalClient::IChannel* party = user ? user->GetPartyChannel() : nullptr;
    if (!party)
        return false;
    uint32_t cursor = 0, members = 0;
    // Counting stops at two, as more makes no difference. A party of five takes three EnumMembers
    // calls: two are counted and the third fails the members test. A party of one ends on the
    // second call with members at 1, which gives false.
    while (party->EnumMembers(&cursor) && members < 2)
        ++members;
    return members > 1;
}

}  // namespace

CCharHost::~CCharHost() {
    // The preference context holds the address of m_prefs, so the observer must be unregistered
    // before the host's memory goes.
    if (m_prefs.context)
        PrefUnregister(m_prefs.context);
}

void CCharHost::PrefRegister(CharClient::CContext* context) {
    // Registering the same context again changes nothing, so the observer is not registered twice.
    // A different context replaces the old one, which is unregistered first.
    if (!context || m_prefs.context == context)
        return;
    if (m_prefs.context)
        PrefUnregister(m_prefs.context);
    // The pointer is set before the observer is registered, because its callbacks go straight
    // through the pointer.
    m_prefs.context = context;
    PrefContext()->RegisterNotify(&m_prefs);
}

void CCharHost::PrefUnregister(CharClient::CContext* context) {
    // Only the context registered now can unregister, so a late call for a replaced context leaves
    // the newer one in place.
    if (!context || m_prefs.context != context)
        return;
    // The reverse of the order in PrefRegister: the observer is taken off first, then the pointer
    // is cleared.
    PrefContext()->UnregisterNotify(&m_prefs);
    m_prefs.context = nullptr;
}

void CCharHost::SaveAccountPrefs(uint32_t delayMs) {
    PrefContext()->SetDirty(PREF_LOCATION_ACCOUNT, delayMs);
}

// 3 in the local user's squad, 2 in its party, else 4.
bool CCharHost::HasMarker(AgentId agentId, uint32_t kind) {
    MarkerClient::IContext* markers = MarkerClientContext();
    return markers && markers->HasAgentClientMarker(agentId, kind);
}

void CCharHost::AddMarker(AgentId agentId, uint32_t kind, uint32_t value) {
    if (MarkerClient::IContext* markers = MarkerClientContext())
        markers->AddAgentClientMarker(agentId, kind, value);
}

void CCharHost::RemoveMarker(AgentId agentId, uint32_t kind) {
    if (MarkerClient::IContext* markers = MarkerClientContext())
        markers->RemoveAgentClientMarker(agentId, kind);
}

void CCharHost::RemoveAgentMarkers(AgentId agentId) {
    if (MarkerClient::IContext* markers = MarkerClientContext())
        markers->RemoveAgentClientMarkers(agentId);
}

// Returns a handle, or 0 when no marker was made. With a null owner, kind 5 goes to the marker
// module as client kind 5; with a quest as owner, kind 71 is looked up in the configuration table
// and the quest marker gets the definition found there.
uint32_t CCharHost::CreateMapMarker(const float position[3], uint32_t kind, const Content::IContentDef* owner) {
    MarkerClient::IContext* markers = MarkerClientContext();
    if (!markers || !position)
        return 0;
    MarkerClient::IMarker* marker = nullptr;
    if (owner) {
        // Table keys run from 1 to CFG_TABLE_KEYS inclusive, so 0 is refused before the lookup.
        if (kind < 1 || kind > CFG_TABLE_KEYS)
            return 0;
        uint32_t isConfiguration = 0;
        const auto* def = Content::ContentDefCast<Content::CMarkerDef>(
            CfgTableGetDef(kind, Content::CMarkerDef::TYPE, &isConfiguration));
        // def is null when the table entry is no marker definition; the marker module then decides
        // whether a marker is made.
        marker = markers->AddQuestMarker(position, def, owner);
    } else {
        marker = markers->AddClientMarkerByKind(position, kind);
    }
    if (!marker)
        return 0;
    // Handles are never reused, so a stale one frees nothing.
    if (++m_lastMapMarker == 0)
        ++m_lastMapMarker;
    // The counter is raised before use, so the first handle is 1. When it wraps after 4294967295
    // it passes over 0, which callers read as no marker.
    m_mapMarkers[m_lastMapMarker] = marker;
    return m_lastMapMarker;
}

void CCharHost::FreeMapMarker(uint32_t marker) {
    // An unknown handle, 0 included, finds no entry, so freeing a marker twice changes nothing the
    // second time.
    auto it = m_mapMarkers.find(marker);
    if (it == m_mapMarkers.end())
        return;
    MarkerClient::IMarker* made = it->second;
    // The pointer is copied out first, because erasing invalidates the iterator. The handle is
    // forgotten even when the marker module is no longer there to remove the marker.
    m_mapMarkers.erase(it);
    if (MarkerClient::IContext* markers = MarkerClientContext())
        markers->RemoveClientMarker(made);
}

void CCharHost::RefreshQuestFloorRoute(uint32_t redirectorMarker, const float position[3]) {
    MapLayoutClient::IContext* layout = MapLayoutClientContext();
    if (!layout)
        return;
    // The old route is cleared ahead of the checks, so a return further down leaves no route
    // instead of an outdated one.
    layout->ClearFloorRoute();
    const auto found = m_mapMarkers.find(redirectorMarker);
    MarkerClient::IMarker* redirector = found != m_mapMarkers.end() ? found->second : nullptr;
    const int32_t floor = layout->GetCurrentFloor();
    if (!redirector || !position || redirector->GetFloor() == floor)
        return;
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    // A quest manager is asked for its active quest only once it is reported; until then the quest
    // counts as missing.
    const CharClient::CQuest* quest =
        player && player->IsQuestMgrReported() ? player->GetQuestMgr()->GetActiveQuest() : nullptr;
    const Content::IContentDef* questDef = quest ? &quest->GetQuestDef()->m_header : nullptr;
    float from[3];
    int32_t hint = 0;
    // The route starts at the controlled character's place. Having no character, agent or place is
    // a quiet return, while a missing map or quest below is logged as an error.
    if (!character || !character->GetAgent() ||
        !MapLayoutClient::MapLayoutHost()->GetCharacterPlace(character, from, &hint))
        return;
    if (!MissionGetMapDef()) {
        LogPrintf(LOG_ERROR, "View: a quest floor route without a current map (mapDef)");
        return;
    }
    if (!questDef) {
        LogPrintf(LOG_ERROR, "View: a quest floor route without a quest (questDef)");
        return;
    }
    // The flag follows the result both ways, so a route found now takes back the mark that an
    // earlier failure set on the redirector.
    if (layout->ShowFloorRoute(questDef, from, floor, position, redirector->GetFloor()))
        redirector->ClearFlags(QUEST_REDIRECTOR_NO_ROUTE);
    else
        redirector->SetFlags(QUEST_REDIRECTOR_NO_ROUTE);
}

// The squad is tested before the party, so a player who shares both with the local user gives 3. A
// player without a portal user gives 4, the same as one who shares neither.
uint32_t CCharHost::PartyRelation(const CharClient::CPlayer* player) {
    const PortalClient::IContext* portal = PortalModelContext();
    const PortalClient::IUser* user = portal ? portal->FindUserByPlayer(player) : nullptr;
    if (!user)
        return 4;
    const PortalClient::IChannel* squad = portal->GetSquadChannel();
    // Squads are compared by channel pointer. The null test keeps two absent squads from counting
    // as the same one.
    if (squad && user->GetSquadChannel() == squad)
        return 3;
    return user->IsInClientParty() ? 2 : 4;
}

bool CCharHost::IsInClientParty(const CharClient::CPlayer* player) {
    const PortalClient::IContext* portal = PortalModelContext();
    const PortalClient::IUser* user = portal ? portal->FindUserByPlayer(player) : nullptr;
    return user && user->IsInClientParty();
}

// Null means that there is no team name to show: the team module is absent, the map is not one of
// its maps, or the player owns no character.
const wchar* CCharHost::TeamLabel(const CharClient::CPlayer* player) {
    const TvtClient::CContext* tvt = TvtClientModule();
    const CharClient::ICharacter* character = player ? player->GetOwnedCharacter() : nullptr;
    if (!tvt || !tvt->IsTvtMap() || !character)
        return nullptr;
    // The team content uid is the character's server value.
    return TvtTeamPlayerName(MissionGetCurrentMapType(), character->GetServerValue());
}

void CCharHost::RefreshHints() {
    if (HintClient::IContext* hints = HintClientContext())
        hints->OnHintStatusReceived();
}

void CCharHost::NotifyHint(uint32_t hintId) {
    if (HintClient::IContext* hints = HintClientContext())
        hints->ShowHint(hintId);
}

// The camera takes yaw and pitch together, so the current pitch is read and written back to change
// the yaw alone.
void CCharHost::SetCameraHeading(float yaw) {
    if (WorldViewExists() && WorldView()->IsCameraAvailable())
        WorldView()->SetCameraYawPitch(yaw, WorldView()->GetCameraPitch());
}

void CCharHost::FaceAgent(Agent::IAgent* agent) {
    if (Movement::IContext* movement = MovementContext())
        movement->FaceAgent(agent);
}

// The vector runs from the eye to the look-at point and is not normalised: eye (1, 2, 3) and
// look-at (4, 2, 3) give (3, 0, 0). When the result is false, direction is left untouched.
bool CCharHost::GetCameraDirection(Vec3* direction) {
    if (!WorldViewExists() || !WorldView()->IsCameraAvailable())
        return false;
    Vec3 eye{}, lookAt{};
    float fov = 0.0f;
    WorldView()->GetCameraPose(0, &eye, &lookAt, &fov);
    *direction = Vec3{lookAt.x - eye.x, lookAt.y - eye.y, lookAt.z - eye.z};
    return true;
}

// The camera's distance is the tweaker's distance range (near, far).
bool CCharHost::GetCameraDistance(float distance[2]) {
    // The two values have the order that SetCameraDistance takes, so a caller can save the pair
    // and restore it later. Without a tweaker the array keeps its old contents.
    const ICameraTweaker* tweaker = CameraSettings();
    if (!tweaker)
        return false;
    const Vec2 range = tweaker->GetDistanceRange();
    distance[0] = range.x;
    distance[1] = range.y;
    return true;
}

void CCharHost::SetCameraDistance(const float distance[2]) {
    if (ICameraTweaker* tweaker = CameraSettings()) {
        const Vec2 range{distance[0], distance[1]};
        tweaker->SetDistanceRange(&range);
    }
}

void CCharHost::AddChatLine(uint32_t channel, uint32_t kind, const wchar* codedText) {
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelLine(channel, kind, codedText, u"", Guid{});
}

uint32_t CCharHost::GetPrefValue(uint32_t value) {
    return PrefGetValue(value);
}

void CCharHost::SetPrefValue(uint32_t value, uint32_t bits) {
    PrefSetValue(value, bits);
}

bool CCharHost::IsPvpMap() {
    return MissionIsPvpMap();
}

// The match's setting that holds equipment while its match phase runs.
bool CCharHost::IsPvpEquipmentLocked() {
    const PvpClient::IContext* pvp = PvpClientContext();
    return pvp && pvp->IsSetting5Active();
}

bool CCharHost::IsInPvpGame() {
    const PvpClient::IContext* pvp = PvpClientContext();
    return pvp && pvp->IsInGame();
}

bool CCharHost::GetPrefFlag(uint32_t flag) {
    return PrefGetFlag(flag) != 0;
}

// An attack target is described by the gadget that owns it. Other agent types, and a target
// without an owner, return false and leave out untouched.
bool CCharHost::DescribeGadget(Agent::IAgent* agent, CharClient::CharGadgetFacts* out) {
    GadgetClient::IContext* gadgets = GadgetClientContext();
    if (!gadgets || !agent)
        return false;
    GadgetClient::IGadget* gadget = nullptr;
    if (agent->GetAgentType() == AGENT_TYPE_GADGET) {
        gadget = gadgets->GetGadget(agent->GetAgentId());
    } else if (agent->GetAgentType() == AGENT_TYPE_GADGET_ATTACK_TARGET) {
        GadgetClient::IGadgetAttackTarget* target = gadgets->GetAttackTarget(agent->GetAgentId());
        gadget = target ? target->GetOwner() : nullptr;
    }
    if (!gadget)
        return false;
    // The id reported is that of the gadget's own agent, which for an attack target need not be
    // the agent passed in. It is 0 when the gadget has no agent.
    Agent::IAgent* own = gadget->GetAgent();
    out->agentId = own ? own->GetAgentId() : 0;
    out->attitude = gadget->GetAttitude();
    // Gather types run 0 to 2.
    GadgetClient::IGadgetResourceNode* node =
        gadget->GetType() == GadgetClient::GADGET_TYPE_RESOURCE_NODE ? gadget->AsResourceNode() : nullptr;
    // Gadgets of other types have a null node here and so count as not gatherable, as does a node
    // whose gather type is 3 or more.
    out->gatherableResource = node && node->GetGatherType() < 3;
    // GetName is given a bare array without its length, so the two sizes are tied together at
    // compile time. Changing only one of them stops the build.
    static_assert(sizeof(out->name) / sizeof(out->name[0]) == GadgetClient::GADGET_NAME_CHARS);
    gadget->GetName(out->name);
    return true;
}

uint32_t CCharHost::GetMapType() {
    // The mission is asked for its map type only while it has a map definition; otherwise the
    // character module's value for no map is given.
    return MissionGetMapDef() ? MissionGetCurrentMapType() : CharClient::CHAR_MAP_TYPE_NONE;
}

uint32_t CCharHost::GetMapFlags() {
    const auto* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
    return map ? map->m_Flags : 0;
}

const CharCommon::AbilityAnimationRecord* CCharHost::FindAbilityAnimation(uint64_t token, uint64_t variantToken) {
    return AnimationContext()->FindAbilityAnimation(token, variantToken);
}

void CCharHost::EnterViewState(const float position[3], float value) {
    if (View::IContext* view = ViewGetContext())
        view->EnterLoadingVariant(position, value);
}

void CCharHost::LeaveViewState() {
    if (View::IContext* view = ViewGetContext())
        view->ReturnToGameplay();
}

void CCharHost::SetCameraDef(const Content::IContentDef* camera) {
    // The world view gets null both for a null camera and for content that is no camera
    // definition.
    if (WorldViewExists())
        WorldView()->SetCameraOverride(camera ? Content::ContentDefCast<Content::CCameraDef>(camera) : nullptr);
}

void CCharHost::ShowOnWorldMap(uint32_t first, uint32_t second) {
    if (WorldMapModel::IWorldMapModelContext* worldMap = WorldMapModelGet())
        worldMap->ShowCharacter(first, second);
}

void CCharHost::OnMegaphoneCooldownChanged() {
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->NotifyMegaphoneCooldown();
}

// Party and channel are checked before the name, because the name lookup walks the agent views and
// may log an error. The name comes back as coded text, which is why it goes into the line as a
// segment argument.
void CCharHost::AnnounceCalledTarget(const CharClient::CPlayer* player, AgentId target) {
    if (!player || !IsInSharedParty(player))
        return;
    ChatClient::IContext* chat = ChatClientContext();
    ChatClient::IChannel* channel = chat ? chat->GetStaticChannel(CHAT_CHANNEL_PARTY) : nullptr;
    if (!channel)
        return;
    // A target without a named view has nothing to announce.
    if (const wchar* name = AgentViewName(target))
        channel->AddText(TextEncodeIdArgs(CALLED_TARGET_TEXT, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name)}),
                         CALLED_TARGET_STYLE);
}

void CCharHost::PostDebugLine(const wchar* codedText) {
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelText(CHAT_CHANNEL_DEV, codedText);
}

const void* CCharHost::FindGuild(const Guid& guildId) {
    GuildClient::IContext* guilds = GuildClientContext();
    return guilds ? guilds->FindGuild(guildId) : nullptr;
}

const Content::CMapLayoutMap* CCharHost::FindLayoutMap(const Content::IContentDef* mapDef) {
    const auto* map = Content::ContentDefCast<Content::CMapDef>(mapDef);
    return map ? MapLayoutFindLayoutMap(map->GetDataId(), nullptr) : nullptr;
}

void CCharHost::ForEachLayoutMap(bool world, void (*fn)(void* context, const Content::CMapLayoutMap* map),
                                 void* context) {
    // Joins the plain function pointer to its context and drops null entries, so fn always
    // receives a real map.
    const auto call = [fn, context](const Content::CMapLayoutMap* map) {
        if (map)
            fn(context, map);
    };
    // With world false only the current continent is walked, and nothing when there is none. For
    // continents holding maps {1, 2} and {3} with map 2 current, false gives 1 and 2, and true
    // gives 1, 2 and 3.
    if (!world) {
        if (const Content::CMapLayoutContinent* continent = MapLayoutGetCurrentContinent())
            MapLayoutForEachMap(continent, call);
        return;
    }
    const Content::CMapLayoutDef* layout = MapLayoutGetLayout();
    // The layout is tested in the loop condition, so without one the loop ends before a continent
    // count is read.
    for (uint32_t c = 0; layout && c < layout->GetContinentCount(); ++c)
        MapLayoutForEachMap(layout->GetContinent(c), call);
}

bool CCharHost::ForgeAccepts(const Content::IContentDef* entry, const Content::IContentDef* const* items) {
    const auto* entryDef = Content::ContentDefCast<Content::CArcaneForgeEntryDef>(entry);
    if (!entryDef || !items)
        return false;
    const Content::CItemDef* defs[ArcaneForge::ENTRY_INGREDIENTS];
    // The caller passes no count, so items must hold ENTRY_INGREDIENTS pointers. One slot that is
    // null or no item refuses the whole set before the forge rules are asked.
    for (uint32_t i = 0; i < ArcaneForge::ENTRY_INGREDIENTS; ++i) {
        defs[i] = Content::ContentDefCast<Content::CItemDef>(items[i]);
        if (!defs[i])
            return false;
    }
    return ArcaneForge::EntryMatches(entryDef, defs, ArcaneForge::ENTRY_INGREDIENTS);
}

void CCharHost::PreloadComposite(const uint64_t values[3], bool add) {
    if (add)
        PreloadContext()->PreloadCompositeAdd(values[0], values[1], values[2]);
    else
        PreloadContext()->PreloadCompositeRemove(values[0], values[1], values[2]);
}

void CCharHost::PlayCinematic(uint32_t cinematicId, uint32_t flags) {
    if (CinematicClient::IContext* cinematics = CinematicClientContext())
        cinematics->Preload(cinematicId, flags);
}

void CCharHost::PreloadModel(const Content::IContentDef* species, bool add) {
    const auto* speciesDef = Content::ContentDefCast<Content::CSpeciesDef>(species);
    const wchar* file = speciesDef ? speciesDef->GetFileModel().str : nullptr;
    // Catches content that is no species, a species without a file and an empty path alike. The
    // test stands before the branch, so it covers removals as well as additions.
    if (!file || !*file) {
        LogPrintf(LOG_ERROR, u"View: a preload names a species without a model file; nothing is preloaded.");
        return;
    }
    if (add)
        PreloadContext()->PreloadModelAdd(file, PRELOAD_SPECIES_MODEL_FLAGS);
    else
        PreloadContext()->PreloadModelRemove(file);
}

// The three callbacks use context without a test, relying on PrefRegister and PrefUnregister to
// keep it set for as long as the observer is registered.
void CCharHost::CPrefs::PrefLoad(uint32_t location, NPackFile::CPackFile* packFile) {
    context->PrefLoad(location, packFile);
}

void CCharHost::CPrefs::PrefSave(uint32_t location, NPackFile::CPackFile* packFile) {
    context->PrefSave(location, packFile);
}

void CCharHost::CPrefs::PrefSaved(const void* bytes, uint32_t byteCount) {
    context->PrefSaved(bytes, byteCount);
}

}  // namespace View

View::CCharHost* ViewCharHost() {
    // Built on the first call and shared by all callers, so they work with the same observer and
    // the same marker table.
    static View::CCharHost s_host;
    return &s_host;
}
