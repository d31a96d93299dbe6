/*
 * Holds account-wide player state that is filled in through setters and answers queries from that
 * stored copy. Coin moves and account requests only send a message; the stored values change when
 * a setter is called, and most setters store first and then notify the player object. CAccountMgr
 * is itself the agent timer whose due time serves as the megaphone cool-down. Flags, titles and
 * dyes are bit sets indexed by number, with the item module translating between a dye's index and
 * its colour definition. Story answers are kept twice, by question and by local name, and
 * BuildText turns them into the biography text.
 */
#include "Game/Char/CharAccount.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharBits.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemClientContext.h"

#include <bit>

namespace CharClient {

using namespace Content;

namespace {

constexpr wchar MEGAPHONE_CONFIG[] = u"Vlm.Common.Configuration.Megaphone Rate Limit Seconds";
constexpr uint32_t TEXT_MADLIB_START = 49789;
constexpr uint32_t TEXT_MADLIB_SENTENCE_END = 49785;
constexpr uint32_t TEXT_PARAM_CODED = 13;

// Null means either no owned character or one without an inventory; both callers turn that into a
// limit of 0.
const CInventory* OwnedInventory(const CPlayer* player) {
    const ICharacter* character = player->GetOwnedCharacter();
    return character ? character->GetInventory() : nullptr;
}

// The most coins that may move into a side holding `into` from one holding
// `from`.
uint32_t MaxMove(uint32_t from, uint32_t into) {
    // This test has to come before the subtraction, which would wrap to a huge room for a side
    // already above the cap. With 500 coins to move into a side holding 999,999,800, the room is
    // 200 and so 200 is the answer.
    if (into > ACCOUNT_COINS_FULL)
        return 0;
    const uint32_t room = ACCOUNT_COIN_CAP - into;
    return from < room ? from : room;
}

}  // namespace

//============================================================================
// The account manager
//============================================================================

CAccountMgr::CAccountMgr(CPlayer* player) : m_player(player) {
    m_flags.SetGrowStep(64);
    m_titles.SetGrowStep(64);
}

CAccountMgr::~CAccountMgr() {
    Cancel();
}

void CAccountMgr::SendAccountValue(uint8_t value) {
    CharSendAccountValue(value);
}

// The length comes from a content setting, with 60 seconds as the fallback when there is no
// content context, no such definition, or a definition that is not an integer.
void CAccountMgr::StartMegaphoneCooldown() {
    uint32_t seconds = ACCOUNT_MEGAPHONE_DEFAULT_SECONDS;
    Content::IContext* content = ContentContext();
    const CConfigurationDef* config =
        content ? ContentDefCast<CConfigurationDef>(content->FindByName(
                      CConfigurationDef::TYPE, {MEGAPHONE_CONFIG, ContentHashName(MEGAPHONE_CONFIG)}))
                : nullptr;
    if (config && config->GetType() == CONTENT_TYPE_INTEGER) {
        // The raw value is read as signed so that a negative setting means no wait. Without this,
        // -5 would become 4,294,967,291 seconds and be clamped by StartCooldown to its longest
        // wait.
        const int32_t value = static_cast<int32_t>(ContentVariantGetU32(config->GetValue()));
        seconds = value < 0 ? 0u : static_cast<uint32_t>(value);
    }
    StartCooldown(seconds);
}

void CAccountMgr::SendAccountRequest() {
    CharSendAccountRequest();
}

// An amount above the limit is refused whole, never reduced to fit; an amount equal to the limit
// passes. The result is that of the send, and m_bankCoins stays as it is until SetBankCoins is
// called.
bool CAccountMgr::DepositCoins(uint32_t amount) {
    if (GetMaxDeposit() < amount)
        return false;
    return CharSendDepositCoins(amount);
}

bool CAccountMgr::WithdrawCoins(uint32_t amount) {
    if (GetMaxWithdrawal() < amount)
        return false;
    return CharSendWithdrawCoins(amount);
}

uint32_t CAccountMgr::GetMaxDeposit() const {
    const CInventory* inventory = OwnedInventory(m_player);
    return inventory ? MaxMove(inventory->GetCoins(), m_bankCoins) : 0;
}

// Mirrors GetMaxDeposit with source and target swapped: here the bank is drained and the
// character's purse has to have the room.
uint32_t CAccountMgr::GetMaxWithdrawal() const {
    const CInventory* inventory = OwnedInventory(m_player);
    return inventory ? MaxMove(m_bankCoins, inventory->GetCoins()) : 0;
}

uint32_t CAccountMgr::GetMegaphoneCooldownRemaining() const {
    if (!IsLinked())
        return 0;
    // Subtracting unsigned and reading the result as signed survives a wrap of the millisecond
    // clock: a due time of 5 with the clock at 0xFFFFFFFB gives 10 left. A due time already passed
    // comes out negative and is reported as 0.
    const int32_t left = static_cast<int32_t>(GetDue() - AgentWorldGetTime());
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

bool CAccountMgr::IsAccountFlagSet(uint32_t bit) const {
    return CharBitIsSet(m_flags, bit);
}

bool CAccountMgr::IsTitleUnlocked(uint32_t titleId) const {
    return CharBitIsSet(m_titles, titleId);
}

void CAccountMgr::SetBankTabCount(uint32_t count) {
    // Stored before the notification, so a listener that reads the count back gets the new one.
    // The notification goes out even when the value is unchanged, and the other setters that
    // notify follow the same pattern.
    m_bankTabs = count;
    m_player->NotifyBankTabCountChanged();
}

void CAccountMgr::SetBankCoins(uint32_t coins) {
    m_bankCoins = coins;
    m_player->NotifyBankCoinsChanged();
}

void CAccountMgr::SetCommerceBalance(uint32_t value) {
    m_commerceBalance = value;
    m_player->NotifyCommerceBalanceChanged();
}

// The two counters share one notification, sent after both are stored, so no listener sees a new
// first value beside an old second one.
void CAccountMgr::SetAccountCounters(uint64_t first, uint64_t second) {
    m_counters[0] = first;
    m_counters[1] = second;
    m_player->NotifyAccountCountersChanged();
}

bool CAccountMgr::SetAccountFlag(uint32_t bit) {
    // Setting a bit can grow the array, so the limit is checked first to keep a bad number from
    // enlarging it. The limit is 254 * 32 = 8128, which makes 8127 the last accepted flag.
    if (bit >= ACCOUNT_FLAG_BITS_MAX) {
        LogPrintf(LOG_ERROR, u"CharClient: account flag %u is past the last flag %u.", bit, ACCOUNT_FLAG_BITS_MAX - 1);
        return false;
    }
    BitArraySetBit(m_flags, bit);
    return true;
}

void CAccountMgr::SetAccountFlags(uint32_t count, const uint32_t* words) {
    CharBitAssign(&m_flags, words, count);
}

bool CAccountMgr::SetTitleUnlocked(uint32_t titleId) {
    // Same guard as for account flags, but with room for 255 words: 255 * 32 = 8160, so 8159 is
    // the last accepted title.
    if (titleId >= ACCOUNT_TITLE_BITS_MAX) {
        LogPrintf(LOG_ERROR, u"CharClient: title %u is past the last title %u.", titleId, ACCOUNT_TITLE_BITS_MAX - 1);
        return false;
    }
    BitArraySetBit(m_titles, titleId);
    return true;
}

// An empty or null list leaves the unlocked titles as they are, whereas SetAccountFlags hands its
// arguments on unconditionally.
void CAccountMgr::SetUnlockedTitles(uint32_t count, const uint32_t* words) {
    if (words && count)
        CharBitAssign(&m_titles, words, count);
}

void CAccountMgr::StartCooldown(uint32_t seconds) {
    // The product is formed in 64 bits because it leaves the 32-bit range above 4,294,967 seconds.
    // The cap of 0x7FFFFFFF ms, about 24.8 days, keeps the signed difference in
    // GetMegaphoneCooldownRemaining from turning negative for a cool-down that has just begun.
    const uint64_t ms = static_cast<uint64_t>(seconds) * 1000u;
    Schedule(ms > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<uint32_t>(ms));
    // Told after scheduling, so that a host asking for the remaining time gets the new cool-down.
    CharHost()->OnMegaphoneCooldownChanged();
}

//============================================================================
// The dye manager
//============================================================================

namespace {

// A dye's bit is its index in the item module's dye table; DYE_NONE without
// an item context or a colour.
constexpr uint32_t DYE_NONE = UINT32_MAX;

uint32_t DyeIndexOf(const IContentDef* color) {
    ItemClient::IContext* items = ItemClientContext();
    const auto* def = Content::ContentDefCast<Content::CColorDef>(color);
    return items && def ? items->GetDyeIndex(def->GetDataId()) : DYE_NONE;
}

const IContentDef* DyeColor(uint32_t index) {
    ItemClient::IContext* items = ItemClientContext();
    const Content::CColorDef* def = items ? items->GetDyeColorDef(index) : nullptr;
    // The header is part of the definition, so the returned pointer is valid just as long as the
    // definition is.
    return def ? &def->m_header : nullptr;
}

}  // namespace

CDyeMgr::CDyeMgr(CPlayer* player) : m_player(player), m_notify(2) {
    m_dyes.SetGrowStep(64);
}

CDyeMgr::~CDyeMgr() {
    // Listeners are held as plain pointers and must unregister before the manager is destroyed.
    ASSERTMSG(m_notify.IsEmpty(), "m_notifyList.IsEmpty()");
}

// Finds the lowest unlocked index above that of the given colour, which need not be unlocked
// itself. Starting from GetFirstUnlockedDye and feeding each result back in walks the set in index
// order. Null ends the walk, and also results from an index that has no colour definition.
const IContentDef* CDyeMgr::GetNextUnlockedDye(const IContentDef* color) const {
    const uint32_t d = DyeIndexOf(color);
    if (d == DYE_NONE || d / 32 >= m_dyes.Count())
        return nullptr;
    // The mask drops the dye's own bit and those below it: for index 5 it is ~0u << 6. Bit 31 is
    // handled apart because a shift by 32 is undefined in C++; the search then starts at the next
    // word with all bits allowed, so index 31 continues at 32.
    const uint32_t above = d % 32 == 31 ? 0u : ~0u << (d % 32 + 1);
    const uint32_t next = d % 32 == 31 ? BitArrayFindNextSet(m_dyes, d / 32 + 1, ~0u)
                                       : BitArrayFindNextSet(m_dyes, d / 32, above);
    return next == UINT32_MAX ? nullptr : DyeColor(next);
}

const IContentDef* CDyeMgr::GetFirstUnlockedDye() const {
    const uint32_t first = BitArrayFindNextSet(m_dyes, 0, ~0u);
    return first != UINT32_MAX ? DyeColor(first) : nullptr;
}

bool CDyeMgr::IsDyeUnlocked(const IContentDef* color) const {
    const uint32_t d = DyeIndexOf(color);
    return d != DYE_NONE && IsDyeIndexUnlocked(d);
}

bool CDyeMgr::IsDyeIndexUnlocked(uint32_t index) const {
    return CharBitIsSet(m_dyes, index);
}

void CDyeMgr::RegisterNotify(IDyeMgrNotify* notify) {
    // Registering a listener twice has no further effect, so it is called once per change.
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CDyeMgr::UnregisterNotify(IDyeMgrNotify* notify) {
    m_notify.Remove(notify);
}

void CDyeMgr::SetDyes(uint32_t count, const uint32_t* words) {
    // The set is replaced before the listeners run, so they can query the new dyes from inside the
    // callback.
    CharBitAssign(&m_dyes, words, count);
    ICharacter* owned = m_player->GetOwnedCharacter();
    m_notify.ForEach(&IDyeMgrNotify::OnDyesChanged, owned);
}

void CDyeMgr::ClearDye(uint32_t index) {
    // Dye 70 lives in word 2, bit 6. If the array has only two words the dye is already locked,
    // and there is nothing to clear.
    if (index / 32 < m_dyes.Count())
        m_dyes[index / 32] &= ~(1u << (index % 32));
}

//============================================================================
// The mad-lib manager
//============================================================================

uint32_t CMadLibMgr::KeyTraits::Hash(const wchar* key) {
    // Hash and equality both work on the characters, not the pointer, so a caller's own copy of a
    // name finds the entry.
    return StrHash(key);
}

bool CMadLibMgr::KeyTraits::Equal(const wchar* a, const wchar* b) {
    return StrCmp(a, b) == 0;
}

CMadLibMgr::CMadLibMgr() {
    m_pairs.SetGrowStep(32);
}

CMadLibMgr::~CMadLibMgr() {
    m_byName.Clear();
    ASSERTMSG(m_byName.Count() == 0, "m_count == 0");
}

// Questions are matched by pointer, so the argument must be the content's own object. If two
// stored answers belong to one question, the earlier one is returned.
const CMadLibAnswer* CMadLibMgr::GetAnswer(const CMadLibQuestion* question) const {
    for (const Pair& pair : m_pairs)
        if (pair.question == question)
            return pair.answer;
    return nullptr;
}

const CMadLibAnswer* CMadLibMgr::GetAnswerByLocalName(const wchar* questionLocalName) const {
    ASSERTMSG(questionLocalName, "questionLocalName");
    if (!questionLocalName)
        return nullptr;
    const CMadLibAnswer* const* answer = m_byName.Find(questionLocalName);
    return answer ? *answer : nullptr;
}

namespace {

// Takes the first definition the iteration yields; SetAnswers checks the count before it calls
// this.
const CMadLibDef* TheMadLib() {
    uint32_t iterator = 0;
    return ContentDefCast<CMadLibDef>(ContentContext()->Iterate(CMadLibDef::TYPE, &iterator));
}

// Returns what follows the first colon, so "Set:Hero" gives "Hero"; a missing name or colon gives
// null. The result points into the question's name and is not a copy, which matters because
// m_byName keeps it as a key.
const wchar* LocalName(const CMadLibQuestion* question) {
    const wchar* name = question->GetName().str;
    const wchar* colon = name ? StrChr(name, u':') : nullptr;
    return colon ? colon + 1 : nullptr;
}

}  // namespace

bool CMadLibMgr::SetAnswers(uint32_t count, const uint8_t* answerIds) {
    const uint32_t defs = ContentContext()->Count(CMadLibDef::TYPE);
    const CMadLibDef* madLib = defs == 1 ? TheMadLib() : nullptr;
    if (!madLib) {
        LogPrintf(LOG_ERROR, u"CharClient: %u story question sets where one is needed; the answers are dropped.",
                  defs);
        return false;
    }
    // Cleared only after the definition check has passed, so a failed call keeps the earlier
    // answers.
    m_byName.Clear();
    m_pairs.SetCount(0);
    // Capacity is asked for as a power of two of at least 8: 5 answers give 8, and 12 give 16. It
    // is raised before the inserts and never lowered here.
    const uint32_t wanted = count <= 8 ? 8u : std::bit_ceil(count);
    if (m_byName.Capacity() < wanted)
        m_byName.SetCapacity(wanted);
    // A null list skips the loop, so the call leaves no answers and still returns true. An id that
    // matches no answer is skipped without a log line, so GetAnswerCount can be lower than count.
    for (uint32_t i = 0; i < count && answerIds; ++i) {
        const CMadLibQuestion* found = nullptr;
        const CMadLibAnswer* answer = nullptr;
        // The id alone decides the question: the first answer carrying it, in question order,
        // wins. The inner break leaves only the answer loop, so the test on answer is what stops
        // this one.
        for (uint32_t q = 0; q < madLib->GetQuestionCount() && !answer; ++q) {
            const CMadLibQuestion* question = madLib->GetQuestion(q);
            for (uint32_t a = 0; question && a < question->GetAnswerCount(); ++a) {
                const CMadLibAnswer* candidate = question->GetAnswer(a);
                if (candidate && candidate->GetId() == answerIds[i]) {
                    found = question;
                    answer = candidate;
                    break;
                }
            }
        }
        if (!answer)
            continue;
        const wchar* key = LocalName(found);
        if (!key) {
            LogPrintf(LOG_ERROR, u"CharClient: story question %s has no local name; answer %u is dropped.",
                      found->GetName().str ? found->GetName().str : u"", answerIds[i]);
            continue;
        }
        m_byName.Set(key, answer);
        m_pairs.Add(Pair{found, answer});
    }
    return true;
}

// Starts from the opening text and adds one sentence per question in definition order, whatever
// order the answers were given in. Questions excluded for this race and profession, and those
// without a stored answer, add nothing.
const wchar* CMadLibMgr::BuildText(uint32_t race, uint32_t profession) const {
    const wchar* text = TextEncodeId(TEXT_MADLIB_START);
    const CMadLibDef* madLib = TheMadLib();
    if (!madLib) {
        // Content data: without exactly one story-question set the
        // biography has its opening only.
        LogPrintf(LOG_ERROR, "CharClient: the content has no single story-question set (madLib)");
        return text;
    }
    for (uint32_t q = 0; q < madLib->GetQuestionCount(); ++q) {
        const CMadLibQuestion* question = madLib->GetQuestion(q);
        if (!question || ConstCharMadlibMaskExcludes(question->GetFlags() & 0xFFFF, race, profession))
            continue;
        const CMadLibAnswer* answer = GetAnswer(question);
        if (!answer)
            continue;
        uint32_t sentence = 0, label = 0;
        answer->GetTextMadLib(&sentence);
        answer->GetTextAnswer(&label);
        // The answer's label is encoded first because it is embedded as a parameter of the
        // sentence, which is then appended as a whole to the text so far.
        const wchar* labelText = TextEncodeId(label);
        const wchar* sentenceText = TextEncodeIdArgs(sentence, {TextParamString(TEXT_PARAM_CODED, labelText)});
        text = TextAppendCodedArgs(text, sentenceText, {});
        text = TextAppendId(text, TEXT_MADLIB_SENTENCE_END);
    }
    return text;
}

}  // namespace CharClient
