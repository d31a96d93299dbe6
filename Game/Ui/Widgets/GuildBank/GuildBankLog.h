#pragma once
// The log tab of the guild bank: one line per bank event of the open
// session (who moved which item or how many coins between which bags), with
// the time since the event, newest first.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Guild/GuildClientContext.h"

struct FrameLayoutRec;

namespace Ui::GuildBank {

constexpr uint32_t BANK_EVENT_TYPES = 5;
constexpr uint32_t BANK_LOG_TEXT_FIRST = 190815;
constexpr uint32_t BANK_LOG_TEXT_NO_COINS = 49789;
constexpr uint32_t BANK_LOG_TEXT_NO_BAG = 49800;
constexpr const wchar* BANK_LOG_UNKNOWN_USER = u"Unknown User (mkstr)";

enum : int32_t {
    LOG_LIST_CHILD_LIST = 0,
};
enum : int32_t {
    LOG_ENTRY_CHILD_TEXT = 0,
    LOG_ENTRY_CHILD_TIME = 1,
};

class ILogList {
protected:
    ~ILogList() = default;
};
class ILogEntry {
public:
    virtual const GuildClient::IBankEvent* GetEvent() const = 0;
    virtual void SetEvent(const GuildClient::IBankEvent* event) = 0;

protected:
    ~ILogEntry() = default;
};

// The coded line of an event; null (logged) for an event type the log has
// no text for.
const wchar* BankLogLine(const GuildClient::IBankEvent& event, const GuildClient::IBankSession* session);

class CLogList final : public TFrame<CLogList, ILogList>, public GuildClient::IBankSessionNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    int32_t NativeSize(FrameParam p1);

    void OnEventAdded(GuildClient::IBankSession* session, GuildClient::IBankEvent* event) override;
    void OnSessionEnding(GuildClient::IBankSession* session) override;

    uint32_t GetEntryCount() const { return m_entryCount; }

private:
    void Rebuild();
    void AddEntry(const GuildClient::IBankEvent* event);

    GuildClient::IBankSession* m_bankSession = nullptr;
    uint32_t m_entryCount = 0;
};

class CLogEntry final : public TFrame<CLogEntry, ILogEntry> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    const GuildClient::IBankEvent* GetEvent() const override { return m_event; }
    void SetEvent(const GuildClient::IBankEvent* event) override;

private:
    void Layout(const FrameLayoutRec& rec);

    const GuildClient::IBankEvent* m_event = nullptr;
};

}  // namespace Ui::GuildBank
