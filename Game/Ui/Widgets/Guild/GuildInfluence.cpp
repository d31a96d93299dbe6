/*
 * Builds the influence page of the guild window and keeps it in step with the guild. A press on a
 * category row goes from the row through ICategoryNotify to the page, whose Select replaces the
 * content frame and moves the highlight. The page and its rows observe the guild separately: the
 * page refreshes the amount, and a row rebuilds itself when the research level of its own category
 * changes. Two numberings meet here, page categories (row positions 0 to 4) and upgrade category
 * types, and s_categories converts the first into the second. The page takes its guild once, at
 * creation, and stays without children if there is none.
 */
#include "Game/Ui/Widgets/Guild/GuildInfluence.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/EntryHighlight.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Guild/GdShared.h"
#include "Game/Ui/Widgets/Guild/GuildDialog.h"
#include "Game/Ui/Widgets/Guild/GuildPages.h"
#include "Game/Ui/Widgets/Guild/GuildQueue.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::GuildInfluence {

using GuildDialog::GuildCreateText;
using GuildDialog::GuildMeasure;
using GuildDialog::GuildObject;
using GuildDialog::GuildPlace;

namespace {

// What a row of the category list stands for: its upgrade category type and the text ids of its
// title and tooltip.
struct CategoryRow {
    uint32_t categoryType;
    uint32_t title;
    uint32_t tooltip;
};
// Indexed by page category, so the order here is the order of the rows. The types run differently:
// rows 1 to 4 have types 3, 1, 2 and 0. Row 0 has to stay the one without a type, because Select
// opens the tech inventory by position 0 and not by type.
constexpr CategoryRow s_categories[GUILD_PAGE_CATEGORIES] = {
    {GUILD_UPGRADE_CATEGORY_NONE, 173619, 90632}, {3, 173618, 90631}, {1, 173616, 90629},
    {2, 173617, 90630},                           {0, 173615, 90628},
};
// Indexed by category type, unlike s_categories: type 3 gives 173618, which is the title of page
// category 1.
constexpr uint32_t s_categoryNames[4] = {173615, 173616, 173617, 173618};
constexpr uint32_t TEXT_CATEGORIES = 173624;
constexpr uint32_t TEXT_HEADING = 173623;
constexpr uint32_t ART_LEVELS = 356280;
constexpr float COLUMN_WIDTH = 250.0f;
// The column is 250 wide, so this leaves a gap of 15 between it and the content.
constexpr float CONTENT_LEFT = 265.0f;


}  // namespace

// An index out of range gives the same result as page category 0, so a caller cannot tell the two
// apart by it.
uint32_t GuildPageCategoryType(uint32_t pageCategory) {
    return pageCategory < GUILD_PAGE_CATEGORIES ? s_categories[pageCategory].categoryType
                                                : GUILD_UPGRADE_CATEGORY_NONE;
}

// The bound is the length of the name table, so type 3 still has a name and type 4 gives 0.
uint32_t GuildUpgradeCategoryName(uint32_t categoryType) {
    return categoryType < 4 ? s_categoryNames[categoryType] : 0;
}

// ----------------------------------------------------------------------------

class CGuildUpgradeLevelIcon final : public TFrame<CGuildUpgradeLevelIcon, IGuildUpgradeLevelIcon> {
public:
    // Apply has to run first: it creates the picture for a level above 0 and destroys it for 0, in
    // which case there is no image left to set up. The shader is set even when the level is
    // unchanged, which undoes an earlier SetLevelColored.
    void SetLevel(uint32_t level) override {
        Apply(level);
        if (auto* image = Image())
            image->SetShader(1);
    }
    void SetLevelColored(uint32_t level, uint32_t color) override {
        Apply(level);
        if (auto* image = Image()) {
            image->SetShader(3);
            image->SetColor(color);
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            // A copy, because the record is const and GuildPlace takes a pointer to a rect it may
            // change.
            RectF margins = rec->content;
            GuildPlace(FrameGetChild(ThisFrame(), 0), 2, &margins);
        }
    }
    // The icon is as large as its picture. The size goes back through the pointer in the query,
    // and the return value is 0 in either case.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = GuildMeasure(FrameGetChild(ThisFrame(), 0), query->availableWidth,
                                              query->availableHeight);
        return 0;
    }
    uint32_t Level() const { return m_level; }

private:
    SimpleImage::CSimpleImageFrame* Image() const {
        return GuildObject<SimpleImage::CSimpleImageFrame>(FrameGetChild(ThisFrame(), 0));
    }
    // Brings the picture in line with the level and returns early when nothing changes. The
    // comparison uses the level as passed, before one above 16 becomes 0, so passing 17 repeatedly
    // logs each time.
    void Apply(uint32_t level) {
        if (level == m_level)
            return;
        // The atlas has cells for levels 1 to 16; a higher level from the
        // server shows no picture.
        if (level > GUILD_LEVEL_ICON_LEVELS) {
            LogPrintf(LOG_ERROR, "Ui: no guild research level icon for level %u", level);
            level = 0;
        }
        m_level = level;
        if (!level) {
            FrameDestroyChildren(ThisFrame());
            return;
        }
        // One child with code 0 is reused from level to level. Image, FrameMessage and NativeSize
        // find the picture by that code.
        FrameId child = FrameGetChild(ThisFrame(), 0);
        if (!child)
            child = FrameCreate(ThisFrame(), 0xB0, 0, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
        SimpleImage::CSimpleImageFrame* image = Image();
        wchar path[FILE_ID_PATH_CHARS];
        if (!image || !FileMakeIdPath(ART_LEVELS, path))
            return;
        FrameSetZOrder(child, 0);
        image->SetImage(path, {32.0f, 32.0f});
        RectF uv;
        // 256 by 64 in cells of 32 makes 8 x 2 = 16 cells, numbered from 0, so level 1 takes cell
        // 0 and level 16 cell 15. Level 0 has returned above, so the subtraction cannot wrap.
        image->SetTextureRect(*UiAtlasCellUvRect(&uv, level - 1, {256.0f, 64.0f}, {32.0f, 32.0f}));
    }

    // 0 means no picture, which is also how a new icon starts.
    uint32_t m_level = 0;
};

// ----------------------------------------------------------------------------

class ICategoryNotify {
public:
    // The argument is the page category, that is the row's position, and not the upgrade category
    // type.
    virtual void OnCategoryPressed(uint32_t pageCategory) = 0;

protected:
    // Protected and not virtual, so nobody can delete a receiver through this interface.
    ~ICategoryNotify() = default;
};

class ICategoryItem {
public:
    virtual void SetCategory(uint32_t pageCategory) = 0;
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;
    virtual void SetSelected(bool selected) = 0;

protected:
    ~ICategoryItem() = default;
};

// A row with a title, a highlight and, if its category has a type, a level icon. It shows nothing
// but the highlight until it has both a category and a guild. Either may be set first, since both
// setters end in Rebuild.
class CCategoryItem final : public TFrame<CCategoryItem, ICategoryItem>, public GuildDialog::CGuildFollower {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameMouseEnable(ThisFrame(), 17);
        // The highlight is made once and kept at z-order 0; Rebuild puts the title and the level
        // icon at 1.
        FrameSetZOrder(FrameCreate(ThisFrame(), 0x88, GUILD_CATEGORY_CHILD_HIGHLIGHT, UiEntryHighlightProc, nullptr), 0);
    }
    void SetCategory(uint32_t pageCategory) override {
        if (pageCategory == m_category)
            return;
        m_category = pageCategory;
        Rebuild();
    }
    void SetGuild(GuildClient::IGuild* guild) override {
        if (guild == m_guild)
            return;
        // Follow comes before Rebuild, which reads the guild from m_guild.
        Follow(guild);
        Rebuild();
    }
    // Under the pointer the highlight is left alone, because hovering controls it at that moment.
    // When the pointer leaves, MouseOver turns it off for an unselected row and keeps it for a
    // selected one, so m_selected must be stored in both cases.
    void SetSelected(bool selected) override {
        m_selected = selected;
        if (!FrameIsMouseOver(ThisFrame()))
            GuildDialog::GuildHighlight(Child(GUILD_CATEGORY_CHILD_HIGHLIGHT), selected);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_MOUSE_DOWN:
                if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0)
                    if (auto* notify = static_cast<ICategoryNotify*>(GetNotify()))
                        notify->OnCategoryPressed(m_category);
                break;
            case FRAME_MSG_MOUSE_OVER:
                MouseOver(GuildDialog::GuildPointerInside(p1));
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    // These insets of 10 and 8 on each side are the 20 and 16 that NativeSize
                    // adds, so the two have to change together.
                    RectF margins = {rec->content.x0 + 10.0f, rec->content.y0 + 8.0f, rec->content.x1 - 10.0f,
                                     rec->content.y1 - 8.0f};
                    GuildPlace(Child(GUILD_CATEGORY_CHILD_LEVEL), 0x8A, &margins);
                    GuildPlace(Child(GUILD_CATEGORY_CHILD_TITLE), 6, &margins);
                }
                break;
            default:
                break;
        }
    }
    // Measures the parts without the padding, giving the title the width the level icon leaves.
    // With 250 available, a 32 wide icon and a 100 wide title, the title is measured within 230 -
    // 32 = 198 and the row asks for 32 + 100 + 20 = 152. The height depends on the title alone.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const float w = query->availableWidth - 20.0f;
        const float h = query->availableHeight - 16.0f;
        const Vec2 level = GuildMeasure(Child(GUILD_CATEGORY_CHILD_LEVEL), w, h);
        const Vec2 title = GuildMeasure(Child(GUILD_CATEGORY_CHILD_TITLE), w - level.x, h);
        *query->nativeSize = {level.x + title.x + 20.0f, title.y + 16.0f};
        return 0;
    }

    void OnResearchLevelChanged(GuildClient::IGuild* guild, uint32_t category, uint32_t previousLevel) override {
        (void)previousLevel;
        // The notification carries a category type, so the row's page category is converted first:
        // type 1 rebuilds row 2. The previous level is not needed, as Rebuild reads the current
        // one from the guild.
        if (Ours(guild) && category == GuildPageCategoryType(m_category))
            Rebuild();
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    void MouseOver(bool inside) const {
        if (!m_selected)
            GuildDialog::GuildHighlight(Child(GUILD_CATEGORY_CHILD_HIGHLIGHT), inside);
        // The range check protects the table index, since a row without a category still receives
        // mouse messages.
        if (inside && m_category < GUILD_PAGE_CATEGORIES)
            CtlTooltipCreateText(ThisFrame(), 3, nullptr, TextEncodeId(s_categories[m_category].tooltip), 0);
    }

    // Can run any number of times: it creates the children that are missing and updates those that
    // exist. It runs after a change of category, guild or research level.
    void Rebuild() {
        if (!m_guild || m_category >= GUILD_PAGE_CATEGORIES)
            return;
        const FrameId self = ThisFrame();
        FrameId title = Child(GUILD_CATEGORY_CHILD_TITLE);
        if (!title) {
            title = GuildCreateText(self, 0x30, GUILD_CATEGORY_CHILD_TITLE, nullptr, 3);
            FrameSetZOrder(title, 1);
        }
        CtlTextSetText(title, TextEncodeId(s_categories[m_category].title));
        const uint32_t type = GuildPageCategoryType(m_category);
        // A category without a type has no research level, so an icon left from an earlier
        // category is removed.
        if (type >= GUILD_UPGRADE_CATEGORY_NONE) {
            if (const FrameId level = Child(GUILD_CATEGORY_CHILD_LEVEL))
                FrameDestroy(level);
            return;
        }
        FrameId level = Child(GUILD_CATEGORY_CHILD_LEVEL);
        if (!level) {
            level = FrameCreate(self, 0xB0, GUILD_CATEGORY_CHILD_LEVEL, GuildUpgradeLevelIconProc, nullptr);
            FrameSetZOrder(level, 1);
        }
        const GuildClient::IInfluence* influence = m_guild->GetInfluence();
        // Without influence data the level is 0, which clears the picture but keeps the icon's
        // frame.
        if (IGuildUpgradeLevelIcon* icon = GuildLevelIconFromFrame(level))
            icon->SetLevel(influence ? influence->GetResearchLevel(type) : 0);
    }

    // Starts out of range, meaning no category yet, so that the first SetCategory is not taken for
    // a repetition, not even with 0.
    uint32_t m_category = GUILD_PAGE_CATEGORIES;
    bool m_selected = false;
};

// ----------------------------------------------------------------------------

class IGuildInfluencePage {
protected:
    ~IGuildInfluencePage() = default;
};

// The page is a frame, an observer of its guild and the receiver of its rows' presses. Where it
// registers itself it casts to the interface meant.
class CGuildInfluence final : public TFrame<CGuildInfluence, IGuildInfluencePage>,
                              public GuildDialog::CGuildFollower,
                              public ICategoryNotify,
                              public GuildDialog::CGuildTextNotifyNone {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        GuildClient::IGuild* guild = GuildDialog::GuildRepresented();
        if (!guild)
            return;
        // Has to come first, because the amount, the queue and the rows below are all given their
        // data from m_guild.
        Follow(guild);
        const FrameId self = ThisFrame();
        GuildCreateText(self, 0x90, GUILD_INFLUENCE_PAGE_CHILD_HEADING, TextEncodeId(TEXT_HEADING), 9,
                        static_cast<ICtlTextNotify*>(this));
        const FrameId amount =
            FrameCreate(self, 0x90, GUILD_INFLUENCE_PAGE_CHILD_AMOUNT, GuildDialog::GuildInfluenceDisplayProc, nullptr);
        GuildDialog::GuildSetInfluence(amount, Influence());
        if (IGuildInfluenceDisplay* display = GuildDialog::GuildInfluenceFromFrame(amount))
            display->SetTextStyle(7);
        const FrameId queue = FrameCreate(self, 0x90, GUILD_INFLUENCE_PAGE_CHILD_QUEUE, GuildUpgradeQueueProc, nullptr);
        if (IGuildUpgradeQueue* q = GuildUpgradeQueueFromFrame(queue))
            q->SetGuild(m_guild);
        const FrameId inset = FrameCreate(self, 0x90, GUILD_INFLUENCE_PAGE_CHILD_CATEGORIES, &CInsetView::Proc, nullptr);
        CInsetView* view = GuildObject<CInsetView>(inset);
        if (!view)
            return;
        view->SetTitle(TextEncodeId(TEXT_CATEGORIES));
        const FrameId list = view->SetPage(0x10, 0x1000, CtlStripedListProc, nullptr);
        for (uint32_t i = 0; i < GUILD_PAGE_CATEGORIES; ++i) {
            // The row's code is its page category, and Select later looks the row up by that code.
            const FrameId item = CtlFrameListAddItem(list, 0x30, static_cast<int32_t>(i), &CCategoryItem::Proc, nullptr);
            CCategoryItem* category = GuildObject<CCategoryItem>(item);
            if (!category)
                continue;
            // The row casts the stored pointer back to ICategoryNotify, so it must be handed over
            // as exactly this base: with several bases its address can differ from that of the
            // page.
            FrameSetNotify(item, static_cast<ICategoryNotify*>(this));
            // The category goes first while the row has no guild, so the row is built once, by
            // SetGuild.
            category->SetCategory(i);
            category->SetGuild(m_guild);
        }
        // Comes last, because Select looks for row 0 in the finished list to highlight it.
        Select(0);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(rec->content);
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {query->availableWidth, query->availableHeight};
        return 0;
    }

    void OnCategoryPressed(uint32_t pageCategory) override { Select(pageCategory); }

    void OnInfluenceChanged(GuildClient::IGuild* guild, int64_t previous) override {
        (void)previous;
        if (Ours(guild))
            GuildDialog::GuildSetInfluence(FrameGetChild(ThisFrame(), GUILD_INFLUENCE_PAGE_CHILD_AMOUNT), Influence());
    }


    // The list sits inside the inset view, so it is reached through that. The result is 0 on a
    // page that was created without a guild.
    FrameId List() const {
        const CInsetView* view = GuildObject<CInsetView>(FrameGetChild(ThisFrame(), GUILD_INFLUENCE_PAGE_CHILD_CATEGORIES));
        return view ? view->GetPage() : 0;
    }
    uint32_t Selected() const { return m_selected; }

private:
    // Without a guild or influence data the amount counts as 0.
    int64_t Influence() const {
        const GuildClient::IInfluence* influence = m_guild ? m_guild->GetInfluence() : nullptr;
        return influence ? influence->GetInfluenceAvailable() : 0;
    }

    // Swaps the content and moves the highlight. Selecting the current category again returns
    // early, so its content frame and whatever state it holds survive the press.
    void Select(uint32_t category) {
        if (category >= GUILD_PAGE_CATEGORIES) {
            LogPrintf(LOG_ERROR, "Ui: the guild influence page has no category %u", category);
            return;
        }
        if (category == m_selected)
            return;
        const FrameId self = ThisFrame();
        // The old content goes before the new one is created, because both use the same child
        // code, by which Layout and this function find it.
        if (const FrameId content = FrameGetChild(self, GUILD_INFLUENCE_PAGE_CHILD_CONTENT))
            FrameDestroy(content);
        const FrameId list = List();
        // False for the first selection, when no row is highlighted yet.
        if (m_selected < GUILD_PAGE_CATEGORIES)
            if (CCategoryItem* old = GuildObject<CCategoryItem>(CtlFrameListGetItemFrameId(list, m_selected)))
                old->SetSelected(false);
        m_selected = category;
        if (CCategoryItem* item = GuildObject<CCategoryItem>(CtlFrameListGetItemFrameId(list, category)))
            item->SetSelected(true);
        if (category == 0) {
            const FrameId content = FrameCreate(self, 0x90, GUILD_INFLUENCE_PAGE_CHILD_CONTENT, GuildTechInventoryProc,
                                                nullptr);
            if (ITechInventory* inventory = GuildTechInventoryFromFrame(content))
                inventory->SetGuild(m_guild);
        } else {
            const FrameId content = FrameCreate(self, 0x90, GUILD_INFLUENCE_PAGE_CHILD_CONTENT, GuildUpgradeListProc,
                                                nullptr);
            if (IGuildUpgradeList* upgrades = GuildUpgradeListFromFrame(content)) {
                upgrades->SetGuild(m_guild);
                // The list works with types, so page category 1 is passed on as type 3.
                upgrades->SetCategoryType(GuildPageCategoryType(category));
            }
        }
    }

    // Splits the page into a fixed column on the left and the content on the right. In the column
    // a gap is taken off the top ahead of every part, so the order of the calls is the order from
    // top to bottom: heading, amount, categories, queue.
    void Layout(const RectF& rect) const {
        const FrameId self = ThisFrame();
        RectF content = rect;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &content, CONTENT_LEFT);
        GuildPlace(FrameGetChild(self, GUILD_INFLUENCE_PAGE_CHILD_CONTENT), 0x60, &content);
        RectF column = {rect.x0, rect.y0, rect.x0 + COLUMN_WIDTH, rect.y1};
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &column, 10.0f);
        GuildPlace(FrameGetChild(self, GUILD_INFLUENCE_PAGE_CHILD_HEADING), 0x112, &column);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &column, 5.0f);
        GuildPlace(FrameGetChild(self, GUILD_INFLUENCE_PAGE_CHILD_AMOUNT), 0x112, &column);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &column, 8.0f);
        GuildPlace(FrameGetChild(self, GUILD_INFLUENCE_PAGE_CHILD_CATEGORIES), 0x130, &column);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &column, 16.0f);
        GuildPlace(FrameGetChild(self, GUILD_INFLUENCE_PAGE_CHILD_QUEUE), 0x60, &column);
    }

    // Starts out of range for no selection; otherwise Select(0) in Create would count as unchanged
    // and build no content.
    uint32_t m_selected = GUILD_PAGE_CATEGORIES;
};

IGuildUpgradeLevelIcon* GuildLevelIconFromFrame(FrameId frame) {
    return GuildObject<CGuildUpgradeLevelIcon>(frame);
}
int32_t GuildUpgradeLevelIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CGuildUpgradeLevelIcon::Proc(hdr, p1, p2);
}
// 0 comes back both for an icon without a picture and for a frame that is no level icon.
uint32_t GuildLevelIconGetLevel(FrameId icon) {
    const CGuildUpgradeLevelIcon* i = GuildObject<CGuildUpgradeLevelIcon>(icon);
    return i ? i->Level() : 0;
}
FrameId GuildInfluenceGetCategoryList(FrameId page) {
    const CGuildInfluence* p = GuildObject<CGuildInfluence>(page);
    return p ? p->List() : 0;
}
// A frame that is no influence page gives the same value as a page with nothing selected.
uint32_t GuildInfluenceGetSelected(FrameId page) {
    const CGuildInfluence* p = GuildObject<CGuildInfluence>(page);
    return p ? p->Selected() : GUILD_PAGE_CATEGORIES;
}

}  // namespace Ui::GuildInfluence

// Code elsewhere creates the page through this procedure, which is global, unlike the others here,
// and needs no knowledge of the page class.
int32_t GuildInfluencePageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::GuildInfluence::CGuildInfluence::Proc(hdr, p1, p2);
}
