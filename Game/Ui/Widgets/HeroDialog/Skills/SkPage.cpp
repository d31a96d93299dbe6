/*
 * Builds the skills tab of the hero dialog as nested frames. The view puts a side bar beside a
 * host and rebuilds the host when the preference for the last tab changes; the host wraps the
 * chosen page in a dialog with a scrolling view. The slot page and the weapon page fill skill
 * grids from palettes as they are created, giving the grids consecutive child codes. Their layout
 * and measuring later walk those same codes up to the next free one. The procs at the end connect
 * the frame system to these classes.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkPage.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/ConstTables.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/HeroDialog/CharacterTraits/ChtrPage.h"
#include "Game/Ui/Widgets/HeroDialog/HdFrame.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkGrid.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkSideBar.h"

#include <algorithm>

namespace {

constexpr float NATIVE_WIDTH = 960.0f;
constexpr float NATIVE_HEIGHT = 720.0f;
constexpr float SIDE_BAR_WIDTH = 235.0f;
constexpr uint32_t TEXT_SLOT_HEADING = 49617;
constexpr uint32_t TEXT_WEAPON_HEADING = 49643;
constexpr uint32_t HEADING_STYLE = 9;
// Bounds both the palette key table and the loop over weapon types, so the two stay in step.
constexpr uint32_t WEAPON_TYPES = 23;

// What one grid of the slot page needs: which skills to ask the manager for, the column count and
// the title's text id.
struct SlotRow {
    uint32_t slotType;
    uint32_t columns;
    uint32_t title;
};
// Grids are created and stacked from top to bottom in this order, which is not the order of the
// slot type values.
constexpr SlotRow SLOT_ROWS[3] = {{2, 7, 49614}, {14, 7, 49615}, {0, 7, 49613}};

// The heading is given child code 0. The pages look it up through their own heading constants,
// which have to name that same code or the heading is neither placed nor measured.
FrameId CreateHeading(FrameId parent, uint32_t text) {
    const FrameId heading = FrameCreate(parent, 0x30, 0, CtlTextProc, nullptr);
    CtlTextSetStyle(heading, HEADING_STYLE);
    CtlTextSetText(heading, TextEncodeId(text));
    return heading;
}

// Turns a new frame into its grid object. Callers still test the result for null before they fill
// it.
Ui::Skills::CSkillGrid* CreateGrid(FrameId parent, int32_t code) {
    const FrameId frame = FrameCreate(parent, 0x30, code, SkGridProc, nullptr);
    ASSERTMSG(frame, "frameId");
    Ui::Skills::CSkillGrid* grid = Ui::Skills::CSkillGrid::FromFrameId(frame);
    ASSERTMSG(grid, "ptr");
    return grid;
}

// Null for a weapon type without a palette key, before the config table is asked. AddWeaponGrid
// accepts null and then adds no skills.
const Content::CSkillPaletteDef* WeaponPalette(uint32_t weaponType) {
    const uint32_t key = SkWeaponPaletteKey(weaponType);
    if (!key)
        return nullptr;
    return Content::ContentDefCast<Content::CSkillPaletteDef>(CfgTableGetTargetDef(key, Content::CSkillPaletteDef::TYPE));
}

}  // namespace

// Maps a weapon type to its key in the config table, with 0 for none. Type 0 gives 126 and type 9
// gives 0, as does a type of 23 or more. The table is indexed by type, so a new entry must go in
// at its type's position; leaving one out would shift the later keys and end the table in a silent
// 0.
uint32_t SkWeaponPaletteKey(uint32_t weaponType) {
    static constexpr uint32_t KEYS[WEAPON_TYPES] = {126, 117, 112, 113, 111, 114, 116, 119, 120, 0, 121, 122,
                                                    125, 115, 127, 129, 123, 0,   0,   118, 124, 128, 0};
    return weaponType < WEAPON_TYPES ? KEYS[weaponType] : 0;
}

namespace Ui::Skills {

//============================================================================
// View
//============================================================================

class CSkillTraitViewFrame final : public TCtlInstance<CSkillTraitViewFrame>, public IPrefNotify {
public:
    // Registration lasts exactly as long as the object. Without the matching call in the
    // destructor, the preference service would keep a pointer to a dead view.
    CSkillTraitViewFrame() { PrefRegisterNotify(this); }
    ~CSkillTraitViewFrame() { PrefUnregisterNotify(this); }
    // A copy would not have registered itself, yet its destructor would still unregister, so
    // copying is ruled out.
    CSkillTraitViewFrame(const CSkillTraitViewFrame&) = delete;
    CSkillTraitViewFrame& operator=(const CSkillTraitViewFrame&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameCreate(ThisFrame(), 0x10, SK_PAGE_CHILD_SIDE_BAR, SkSideBarProc, nullptr);
        Build();
    }

    void PrefValueChanged(uint32_t pref, uint32_t value) override {
        (void)value;
        // The object listens from its constructor on, so a change can arrive before it has a frame
        // to build in. The new value is not needed here, because Build reads the preference
        // itself.
        if (pref == PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB && ThisFrame())
            Build();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        // A working copy of the free area. Placing with a consume flag cuts the used part off it,
        // so the side bar has to come before the host.
        RectF m = rec->content;
        const Vec2 bar = {SIDE_BAR_WIDTH, m.y1 - m.y0};
        FrameMarginsParams params = {FrameMarginsParams::INPUT_WIDTH, bar.x, 0, 0, 0, 0, 0};
        if (const FrameId side = FrameGetChild(ThisFrame(), SK_PAGE_CHILD_SIDE_BAR))
            FramePlaceInMargins(side,
                                FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_FILL_HEIGHT |
                                    FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                                &m, &params);
        // The gap between bar and host. Unscaled, at the native width of 960, the host is left
        // with 960 - 235 - 15 = 710.
        SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 15.0f);
        SkPlace(FrameGetChild(ThisFrame(), SK_PAGE_CHILD_HOST),
                FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &m);
    }

    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        // A fixed size, whatever space is offered and whichever page is shown; longer pages scroll
        // inside the host. The size goes out through the pointer, and the return value is plain 0.
        if (query && query->nativeSize)
            *query->nativeSize = {NATIVE_WIDTH, NATIVE_HEIGHT};
        return 0;
    }

private:
    void Build() {
        // The old host goes first because the new one takes the same child code. Frame ids from
        // inside the old page are invalid from here on.
        SkDestroyChild(ThisFrame(), SK_PAGE_CHILD_HOST);
        // Lives on this stack frame. That is enough because the host's Create copies the proc out
        // and keeps no pointer to the struct.
        SkPageHostParam param = {nullptr};
        // The stored tab picks the page: 0 for slot skills, 1 for traits, 2 for weapon skills.
        // Another value is fatal, so a new tab needs its case here before the preference can hold
        // it.
        switch (HeroDialogPrefGetSkillsTab()) {
            case 0: param.pageProc = SkSlotSkillsPageProc; break;
            case 1: param.pageProc = ChtrPageProc; break;
            case 2: param.pageProc = SkWeaponSkillsPageProc; break;
            default: FATAL("No valid case for switch variable 'HeroDialogPrefGetSkillsTab()'");
        }
        FrameCreate(ThisFrame(), 0x10, SK_PAGE_CHILD_HOST, SkPageHostProc, &param);
    }
};

//============================================================================
// Page host
//============================================================================

class CSkillPageHost final : public TCtlInstance<CSkillPageHost> {
public:
    void Create(const FrameParam* createParam) {
        const SkPageHostParam* param = createParam ? createParam->As<const SkPageHostParam>() : nullptr;
        ASSERTMSG(param, "createParam");
        // Passes when param itself is null, since the line above has already reported that;
        // testing pageProc alone would read through the null pointer.
        ASSERTMSG(!param || param->pageProc, "createParam->pageProc");
        if (!param || !param->pageProc)
            return;
        CtlViewCreate page = {0, param->pageProc, 0};
        // The dialog becomes child 0 of the host, and SkPageGetSubPage relies on that code to find
        // it.
        const FrameId dialog = CtlDialogCreate(ThisFrame(), 0x230, 0, 0x1000, CtlViewBaseProc, &page);
        if (dialog)
            CtlDialogSetMargins(dialog, 10.0f, 10.0f, 0.0f, 0.0f);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        // The dialog is the host's one child, so fitting the first child lays out the whole page.
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }
};

//============================================================================
// Slot skills
//============================================================================

class CSlotSkillsPage final : public TCtlInstance<CSlotSkillsPage> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        // Heading and points display are made before the player check, so they still appear when
        // no player is controlled and the grids are missing.
        CreateHeading(self, TEXT_SLOT_HEADING);
        FrameCreate(self, 0x30, SK_SLOT_PAGE_CHILD_POINTS, SkPointsProc, nullptr);
        const CharClient::CCharacter* character = SkControlledCharacter();
        // A controlled character that is not a player counts as having no manager, and the page
        // stops after its header.
        CharClient::CSkillMgr* mgr = character && character->IsPlayer() ? SkControlledSkillMgr() : nullptr;
        if (!mgr) {
            LogPrintf(LOG_ERROR, "Ui: the slot skills page has no controlled player (character->IsPlayer())");
            return;
        }
        for (const SlotRow& row : SLOT_ROWS) {
            CSkillGrid* grid = CreateGrid(self, m_nextGrid++);
            if (!grid)
                continue;
            grid->SetTitle(TextEncodeId(row.title));
            grid->SetColumns(row.columns);
            // Holds the search position between calls to FindNextPaletteSkill. It starts at 0
            // again for each row; carrying it over would begin the next slot type partway through.
            uint32_t cursor = 0;
            const Content::CUnlockableSkill* entry = nullptr;
            const Content::CSkillPaletteDef* palette = nullptr;
            while (mgr->FindNextPaletteSkill(row.slotType, &entry, &palette, &cursor)) {
                const auto* skill = Content::ContentDefCast<Content::CSkillDef>(entry->GetName());
                // A palette can offer a skill that the grid already holds. It has to be skipped,
                // because adding it again would stop on the grid's assertion.
                if (!skill || grid->GetEntry(skill))
                    continue;
                // The cost is raised to at least 0 before the cast; a cost of -1 would otherwise
                // turn into 4294967295 points.
                grid->AddSkill(row.slotType, SKILL_WEAPON_TYPE_NONE, SKILL_PROFESSION_STATE_NONE, skill,
                               static_cast<uint32_t>(std::max(entry->GetPointCost(), 0)));
                // Lights a skill that sits in one of the standard skill bar slots. The palettes
                // are compared by address, so it must be the same definition and not merely an
                // equal one.
                for (uint32_t slot = CharClient::CHAR_SKILLBAR_SLOT_STANDARD_FIRST;
                     slot <= CharClient::CHAR_SKILLBAR_SLOT_STANDARD_LAST; ++slot)
                    if (mgr->GetStandardSlotPalette(slot) == &palette->m_header)
                        grid->SetSkillHighlight(skill, true);
            }
            grid->Finish();
        }
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        const FrameId self = ThisFrame();
        RectF m = rec->content;
        SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 6.0f);
        // The heading is placed from a shifted copy and uses up no height. Going back to this
        // rectangle puts the points at the top right of the same band, and their height alone
        // decides where the grids begin.
        const RectF remembered = m;
        SkMove(FRAME_MARGINS_PLACE_TOP, &m, 6.0f);
        SkPlace(FrameGetChild(self, SK_SLOT_PAGE_CHILD_HEADING), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT,
                &m);
        m = remembered;
        SkPlace(FrameGetChild(self, SK_SLOT_PAGE_CHILD_POINTS),
                FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m);
        // Walks the codes that Create handed out. When no grid was made, m_nextGrid still equals
        // the first code and the loop does nothing.
        for (int32_t code = SK_SLOT_PAGE_CHILD_GRID_FIRST; code < m_nextGrid; ++code) {
            SkPlace(FrameGetChild(self, code),
                    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m);
            SkMove(FRAME_MARGINS_PLACE_TOP, &m, 15.0f);
        }
    }

    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const FrameId self = ThisFrame();
        const Vec2 available = {query->availableWidth, query->availableHeight};
        // The page takes the full width on offer, so only its height depends on the content.
        query->nativeSize->x = query->availableWidth;
        // The sum starts from the height already in the record and adds to it instead of replacing
        // it.
        float height = query->nativeSize->y;
        for (int32_t code = SK_SLOT_PAGE_CHILD_GRID_FIRST; code < m_nextGrid; ++code)
            height += SkMeasure(FrameGetChild(self, code), available).y;
        height += SkMeasure(FrameGetChild(self, SK_SLOT_PAGE_CHILD_HEADING), available).y + 6.0f;
        height += SkMeasure(FrameGetChild(self, SK_SLOT_PAGE_CHILD_POINTS), available).y;
        query->nativeSize->y = height;
        return 0;
    }

private:
    // One past the code of the last grid. Layout and measuring use it as their end, so codes must
    // be handed out without gaps.
    int32_t m_nextGrid = SK_SLOT_PAGE_CHILD_GRID_FIRST;
};

//============================================================================
// Weapon skills
//============================================================================

class CWeaponSkillsPage final : public TCtlInstance<CWeaponSkillsPage> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        CreateHeading(ThisFrame(), TEXT_WEAPON_HEADING);
        const CharClient::CCharacter* character = SkControlledCharacter();
        const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
        // Without a character or its stats there is no profession to choose weapons for, and the
        // page keeps just its heading.
        if (!stats)
            return;
        const uint32_t profession = stats->GetProfessionValue();
        for (uint32_t type = 0; type < WEAPON_TYPES; ++type) {
            // Types without a palette (the polearm too) have no grid.
            if (!SkWeaponPaletteKey(type))
                continue;
            // A nonzero proficiency for either of the two last arguments is enough to give the
            // weapon type a grid.
            if (ConstProficiencyGet(profession, type, 0) || ConstProficiencyGet(profession, type, 1))
                AddWeaponGrid(type, profession);
        }
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        const FrameId self = ThisFrame();
        RectF m = rec->content;
        SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 6.0f);
        SkMove(FRAME_MARGINS_PLACE_TOP, &m, 6.0f);
        // Unlike on the slot page, nothing stands beside this heading, so it uses up its height
        // and the grids start below it.
        SkPlace(FrameGetChild(self, SK_WEAPON_PAGE_CHILD_HEADING),
                FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m);
        SkMove(FRAME_MARGINS_PLACE_TOP, &m, 6.0f);
        for (int32_t code = SK_WEAPON_PAGE_CHILD_GRID_FIRST; code < m_nextCode; ++code) {
            // The grids get the full width here, where the slot page leaves them at their own
            // width on the left.
            SkPlace(FrameGetChild(self, code),
                    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m);
            SkMove(FRAME_MARGINS_PLACE_TOP, &m, 10.0f);
        }
    }

    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const FrameId self = ThisFrame();
        const Vec2 available = {query->availableWidth, query->availableHeight};
        // Starts from the size handed in; the width grows to the widest grid and the heights add
        // up.
        Vec2 size = *query->nativeSize;
        for (int32_t code = SK_WEAPON_PAGE_CHILD_GRID_FIRST; code < m_nextCode; ++code) {
            const Vec2 grid = SkMeasure(FrameGetChild(self, code), available);
            size.x = std::max(size.x, grid.x);
            size.y += grid.y + 10.0f;
        }
        // The 12 covers the gaps of 6 above and below the heading, and the loop has counted the 10
        // after each grid, as the layout does. A heading of 20 over two grids of 100 gives 220 +
        // 20 + 12 = 252.
        size.y += SkMeasure(FrameGetChild(self, SK_WEAPON_PAGE_CHILD_HEADING), available).y + 12.0f;
        *query->nativeSize = size;
        return 0;
    }

private:
    void AddWeaponGrid(uint32_t weaponType, uint32_t profession) {
        CSkillGrid* grid = CreateGrid(ThisFrame(), m_nextCode++);
        if (!grid)
            return;
        grid->SetTitle(IsTextEncodeWeaponTypeName(weaponType));
        const Content::CSkillPaletteDef* palette = WeaponPalette(weaponType);
        // A missing palette means no passes, so the grid is finished with its title alone.
        for (uint32_t g = 0; palette && g < palette->GetSkillGroupCount(); ++g) {
            const Content::CSkillPaletteSkillGroup* group = palette->GetSkillGroup(g);
            // A weapon's palette holds groups for several professions; the page shows those of the
            // controlled character and no others.
            if (!group || group->GetProfession() != profession)
                continue;
            for (uint32_t s = 0; s < group->GetSkillCount(); ++s) {
                const Content::CSkillPaletteSkill* entry = group->GetSkill(s);
                // Entries tied to a buff skill, a chain skill or a trait are left out, so the grid
                // lists the skills the weapon gives without such a condition.
                if (!entry || entry->GetBuffSkill() || entry->GetSkillChainSkill() || entry->GetTrait())
                    continue;
                const auto* skill = Content::ContentDefCast<Content::CSkillDef>(entry->GetName());
                if (!skill)
                    continue;
                // Content that files one skill twice in a grid keeps the first.
                if (grid->GetEntry(skill)) {
                    // Logged because the content is at fault, then skipped, because a second
                    // AddSkill would stop on the grid's assertion.
                    LogPrintf(LOG_ERROR, "Ui: skill %u is filed twice in the palette of weapon type %u",
                              skill->m_DataId, weaponType);
                    continue;
                }
                const uint32_t offHand = entry->GetWeaponOffhand();
                // An entry that names an off-hand weapon goes in under that type, otherwise under
                // the grid's own. With off hand 14 in the grid of type 0, the skill is added as
                // 14, which sorts it behind the grid's own skills of the same slot and state and
                // makes it a tray entry.
                const uint32_t type = offHand < SKILL_WEAPON_TYPE_NONE ? offHand : weaponType;
                grid->AddSkill(group->GetSlotType(), type, entry->GetProfessionState(), skill, 0);
            }
        }
        grid->Finish();
    }

    // Next free code, and so the end for the layout and measuring loops. It advances in
    // AddWeaponGrid, so weapon types that were passed over leave no gap.
    int32_t m_nextCode = SK_WEAPON_PAGE_CHILD_GRID_FIRST;
};

}  // namespace Ui::Skills

// The procs forward to the Proc of their class. The two page procs further down are the ones Build
// passes to the host as pageProc.
int32_t SkPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Skills::CSkillTraitViewFrame::Proc(hdr, p1, p2);
}
int32_t SkPageHostProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Skills::CSkillPageHost::Proc(hdr, p1, p2);
}
int32_t SkSlotSkillsPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Skills::CSlotSkillsPage::Proc(hdr, p1, p2);
}
int32_t SkWeaponSkillsPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Skills::CWeaponSkillsPage::Proc(hdr, p1, p2);
}

// Walks from the view through host, dialog and scrolling view to the page inside. A missing link
// gives 0 instead of an id. The result goes stale as soon as the tab changes, because Build
// destroys the host, so ask again and do not keep it.
FrameId SkPageGetSubPage(FrameId view) {
    const FrameId host = FrameGetChild(view, SK_PAGE_CHILD_HOST);
    const FrameId dialog = host ? FrameGetChild(host, 0) : 0;
    const FrameId scroll = dialog ? CtlDialogGetPageFrame(dialog) : 0;
    return scroll ? CtlViewGetPageFrameId(scroll) : 0;
}
