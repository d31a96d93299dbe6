/*
 * Lists the upgrades of one category that a guild can still queue, with their cost, build time and
 * state. CGuildUpgradeList walks the content definitions, keeps those that GuildUpgradeIsListed
 * accepts and orders them by GuildUpgradeSortsAfter. It and each CGuildUpgradeListItem follow the
 * guild separately: the list adds and removes entries, while an entry refreshes its own colours,
 * button and level icon. The list needs both a category and a guild before entries appear, and the
 * two may be set in either order. An entry receives its definition once, through SetUpgrade, and
 * keeps it for good.
 */
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Guild/GdShared.h"
#include "Game/Ui/Widgets/Guild/GuildDialog.h"
#include "Game/Ui/Widgets/Guild/GuildInfluence.h"

#include <algorithm>

namespace Ui::GuildInfluence {

using GuildDialog::GuildCreateText;
using GuildDialog::GuildMeasure;
using GuildDialog::GuildObject;
using GuildDialog::GuildPlace;

namespace {

// The two labels of the same button; Rebuild picks one of them.
constexpr uint32_t TEXT_QUEUE = 173622;
constexpr uint32_t TEXT_QUEUED = 181314;
constexpr uint32_t TEXT_BUILD_TIME = 146500;
// Colours hold alpha in the top byte, then red, green and blue, as AffordableColor packs them:
// 0xFFFF1919 is opaque with red 255 and green and blue 25.
constexpr uint32_t COLOR_MET = 0xFFFFFFFF;
constexpr uint32_t COLOR_UNMET = 0xFFA0A0A0;
constexpr uint32_t COLOR_LEVEL = 0xFFFF0000;
constexpr uint32_t COLOR_TOO_DEAR = 0xFFFF1919;
constexpr uint32_t STYLE_AFFORDABLE = 11;
constexpr uint32_t FLAG_HIDDEN = 1;
constexpr float ICON_SHOWN = 48.0f;

// A cost the guild can pay shows in the colour of the style table's text style 11.
uint32_t AffordableColor() {
    const ConstTextStyle& style = ConstTextStyleGet(STYLE_AFFORDABLE);
    // The masks keep each part within its own byte, and alpha is forced to opaque. Red 0x12, green
    // 0x34 and blue 0x56 give 0xFF123456.
    return 0xFF000000u | ((style.red & 0xFF) << 16) | ((style.green & 0xFF) << 8) | (style.blue & 0xFF);
}

// Does nothing when the frame or its object is missing, so callers can pass a child lookup
// straight in.
void SetTextColor(FrameId text, uint32_t color) {
    if (auto* control = GuildObject<CtlText::CCtlText>(text))
        control->SetTextColor(color);
}

// The content type is checked before the cast because the iteration hands out the general header;
// null and other types both give null.
const Content::CGuildUpgradeDef* DefOf(const Content::IContentDef* def) {
    return def && def->m_contentType == Content::CGuildUpgradeDef::TYPE
               ? reinterpret_cast<const Content::CGuildUpgradeDef*>(def)
               : nullptr;
}

}  // namespace

// Decides whether a definition belongs in the list of a category. Add uses it to let entries in
// and OnTechItemAdded to take them out, so both sides keep to one rule. A null guild, influence or
// definition counts as not listed.
bool GuildUpgradeIsListed(const GuildClient::IGuild* guild, const Content::CGuildUpgradeDef* def, uint32_t categoryType) {
    const GuildClient::IInfluence* influence = guild ? guild->GetInfluence() : nullptr;
    if (!influence || !def || def->GetCategoryType() != categoryType || (def->GetFlags() & FLAG_HIDDEN))
        return false;
    switch (def->GetUpgradeType()) {
        case GuildClient::GUILD_UPGRADE_TYPE_BOOST:
        case GuildClient::GUILD_UPGRADE_TYPE_CONSUMABLE:
        case GuildClient::GUILD_UPGRADE_TYPE_QUEUE_OUTSOURCE:
            // These can be acquired repeatedly, so owning some does not take them off the list.
            return true;
        case GuildClient::GUILD_UPGRADE_TYPE_BANK_BAG:
        case GuildClient::GUILD_UPGRADE_TYPE_QUEUE:
        case GuildClient::GUILD_UPGRADE_TYPE_UNLOCK:
            // These are acquired once and leave the list when the guild owns one. Unmet
            // prerequisites do not hide them; the entry is shown greyed instead.
            return influence->GetTechItemCount(def) == 0;
        case GuildClient::GUILD_UPGRADE_TYPE_RESEARCH_LEVEL: {
            const Content::CGuildUpgradeResearchLevel* research = def->GetGuildUpgradeResearchLevel();
            // A research upgrade without its level record is content the list cannot show.
            if (!research)
                return false;
            // Research, unlike the other types, is hidden until its prerequisites are met, and it
            // also goes once its category has reached the level. With an unlock level of 21 it is
            // listed at level 20 and no longer at 21.
            return influence->GetTechItemCount(def) == 0 &&
                   static_cast<int64_t>(influence->GetResearchLevel(research->GetCategoryType())) <
                       research->GetUnlockLevel() &&
                   influence->MeetsPrerequisites(def);
        }
        default:
            return false;
    }
}

// True when first belongs below second. The tests run from the strongest criterion to the weakest,
// and each one decides just when the two differ in it.
bool GuildUpgradeSortsAfter(const GuildClient::IInfluence* influence, const Content::CGuildUpgradeDef* first,
                            const Content::CGuildUpgradeDef* second) {
    // Missing definitions go to the front: a missing first is not after anything, and any real
    // first is after a missing second. Without influence the prerequisites cannot be asked, so no
    // order is claimed.
    if (!first)
        return false;
    if (!second)
        return true;
    if (!influence)
        return false;
    const bool firstMet = influence->MeetsPrerequisites(first);
    const bool secondMet = influence->MeetsPrerequisites(second);
    // Upgrades with met prerequisites come first: if first is unmet and second is met, the result
    // is true.
    if (firstMet != secondMet)
        return !firstMet;
    // Among the upgrades with met prerequisites, research goes below the others. For unmet ones
    // the type plays no part.
    if (firstMet) {
        const bool firstResearch = first->GetUpgradeType() == GuildClient::GUILD_UPGRADE_TYPE_RESEARCH_LEVEL;
        const bool secondResearch = second->GetUpgradeType() == GuildClient::GUILD_UPGRADE_TYPE_RESEARCH_LEVEL;
        if (firstResearch != secondResearch)
            return firstResearch;
    }
    // Lower upgrade levels come first, so level 12 against level 5 gives true. Cost matters only
    // at the same level, where the cheaper one comes first: 200 against 100 gives true.
    if (first->GetUpgradeLevel() != second->GetUpgradeLevel())
        return first->GetUpgradeLevel() > second->GetUpgradeLevel();
    return first->GetCost() >= second->GetCost();
}

// ----------------------------------------------------------------------------

class IGuildUpgradeListItem {
public:
    // Null until SetUpgrade has run; the list's Sort reads the definition through this.
    virtual const Content::CGuildUpgradeDef* GetUpgradeDef() const = 0;
    virtual void SetUpgrade(GuildClient::IGuild* guild, const Content::CGuildUpgradeDef* def) = 0;

protected:
    ~IGuildUpgradeListItem() = default;
};

// One upgrade in the list. It follows the guild itself, so changes in influence, items or the
// queue reach it without the list's help.
class CGuildUpgradeListItem final : public TFrame<CGuildUpgradeListItem, IGuildUpgradeListItem>,
                                    public GuildDialog::CGuildFollower {
public:
    const Content::CGuildUpgradeDef* GetUpgradeDef() const override { return m_def; }
    // Works once per entry: a set m_def turns later calls away, because the children below are
    // created without looking for existing ones. To show another upgrade, a new entry is needed.
    void SetUpgrade(GuildClient::IGuild* guild, const Content::CGuildUpgradeDef* def) override {
        if (!guild || !def || m_def)
            return;
        // The definition and the guild have to be in place before the closing Rebuild, which
        // returns early if either is missing.
        m_def = def;
        Follow(guild);
        const FrameId self = ThisFrame();
        const FrameId icon = FrameCreate(self, 0xB0, GUILD_UPGRADE_ITEM_CHILD_ICON, &SimpleImage::CSimpleImageFrame::Proc,
                                         nullptr);
        // A definition without an icon file keeps an empty image. The art is set as 64 by 64
        // units, while Layout shows it at 48.
        if (auto* image = GuildObject<SimpleImage::CSimpleImageFrame>(icon); image && def->GetFileIcon().str)
            image->SetImage(def->GetFileIcon().str, {64.0f, 64.0f});
        uint32_t name = 0, description = 0;
        def->GetTextName(&name);
        def->GetTextDescription(&description);
        GuildCreateText(self, 0x30, GUILD_UPGRADE_ITEM_CHILD_NAME, name ? ContentTextToString(name) : u"", 11);
        GuildCreateText(self, 0x30, GUILD_UPGRADE_ITEM_CHILD_DESCRIPTION,
                        description ? ContentTextToString(description) : u"", 3);
        const FrameId cost = FrameCreate(self, 0xB0, GUILD_UPGRADE_ITEM_CHILD_COST, GuildDialog::GuildInfluenceDisplayProc,
                                         nullptr);
        GuildDialog::GuildSetInfluence(cost, def->GetCost());
        const FrameId time = FrameCreate(self, 0xB0, GUILD_UPGRADE_ITEM_CHILD_TIME, &CSimpleTime::Proc,
                                         static_cast<ITFrameNotify*>(this));
        if (auto* build = GuildObject<CSimpleTime>(time)) {
            build->SetDisplayType(SIMPLE_TIME_DISPLAY_LARGEST_UNIT);
            // The build time is capped before it is narrowed to 32 bits. A value of 5000000000
            // becomes 4294967295 instead of wrapping round to a small number.
            build->SetFixed(static_cast<uint32_t>(std::min<uint64_t>(def->GetBuildTime(), UINT32_MAX)));
            build->SetTooltipText(TextEncodeId(TEXT_BUILD_TIME));
        }
        // Adds the children that depend on the guild's state, the queue button or the level icon,
        // and colours the ones created above.
        Rebuild();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }
    // Reports a size that fits the gaps Layout takes. The text width leaves out the column, a gap
    // of 4 and 70 for the icon with its gaps (9 + 48 + 13). With 400 available and a column 90
    // wide, the texts are measured at 400 - 164 = 236.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const float w = query->availableWidth;
        Vec2 column = {0.0f, 0.0f};
        // The queue button and the level icon exclude each other, so one of the two measures 0 by
        // 0 and the sum has no room left over for it.
        for (int32_t code : {GUILD_UPGRADE_ITEM_CHILD_COST, GUILD_UPGRADE_ITEM_CHILD_TIME, GUILD_UPGRADE_ITEM_CHILD_QUEUE,
                             GUILD_UPGRADE_ITEM_CHILD_LEVEL}) {
            const Vec2 size = GuildMeasure(Child(code), w, query->availableHeight);
            column = {std::max(column.x, size.x), column.y + size.y};
        }
        const float textWidth = w - (column.x + 4.0f + 70.0f);
        // Each text brings a gap of 4. A description of 30 and a name of 16 make 54; with a column
        // of 50 the height is max(56, 50, 54) + 10 = 66. The 10 matches the top and bottom margins
        // of 5 in Layout.
        const float text = GuildMeasure(Child(GUILD_UPGRADE_ITEM_CHILD_DESCRIPTION), textWidth, 0).y + 4.0f +
                           GuildMeasure(Child(GUILD_UPGRADE_ITEM_CHILD_NAME), textWidth, 0).y + 4.0f;
        *query->nativeSize = {w + 8.0f, std::max(std::max(56.0f, column.y), text) + 10.0f};
        return 0;
    }
    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.childCode != GUILD_UPGRADE_ITEM_CHILD_QUEUE || rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        // The module refuses what it does not allow; the button was disabled for it.
        if (m_guild && m_def && m_guild->CanQueueGuildUpgrade(m_def))
            m_guild->QueueGuildUpgrade(m_def);
    }
    // Takes the outer margins first, then the icon from the left, the column from the right and
    // the texts from what is left. The side margins of 3 and 5 are the 8 that NativeSize adds to
    // the width.
    void Layout(const FrameLayoutRec& rec) {
        RectF margins = rec.content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 3.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, 5.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 5.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, 5.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 9.0f);
        GuildPlace(Child(GUILD_UPGRADE_ITEM_CHILD_ICON), 0x86, &margins, ICON_SHOWN, ICON_SHOWN);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 13.0f);
        // The column's children share one copy of the margins, so each placement moves the next
        // child on and they stack in the order of the codes. The original margins stay whole for
        // the texts.
        RectF column = margins;
        float columnWidth = 0.0f;
        for (int32_t code : {GUILD_UPGRADE_ITEM_CHILD_COST, GUILD_UPGRADE_ITEM_CHILD_TIME, GUILD_UPGRADE_ITEM_CHILD_QUEUE,
                             GUILD_UPGRADE_ITEM_CHILD_LEVEL}) {
            columnWidth = std::max(columnWidth, GuildMeasure(Child(code), column.x1 - column.x0, 0).x);
            GuildPlace(Child(code), 0x118, &column);
        }
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, columnWidth + 4.0f);
        // In a frame too small for icon and column no room is left for the texts. Going on would
        // hand negative sizes to the measuring, so they keep their earlier place.
        if (margins.x1 < margins.x0 || margins.y1 < margins.y0)
            return;
        const float w = margins.x1 - margins.x0;
        const float h = margins.y1 - margins.y0;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 4.0f);
        const float g = GuildMeasure(Child(GUILD_UPGRADE_ITEM_CHILD_NAME), w, h).y;
        RectF name = margins;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &name, h - g);
        GuildPlace(Child(GUILD_UPGRADE_ITEM_CHILD_NAME), 6, &name);
        // The description starts below the name's measured height, with 4 above and 4 below the
        // name: a name 16 high puts it 24 down.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, g + 4.0f);
        GuildPlace(Child(GUILD_UPGRADE_ITEM_CHILD_DESCRIPTION), 0x14, &margins);
    }

    void OnInfluenceChanged(GuildClient::IGuild* guild, int64_t previous) override {
        (void)previous;
        if (Ours(guild))
            Rebuild();
    }
    // The item is not looked at, because any new item can fulfil this upgrade's prerequisites, not
    // just one of its own definition.
    void OnTechItemAdded(GuildClient::IGuild* guild, GuildClient::ITechInventoryItem* item) override {
        (void)item;
        if (Ours(guild))
            Rebuild();
    }
    // Queueing any upgrade can change whether this one may be queued, so every entry asks again
    // rather than comparing the definition.
    void OnUpgradeQueued(GuildClient::IGuild* guild, GuildClient::IUpgradeQueued* upgrade) override {
        (void)upgrade;
        if (Ours(guild))
            Rebuild();
    }
    void OnUpgradeDequeued(GuildClient::IGuild* guild, GuildClient::IUpgradeQueued* upgrade) override {
        (void)upgrade;
        if (Ours(guild))
            Rebuild();
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    // Brings the entry in line with the guild. Met prerequisites give a queue button and unmet
    // ones a level icon, never both at once.
    void Rebuild() {
        const GuildClient::IInfluence* influence = m_guild ? m_guild->GetInfluence() : nullptr;
        if (!m_def || !influence)
            return;
        const FrameId self = ThisFrame();
        const bool met = influence->MeetsPrerequisites(m_def);
        // The button exists exactly while the prerequisites are met, so the later branch for the
        // met case can rely on having one to enable and label.
        FrameId button = Child(GUILD_UPGRADE_ITEM_CHILD_QUEUE);
        if (met && !button)
            button = FrameCreate(self, 0x30, GUILD_UPGRADE_ITEM_CHILD_QUEUE, CtlBtnStandardProc, TextEncodeId(TEXT_QUEUE));
        else if (!met && button)
            FrameDestroy(button);
        const uint32_t color = met ? COLOR_MET : COLOR_UNMET;
        SetTextColor(Child(GUILD_UPGRADE_ITEM_CHILD_DESCRIPTION), color);
        SetTextColor(Child(GUILD_UPGRADE_ITEM_CHILD_NAME), color);
        if (auto* time = GuildObject<CSimpleTime>(Child(GUILD_UPGRADE_ITEM_CHILD_TIME)))
            time->SetTextColor(color);
        // The cost is coloured by what the guild can pay, apart from the prerequisites: a greyed
        // entry can still show an affordable cost. Having exactly the cost is enough.
        const bool affordable = influence->GetInfluenceAvailable() >= m_def->GetCost();
        if (IGuildInfluenceDisplay* cost = GuildDialog::GuildInfluenceFromFrame(Child(GUILD_UPGRADE_ITEM_CHILD_COST)))
            cost->SetTextColor(affordable ? AffordableColor() : COLOR_TOO_DEAR);
        if (met) {
            if (const FrameId level = Child(GUILD_UPGRADE_ITEM_CHILD_LEVEL))
                FrameDestroy(level);
            const bool enabled = m_guild->CanQueueGuildUpgrade(m_def);
            FrameEnable(button, enabled);
            // The queued label appears just when the button is disabled and the upgrade is in the
            // queue. One that is queued but may be queued again keeps the normal label.
            const bool queued = !enabled && influence->GetQueuedCount(m_def) != 0;
            FrameSendMsg(button, CTL_BTN_MSG_SET_LABEL, TextEncodeId(queued ? TEXT_QUEUED : TEXT_QUEUE), 0);
        } else {
            FrameId level = Child(GUILD_UPGRADE_ITEM_CHILD_LEVEL);
            if (!level)
                level = FrameCreate(self, 0xB0, GUILD_UPGRADE_ITEM_CHILD_LEVEL, GuildUpgradeLevelIconProc, nullptr);
            // A negative level is raised to 0 before the cast, as -1 would otherwise turn into
            // 4294967295.
            if (IGuildUpgradeLevelIcon* icon = GuildLevelIconFromFrame(level))
                icon->SetLevelColored(static_cast<uint32_t>(std::max(m_def->GetUpgradeLevel(), 0)), COLOR_LEVEL);
        }
        // Swapping the button for the icon or changing the label can alter the column's width and
        // with it the wrapping of the texts.
        FrameInvalidateLayout(self);
    }

    const Content::CGuildUpgradeDef* m_def = nullptr;
};

// ----------------------------------------------------------------------------

class CGuildUpgradeList final : public TFrame<CGuildUpgradeList, IGuildUpgradeList>, public GuildDialog::CGuildFollower {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        // Child 0 is the inset view, whose page is the frame list that holds the entries; Items
        // leads back to it.
        const FrameId inset = FrameCreate(ThisFrame(), 0x90, 0, &CInsetView::Proc, nullptr);
        if (CInsetView* view = GuildObject<CInsetView>(inset))
            view->SetPage(0x30, 0x1000, CtlStripedListProc, nullptr);
    }
    // With no guild set yet, the rebuild sets the title and leaves the list empty; SetGuild fills
    // it later.
    void SetCategoryType(uint32_t categoryType) override {
        if (categoryType == m_type)
            return;
        m_type = categoryType;
        Rebuild();
    }
    void SetGuild(GuildClient::IGuild* guild) override {
        if (guild == m_guild)
            return;
        Follow(guild);
        Rebuild();
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = {600.0f, 600.0f};
        return 0;
    }

    // A gained research level can open further ones that were hidden, so all research is offered
    // to Add again, which skips what is already listed. The other types need no new pass, as unmet
    // prerequisites do not hide them.
    void OnTechItemAdded(GuildClient::IGuild* guild, GuildClient::ITechInventoryItem* item) override {
        if (!Ours(guild) || !item)
            return;
        const Content::CGuildUpgradeDef* def = item->GetUpgradeDef();
        if (def && def->GetUpgradeType() == GuildClient::GUILD_UPGRADE_TYPE_RESEARCH_LEVEL)
            AddAll(GuildClient::GUILD_UPGRADE_TYPE_RESEARCH_LEVEL);
        // The whole list is sorted, not a single entry, because the new item may have fulfilled
        // the prerequisites of several upgrades.
        FrameSendMsg(Items(), CTL_FRAME_LIST_MSG_SORT, 0, 0);
        // Takes out the entry of an upgrade that can be owned once, such as a bank bag, now that
        // one is owned. A boost or consumable is still listed and stays.
        if (def && !GuildUpgradeIsListed(m_guild, def, m_type))
            if (const FrameId existing = CtlFrameListGetItemFrameId(Items(), static_cast<int32_t>(def->GetDataId())))
                FrameDestroy(existing);
    }
    // A lost upgrade may be available again. Add checks the listing rule and leaves an entry that
    // is already there alone.
    void OnTechItemRemoved(GuildClient::IGuild* guild, const Content::CGuildUpgradeDef* def) override {
        if (Ours(guild))
            Add(def);
    }

    FrameId Items() const {
        const CInsetView* view = GuildObject<CInsetView>(FrameGetChild(ThisFrame(), 0));
        return view ? view->GetPage() : 0;
    }

private:
    static int32_t Sort(FrameId a, FrameId b) {
        const CGuildUpgradeListItem* first = GuildObject<CGuildUpgradeListItem>(a);
        const CGuildUpgradeListItem* second = GuildObject<CGuildUpgradeListItem>(b);
        // The handler is static and has no list to ask, so it sorts by the represented guild's
        // influence and not by m_guild.
        const GuildClient::IGuild* guild = GuildDialog::GuildRepresented();
        return GuildUpgradeSortsAfter(guild ? guild->GetInfluence() : nullptr, first ? first->GetUpgradeDef() : nullptr,
                                      second ? second->GetUpgradeDef() : nullptr);
    }

    // Safe to call repeatedly for one definition: the data id is the entry's code, and an existing
    // code ends the call.
    void Add(const Content::CGuildUpgradeDef* def) {
        if (!def || !GuildUpgradeIsListed(m_guild, def, m_type))
            return;
        const int32_t code = static_cast<int32_t>(def->GetDataId());
        if (CtlFrameListGetItemFrameId(Items(), code))
            return;
        const FrameId item = CtlFrameListAddItem(Items(), 0x30, code, &CGuildUpgradeListItem::Proc, nullptr);
        if (CGuildUpgradeListItem* entry = GuildObject<CGuildUpgradeListItem>(item))
            entry->SetUpgrade(m_guild, def);
        // The entry is sorted after SetUpgrade, since until then it has no definition and would
        // count as missing in the comparison.
        FrameSendMsg(Items(), CTL_FRAME_LIST_MSG_RESORT_ITEM, code, 0);
    }

    // Every definition of the upgrade type (every type for none above 6).
    void AddAll(uint32_t upgradeType) {
        Content::IContext* content = ContentContext();
        uint32_t iterator = 0;
        // The iterator keeps the position between calls. Without a content context the condition
        // is null at once and nothing is added.
        while (const Content::IContentDef* header = content ? content->Iterate(Content::CGuildUpgradeDef::TYPE, &iterator)
                                                   : nullptr) {
            const Content::CGuildUpgradeDef* def = DefOf(header);
            if (!def)
                continue;
            // A type beyond the known ones is logged and skipped here, so a stray definition does
            // not stop the rest from being listed.
            if (def->GetUpgradeType() > GuildClient::GUILD_UPGRADE_TYPE_UNLOCK) {
                LogPrintf(LOG_ERROR, "Ui: guild upgrade %u has an upgrade type %u the list does not know",
                          def->GetDataId(), def->GetUpgradeType());
                continue;
            }
            if (upgradeType > GuildClient::GUILD_UPGRADE_TYPE_UNLOCK || def->GetUpgradeType() == upgradeType)
                Add(def);
        }
    }

    // Refills the list for the current category and guild. Before a category is chosen it does
    // nothing, so SetGuild may come first.
    void Rebuild() {
        if (m_type >= GUILD_UPGRADE_CATEGORY_NONE)
            return;
        if (CInsetView* view = GuildObject<CInsetView>(FrameGetChild(ThisFrame(), 0)))
            view->SetTitle(TextEncodeId(GuildUpgradeCategoryName(m_type)));
        const FrameId list = Items();
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, 0, 0);
        // Sort is detached while AddAll fills the list and attached again afterwards, since Add
        // asks for a re-sort after each entry.
        CtlFrameListSetSortHandler(list, nullptr);
        AddAll(UINT32_MAX);
        CtlFrameListSetSortHandler(list, Sort);
    }

    // Starting from the none value makes the first real category count as a change in
    // SetCategoryType.
    uint32_t m_type = GUILD_UPGRADE_CATEGORY_NONE;
};

int32_t GuildUpgradeListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CGuildUpgradeList::Proc(hdr, p1, p2);
}
// The object is cast without a check, so the frame must be one run by GuildUpgradeListProc; 0
// gives null.
IGuildUpgradeList* GuildUpgradeListFromFrame(FrameId frame) {
    return GuildObject<CGuildUpgradeList>(frame);
}
// The frame list with the entries, whose codes are the definitions' data ids; 0 when the list or
// its inset view is missing.
FrameId GuildUpgradeListGetItems(FrameId list) {
    const CGuildUpgradeList* l = GuildObject<CGuildUpgradeList>(list);
    return l ? l->Items() : 0;
}

}  // namespace Ui::GuildInfluence
