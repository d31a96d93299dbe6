/*
 * Shows a guild's upgrade queue as a list and lets permitted members reorder it, remove entries
 * and boost the running ones. The queue frame holds an inset view, which carries the header with
 * the edit, accept and cancel buttons and the list with one item per upgrade. Header and items
 * report clicks to the queue through notify interfaces. Moves and removals change only the
 * positions held by the items until accept sends them to the guild as one order; cancel fills the
 * list again from the guild. Positions count from 1 in the items and from 0 in the order that is
 * sent.
 */
#include "Game/Ui/Widgets/Guild/GuildQueue.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Guild/GdShared.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <numbers>
#include <cmath>

namespace Ui::GuildInfluence {

using GuildDialog::GuildCreateText;
using GuildDialog::GuildObject;
using GuildDialog::GuildRepresented;

namespace {

constexpr uint32_t TEXT_TITLE = 173621;
constexpr uint32_t TEXT_EDIT_TOOLTIP = 146501;
constexpr uint32_t TEXT_BOOST_TOOLTIP = 59878;
constexpr uint32_t SOUND_BOOST = 64;
// BIT_DIRTY and BIT_EDIT_MODE share a value but never meet: the first is used in the queue's
// m_flags, the second in the item's.
constexpr uint32_t BIT_DIRTY = 1;
constexpr uint32_t BIT_EDIT_MODE = 1;
constexpr float BUTTON_SIZE = 16.0f;
// The most the queue asks for; NativeSize cuts both down to the space available.
constexpr float NATIVE_WIDTH = 300.0f;
constexpr float NATIVE_HEIGHT = 400.0f;

constexpr uint32_t ART_ACCEPT[4] = {356268, 356269, 356269, 356269};
constexpr uint32_t ART_CANCEL[4] = {356266, 356267, 356267, 356267};
constexpr uint32_t ART_EDIT[4] = {356272, 356273, 356273, 356273};
constexpr uint32_t ART_BOOST[4] = {356276, 356278, 356278, 356277};
constexpr uint32_t ART_REMOVE[4] = {356270, 356271, 356271, 356271};
constexpr uint32_t ART_ARROW[4] = {356274, 356275, 356275, 356275};

FrameId CreateIconButton(FrameId parent, int32_t childCode, const uint32_t art[4]) {
    return GuildDialog::GuildCreateIconButton(parent, childCode, art, BUTTON_SIZE);
}

// Looks the child up by its code on each call, so layouts keep no frame ids that could go stale
// when buttons are created and destroyed.
void PlaceChild(FrameId parent, int32_t code, uint32_t flags, RectF* margins, float width = 0, float height = 0) {
    GuildDialog::GuildPlace(FrameGetChild(parent, code), flags, margins, width, height);
}

}  // namespace

// Works out what one boost gives: a quarter of the build time, or what is left if that is less.
// With a build time of 28800 s, a cost of 100 and 3600 s remaining, the quarter is 7200, so
// seconds is 3600, cost is 10 * 100 * 3600 / 28800 = 125 and percent is 12. A null definition
// gives all zeros.
GuildBoost GuildConstBoost(const Content::CGuildUpgradeDef* def, uint32_t remainingMs) {
    GuildBoost boost = {0, 0, 0};
    if (!def)
        return boost;
    // A negative build time counts as 0, which keeps the later conversions to unsigned from
    // turning it into a huge number.
    const int64_t buildSeconds = std::max<int64_t>(ContentTimeToSeconds(static_cast<int64_t>(def->GetBuildTime())), 0);
    // Both divisions drop the remainder: with less than a second remaining, or a build time under
    // 4 seconds, the result is 0.
    boost.seconds = static_cast<uint32_t>(std::min<int64_t>(buildSeconds / 4, remainingMs / 1000));
    // A definition without a build time has nothing to boost.
    if (buildSeconds == 0)
        return boost;
    // Computed in double, so the product cannot overflow an integer before the division. The next
    // step rounds it and caps it at the largest 32-bit value.
    const double cost = 10.0 * def->GetCost() * boost.seconds / static_cast<double>(buildSeconds);
    boost.cost = cost <= 0.0 ? 0 : static_cast<uint32_t>(std::min(std::llround(cost), static_cast<long long>(UINT32_MAX)));
    // The factor is 64 bits wide so that the product is too. The quarter limit keeps the result at
    // 25 or less.
    boost.percent = static_cast<uint32_t>(boost.seconds * 100ull / static_cast<uint64_t>(buildSeconds));
    // Raises 0 to 1, so a long build near its end does not show a boost of 0 percent.
    if (boost.percent < 2)
        boost.percent = 1;
    return boost;
}

// ----------------------------------------------------------------------------

class CGuildUpgradeQueueHeader final : public TFrame<CGuildUpgradeQueueHeader, IGuildUpgradeQueueHeader> {
public:
    uint32_t GetState() const override { return m_state; }

    // Sets the notify first, because SetState at the end already reports to it. The buttons must
    // also exist by then, since SetState shows and hides them.
    void Create(const FrameParam* createParam) {
        if (createParam)
            SetNotify(createParam->As<void>());
        const FrameId self = ThisFrame();
        CreateIconButton(self, GUILD_QUEUE_HEADER_CHILD_ACCEPT, ART_ACCEPT);
        CreateIconButton(self, GUILD_QUEUE_HEADER_CHILD_CANCEL, ART_CANCEL);
        const FrameId edit = CreateIconButton(self, GUILD_QUEUE_HEADER_CHILD_EDIT, ART_EDIT);
        FrameSendMsg(edit, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(TEXT_EDIT_TOOLTIP), 0);
        // m_state starts as NONE, so this first call passes SetState's test for an unchanged state
        // and gives the buttons their first visibility.
        SetState(GUILD_QUEUE_STATE_VIEWING);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        Vec2 size = {0.0f, 0.0f};
        // Hidden buttons take no room, so the size follows the state. Two shown buttons of 16 by
        // 16 give 2 * (16 + 3) = 38 by 16, a single one gives 19 by 16.
        for (int32_t code : {0, 1, 2}) {
            const FrameId child = FrameGetChild(ThisFrame(), code);
            if (!child || !FrameIsShown(child))
                continue;
            const Vec2 c = FrameMeasureNativeSize(child, {query->availableWidth, query->availableHeight});
            size.x += c.x + 3.0f;
            size.y = std::max(size.y, c.y);
        }
        *query->nativeSize = size;
        return 0;
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        IGuildUpgradeQueueHeaderNotify* notify = Notify();
        switch (rec.childCode) {
            case GUILD_QUEUE_HEADER_CHILD_EDIT:
                SetState(GUILD_QUEUE_STATE_EDITING);
                break;
            // OnAccept has to come before the state change: leaving the editing state makes the
            // queue clear its dirty flag, and without that flag it would send nothing.
            case GUILD_QUEUE_HEADER_CHILD_ACCEPT:
                if (notify)
                    notify->OnAccept();
                SetState(GUILD_QUEUE_STATE_VIEWING);
                break;
            // The queue rebuilds while the header still says editing, so the new items start in
            // edit mode. The state change that follows switches them back.
            case GUILD_QUEUE_HEADER_CHILD_CANCEL:
                if (notify)
                    notify->OnCancel();
                SetState(GUILD_QUEUE_STATE_VIEWING);
                break;
            default:
                break;
        }
    }
    // Puts the shown buttons in a row from the right with a gap of 3 before each. A hidden button
    // is skipped before the gap is taken, so it leaves no hole.
    void Layout(const FrameLayoutRec& rec) {
        RectF margins = rec.content;
        for (int32_t code : {0, 1, 2}) {
            const FrameId child = FrameGetChild(ThisFrame(), code);
            ASSERTMSG(child, "frameId");
            if (!child || !FrameIsShown(child))
                continue;
            FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, 3.0f);
            PlaceChild(ThisFrame(), code, 0x8A, &margins);
        }
    }

private:
    // The queue has several base classes, so it must hand itself over as this very interface for
    // the cast back to hold.
    IGuildUpgradeQueueHeaderNotify* Notify() const { return static_cast<IGuildUpgradeQueueHeaderNotify*>(GetNotify()); }

    // Stores the new state before telling the owner, because the queue reads it back through
    // GetState while it handles OnStateChanged. Setting the current state again does nothing and
    // sends no notification.
    void SetState(uint32_t state) {
        if (state == m_state)
            return;
        const uint32_t old = m_state;
        m_state = state;
        const bool editing = state == GUILD_QUEUE_STATE_EDITING;
        FrameShow(FrameGetChild(ThisFrame(), GUILD_QUEUE_HEADER_CHILD_ACCEPT), editing);
        FrameShow(FrameGetChild(ThisFrame(), GUILD_QUEUE_HEADER_CHILD_CANCEL), editing);
        FrameShow(FrameGetChild(ThisFrame(), GUILD_QUEUE_HEADER_CHILD_EDIT), !editing);
        FrameInvalidateLayout(ThisFrame());
        if (IGuildUpgradeQueueHeaderNotify* notify = Notify())
            notify->OnStateChanged(old);
    }

    uint32_t m_state = GUILD_QUEUE_STATE_NONE;
};

// ----------------------------------------------------------------------------

class CGuildUpgradeQueueItem final : public TFrame<CGuildUpgradeQueueItem, IGuildUpgradeQueueItem>,
                                     public GuildDialog::CGuildFollower {
public:
    // Follows the represented guild from the start; the rights checks below go through m_guild and
    // refuse while it is null.
    CGuildUpgradeQueueItem() { Follow(GuildRepresented()); }

    void Create(const FrameParam* createParam) {
        (void)createParam;
        // Registered for every item, running or not. The first Tick of one that is not running
        // takes the registration back.
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }

    uint32_t GetQueueIndex() const override { return m_queueIndex; }
    GuildClient::IUpgradeQueued* GetUpgrade() const override { return m_upgrade; }
    void SetEditMode(bool editing) override {
        m_flags = editing ? (m_flags | BIT_EDIT_MODE) : (m_flags & ~BIT_EDIT_MODE);
        UpdateEditButtons();
    }
    // The item only borrows the record: it neither frees it nor keeps it alive, and
    // OnUpgradeDequeued drops the pointer in time.
    void SetUpgrade(GuildClient::IUpgradeQueued* upgrade) override {
        m_upgrade = upgrade;
        Rebuild();
    }
    // The position counts from 1. The arrows depend on it, so they are checked again on each
    // change.
    void SetQueueIndex(uint32_t index) override {
        m_queueIndex = index;
        UpdateEditButtons();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_ADVANCE)
            Tick();
        else
            WidgetRouteChildAndLayout(this, msgId, p1);
    }
    // Adds up the parts with a border of 5 on all sides. Outside edit mode, a time of 40 by 14, a
    // name of 100 by 14 and a bar 12 high give a width of 40 + 100 + 10 = 150 and a height of 14 +
    // 12 + 5 + 10 = 41. The bar's width is not counted, as it fills whatever row it gets.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 edit = EditColumn(query->availableWidth, query->availableHeight);
        const float w = query->availableWidth - edit.x - 10.0f;
        const float h = query->availableHeight - 10.0f;
        const Vec2 time = Measure(GUILD_QUEUE_ITEM_CHILD_TIME, w, h);
        // The name shares its row with the time, so it is measured against the width the time
        // leaves over.
        const Vec2 name = Measure(GUILD_QUEUE_ITEM_CHILD_NAME, w - time.x, h);
        const Vec2 bar = Measure(GUILD_QUEUE_ITEM_CHILD_PROGRESS, w, h);
        float height = std::max(time.y, name.y);
        if (Child(GUILD_QUEUE_ITEM_CHILD_PROGRESS))
            height += bar.y + 5.0f;
        *query->nativeSize = {time.x + name.x + edit.x + 10.0f, std::max(height, edit.y) + 10.0f};
        return 0;
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        IGuildUpgradeQueueItemNotify* notify = Notify();
        ASSERTMSG(notify, "notifyInterface");
        if (!notify)
            return;
        // The queue may destroy this item: nothing of it is used after.
        switch (rec.childCode) {
            case GUILD_QUEUE_ITEM_CHILD_REMOVE:
                notify->RemoveItem(ThisFrame());
                return;
            case GUILD_QUEUE_ITEM_CHILD_LATER:
                notify->MoveLater(ThisFrame());
                return;
            case GUILD_QUEUE_ITEM_CHILD_EARLIER:
                notify->MoveEarlier(ThisFrame());
                return;
            case GUILD_QUEUE_ITEM_CHILD_BOOST:
                // A boost goes straight to the guild and does not wait for accept, unlike the
                // moves and removals, which the queue collects.
                if (GuildClient::IGuild* guild = GuildRepresented()) {
                    guild->BoostUpgradeTime(m_upgrade);
                    AuPlayUiSound(SOUND_BOOST);
                }
                return;
            default:
                return;
        }
    }

    // Places parts from the outside in, each step shrinking the margins for the next: edit
    // buttons, then boost and bar, then the name in what remains. Changing the order changes which
    // part gets the space.
    void Layout(const FrameLayoutRec& rec) {
        const FrameId self = ThisFrame();
        RectF margins = {rec.content.x0 + 5.0f, rec.content.y0 + 5.0f, rec.content.x1 - 5.0f, rec.content.y1 - 5.0f};
        if (m_flags & BIT_EDIT_MODE) {
            PlaceChild(self, GUILD_QUEUE_ITEM_CHILD_REMOVE, 0x86, &margins);
            // Both arrows start from a copy of the same margins, so that they share one column.
            // The real margins shrink just once afterwards, by the wider arrow.
            RectF column = margins;
            PlaceChild(self, GUILD_QUEUE_ITEM_CHILD_EARLIER, 0x14, &column);
            column = margins;
            PlaceChild(self, GUILD_QUEUE_ITEM_CHILD_LATER, 0x05, &column);
            const float arrows = std::max(Measure(GUILD_QUEUE_ITEM_CHILD_EARLIER, 0, 0).x,
                                          Measure(GUILD_QUEUE_ITEM_CHILD_LATER, 0, 0).x);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, arrows);
        }
        if (Child(GUILD_QUEUE_ITEM_CHILD_PROGRESS)) {
            // The bar's height is needed first because it also sets both sides of the boost
            // button, which makes that a square.
            const float h = Measure(GUILD_QUEUE_ITEM_CHILD_PROGRESS, margins.x1 - margins.x0, 0).y;
            PlaceChild(self, GUILD_QUEUE_ITEM_CHILD_BOOST, 0x89, &margins, h, h);
            PlaceChild(self, GUILD_QUEUE_ITEM_CHILD_PROGRESS, 0x121, &margins);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, h);
            PlaceChild(self, GUILD_QUEUE_ITEM_CHILD_TIME, 0x8A, &margins);
        }
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, 5.0f);
        PlaceChild(self, GUILD_QUEUE_ITEM_CHILD_NAME, 0x06, &margins);
    }

    // IGuildNotify
    void OnInfluenceChanged(GuildClient::IGuild* guild, int64_t previous) override {
        (void)previous;
        // More or less influence can change whether a boost is possible, so the guild is asked
        // again.
        if (Ours(guild))
            UpdateButtons();
    }
    void OnRoleChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) override {
        // Other ranks' changes are ignored, since the player's rights come from the player's own
        // rank.
        if (Ours(guild) && role && role == GuildDialog::GuildOwnRole())
            UpdateButtons();
    }
    void OnQueuedUpgradeChanged(GuildClient::IGuild* guild, GuildClient::IUpgradeQueued* upgrade) override {
        // Covers an upgrade that starts running while it is shown: Rebuild then adds the bar, the
        // countdown and the boost button.
        if (Ours(guild) && upgrade == m_upgrade)
            Rebuild();
    }
    void OnUpgradeDequeued(GuildClient::IGuild* guild, GuildClient::IUpgradeQueued* upgrade) override {
        // The queue rebuilds after this; the record goes away meanwhile.
        if (Ours(guild) && upgrade == m_upgrade)
            m_upgrade = nullptr;
    }

private:
    IGuildUpgradeQueueItemNotify* Notify() const { return static_cast<IGuildUpgradeQueueItemNotify*>(GetNotify()); }
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    // A missing or hidden child measures as zero, so callers can add up sizes without asking which
    // parts exist at the moment.
    Vec2 Measure(int32_t code, float w, float h) const {
        const FrameId child = Child(code);
        return child && FrameIsShown(child) ? FrameMeasureNativeSize(child, {w, h}) : Vec2{0.0f, 0.0f};
    }
    // The remove button stands beside the two arrows, which are stacked. With three shown buttons
    // of 16 by 16 the column is 32 wide and 32 high. Outside edit mode it takes no room.
    Vec2 EditColumn(float w, float h) const {
        if (!(m_flags & BIT_EDIT_MODE))
            return {0.0f, 0.0f};
        const Vec2 remove = Measure(GUILD_QUEUE_ITEM_CHILD_REMOVE, w, h);
        const Vec2 earlier = Measure(GUILD_QUEUE_ITEM_CHILD_EARLIER, w, h);
        const Vec2 later = Measure(GUILD_QUEUE_ITEM_CHILD_LATER, w, h);
        return {remove.x + std::max(earlier.x, later.x), std::max(remove.y, earlier.y + later.y)};
    }
    const Content::CGuildUpgradeDef* Def() const { return m_upgrade ? m_upgrade->GetUpgradeDef() : nullptr; }

    // Brings the child frames in line with the record. It can run any number of times on one item:
    // children that exist are reused, and only missing ones are created.
    void Rebuild() {
        ASSERTMSG(m_upgrade, "m_upgrade");
        const Content::CGuildUpgradeDef* def = Def();
        if (!def) {
            // The queue holds an upgrade the content lacks: it shows no entry.
            if (m_upgrade)
                LogPrintf(LOG_ERROR, "Ui: a queued guild upgrade has no definition (guildUpgradeDef)");
            return;
        }
        const FrameId self = ThisFrame();
        uint32_t nameId = 0;
        def->GetTextName(&nameId);
        FrameId name = Child(GUILD_QUEUE_ITEM_CHILD_NAME);
        if (!name)
            name = GuildCreateText(self, 0x30, GUILD_QUEUE_ITEM_CHILD_NAME, nullptr, 5);
        // Written on each pass, so an item given another upgrade does not keep the former name. An
        // id of 0 gives an empty name.
        CtlTextSetText(name, nameId ? ContentTextToString(nameId) : u"");
        if (m_upgrade->IsRunning()) {
            if (!Child(GUILD_QUEUE_ITEM_CHILD_BOOST))
                CreateIconButton(self, GUILD_QUEUE_ITEM_CHILD_BOOST, ART_BOOST);
            if (!Child(GUILD_QUEUE_ITEM_CHILD_PROGRESS))
                FrameCreate(self, 0x30, GUILD_QUEUE_ITEM_CHILD_PROGRESS, CtlProgressProc, nullptr);
            FrameId time = Child(GUILD_QUEUE_ITEM_CHILD_TIME);
            if (!time)
                time = FrameCreate(self, 0xB0, GUILD_QUEUE_ITEM_CHILD_TIME, &CSimpleTime::Proc,
                                   static_cast<ITFrameNotify*>(this));
            if (auto* countdown = GuildObject<CSimpleTime>(time)) {
                // Restarted from the record on each rebuild, so a boost or any other change to the
                // remaining time corrects the countdown.
                countdown->StartCountdown(m_upgrade->GetRemainingMs());
                countdown->SetTextStyle(3);
            }
            // Needed although Create registers too: Tick gives up the message while the upgrade is
            // not running, and a bar added later would otherwise stand still.
            FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        } else {
            // An upgrade that is not running has no progress to show, so these parts are
            // destroyed, not hidden; Layout takes a missing bar as the sign to skip the whole row.
            for (int32_t code : {GUILD_QUEUE_ITEM_CHILD_BOOST, GUILD_QUEUE_ITEM_CHILD_PROGRESS, GUILD_QUEUE_ITEM_CHILD_TIME})
                if (const FrameId child = Child(code))
                    FrameDestroy(child);
        }
        // A boost button created above has not been enabled or disabled yet.
        UpdateButtons();
        FrameInvalidateLayout(self);
    }

    // Running and waiting upgrades fall under separate rights, so a member may be able to edit one
    // kind and not the other.
    bool MayEdit(bool running) const {
        return m_guild && (running ? m_guild->CanEditActiveUpgrades() : m_guild->CanEditQueuedUpgrades());
    }

    // Creates the edit buttons that are wanted and missing and destroys those that are no longer
    // wanted; the rest stay untouched. Without an upgrade there is nothing to decide by, so
    // SetUpgrade has to come before SetEditMode and SetQueueIndex.
    void UpdateEditButtons() {
        if (!m_upgrade)
            return;
        const bool running = m_upgrade->IsRunning();
        struct Row {
            int32_t code;
            const uint32_t* art;
        };
        for (const Row& row : {Row{GUILD_QUEUE_ITEM_CHILD_REMOVE, ART_REMOVE}, Row{GUILD_QUEUE_ITEM_CHILD_LATER, ART_ARROW},
                               Row{GUILD_QUEUE_ITEM_CHILD_EARLIER, ART_ARROW}}) {
            // A running upgrade can be removed but not moved, so it gets no arrows.
            const bool wanted = (m_flags & BIT_EDIT_MODE) && (!running || row.code == GUILD_QUEUE_ITEM_CHILD_REMOVE) &&
                                MayEdit(running);
            const FrameId existing = Child(row.code);
            if (wanted && !existing) {
                const FrameId button = CreateIconButton(ThisFrame(), row.code, row.art);
                // One arrow art: the move-later arrow is the other turned round.
                if (button && row.code == GUILD_QUEUE_ITEM_CHILD_LATER)
                    CtlBtnIconSetRotation(button, std::numbers::pi_v<float>);
            }
            else if (!wanted && existing)
                FrameDestroy(existing);
        }
        // New arrows may have to be hidden at once, depending on the item's position.
        UpdateButtons();
        FrameInvalidateLayout(ThisFrame());
    }

    void UpdateButtons() {
        ASSERTMSG(m_upgrade, "m_upgrade");
        IGuildUpgradeQueueItemNotify* notify = Notify();
        if (!m_upgrade || !m_guild || !notify)
            return;
        // These buttons are optional, so each is looked up before use. Boost exists only while the
        // upgrade runs, the arrows only in edit mode.
        if (const FrameId boost = Child(GUILD_QUEUE_ITEM_CHILD_BOOST))
            FrameEnable(boost, m_guild->CanBoostUpgradeTime(m_upgrade));
        // Nothing can be moved past the end. In a list of 5, the item at position 5 has this arrow
        // hidden.
        if (const FrameId later = Child(GUILD_QUEUE_ITEM_CHILD_LATER))
            FrameShow(later, m_queueIndex != notify->GetItemCount());
        // Running upgrades stand ahead of the waiting ones and keep their places. With 2 of them
        // running, the item at position 3 is the first that waits and cannot go earlier.
        if (const FrameId earlier = Child(GUILD_QUEUE_ITEM_CHILD_EARLIER))
            FrameShow(earlier, m_queueIndex != notify->GetInProgressCount() + 1);
    }

    // Refreshes the boost tooltip and the progress bar on each advance. Both change without any
    // notification from the guild, simply because time passes.
    void Tick() {
        if (!m_upgrade || !m_upgrade->IsRunning()) {
            // Stops the ticks for an item that waits or has lost its record. Rebuild registers
            // again once the upgrade runs.
            FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
            return;
        }
        const Content::CGuildUpgradeDef* def = Def();
        if (!def)
            return;
        // Read once, so the tooltip and the bar agree within a tick. The offer stays the same
        // until less than a quarter of the build time remains, then it shrinks.
        const uint32_t remaining = m_upgrade->GetRemainingMs();
        const GuildBoost boost = GuildConstBoost(def, remaining);
        FrameSendMsg(Child(GUILD_QUEUE_ITEM_CHILD_BOOST), CTL_BTN_ICON_MSG_SET_TOOLTIP,
                     TextEncodeIdArgs(TEXT_BOOST_TOOLTIP,
                                      {TextParamNumber(1, boost.percent), TextParamNumber(2, boost.cost)}),
                     0);
        // The progress control is given 32-bit values, so a longer build time is cut to the
        // largest of them.
        const uint64_t build = std::min<uint64_t>(def->GetBuildTime(), UINT32_MAX);
        // Remaining time at or above the build time counts as no progress; the subtraction would
        // wrap below zero otherwise. With 60000 to build and 45000 remaining, the bar stands at
        // 15000 of 60000.
        const uint32_t done = remaining >= build ? 0 : static_cast<uint32_t>(build - remaining);
        CtlProgressSetValue(Child(GUILD_QUEUE_ITEM_CHILD_PROGRESS), done, static_cast<uint32_t>(build));
    }

    uint32_t m_flags = 0;
    // Counts from 1; 0 means that the queue has not given the item a position yet.
    uint32_t m_queueIndex = 0;
    // Borrowed from the guild, and null before SetUpgrade and after the record has been dequeued.
    GuildClient::IUpgradeQueued* m_upgrade = nullptr;
};

// ----------------------------------------------------------------------------

class CGuildUpgradeQueue final : public TFrame<CGuildUpgradeQueue, IGuildUpgradeQueue>,
                                 public GuildDialog::CGuildFollower,
                                 public IGuildUpgradeQueueHeaderNotify,
                                 public IGuildUpgradeQueueItemNotify {
public:

    void Create(const FrameParam* createParam) {
        (void)createParam;
        // The inset is child 0, the place where Header and List look for it. Without its object
        // neither header nor list is made, and Rebuild then returns at once.
        const FrameId inset = FrameCreate(ThisFrame(), 0x90, 0, &CInsetView::Proc, nullptr);
        CInsetView* view = GuildObject<CInsetView>(inset);
        if (!view)
            return;
        view->SetTitle(TextEncodeId(TEXT_TITLE));
        // A compact queue gets no header. It therefore cannot enter the editing state, as Editing
        // reads that from the header.
        if (!FrameTestStyles(ThisFrame(), GUILD_QUEUE_STYLE_COMPACT)) {
            const FrameId header = view->SetBarWidget(&CGuildUpgradeQueueHeader::Proc,
                                                      static_cast<IGuildUpgradeQueueHeaderNotify*>(this));
            ASSERTMSG(header, "frameId");
        }
        view->SetPage(0x30, 0x1000, CtlStripedListProc, nullptr);
    }

    void SetGuild(GuildClient::IGuild* guild) override {
        if (guild == m_guild)
            return;
        // Comes first because both calls below read m_guild.
        Follow(guild);
        Rebuild();
        UpdateHeader();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }
    // Asks for 300 by 400 or the space available, whichever is smaller: 250 by 600 available gives
    // 250 by 400.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {std::min(NATIVE_WIDTH, query->availableWidth),
                                  std::min(NATIVE_HEIGHT, query->availableHeight)};
        return 0;
    }

    // IGuildUpgradeQueueHeaderNotify
    void OnCancel() override { Rebuild(); }
    void OnAccept() override { SendOrder(); }
    void OnStateChanged(uint32_t oldState) override {
        // The pending changes end with the editing state, whether they were sent or dropped. This
        // runs after OnAccept, which still needs the flag.
        if (oldState == GUILD_QUEUE_STATE_EDITING)
            m_flags &= ~BIT_DIRTY;
        const bool editing = Editing();
        GuildDialog::GuildForEachItem(List(), [editing](FrameId item, int32_t) {
            if (IGuildUpgradeQueueItem* entry = GuildUpgradeQueueItemFromFrame(item))
                entry->SetEditMode(editing);
        });
    }

    // IGuildUpgradeQueueItemNotify
    uint32_t GetInProgressCount() override {
        uint32_t count = 0;
        // Counts the items in the list and not the guild's records, so changes that have not been
        // sent yet are included.
        GuildDialog::GuildForEachItem(List(), [&count](FrameId item, int32_t) {
            IGuildUpgradeQueueItem* entry = GuildUpgradeQueueItemFromFrame(item);
            ASSERTMSG(entry && entry->GetUpgrade(), "upgrade");
            count += entry && entry->GetUpgrade() && entry->GetUpgrade()->IsRunning();
        });
        return count;
    }
    uint32_t GetItemCount() override {
        uint32_t count = 0;
        GuildDialog::GuildForEachItem(List(), [&count](FrameId, int32_t) { ++count; });
        return count;
    }
    // Takes the item out of the list only; the guild hears of it when the order is sent without
    // that entry.
    void RemoveItem(FrameId item) override {
        IGuildUpgradeQueueItem* removed = GuildUpgradeQueueItemFromFrame(item);
        if (!removed)
            return;
        m_flags |= BIT_DIRTY;
        // Read before the frame is destroyed, because the item object goes with it.
        const uint32_t index = removed->GetQueueIndex();
        FrameDestroy(item);
        // Closes the gap so that positions stay consecutive: removing 2 from 1, 2, 3, 4 turns 3
        // into 2 and 4 into 3.
        GuildDialog::GuildForEachItem(List(), [index](FrameId other, int32_t) {
            IGuildUpgradeQueueItem* entry = GuildUpgradeQueueItemFromFrame(other);
            if (entry && entry->GetQueueIndex() > index)
                entry->SetQueueIndex(entry->GetQueueIndex() - 1);
        });
    }
    void MoveLater(FrameId item) override { Move(item, +1); }
    void MoveEarlier(FrameId item) override { Move(item, -1); }

    // IGuildNotify
    void OnRoleChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) override {
        (void)role;
        // The header depends on both edit rights, which are simply asked again whichever rank has
        // changed.
        if (Ours(guild))
            UpdateHeader();
    }
    void OnUpgradeQueued(GuildClient::IGuild* guild, GuildClient::IUpgradeQueued* upgrade) override {
        (void)upgrade;
        if (Ours(guild))
            Rebuild();
    }
    void OnUpgradeDequeued(GuildClient::IGuild* guild, GuildClient::IUpgradeQueued* upgrade) override {
        if (!Ours(guild))
            return;
        // The record goes away after this call: it is left out at once.
        m_dequeued = upgrade;
        Rebuild();
        // Cleared right after the rebuild: a later record could be placed at the same address and
        // would then be left out by mistake.
        m_dequeued = nullptr;
    }

    // Gives 0 for a compact queue or one without its inset, so callers test the result before
    // using it.
    FrameId Header() const {
        const CInsetView* view = GuildObject<CInsetView>(FrameGetChild(ThisFrame(), 0));
        return view ? view->GetBarWidget() : 0;
    }
    FrameId List() const {
        const CInsetView* view = GuildObject<CInsetView>(FrameGetChild(ThisFrame(), 0));
        return view ? view->GetPage() : 0;
    }

private:
    // The header's state is the only record of edit mode for the whole queue; no second flag could
    // disagree with it.
    bool Editing() const {
        const auto* header = GuildObject<CGuildUpgradeQueueHeader>(Header());
        return header && header->GetState() == GUILD_QUEUE_STATE_EDITING;
    }

    // Returns 1 when the first item belongs after the second, which puts low positions first. If
    // either object is missing, the pair is left as it is.
    static int32_t SortByIndex(FrameId a, FrameId b) {
        const IGuildUpgradeQueueItem* first = GuildUpgradeQueueItemFromFrame(a);
        const IGuildUpgradeQueueItem* second = GuildUpgradeQueueItemFromFrame(b);
        return first && second && first->GetQueueIndex() > second->GetQueueIndex();
    }

    // Throws all items away and makes them anew from the guild's queue. Moves and removals that
    // have not been sent are lost with them, which is exactly what cancel relies on.
    void Rebuild() {
        const FrameId list = List();
        if (!list)
            return;
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, 0, 0);
        // Sorting is off while the list fills, because an item is added before it has its position
        // and would be compared with 0.
        CtlFrameListSetSortHandler(list, nullptr);
        const GuildClient::IInfluence* influence = m_guild ? m_guild->GetInfluence() : nullptr;
        const bool compact = FrameTestStyles(ThisFrame(), GUILD_QUEUE_STYLE_COMPACT);
        const bool header = Header() != 0;
        const bool editing = Editing();
        // Serves as the cursor of EnumQueue and as the item's position: it has moved on by the
        // time the call returns, so the first upgrade gets 1.
        uint32_t index = 0;
        while (GuildClient::IUpgradeQueued* upgrade = influence ? influence->EnumQueue(&index) : nullptr) {
            if (upgrade == m_dequeued || (compact && !upgrade->IsRunning()))
                continue;
            // The index becomes the item's child code too. Later moves change the position but not
            // the code, so the two may differ afterwards.
            const FrameId item = CtlFrameListAddItem(list, 0x30, static_cast<int32_t>(index),
                                                     &CGuildUpgradeQueueItem::Proc, nullptr);
            IGuildUpgradeQueueItem* entry = GuildUpgradeQueueItemFromFrame(item);
            if (!entry)
                continue;
            // Has to precede the setters below: they end in UpdateButtons, which does nothing
            // without a notify.
            FrameSetNotify(item, static_cast<IGuildUpgradeQueueItemNotify*>(this));
            entry->SetUpgrade(upgrade);
            if (header)
                entry->SetEditMode(editing);
            entry->SetQueueIndex(index);
        }
        CtlFrameListSetSortHandler(list, SortByIndex);
    }

    // Either right is enough to show the header; each item then decides by its own kind which
    // buttons to offer.
    void UpdateHeader() const {
        ASSERTMSG(m_guild, "m_guild");
        const FrameId header = Header();
        if (header && m_guild)
            FrameShow(header, m_guild->CanEditActiveUpgrades() || m_guild->CanEditQueuedUpgrades());
    }

    // Swaps the item with its neighbour one step away. Moving position 2 later makes it 3 and
    // gives the former 3 position 2; the set of positions stays the same, so the order has no gaps
    // or duplicates from a move.
    void Move(FrameId item, int32_t step) {
        IGuildUpgradeQueueItem* moved = GuildUpgradeQueueItemFromFrame(item);
        if (!moved)
            return;
        const uint32_t current = moved->GetQueueIndex();
        ASSERTMSG(step > 0 || current, "currentIndex");
        // Position 0 has nothing before it, and the unsigned sum below would wrap to the largest
        // value.
        if (step < 0 && !current)
            return;
        m_flags |= BIT_DIRTY;
        const uint32_t target = current + step;
        FrameId other = 0;
        GuildDialog::GuildForEachItem(List(), [&other, target](FrameId candidate, int32_t) {
            const IGuildUpgradeQueueItem* entry = GuildUpgradeQueueItemFromFrame(candidate);
            if (entry && entry->GetQueueIndex() == target)
                other = candidate;
        });
        if (!other) {
            LogPrintf(LOG_ERROR, "Ui: Couldn't find frame to swap with");
            return;
        }
        // Both positions are set before either item is sorted again; with one still unchanged, two
        // items would share a position during the comparison.
        GuildUpgradeQueueItemFromFrame(other)->SetQueueIndex(current);
        moved->SetQueueIndex(target);
        // The list is addressed by child code here, not by position, since the two part ways after
        // the first move.
        FrameSendMsg(List(), CTL_FRAME_LIST_MSG_RESORT_ITEM, FrameGetChildCode(item), 0);
        FrameSendMsg(List(), CTL_FRAME_LIST_MSG_RESORT_ITEM, FrameGetChildCode(other), 0);
    }

    // Sends the positions now held by the items, provided something was changed since editing
    // began. A removed upgrade is simply absent from the order.
    void SendOrder() {
        if (!(m_flags & BIT_DIRTY) || !m_guild)
            return;
        GuildClient::UpgradeQueueOrder order[GuildClient::GUILD_UPGRADES_MAX_QUEUED_ITEMS];
        uint32_t count = 0;
        bool fits = true;
        GuildDialog::GuildForEachItem(List(), [&](FrameId item, int32_t) {
            const IGuildUpgradeQueueItem* entry = GuildUpgradeQueueItemFromFrame(item);
            if (!entry || !entry->GetUpgrade())
                return;
            // Turns the position into one that counts from 0. A position of 0 would wrap to the
            // largest value and fail the range test that follows.
            const uint32_t index = entry->GetQueueIndex() - 1;
            if (count >= GuildClient::GUILD_UPGRADES_MAX_QUEUED_ITEMS || index >= GuildClient::GUILD_UPGRADES_MAX_QUEUED_ITEMS) {
                // Leaves only the callback for this item; the flag carries the failure out, and
                // the whole order is then dropped instead of being sent in part.
                fits = false;
                return;
            }
            order[count++] = {entry->GetUpgrade()->GetUniqueId(), index};
        });
        // The server's queue holds more than an order can carry: nothing is sent.
        if (!fits) {
            LogPrintf(LOG_ERROR, "Ui: the guild upgrade queue holds more than %u entries (queue.Count() <= "
                                 "GUILD_UPGRADES_MAX_QUEUED_ITEMS)",
                      GuildClient::GUILD_UPGRADES_MAX_QUEUED_ITEMS);
            return;
        }
        m_guild->ReorderUpgradeQueue(order, count);
    }

    uint32_t m_flags = 0;
    // Set only while OnUpgradeDequeued rebuilds, to keep the departing record out of the new list.
    GuildClient::IUpgradeQueued* m_dequeued = nullptr;
};

int32_t GuildUpgradeQueueProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CGuildUpgradeQueue::Proc(hdr, p1, p2);
}
IGuildUpgradeQueue* GuildUpgradeQueueFromFrame(FrameId frame) {
    return GuildObject<CGuildUpgradeQueue>(frame);
}
FrameId GuildUpgradeQueueGetHeader(FrameId queue) {
    const CGuildUpgradeQueue* q = GuildObject<CGuildUpgradeQueue>(queue);
    return q ? q->Header() : 0;
}
FrameId GuildUpgradeQueueGetList(FrameId queue) {
    const CGuildUpgradeQueue* q = GuildObject<CGuildUpgradeQueue>(queue);
    return q ? q->List() : 0;
}
// Gives null when the frame carries no such item, so the callers in this queue test the result
// before they use it.
IGuildUpgradeQueueItem* GuildUpgradeQueueItemFromFrame(FrameId item) {
    return GuildObject<CGuildUpgradeQueueItem>(item);
}

}  // namespace Ui::GuildInfluence
