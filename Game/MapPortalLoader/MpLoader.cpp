/*
 * Binds the portal manager to the running game: each update hands it the controlled character's
 * position, and it gets map facts back through the query object it was created with. One loader
 * exists between the create and destroy functions, and the getter returns it unless a test context
 * is set.
 */
#include "Game/MapPortalLoader/MpLoader.h"

#include "Core/Common/Point3f.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/Agent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"

namespace MapPortalLoader {

namespace {

CLoader* s_loader = nullptr;
IMapPortalContext* s_testContext = nullptr;

}  // namespace

bool CQuery::GetCurrentMapId(uint32_t* mapId) {
    const auto* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
    if (!map) {
        *mapId = 0;
        return false;
    }
    *mapId = map->GetDataId();
    return true;
}

const wchar* CQuery::GetPortalManifest(uint32_t mapId) {
    Content::IContext* content = ContentContext();
    uint32_t iterator = 0;
    while (const Content::IContentDef* def = content->Iterate(Content::CMapDef::TYPE, &iterator)) {
        const auto* map = Content::ContentDefCast<Content::CMapDef>(def);
        if (!map || map->GetDataId() != mapId)
            continue;
        // The first definition with the id decides: if its manifest is null or empty the search
        // ends with null, even if a later definition repeats the id.
        const wchar* fileName = map->GetFilePortalManifest().str;
        // A map without a manifest has nothing to open.
        return fileName && *fileName ? fileName : nullptr;
    }
    return nullptr;
}

// The manager is given the address of m_query, which is declared first, so it is constructed
// before the manager and still exists when the destructor body deletes it.
CLoader::CLoader() : m_manager(PortalLoaderCreate(&m_query)) {}

CLoader::~CLoader() {
    MemDelete(m_manager);
}

void CLoader::Update(float seconds) {
    CharClient::CContext* characters = CharClientContext();
    CharClient::CCharacter* character = characters ? characters->GetControlledCharacter() : nullptr;
    Agent::IAgent* agent = character ? character->GetAgent() : nullptr;
    // A frame without an agent is skipped whole; its seconds are not carried into a later update.
    if (!agent)
        return;
    Point3f position;
    agent->GetPosition(&position);
    m_manager->Update(Vec3{position.x, position.y, position.z}, seconds);
}

void CLoader::Refresh(uint32_t mapId) {
    (void)mapId;
    m_manager->Unload();
}

}  // namespace MapPortalLoader

void MapPortalLoaderCreate() {
    using namespace MapPortalLoader;
    ASSERTMSG(!s_loader, "s_loader == NULL");
    s_loader = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CLoader)();
}

MapPortalLoader::IMapPortalContext* MapPortalLoaderGet() {
    using namespace MapPortalLoader;
    if (s_testContext)
        return s_testContext;
    ASSERTMSG(s_loader, "s_loader != NULL");
    return s_loader;
}

void MapPortalLoaderDestroy() {
    using namespace MapPortalLoader;
    ASSERTMSG(s_loader, "s_loader != NULL");
    MemDelete(s_loader);
    // Null lets a later create pass its assert and keeps the getter from returning a freed loader.
    s_loader = nullptr;
}

void MapPortalLoaderSetForTest(MapPortalLoader::IMapPortalContext* context) {
    MapPortalLoader::s_testContext = context;
}
