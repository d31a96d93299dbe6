#pragma once
// Tab 2 of the guild window: the guild's influence, its upgrade queue and a
// category list whose selected row shows either the tech inventory (what the
// guild owns and can activate) or the upgrades of one category that can be
// queued.

#include "Engine/Frame/Frame.h"
#include "Game/Guild/GuildClientContext.h"

#include <cstdint>

namespace Content {
struct CGuildUpgradeDef;
}

namespace Ui::GuildInfluence {

constexpr uint32_t GUILD_PAGE_CATEGORIES = 5;
constexpr uint32_t GUILD_UPGRADE_CATEGORY_NONE = 4;
constexpr uint32_t GUILD_LEVEL_ICON_LEVELS = 16;

enum : int32_t {
    GUILD_INFLUENCE_PAGE_CHILD_CATEGORIES = 0,
    GUILD_INFLUENCE_PAGE_CHILD_AMOUNT = 1,
    GUILD_INFLUENCE_PAGE_CHILD_QUEUE = 2,
    GUILD_INFLUENCE_PAGE_CHILD_HEADING = 3,
    GUILD_INFLUENCE_PAGE_CHILD_CONTENT = 4,
};
enum : int32_t {
    GUILD_CATEGORY_CHILD_HIGHLIGHT = 0,
    GUILD_CATEGORY_CHILD_LEVEL = 1,
    GUILD_CATEGORY_CHILD_TITLE = 2,
};
enum : int32_t {
    GUILD_UPGRADE_ITEM_CHILD_QUEUE = 0,
    GUILD_UPGRADE_ITEM_CHILD_COST = 1,
    GUILD_UPGRADE_ITEM_CHILD_LEVEL = 2,
    GUILD_UPGRADE_ITEM_CHILD_DESCRIPTION = 3,
    GUILD_UPGRADE_ITEM_CHILD_NAME = 4,
    GUILD_UPGRADE_ITEM_CHILD_TIME = 5,
    GUILD_UPGRADE_ITEM_CHILD_ICON = 6,
};
enum : int32_t {
    GUILD_TECH_ITEM_CHILD_ICON = 0,
    GUILD_TECH_ITEM_CHILD_DESCRIPTION = 1,
    GUILD_TECH_ITEM_CHILD_NAME = 2,
    GUILD_TECH_ITEM_CHILD_COUNT = 4,
    GUILD_TECH_ITEM_CHILD_ACTIVATE = 5,
    GUILD_TECH_ITEM_CHILD_TIME = 6,
};
constexpr uint32_t GUILD_TECH_SECTIONS = 3;
constexpr uint32_t GUILD_TECH_SECTION_NONE = GUILD_TECH_SECTIONS;

// The upgrade category a page category stands for (4: none, the tech inventory).
uint32_t GuildPageCategoryType(uint32_t pageCategory);
// The name text of an upgrade category type (0 for none).
uint32_t GuildUpgradeCategoryName(uint32_t categoryType);
// The tech inventory's section of an upgrade type (GUILD_TECH_SECTION_NONE: not shown).
uint32_t GuildTechSection(uint32_t upgradeType);
// Whether the upgrade list of its category lists a definition for the guild.
bool GuildUpgradeIsListed(const GuildClient::IGuild* guild, const Content::CGuildUpgradeDef* def, uint32_t categoryType);
// The upgrade list's order: whether the first belongs after the second.
bool GuildUpgradeSortsAfter(const GuildClient::IInfluence* influence, const Content::CGuildUpgradeDef* first,
                            const Content::CGuildUpgradeDef* second);

class IGuildUpgradeLevelIcon {
public:
    virtual void SetLevel(uint32_t level) = 0;
    // colour: blue, green, red, alpha.
    virtual void SetLevelColored(uint32_t level, uint32_t color) = 0;

protected:
    ~IGuildUpgradeLevelIcon() = default;
};

class IGuildUpgradeList {
public:
    virtual void SetCategoryType(uint32_t categoryType) = 0;
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;

protected:
    ~IGuildUpgradeList() = default;
};

class ITechInventory {
public:
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;

protected:
    ~ITechInventory() = default;
};

int32_t GuildUpgradeLevelIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t GuildUpgradeListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t GuildTechInventoryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

IGuildUpgradeLevelIcon* GuildLevelIconFromFrame(FrameId frame);
IGuildUpgradeList* GuildUpgradeListFromFrame(FrameId frame);
ITechInventory* GuildTechInventoryFromFrame(FrameId frame);

// The parts the tests look at: the page's category list and selected
// category, an upgrade list's list of items, a tech inventory section's
// list, and the level a level icon shows.
FrameId GuildInfluenceGetCategoryList(FrameId page);
uint32_t GuildInfluenceGetSelected(FrameId page);
FrameId GuildUpgradeListGetItems(FrameId list);
FrameId GuildTechInventoryGetSection(FrameId inventory, uint32_t section);
uint32_t GuildLevelIconGetLevel(FrameId icon);

}  // namespace Ui::GuildInfluence
