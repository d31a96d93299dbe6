#pragma once
// The client's error dialogs: the text for a failed request's error code
// (and, for some requests, its details), the detail line of the error's
// identity, the error-report mail, and the error frame that shows the text
// in a message box.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Address.h"

// The client error record the UI fills: two error words (the identity: the
// low and high 16 bits of the first are the signed code and the product, of
// the second the module and the signed line), a value and a server address;
// for the request texts the failed request's name (null: none), an
// account block's duration in minutes and type, and the failed request's
// flag (a join's code 19 reads it); the rest zero.
struct UiClientError {
    uint32_t error[2];
    uint32_t value;
    NetAddress address;
    const wchar* name;
    uint32_t blockMinutes;
    uint32_t blockType;
    bool requestFlag;
};

inline int32_t UiErrorCode(const UiClientError& record) {
    return static_cast<int16_t>(record.error[0] & 0xFFFF);
}

// The request kinds whose failures have texts of their own.
constexpr uint32_t ERROR_KIND_CHARACTER_CREATE = 13;
constexpr uint32_t ERROR_KIND_LOGIN = 14;
constexpr uint32_t ERROR_KIND_CHARACTER_DELETE = 16;
constexpr uint32_t ERROR_KIND_CHARACTER_SELECT = 18;
constexpr uint32_t ERROR_KIND_ADDRESS = 22;
constexpr uint32_t ERROR_KIND_JOIN = 29;
constexpr uint32_t ERROR_KIND_REDIRECT = 30;
constexpr uint32_t ERROR_KIND_TRAVEL = 35;
constexpr uint32_t ERROR_KIND_RENAME = 37;

// Frame styles of the error frame: with the first and the second link.
constexpr uint32_t ERROR_FRAME_STYLE_LINK_1 = 0x100;
constexpr uint32_t ERROR_FRAME_STYLE_LINK_2 = 0x200;

// The code's name ("ErrTimeout"); for a code the table does not know, the
// name of its range ("VlmWebUnknownError" from 4000 up, "PortalUnknownError"
// from 3000, "NextGenUnknownError" from 2000, "VlmUnknownError" from 1000,
// "Vl1UnknownError" below). The text lives for the process.
const wchar* ErrorGetCodeName(int32_t code);

// The generic coded text of the record's error code. For code 8 with a
// server address in the record the text names the address, and
// *addressAdded (may be null) is set.
const wchar* ErrorGetText(const UiClientError& record, bool* addressAdded);
// The coded text of a failed request of a kind (ERROR_KIND_...), with the
// record's address when the kind's text takes one.
const wchar* ErrorGetRequestText(uint32_t kind, const UiClientError& record);
// The text of an account block of minutes and a block type: none (0
// minutes), permanent (above 8759 whole hours) or for its hours.
const wchar* ErrorGetBlockText(uint32_t minutes, uint32_t type);

// The detail line of the error's identity: "code:product:module:line:program
// codeName/productName (cheats OFF)".
void ErrorFormatDetailLine(const UiClientError& record, char* out, uint32_t outChars);

// The error frames: child childCode of parent, frame style 8 (and the link
// styles), a message box of the text with an "OK" button. The frame tells
// its parent notification 3 and goes when the box is closed. Each returns
// the frame's id (0 when it could not be made).
// The generic text, the report and the detail line (and the bad message's
// line when badMessageId is not 0).
uint32_t ErrorShowDialog(uint32_t parent, int32_t childCode, const UiClientError& record, uint32_t badMessageId,
                         const wchar* badMessageName);
// The request kind's text with its address, the report and the detail line.
uint32_t ErrorShowRequestDialog(uint32_t parent, int32_t childCode, uint32_t errorKind, const UiClientError& record);
// A failed character creation: the name texts of codes 25, 29 and 31 with
// the proposed name, else the generic text; the detail line; no report.
uint32_t ErrorShowNameDialog(uint32_t parent, int32_t childCode, const UiClientError& record, const wchar* name);
// The text with the report, the detail line and the bad message's line.
uint32_t ErrorCreateDialog(const wchar* text, const UiClientError& record, uint32_t parent, int32_t childCode,
                           uint32_t badMessageId, const wchar* badMessageName);
// The coded text as it stands (no report, no detail line).
uint32_t ErrorCreateSimpleDialog(uint32_t parent, int32_t childCode, const wchar* codedText, bool firstLink,
                                 bool secondLink);

// Code 3015 (the user is blocked) goes to the chat as text 71831 and
// answers true; other codes answer false.
bool ErrorHandleUserBlocked(const UiClientError& record);

// Where the error reports are mailed: the mail server (host or host:port),
// the sender and the recipients. Until they are set no report is sent.
void UiErrorSetReportMail(const char* relay, const char* sender, const char* recipients);
// The password-reset page the third link of an error dialog opens (null or
// empty: none).
void UiErrorSetPasswordResetPage(const char* address);
// The login account's name for the report (null or empty: none); the UI
// context installs it.
constexpr uint32_t ERROR_ACCOUNT_NAME_CHARS = 64;
using ErrorAccountNameFn = const wchar* (*)();
void ErrorSetAccountNameSource(ErrorAccountNameFn source);
// The game server the mission client is connected to, named beside a
// request's own address when a request ends disconnected (code 7); false or
// an empty address: none. The UI context installs it.
using ErrorGameServerAddressFn = bool (*)(NetAddress* out);
void ErrorSetGameServerAddressSource(ErrorGameServerAddressFn source);
// The report mail of a record: subject and body as they are sent.
void ErrorFormatReport(const UiClientError& record, char* subject, uint32_t subjectChars, char* body,
                       uint32_t bodyChars);
// The number of reports handed to the mail service (for tests).
uint32_t UiErrorReportsSent();
