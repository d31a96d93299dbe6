/*
 * Turns a client error record into coded text and shows it in a message box, in most cases also
 * mailing a report. The text is chosen from tables by error code, with request-specific choices
 * tried before the generic ones. CreateDialog then sends the report, adds the detail line and
 * calls CreateFrame, whose ErrorFrameProc builds the box and closes the frame once. Mail settings
 * and the password-reset page share one mutex, while the account-name and server-address sources
 * are atomic pointers. Until these are set, no mail goes out and those details are left out.
 */
#include "Game/Ui/Widgets/Error/UiError.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Content/ConstProgram.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Services/Language/Language.h"
#include "Services/Mail/Mail.h"
#include "Services/NetErr/NetErrName.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr uint32_t TEXT_GENERIC_INTERNAL = 48070;
constexpr uint32_t TEXT_UNKNOWN_CODE = 48915;
constexpr uint32_t TEXT_WITH_DETAIL = 49122;
constexpr uint32_t TEXT_ADDRESS = 49787;
constexpr uint32_t TEXT_WITH_ADDRESS = 49388;
constexpr uint32_t TEXT_WITH_TWO_ADDRESSES = 47050;
constexpr uint32_t TEXT_BAD_ADDRESS_WITH_ADDRESS = 49412;
constexpr uint32_t TEXT_OK = 48058;
constexpr uint32_t TEXT_USER_BLOCKED = 71831;

// The detail and bad-message lines, as written.
constexpr uint32_t DETAIL_LINE_CHARS = 256;

// Codes with handling beyond the tables: 7 may add the game server's address, 8 puts the record's
// address in its text, 45 at login uses the block details, and 3015 goes to the chat.
constexpr int32_t CODE_DISCONNECTED = 7;
constexpr int32_t CODE_INVALID_ADDRESS = 8;
constexpr int32_t CODE_ACCOUNT_BLOCKED = 45;
constexpr int32_t CODE_USER_BLOCKED = 3015;

constexpr uint32_t FRAME_STYLE_ERROR = FRAME_STYLE_FILL_PARENT;
constexpr uint32_t MESSAGE_BOX_STYLE = 0x9000;
constexpr uint32_t MESSAGE_BOX_STYLE_ONE_LINK = 0x1000;
constexpr uint32_t MESSAGE_BOX_STYLE_SECOND_LINK = 0x10000;
constexpr uint32_t NOTIFY_CLOSED = 3;
constexpr uint32_t WEB_LINK_FIRST = 10;
constexpr uint32_t WEB_LINK_SECOND = 8;

// A table row pairing a key with a text id. The key is an error code in GENERIC_TEXTS but a block
// type in the two block tables.
struct CodeText {
    int32_t code;
    uint32_t text;
};

// The generic texts by code (48070 for the internal ones).
constexpr CodeText GENERIC_TEXTS[] = {
    {3, TEXT_GENERIC_INTERNAL},   {4, TEXT_GENERIC_INTERNAL},   {5, 47151},   {6, 48992},
    {7, 49202},                   {10, TEXT_GENERIC_INTERNAL},  {11, 48551},  {12, 49189},
    {13, TEXT_GENERIC_INTERNAL},  {15, TEXT_GENERIC_INTERNAL},  {16, TEXT_GENERIC_INTERNAL},
    {19, TEXT_GENERIC_INTERNAL},  {20, TEXT_GENERIC_INTERNAL},  {24, TEXT_GENERIC_INTERNAL},
    {26, 47663},                  {34, 48964},                  {35, 47122},  {40, TEXT_GENERIC_INTERNAL},
    {41, 49086},                  {42, TEXT_GENERIC_INTERNAL},  {43, 48508},  {44, 47346},
    {45, 48228},                  {46, TEXT_GENERIC_INTERNAL},  {47, 46669},  {48, TEXT_GENERIC_INTERNAL},
    {49, 47749},                  {50, TEXT_GENERIC_INTERNAL},  {56, TEXT_GENERIC_INTERNAL},
    {57, TEXT_GENERIC_INTERNAL},  {58, 46909},                  {72, TEXT_GENERIC_INTERNAL},
    {94, 49353},                  {95, 48617},                  {107, 47811}, {109, TEXT_GENERIC_INTERNAL},
    {125, 48973},                 {126, 46998},                 {127, TEXT_GENERIC_INTERNAL},
    {140, 46286},                 {141, 46773},                 {164, 49215}, {186, 48009},
    {1014, TEXT_GENERIC_INTERNAL}, {3002, 48609},               {3008, 48002}, {3011, 48091},
    {3014, 48561},                {3020, 47092},                {3021, 47259}, {3027, 48569},
};

// Codes whose text is a template over another text.
constexpr struct {
    // A match on code encodes inner first and then places it inside templ: code 128 gives 48088
    // within 48147.
    int32_t code;
    uint32_t templ;
    uint32_t inner;
} TEMPLATE_TEXTS[] = {{128, 48147, 48088}, {167, 48984, 49392}};

// The request texts that name the record's name, by request kind and code.
constexpr struct {
    uint32_t kind;
    int32_t code;
    uint32_t templ;
} NAME_TEXTS[] = {
    {ERROR_KIND_CHARACTER_CREATE, 22, 47126}, {ERROR_KIND_LOGIN, 21, 47542},  {ERROR_KIND_CHARACTER_DELETE, 22, 47126},
    {ERROR_KIND_CHARACTER_SELECT, 21, 47542}, {ERROR_KIND_CHARACTER_SELECT, 67, 49526}, {ERROR_KIND_RENAME, 25, 47973},
    {ERROR_KIND_RENAME, 29, 46964},           {ERROR_KIND_RENAME, 31, 49285},
};

// Block texts by block type: permanent, and for a number of hours.
constexpr uint32_t BLOCK_HOURS_PERMANENT = 8759;
constexpr uint32_t TEXT_NOT_BLOCKED = 48228;
// Used for block types without a row: type 1 has an hours text, 46606, but as a permanent block it
// falls back to 47501.
constexpr uint32_t TEXT_PERMANENT_OTHER = 47501;
constexpr uint32_t TEXT_HOURS_OTHER = 47661;
constexpr CodeText PERMANENT_BLOCK_TEXTS[] = {{4, 46783},  {5, 49146},  {6, 47888},  {7, 47083},
                                              {16, 48626}, {17, 49535}, {18, 49188}, {19, 48836}};
constexpr CodeText HOURS_BLOCK_TEXTS[] = {
    {1, 46606},  {2, 46631},  {4, 48138},  {5, 48089},  {6, 49290},  {7, 47255},  {10, 46781},
    {12, 48057}, {13, 47842}, {14, 49155}, {15, 46852}, {16, 49128}, {17, 49536}, {18, 48557},
    {19, 46227}, {20, 46751}, {21, 48099}, {22, 47564},
};

// The kind's template over the name for the code, or null.
const wchar* NameText(uint32_t kind, int32_t code, const wchar* name) {
    // A null result tells the caller to look for another text, while a null name still gives a
    // text, with an empty name in it.
    for (const auto& t : NAME_TEXTS)
        if (t.kind == kind && t.code == code)
            return TextEncodeIdArgs(t.templ, {TextParamString(TEXT_PARAM_LITERAL_FIRST, name ? name : u"")});
    return nullptr;
}

// Linear search in which the first matching row wins; N is deduced, so rows can be added without
// touching a count.
template <size_t N>
uint32_t TextOf(const CodeText (&table)[N], int32_t code, uint32_t otherwise) {
    for (const CodeText& t : table)
        if (t.code == code)
            return t.text;
    return otherwise;
}

// An address counts as present when any byte of the structure is non-zero, so an absent one has to
// be filled with zeros throughout.
bool HasAddress(const NetAddress& address) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&address);
    for (size_t i = 0; i < sizeof(NetAddress); ++i)
        if (bytes[i])
            return true;
    return false;
}

// The address as text (template 49787 over its literal form).
const wchar* AddressText(const NetAddress& address) {
    wchar text[64] = {};
    AddressToString(&address, 64, text, 1);
    // Raw strings go in as literal parameters, while text that is already encoded goes in as a
    // segment, as WithAddresses does with this result.
    return TextEncodeIdArgs(TEXT_ADDRESS, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)});
}

std::atomic<ErrorGameServerAddressFn> s_gameServerAddress{nullptr};

// The text with the request's address and, for a disconnection, the game
// server's when it is another (templates 49388 and 47050).
const wchar* WithAddresses(const wchar* text, const UiClientError& record, bool requestAddressShown) {
    NetAddress addresses[2] = {};
    uint32_t count = 0;
    // The code 8 text from ErrorGetText already holds this address, and adding it again would show
    // it twice.
    if (HasAddress(record.address) && !requestAddressShown)
        addresses[count++] = record.address;
    NetAddress server = {};
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // replaces it meanwhile.
    const ErrorGameServerAddressFn source = s_gameServerAddress.load();
    // The tests run in order, so the source is called for code 7 alone. With request address A and
    // server B the text gets both; if the two are equal in every byte it gets A once; with no
    // request address, B takes the single-address template.
    if (UiErrorCode(record) == CODE_DISCONNECTED && source && source(&server) && HasAddress(server) &&
        memcmp(&server, &record.address, sizeof(NetAddress)))
        addresses[count++] = server;
    if (count == 1)
        return TextEncodeIdArgs(TEXT_WITH_ADDRESS, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, text),
                                                    TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, AddressText(addresses[0]))});
    if (count == 2)
        return TextEncodeIdArgs(TEXT_WITH_TWO_ADDRESSES,
                                {TextParamString(TEXT_PARAM_SEGMENT_FIRST, text),
                                 TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, AddressText(addresses[0])),
                                 TextParamString(TEXT_PARAM_SEGMENT_FIRST + 2, AddressText(addresses[1]))});
    return text;
}

// No product id has a name of its own here.
const char* ProductName(uint32_t product) {
    (void)product;
    return "UnknownProduct";
}

// Makes char text for the log, the mail and the detail line. A unit above 0x7F becomes '?', so a
// surrogate pair gives two; null gives an empty string.
std::string Narrow(const wchar* text) {
    std::string out;
    for (const wchar* c = text; c && *c; ++c)
        out.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    return out;
}

std::atomic<ErrorAccountNameFn> s_accountName{nullptr};

// The login account's name (UTF-8, at most 64 units of it), or empty.
std::string AccountName() {
    const ErrorAccountNameFn source = s_accountName.load();
    const wchar* name = source ? source() : nullptr;
    if (!name || !name[0])
        return std::string();
    wchar bounded[ERROR_ACCOUNT_NAME_CHARS + 1] = {};
    StrCopy(bounded, name, ERROR_ACCOUNT_NAME_CHARS + 1);
    // A UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair four for its two units,
    // so 64 units take up to 192 bytes and fit in these 257.
    char utf8[4 * ERROR_ACCOUNT_NAME_CHARS + 1] = {};
    StrUtf16ToUtf8(utf8, bounded, sizeof(utf8));
    return utf8;
}

// The mutex guards all four strings; readers copy what they need under it and work on the copies.
struct ReportMail {
    std::mutex mutex;
    std::string relay, sender, recipients;
    std::string passwordResetPage;
};

// Made on first use, which the language keeps to one thread, and not destroyed at exit, so a late
// caller still finds a valid mutex.
ReportMail& Mail() {
    static ReportMail* s_mail = new ReportMail;  // lives for the process
    return *s_mail;
}

std::atomic<uint32_t> s_reportsSent{0};

void SendReport(const UiClientError& record) {
    // Copies are taken so that the lock is free before the report is formatted and mailed; a slow
    // mail service then does not hold up the setters.
    std::string relay, sender, recipients;
    {
        ReportMail& mail = Mail();
        std::lock_guard<std::mutex> hold(mail.mutex);
        relay = mail.relay;
        sender = mail.sender;
        recipients = mail.recipients;
    }
    // The settings say once when no report mail is configured.
    if (relay.empty() || sender.empty() || recipients.empty())
        return;
    char subject[512];
    char body[2048];
    ErrorFormatReport(record, subject, sizeof(subject), body, sizeof(body));
    MailSendReport(relay.c_str(), sender.c_str(), recipients.c_str(), subject, body);
    // Counts the hand-over, not a delivery.
    ++s_reportsSent;
}

// The text followed by the detail line (template 49122 over both).
const wchar* WithDetailLine(const wchar* text, const char* line) {
    wchar wide[DETAIL_LINE_CHARS];
    StrUtf8ToUtf16(wide, line, DETAIL_LINE_CHARS);
    return TextEncodeIdArgs(TEXT_WITH_DETAIL, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, text),
                                               TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, wide)});
}

// The text's links: 1 and 2 are the web-link service's links 10 and 8, 3
// the account service's password-reset page.
void OpenLink(uint32_t link) {
    switch (link) {
        case 1: UiOpenWebLink(WEB_LINK_FIRST); break;
        case 2: UiOpenWebLink(WEB_LINK_SECOND); break;
        case 3: {
            std::string page;
            {
                ReportMail& mail = Mail();
                std::lock_guard<std::mutex> hold(mail.mutex);
                page = mail.passwordResetPage;
            }
            if (page.empty())
                LogPrintf(LOG_DEBUG, "Error dialog: no password-reset page is configured.");
            else
                UiOpenUrl(page.c_str());
            break;
        }
        default: LogPrintf(LOG_ERROR, "Error dialog: link %u is none of its links.", link); break;
    }
}

// Tells the parent that the frame is closed (notification 3) and ends it,
// once: a frame closing from a button and a close query at once goes once.
void CloseErrorFrame(const FrameMsgHdr& hdr) {
    // The frame's param slot doubles as the closed mark: null means open. It is set before the
    // parent is told, because the parent may close the frame again while it handles the notice.
    if (hdr.param && *hdr.param)
        return;
    if (hdr.param)
        *hdr.param = reinterpret_cast<void*>(uintptr_t{1});
    // The id is taken first and the parent is told while the frame still exists; the destroy comes
    // last.
    const FrameId id = hdr.frameId;
    FrameNotifyParent(id, NOTIFY_CLOSED, 0, nullptr);
    FrameDestroy(id);
}

int32_t ErrorFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLOSE_QUERY:
            // Closed from outside: the parent hears the box's own notice,
            // not the frame system's close.
            if (uint32_t* handled = p2.As<uint32_t>())
                *handled = 1;
            CloseErrorFrame(hdr);
            return 0;
        case FRAME_MSG_CREATE: {
            const FrameParam* param = p1.As<const FrameParam>();
            // The creation parameter is itself a FrameParam that holds the text pointer, so two
            // levels can be null; either way the box shows the unknown-code text 48915.
            const wchar* text = param && *param ? param->As<const wchar>() : nullptr;
            // The first link swaps the base style and the second adds a bit: no links give 0x9000,
            // the first 0x1000, the second 0x19000 and both 0x11000.
            uint32_t styles = hdr.styles & ERROR_FRAME_STYLE_LINK_1 ? MESSAGE_BOX_STYLE_ONE_LINK : MESSAGE_BOX_STYLE;
            if (hdr.styles & ERROR_FRAME_STYLE_LINK_2)
                styles |= MESSAGE_BOX_STYLE_SECOND_LINK;
            CtlMessageBoxCreate1(hdr.frameId, styles, 0, text ? text : TextEncodeId(TEXT_UNKNOWN_CODE),
                                 TextEncodeId(TEXT_OK));
            break;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            // The box closes after any of its buttons (notifications 3, 5
            // and 7): the frame goes with it, once.
            const FrameNotifyRec* notice = p1.As<const FrameNotifyRec>();
            // Child code 0 is the box made in FRAME_MSG_CREATE; notices from other children go on
            // to FrameDefProc.
            if (!notice || notice->childCode != 0)
                break;
            const uint32_t button = notice->notifyId;
            // A link leaves the box open, and value carries the link's number for OpenLink.
            if (button == CTL_MESSAGE_BOX_NOTIFY_LINK) {
                OpenLink(notice->value);
                return 0;
            }
            if (button == 3 || button == 5 || button == 7)
                CloseErrorFrame(hdr);
            return 0;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

uint32_t CreateFrame(uint32_t parent, int32_t childCode, const wchar* text, uint32_t linkStyles) {
    // The frame copies nothing: the text stays in the coded-text buffers
    // until the box has taken it, which it does while the frame is made.
    return FrameCreate(parent, FRAME_STYLE_ERROR | linkStyles, childCode, ErrorFrameProc, text);
}

// Sends the report and shows the text with its detail line (and the bad
// message's).
uint32_t CreateDialog(const wchar* text, const UiClientError& record, uint32_t parent, int32_t childCode,
                      uint32_t badMessageId, const wchar* badMessageName, bool report) {
    if (report)
        SendReport(record);
    char line[DETAIL_LINE_CHARS];
    ErrorFormatDetailLine(record, line, sizeof(line));
    const wchar* shown = WithDetailLine(text, line);
    // Id 0 means there is no bad message. Otherwise the text already joined with the detail line
    // becomes the first part of a second join, giving text, detail line and bad message in that
    // order.
    if (badMessageId) {
        char bad[DETAIL_LINE_CHARS];
        snprintf(bad, sizeof(bad), "[Bad Message id=%u '%s']", badMessageId, Narrow(badMessageName).c_str());
        shown = WithDetailLine(shown, bad);
    }
    LogPrintf(LOG_DEBUG, "Ui: error dialog %s", line);
    return CreateFrame(parent, childCode, shown, 0);
}

}  // namespace

const wchar* ErrorGetCodeName(int32_t code) {
    const wchar* name = NetErrGetName(code);
    if (StrCmp(name, u"ErrUnknown"))
        return name;
    // The limits are tested from the highest down, so the first hit is the right range: 3500 fails
    // 4000 and gives the Portal name, and codes below 1000, negative ones included, reach the last
    // line.
    if (code >= 4000)
        return u"VlmWebUnknownError";
    if (code >= 3000)
        return u"PortalUnknownError";
    if (code >= 2000)
        return u"NextGenUnknownError";
    if (code >= 1000)
        return u"VlmUnknownError";
    return u"Vl1UnknownError";
}

// Tries code 8, then the template table, then the generic table, and ends at 48915 for a code none
// of them lists, such as 9.
const wchar* ErrorGetText(const UiClientError& record, bool* addressAdded) {
    if (addressAdded)
        *addressAdded = false;
    const int32_t code = UiErrorCode(record);
    if (code == CODE_INVALID_ADDRESS) {
        if (!HasAddress(record.address))
            return TextEncodeId(49174);
        if (addressAdded)
            *addressAdded = true;
        return TextEncodeIdArgs(TEXT_BAD_ADDRESS_WITH_ADDRESS,
                                {TextParamString(TEXT_PARAM_SEGMENT_FIRST, AddressText(record.address))});
    }
    for (const auto& t : TEMPLATE_TEXTS)
        if (t.code == code)
            return TextEncodeIdArgs(t.templ, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(t.inner))});
    return TextEncodeId(TextOf(GENERIC_TEXTS, code, TEXT_UNKNOWN_CODE));
}

const wchar* ErrorGetBlockText(uint32_t minutes, uint32_t type) {
    if (!minutes)
        return TextEncodeId(TEXT_NOT_BLOCKED);
    // Part hours count as whole ones, so 61 minutes give 2. The 64-bit sum keeps the + 59 from
    // wrapping for minutes near the 32-bit limit.
    const uint32_t hours = static_cast<uint32_t>((uint64_t{minutes} + 59) / 60);
    const int32_t t = static_cast<int32_t>(type);
    // 525540 minutes are exactly 8759 hours and still get an hours text; one minute more rounds up
    // to 8760 and counts as permanent.
    if (hours > BLOCK_HOURS_PERMANENT)
        return TextEncodeId(TextOf(PERMANENT_BLOCK_TEXTS, t, TEXT_PERMANENT_OTHER));
    return TextEncodeIdArgs(TextOf(HOURS_BLOCK_TEXTS, t, TEXT_HOURS_OTHER),
                            {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, hours)});
}

// The text is chosen in three steps: the name table, then the kind's own codes, which replace it,
// and the generic text when both leave null. The kinds listed in the last switch then have
// addresses added.
const wchar* ErrorGetRequestText(uint32_t kind, const UiClientError& record) {
    const int32_t code = UiErrorCode(record);
    bool addressAdded = false;
    const wchar* text = NameText(kind, code, record.name);
    switch (kind) {
        case ERROR_KIND_LOGIN:
            if (code == 18)
                text = TextEncodeId(46874);
            else if (code == 32)
                text = TextEncodeId(49327);
            else if (code == CODE_ACCOUNT_BLOCKED)
                text = ErrorGetBlockText(record.blockMinutes, record.blockType);
            break;
        case ERROR_KIND_CHARACTER_DELETE:
            if (code == 70)
                text = TextEncodeId(46948);
            break;
        case ERROR_KIND_CHARACTER_SELECT:
            if (code == 68)
                text = TextEncodeId(47038);
            break;
        case ERROR_KIND_JOIN:
            if (code == 19)
                text = TextEncodeId(record.requestFlag ? 46924 : 47715);
            else if (code == 33)
                text = TextEncodeId(46796);
            break;
        default:
            break;
    }
    // addressAdded can become true here alone, since the earlier texts contain no address.
    if (!text)
        text = ErrorGetText(record, &addressAdded);
    switch (kind) {
        case ERROR_KIND_CHARACTER_CREATE:
        case ERROR_KIND_LOGIN:
        case ERROR_KIND_ADDRESS:
        case ERROR_KIND_JOIN:
        case ERROR_KIND_REDIRECT:
        case ERROR_KIND_TRAVEL:
            return WithAddresses(text, record, addressAdded);
        default:
            return text;
    }
}

void ErrorFormatDetailLine(const UiClientError& record, char* out, uint32_t outChars) {
    const int32_t code = UiErrorCode(record);
    // The first word holds the code in its low half and the product in its high half: 0x00020007
    // is product 2, code 7.
    const uint32_t product = record.error[0] >> 16;
    const uint32_t module = record.error[1] & 0xFFFF;
    // The int16_t step keeps the sign, and %u then prints the widened value: 0x0064 gives 100,
    // 0xFFFF gives 4294967295.
    const int32_t line = static_cast<int16_t>(record.error[1] >> 16);
    snprintf(out, outChars, "%u:%u:%u:%u:%u %s/%s (cheats %s)", static_cast<uint32_t>(code), product, module,
             static_cast<uint32_t>(line), ConstGetProgramId(), Narrow(ErrorGetCodeName(code)).c_str(),
             ProductName(product), "OFF");
}

uint32_t ErrorShowDialog(uint32_t parent, int32_t childCode, const UiClientError& record, uint32_t badMessageId,
                         const wchar* badMessageName) {
    return ErrorCreateDialog(ErrorGetText(record, nullptr), record, parent, childCode, badMessageId, badMessageName);
}

uint32_t ErrorShowRequestDialog(uint32_t parent, int32_t childCode, uint32_t errorKind, const UiClientError& record) {
    return ErrorCreateDialog(ErrorGetRequestText(errorKind, record), record, parent, childCode, 0, nullptr);
}

uint32_t ErrorShowNameDialog(uint32_t parent, int32_t childCode, const UiClientError& record, const wchar* name) {
    // The name texts of a rename, over the proposed name.
    const wchar* text = NameText(ERROR_KIND_RENAME, UiErrorCode(record), name);
    if (!text)
        text = ErrorGetText(record, nullptr);
    return CreateDialog(text, record, parent, childCode, 0, nullptr, false);
}

uint32_t ErrorCreateDialog(const wchar* text, const UiClientError& record, uint32_t parent, int32_t childCode,
                           uint32_t badMessageId, const wchar* badMessageName) {
    return CreateDialog(text, record, parent, childCode, badMessageId, badMessageName, true);
}

uint32_t ErrorCreateSimpleDialog(uint32_t parent, int32_t childCode, const wchar* codedText, bool firstLink,
                                 bool secondLink) {
    // Skips CreateDialog, and with it the report, the log entry and the detail line. The link
    // styles come in here; CreateDialog passes 0 for them.
    return CreateFrame(parent, childCode, codedText,
                       (firstLink ? ERROR_FRAME_STYLE_LINK_1 : 0) | (secondLink ? ERROR_FRAME_STYLE_LINK_2 : 0));
}

bool ErrorHandleUserBlocked(const UiClientError& record) {
    if (UiErrorCode(record) != CODE_USER_BLOCKED)
        return false;
    // The code counts as handled even without a chat context; the notice is then just not shown.
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelText(CHAT_CHANNEL_SYSTEM, TextEncodeId(TEXT_USER_BLOCKED));
    return true;
}

// All three change under one lock, so SendReport cannot pick up a mix of values from two calls.
// Null is stored as empty, and an empty value in any of them stops the reports.
void UiErrorSetReportMail(const char* relay, const char* sender, const char* recipients) {
    ReportMail& mail = Mail();
    std::lock_guard<std::mutex> hold(mail.mutex);
    mail.relay = relay ? relay : "";
    mail.sender = sender ? sender : "";
    mail.recipients = recipients ? recipients : "";
}

void UiErrorSetPasswordResetPage(const char* address) {
    ReportMail& mail = Mail();
    std::lock_guard<std::mutex> hold(mail.mutex);
    mail.passwordResetPage = address ? address : "";
}

void ErrorFormatReport(const UiClientError& record, char* subject, uint32_t subjectChars, char* body,
                       uint32_t bodyChars) {
    const char* edition = "DEMO";
    const std::string account = AccountName();
    const int32_t code = UiErrorCode(record);
    // Same unpacking as in ErrorFormatDetailLine; the two must agree for the dialog and the mail
    // to name the same error.
    const uint32_t product = record.error[0] >> 16;
    const uint32_t module = record.error[1] & 0xFFFF;
    const uint32_t line = static_cast<uint32_t>(static_cast<int16_t>(record.error[1] >> 16));
    const std::string codeName = Narrow(ErrorGetCodeName(code));
    // The space is written along with the account, so without one the subject starts at "Game".
    snprintf(subject, subjectChars, "%s%sGame Client Error: %u,%u,%u,%u,%u (%s) (cheats %s)", account.c_str(),
             account.empty() ? "" : " ", static_cast<uint32_t>(code), product, module, line, ConstGetProgramId(),
             edition, "OFF");
    // With an account the body reads "from user" and the name, without one "from unknown user", as
    // the third string is then empty.
    snprintf(body, bodyChars,
             "Game client error on (%s) from %s%s\n\nError code:\t%u\t(%s)\nProduct:\t%u\t(%s)\nModule:\t%u\n"
             "Line:\t\t%u\nProgram ID:\t%u\nCheat flag %s",
             edition, account.empty() ? "unknown user" : "user ", account.c_str(), static_cast<uint32_t>(code),
             codeName.c_str(), product, ProductName(product), module, line, ConstGetProgramId(), "OFF");
}

void ErrorSetAccountNameSource(ErrorAccountNameFn source) {
    s_accountName.store(source);
}

// The source gets a zeroed address to fill; false, or an address left at zero, adds nothing to the
// text.
void ErrorSetGameServerAddressSource(ErrorGameServerAddressFn source) {
    s_gameServerAddress.store(source);
}

uint32_t UiErrorReportsSent() {
    return s_reportsSent.load();
}
