/*
 * Shows the upgrades a guild holds or has running, grouped into collapsible sections under a
 * title. CTechInventory builds the title and a view, and passes the guild on to
 * CTechInventoryList, the page of that view, which joins the guild's notify list. The list reduces
 * a tech or active upgrade notification to the upgrade's definition and gives it to Update, which
 * looks up the current records and then creates, refreshes or destroys the entry for that
 * definition. An entry borrows those records and derives its children from them in Rebuild, so
 * both pointers have to be set before Rebuild runs. A click goes from the entry straight to the
 * represented guild and changes nothing in the entry itself.
 */
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Widgets/Common/CtlTextTooltip.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Guild/GdShared.h"
#include "Game/Ui/Widgets/Guild/GuildInfluence.h"

#include <algorithm>

namespace Ui::GuildInfluence {

using GuildDialog::GuildCreateText;
using GuildDialog::GuildMeasure;
using GuildDialog::GuildObject;
using GuildDialog::GuildPlace;

namespace {

constexpr uint32_t TEXT_TITLE = 173619;
// The section titles are consecutive text ids: the section number is added to this one, so section
// 2 is titled by 175955.
constexpr uint32_t TEXT_SECTION_FIRST = 175953;
constexpr uint32_t TEXT_FOOTER = 70934;
constexpr uint32_t TEXT_ACTIVATE = 175952;
constexpr uint32_t TEXT_COUNT = 130819;
constexpr uint32_t TEXT_COUNT_TOOLTIP = 146497;
constexpr uint32_t TEXT_BOOST_TIME = 146499;
constexpr uint32_t TEXT_CONSUMABLE_TIME = 146498;
// The icon's side on screen; the art itself is set as 64 by 64 units. NativeSize also uses this as
// the least height of an entry's content.
constexpr float ICON_SHOWN = 48.0f;

}  // namespace

// Maps an upgrade type to the section that lists it. The result doubles as the child code of the
// section's collapsible and as the offset of its title text, so renumbering a section means
// changing all three together.
uint32_t GuildTechSection(uint32_t upgradeType) {
    switch (upgradeType) {
        case GuildClient::GUILD_UPGRADE_TYPE_BOOST:
            return 0;
        case GuildClient::GUILD_UPGRADE_TYPE_CONSUMABLE:
        case GuildClient::GUILD_UPGRADE_TYPE_QUEUE_OUTSOURCE:
            return 1;
        case GuildClient::GUILD_UPGRADE_TYPE_BANK_BAG:
        case GuildClient::GUILD_UPGRADE_TYPE_QUEUE:
        case GuildClient::GUILD_UPGRADE_TYPE_UNLOCK:
            return 2;
        default:
            // Research levels end up here as well as values the enum does not know; Update tells
            // the two apart when it decides whether to log.
            return GUILD_TECH_SECTION_NONE;
    }
}

// What the list needs from an entry: hand over the two records, have it redraw, and read the
// active one back for sorting. The destructor is protected because an entry is not deleted through
// this interface.
class ITechInventoryItem {
public:
    virtual void Rebuild() = 0;
    virtual void SetActiveUpgrade(const GuildClient::IActiveUpgrade* active) = 0;
    virtual void SetTechItem(const GuildClient::ITechInventoryItem* tech) = 0;
    virtual const GuildClient::IActiveUpgrade* GetActiveUpgrade() const = 0;

protected:
    ~ITechInventoryItem() = default;
};

// One entry, standing for one upgrade definition. It may have an owned item, a running upgrade or
// both, and which of the two are set decides which optional children exist.
class CTechInventoryItem final : public TFrame<CTechInventoryItem, ITechInventoryItem> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        // Just the icon and the two texts are permanent. The button, the time and the count come
        // and go in Rebuild, so code that looks them up has to expect 0.
        FrameCreate(self, 0xB0, GUILD_TECH_ITEM_CHILD_ICON, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
        GuildCreateText(self, 0xB0, GUILD_TECH_ITEM_CHILD_DESCRIPTION, nullptr, 3);
        GuildCreateText(self, 0xB0, GUILD_TECH_ITEM_CHILD_NAME, nullptr, 11);
    }

    void SetActiveUpgrade(const GuildClient::IActiveUpgrade* active) override { m_active = active; }
    void SetTechItem(const GuildClient::ITechInventoryItem* tech) override { m_tech = tech; }
    const GuildClient::IActiveUpgrade* GetActiveUpgrade() const override { return m_active; }

    // Brings all children in line with the two records. It can be called any number of times: an
    // optional child is created if it is needed and absent, reused if present, and destroyed once
    // its condition no longer holds.
    void Rebuild() override {
        // Either record can supply the definition. The owned item is asked first, and the active
        // upgrade matters when the last item is used up but its effect still runs. With neither,
        // the entry is left as it was.
        const Content::CGuildUpgradeDef* def = m_tech ? m_tech->GetUpgradeDef()
                                                      : (m_active ? m_active->GetUpgradeDef() : nullptr);
        if (!def)
            return;
        const FrameId self = ThisFrame();
        if (auto* image = GuildObject<SimpleImage::CSimpleImageFrame>(Child(GUILD_TECH_ITEM_CHILD_ICON));
            image && def->GetFileIcon().str)
            image->SetImage(def->GetFileIcon().str, {64.0f, 64.0f});
        uint32_t name = 0, description = 0;
        def->GetTextName(&name);
        def->GetTextDescription(&description);
        // A text id of 0 means the definition has no such text; the control is then emptied rather
        // than left with its earlier words.
        CtlTextSetText(Child(GUILD_TECH_ITEM_CHILD_NAME), name ? ContentTextToString(name) : u"");
        CtlTextSetText(Child(GUILD_TECH_ITEM_CHILD_DESCRIPTION), description ? ContentTextToString(description) : u"");
        const uint32_t type = def->GetUpgradeType();
        // This relies on GUILD_UPGRADE_TYPE_UNLOCK being the highest known type. An entry of a
        // higher type gets its icon and texts but no button, time or count.
        if (type > GuildClient::GUILD_UPGRADE_TYPE_UNLOCK)
            return;
        // A boost or consumable offers the button while one is owned and none is running: with 3
        // held and one active the button is absent, and it returns when the active one has ended.
        // A queue outsource upgrade has the button in either case, and MayActivate alone decides
        // whether it can be pressed.
        const bool activatable = type == GuildClient::GUILD_UPGRADE_TYPE_QUEUE_OUTSOURCE ||
                                 ((type == GuildClient::GUILD_UPGRADE_TYPE_BOOST ||
                                   type == GuildClient::GUILD_UPGRADE_TYPE_CONSUMABLE) &&
                                  m_tech && !m_active);
        FrameId button = Child(GUILD_TECH_ITEM_CHILD_ACTIVATE);
        if (activatable) {
            if (!button)
                button = FrameCreate(self, 0x30, GUILD_TECH_ITEM_CHILD_ACTIVATE, CtlBtnStandardProc,
                                     TextEncodeId(TEXT_ACTIVATE));
            FrameSendMsg(button, CTL_BTN_MSG_SET_LABEL, TextEncodeId(TEXT_ACTIVATE), 0);
            // This is asked again on each Rebuild, which is why a change of the player's own role
            // leads back here through OnRoleChanged.
            FrameEnable(button, MayActivate());
        } else if (button) {
            FrameDestroy(button);
        }
        FrameId time = Child(GUILD_TECH_ITEM_CHILD_TIME);
        if (m_active) {
            // An existing time control is kept and its countdown started afresh from the remaining
            // time, so repeated rebuilds do not pile up controls.
            if (!time)
                time = FrameCreate(self, 0xB0, GUILD_TECH_ITEM_CHILD_TIME, &CSimpleTime::Proc,
                                   static_cast<ITFrameNotify*>(this));
            if (auto* countdown = GuildObject<CSimpleTime>(time)) {
                countdown->SetTextStyle(11);
                countdown->SetDisplayType(SIMPLE_TIME_DISPLAY_CLOCK);
                countdown->StartCountdown(m_active->GetRemainingMs());
                // The two kinds differ in their tooltip alone. An active upgrade of another type
                // gets the countdown without a tooltip set here.
                if (type == GuildClient::GUILD_UPGRADE_TYPE_BOOST)
                    countdown->SetTooltipText(TextEncodeId(TEXT_BOOST_TIME));
                else if (type == GuildClient::GUILD_UPGRADE_TYPE_CONSUMABLE)
                    countdown->SetTooltipText(TextEncodeId(TEXT_CONSUMABLE_TIME));
            }
        } else if (time) {
            FrameDestroy(time);
        }
        FrameId count = Child(GUILD_TECH_ITEM_CHILD_COUNT);
        // The count belongs to consumables that are still owned. Other types show no number even
        // when several are held.
        if (type == GuildClient::GUILD_UPGRADE_TYPE_CONSUMABLE && m_tech) {
            if (!count) {
                count = FrameCreate(self, 0x30, GUILD_TECH_ITEM_CHILD_COUNT, CtlTextTooltipProc, nullptr);
                CtlSetMsg93(count, 11);
            }
            // The same number fills parameter 1 of both the label and its tooltip, so it is read
            // once and the two cannot disagree.
            const uint32_t held = m_tech->GetTechCount();
            FrameSendMsg(count, CTL_TEXT_MSG_SET_CODED_TEXT, TextEncodeIdArgs(TEXT_COUNT, {TextParamNumber(1, held)}), 0);
            CtlSetMsg92(count, TextEncodeIdArgs(TEXT_COUNT_TOOLTIP, {TextParamNumber(1, held)}));
        } else if (count) {
            FrameDestroy(count);
        }
        // Children may have appeared, vanished or changed their text, any of which can alter the
        // size that NativeSize reports.
        FrameInvalidateLayout(self);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }
    // Measures the right column first, because the texts wrap in what it leaves over. The 63 is
    // the icon's 48 plus the three gaps of 5 that Layout takes: left edge, after the icon and
    // right edge. With 300 available and a column 80 wide, the texts are measured at 300 - 143 =
    // 157.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const float w = query->availableWidth;
        Vec2 column = {0.0f, 0.0f};
        // Widths combine by maximum and heights by sum. A child that does not exist measures 0 by
        // 0 and so adds nothing. With a column 46 high, a name of 16 and a description of 40, the
        // height is max(48, 46, 56) + 17 = 73.
        for (int32_t code : {GUILD_TECH_ITEM_CHILD_COUNT, GUILD_TECH_ITEM_CHILD_ACTIVATE, GUILD_TECH_ITEM_CHILD_TIME}) {
            const Vec2 size = GuildMeasure(Child(code), w, query->availableHeight);
            column = {std::max(column.x, size.x), column.y + size.y};
        }
        const float textWidth = w - (column.x + 63.0f);
        const Vec2 name = GuildMeasure(Child(GUILD_TECH_ITEM_CHILD_NAME), textWidth, 0);
        const Vec2 description = GuildMeasure(Child(GUILD_TECH_ITEM_CHILD_DESCRIPTION), textWidth, 0);
        *query->nativeSize = {column.x + 63.0f + std::max(name.x, description.x),
                              std::max({ICON_SHOWN, column.y, name.y + description.y}) + 17.0f};
        return 0;
    }
    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.childCode != GUILD_TECH_ITEM_CHILD_ACTIVATE || rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        // The guild and the permission are asked again at the click, since either may have changed
        // after the button was last enabled.
        GuildClient::IGuild* guild = GuildDialog::GuildRepresented();
        if (guild && m_tech && guild->CanActivateTechItem(m_tech))
            guild->ActivateTechItem(m_tech);
    }
    // Places the icon at the left, then the optional children at the right, and gives the name and
    // description what remains between them.
    void Layout(const FrameLayoutRec& rec) {
        RectF margins = {rec.content.x0 + 5.0f, rec.content.y0 + 5.0f, rec.content.x1 - 5.0f, rec.content.y1 - 5.0f};
        GuildPlace(Child(GUILD_TECH_ITEM_CHILD_ICON), 0x86, &margins, ICON_SHOWN, ICON_SHOWN);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 5.0f);
        float column = 0.0f;
        for (auto [code, flags] : {std::pair{GUILD_TECH_ITEM_CHILD_COUNT, 0x18u}, std::pair{GUILD_TECH_ITEM_CHILD_ACTIVATE, 9u},
                                   std::pair{GUILD_TECH_ITEM_CHILD_TIME, 9u}}) {
            // Each optional child is placed in a fresh copy of the margins, so placing one does
            // not shift the next; their flags set them apart. The shared margins stay untouched
            // until the widest child is known.
            RectF corner = margins;
            column = std::max(column, GuildMeasure(Child(code), margins.x1 - margins.x0, 0).x);
            GuildPlace(Child(code), flags, &corner);
        }
        // Taking the column's width off the right keeps the texts from running underneath the
        // button, the time and the count.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, column);
        GuildPlace(Child(GUILD_TECH_ITEM_CHILD_NAME), 0x114, &margins);
        GuildPlace(Child(GUILD_TECH_ITEM_CHILD_DESCRIPTION), 0x14, &margins);
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    bool MayActivate() const {
        const GuildClient::IGuild* guild = GuildDialog::GuildRepresented();
        // Only an owned item can be activated; an active one without it cannot.
        return guild && m_tech && guild->CanActivateTechItem(m_tech);
    }

    // Both records are borrowed from the guild and either may be null. The list replaces them
    // through Update while a record is being removed, so an entry must not keep using one after
    // that notification.
    const GuildClient::IActiveUpgrade* m_active = nullptr;
    const GuildClient::ITechInventoryItem* m_tech = nullptr;
};

// ----------------------------------------------------------------------------

class ITechInventoryList {
public:
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;

protected:
    ~ITechInventoryList() = default;
};

// The page with the sections and the footer. It holds no copy of the inventory: each notification
// makes it look the affected definition up again, so the entries follow the guild's own records.
class CTechInventoryList final : public TFrame<CTechInventoryList, ITechInventoryList>,
                                 public GuildDialog::CGuildFollower {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        // A section's number is its child code, which is how Section finds it again and how the
        // layout loops reach it.
        for (uint32_t section = 0; section < GUILD_TECH_SECTIONS; ++section)
            CtlCollapsibleCreate(ThisFrame(), 0x130, static_cast<int32_t>(section), 0x30, CtlStripedListProc, nullptr,
                                 TextEncodeId(TEXT_SECTION_FIRST + section));
        // The footer takes code 3, directly after the section codes 0 to 2 that GuildTechSection
        // gives out, so the loops over 0 to 3 place it last.
        GuildCreateText(ThisFrame(), 0x30, 3, TextEncodeId(TEXT_FOOTER), 5);
    }
    void SetGuild(GuildClient::IGuild* guild) override {
        if (guild == m_guild)
            return;
        // The guild has to be followed before the rebuild, because Rebuild reads m_guild. A null
        // guild leaves the sections cleared and empty.
        Follow(guild);
        Rebuild();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        RectF margins = rec ? rec->content : RectF{};
        // Stacks the children from the top with a gap of 5 above each. Placing a child uses up its
        // part of the margins, so the order of the codes is the order on screen.
        for (int32_t code = 0; code <= 3; ++code) {
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 5.0f);
            GuildPlace(FrameGetChild(ThisFrame(), code), 0x130, &margins);
        }
    }
    // Must agree with the stacking in FrameMessage: one gap of 5 for each child. Heights of 100,
    // 60, 40 and 20 give 220 + 20 = 240. The width is whatever is available.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        float height = 0.0f;
        for (int32_t code = 0; code <= 3; ++code)
            height += GuildMeasure(FrameGetChild(ThisFrame(), code), query->availableWidth, 0).y + 5.0f;
        *query->nativeSize = {query->availableWidth, height};
        return 0;
    }

    // Just the definition is passed on. Update finds the records itself, so the same path serves
    // an upgrade that already has an entry and one that has none.
    void OnActiveUpgradeAdded(GuildClient::IGuild* guild, GuildClient::IActiveUpgrade* upgrade) override {
        if (Ours(guild) && upgrade)
            Update(upgrade->GetUpgradeDef());
    }
    void OnActiveUpgradeExpired(GuildClient::IGuild* guild, GuildClient::IActiveUpgrade* upgrade) override {
        if (!Ours(guild) || !upgrade)
            return;
        // The record goes away after this call: it is no longer counted.
        m_leaving = upgrade;
        Update(upgrade->GetUpgradeDef());
        // The mark holds for this one call. Left set, it would make Update ignore a later record
        // that happened to have the same address.
        m_leaving = nullptr;
    }
    // Another member's role does not matter here; the player's own can change what may be
    // activated. The records stay the same, so the entries are rebuilt in place without a lookup
    // or a new sort.
    void OnRoleChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) override {
        if (!Ours(guild) || !role || role != GuildDialog::GuildOwnRole())
            return;
        for (uint32_t section = 0; section < GUILD_TECH_SECTIONS; ++section)
            GuildDialog::GuildForEachItem(Section(section), [](FrameId item, int32_t) {
                if (CTechInventoryItem* entry = GuildObject<CTechInventoryItem>(item))
                    entry->Rebuild();
            });
    }
    void OnTechItemAdded(GuildClient::IGuild* guild, GuildClient::ITechInventoryItem* item) override {
        if (Ours(guild) && item)
            Update(item->GetUpgradeDef());
    }
    void OnTechItemRemoved(GuildClient::IGuild* guild, const Content::CGuildUpgradeDef* def) override {
        if (!Ours(guild))
            return;
        // Marks the definition as no longer owned for the length of Update, whatever FindTechItem
        // still answers during the notification. The entry may survive if the upgrade is running.
        m_removedTech = def;
        Update(def);
        m_removedTech = nullptr;
    }
    // The previous value is not needed, as the entry reads the current count from the item when it
    // is rebuilt.
    void OnTechItemChanged(GuildClient::IGuild* guild, GuildClient::ITechInventoryItem* item, uint32_t previous) override {
        (void)previous;
        if (Ours(guild) && item)
            Update(item->GetUpgradeDef());
    }

    // The frame list inside a section's collapsible, or 0 when the collapsible is missing. This is
    // the list that holds the entries, not the child frame itself.
    FrameId Section(uint32_t section) const {
        const FrameId collapsible = FrameGetChild(ThisFrame(), static_cast<int32_t>(section));
        return collapsible ? CtlCollapsibleGetContentFrame(collapsible) : 0;
    }

private:
    // Active entries first, the soonest ending first; the others after them.
    static int32_t Sort(FrameId a, FrameId b) {
        const CTechInventoryItem* first = GuildObject<CTechInventoryItem>(a);
        const CTechInventoryItem* second = GuildObject<CTechInventoryItem>(b);
        const GuildClient::IActiveUpgrade* x = first ? first->GetActiveUpgrade() : nullptr;
        const GuildClient::IActiveUpgrade* y = second ? second->GetActiveUpgrade() : nullptr;
        // A result above 0 puts a after b; 0 stands for both before and equal. An inactive a goes
        // after an active b, and two inactive entries are left equal. With 90000 ms left against
        // 30000 ms the result is 1, so the one ending sooner comes first.
        if (!x)
            return y != nullptr;
        return y && x->GetRemainingMs() > y->GetRemainingMs();
    }

    // Makes the entry of one definition match the guild's current state, whichever event led here.
    // Without a guild, its influence or a definition it does nothing.
    void Update(const Content::CGuildUpgradeDef* def) {
        const GuildClient::IInfluence* influence = m_guild ? m_guild->GetInfluence() : nullptr;
        if (!def || !influence)
            return;
        const uint32_t type = def->GetUpgradeType();
        const uint32_t section = GuildTechSection(type);
        if (section == GUILD_TECH_SECTION_NONE) {
            // Research levels are a known type that simply has no section, so they pass silently;
            // other types without one are logged.
            if (type != GuildClient::GUILD_UPGRADE_TYPE_RESEARCH_LEVEL)
                LogPrintf(LOG_ERROR, "Ui: guild upgrade %u has an upgrade type %u the inventory does not know",
                          def->GetDataId(), type);
            return;
        }
        // The two marks hide a record that is just being removed. An unset mark changes nothing:
        // def is not null at this point, and an active record equal to a null m_leaving is already
        // null.
        const GuildClient::ITechInventoryItem* tech = def == m_removedTech ? nullptr : influence->FindTechItem(def);
        const GuildClient::IActiveUpgrade* active = influence->FindActiveUpgrade(def);
        if (active == m_leaving)
            active = nullptr;
        const FrameId list = Section(section);
        // The definition's data id is the entry's code, so a definition has one entry in its
        // section even when it is both owned and active.
        const int32_t code = static_cast<int32_t>(def->GetDataId());
        FrameId item = CtlFrameListGetItemFrameId(list, code);
        // A running boost stays listed after the last one was used, so its time can be seen. A
        // consumable goes away as soon as none is owned, even while its effect runs.
        const bool shown = tech || (active && type != GuildClient::GUILD_UPGRADE_TYPE_CONSUMABLE);
        if (!shown) {
            if (item)
                FrameDestroy(item);
            return;
        }
        if (!item)
            item = CtlFrameListAddItem(list, 0x30, code, &CTechInventoryItem::Proc, nullptr);
        CTechInventoryItem* entry = GuildObject<CTechInventoryItem>(item);
        if (!entry)
            return;
        // Both records are set on each pass, null included, so that an entry does not hold on to
        // one that has ended. Rebuild reads them and has to come after.
        entry->SetActiveUpgrade(active);
        entry->SetTechItem(tech);
        entry->Rebuild();
        // Sorting compares the active records, so the entry can be moved to its place once the new
        // one is set.
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_RESORT_ITEM, code, 0);
    }

    // Clears the sections and fills them from the guild. Sort is detached during the filling,
    // since Update asks for a re-sort after each entry and would otherwise run it against
    // half-filled lists.
    void Rebuild() {
        for (uint32_t section = 0; section < GUILD_TECH_SECTIONS; ++section) {
            FrameSendMsg(Section(section), CTL_FRAME_LIST_MSG_CLEAR, 0, 0);
            CtlFrameListSetSortHandler(Section(section), nullptr);
        }
        if (const GuildClient::IInfluence* influence = m_guild ? m_guild->GetInfluence() : nullptr) {
            uint32_t index = 0;
            while (const GuildClient::ITechInventoryItem* tech = influence->EnumTechInventory(&index))
                Update(tech->GetUpgradeDef());
            // The enumeration advances the index, so the second walk has to start from 0 again.
            // This walk brings in upgrades that run but are no longer owned; those already listed
            // are merely updated.
            index = 0;
            while (const GuildClient::IActiveUpgrade* active = influence->EnumActiveUpgrades(&index))
                Update(active->GetUpgradeDef());
        }
        for (uint32_t section = 0; section < GUILD_TECH_SECTIONS; ++section)
            CtlFrameListSetSortHandler(Section(section), Sort);
    }

    // Set just while the matching notification is handled, and null at other times.
    const GuildClient::IActiveUpgrade* m_leaving = nullptr;
    const Content::CGuildUpgradeDef* m_removedTech = nullptr;
};

// ----------------------------------------------------------------------------

class CTechInventory final : public TFrame<CTechInventory, ITechInventory>, public GuildDialog::CGuildTextNotifyNone {
public:
    // Child 0 is the title and child 1 the view; the layout and List depend on these codes. The
    // list is created as the view's page 0.
    void Create(const FrameParam* createParam) {
        (void)createParam;
        GuildCreateText(ThisFrame(), 0x90, 0, TextEncodeId(TEXT_TITLE), 9, static_cast<ICtlTextNotify*>(this));
        const FrameId view = FrameCreate(ThisFrame(), 0x5030, 1, CtlViewSkinProc, nullptr);
        if (view)
            CtlViewSetPage(view, 0, &CTechInventoryList::Proc, nullptr);
    }
    // The guild is not stored here. If the page does not exist, the call has no effect and the
    // guild has to be set again later.
    void SetGuild(GuildClient::IGuild* guild) override {
        if (CTechInventoryList* list = List())
            list->SetGuild(guild);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        RectF margins = rec ? rec->content : RectF{};
        // The title is placed first and uses up its height, so after the gap the view receives the
        // rest.
        GuildPlace(FrameGetChild(ThisFrame(), 0), 0x114, &margins);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 5.0f);
        GuildPlace(FrameGetChild(ThisFrame(), 1), 0x160, &margins);
    }


    // Goes through the view to its page. The cast is unchecked and holds because Create installs
    // no other class as the page.
    CTechInventoryList* List() const {
        const FrameId view = FrameGetChild(ThisFrame(), 1);
        return view ? GuildObject<CTechInventoryList>(CtlViewGetPageFrameId(view)) : nullptr;
    }
};

int32_t GuildTechInventoryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CTechInventory::Proc(hdr, p1, p2);
}
// The frame must be one run by GuildTechInventoryProc, since its object is cast without a check; 0
// gives null.
ITechInventory* GuildTechInventoryFromFrame(FrameId frame) {
    return GuildObject<CTechInventory>(frame);
}
// Returns 0 if the inventory, its page or the section is missing. The section number is the one
// GuildTechSection returns.
FrameId GuildTechInventoryGetSection(FrameId inventory, uint32_t section) {
    const CTechInventory* t = GuildObject<CTechInventory>(inventory);
    const CTechInventoryList* list = t ? t->List() : nullptr;
    return list ? list->Section(section) : 0;
}

}  // namespace Ui::GuildInfluence
