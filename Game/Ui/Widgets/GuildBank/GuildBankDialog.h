#pragma once
// The guild bank dialog: one open bank session of the guild module, with a
// vault tab (the player's inventory beside the guild's bags) and a log tab.
// The dialog lives as long as the session: the session ending closes it,
// and the player closing it ends the session.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Guild/GuildClientContext.h"

struct FrameLayoutRec;
struct FrameNotifyRec;

namespace Ui {

class IGuildBankDialog {
protected:
    ~IGuildBankDialog() = default;
};

namespace GuildBank {

constexpr uint32_t GUILD_BANK_TABS = 2;

enum : int32_t {
    GUILD_BANK_CHILD_PAGE = 0,
};
enum : int32_t {
    VAULT_CHILD_INVENTORY = 0,
    VAULT_CHILD_VIEW = 1,
};
enum : int32_t {
    BANK_INVENTORY_CHILD_PAGE = 0,
    BANK_INVENTORY_CHILD_LOCATION = 1,
};

constexpr uint32_t GUILD_BANK_TEXT_TITLE = 195573;
constexpr uint32_t GUILD_BANK_TEXT_TITLE_PLAIN = 176291;
constexpr float GUILD_BANK_INVENTORY_WIDTH = 261.0f;
constexpr float GUILD_BANK_COLUMN_GAP = 15.0f;

struct GuildBankTabInfo {
    uint32_t tabId;
    FrameProc page;
    uint32_t iconActive;
    uint32_t iconInactive;
    uint32_t iconUnused;
    uint32_t textId;
};

class IVault {
protected:
    ~IVault() = default;
};
class ILog {
protected:
    ~ILog() = default;
};
class IInventory {
protected:
    ~IInventory() = default;
};
class IVaultView {
protected:
    ~IVaultView() = default;
};

// Created with the session as create parameter.
class CGuildBankDialog final : public TFrame<CGuildBankDialog, IGuildBankDialog>,
                               public GuildClient::IBankSessionNotify {
public:
    ~CGuildBankDialog();
    void Create(const FrameParam* createParam);
    void Teardown();
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void OnSessionEnding(GuildClient::IBankSession* session) override;

    uint32_t GetActiveTab() const { return m_activeTab; }
    GuildClient::IBankSession* GetSession() const { return m_bankSession; }

private:
    void SelectTab(uint32_t tab);

    uint32_t m_activeTab = GUILD_BANK_TABS;
    GuildClient::IBankSession* m_bankSession = nullptr;
};

class CVault final : public TFrame<CVault, IVault> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
};

class CLog final : public TFrame<CLog, ILog> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
};

class CInventory final : public TFrame<CInventory, IInventory> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void Layout(const FrameLayoutRec& rec);
};

// The bag list: one collapsible section per bag, by bag slot index.
class CVaultView final : public TFrame<CVaultView, IVaultView>, public GuildClient::IBankSessionNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void OnBagAdded(GuildClient::IBankSession* session, uint32_t bagSlot) override;
    void OnSessionEnding(GuildClient::IBankSession* session) override;

private:
    void Release();

    GuildClient::IBankSession* m_bankSession = nullptr;
};

// The dialog's page proc; the create parameter is the bank session.
int32_t GuildBankDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace GuildBank
}  // namespace Ui
