// The skill-challenge markers: built with the continent's markers, added as
// sectors are revealed and replaced as challenges are done.

#include "Game/Marker/MkrCliContext.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/Mission/MissionContext.h"

#include <algorithm>
#include <memory>

namespace MarkerClient {

namespace {

// Maps of this type show no skill challenges.
constexpr uint32_t MAP_TYPE_NO_CHALLENGES = 7;

// Zero stands for no usable map definition. Both callers test for it before they read any
// challenge.
uint32_t MapIdOf(const Content::IContentDef* mapDef) {
    const auto* def = Content::ContentDefCast<Content::CMapDef>(mapDef);
    return def ? def->GetDataId() : 0;
}

bool HasKey(const Content::CMapLayoutSkillChallenge& challenge) {
    const Content::NameKey key = challenge.GetProgressBitMaskBit();
    return key.str && key.str[0];
}

bool IsChallengeKind(uint32_t clientType) {
    return clientType == MARKER_CLIENT_SKILL_CHALLENGE || clientType == MARKER_CLIENT_SKILL_CHALLENGE_COMPLETE;
}

}  // namespace

// Both kinds count, so a challenge already shown as complete is not added a second time as an open
// one.
bool CContext::HasChallengeMarker(uint32_t challengeId) const {
    return std::any_of(m_clientMarkers.begin(), m_clientMarkers.end(), [challengeId](const auto& marker) {
        return IsChallengeKind(marker->GetClientMarkerType()) && marker->DataId() == challengeId;
    });
}

// Needs m_skillMgr, so FollowSkillMgr must have run; without a manager nothing is added. A
// challenge that already has a marker is skipped, which lets the full build and each sector reveal
// pass the same challenges again.
void CContext::AddChallengeMarker(const Content::CMapLayoutSkillChallenge& challenge, uint32_t mapId) {
    if (!m_skillMgr || !HasKey(challenge))
        return;
    // The index becomes the marker's data id, which OnSkillChallengeChanged later hands back to
    // the skill manager. A negative index means the manager has no such entry, and must be caught
    // before the cast to unsigned.
    const int32_t id = m_skillMgr->GetSkillPointEntryIndex(challenge.GetProgressBitMaskBit());
    if (id < 0 || HasChallengeMarker(static_cast<uint32_t>(id)))
        return;
    const bool done = m_skillMgr->IsSkillChallengeComplete(static_cast<uint32_t>(id));
    const uint32_t kind = done ? MARKER_CLIENT_SKILL_CHALLENGE_COMPLETE : MARKER_CLIENT_SKILL_CHALLENGE;
    const Content::CMarkerDef* markerDef = MarkerClientKindDef(kind);
    if (!markerDef) {
        LogPrintf(LOG_ERROR, "Marker: the content has no definition of client kind %u", kind);
        return;
    }
    MarkerInit init;
    init.dataId = static_cast<uint32_t>(id);
    init.coordType = MarkerCommon::MARKER_COORD_CONTINENT;
    init.clientType = kind;
    init.markerDef = markerDef;
    const float* world = challenge.GetWorldPosition();
    MapLayoutWorldToContinent(init.position, world, mapId);
    // The height stays in world units. FloorOf copies it unchanged into its world point, so it has
    // to be set before the floor is looked up.
    init.position[2] = world[2];
    init.floor = FloorOf(init.position, init.coordType);
    InsertClientMarker(std::make_unique<CMarker>(this, init));
}

void CContext::BuildChallengeMarkers(const CharClient::CPlayer& player) {
    // The previous player's challenges go with it.
    std::vector<IMarker*> old;
    // Gathered first, because RemoveClientMarker erases from m_clientMarkers and would invalidate
    // the iterators of this loop.
    for (const auto& marker : m_clientMarkers)
        if (IsChallengeKind(marker->GetClientMarkerType()))
            old.push_back(marker.get());
    for (IMarker* marker : old)
        RemoveClientMarker(marker);
    // This has to come before the maps are walked: AddChallengeMarker reads ids and completion
    // from m_skillMgr and returns at once without it.
    FollowSkillMgr(const_cast<CharClient::CPlayer&>(player).GetSkillMgr());

    const uint32_t mapType = MissionGetCurrentMapType();
    if (mapType != MAP_TYPE_NO_CHALLENGES) {
        const auto addMap = [this](const Content::CMapLayoutMap* map) {
            const uint32_t mapId = MapIdOf(map ? map->GetName() : nullptr);
            // The map id is tested first, so with id 0 the loop ends before the map pointer is
            // read.
            for (uint32_t c = 0; mapId && c < map->GetSkillChallengeCount(); ++c)
                if (const Content::CMapLayoutSkillChallenge* challenge = map->GetSkillChallenge(c))
                    AddChallengeMarker(*challenge, mapId);
        };
        // An instance shows the challenges of its own map; other map types show those of every map
        // on the current continent.
        if (mapType == MISSION_MAP_TYPE_INSTANCE) {
            addMap(MapLayoutFindLayoutMap(MissionGetCurrentMap(), nullptr));
        } else if (ContentContext()) {
            MapLayoutForEachMap(MapLayoutGetCurrentContinent(), addMap);
        }
    }
    // This method runs on each player change, so the flag keeps the context from registering
    // twice. If there is no sector context yet, the flag stays clear and the next build tries
    // again.
    if (!(m_flags & BIT_SECTOR_REGISTERED))
        if (SectorClient::IContext* sectors = SectorClientContext()) {
            sectors->AddNotify(this);
            m_flags |= BIT_SECTOR_REGISTERED;
        }
}

void CContext::OnSectorRevealed(const Content::CSectorDef* sectorDef, uint8_t) {
    if (!sectorDef || MissionGetCurrentMapType() == MAP_TYPE_NO_CHALLENGES)
        return;
    const uint32_t mapId = MapIdOf(sectorDef->GetMap());
    const Content::CMapLayoutMap* map = mapId ? MapLayoutFindLayoutMap(mapId, nullptr) : nullptr;
    for (uint32_t c = 0; map && c < map->GetSkillChallengeCount(); ++c) {
        const Content::CMapLayoutSkillChallenge* challenge = map->GetSkillChallenge(c);
        // The sector is matched by the address of its definition header, not by id.
        if (challenge && challenge->GetSector() == &sectorDef->m_header)
            AddChallengeMarker(*challenge, mapId);
    }
}

void CContext::OnSkillChallengeChanged(CharClient::CSkillMgr* mgr) {
    if (mgr != m_skillMgr)
        return;
    // Every challenge done since is replaced, not only the first: one
    // record can report several.
    std::vector<IMarker*> done;
    // Completion is checked here and the markers are swapped afterwards, since inserting or
    // removing would disturb this loop.
    for (const auto& marker : m_clientMarkers)
        if (marker->GetClientMarkerType() == MARKER_CLIENT_SKILL_CHALLENGE &&
            mgr->IsSkillChallengeComplete(marker->DataId()))
            done.push_back(marker.get());
    // Looked up once, before any marker is touched: if the definition is missing, the open markers
    // all stay as they were.
    const Content::CMarkerDef* completeDef = done.empty() ? nullptr
                                                          : MarkerClientKindDef(MARKER_CLIENT_SKILL_CHALLENGE_COMPLETE);
    if (!done.empty() && !completeDef) {
        LogPrintf(LOG_ERROR, "Marker: the content has no definition of client kind %u",
                  MARKER_CLIENT_SKILL_CHALLENGE_COMPLETE);
        return;
    }
    for (IMarker* old : done) {
        const auto* marker = static_cast<const CMarker*>(old);
        MarkerInit init;
        init.dataId = marker->DataId();
        init.coordType = marker->GetCoordType();
        init.clientType = MARKER_CLIENT_SKILL_CHALLENGE_COMPLETE;
        init.markerDef = completeDef;
        // Position, coordinate type and floor are copied from the old marker, so nothing is
        // converted again and the new marker stands in the same place.
        std::copy(marker->ShownPosition(), marker->ShownPosition() + 3, init.position);
        init.floor = marker->GetFloor();
        // The old marker goes last, so listeners hear of the new one first and the old one's data
        // is still there to copy.
        InsertClientMarker(std::make_unique<CMarker>(this, init));
        RemoveClientMarker(old);
    }
}

// Drops the pointer while the manager can still take RemoveNotify. From then on AddChallengeMarker
// adds nothing until a build follows another manager.
void CContext::OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) {
    if (mgr == m_skillMgr)
        FollowSkillMgr(nullptr);
}

// The context is registered with at most one manager. Passing the same one again changes nothing,
// and null just lets go of the current one.
void CContext::FollowSkillMgr(CharClient::CSkillMgr* mgr) {
    if (mgr == m_skillMgr)
        return;
    if (m_skillMgr)
        m_skillMgr->RemoveNotify(this);
    m_skillMgr = mgr;
    if (m_skillMgr)
        m_skillMgr->AddNotify(this);
}

void CContext::OnSectorContextDestroyed() {
    UnregisterSector();
}

// The sector context is fetched anew instead of being kept, so one that is already gone is
// skipped. With the flag clear, a later BuildChallengeMarkers can register again.
void CContext::UnregisterSector() {
    if (!(m_flags & BIT_SECTOR_REGISTERED))
        return;
    m_flags &= ~BIT_SECTOR_REGISTERED;
    if (SectorClient::IContext* sectors = SectorClientContext())
        sectors->RemoveNotify(this);
}

}  // namespace MarkerClient
