#pragma once
// Alerts: short-lived notices for the player's own HUD (a new level, what a
// level unlocks, achievement progress, errors, update lines, revealed
// points of interest, unlocked skills, voiced banners), kept in six ordered
// groups until the HUD dismisses them. Observers hear of every alert added
// and dismissed.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Game/Char/AlertContext.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharTraitMgr.h"
#include "Game/Tvt/TvtClient.h"
#include "Services/TagList/TagList.h"

#include <string>

namespace Content {
class IContentDef;
}

namespace Alert {

constexpr uint32_t ALERT_GROUPS = 6;

enum EAlertType : uint32_t {
    ALERT_TYPE_ACHIEVEMENT_GENERIC = 0,
    ALERT_TYPE_ERROR = 2,
    ALERT_TYPE_GENERIC_UPDATE = 5,
    ALERT_TYPE_LEVEL = 8,
    ALERT_TYPE_LEVEL_UP_UNLOCK = 9,
    ALERT_TYPE_REVEAL_POI = 13,
    ALERT_TYPE_SKILL_UNLOCK = 14,
    ALERT_TYPE_VOICED_BANNER = 16,
    ALERT_TYPES = 17,
};

// The group an alert type goes to (0..5).
uint32_t AlertGroupOfType(uint32_t type);

// A key id of the key bindings that names no key.
constexpr uint32_t ALERT_HOTKEY_NONE = 117;

class IAlert {
public:
    virtual ~IAlert() = default;
    virtual uint32_t GetType() const = 0;
    virtual uint32_t GetGroup() const = 0;
    // Unique while the program runs; never 0.
    virtual uint32_t GetId() const = 0;
    virtual IAlert* Clone() const = 0;
    virtual bool IsSameAs(const IAlert& other) const = 0;
};

// The shared part: group, type and the id taken at construction.
class CAlert : public IAlert {
public:
    uint32_t GetType() const override { return m_type; }
    uint32_t GetGroup() const override { return m_group; }
    uint32_t GetId() const override { return m_id; }
    bool IsSameAs(const IAlert& other) const override { return other.GetType() == m_type; }

protected:
    explicit CAlert(uint32_t type);
    CAlert(const CAlert& other);
    CAlert& operator=(const CAlert&) = delete;

private:
    uint32_t m_type;
    uint32_t m_group;
    uint32_t m_id;
};

template <typename T>
class TAlert : public CAlert {
public:
    IAlert* Clone() const override { return new T(static_cast<const T&>(*this)); }

protected:
    using CAlert::CAlert;
};

class CAlertAchievementGeneric final : public TAlert<CAlertAchievementGeneric> {
public:
    explicit CAlertAchievementGeneric(const Content::IContentDef* achievement)
        : TAlert(ALERT_TYPE_ACHIEVEMENT_GENERIC), m_achievement(achievement) {}
    const Content::IContentDef* Achievement() const { return m_achievement; }
    bool IsSameAs(const IAlert& other) const override;

private:
    const Content::IContentDef* m_achievement;
};

// Alerts that hold one text and match another of their type with an equal
// text: errors, update lines, revealed points of interest, unlocked skills.
template <uint32_t TYPE>
class TAlertText final : public TAlert<TAlertText<TYPE>> {
public:
    explicit TAlertText(std::u16string text) : TAlert<TAlertText<TYPE>>(TYPE), m_text(std::move(text)) {}
    const std::u16string& Text() const { return m_text; }
    bool IsSameAs(const IAlert& other) const override {
        return other.GetType() == TYPE && static_cast<const TAlertText&>(other).m_text == m_text;
    }

private:
    std::u16string m_text;
};
using CAlertError = TAlertText<ALERT_TYPE_ERROR>;
using CAlertGenericUpdate = TAlertText<ALERT_TYPE_GENERIC_UPDATE>;
using CAlertRevealPoi = TAlertText<ALERT_TYPE_REVEAL_POI>;
using CAlertSkillUnlock = TAlertText<ALERT_TYPE_SKILL_UNLOCK>;

class CAlertLevel final : public TAlert<CAlertLevel> {
public:
    explicit CAlertLevel(uint32_t level) : TAlert(ALERT_TYPE_LEVEL), m_level(level) {}
    uint32_t Level() const { return m_level; }

private:
    uint32_t m_level;
};

// What a level unlocks: the row of the unlock table, its title and body
// text ids and two key ids (ALERT_HOTKEY_NONE for none). Never the same as
// another.
class CAlertLevelUpUnlock final : public TAlert<CAlertLevelUpUnlock> {
public:
    CAlertLevelUpUnlock(uint32_t row, uint32_t hotkey0, uint32_t hotkey1)
        : TAlert(ALERT_TYPE_LEVEL_UP_UNLOCK), m_row(row), m_hotkey0(hotkey0), m_hotkey1(hotkey1) {}
    uint32_t Row() const { return m_row; }
    uint32_t Hotkey0() const { return m_hotkey0; }
    uint32_t Hotkey1() const { return m_hotkey1; }
    bool IsSameAs(const IAlert&) const override { return false; }

private:
    uint32_t m_row, m_hotkey0, m_hotkey1;
};

class CAlertVoicedBanner final : public TAlert<CAlertVoicedBanner> {
public:
    CAlertVoicedBanner(std::u16string text, uint32_t key, uint32_t order, uint32_t value)
        : TAlert(ALERT_TYPE_VOICED_BANNER), m_text(std::move(text)), m_key(key), m_order(order), m_value(value) {}
    const std::u16string& Text() const { return m_text; }
    uint32_t Key() const { return m_key; }
    uint32_t Order() const { return m_order; }
    uint32_t Value() const { return m_value; }

private:
    std::u16string m_text;
    uint32_t m_key, m_order, m_value;
};

// The store's flag word: attached, initialised, then one bit per module it
// is registered with.
constexpr uint32_t ALERT_FLAG_ATTACHED = 1u << 0;
constexpr uint32_t ALERT_FLAG_INITIALIZED = 1u << 1;
constexpr uint32_t ALERT_REG_ACHIEVEMENT_MGR = 0x4;
constexpr uint32_t ALERT_REG_CHARACTER = 0x8;
constexpr uint32_t ALERT_REG_CHAT = 0x10;
constexpr uint32_t ALERT_REG_CORE_STATS = 0x20;
constexpr uint32_t ALERT_REG_EVENT = 0x40;
constexpr uint32_t ALERT_REG_PLAYER = 0x80;
constexpr uint32_t ALERT_REG_POINT_OF_INTEREST = 0x100;
constexpr uint32_t ALERT_REG_PORTAL = 0x200;
constexpr uint32_t ALERT_REG_PVP = 0x400;
constexpr uint32_t ALERT_REG_SECTOR = 0x800;
constexpr uint32_t ALERT_REG_SKILL_MGR = 0x1000;
constexpr uint32_t ALERT_REG_TRAIT_MGR = 0x2000;
constexpr uint32_t ALERT_REG_VENDOR = 0x4000;
constexpr uint32_t ALERT_REG_VENDOR_INSTANCE = 0x8000;
constexpr uint32_t ALERT_REG_TVT = 0x10000;

// The chat line of a contact's new status: channel, line kind and the
// text packs' number of its coded text (the contact's name and the status
// text as parameters).
constexpr uint32_t ALERT_CONTACT_STATUS_CHANNEL = 7;
constexpr uint32_t ALERT_CONTACT_STATUS_KIND = 10;
constexpr uint32_t ALERT_TEXT_CONTACT_STATUS = 50108;
// The text packs' numbers of the sector-discovered line (the sector's name
// as parameter) and of the inventory-full notice.
constexpr uint32_t ALERT_TEXT_SECTOR_DISCOVERED = 50106;
constexpr uint32_t ALERT_TEXT_INVENTORY_FULL = 50107;
// Contacts of a relation above this one hear of the status.
constexpr uint32_t ALERT_CONTACT_STATUS_MIN_RELATION = 4;

class CContext;

// The modules above the character module that report to the alerts (chat,
// events, points of interest, portal, PvP, sectors, vendors) and the chat
// the store posts to: the game installs a host that registers the store
// with one of them and later calls the store's reactions. Register answers
// whether it did; the built-in host registers with nothing and posts
// nowhere.
class IAlertHost {
public:
    virtual ~IAlertHost() = default;
    virtual bool Register(uint32_t registration, CContext* alerts) {
        (void)registration;
        (void)alerts;
        return false;
    }
    virtual void Unregister(uint32_t registration, CContext* alerts) {
        (void)registration;
        (void)alerts;
    }
    // A local line of the coded text on a chat channel.
    virtual void PostChatLine(uint32_t channel, uint32_t kind, const wchar* codedText) {
        (void)channel;
        (void)kind;
        (void)codedText;
    }
};

// Installs a host (null: the built-in one again).
void AlertSetHost(IAlertHost* host);
IAlertHost* AlertHost();

class IAlertNotify {
public:
    virtual void OnAlertAdded(const IAlert* alert) = 0;
    virtual void OnAlertDismissed(const IAlert* alert) = 0;
    // The module shuts down; it forgets the listener after this call.
    virtual void OnAlertContextShutdown() = 0;

protected:
    ~IAlertNotify() = default;
};

// The one alert store, also the view's alert context: Start initialises it,
// entering the world attaches it, leaving the game detaches and resets it,
// Stop shuts it down.
class CContext final : public IContext,
                       public CharClient::IAchievementMgrNotify,
                       public CharClient::IPlayerNotify,
                       public CharClient::ICharacterNotify,
                       public CharClient::IContextNotify,
                       public CharClient::ICoreStatsNotify,
                       public CharClient::ISkillMgrNotify,
                       public CharClient::ITraitMgrNotify,
                       public TvtClient::ITvtContextNotify {
public:
    ~CContext() override;

    const IAlert* GetAlertById(uint32_t id) const;
    uint32_t GetAlertCount(uint32_t group) const;
    const IAlert* GetAlert(uint32_t group, uint32_t index) const;
    void DismissAlertById(uint32_t id);
    void AddNotify(IAlertNotify* notify);
    void RemoveNotify(IAlertNotify* notify);
    void Initialize();
    void Shutdown();
    void Attach();
    void Detach();
    void FlushDismissed();
    void Reset();
    bool IsInitialized() const { return (m_flags & ALERT_FLAG_INITIALIZED) != 0; }
    bool IsAttached() const { return (m_flags & ALERT_FLAG_ATTACHED) != 0; }
    uint32_t GetFlags() const { return m_flags; }

    // What the observed modules report.
    void OnLevelChanged(uint32_t oldLevel, uint32_t newLevel, uint32_t profession);
    void OnTraitReport(uint32_t current, uint32_t value);
    void OnAchievementProgress(const Content::IContentDef* achievement);
    void OnChatMessage(uint32_t type, const wchar* text);
    void OnSectorDiscovered(const wchar* text);
    void OnPoiRevealed(const wchar* text);
    void OnSkillUnlocked(const wchar* name, uint32_t last);
    void OnVendorTransaction(uint32_t result, bool flagged, const wchar* inventoryFullText);
    // The same reports as the modules give them: a sector discovered, a
    // point of interest revealed (the flag set), an open vendor's
    // transaction result.
    void OnSectorDiscovered(const Content::CSectorDef* sector);
    void OnPoiRevealed(const Content::CPointOfInterestDef* poi, uint8_t flag);
    void OnVendorTransaction(uint32_t result);
    // A known contact's status changed (the relation of the contact, its
    // display name and the coded status text).
    void OnContactStatusChanged(uint32_t relation, const wchar* name, const wchar* statusText);
    // ITvtContextNotify, and the PvP module's banners through the host.
    void OnBanner(uint32_t key, uint32_t order, const wchar* text, uint32_t value) override;

    // The view's context.
    void Start() override {
        if (!IsInitialized())
            Initialize();
    }
    void Stop() override;
    void OnEnterWorld() override { Attach(); }
    // Dismissed alerts are deleted at the next advance.
    void Advance(float seconds, float unscaledSeconds) override {
        (void)seconds, (void)unscaledSeconds;
        FlushDismissed();
    }
    void OnLeaveGame() override;

    // Following the controlled character and player.
    // IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override;
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;
    // ICharacterNotify
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnCoreStatsRefresh(CharClient::ICharacter* character) override;
    // ICoreStatsNotify
    void OnLevelChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;
    // IAchievementMgrNotify
    void OnAchievementCompleted(uint32_t achievementId) override;
    // ISkillMgrNotify
    void OnSkillAdded(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill, bool wasInProgress,
                      uint32_t flag) override;
    void OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) override;
    // ITraitMgrNotify
    void OnTraitPointsChanged(CharClient::CTraitMgr* mgr, uint32_t previousUnspent) override;
    void OnTraitMgrDestroy(CharClient::CTraitMgr* mgr) override;

private:
    void RegisterCharacter(CharClient::CCharacter* character);
    void UnregisterCharacter();
    void RegisterCoreStats();
    void RegisterPlayer(CharClient::CPlayer* player);
    void UnregisterPlayer();
    void Add(const IAlert& alert);
    void AddVoicedBanner(const CAlertVoicedBanner& banner);
    void Dismiss(uint32_t group, uint32_t index);
    bool Find(uint32_t id, uint32_t* group, uint32_t* index) const;
    void Clear();

    TTagList<IAlertNotify> m_notify;
    TFArray<IAlert*> m_groups[ALERT_GROUPS];
    TFArray<IAlert*> m_dismissed;
    uint32_t m_flags = 0;
    // What the registrations are made with.
    CharClient::CContext* m_charContext = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CCoreStats* m_coreStats = nullptr;
    CharClient::CPlayer* m_player = nullptr;
    TvtClient::CContext* m_tvt = nullptr;
};

}  // namespace Alert

// The one alert store.
Alert::CContext* AlertModule();
