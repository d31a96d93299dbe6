#pragma once
// The content context: loads the content shared by every map once per
// process (from the eight content packs of the archive, deciphered with the
// key the server gives at login) and the content of the current map on each
// map change, and finds definitions by type and name, uid, GUID or data id.
// Every lookup asks the common pool first, then the current map's pool.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Game/Content/ContentPool.h"

namespace Content {

class IContext {
public:
    virtual ~IContext() = default;

    // 1 once common content is loaded; a key of 0 bytes reads plain packs.
    virtual uint32_t LoadCommon(uint32_t keyBytes, const uint8_t* key) {
        (void)keyBytes;
        (void)key;
        return 0;
    }
    // 1 when the map's pool was built (it replaces the current one).
    virtual uint32_t LoadMapContent(const wchar* mapPath) {
        (void)mapPath;
        return 0;
    }
    virtual uint32_t Count(uint32_t type) {
        (void)type;
        return 0;
    }
    // The next named definition of the type; iterator starts at 0.
    virtual const IContentDef* Iterate(uint32_t type, uint32_t* iterator) {
        (void)type;
        (void)iterator;
        return nullptr;
    }
    // The next definition that references target (types that record it).
    virtual const IContentDef* IterateRefSources(const IContentDef* target, uint32_t* iterator) {
        (void)target;
        (void)iterator;
        return nullptr;
    }
    virtual const IContentDef* FindByName(uint32_t type, const NameKey& name) {
        (void)type;
        (void)name;
        return nullptr;
    }
    virtual const IContentDef* FindByUid(uint32_t type, uint32_t uid) {
        (void)type;
        (void)uid;
        return nullptr;
    }
    virtual const IContentDef* FindByNameAnyType(const NameKey& name) {
        (void)name;
        return nullptr;
    }
    virtual const IContentDef* FindByGuid(const Guid* guid) {
        (void)guid;
        return nullptr;
    }
    virtual const IContentDef* FindByUidAnyType(uint32_t uid) {
        (void)uid;
        return nullptr;
    }
    virtual const IContentDef* FindByDataId(uint32_t type, uint32_t dataId) {
        (void)type;
        (void)dataId;
        return nullptr;
    }

    // Typed getters: by data id, by uid, or the first definition of a type.
    const IContentDef* GetAchievementDef(uint32_t id) { return FindByDataId(0, id); }
    const IContentDef* GetAchievementCategoryDef(uint32_t id) { return FindByDataId(1, id); }
    const IContentDef* GetCinematicDef(uint32_t id) { return FindByDataId(2, id); }
    const IContentDef* GetCollectionDef(uint32_t id) { return FindByDataId(3, id); }
    const IContentDef* GetColor(uint32_t id) { return FindByDataId(4, id); }
    const IContentDef* GetCraftingRecipeDef(uint32_t id) { return FindByDataId(7, id); }
    const IContentDef* GetDungeonRewardsDef(uint32_t id) { return FindByDataId(8, id); }
    const IContentDef* GetEffectDef(uint32_t uid) { return FindByUid(64, uid); }
    const IContentDef* GetEmoteDef(uint32_t id) { return FindByDataId(10, id); }
    const IContentDef* GetGuildPermissionDef(uint32_t id) { return FindByDataId(12, id); }
    const IContentDef* GetGuildUpgradeDef(uint32_t id) { return FindByDataId(13, id); }
    const IContentDef* GetHintDef(uint32_t id) { return FindByDataId(14, id); }
    const IContentDef* GetInstanceEntry(uint32_t id) { return FindByDataId(15, id); }
    const IContentDef* GetItemDef(uint32_t id) { return FindByDataId(16, id); }
    const IContentDef* GetItemUpgrade(uint32_t id) { return FindByDataId(17, id); }
    const IContentDef* GetLimitedCinematicDef(uint32_t id) { return FindByDataId(18, id); }
    const IContentDef* GetMailDef(uint32_t id) { return FindByDataId(19, id); }
    const IContentDef* GetMapDef(uint32_t id) { return FindByDataId(20, id); }
    const IContentDef* GetMapDetailsDef() { return First(83); }
    const IContentDef* GetMapOverlayDef(uint32_t uid) { return FindByUid(84, uid); }
    const IContentDef* GetMarkerDef(uint32_t uid) { return FindByUid(85, uid); }
    const IContentDef* GetPointOfInterestDef(uint32_t id) { return FindByDataId(25, id); }
    const IContentDef* GetProgressDef(uint32_t id) { return FindByDataId(26, id); }
    const IContentDef* GetPvpDef() { return First(89); }
    const IContentDef* GetPvpGameConfigDef(uint32_t uid) { return FindByUid(90, uid); }
    const IContentDef* GetPvpStatDef(uint32_t uid) { return FindByUid(91, uid); }
    const IContentDef* GetQuestDef(uint32_t id) { return FindByDataId(27, id); }
    const IContentDef* GetSectorDef(uint32_t id) { return FindByDataId(29, id); }
    const IContentDef* GetRegionDef(uint32_t id) { return FindByDataId(28, id); }
    const IContentDef* GetSkill(uint32_t id) { return FindByDataId(31, id); }
    const IContentDef* GetSkillPaletteDef(uint32_t id) { return FindByDataId(32, id); }
    const IContentDef* GetSpeciesDef(uint32_t id) { return FindByDataId(33, id); }
    const IContentDef* GetTaskSubRegionCommonDef(uint32_t id) { return FindByDataId(35, id); }
    const IContentDef* GetTitleDef(uint32_t id) { return FindByDataId(36, id); }
    const IContentDef* GetTraitDef(uint32_t id) { return FindByDataId(37, id); }
    const IContentDef* GetTvtDef() { return First(39); }
    const IContentDef* GetTvtObjectiveDef(uint32_t id) { return FindByDataId(40, id); }
    const IContentDef* GetTvtObjectiveBonusDef(uint32_t id) { return FindByDataId(41, id); }
    const IContentDef* GetTvtObjectiveUpgradeLineDef(uint32_t id) { return FindByDataId(42, id); }
    const IContentDef* GetTvtSerializationWrapperDef(uint32_t id) { return FindByDataId(43, id); }
    const IContentDef* GetTvtSiegeNodeDef(uint32_t id) { return FindByDataId(44, id); }

    // What the view asks of the content about maps and the account.
    virtual bool HasMapDef(uint32_t mapId) { return GetMapDef(mapId) != nullptr; }
    // Whether the current map pool is the content of that map.
    virtual bool IsMapContentLoaded(uint32_t mapId) {
        (void)mapId;
        return false;
    }
    // The map type of a map id (13: no such map).
    virtual uint32_t GetMapContentType(uint32_t mapId);
    // Whether the content accepts a map of this type as the place to start
    // from; without content definitions none is accepted (the view then
    // starts on its default map).
    virtual bool AcceptsMapType(uint32_t type) {
        (void)type;
        return false;
    }
    // The 32 EULA bytes of the account.
    virtual void SetEulaData(const uint8_t* data) { (void)data; }
    // Resolves a point of interest text; null when unknown.
    virtual const wchar* ResolvePoiText(uint32_t dataId, const void* codedText) {
        (void)dataId;
        (void)codedText;
        return nullptr;
    }

private:
    const IContentDef* First(uint32_t type) {
        uint32_t iterator = 0;
        return Iterate(type, &iterator);
    }
};

// The context over the content packs.
class CContext : public IContext {
public:
    CContext() = default;
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    uint32_t LoadCommon(uint32_t keyBytes, const uint8_t* key) override;
    uint32_t LoadMapContent(const wchar* mapPath) override;
    uint32_t Count(uint32_t type) override;
    const IContentDef* Iterate(uint32_t type, uint32_t* iterator) override;
    const IContentDef* IterateRefSources(const IContentDef* target, uint32_t* iterator) override;
    const IContentDef* FindByName(uint32_t type, const NameKey& name) override;
    const IContentDef* FindByUid(uint32_t type, uint32_t uid) override;
    const IContentDef* FindByNameAnyType(const NameKey& name) override;
    const IContentDef* FindByGuid(const Guid* guid) override;
    const IContentDef* FindByUidAnyType(uint32_t uid) override;
    const IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override;
    bool IsMapContentLoaded(uint32_t mapId) override;
    // The account's 32 key bytes: the common content loads with them.
    void SetEulaData(const uint8_t* data) override;

    const CPool* Pool(uint32_t index) const { return index ? m_poolCurr : m_poolCommon; }

private:
    const CPool* m_poolCommon = nullptr;
    CPool* m_poolCurr = nullptr;
    TFArray<wchar> m_mapPath;
};

// Reads a whole pack or table file of the archive by its file-id path into
// bytes; false when it cannot be opened or read (the messages name which).
enum EContentReadResult : uint32_t {
    CONTENT_READ_OK = 0,
    CONTENT_READ_OPEN_FAILED = 1,
    CONTENT_READ_READ_FAILED = 2,
};
using ContentFileReadFn = EContentReadResult (*)(const wchar* path, TFArray<uint8_t>* bytes);

}  // namespace Content

Content::IContext* ContentContext();
// Installs a context in place of the built-in one (null: built-in again).
void ContentContextSet(Content::IContext* context);

// The map type of a map id: 1 for 0, the table's type, or 13 when the id is
// not in the table (or the table could not be read).
uint32_t ContentGetMapType(uint32_t mapId);

// Reads archive files through fn (null: the archive again). For tests.
void ContentSetFileReader(Content::ContentFileReadFn fn);
// Forgets the process-wide common content and map-type table. For tests.
void ContentResetCommonData();

namespace Content {
struct CSkillDef;
}
// Whether a SkillPaletteDef of that Type references the skill.
bool ContentSkillHasPalette(const Content::CSkillDef* skill, uint32_t paletteType);
