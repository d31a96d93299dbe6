#include "Game/View/ViewCharHost.h"

#include "Game/AgentView/AnimationContext.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Pref/PrefContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/View/View.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"
#include "Game/WorldView/WvContext.h"

namespace View {

CCharHost::~CCharHost() {
    if (m_prefs.context)
        PrefUnregister(m_prefs.context);
}

void CCharHost::PrefRegister(CharClient::CContext* context) {
    if (!context || m_prefs.context == context)
        return;
    if (m_prefs.context)
        PrefUnregister(m_prefs.context);
    m_prefs.context = context;
    PrefContext()->RegisterNotify(&m_prefs);
}

void CCharHost::PrefUnregister(CharClient::CContext* context) {
    if (!context || m_prefs.context != context)
        return;
    PrefContext()->UnregisterNotify(&m_prefs);
    m_prefs.context = nullptr;
}

void CCharHost::SaveAccountPrefs(uint32_t delayMs) {
    PrefContext()->SetDirty(PREF_LOCATION_ACCOUNT, delayMs);
}

// 3 in the local user's squad, 2 in its party, else 4.
uint32_t CCharHost::PartyRelation(const CharClient::CPlayer* player) {
    const PortalClient::IContext* portal = PortalModelContext();
    const PortalClient::IUser* user = portal ? portal->FindUserByPlayer(player) : nullptr;
    if (!user)
        return 4;
    const PortalClient::IChannel* squad = portal->GetSquadChannel();
    if (squad && user->GetSquadChannel() == squad)
        return 3;
    return user->IsInClientParty() ? 2 : 4;
}

void CCharHost::SetCameraHeading(float yaw) {
    if (WorldViewExists() && WorldView()->IsCameraAvailable())
        WorldView()->SetCameraYawPitch(yaw, WorldView()->GetCameraPitch());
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

bool CCharHost::GetPrefFlag(uint32_t flag) {
    return PrefGetFlag(flag) != 0;
}

uint32_t CCharHost::GetMapType() {
    return MissionGetMapDef() ? MissionGetCurrentMapType() : CharClient::CHAR_MAP_TYPE_NONE;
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
    if (WorldViewExists())
        WorldView()->SetCameraOverride(camera ? Content::ContentDefCast<Content::CCameraDef>(camera) : nullptr);
}

void CCharHost::ShowOnWorldMap(uint32_t first, uint32_t second) {
    if (WorldMapModel::IWorldMapModelContext* worldMap = WorldMapModelGet())
        worldMap->ShowCharacter(first, second);
}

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
    static View::CCharHost s_host;
    return &s_host;
}
