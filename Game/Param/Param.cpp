// The launch parameters: the table, the command-line and program-URL
// readers, and the masking and in-memory encryption of the secrets.

#include "Game/Param/Param.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/CmdLine.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ConstProgram.h"
#include "Game/Param/ParamInternal.h"
#include "Services/Cmd/Cmd.h"
#include "Services/Launch/Launch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t CMD_TYPE_MASK = CMD_ARG_TYPE_MASK;

const CmdArgDef s_rows[] = {
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"chatOnJoin", PARAM_STRING_CHAT_ON_JOIN},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"fastCancel", PARAM_FLAG_FAST_CANCEL},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"team", PARAM_STRING_TEAM},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"domainlogin", PARAM_FLAG_DOMAINLOGIN},
    {CMD_ARG_NAMED | CMD_ARG_UNSIGNED, u"pvpsrv", PARAM_VALUE_PVPSRV},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"assetsrv", PARAM_STRING_ASSETSRV},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"audio", PARAM_STRING_AUDIO},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"authsrv", PARAM_STRING_AUTHSRV},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"autologin", PARAM_FLAG_AUTOLOGIN},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"bmp", PARAM_FLAG_BMP},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"defaultcharname", PARAM_STRING_DEFAULTCHARNAME},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"cinema", PARAM_STRING_CINEMA},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"combatlog", PARAM_STRING_COMBATLOG},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"copydat", PARAM_FLAG_COPYDAT},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"cuda", PARAM_FLAG_CUDA},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"demo", PARAM_FLAG_DEMO},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"demoboss", PARAM_FLAG_DEMOBOSS},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"demoLang", PARAM_STRING_DEMO_LANG},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"demounset", PARAM_STRING_DEMOUNSET},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"dat", PARAM_STRING_DAT},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"diag", PARAM_FLAG_DIAG},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"email", PARAM_STRING_EMAIL},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"enablecommerce", PARAM_FLAG_ENABLECOMMERCE},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"enabledevice", PARAM_FLAG_ENABLEDEVICE},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"enablescripting", PARAM_FLAG_ENABLESCRIPTING},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"exit", PARAM_FLAG_EXIT},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"filesrv", PARAM_STRING_FILESRV},
    {CMD_ARG_NAMED | CMD_ARG_UNSIGNED, u"fps", PARAM_VALUE_FPS},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"image", PARAM_FLAG_IMAGE},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"localdat", PARAM_FLAG_LOCALDAT},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"map", PARAM_STRING_MAP},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"mce", PARAM_FLAG_MCE},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"multi", PARAM_FLAG_MULTI},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"nodelta", PARAM_FLAG_NODELTA},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"nomusic", PARAM_FLAG_NOMUSIC},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"nopatch", PARAM_FLAG_NOPATCH},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"nopatchui", PARAM_FLAG_NOPATCHUI},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"nosound", PARAM_FLAG_NOSOUND},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"noui", PARAM_FLAG_NOUI},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"password", PARAM_STRING_PASSWORD},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"perf", PARAM_FLAG_PERF},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"portal", PARAM_STRING_PORTAL},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"portalalias", PARAM_STRING_PORTALALIAS},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"pressdemo", PARAM_FLAG_PRESSDEMO},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"pvpdemo", PARAM_FLAG_PVPDEMO},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"repair", PARAM_FLAG_REPAIR},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"shareArchive", PARAM_FLAG_SHARE_ARCHIVE},
    {CMD_ARG_NAMED | CMD_ARG_UNSIGNED, u"startmap", PARAM_VALUE_STARTMAP},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"token", PARAM_STRING_TOKEN},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"tokenpassword", PARAM_STRING_TOKENPASSWORD},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"uninstall", PARAM_FLAG_UNINSTALL},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"update", PARAM_FLAG_UPDATE},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"userid", PARAM_STRING_USERID},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"windowed", PARAM_FLAG_WINDOWED},
};

// What a program URL may set: any web page can start the program with one,
// so nothing that names a server, a file or a program mode. The account
// password is left out too: a URL is kept in browser histories and its
// percent-encoded form cannot be masked.
const uint32_t s_urlParams[] = {
    PARAM_STRING_EMAIL,  PARAM_STRING_PORTALALIAS, PARAM_STRING_TOKEN, PARAM_STRING_TOKENPASSWORD,
    PARAM_STRING_USERID, PARAM_FLAG_WINDOWED,      PARAM_FLAG_NOSOUND, PARAM_FLAG_NOMUSIC,
    PARAM_VALUE_FPS,
};

// Row names as UTF-8, terminator included.
constexpr uint32_t PARAM_NAME_BYTES = 256;
// Places of the masked password that are remembered, per kind.
constexpr uint32_t PARAM_MASK_PLACES = 8;
// A slot is encrypted but for its last unit, which stays the terminator
// so that a reader of the encrypted slot never runs past it.
constexpr uint32_t PARAM_PROTECTED_BYTES = (PARAM_STRING_CHARS - 1) * sizeof(wchar);
// A secret as UTF-8, terminator included.
constexpr uint32_t PARAM_SECRET_UTF8_BYTES = PARAM_STRING_CHARS * 4;

// The secret texts: masked in the process command line, their slots kept
// encrypted.
enum EParamSecret : uint32_t {
    PARAM_SECRET_PASSWORD,
    PARAM_SECRET_TOKEN,
    PARAM_SECRET_TOKENPASSWORD,
    PARAM_SECRETS,
};
const uint32_t s_secretIds[PARAM_SECRETS] = {PARAM_STRING_PASSWORD, PARAM_STRING_TOKEN, PARAM_STRING_TOKENPASSWORD};

uint32_t s_flags[PARAM_FLAG_TERM - PARAM_FLAG_FIRST];
wchar s_strings[PARAM_STRING_TERM - PARAM_STRING_FIRST][PARAM_STRING_CHARS];
uint32_t s_values[PARAM_VALUE_TERM - PARAM_VALUE_FIRST];
int s_initialised;
int s_parseError;
// Per secret: the slot is encrypted, and the length of its text.
int s_sealed[PARAM_SECRETS];
uint32_t s_sealedUnits[PARAM_SECRETS];

// The process command line: its one 16-bit text and the argv strings.
wchar* s_commandLine;
int s_argc;
char** s_argv;

struct ParamMaskedText {
    wchar* at;
    uint32_t units;
};
struct ParamMaskedArg {
    char* at;
    uint32_t bytes;
};
ParamMaskedText s_maskedText[PARAM_MASK_PLACES];
uint32_t s_maskedTextCount;
ParamMaskedArg s_maskedArg[PARAM_MASK_PLACES];
uint32_t s_maskedArgCount;

// The key, and the nonce of each secret's slot, in locked memory kept out
// of core dumps.
struct ParamSecret {
    uint8_t key[crypto_stream_xchacha20_KEYBYTES];
    uint8_t nonce[PARAM_SECRETS][crypto_stream_xchacha20_NONCEBYTES];
};
ParamSecret* s_secret;

bool InRange(uint32_t value, uint32_t first, uint32_t term) {
    return value - first < term - first;
}

wchar* Slot(uint32_t paramString) {
    return s_strings[paramString - PARAM_STRING_FIRST];
}

// The secret of a text slot, or PARAM_SECRETS.
uint32_t SecretOf(uint32_t paramString) {
    uint32_t secret = 0;
    while (secret < PARAM_SECRETS && s_secretIds[secret] != paramString)
        ++secret;
    return secret;
}

const wchar* RowName(uint32_t id) {
    for (const CmdArgDef& row : s_rows) {
        if (row.id == id)
            return row.name;
    }
    return u"";
}

wchar* ProcessCommandLine() {
    // The one process command line, as GetCommandLine gives it on Windows:
    // masking writes into it, so every later reader sees the asterisks.
    if (!s_commandLine)
        s_commandLine = const_cast<wchar*>(CmdLineGet());
    return s_commandLine;
}

//============================================================================
// Command-line mode
//============================================================================

void OnParseError(const wchar*, uint32_t code, const wchar* text1, const wchar*, void*) {
    // Errors are not shown, the texts may hold a secret; but an argument
    // file that is refused is named (its path is no secret), on the
    // terminal and in the log, since what follows it is not read either.
    s_parseError = 1;
    if (code != CMD_ERROR_INVALID_FILE || !text1)
        return;
    char path[PARAM_SECRET_UTF8_BYTES];
    StrUtf16ToUtf8(path, text1, sizeof(path));
    struct stat info = {};
    const bool large = stat(path, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > CMD_MAX_FILE_BYTES;
    wchar message[LOG_LINE_CHARS];
    StrPrintf(message, arrsize(message), u"the argument file '%s' is refused (%s); it and the arguments after it are ignored",
              text1, large ? u"larger than 1 MiB" : u"it cannot be read, or it is nested in itself or too deep");
    char narrow[3 * LOG_LINE_CHARS];
    StrUtf16ToUtf8(narrow, message, sizeof(narrow));
    char program[64];
    StrUtf16ToUtf8(program, ConstGetProgramName(), sizeof(program));
    fprintf(stderr, "%s: %s\n", program, narrow);
    LogPrintf(LOG_ERROR, u"Param: %s", message);
}

// The arguments after the program, as the parser skips it.
const wchar* SkipProgram(const wchar* text) {
    const auto blank = [](wchar ch) { return ch && StrChr(u" \t\r\n\x1A", ch); };
    if (*text == u'"') {
        const wchar* close = StrChr(text + 1, u'"');
        text = close ? close + 1 : text + StrLen(text);
    } else {
        while (*text && !blank(*text))
            ++text;
    }
    while (blank(*text))
        ++text;
    return text;
}

void ReadCommandLine(const wchar* commandLine) {
    ICmdParser* parser = nullptr;
    CmdParserCreate(s_rows, arrsize(s_rows), &parser);
    ASSERTMSG(parser, "parser");
    parser->Parse(nullptr, nullptr, OnParseError, SkipProgram(commandLine), nullptr);

    for (const CmdArgDef* ptr = s_rows; ptr < s_rows + arrsize(s_rows); ++ptr) {
        switch (ptr->flags & CMD_TYPE_MASK) {
            case CMD_ARG_SWITCH:
                ASSERTMSG(ptr->id - PARAM_FLAG_FIRST < arrsize(s_flags),
                          "ptr->id - PARAM_FLAG_FIRST < arrsize(s_flags)");
                s_flags[ptr->id - PARAM_FLAG_FIRST] = parser->GetSwitch(ptr->id);
                break;
            case CMD_ARG_STRING: {
                ASSERTMSG(ptr->id - PARAM_STRING_FIRST < arrsize(s_strings),
                          "ptr->id - PARAM_STRING_FIRST < arrsize(s_strings)");
                // The parser wipes its own copies when it goes.
                const wchar* text = parser->GetString(ptr->id);
                StrCopy(Slot(ptr->id), text ? text : u"", PARAM_STRING_CHARS);
                break;
            }
            case CMD_ARG_UNSIGNED:
                ASSERTMSG(ptr->id - PARAM_VALUE_FIRST < arrsize(s_values),
                          "ptr->id - PARAM_VALUE_FIRST < arrsize(s_values)");
                s_values[ptr->id - PARAM_VALUE_FIRST] = parser->GetUnsigned(ptr->id);
                break;
            default:
                DEFAULT_FATAL(ptr->flags & CMD_TYPE_MASK);
                break;
        }
    }
    parser->Release();
}

//============================================================================
// Program-URL mode
//============================================================================

struct ParamUriParam {
    const char* name;
    uint32_t nameBytes;
    const char* value;
    uint32_t valueBytes;
    // The value's bytes as the URL gives them, before decoding.
    uint32_t encodedBytes;
};

uint32_t HexValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return static_cast<uint32_t>(ch - '0');
    if (ch >= 'a' && ch <= 'f')
        return static_cast<uint32_t>(ch - 'a' + 10);
    if (ch >= 'A' && ch <= 'F')
        return static_cast<uint32_t>(ch - 'A' + 10);
    return 16;
}

// Percent-decodes [text, end) in place, '+' giving a blank, and terminates
// the result. False on a bad escape.
bool UriDecode(char* text, const char* end, uint32_t* bytes) {
    char* out = text;
    for (const char* in = text; in < end; ++in) {
        if (*in == '%') {
            if (end - in < 3)
                return false;
            const uint32_t high = HexValue(in[1]);
            const uint32_t low = HexValue(in[2]);
            if (high > 15 || low > 15)
                return false;
            *out++ = static_cast<char>(high << 4 | low);
            in += 2;
        } else {
            *out++ = *in == '+' ? ' ' : *in;
        }
    }
    *out = 0;
    *bytes = static_cast<uint32_t>(out - text);
    return true;
}

// name=value pairs separated by '&', after one optional '?' and then one
// optional '&', decoded in place. False when a pair has no '=' or a bad
// escape.
bool ParseQuery(char* query, TFArray<ParamUriParam>* params) {
    char* p = query;
    if (*p == '?')
        ++p;
    if (*p == '&')
        ++p;
    while (*p) {
        char* end = p;
        while (*end && *end != '&')
            ++end;
        const bool more = *end == '&';
        char* equals = static_cast<char*>(memchr(p, '=', static_cast<size_t>(end - p)));
        if (!equals)
            return false;
        ParamUriParam param;
        param.encodedBytes = static_cast<uint32_t>(end - equals - 1);
        if (!UriDecode(p, equals, &param.nameBytes) || !UriDecode(equals + 1, end, &param.valueBytes))
            return false;
        param.name = p;
        param.value = equals + 1;
        params->Add(param);
        p = more ? end + 1 : end;
    }
    return true;
}

const ParamUriParam* FindUriParam(const TFArray<ParamUriParam>& params, const char* name) {
    const uint32_t bytes = StrLen(name);
    for (const ParamUriParam& param : params) {
        if (param.nameBytes == bytes && !memcmp(param.name, name, bytes))
            return &param;
    }
    return nullptr;
}

void ReadUriParams(const TFArray<ParamUriParam>& params) {
    for (const CmdArgDef* ptr = s_rows; ptr < s_rows + arrsize(s_rows); ++ptr) {
        char name[PARAM_NAME_BYTES];
        StrUtf16ToUtf8(name, ptr->name, PARAM_NAME_BYTES);
        const ParamUriParam* param = FindUriParam(params, name);
        if (!ParamIsUrlParam(ptr->id)) {
            if (param)
                LogPrintf(LOG_ERROR, "Param: program URL parameter '%s' ignored", name);
            continue;
        }
        switch (ptr->flags & CMD_TYPE_MASK) {
            case CMD_ARG_SWITCH:
                ASSERTMSG(ptr->id - PARAM_FLAG_FIRST < arrsize(s_flags),
                          "ptr->id - PARAM_FLAG_FIRST < arrsize(s_flags)");
                s_flags[ptr->id - PARAM_FLAG_FIRST] = param ? 1 : 0;
                break;
            case CMD_ARG_STRING:
                ASSERTMSG(ptr->id - PARAM_STRING_FIRST < arrsize(s_strings),
                          "ptr->id - PARAM_STRING_FIRST < arrsize(s_strings)");
                Slot(ptr->id)[0] = 0;
                if (param)
                    StrUtf8ToUtf16(Slot(ptr->id), param->value, PARAM_STRING_CHARS, param->valueBytes);
                break;
            case CMD_ARG_UNSIGNED:
                ASSERTMSG(ptr->id - PARAM_VALUE_FIRST < arrsize(s_values),
                          "ptr->id - PARAM_VALUE_FIRST < arrsize(s_values)");
                s_values[ptr->id - PARAM_VALUE_FIRST] = param ? StrToUnsigned(param->value, nullptr, 0) : 0;
                break;
            default:
                DEFAULT_FATAL(ptr->flags & CMD_TYPE_MASK);
                break;
        }
    }
}

void MaskCommandLine(const wchar* text, bool remember);

// Masks the values of the secrets a URL names where they stand in the
// command line (percent-encoded), the ones it may not set as well.
void MaskUriSecrets(const TFArray<ParamUriParam>& params, const char* decoded, const char* encoded) {
    for (const ParamUriParam& param : params) {
        bool secret = false;
        for (uint32_t id : s_secretIds) {
            char name[PARAM_NAME_BYTES];
            StrUtf16ToUtf8(name, RowName(id), PARAM_NAME_BYTES);
            secret |= param.nameBytes == StrLen(name) && !memcmp(param.name, name, param.nameBytes);
        }
        if (!secret || !param.encodedBytes)
            continue;
        const uint32_t units = param.encodedBytes + 1;
        auto* value = static_cast<wchar*>(
            MEM_ALLOC(MEM_ARENA_DEFAULT, units * static_cast<uint32_t>(sizeof(wchar)), MEM_CATEGORY_STRING));
        StrUtf8ToUtf16(value, encoded + (param.value - decoded), units, param.encodedBytes);
        MaskCommandLine(value, false);
        sodium_memzero(value, units * sizeof(wchar));
        MemFree(value);
    }
}

// True when the command line holds a program URL with a query that parses;
// its parameters are then read and its secrets masked.
bool ReadProgramUrl(const wchar* commandLine) {
    wchar prefix[64];
    StrPrintf(prefix, arrsize(prefix), u"%s://", ConstGetProgramName());
    const wchar* url = StrStrI(commandLine, prefix);
    if (!url)
        return false;
    const wchar* query = StrChr(url + StrLen(prefix), u'?');
    if (!query)
        return false;

    const uint32_t bytes = StrUtf8Bytes(query);
    char* text = static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, MEM_CATEGORY_STRING));
    StrUtf16ToUtf8(text, query, bytes);
    // The query as given: the decoding goes in place.
    char* encoded = static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, MEM_CATEGORY_STRING));
    memcpy(encoded, text, bytes);
    TFArray<ParamUriParam> params;
    const bool parsed = ParseQuery(text, &params);
    if (parsed)
        ReadUriParams(params);
    // The pairs before a fault are masked too: the URL stays in the line.
    MaskUriSecrets(params, text, encoded);
    // Tokens may have come with it.
    sodium_memzero(text, bytes);
    sodium_memzero(encoded, bytes);
    MemFree(text);
    MemFree(encoded);
    return parsed;
}

//============================================================================
// Secret protection
//============================================================================

// The per-process key, made on first use.
bool GetSecret() {
    if (s_secret)
        return true;
    if (sodium_init() < 0)
        return false;
    auto* secret = static_cast<ParamSecret*>(sodium_malloc(sizeof(ParamSecret)));
    if (!secret)
        return false;
    // sodium_malloc locks the pages; keep them out of core dumps as well.
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = reinterpret_cast<uintptr_t>(secret) & ~(page - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(secret) + sizeof(ParamSecret) + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTDUMP);
    if (!EnvRandomFill(secret->key, sizeof(secret->key))) {
        sodium_free(secret);
        return false;
    }
    s_secret = secret;
    return true;
}

// Proper UTF-8 (surrogate pairs joined), as the process's argv holds it.
uint32_t SecretToUtf8(const wchar* text, char* out, uint32_t outBytes) {
    uint32_t n = 0;
    for (uint32_t i = 0; text[i]; ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        }
        uint8_t bytes[4];
        uint32_t count;
        if (cp < 0x80) {
            bytes[0] = static_cast<uint8_t>(cp);
            count = 1;
        } else if (cp < 0x800) {
            bytes[0] = static_cast<uint8_t>(0xC0 | (cp >> 6));
            bytes[1] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
            count = 2;
        } else if (cp < 0x10000) {
            bytes[0] = static_cast<uint8_t>(0xE0 | (cp >> 12));
            bytes[1] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
            bytes[2] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
            count = 3;
        } else {
            bytes[0] = static_cast<uint8_t>(0xF0 | (cp >> 18));
            bytes[1] = static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F));
            bytes[2] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
            bytes[3] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
            count = 4;
        }
        if (n + count >= outBytes)
            break;
        memcpy(out + n, bytes, count);
        n += count;
    }
    out[n] = 0;
    return n;
}

// Overwrites every place of a secret in the process command line with
// asterisks, one per unit of the text (one per byte in argv, so that no
// length changes); with remember, the places are kept for the password to
// be put back.
void MaskCommandLine(const wchar* text, bool remember) {
    const uint32_t units = StrLen(text);
    if (!units)
        return;
    if (wchar* line = ProcessCommandLine()) {
        for (wchar* at = StrStr(line, text); at; at = StrStr(at + units, text)) {
            if (remember && s_maskedTextCount < PARAM_MASK_PLACES)
                s_maskedText[s_maskedTextCount++] = {at, units};
            for (uint32_t i = 0; i < units; ++i)
                at[i] = u'*';
        }
    }

    if (!s_argv) {
        static bool s_reported;
        if (!s_reported)
            LogPrintf(LOG_ERROR, "Param: process arguments unknown, the secrets stay in the process list");
        s_reported = true;
        return;
    }
    char utf8[PARAM_SECRET_UTF8_BYTES];
    const uint32_t bytes = SecretToUtf8(text, utf8, sizeof(utf8));
    for (int arg = 0; arg < s_argc && bytes; ++arg) {
        if (!s_argv[arg])
            continue;
        for (char* at = strstr(s_argv[arg], utf8); at; at = strstr(at + bytes, utf8)) {
            if (remember && s_maskedArgCount < PARAM_MASK_PLACES)
                s_maskedArg[s_maskedArgCount++] = {at, bytes};
            memset(at, '*', bytes);
        }
    }
    sodium_memzero(utf8, sizeof(utf8));
}

// Puts the password back where it was masked; places masked for a text of
// another length (the slot was set since) are left alone.
void RestoreCommandLine(const wchar* password) {
    const uint32_t units = StrLen(password);
    for (uint32_t i = 0; i < s_maskedTextCount; ++i) {
        if (s_maskedText[i].units == units)
            memcpy(s_maskedText[i].at, password, units * sizeof(wchar));
    }
    char utf8[PARAM_SECRET_UTF8_BYTES];
    const uint32_t bytes = SecretToUtf8(password, utf8, sizeof(utf8));
    for (uint32_t i = 0; i < s_maskedArgCount; ++i) {
        if (s_maskedArg[i].bytes == bytes)
            memcpy(s_maskedArg[i].at, utf8, bytes);
    }
    sodium_memzero(utf8, sizeof(utf8));
}

// Encrypts a secret's slot under a fresh nonce; false when no key could be
// made.
bool SealSlot(uint32_t secret) {
    if (!GetSecret() || !EnvRandomFill(s_secret->nonce[secret], sizeof(s_secret->nonce[secret])))
        return false;
    wchar* text = Slot(s_secretIds[secret]);
    s_sealedUnits[secret] = StrLen(text);
    auto* slot = reinterpret_cast<uint8_t*>(text);
    crypto_stream_xchacha20_xor(slot, slot, PARAM_PROTECTED_BYTES, s_secret->nonce[secret], s_secret->key);
    s_sealed[secret] = 1;
    return true;
}

void OpenSlot(uint32_t secret) {
    if (!s_sealed[secret])
        return;
    auto* slot = reinterpret_cast<uint8_t*>(Slot(s_secretIds[secret]));
    crypto_stream_xchacha20_xor(slot, slot, PARAM_PROTECTED_BYTES, s_secret->nonce[secret], s_secret->key);
    s_sealed[secret] = 0;
}

// The login token and its password are needed only by the login: masked
// and sealed as soon as they are read. With maskTexts their texts are
// masked (a program URL masks their encoded forms itself).
void ProtectTokens(bool maskTexts) {
    for (uint32_t secret : {PARAM_SECRET_TOKEN, PARAM_SECRET_TOKENPASSWORD}) {
        const wchar* text = Slot(s_secretIds[secret]);
        if (!text[0])
            continue;
        if (maskTexts)
            MaskCommandLine(text, false);
        if (!SealSlot(secret))
            LogPrintf(LOG_ERROR, "Param: the login token could not be protected");
    }
}

//============================================================================
// Relaunch
//============================================================================

// The secrets handed to a relaunched program: per secret given, its text id
// and unit count (16 bits each) and then its units, all little-endian.
constexpr uint32_t PARAM_HANDED_BYTES = PARAM_SECRETS * (4 + (PARAM_STRING_CHARS - 1) * sizeof(wchar));

void PutUnit(uint8_t*& at, uint32_t value) {
    *at++ = static_cast<uint8_t>(value);
    *at++ = static_cast<uint8_t>(value >> 8);
}

uint32_t GetUnit(const uint8_t* at) {
    return at[0] | uint32_t{at[1]} << 8;
}

// The secrets a launcher handed over take their slots (over what the command
// line gave, which is masked in the launcher).
void ReadHandedSecrets() {
    uint8_t handed[PARAM_HANDED_BYTES];
    const uint32_t bytes = LaunchTakeSecrets(handed, sizeof(handed));
    for (uint32_t at = 0; at + 4 <= bytes;) {
        const uint32_t id = GetUnit(handed + at);
        const uint32_t units = GetUnit(handed + at + 2);
        at += 4;
        if (SecretOf(id) == PARAM_SECRETS || units >= PARAM_STRING_CHARS || units * sizeof(wchar) > bytes - at) {
            LogPrintf(LOG_ERROR, "Param: the secrets handed over are damaged; the rest is ignored");
            break;
        }
        wchar* slot = Slot(id);
        sodium_memzero(slot, PARAM_STRING_CHARS * sizeof(wchar));
        for (uint32_t i = 0; i < units; ++i)
            slot[i] = static_cast<wchar>(GetUnit(handed + at + 2 * i));
        at += units * static_cast<uint32_t>(sizeof(wchar));
    }
    sodium_memzero(handed, sizeof(handed));
}

// True for an argument that names a secret ("-password", "/token=...",
// "-tokenpassword:..."); valueFollows when its value is the next argument.
bool IsSecretArgument(const char* arg, bool* valueFollows) {
    if (arg[0] != '-' && arg[0] != '/')
        return false;
    for (uint32_t id : s_secretIds) {
        char name[PARAM_NAME_BYTES];
        StrUtf16ToUtf8(name, RowName(id), PARAM_NAME_BYTES);
        const uint32_t bytes = StrLen(name);
        if (!StrCmpI(arg + 1, name, bytes)) {
            // "-token" also starts "-tokenpassword": either is a secret.
            *valueFollows = !arg[1 + bytes] || (id == PARAM_STRING_TOKEN && !StrCmpI(arg + 1, "tokenpassword"));
            return true;
        }
    }
    return false;
}

}  // namespace

void ParamSetProcessArgs(int argc, char** argv) {
    s_argc = argv ? argc : 0;
    s_argv = argv;
}

void ParamInit() {
    if (s_initialised)
        return;
    s_initialised = 1;

    const wchar* commandLine = ProcessCommandLine();
    const bool url = ReadProgramUrl(commandLine);
    if (!url)
        ReadCommandLine(commandLine);
    ReadHandedSecrets();
    ProtectTokens(!url);

    if (s_flags[PARAM_FLAG_DEMOBOSS])
        s_flags[PARAM_FLAG_PRESSDEMO] = 1;
    if (s_flags[PARAM_FLAG_DEMO])
        s_flags[PARAM_FLAG_OPTIONS_RESTRICTED] = 1;
    if (s_flags[PARAM_FLAG_PRESSDEMO])
        s_flags[PARAM_FLAG_DEMO] = 1;
    if (s_flags[PARAM_FLAG_PVPDEMO]) {
        s_flags[PARAM_FLAG_DEMO] = 1;
        s_flags[PARAM_FLAG_OPTIONS_RESTRICTED] = 1;
    }
    if (!Slot(PARAM_STRING_FILESRV)[0] && !Slot(PARAM_STRING_ASSETSRV)[0])
        StrCopy(Slot(PARAM_STRING_ASSETSRV), u"default", PARAM_STRING_CHARS);
}

uint32_t ParamGetFlag(uint32_t paramFlag) {
    ASSERTMSG(InRange(paramFlag, PARAM_FLAG_FIRST, PARAM_FLAG_TERM),
              "MathInRangeFirstTerm(paramFlag, PARAM_FLAG_FIRST, PARAM_FLAG_TERM)");
    return s_flags[paramFlag - PARAM_FLAG_FIRST];
}

const wchar* ParamGetString(uint32_t paramString) {
    ASSERTMSG(InRange(paramString, PARAM_STRING_FIRST, PARAM_STRING_TERM),
              "MathInRangeFirstTerm(paramString, PARAM_STRING_FIRST, PARAM_STRING_TERM)");
    return Slot(paramString);
}

uint32_t ParamGetValue(uint32_t paramValue) {
    ASSERTMSG(InRange(paramValue, PARAM_VALUE_FIRST, PARAM_VALUE_TERM),
              "MathInRangeFirstTerm(paramValue, PARAM_VALUE_FIRST, PARAM_VALUE_TERM)");
    return s_values[paramValue - PARAM_VALUE_FIRST];
}

int ParamIsStringEmpty(uint32_t paramString) {
    ASSERTMSG(InRange(paramString, PARAM_STRING_FIRST, PARAM_STRING_TERM),
              "MathInRangeFirstTerm(paramString, PARAM_STRING_FIRST, PARAM_STRING_TERM)");
    const uint32_t secret = SecretOf(paramString);
    if (secret < PARAM_SECRETS && s_sealed[secret])
        return s_sealedUnits[secret] ? 0 : 1;
    return Slot(paramString)[0] ? 0 : 1;
}

void ParamSetString(uint32_t paramString, const wchar* text) {
    ASSERTMSG(InRange(paramString, PARAM_STRING_FIRST, PARAM_STRING_TERM),
              "MathInRangeFirstTerm(paramString, PARAM_STRING_FIRST, PARAM_STRING_TERM)");
    wchar* slot = Slot(paramString);
    const uint32_t secret = SecretOf(paramString);
    if (secret < PARAM_SECRETS)
        sodium_memzero(slot, PARAM_STRING_CHARS * sizeof(wchar));
    StrCopy(slot, text ? text : u"", PARAM_STRING_CHARS);
    // An encrypted slot stays encrypted: the new text is encrypted at once.
    if (secret < PARAM_SECRETS && s_sealed[secret]) {
        s_sealed[secret] = 0;
        if (!SealSlot(secret))
            LogPrintf(LOG_ERROR, "Param: a secret could not be protected");
    }
}

uint32_t ParamCopySecret(uint32_t paramString, wchar* out, uint32_t outChars) {
    const uint32_t secret = SecretOf(paramString);
    ASSERTMSG(secret < PARAM_SECRETS, "secret < PARAM_SECRETS");
    ASSERTMSG(out && outChars, "out && outChars");
    const wchar* slot = Slot(paramString);
    uint32_t units = s_sealed[secret] ? s_sealedUnits[secret] : StrLen(slot);
    if (units > outChars - 1)
        units = outChars - 1;
    if (s_sealed[secret]) {
        crypto_stream_xchacha20_xor(reinterpret_cast<uint8_t*>(out), reinterpret_cast<const uint8_t*>(slot),
                                    units * sizeof(wchar), s_secret->nonce[secret], s_secret->key);
    } else {
        memcpy(out, slot, units * sizeof(wchar));
    }
    out[units] = 0;
    return units;
}

void ParamProtectPassword() {
    if (s_sealed[PARAM_SECRET_PASSWORD])
        return;
    const wchar* password = Slot(PARAM_STRING_PASSWORD);
    if (!password[0])
        return;
    MaskCommandLine(password, true);
    if (!SealSlot(PARAM_SECRET_PASSWORD))
        LogPrintf(LOG_ERROR, "Param: the password could not be protected");
}

void ParamUnprotectPassword(int restoreCommandLine) {
    OpenSlot(PARAM_SECRET_PASSWORD);
    const wchar* password = Slot(PARAM_STRING_PASSWORD);
    if (restoreCommandLine && password[0])
        RestoreCommandLine(password);
}

uint32_t ParamRelaunchLine(const wchar* program, wchar* line, uint32_t lineChars) {
    // The arguments without the secrets (masked here, but they would give
    // the new program asterisks); the program part is replaced.
    TStrArray8 args;
    const uint32_t argc = CmdLineSplit(ProcessCommandLine(), &args);
    TStrArray8 kept;
    kept.SetCount(StrUtf8Bytes(program));
    StrUtf16ToUtf8(kept.Ptr(), program, kept.Count());
    const char* arg = args.Ptr();
    for (uint32_t i = 0; i < argc; ++i, arg += StrLen(arg) + 1) {
        bool valueFollows = false;
        if (!i)
            continue;
        if (IsSecretArgument(arg, &valueFollows)) {
            if (valueFollows && i + 1 < argc) {
                ++i;
                arg += StrLen(arg) + 1;
            }
            continue;
        }
        kept.AddArray(arg, StrLen(arg) + 1);
    }
    const uint32_t joined = CmdLineJoin(kept.Ptr(), kept.Count(), line, lineChars);
    if (args.Count())
        sodium_memzero(args.Ptr(), args.Count());
    sodium_memzero(kept.Ptr(), kept.Count());
    return joined;
}

void ParamRelaunchAtExit() {
    wchar program[LAUNCH_MAX_CHARS];
    ExeGetModulePath(LAUNCH_MAX_CHARS, program);
    wchar line[LAUNCH_MAX_CHARS];
    ParamRelaunchLine(program, line, LAUNCH_MAX_CHARS);

    uint8_t handed[PARAM_HANDED_BYTES];
    uint8_t* at = handed;
    for (uint32_t id : s_secretIds) {
        wchar text[PARAM_STRING_CHARS];
        const uint32_t units = ParamCopySecret(id, text, PARAM_STRING_CHARS);
        if (units) {
            PutUnit(at, id);
            PutUnit(at, units);
            for (uint32_t i = 0; i < units; ++i)
                PutUnit(at, text[i]);
        }
        sodium_memzero(text, sizeof(text));
    }
    const auto bytes = static_cast<uint32_t>(at - handed);
    if (LaunchSetAtExitSecrets(handed, bytes) || !bytes)
        LaunchApplicationAtExit(program, line);
    else
        LogPrintf(LOG_ERROR, "Param: the program is not started again, its secrets could not be handed over");
    sodium_memzero(handed, sizeof(handed));
}

const CmdArgDef* ParamGetRows(uint32_t* count) {
    *count = arrsize(s_rows);
    return s_rows;
}

bool ParamIsUrlParam(uint32_t id) {
    for (uint32_t urlId : s_urlParams) {
        if (urlId == id)
            return true;
    }
    return false;
}

int ParamIsPasswordProtected() {
    return s_sealed[PARAM_SECRET_PASSWORD];
}

int ParamIsSealed(uint32_t paramString) {
    const uint32_t secret = SecretOf(paramString);
    return secret < PARAM_SECRETS ? s_sealed[secret] : 0;
}

void ParamResetForTest(wchar* commandLine, int argc, char** argv) {
    sodium_memzero(s_flags, sizeof(s_flags));
    sodium_memzero(s_strings, sizeof(s_strings));
    sodium_memzero(s_values, sizeof(s_values));
    s_initialised = 0;
    s_parseError = 0;
    sodium_memzero(s_sealed, sizeof(s_sealed));
    sodium_memzero(s_sealedUnits, sizeof(s_sealedUnits));
    s_maskedTextCount = 0;
    s_maskedArgCount = 0;
    s_commandLine = commandLine;
    ParamSetProcessArgs(argc, argv);
}
