/*
 * Handles chat text that starts with a slash: the first word is looked up in the command table,
 * and the command either runs on the client or the whole text goes to the game server with a
 * target agent. CommProcessText is the central path; the format, target and launch variants
 * prepare text or target and end there. Among the client commands, the chat dump is the longest
 * path: it gathers channel lines as coded text, has them decoded, and writes the result to a
 * numbered file. Beside this, a list of notify listeners is kept, and the outgoing message layout
 * is registered once at startup.
 */
#include "Game/Comm/CommCli.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Content/ConstIndex.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Net/GcApi.h"
#include "Game/Param/Param.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Qa/QualityAssuranceClientContext.h"
#include "Game/Tvt/TvtClient.h"
#include "Services/Directory/Directory.h"
#include "Services/File3/File.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgSchema.h"
#include "Services/Url/Url.h"

#include <cstdarg>
#include <mutex>
#include <vector>

namespace {

constexpr uint16_t MSG_COMMAND = 0x4c;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t TEXT_DUMP_NO_NUMBER = 46438;
constexpr uint32_t TEXT_DUMP_WRITTEN = 48517;
constexpr uint32_t DUMP_NUMBERS = 1000;
constexpr uint32_t URL_CHARS = 1024;
// The player prompt the boss trigger asks for.
constexpr uint32_t BOSS_TRIGGER_PROMPT = 3;

// The values are compared with the commandId of the records from ConstChatCommandFind, so they
// have to match that table.
enum ECommandType : uint32_t {
    COMMAND_BUG = 1,
    COMMAND_INVITE = 4,
    COMMAND_JOIN = 6,
    COMMAND_KICK = 7,
    COMMAND_WIKI = 8,
    COMMAND_LEAVE = 9,
    COMMAND_CHANNEL_FIRST = 27,
    COMMAND_CHANNEL_LAST = 33,
    COMMAND_CHAT_DUMP = 114,
    COMMAND_SHOUT = 115,
    COMMAND_RETURN = 116,
    COMMAND_START_BOSS = 117,
    COMMAND_START_TRIGGER = 118,
};

#pragma pack(push, 1)
// Packed so that the fields follow each other without gaps, in the order SEND_COMMAND describes.
// With 8-byte pointers the size is 2 + 8 + 4 = 14 bytes, where normal alignment would give 24.
struct MsgCommand {
    uint16_t msgId;
    const wchar* text;
    uint32_t targetAgentId;
};
#pragma pack(pop)

// Has to list the fields of MsgCommand in the same order and with matching types; MP_END closes
// the list.
MsgFieldDef SEND_COMMAND[] = {
    {MP_MSGID, u"", MSG_COMMAND, nullptr, 0, 0},
    {MP_STRING, u"text", COMM_TEXT_CHARS, nullptr, 0, 0},
    {MP_DWORD, u"targetAgentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef* const SEND[] = {SEND_COMMAND};

// Null until CommSetReturnProc is called; the return command then does nothing but still counts as
// handled.
CommReturnProc s_returnProc;

// The list is built on first use, so a caller during static initialization finds it ready.
std::vector<ICommNotify*>& Listeners() {
    static std::vector<ICommNotify*> s_listeners;
    return s_listeners;
}

// Text longer than COMM_TEXT_CHARS is cut. The message points into the local copy, so that pointer
// is good only until this function returns. Without a game connection the text is dropped
// silently.
void SendToServer(const wchar* text, uint32_t targetAgentId) {
    wchar copy[COMM_TEXT_CHARS];
    StrCopy(copy, text, COMM_TEXT_CHARS);
    const MsgCommand msg = {MSG_COMMAND, copy, targetAgentId};
    if (MsgConn* conn = GcApiGetGameConn())
        MsgSendRaw(conn, sizeof(msg), &msg);
}

// The command word after the '/': up to a space outside double quotes, the
// quotes dropped; returns where the word ends.
const wchar* ReadWord(const wchar* at, wchar* word, uint32_t chars) {
    // For "a b"c d, with the quotes typed, the word is a bc and the returned pointer stands on the
    // space before d. An unclosed quote runs to the end of the text. chars must be at least 1 for
    // the terminator.
    uint32_t n = 0;
    bool quoted = false;
    for (; *at; ++at) {
        if (*at == u'"') {
            quoted = !quoted;
            continue;
        }
        if (*at == u' ' && !quoted)
            break;
        // An overlong word is cut, but reading goes on, so the returned pointer still marks the
        // true end of the word.
        if (n + 1 < chars)
            word[n++] = *at;
    }
    word[n] = 0;
    return at;
}

// The range from \t to \r covers tab, line feed, vertical tab, form feed and carriage return.
bool IsDumpSpace(wchar c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

//============================================================================
// Chat dump
//============================================================================

const wchar* Literal(const wchar* text) {
    // Wraps plain text as a coded string, so it can be joined with the channel names and lines
    // that are decoded together later.
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)});
}

void AddSystemText(uint32_t textId, const wchar* path) {
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelText(CHAT_CHANNEL_SYSTEM,
                             TextEncodeIdArgs(textId, {TextParamString(TEXT_PARAM_LITERAL_FIRST, path)}));
}

// Creates the folder and picks the next file; false when the dump ends.
bool FindDumpPath(wchar* path, uint32_t chars) {
    wchar logFolder[PATH_MAX_CHARS];
    wchar folder[PATH_MAX_CHARS];
    ExeGetLogFolder(logFolder, PATH_MAX_CHARS);
    PathAppend(folder, logFolder, u"ChatDumps", PATH_MAX_CHARS);
    if (PathCreateDirectory(folder, PATH_CREATE_PARENTS) != PATH_DIR_CREATED)
        return false;

    wchar pattern[PATH_MAX_CHARS];
    PathAppend(pattern, folder, u"vl???.txt", PATH_MAX_CHARS);
    TFileFindArray found;
    PathFindFiles(found, pattern, FILE_FIND_FILES);
    // The names point into found, which therefore has to live until the number is picked.
    std::vector<const wchar*> names;
    for (uint32_t i = 0; i < found.Count(); ++i)
        names.push_back(PathFindFileName(found[i].path));
    const uint32_t number = CommChatDumpNextNumber(names.data(), static_cast<uint32_t>(names.size()));
    // Zero means that numbers 1 to 999 are all in use; the player is told which folder is full.
    if (!number) {
        AddSystemText(TEXT_DUMP_NO_NUMBER, folder);
        return false;
    }
    wchar name[16];
    StrPrintf(name, 16, u"vl%03u.txt", number);
    PathAppend(path, folder, name, chars);
    return true;
}

// Receives the decoded dump from TextDecodeCoded. The path is picked only here, when there is text
// to write, so an empty result uses up no number.
void WriteDump(void*, const wchar* text) {
    if (!text || !*text)
        return;
    wchar path[PATH_MAX_CHARS];
    if (!FindDumpPath(path, PATH_MAX_CHARS))
        return;
    std::vector<wchar> units;
    for (const wchar* c = text; *c; ++c) {
        // Line feeds become carriage return and line feed, so a\nb grows from 3 to 4 units.
        if (*c == u'\n')
            units.push_back(u'\r');
        units.push_back(*c);
    }
    units.push_back(0);
    uint32_t error = 0;
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_WRITE, &error);
    if (!handle) {
        LogPrintf(LOG_ERROR, u"Comm: the chat dump \"%s\" cannot be opened (error %u)", path, error);
        return;
    }
    FileWrite(handle, units.data(), static_cast<uint32_t>(units.size() * sizeof(wchar)), 0);
    handle->Release();
    AddSystemText(TEXT_DUMP_WRITTEN, path);
}

// The argument dev, in any case, dumps the developer channel alone; any other argument dumps the
// remaining static channels.
void ChatDump(const wchar* argument) {
    while (IsDumpSpace(*argument))
        ++argument;
    const bool dev = !StrCmpI(argument, u"dev");
    ChatClient::IContext* chat = ChatClientContext();
    if (!chat)
        return;
    TextBuffer coded;
    const wchar* lineBreak = Literal(u"\n");
    for (uint32_t channel = 0; channel < CHAT_CHANNELS_STATIC; ++channel) {
        // Skips a channel when exactly one side is true: without dev the developer channel is left
        // out, with dev everything else is.
        if (dev != (channel == CHAT_CHANNEL_DEV))
            continue;
        ChatClient::IChannel* lines = chat->GetStaticChannel(channel);
        if (!lines || !lines->GetLineCount())
            continue;
        TextEncodeLiteralTo(&coded, lines->GetName());
        TextEncodeLiteralTo(&coded, lineBreak);
        TextEncodeLiteralTo(&coded, Literal(u"--------------------"));
        for (uint32_t n = 0; n < lines->GetLineCount(); ++n) {
            TextEncodeLiteralTo(&coded, lineBreak);
            TextEncodeLiteralTo(&coded, lines->GetLine(n).text);
        }
        for (int i = 0; i < 3; ++i)
            TextEncodeLiteralTo(&coded, lineBreak);
    }
    // With no lines gathered the buffer is empty, and no file is written.
    if (coded.Count() && coded[0])
        TextDecodeCoded(coded.Ptr(), WriteDump, nullptr);
}

//============================================================================
// Client commands
//============================================================================

void OpenWiki(const wchar* argument) {
    // An argument becomes a wiki search, no argument opens the plain wiki address; an empty result
    // opens nothing.
    char url[URL_CHARS];
    if (*argument)
        UrlBuildWikiSearch(argument, URL_CHARS, url);
    else
        UrlBuild(URL_ID_WIKI, "", URL_CHARS, url);
    if (url[0])
        UrlOpenText(url);
}

// The user of the player whose character is selected; none for a
// character of no player or a player of no user.
const Guid* SelectedPlayerUser() {
    // The result points into the player object, so it should be used at once and not stored.
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    Agent::IAgent* agent = selection ? selection->GetLockedSelection() : nullptr;
    CharClient::CContext* chars = CharClientContext();
    if (!agent || agent->IsDestroying() || !chars)
        return nullptr;
    const CharClient::CCharacter* character = chars->CharacterFindByAgent(agent);
    const CharClient::CPlayer* player = character && character->IsPlayer() ? character->GetPlayer() : nullptr;
    if (!player || !GuidNotEqual(*player->GetUserGuid(), Guid{}))
        return nullptr;
    return player->GetUserGuid();
}

// Expects the invite or join type, and takes whatever is not an invite as a join. A typed name
// wins; without one the selected player is used, and with neither nothing happens.
void PartyCommand(uint32_t type, const wchar* argument) {
    PortalClient::IContext* portal = PortalModelContext();
    if (!portal)
        return;
    if (!*argument) {
        const Guid* user = SelectedPlayerUser();
        if (!user)
            return;
        if (type == COMMAND_INVITE)
            portal->InviteToPartyById(*user);
        else
            portal->JoinPartyOfUser(*user);
        return;
    }
    if (type == COMMAND_INVITE)
        portal->InviteToPartyByName(argument);
    else
        portal->JoinPartyOfName(argument);
}

// The bug report opens where no map is current and on the large-scale PvP
// maps.
void OpenBugReport() {
    const TvtClient::CContext* tvt = TvtClientModule();
    if (MissionGetCurrentMap() == 0 || (tvt && tvt->IsTvtMap()))
        QualityAssuranceClientContext()->OpenBugReportDialog();
}

void LeaveParty() {
    if (PortalClient::IContext* portal = PortalModelContext()) {
        if (PortalClient::IChannel* party = portal->GetPartyChannel())
            party->Leave();
    }
}

CharClient::CPlayer* ControlledPlayer() {
    CharClient::CContext* characters = CharClientContext();
    return characters ? characters->GetControlledPlayer() : nullptr;
}

// Has an effect only when the matching launch flag is set.
void StartTrigger() {
    if (!ParamGetFlag(PARAM_FLAG_DEMOBOSS))
        return;
    if (CharClient::CPlayer* player = ControlledPlayer())
        player->RequestDialog(BOSS_TRIGGER_PROMPT);
}

// Decides whether a known command stays on the client; for false, CommProcessText sends the text
// to the server.
bool IsClientCommand(uint32_t type) {
    switch (type) {
        case COMMAND_BUG:
        case COMMAND_INVITE:
        case COMMAND_JOIN:
        case COMMAND_KICK:
        case COMMAND_WIKI:
        case COMMAND_LEAVE:
        case COMMAND_CHAT_DUMP:
        case COMMAND_SHOUT:
        case COMMAND_RETURN:
        case COMMAND_START_BOSS:
        case COMMAND_START_TRIGGER:
            return true;
        default:
            return type >= COMMAND_CHANNEL_FIRST && type <= COMMAND_CHANNEL_LAST;
    }
}

// Returns 1 for a command it knows, even when a condition kept it from doing anything, so the
// caller does not treat the text as ordinary chat. The channel commands 27 to 33 pass
// IsClientCommand but have no case here, so they return 0.
int32_t RunCommand(uint32_t type, const wchar* text, const wchar* argument, uint32_t targetAgentId) {
    switch (type) {
        case COMMAND_INVITE:
        case COMMAND_JOIN:
            PartyCommand(type, argument);
            break;
        // Goes out only on PvP maps that are not lobbies, and as the full typed text, slash
        // included, not just the argument.
        case COMMAND_KICK:
            if (MissionIsPvpMap() && !MissionIsPvpLobbyMap())
                SendToServer(text, targetAgentId);
            break;
        case COMMAND_WIKI:
            OpenWiki(argument);
            break;
        case COMMAND_LEAVE:
            LeaveParty();
            break;
        case COMMAND_CHAT_DUMP:
            ChatDump(argument);
            break;
        case COMMAND_SHOUT:
            // A shout without text is swallowed and not sent as an empty line.
            if (*argument) {
                if (ChatClient::IContext* chat = ChatClientContext())
                    chat->SendChannelText(CHAT_CHANNEL_SHOUT, argument);
            }
            break;
        case COMMAND_BUG:
            OpenBugReport();
            break;
        case COMMAND_START_BOSS:
            if (CharClient::CPlayer* player = ControlledPlayer())
                player->SendPlayerCommand();
            break;
        case COMMAND_START_TRIGGER:
            StartTrigger();
            break;
        case COMMAND_RETURN:
            if (s_returnProc)
                s_returnProc();
            break;
        default:
            return 0;
    }
    return 1;
}

StartupExitFn Startup() {
    CommRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_CHAT, "Game.Comm.Msgs", Startup);

}  // namespace

void CommSetReturnProc(CommReturnProc proc) {
    s_returnProc = proc;
}

// May be called from startup and from elsewhere in any order; the once flag keeps the layout from
// being registered twice.
void CommRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] { MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 1, SEND, 0, nullptr); });
}

// Returns 0 when the text is no slash command or RunCommand does not handle it, and 1 otherwise.
// For /"a b"  c the word is a b and the argument is c, since the spaces between them are skipped.
int32_t CommProcessText(const wchar* text, uint32_t targetAgentId) {
    ASSERTMSG(text && *text != u'\0', "*text != L'\\0'");
    if (!text || text[0] != u'/')
        return 0;
    wchar word[COMM_TEXT_CHARS];
    const wchar* argument = ReadWord(text + 1, word, COMM_TEXT_CHARS);
    while (*argument == u' ')
        ++argument;
    // A lone slash has no word to look up and goes to the server like an unknown command.
    if (word[0]) {
        const ConstCommandRecord* record = ConstChatCommandFind(word);
        if (record && IsClientCommand(record->commandId))
            return RunCommand(record->commandId, text, argument, targetAgentId);
    }
    SendToServer(text, targetAgentId);
    return 1;
}

// Tries the locked selection, then the interaction selection, then the target selection, and gives
// 0 when none holds an agent.
uint32_t CommGetTargetAgentId() {
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    if (!selection)
        return 0;
    Agent::IAgent* agent = selection->GetLockedSelection();
    if (!agent)
        agent = selection->GetInteractionSelection();
    if (!agent)
        agent = selection->GetTargetSelection();
    return agent ? agent->GetAgentId() : 0;
}

int32_t CommProcessTextForTarget(const wchar* text) {
    return CommProcessText(text, CommGetTargetAgentId());
}

int32_t CommProcessFormat(const wchar* format, ...) {
    wchar text[COMM_TEXT_CHARS];
    va_list args;
    va_start(args, format);
    StrPrintfV(text, COMM_TEXT_CHARS, format, args);
    va_end(args);
    // Returns before CommProcessText, which asserts on empty text.
    if (!text[0])
        return 0;
    return CommProcessTextForTarget(text);
}

// Runs the commands of the launch parameter, split at semicolons: /a;;/b runs /a and /b and skips
// the empty part. A part has to start with the slash right after the semicolon, because
// CommProcessText ignores other text.
void CommRunLaunchCommands() {
    const wchar* lines = ParamGetString(PARAM_STRING_CHAT_ON_JOIN);
    wchar line[PARAM_STRING_CHARS];
    // Read once before the loop, so the commands share one target even if one of them changes the
    // selection.
    const uint32_t target = CommGetTargetAgentId();
    while (lines && *lines) {
        uint32_t chars = 0;
        while (lines[chars] && lines[chars] != u';')
            ++chars;
        if (chars) {
            // The length includes the terminator: a part of 2 characters is copied with a limit of
            // 3, and longer parts are cut to the buffer.
            StrCopy(line, lines, chars + 1 < PARAM_STRING_CHARS ? chars + 1 : PARAM_STRING_CHARS);
            CommProcessText(line, target);
        }
        lines += chars;
        if (*lines == u';')
            ++lines;
    }
}

// Picks one more than the largest number in use, so files 001 and 007 give 8. Once 999 is taken,
// it falls back to the lowest free number from 1 up. Zero is kept to mean that none is free,
// though a file numbered 000 is still read.
uint32_t CommChatDumpNextNumber(const wchar* const* names, uint32_t count) {
    bool taken[DUMP_NUMBERS] = {};
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const wchar* name = names[i];
        const wchar* ext = PathFindExtension(name);
        // At least three characters have to stand before the extension, or the digit loop would
        // start ahead of the name.
        if (!ext || ext - name < 3)
            continue;
        uint32_t number = 0;
        bool digits = true;
        for (const wchar* c = ext - 3; c < ext; ++c) {
            // One character that is no digit spoils the whole name; the number computed from it is
            // then thrown away below.
            digits = digits && *c >= u'0' && *c <= u'9';
            number = number * 10 + static_cast<uint32_t>(*c - u'0');
        }
        if (!digits || number >= DUMP_NUMBERS)
            continue;
        taken[number] = true;
        if (number > largest)
            largest = number;
    }
    if (largest + 1 < DUMP_NUMBERS)
        return largest + 1;
    for (uint32_t number = 1; number < DUMP_NUMBERS; ++number) {
        if (!taken[number])
            return number;
    }
    return 0;
}

// Null and repeated listeners are ignored, so an entry occurs once and CommRemoveNotify can stop
// at its first match. The list does not own its listeners; they have to be removed before they are
// destroyed.
void CommAddNotify(ICommNotify* listener) {
    if (listener && !CommHasNotify(listener))
        Listeners().push_back(listener);
}

void CommRemoveNotify(ICommNotify* listener) {
    std::vector<ICommNotify*>& listeners = Listeners();
    for (size_t i = 0; i < listeners.size(); ++i) {
        if (listeners[i] == listener) {
            listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

bool CommHasNotify(const ICommNotify* listener) {
    for (const ICommNotify* l : Listeners()) {
        if (l == listener)
            return true;
    }
    return false;
}
