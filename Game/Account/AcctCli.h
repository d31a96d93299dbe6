#pragma once
// The account module: the account-wide values the game server sends during
// play, kept as a table sorted by key, each change broadcast to the frames;
// the server's account texts, broadcast as they come; and the account's web
// page, opened in the user's browser. The table lives in slot 10 of the
// thread's prop context.

#include "Core/Basics/Types.h"

// Message 6 of the game server: a key and its two values.
constexpr uint32_t ACCT_CLI_MSG_VALUE = 6;
// Message 7: a text of at most 122 characters, terminator included.
constexpr uint32_t ACCT_CLI_MSG_TEXT = 7;
constexpr uint32_t ACCT_CLI_TEXT_CHARS = 122;

// The frame broadcasts: a changed value (an AcctCliValue) and a received
// text (its characters).
constexpr uint32_t FRAME_MSG_ACCT_CLI_VALUE = 0x10000001;
constexpr uint32_t FRAME_MSG_ACCT_CLI_TEXT = 0x10000014;

// The configuration record that names the account page.
inline constexpr wchar ACCT_CLI_PAGE_CONFIG[] = u"Vlm.Common.Configuration.Account Edit Url Demo";

struct AcctCliValue {
    uint32_t key;
    uint32_t value1;
    uint32_t value2;
};

// The received structures of messages 6 and 7.
struct AcctCliValueMsg {
    uint32_t msgId;
    uint32_t key;
    uint32_t value1;
    uint32_t value2;
};
struct AcctCliTextMsg {
    uint32_t msgId;
    wchar text[ACCT_CLI_TEXT_CHARS];
};

// The slot's create and destroy functions (an empty table).
void* AcctCliCreate();
void AcctCliDestroy(void* context);

// Empties the current thread's table (the view leaves the game).
void AcctCliClear();
// Inserts the key in order when it is new, stores both values and
// broadcasts FRAME_MSG_ACCT_CLI_VALUE, also when nothing changed.
void AcctCliSetValue(uint32_t key, uint32_t value1, uint32_t value2);
// The current thread's table in key order; null (count 0) without one.
const AcctCliValue* AcctCliGetValues(uint32_t* count);
// What opening the account page came to.
enum EAcctCliPage : int {
    ACCT_CLI_PAGE_NONE = 0,        // the content names no web address for it
    ACCT_CLI_PAGE_OPENED = 1,
    ACCT_CLI_PAGE_NO_BROWSER = 2,  // the address is there; no browser started
};
// Opens the page the configuration record names in the user's browser.
// Only an http or https address is opened; every failure is logged.
int AcctCliOpenAccountPage();

// Handler of message 6: AcctCliSetValue with the received fields.
int32_t AcctCliRecvValue(const void* received, void* user);
// Handler of message 7: broadcasts FRAME_MSG_ACCT_CLI_TEXT with the address
// of the received text (valid only during the broadcast; a frame that keeps
// it copies it) and returns 1, so that the message counts as handled.
int32_t AcctCliRecvText(const void* received, void* user);
