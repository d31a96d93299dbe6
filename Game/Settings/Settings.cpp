/*
 * Reads up to two configuration files, one for the system and one for the user, and hands their
 * values to the setters of engine, service and game modules. SettingsLoad finds the two paths and
 * SettingsLoadFiles builds one CReader over them, then runs the Apply functions on it in turn. An
 * Apply function looks up its keys by enum value, checks the text and calls its module's setter; a
 * refused value is logged, mostly with its file and line. Lookups try the user's file before the
 * system's, key by key. Values are pointers into the texts the reader holds, so they must be used
 * before SettingsLoadFiles returns.
 */
#include "Game/Settings/Settings.h"

#include "Core/Basics/Str.h"
#include "Core/Basics/StrBuf.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/DiagLib/DiagLib.h"
#include "Engine/FileCli/FileCli.h"
#include "Engine/Gr/GrHudText.h"
#include "Engine/Patch/Patch.h"
#include "Game/AgentView/AvCapturePoint.h"
#include "Game/AgentView/AvCharEffect.h"
#include "Game/AgentView/AvShadowEngine.h"
#include "Game/Content/ConstProgram.h"
#include "Game/Download/Download.h"
#include "Game/ExtDevice/ExtDeviceContext.h"
#include "Game/Qa/QaCliBrowser.h"
#include "Game/Qa/QaCliBugSubmitter.h"
#include "Game/Content/Const.h"
#include "Game/View/View.h"
#include "Game/Ui/Widgets/Error/UiError.h"
#include "Game/WebBrowser/WebBrowser.h"
#include "Game/WorldMapModel/WmmBug.h"
#include "Services/Asset/Asset.h"
#include "Services/Base64/Base64.h"
#include "Services/Config/Config.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileUtil/FileTable.h"
#include "Services/CrashDialog/CrashMail.h"
#include "Services/DnsName/DnsName.h"
#include "Services/HttpRequest/HttpRequest.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Profile/Profile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each value is an index into SETTINGS_KEYS, so both lists must keep the same order. A new key
// goes at the same position in each, before KEY_COUNT.
enum ESettingsKey : uint32_t {
    KEY_MAIL_ENDPOINT,
    KEY_MAIL_DOMAIN,
    KEY_MAIL_SENDER,
    KEY_MAIL_RECIPIENTS,
    KEY_DIAG_EXTERNAL_ADDRESS_HOST,
    KEY_DIAG_SERVER_HOSTS,
    KEY_DIAG_ROUTE_TEST_HOST,
    KEY_DIAG_CONNECT_PORTS,
    KEY_DIAG_ADAPTER_COMMAND,
    KEY_DIAG_CONNECTIONS_COMMAND,
    KEY_DIAG_ROUTE_COMMAND,
    KEY_DIAG_GRAPHICS_COMMAND,
    KEY_DIAG_STEP_WAIT_MS,
    KEY_DIAG_CANCEL_WAIT_MS,
    KEY_MSG_PARAMS,
    KEY_VIEW_PASSWORD,
    KEY_DNS_BASE_NAME,
    KEY_ASSET_DIRECTORY,
    KEY_HTTP_ACCESS_TOKEN,
    KEY_CONST_WEB_SITE,
    KEY_CONST_SUPPORT_SITE,
    KEY_WMM_BUG_TRACKER,
    KEY_FC_CLIENT_ID,
    KEY_PATCH_PUBLIC_KEY,
    KEY_DOWNLOAD_SIGNATURE_BASE_ID,
    KEY_GR_HUD_FONT,
    KEY_GR_DEBUG_FONT,
    // The three KEY_WEB_ values must stay adjacent and in this order: ApplyWebServices computes
    // its key as KEY_WEB_CASH_SHOP + service, so service 2 is KEY_WEB_TRADING_POST.
    KEY_WEB_CASH_SHOP,
    KEY_WEB_EXCHANGE,
    KEY_WEB_TRADING_POST,
    KEY_UI_ERROR_RELAY,
    KEY_UI_ERROR_SENDER,
    KEY_UI_ERROR_RECIPIENTS,
    KEY_UI_ERROR_PASSWORD_RESET,
    KEY_EXT_DEVICE_LISTEN,
    KEY_EXT_DEVICE_PEERS,
    KEY_QA_UPLOAD_HOST,
    KEY_QA_TOOL_FOLDER,
    KEY_FOOTPRINT_MATERIAL,
    KEY_FOOTPRINT_TEXTURES,
    KEY_CAPTURE_BAND_MATERIAL,
    KEY_CAPTURE_BAND_TEXTURES,
    KEY_SHADOW_BLOB_MATERIAL,
    KEY_SHADOW_BLOB_TEXTURE,
    KEY_TARGET_RING_MATERIAL,
    KEY_TARGET_RING_TEXTURE,
    KEY_FILE_NAME_DATABASE_FOLDER,
    KEY_COUNT,
};

// Section and key name by ESettingsKey; for example, KEY_VIEW_PASSWORD finds "password" in
// "Game.View". The size comes from KEY_COUNT, so a forgotten row still compiles: the rows behind
// it move up by one and the last one is left zero-initialised.
const SettingsKey SETTINGS_KEYS[KEY_COUNT] = {
    {"Services.CrashDialog", "endpoint"},
    {"Services.CrashDialog", "domain"},
    {"Services.CrashDialog", "sender"},
    {"Services.CrashDialog", "recipients"},
    {"Engine.DiagLib", "externalAddressHost"},
    {"Engine.DiagLib", "serverHosts"},
    {"Engine.DiagLib", "routeTestHost"},
    {"Engine.DiagLib", "connectPorts"},
    {"Engine.DiagLib", "adapterCommand"},
    {"Engine.DiagLib", "connectionsCommand"},
    {"Engine.DiagLib", "routeCommand"},
    {"Engine.DiagLib", "graphicsCommand"},
    {"Engine.DiagLib", "stepWaitMs"},
    {"Engine.DiagLib", "cancelWaitMs"},
    {"Services.Msg", "params"},
    {"Game.View", "password"},
    {"Services.DnsName", "baseName"},
    {"Services.Asset", "directory"},
    {"Services.HttpRequest", "accessToken"},
    {"Game.Content", "webSite"},
    {"Game.Content", "supportSite"},
    {"Game.WorldMapModel", "bugTracker"},
    {"Engine.FileCli", "clientId"},
    {"Engine.Patch", "publicKey"},
    {"Game.Download", "signatureBaseId"},
    {"Engine.Gr", "hudFont"},
    {"Engine.Gr", "debugFont"},
    {"Game.WebBrowser", "cashShop"},
    {"Game.WebBrowser", "exchange"},
    {"Game.WebBrowser", "tradingPost"},
    {"Game.Ui.Services", "errorReportRelay"},
    {"Game.Ui.Services", "errorReportSender"},
    {"Game.Ui.Services", "errorReportRecipients"},
    {"Game.Ui.Services", "passwordResetPage"},
    {"Game.ExtDevice", "listenAddress"},
    {"Game.ExtDevice", "allowedPeers"},
    {"Game.Qa", "uploadHost"},
    {"Game.Qa", "toolFolder"},
    {"Game.Footprints", "material"},
    {"Game.Footprints", "raceTextures"},
    {"Game.CapturePoint", "material"},
    {"Game.CapturePoint", "textures"},
    {"Game.Shadows", "material"},
    {"Game.Shadows", "texture"},
    {"Game.TargetRing", "material"},
    {"Game.TargetRing", "texture"},
    {"Services.FileUtil", "nameDatabaseFolder"},
};

// Room for a section or key name widened to UTF-16, with its terminator. The longest name in the
// table, errorReportRecipients, has 21 characters.
constexpr uint32_t SETTINGS_NAME_CHARS = 64;

// Bits of a file's mode that let its group or others read it.
constexpr uint32_t SETTINGS_SHARED_READ = S_IRGRP | S_IROTH;

// One settings file as read.
struct CSource {
    // Kept for the log messages, which name the file a value came from.
    wchar path[PATH_MAX_CHARS] = {};
    // Stays null when the file could not be read; lookups then go on to the other source. CReader
    // frees it.
    Config::CConfigFile* config = nullptr;
    // The nine permission bits taken from the open file, tested against SETTINGS_SHARED_READ
    // before a secret is taken.
    uint32_t mode = 0;
    // Limits the refusal message to one per file, however many secrets are looked up in it.
    bool refusalLogged = false;
};

// A key as found: its values, the file and the line.
struct CFound {
    // Points into the config of source, so it is valid no longer than the CReader that found it.
    const Config::CConfigOccurrence* occurrence = nullptr;
    CSource* source = nullptr;
    uint32_t line = 0;

    // Null marks the end of the values, which is how the loops over a key stop. Callers test index
    // 0 too, since a key may stand there without a value.
    const wchar* Value(uint32_t index) const { return ConfigFileGetString(occurrence, index, nullptr); }
};

// The bytes of a file; false (and nothing read) when it is missing or no
// settings file.
bool ReadBytes(const wchar* path, TFArray<uint8_t>* bytes, uint32_t* mode) {
    // Three bytes for each UTF-16 unit are enough: a single unit takes at most three in UTF-8, and
    // a surrogate pair takes four for its two units.
    char native[PATH_MAX_CHARS * 3];
    StrUtf16ToUtf8(native, path, sizeof(native));
    const int fd = open(native, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Either file may be absent, so a missing one is passed over without a message; other
        // failures to open are logged.
        if (errno != ENOENT)
            LogPrintf(LOG_ERROR, u"Settings: cannot open %s (error %u)", path, static_cast<uint32_t>(errno));
        return false;
    }
    struct stat info = {};
    // The checks use the open descriptor, not the path, so they hold for the very file that is
    // read below. Only a regular file has a size that tells how many bytes to expect.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= SETTINGS_MAX_FILE_BYTES;
    if (!ok) {
        LogPrintf(LOG_ERROR, u"Settings: %s is not a settings file of at most %u bytes", path,
                  SETTINGS_MAX_FILE_BYTES);
    } else {
        bytes->SetCount(static_cast<uint32_t>(info.st_size));
        uint32_t done = 0;
        // read may deliver less than was asked for, so the loop goes on until the size reported by
        // fstat is reached.
        while (ok && done < bytes->Count()) {
            const ssize_t got = read(fd, bytes->Ptr() + done, bytes->Count() - done);
            // A signal interrupted the call before it read anything; the same read is tried again.
            if (got < 0 && errno == EINTR)
                continue;
            // Zero bytes here means the file has become shorter since fstat. That counts as a
            // failure, because the rest of the buffer was never filled from the file.
            if (got <= 0) {
                LogPrintf(LOG_ERROR, u"Settings: cannot read %s", path);
                ok = false;
            } else {
                done += static_cast<uint32_t>(got);
            }
        }
        *mode = static_cast<uint32_t>(info.st_mode & 0777);
    }
    close(fd);
    // A read that failed halfway may have brought in part of a secret, so the buffer is wiped
    // before the array goes away.
    if (!ok && bytes->Count())
        MemWipe(bytes->Ptr(), bytes->Count());
    return ok;
}

// 8-bit text keeps only the bytes below 0x80: say so, since a value changes.
void CheckEightBit(const wchar* path, const TFArray<uint8_t>& bytes) {
    const uint8_t* b = bytes.Ptr();
    const uint32_t n = bytes.Count();
    // The marks of UTF-16 little-endian (FF FE), UTF-16 big-endian (FE FF) and UTF-8 (EF BB BF).
    // The length is tested first, so a file of one or two bytes is not read past its end.
    if ((n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) ||
        (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF))
        return;
    for (uint32_t i = 0; i < n; ++i) {
        if (b[i] >= 0x80) {
            LogPrintf(LOG_ERROR,
                      u"Settings: %s has no byte-order mark: its bytes from 0x80 up were dropped (save it as UTF-8 "
                      u"with its mark)",
                      path);
            // One message for a file is enough, so the scan stops at the first such byte.
            return;
        }
    }
}

// Takes a file from bytes to wide text to a parsed config, wiping both intermediate buffers
// because they may hold secrets. On false the source keeps its defaults, with a null config, and
// so contributes no keys.
bool ReadSource(const wchar* path, CSource* source) {
    if (!path || !path[0])
        return false;
    TFArray<uint8_t> bytes;
    uint32_t mode = 0;
    if (!ReadBytes(path, &bytes, &mode))
        return false;
    CheckEightBit(path, bytes);
    TStrBuf<wchar> text;
    TextDecodeToWide(bytes.Ptr(), bytes.Count(), &text);
    // The decoded text has taken over; from here on the raw bytes would be one more copy of the
    // secrets.
    if (bytes.Count())
        MemWipe(bytes.Ptr(), bytes.Count());
    StrCopy(source->path, path, PATH_MAX_CHARS);
    source->config = ConfigFileCreate(path, text.Ptr());
    source->mode = mode;
    // Wipes the whole allocation, not just the length of the text. Alloc is multiplied by the size
    // of a wchar because MemWipe takes bytes. This must follow ConfigFileCreate, which reads the
    // text.
    if (text.Ptr())
        MemWipe(text.Ptr(), text.Alloc() * static_cast<uint32_t>(sizeof(wchar)));
    return true;
}

// Owns the two parsed files for the time of one load and decides which of them answers a lookup.
// The pointers in a CFound lead into this object, both to the config and to the CSource.
class CReader {
public:
    // The results are ignored on purpose of the design below: a file that cannot be read leaves
    // its source empty, and the lookups cope with one source or none.
    CReader(const wchar* systemPath, const wchar* userPath) {
        ReadSource(userPath, &m_sources[0]);
        ReadSource(systemPath, &m_sources[1]);
    }
    ~CReader() {
        for (CSource& source : m_sources)
            ConfigFileFree(source.config);
    }
    // A copy would hold the same config pointers, and both destructors would free them.
    CReader(const CReader&) = delete;
    CReader& operator=(const CReader&) = delete;

    // The key in the user's file, else in the system's.
    bool Find(uint32_t key, CFound* found) { return FindIn(key, found, false); }
    // The same, but a file that others may read is passed over (and named in
    // the log).
    bool FindSecret(uint32_t key, CFound* found) { return FindIn(key, found, true); }
    // Wipes every value of the key in both files' texts, where the parse
    // left the only copies.
    void WipeValues(uint32_t key) {
        wchar section[SETTINGS_NAME_CHARS];
        wchar name[SETTINGS_NAME_CHARS];
        KeyNames(key, section, name);
        for (CSource& source : m_sources) {
            // Walks all occurrences of the key, not just the first one that a lookup takes, so a
            // repeated line leaves no secret behind. Values already handed out through a CFound
            // are wiped as well, so this comes after their last use.
            for (const Config::CConfigOccurrence* occurrence = ConfigFileFind(source.config, section, name, nullptr);
                 occurrence; occurrence = ConfigFileFindNext(occurrence, nullptr)) {
                for (uint32_t i = 0; const wchar* value = ConfigFileGetString(occurrence, i, nullptr); ++i)
                    MemWipe(const_cast<wchar*>(value), StrLen(value) * static_cast<uint32_t>(sizeof(wchar)));
            }
        }
    }

private:
    // Widens the table's 8-bit names for the config calls. Both buffers must have
    // SETTINGS_NAME_CHARS characters.
    static void KeyNames(uint32_t key, wchar* section, wchar* name) {
        StrUtf8ToUtf16(section, SETTINGS_KEYS[key].section, SETTINGS_NAME_CHARS);
        StrUtf8ToUtf16(name, SETTINGS_KEYS[key].key, SETTINGS_NAME_CHARS);
    }

    // The lookup behind Find and FindSecret. It fills found and returns true at the first source
    // that qualifies; on false, found is untouched.
    bool FindIn(uint32_t key, CFound* found, bool secret) {
        wchar section[SETTINGS_NAME_CHARS];
        wchar name[SETTINGS_NAME_CHARS];
        KeyNames(key, section, name);
        // The first file with the key supplies all of its values; lists are not merged. A user's
        // serverHosts with one host therefore replaces a system list of several.
        for (CSource& source : m_sources) {
            uint32_t line = 0;
            const Config::CConfigOccurrence* occurrence = ConfigFileFind(source.config, section, name, &line);
            if (!occurrence)
                continue;
            // Mode 0640 has the group's read bit and is refused; 0600 has neither bit and passes.
            // The test comes after the key was found, so a shared file without secrets causes no
            // message.
            if (secret && (source.mode & SETTINGS_SHARED_READ)) {
                if (!source.refusalLogged)
                    LogPrintf(LOG_ERROR, u"Settings: %s has mode %03o, so others may read it: its secrets are not taken",
                              source.path, source.mode);
                source.refusalLogged = true;
                // A refusal does not end the search: the other file may hold the same key with a
                // stricter mode.
                continue;
            }
            found->occurrence = occurrence;
            found->source = &source;
            found->line = line;
            return true;
        }
        return false;
    }

    // The user's file first: its keys override the system's.
    CSource m_sources[2];
};

// Reports a refused value by file, line, section and key. The value itself is not printed, so a
// caller cannot leak one through the log. The 8-bit strings take %S here because the format is
// wide.
void LogBadValue(uint32_t key, const CFound& found, const char* problem) {
    LogPrintf(LOG_ERROR, u"Settings: %s:%u: [%S] %S: %S", found.source->path, found.line, SETTINGS_KEYS[key].section,
              SETTINGS_KEYS[key].key, problem);
}

// Reports a setting that is absent or unusable, together with what the program does without it.
// There is no file or line to name, so just the key is given.
void LogNotConfigured(uint32_t key, const char* consequence) {
    LogPrintf(LOG_ERROR, "Settings: [%s] %s is not configured: %s", SETTINGS_KEYS[key].section,
              SETTINGS_KEYS[key].key, consequence);
}

// A value as UTF-8 into dst (dstBytes); false, logged, when it is longer.
bool ValueText(uint32_t key, const CFound& found, const wchar* value, char* dst, uint32_t dstBytes) {
    // The length is measured before converting, so a long value is refused whole. Cutting it would
    // produce a different host or address that still looks valid.
    if (StrUtf8Bytes(value) > dstBytes) {
        LogBadValue(key, found, "the value is too long");
        return false;
    }
    StrUtf16ToUtf8(dst, value, dstBytes);
    return true;
}

// The first value as text of at most dstBytes - 1 bytes; false when the key
// is missing or its value is refused (logged).
bool FindText(CReader& reader, uint32_t key, char* dst, uint32_t dstBytes) {
    CFound found;
    if (!reader.Find(key, &found))
        return false;
    const wchar* value = found.Value(0);
    // Extra values are reported but do not spoil the first one, unlike in FindHex, which refuses
    // the key.
    if (found.Value(1))
        LogBadValue(key, found, "only the first value is used");
    // A key without a value counts as empty text, so true does not promise that dst holds any
    // characters.
    return ValueText(key, found, value ? value : u"", dst, dstBytes);
}

// A whole decimal or 0x hexadecimal number up to maximum.
bool ParseNumber(const wchar* value, uint32_t maximum, uint32_t* number) {
    // The first character must be a digit, which keeps out signs, leading blanks and empty text
    // before the conversion sees them.
    if (!value || value[0] < u'0' || value[0] > u'9')
        return false;
    const wchar* end = nullptr;
    // Parsing in 64 bits lets the range check see an excess: 4294967296 compares as greater than
    // 0xFFFFFFFF, where 32 bits would have wrapped it to 0.
    const uint64_t parsed = StrToUnsigned64(value, &end, 0);
    // Anything left after the digits refuses the value, so "80ms" is not taken as 80.
    if (*end || parsed > maximum)
        return false;
    *number = static_cast<uint32_t>(parsed);
    return true;
}

//============================================================================
// The settings of each module
//============================================================================

void ApplyCrashMail(CReader& reader) {
    char endpoint[ERROR_MAIL_ENDPOINT_CHARS];
    char domain[ERROR_MAIL_HOST_CHARS];
    char sender[ERROR_MAIL_ADDRESS_CHARS];
    const bool hasDomain = FindText(reader, KEY_MAIL_DOMAIN, domain, sizeof(domain));
    const bool hasSender = FindText(reader, KEY_MAIL_SENDER, sender, sizeof(sender));
    // Collects four independent parts and passes null for each one that is missing or refused.
    // What is then logged depends on whether the mail module ends up with an endpoint at all.
    bool hasEndpoint = false;
    CFound found;
    if (FindText(reader, KEY_MAIL_ENDPOINT, endpoint, sizeof(endpoint))) {
        char host[ERROR_MAIL_HOST_CHARS];
        uint32_t port = 0;
        // Host and port are split off just to check them; the setter gets the endpoint text as
        // written.
        hasEndpoint = ErrorMailParseEndpoint(endpoint, host, sizeof(host), &port);
        // FindText does not give back where it found the key, so it is looked up again for the
        // file and line of the message.
        if (!hasEndpoint && reader.Find(KEY_MAIL_ENDPOINT, &found))
            LogBadValue(KEY_MAIL_ENDPOINT, found, "not a host or host:port (port 1 to 65535)");
    }
    // The recipients: one or more values, joined the way the mail takes them.
    char recipients[ERROR_MAIL_RECIPIENTS_CHARS] = "";
    bool hasRecipients = false;
    if (reader.Find(KEY_MAIL_RECIPIENTS, &found)) {
        uint32_t used = 0;
        bool fits = true;
        for (uint32_t i = 0; const wchar* value = found.Value(i); ++i) {
            if (!value[0])
                continue;
            char address[ERROR_MAIL_ADDRESS_CHARS];
            if (!ValueText(KEY_MAIL_RECIPIENTS, found, value, address, sizeof(address))) {
                fits = false;
                break;
            }
            const uint32_t bytes = StrLen(address);
            // The 2 stands for a possible ';' and the terminator, so neither write below can pass
            // the end of the buffer.
            if (used + bytes + 2 > sizeof(recipients)) {
                LogBadValue(KEY_MAIL_RECIPIENTS, found, "the list is too long");
                fits = false;
                break;
            }
            if (used)
                recipients[used++] = ';';
            MemCopy(recipients + used, address, bytes + 1);
            used += bytes;
        }
        // One refused address drops the whole list, and so does a list of nothing but empty
        // values.
        hasRecipients = fits && used;
    }
    ErrorSetReportMail(hasEndpoint ? endpoint : nullptr, hasDomain ? domain : nullptr,
                       hasSender ? sender : nullptr, hasRecipients ? recipients : nullptr);
    // Asks the mail module rather than hasEndpoint, so the message depends on the endpoints it
    // really has after the call.
    if (!ErrorGetMailEndpointCount()) {
        LogNotConfigured(KEY_MAIL_ENDPOINT, "crash reports are not mailed");
        return;
    }
    if (hasEndpoint && !hasRecipients)
        LogNotConfigured(KEY_MAIL_RECIPIENTS, "crash reports have nobody to go to");
    if (hasEndpoint && !hasSender)
        LogNotConfigured(KEY_MAIL_SENDER, "crash reports have no sender");
}

// A host setting of the diagnostic: dst is left as it is when the key is
// missing or refused.
void DiagHost(CReader& reader, uint32_t key, char* dst) {
    char host[DIAG_HOST_CHARS];
    if (FindText(reader, key, host, sizeof(host)))
        StrCopy(dst, host, DIAG_HOST_CHARS);
}

// Goes through a buffer of its own, as DiagHost does, so a missing or refused command leaves the
// one already in dst.
void DiagCommand(CReader& reader, uint32_t key, char* dst) {
    char command[DIAG_COMMAND_CHARS];
    if (FindText(reader, key, command, sizeof(command)))
        StrCopy(dst, command, DIAG_COMMAND_CHARS);
}

void DiagWait(CReader& reader, uint32_t key, uint32_t* dst) {
    CFound found;
    if (!reader.Find(key, &found))
        return;
    uint32_t ms = 0;
    // Zero is refused along with text that is no number; in both cases dst keeps its wait.
    if (ParseNumber(found.Value(0), 0xFFFFFFFFu, &ms) && ms)
        *dst = ms;
    else
        LogBadValue(key, found, "not a number of milliseconds above 0");
}

void ApplyDiagnostic(CReader& reader) {
    DiagConfig config;
    // Starts from the configuration in force, so a key that is missing or refused keeps its
    // present value. The changed copy goes back in one call at the end.
    DiagGetConfig(&config);
    DiagHost(reader, KEY_DIAG_EXTERNAL_ADDRESS_HOST, config.externalAddressHost);
    DiagHost(reader, KEY_DIAG_ROUTE_TEST_HOST, config.routeTestHost);
    CFound found;
    if (reader.Find(KEY_DIAG_SERVER_HOSTS, &found)) {
        // The list is built aside and copied only when all of it is good. It replaces the old list
        // completely: with two hosts given, the entries from index 2 on become empty.
        char hosts[DIAG_SERVER_HOSTS][DIAG_HOST_CHARS] = {};
        bool ok = true;
        for (uint32_t i = 0; ok && found.Value(i); ++i) {
            // Reached just when there is one value more than the array has room for. It must be
            // tested before hosts[i] is written.
            if (i == DIAG_SERVER_HOSTS) {
                LogBadValue(KEY_DIAG_SERVER_HOSTS, found, "more than six hosts");
                ok = false;
            } else {
                ok = ValueText(KEY_DIAG_SERVER_HOSTS, found, found.Value(i), hosts[i], DIAG_HOST_CHARS);
            }
        }
        if (ok)
            MemCopy(config.serverHosts, hosts, sizeof(hosts));
    }
    if (reader.Find(KEY_DIAG_CONNECT_PORTS, &found)) {
        // Follows the same rule as the hosts: all ports or none, with unused entries set to 0.
        uint16_t ports[DIAG_CONNECT_PORTS] = {};
        bool ok = true;
        for (uint32_t i = 0; ok && found.Value(i); ++i) {
            uint32_t port = 0;
            if (i == DIAG_CONNECT_PORTS) {
                LogBadValue(KEY_DIAG_CONNECT_PORTS, found, "more than three ports");
                ok = false;
            } else if (!ParseNumber(found.Value(i), 65535, &port)) {
                LogBadValue(KEY_DIAG_CONNECT_PORTS, found, "a port is not a number from 0 to 65535");
                ok = false;
            } else {
                ports[i] = static_cast<uint16_t>(port);
            }
        }
        if (ok)
            MemCopy(config.connectPorts, ports, sizeof(ports));
    }
    DiagCommand(reader, KEY_DIAG_ADAPTER_COMMAND, config.adapterCommand);
    DiagCommand(reader, KEY_DIAG_CONNECTIONS_COMMAND, config.connectionsCommand);
    DiagCommand(reader, KEY_DIAG_ROUTE_COMMAND, config.routeCommand);
    DiagCommand(reader, KEY_DIAG_GRAPHICS_COMMAND, config.graphicsCommand);
    DiagWait(reader, KEY_DIAG_STEP_WAIT_MS, &config.stepWaitMs);
    DiagWait(reader, KEY_DIAG_CANCEL_WAIT_MS, &config.cancelWaitMs);
    DiagSetConfig(config);
}

// Strict Base64: whole groups of the standard alphabet, '=' only at the end.
bool IsBase64(const wchar* text) {
    const uint32_t chars = StrLen(text);
    // Empty text is refused here, which also keeps chars - 2 below from wrapping around.
    if (!chars || chars % 4)
        return false;
    for (uint32_t i = 0; i < chars; ++i) {
        const wchar c = text[i];
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                            c == u'+' || c == u'/';
        // '=' may stand in the last place, or in the one before it if the last is '=' too. "QQ=="
        // passes, while "QQ=A" fails at index 2 because the last character is a letter.
        const bool padding = c == u'=' && i >= chars - 2 && (i == chars - 1 || text[chars - 1] == u'=');
        if (!letter && !padding)
            return false;
    }
    return true;
}

void ApplyKeyParams(CReader& reader) {
    CFound found;
    if (!reader.Find(KEY_MSG_PARAMS, &found)) {
        LogNotConfigured(KEY_MSG_PARAMS, "message connections go without key parameters");
        return;
    }
    const wchar* value = found.Value(0);
    TFArray<uint8_t> bytes;
    // Text that is not strict Base64 is never decoded, so bytes stays empty and the size check
    // below reports both kinds of mistake.
    if (value && IsBase64(value))
        Base64Decode(value, -1, &bytes);
    // The size must match exactly, since the bytes are copied over the structure as they are. 136
    // bytes make 46 groups of Base64, 184 characters ending in "==".
    if (bytes.Count() != sizeof(MsgKeyParams)) {
        LogBadValue(KEY_MSG_PARAMS, found, "not the Base64 text of 136 bytes");
        return;
    }
    MsgKeyParams params;
    MemCopy(&params, bytes.Ptr(), sizeof(params));
    // Tells the message module where the parameters came from, in the form "[Services.Msg]
    // params".
    char name[96];
    StrPrintf(name, sizeof(name), "[%s] %s", SETTINGS_KEYS[KEY_MSG_PARAMS].section, SETTINGS_KEYS[KEY_MSG_PARAMS].key);
    MsgKeyParamsSet(&params, name);
}

void ApplyDemoPassword(CReader& reader) {
    CFound found;
    if (reader.FindSecret(KEY_VIEW_PASSWORD, &found) && found.Value(0))
        ViewSetDemoPassword(found.Value(0));
    // Taken or not, no copy of the secret stays behind.
    reader.WipeValues(KEY_VIEW_PASSWORD);
}

void ApplyBaseDomains(CReader& reader) {
    CFound found;
    if (!reader.Find(KEY_DNS_BASE_NAME, &found)) {
        LogNotConfigured(KEY_DNS_BASE_NAME, "the game's service host names have no domain");
        return;
    }
    // A name's position in the list is its base index. A refused name is logged and skipped
    // without moving the later ones down.
    for (uint32_t base = 0; const wchar* value = found.Value(base); ++base) {
        char name[DNS_NAME_BASE_CHARS];
        // Stops at the first surplus name; the bases set before it stay in force.
        if (base == DNS_NAME_BASES) {
            LogBadValue(KEY_DNS_BASE_NAME, found, "more than two base domains");
            break;
        }
        if (ValueText(KEY_DNS_BASE_NAME, found, value, name, sizeof(name)))
            DnsNameSetBase(base, name);
    }
}

void ApplyArtRoot(CReader& reader) {
    CFound found;
    if (!reader.Find(KEY_ASSET_DIRECTORY, &found))
        return;
    const wchar* value = found.Value(0);
    // The >= keeps one character for the terminator. Without the key nothing is called and nothing
    // logged, so the default folder stays.
    if (!value || StrLen(value) >= ART_ROOT_CHARS) {
        LogBadValue(KEY_ASSET_DIRECTORY, found, "not a folder of fewer than 260 characters");
        return;
    }
    ArtRootSetDefault(value);
}

// The asset server's access token is a secret: taken only from a file
// others cannot read, never logged, and wiped once handed over.
void ApplyAccessToken(CReader& reader) {
    CFound found;
    if (reader.FindSecret(KEY_HTTP_ACCESS_TOKEN, &found) && found.Value(0)) {
        char token[HTTP_ACCESS_TOKEN_CHARS + 1] = {};
        // The length is checked before the conversion, so a token of the wrong size is neither cut
        // nor passed on. The message names the key and the expected length but not the text.
        if (StrLen(found.Value(0)) != HTTP_ACCESS_TOKEN_CHARS) {
            LogPrintf(LOG_ERROR, "Settings: [%s] %s must be %u hexadecimal digits",
                      SETTINGS_KEYS[KEY_HTTP_ACCESS_TOKEN].section, SETTINGS_KEYS[KEY_HTTP_ACCESS_TOKEN].key,
                      HTTP_ACCESS_TOKEN_CHARS);
        } else {
            StrUtf16ToUtf8(token, found.Value(0), sizeof(token));
            HttpRequestSetAccessToken(token);
        }
        // The converted token is a second copy outside the config text, which WipeValues does not
        // reach.
        MemWipe(token, sizeof(token));
    }
    // Runs also when the token was refused or came from one file only. It has to follow the block
    // above, whose values point into the text being wiped.
    reader.WipeValues(KEY_HTTP_ACCESS_TOKEN);
}

void ApplyWebAddresses(CReader& reader) {
    char site[CONST_WEB_ADDRESS_BYTES] = {};
    char support[CONST_WEB_ADDRESS_BYTES] = {};
    const bool hasSite = FindText(reader, KEY_CONST_WEB_SITE, site, sizeof(site));
    const bool hasSupport = FindText(reader, KEY_CONST_SUPPORT_SITE, support, sizeof(support));
    // One address is enough for the call; the other then goes along as an empty string, from the
    // zeroed buffer.
    if (hasSite || hasSupport)
        ConstSetWebAddresses(site, support);
}

// Where the external-device server listens, and the peers it serves
// besides loopback.
void ApplyExtDevice(CReader& reader) {
    CFound found;
    if (reader.Find(KEY_EXT_DEVICE_LISTEN, &found) && found.Value(0)) {
        NetAddress address;
        if (AddressParse(&address, found.Value(0), ExternalDeviceContext::DEVICE_PORT))
            ExternalDeviceContext::ExtDeviceSetListenAddress(address);
        else
            LogBadValue(KEY_EXT_DEVICE_LISTEN, found, "not an address");
    }
    if (reader.Find(KEY_EXT_DEVICE_PEERS, &found)) {
        // Each peer stands alone: a bad entry is logged and the ones after it are still allowed.
        for (uint32_t i = 0; found.Value(i); ++i) {
            NetAddress address;
            if (AddressParse(&address, found.Value(i), 0))
                ExternalDeviceContext::ExtDeviceAllowPeer(address);
            else
                LogBadValue(KEY_EXT_DEVICE_PEERS, found, "not an address");
        }
    }
}

// The server that bug reports upload their screenshots to.
void ApplyQaUploadHost(CReader& reader) {
    CFound found;
    if (!reader.Find(KEY_QA_UPLOAD_HOST, &found) || !found.Value(0)) {
        // Passes null instead of just returning, so a host set by an earlier load does not stay in
        // force.
        QualityAssuranceClient::BugSubmitterSetUploadHost(nullptr);
        LogNotConfigured(KEY_QA_UPLOAD_HOST, "bug reports go out without their screenshots");
        return;
    }
    if (!QualityAssuranceClient::BugSubmitterSetUploadHost(found.Value(0)))
        LogBadValue(KEY_QA_UPLOAD_HOST, found, "not a host name or address");
}

// The folder of the quality-assurance pages; without it, the default.
void ApplyQaToolFolder(CReader& reader) {
    CFound found;
    QualityAssuranceClient::QaSetToolFolder(reader.Find(KEY_QA_TOOL_FOLDER, &found) ? found.Value(0) : nullptr);
}

// The folder of the build environment's file-name database; without it no
// database is loaded.
void ApplyFileNameDatabase(CReader& reader) {
    CFound found;
    const wchar* folder = reader.Find(KEY_FILE_NAME_DATABASE_FOLDER, &found) ? found.Value(0) : nullptr;
    if (folder && StrLen(folder) >= FILE_TABLE_PATH_CHARS) {
        LogBadValue(KEY_FILE_NAME_DATABASE_FOLDER, found, "not a folder of fewer than 260 characters");
        // A folder that is too long is treated like a missing key, and the setter is called with
        // null in both cases.
        folder = nullptr;
    }
    FileTableSetShareDirectory(folder);
}

// A key of count archive file ids as their id paths. A missing key leaves
// the paths empty; any other value than count ids is refused (logged) and
// leaves them empty too.
bool FindIdPaths(CReader& reader, uint32_t key, uint32_t count, wchar (*paths)[FILE_ID_PATH_CHARS],
                 const char* problem) {
    CFound found;
    if (!reader.Find(key, &found))
        return false;
    // Looks one past the expected values: with count 2, a value at index 2 means that there are
    // too many.
    bool all = !found.Value(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        // Once all is false the && skips the remaining values, so paths may be filled just in
        // part.
        all = all && ParseNumber(found.Value(i), UINT32_MAX, &id) && FileMakeIdPath(id, paths[i]);
    }
    if (!all) {
        LogBadValue(key, found, problem);
        // Empties the paths that were made before the bad value turned up, so a caller never gets
        // part of a set.
        for (uint32_t i = 0; i < count; ++i)
            paths[i][0] = 0;
    }
    return all;
}

// The footprint material and the races' textures, archive file ids. The
// textures are taken only when all five are given; a bad value leaves that
// file unset (logged).
void ApplyFootprints(CReader& reader) {
    // An array of one row, so a single path fits the same FindIdPaths parameter as a list. Being
    // zeroed, it is an empty path when the key is missing.
    wchar material[1][FILE_ID_PATH_CHARS] = {};
    wchar textures[AgentView::AV_FOOTPRINT_RACES][FILE_ID_PATH_CHARS] = {};
    FindIdPaths(reader, KEY_FOOTPRINT_MATERIAL, 1, material, "not an archive file id");
    FindIdPaths(reader, KEY_FOOTPRINT_TEXTURES, AgentView::AV_FOOTPRINT_RACES, textures, "not five archive file ids");
    // The entries are written out by hand and must match AV_FOOTPRINT_RACES; if that constant
    // grows, the added entries would be null pointers.
    const wchar* const races[AgentView::AV_FOOTPRINT_RACES] = {textures[0], textures[1], textures[2], textures[3],
                                                               textures[4]};
    AgentView::AvSetFootprintFiles(material[0], races);
}

// The capture points' band material and its two textures, archive file ids;
// a bad value leaves that file unset (logged), and the band is drawn only
// with all three.
void ApplyCaptureBand(CReader& reader) {
    wchar material[1][FILE_ID_PATH_CHARS] = {};
    wchar textures[AgentView::AV_CAPTURE_BAND_TEXTURES][FILE_ID_PATH_CHARS] = {};
    FindIdPaths(reader, KEY_CAPTURE_BAND_MATERIAL, 1, material, "not an archive file id");
    FindIdPaths(reader, KEY_CAPTURE_BAND_TEXTURES, AgentView::AV_CAPTURE_BAND_TEXTURES, textures,
                "not two archive file ids");
    // Written out entry by entry as well, so it has to follow any change of
    // AV_CAPTURE_BAND_TEXTURES.
    const wchar* const files[AgentView::AV_CAPTURE_BAND_TEXTURES] = {textures[0], textures[1]};
    AgentView::AvSetCaptureBandFiles(material[0], files);
}

// A flat model's material and texture, archive file ids; a bad value leaves
// that file unset (logged), and the model is drawn only with both.
void ApplyFlatMaterial(CReader& reader, uint32_t materialKey, uint32_t textureKey, AgentView::CAvFlatMaterial* out) {
    wchar material[1][FILE_ID_PATH_CHARS] = {};
    wchar texture[1][FILE_ID_PATH_CHARS] = {};
    FindIdPaths(reader, materialKey, 1, material, "not an archive file id");
    FindIdPaths(reader, textureKey, 1, texture, "not an archive file id");
    out->SetFiles(material[0], texture[0]);
}

void ApplyBugTracker(CReader& reader) {
    char address[WorldMapModel::WMM_BUG_URL_CHARS] = {};
    if (FindText(reader, KEY_WMM_BUG_TRACKER, address, sizeof(address)))
        WmmBugSetTrackerAddress(address);
}

// The base addresses of the web services (http or https): the pages under
// them may read the player's data.
void ApplyWebServices(CReader& reader) {
    for (uint32_t service = 0; service < WebBrowser::WEB_SERVICES; ++service) {
        // Relies on the order of the KEY_WEB_ values in ESettingsKey matching the service numbers
        // of the web browser.
        const uint32_t key = KEY_WEB_CASH_SHOP + service;
        CFound found;
        if (!reader.Find(key, &found))
            continue;
        const wchar* value = found.Value(0);
        // StrCmp gives nonzero for a difference, so the value is refused when it starts with
        // neither prefix; 8 and 7 are the prefix lengths.
        if (!value || (StrCmp(value, u"https://", 8) && StrCmp(value, u"http://", 7))) {
            LogBadValue(key, found, "not an http or https address");
            continue;
        }
        WebBrowserSetServiceUrl(service, value);
    }
}

// Where the client's error reports are mailed: all three, or none.
void ApplyUiErrorMail(CReader& reader) {
    char relay[ERROR_MAIL_ENDPOINT_CHARS] = {};
    char sender[ERROR_MAIL_ADDRESS_CHARS] = {};
    char recipients[ERROR_MAIL_RECIPIENTS_CHARS] = {};
    const bool hasRelay = FindText(reader, KEY_UI_ERROR_RELAY, relay, sizeof(relay));
    const bool hasSender = FindText(reader, KEY_UI_ERROR_SENDER, sender, sizeof(sender));
    const bool hasRecipients = FindText(reader, KEY_UI_ERROR_RECIPIENTS, recipients, sizeof(recipients));
    if (!hasRelay || !hasSender || !hasRecipients) {
        LogNotConfigured(KEY_UI_ERROR_RELAY, "error reports are not mailed");
        return;
    }
    UiErrorSetReportMail(relay, sender, recipients);
}

// The account service's password-reset page an error dialog's button opens.
void ApplyUiErrorPasswordReset(CReader& reader) {
    char page[ERROR_MAIL_ENDPOINT_CHARS] = {};
    if (!FindText(reader, KEY_UI_ERROR_PASSWORD_RESET, page, sizeof(page))) {
        LogNotConfigured(KEY_UI_ERROR_PASSWORD_RESET, "the error dialogs open no password-reset page");
        return;
    }
    UiErrorSetPasswordResetPage(page);
}

// The font files of the performance HUD's labels and of the debug text.
void ApplyFontFiles(CReader& reader) {
    // Pairs each key with its setter so that both fonts go through the same checks. A bad path
    // skips that font alone.
    static constexpr struct {
        uint32_t key;
        void (*set)(const wchar* path);
    } FONTS[] = {{KEY_GR_HUD_FONT, GrHudSetFontFile}, {KEY_GR_DEBUG_FONT, GrDebugSetFontFile}};
    for (const auto& font : FONTS) {
        CFound found;
        if (!reader.Find(font.key, &found))
            continue;
        const wchar* value = found.Value(0);
        if (!value || !value[0] || StrLen(value) >= GR_FONT_PATH_CHARS) {
            LogBadValue(font.key, found, "not a font file path of fewer than 1024 characters");
            continue;
        }
        font.set(value);
    }
}

// A value of exactly 2 * bytes hexadecimal digits into dst; false, logged,
// for anything else.
bool FindHex(CReader& reader, uint32_t key, uint8_t* dst, uint32_t bytes) {
    CFound found;
    if (!reader.Find(key, &found))
        return false;
    const wchar* value = found.Value(0);
    const wchar* cursor = value;
    // The length is checked before the parse, so no more than bytes bytes are expected in dst: 16
    // bytes need 32 digits. A failed parse may already have written some of them, so callers use
    // dst only after true.
    const bool ok = value && StrLen(value) == 2 * bytes && !found.Value(1) &&
                    StrParseHex(cursor, bytes, dst, nullptr) && !*cursor;
    if (!ok) {
        char problem[64];
        StrPrintf(problem, sizeof(problem), "not one value of %u hexadecimal digits", 2 * bytes);
        LogBadValue(key, found, problem);
    }
    return ok;
}

// A GUID's text, 8-4-4-4-12 hexadecimal digits, in braces or not.
bool IsGuidText(const wchar* value) {
    const uint32_t length = StrLen(value);
    // 36 characters are 32 digits and 4 dashes; the braces make it 38. A brace on one side only
    // fails, as the length is then 37.
    const bool braced = length == 38 && value[0] == '{' && value[37] == '}';
    if (length != 36 && !braced)
        return false;
    const wchar* text = braced ? value + 1 : value;
    for (uint32_t i = 0; i < 36; ++i) {
        const wchar c = text[i];
        // The dashes follow groups of 8, 4, 4 and 4 digits: 8, then 8 + 1 + 4 = 13, then 18 and
        // 23.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (dash ? c != '-' : !hex)
            return false;
    }
    return true;
}

// The client id: a GUID's text in the binary GUID layout (its first three
// groups little-endian), or the 16 bytes as 32 hexadecimal digits.
bool FindClientId(CReader& reader, uint8_t id[16]) {
    CFound found;
    if (!reader.Find(KEY_FC_CLIENT_ID, &found))
        return false;
    const wchar* value = found.Value(0);
    if (value && !found.Value(1) && IsGuidText(value)) {
        Guid guid{};
        StrParseGuid(value[0] == '{' ? value + 1 : value, &guid);
        // Writes the low byte first whatever the byte order of the machine. A text starting
        // 00112233-4455-6677 gives the bytes 33 22 11 00 55 44 77 66.
        for (int i = 0; i < 4; ++i)
            id[i] = static_cast<uint8_t>(guid.data1 >> (8 * i));
        for (int i = 0; i < 2; ++i) {
            id[4 + i] = static_cast<uint8_t>(guid.data2 >> (8 * i));
            id[6 + i] = static_cast<uint8_t>(guid.data3 >> (8 * i));
        }
        MemCopy(id + 8, guid.data4, 8);
        return true;
    }
    // Text that is not a single GUID is tried as plain digits, where FindHex logs a refusal. The
    // digits are taken in written order, so 00112233 at the start gives 00 11 22 33, unlike the
    // same digits in a GUID.
    return FindHex(reader, KEY_FC_CLIENT_ID, id, 16);
}

// The file client's identity and the file that keeps its port, beside the
// user's settings.
void ApplyFileClient(CReader& reader) {
    FcConfig config;
    config.programId = ConstGetProgramId();
    config.programName = ConstGetProgramName();
    uint8_t id[16] = {};
    if (FindClientId(reader, id))
        MemCopy(config.clientId, id, sizeof(id));
    else
        LogNotConfigured(KEY_FC_CLIENT_ID, "the file servers get an all-zero client id");
    // The configuration gets a pointer to this local buffer, so it must stay in scope until
    // FcConfigure has been called.
    wchar portFile[PATH_MAX_CHARS];
    SettingsGetClientPortPath(portFile, PATH_MAX_CHARS);
    config.portFile = portFile;
    FcConfigure(config);
}

// Without a key (or with a bad one) no downloaded program is written or run.
void ApplyProgramSigning(CReader& reader) {
    uint8_t key[PATCH_PUBLIC_KEY_BYTES];
    char hex[2 * PATCH_PUBLIC_KEY_BYTES + 1];
    if (FindHex(reader, KEY_PATCH_PUBLIC_KEY, key, sizeof(key))) {
        // Writes the key back as lower-case digits, whatever case the file used. Each call stores
        // two digits and a terminator, hence the size 3; the next call overwrites that terminator
        // and the last one ends the string.
        for (uint32_t i = 0; i < sizeof(key); ++i)
            StrPrintf(hex + 2 * i, 3, "%02x", key[i]);
        PatchSetPublicKeyHex(hex);
    } else {
        PatchSetPublicKeyHex(nullptr);
        LogNotConfigured(KEY_PATCH_PUBLIC_KEY, "downloaded programs are not run");
    }
    uint32_t baseId = 0;
    CFound found;
    if (reader.Find(KEY_DOWNLOAD_SIGNATURE_BASE_ID, &found) &&
        (!ParseNumber(found.Value(0), 0xFFFFFFFFu, &baseId) || !baseId || found.Value(1))) {
        LogBadValue(KEY_DOWNLOAD_SIGNATURE_BASE_ID, found, "not one base id above 0");
        // ParseNumber may have stored a good number before a second value got the key refused, so
        // it is reset. Zero is also what the setter receives when the key is missing.
        baseId = 0;
    }
    DownloadSetSignatureBaseId(baseId);
}

}  // namespace

// Applies the settings of both files, either of which may be missing or have an empty path. All
// Apply functions share one reader, whose destructor frees the texts on return.
void SettingsLoadFiles(const wchar* systemPath, const wchar* userPath) {
    CReader reader(systemPath, userPath);
    ApplyCrashMail(reader);
    ApplyDiagnostic(reader);
    ApplyKeyParams(reader);
    ApplyDemoPassword(reader);
    ApplyBaseDomains(reader);
    ApplyArtRoot(reader);
    ApplyAccessToken(reader);
    ApplyWebAddresses(reader);
    ApplyBugTracker(reader);
    ApplyExtDevice(reader);
    ApplyQaUploadHost(reader);
    ApplyQaToolFolder(reader);
    ApplyFileNameDatabase(reader);
    ApplyFootprints(reader);
    ApplyCaptureBand(reader);
    // The characters' blob shadows and the ring under the target.
    ApplyFlatMaterial(reader, KEY_SHADOW_BLOB_MATERIAL, KEY_SHADOW_BLOB_TEXTURE, AgentView::AvBlobMaterial());
    ApplyFlatMaterial(reader, KEY_TARGET_RING_MATERIAL, KEY_TARGET_RING_TEXTURE, AgentView::AvRingMaterial());
    ApplyFileClient(reader);
    ApplyProgramSigning(reader);
    ApplyFontFiles(reader);
    ApplyWebServices(reader);
    ApplyUiErrorMail(reader);
    ApplyUiErrorPasswordReset(reader);
}

// Loads from the standard places. An empty path, the result when a location is not found, makes
// ReadSource skip that file.
void SettingsLoad() {
    wchar systemPath[PATH_MAX_CHARS];
    wchar userPath[PATH_MAX_CHARS];
    SettingsGetSystemPath(systemPath, PATH_MAX_CHARS);
    SettingsGetUserPath(userPath, PATH_MAX_CHARS);
    SettingsLoadFiles(systemPath, userPath);
}

// Looks beside the executable first and then below the system configuration folders, giving the
// first file that exists. dst is empty when there is none.
void SettingsGetSystemPath(wchar* dst, uint32_t dstChars) {
    dst[0] = 0;
    wchar folder[PATH_MAX_CHARS];
    ExeGetFolder(folder, PATH_MAX_CHARS);
    PathAppend(dst, folder, SETTINGS_FILE_NAME, dstChars);
    if (dst[0] && PathFileExists(dst))
        return;
    // The folders of $XDG_CONFIG_DIRS in order of preference.
    const char* dirs = getenv("XDG_CONFIG_DIRS");
    // An empty variable counts as unset, as the XDG base directory rules have it.
    if (!dirs || !dirs[0])
        dirs = "/etc/xdg";
    for (const char* start = dirs; *start;) {
        const char* end = start;
        while (*end && *end != ':')
            ++end;
        char base[PATH_MAX_CHARS * 3];
        const uint32_t bytes = static_cast<uint32_t>(end - start);
        // Takes absolute folders only and skips one too long for the buffer. An empty entry fails
        // as well: in "/a::/b" the second start points at a ':'.
        if (start[0] == '/' && bytes < sizeof(base)) {
            MemCopy(base, start, bytes);
            base[bytes] = 0;
            wchar wide[PATH_MAX_CHARS];
            StrUtf8ToUtf16(wide, base, PATH_MAX_CHARS);
            wchar below[PATH_MAX_CHARS];
            PathAppend(below, wide, EXE_CONFIG_FOLDER_NAME, PATH_MAX_CHARS);
            PathAppend(dst, below, SETTINGS_FILE_NAME, dstChars);
            if (dst[0] && PathFileExists(dst))
                return;
        }
        // Steps over the ':' or stays on the terminator, which ends the loop.
        start = *end ? end + 1 : end;
    }
    // dst still holds the last path tried, which does not exist, so it is cleared to tell the
    // caller that nothing was found.
    dst[0] = 0;
}

// Gives the path whether or not the file exists, unlike SettingsGetSystemPath. dst is empty when
// there is no user configuration folder.
void SettingsGetUserPath(wchar* dst, uint32_t dstChars) {
    dst[0] = 0;
    wchar folder[PATH_MAX_CHARS];
    if (ExeGetUserConfigFolder(folder, PATH_MAX_CHARS))
        PathAppend(dst, folder, SETTINGS_FILE_NAME, dstChars);
}

// The port file shares the user's configuration folder with the settings but has its own name. dst
// is empty when that folder is not available.
void SettingsGetClientPortPath(wchar* dst, uint32_t dstChars) {
    dst[0] = 0;
    wchar folder[PATH_MAX_CHARS];
    if (ExeGetUserConfigFolder(folder, PATH_MAX_CHARS))
        PathAppend(dst, folder, SETTINGS_CLIENT_PORT_FILE_NAME, dstChars);
}

uint32_t SettingsGetKeyCount() {
    return KEY_COUNT;
}

const SettingsKey& SettingsGetKey(uint32_t index) {
    // An index out of range gives the first key instead of reading past the table, so a caller
    // that lists the keys must stop at SettingsGetKeyCount.
    return SETTINGS_KEYS[index < KEY_COUNT ? index : 0];
}
