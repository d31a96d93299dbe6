#pragma once
// Account-wide state of a player: the bank and coin store, the account
// flags and unlocked titles, the megaphone cool-down (CAccountMgr); the
// unlocked dyes (CDyeMgr); the answers to the story questions (CMadLibMgr).

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Engine/Agent/AgentTimer.h"
#include "Services/TagList/TagList.h"

namespace Content {
class IContentDef;
struct CMadLibQuestion;
struct CMadLibAnswer;
}  // namespace Content

namespace CharClient {

class CPlayer;
class ICharacter;

// Coins a coin move may not reach; a side holding more than
// ACCOUNT_COINS_FULL allows no move into it.
constexpr uint32_t ACCOUNT_COIN_CAP = 1000000000;
constexpr uint32_t ACCOUNT_COINS_FULL = 999999999;
constexpr uint32_t ACCOUNT_BANK_TABS_MAX = 10;
constexpr uint32_t ACCOUNT_MEGAPHONE_DEFAULT_SECONDS = 60;
// One past the highest account flag the server can send whole (0x58 holds
// 254 words).
constexpr uint32_t ACCOUNT_FLAG_BITS_MAX = 254 * 32;
// One past the highest title the server can send whole (0x234 holds 255
// words).
constexpr uint32_t ACCOUNT_TITLE_BITS_MAX = 255 * 32;

class CAccountMgr final : public Agent::CAgentTimer {
public:
    explicit CAccountMgr(CPlayer* player);
    ~CAccountMgr() override;
    CAccountMgr(const CAccountMgr&) = delete;
    CAccountMgr& operator=(const CAccountMgr&) = delete;

    void SendAccountValue(uint8_t value);
    void StartMegaphoneCooldown();
    void SendAccountRequest();
    bool DepositCoins(uint32_t amount);
    bool WithdrawCoins(uint32_t amount);
    bool CanAddBankTab() const { return m_bankTabs < ACCOUNT_BANK_TABS_MAX; }
    uint32_t GetBankTabCount() const { return m_bankTabs; }
    uint32_t GetBankCoins() const { return m_bankCoins; }
    // 0 while the player has no owned character with an inventory.
    uint32_t GetMaxDeposit() const;
    uint32_t GetMaxWithdrawal() const;
    uint32_t GetCommerceBalance() const { return m_commerceBalance; }
    uint64_t GetFirstAccountCounter() const { return m_counters[0]; }
    uint64_t GetSecondAccountCounter() const { return m_counters[1]; }
    uint32_t GetMegaphoneCooldownRemaining() const;
    bool IsAccountFlagSet(uint32_t bit) const;
    bool IsTitleUnlocked(uint32_t titleId) const;

    // The server's reports.
    void SetBankTabCount(uint32_t count);
    void SetBankCoins(uint32_t coins);
    void SetCommerceBalance(uint32_t value);
    void SetAccountCounters(uint64_t first, uint64_t second);
    // False (logged, nothing changed) for a bit at or past ACCOUNT_FLAG_BITS_MAX.
    bool SetAccountFlag(uint32_t bit);
    void SetAccountFlags(uint32_t count, const uint32_t* words);
    void ClearAccountFlags() { m_flags.SetCount(0); }
    // False (logged, nothing changed) for a title at or past
    // ACCOUNT_TITLE_BITS_MAX.
    bool SetTitleUnlocked(uint32_t titleId);
    void SetUnlockedTitles(uint32_t count, const uint32_t* words);
    void StartCooldown(uint32_t seconds);

    // CAgentTimer: only the due time matters.
    void OnTimer() override {}

private:
    CPlayer* m_player;
    uint32_t m_bankTabs = 1;
    uint32_t m_bankCoins = 0;
    uint32_t m_commerceBalance = 0;
    uint64_t m_counters[2] = {};
    CBitArray m_flags;
    CBitArray m_titles;
};

class IDyeMgrNotify {
public:
    // The player's owned character, possibly null.
    virtual void OnDyesChanged(ICharacter* character) = 0;

protected:
    ~IDyeMgrNotify() = default;
};

class CDyeMgr {
public:
    explicit CDyeMgr(CPlayer* player);
    ~CDyeMgr();
    CDyeMgr(const CDyeMgr&) = delete;
    CDyeMgr& operator=(const CDyeMgr&) = delete;

    const Content::IContentDef* GetNextUnlockedDye(const Content::IContentDef* color) const;
    const Content::IContentDef* GetFirstUnlockedDye() const;
    bool IsDyeUnlocked(const Content::IContentDef* color) const;
    bool IsDyeIndexUnlocked(uint32_t index) const;
    void RegisterNotify(IDyeMgrNotify* notify);
    void UnregisterNotify(IDyeMgrNotify* notify);

    void SetDyes(uint32_t count, const uint32_t* words);
    // Single bits, without notification; clearing never grows the set.
    void ClearDye(uint32_t index);
    void SetDye(uint32_t index) { BitArraySetBit(m_dyes, index); }

private:
    CPlayer* m_player;
    CBitArray m_dyes;
    TTagList<IDyeMgrNotify> m_notify;
};

class CMadLibMgr {
public:
    CMadLibMgr();
    ~CMadLibMgr();
    CMadLibMgr(const CMadLibMgr&) = delete;
    CMadLibMgr& operator=(const CMadLibMgr&) = delete;

    const Content::CMadLibAnswer* GetAnswer(const Content::CMadLibQuestion* question) const;
    const Content::CMadLibAnswer* GetAnswerByLocalName(const wchar* questionLocalName) const;
    const wchar* BuildText(uint32_t race, uint32_t profession) const;
    uint32_t GetAnswerCount() const { return m_pairs.Count(); }

    // False (logged, nothing changed) without exactly one mad-lib definition.
    bool SetAnswers(uint32_t count, const uint8_t* answerIds);

private:
    struct KeyTraits {
        static uint32_t Hash(const wchar* key);
        static bool Equal(const wchar* a, const wchar* b);
    };
    struct Pair {
        const Content::CMadLibQuestion* question;
        const Content::CMadLibAnswer* answer;
    };
    TDictionary<const wchar*, const Content::CMadLibAnswer*, KeyTraits> m_byName{8, 2};
    TFArray<Pair> m_pairs;
};

}  // namespace CharClient
