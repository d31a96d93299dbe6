/*
 * Keeps a per-thread table of account values sorted by key and passes received account messages on
 * to the frames. Startup ties the table's creation and destruction to a prop context slot, and the
 * setter, the getter and the clear find it again through Current, which gives null on a thread
 * without one. A received value is stored first and broadcast afterwards, while a received text is
 * broadcast without being stored. Opening the account page does not touch the table and takes its
 * address from the content.
 */
#include "Game/Account/AcctCli.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/Frame.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Content/ContentValue.h"
#include "Services/SingleInstance/SingleInstance.h"

#include <string>

namespace {

constexpr uint32_t TABLE_GROWTH = 21;

struct CContext {
    CContext() { values.SetGrowStep(TABLE_GROWTH); }
    TFArray<AcctCliValue> values;
};

CContext* Current() {
    PropContext* prop = PropContextGet();
    return prop ? static_cast<CContext*>(prop->slot[PROP_SLOT_ACCOUNT]) : nullptr;
}

// The first index whose key is not below key.
uint32_t LowerBound(const TFArray<AcctCliValue>& values, uint32_t key) {
    // The answer stays within low and high, both counted from 0 to Count(). With keys 1, 3, 5 and
    // a search for 4, mid is 1, low becomes 2, mid is 2, high becomes 2, and 2 is the place to
    // insert. An empty table gives 0.
    uint32_t low = 0, high = values.Count();
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (values[mid].key < key)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// Compares only the scheme, ignoring case; 8 and 7 are the prefix lengths, so what follows the
// slashes is not examined.
bool IsWebAddress(const wchar* text) {
    return StrCmpI(text, u"https://", 8) == 0 || StrCmpI(text, u"http://", 7) == 0;
}

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_ACCOUNT, AcctCliCreate);
    PropSetDestroyFunc(PROP_SLOT_ACCOUNT, AcctCliDestroy);
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_ACCOUNT, "Game.Account.Context", Startup);

}  // namespace

void* AcctCliCreate() {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CContext)();
}

void AcctCliDestroy(void* context) {
    MemDelete(static_cast<CContext*>(context));
}

void AcctCliClear() {
    // The frames hear nothing of this, as no broadcast goes out for an emptied table.
    if (CContext* context = Current())
        context->values.SetCount(0);
}

void AcctCliSetValue(uint32_t key, uint32_t value1, uint32_t value2) {
    CContext* context = Current();
    if (!context) {
        LogPrintf(LOG_ERROR, u"Account: value %u set on a thread without the account table.", key);
        return;
    }
    TFArray<AcctCliValue>& values = context->values;
    const uint32_t at = LowerBound(values, key);
    // The bound is tested first because LowerBound returns Count() for a key above all others,
    // where there is no element to read.
    if (at == values.Count() || values[at].key != key)
        values.InsertAt(AcctCliValue{key, 0, 0}, at);
    values[at].value1 = value1;
    values[at].value2 = value2;
    // The listeners get a copy on the stack, so one that sets another value and thereby shifts the
    // array does not change what the others read.
    AcctCliValue changed = values[at];
    FrameBroadcastMsg(FRAME_MSG_ACCT_CLI_VALUE, &changed, nullptr);
}

// The pointer leads into the live table, so a later insertion or clear can make it stale; read it
// at once.
const AcctCliValue* AcctCliGetValues(uint32_t* count) {
    const CContext* context = Current();
    *count = context ? context->values.Count() : 0;
    return context ? context->values.Ptr() : nullptr;
}

int AcctCliOpenAccountPage() {
    const Content::NameKey name = {ACCT_CLI_PAGE_CONFIG, ContentHashName(ACCT_CLI_PAGE_CONFIG)};
    const auto* def = Content::ContentDefCast<Content::CConfigurationDef>(
        ContentContext()->FindByName(Content::CONTENT_TYPE_CONFIGURATION, name));
    if (!def) {
        LogPrintf(LOG_ERROR, u"Account: %s is missing from the content.", ACCT_CLI_PAGE_CONFIG);
        return ACCT_CLI_PAGE_NONE;
    }
    // The content chooses what is opened: only a web page is.
    const Content::NameKey address = ContentVariantGetString(def->GetValue());
    if (!address.str || !IsWebAddress(address.str)) {
        LogPrintf(LOG_ERROR, u"Account: %s holds no web address.", ACCT_CLI_PAGE_CONFIG);
        return ACCT_CLI_PAGE_NONE;
    }
    return ShellOpen(address.str) ? ACCT_CLI_PAGE_OPENED : ACCT_CLI_PAGE_NO_BROWSER;
}

int32_t AcctCliRecvValue(const void* received, void* user) {
    (void)user;
    ASSERTMSG(received, "received");
    const auto* msg = static_cast<const AcctCliValueMsg*>(received);
    AcctCliSetValue(msg->key, msg->value1, msg->value2);
    return 1;
}

int32_t AcctCliRecvText(const void* received, void* user) {
    (void)user;
    ASSERTMSG(received, "received");
    const auto* msg = static_cast<const AcctCliTextMsg*>(received);
    FrameBroadcastMsg(FRAME_MSG_ACCT_CLI_TEXT, msg->text, nullptr);
    return 1;
}
