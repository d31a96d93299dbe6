#pragma once
// The launch parameters: named flags, texts and numbers read once from the
// command line (or from a "VlmDemo://...?name=value" program URL) and then
// read by id from anywhere in the program.
//
// The secrets that may come on the command line (the account password, the
// login token and its password) are kept out of sight: they are overwritten
// with asterisks in the process command line and their slots are kept
// encrypted. ParamInit does so for the token and its password as soon as
// they are read; ParamProtectPassword for the password.

#include "Core/Basics/Types.h"

// Flags: ParamGetFlag. 0, 10, 18, 26 and 34 have no row and always read 0.
enum EParamFlag : uint32_t {
    PARAM_FLAG_FIRST = 0,
    PARAM_FLAG_AUTOLOGIN = 1,
    PARAM_FLAG_BMP = 2,
    PARAM_FLAG_COPYDAT = 3,
    PARAM_FLAG_CUDA = 4,
    PARAM_FLAG_DEMO = 5,
    PARAM_FLAG_DEMOBOSS = 6,
    // Derived from demo and pvpdemo: the options dialog restricts its tabs.
    PARAM_FLAG_OPTIONS_RESTRICTED = 7,
    PARAM_FLAG_PRESSDEMO = 8,
    PARAM_FLAG_PVPDEMO = 9,
    PARAM_FLAG_DIAG = 11,
    PARAM_FLAG_ENABLECOMMERCE = 12,
    PARAM_FLAG_ENABLEDEVICE = 13,
    PARAM_FLAG_ENABLESCRIPTING = 14,
    PARAM_FLAG_EXIT = 15,
    PARAM_FLAG_IMAGE = 16,
    PARAM_FLAG_LOCALDAT = 17,
    PARAM_FLAG_MULTI = 19,
    PARAM_FLAG_NODELTA = 20,
    PARAM_FLAG_NOMUSIC = 21,
    PARAM_FLAG_NOPATCH = 22,
    PARAM_FLAG_NOPATCHUI = 23,
    PARAM_FLAG_NOSOUND = 24,
    PARAM_FLAG_NOUI = 25,
    PARAM_FLAG_PERF = 27,
    PARAM_FLAG_MCE = 28,
    PARAM_FLAG_REPAIR = 29,
    PARAM_FLAG_SHARE_ARCHIVE = 30,
    PARAM_FLAG_UNINSTALL = 31,
    PARAM_FLAG_UPDATE = 32,
    PARAM_FLAG_WINDOWED = 33,
    PARAM_FLAG_FAST_CANCEL = 35,
    PARAM_FLAG_DOMAINLOGIN = 36,
    PARAM_FLAG_TERM = 37,
};

// Texts: ParamGetString. 40 has no row and is always empty.
enum EParamString : uint32_t {
    PARAM_STRING_FIRST = 37,
    PARAM_STRING_ASSETSRV = 37,
    PARAM_STRING_AUDIO = 38,
    PARAM_STRING_AUTHSRV = 39,
    PARAM_STRING_DEFAULTCHARNAME = 41,
    PARAM_STRING_CINEMA = 42,
    PARAM_STRING_FILESRV = 43,
    PARAM_STRING_COMBATLOG = 44,
    PARAM_STRING_DAT = 45,
    PARAM_STRING_DEMO_LANG = 46,
    PARAM_STRING_EMAIL = 47,
    PARAM_STRING_MAP = 48,
    PARAM_STRING_DEMOUNSET = 49,
    PARAM_STRING_PASSWORD = 50,
    PARAM_STRING_PORTAL = 51,
    PARAM_STRING_PORTALALIAS = 52,
    PARAM_STRING_TOKEN = 53,
    PARAM_STRING_TOKENPASSWORD = 54,
    PARAM_STRING_USERID = 55,
    PARAM_STRING_CHAT_ON_JOIN = 56,
    PARAM_STRING_TEAM = 57,
    PARAM_STRING_TERM = 58,
};

// Numbers: ParamGetValue.
enum EParamValue : uint32_t {
    PARAM_VALUE_FIRST = 58,
    PARAM_VALUE_FPS = 58,
    PARAM_VALUE_STARTMAP = 59,
    PARAM_VALUE_PVPSRV = 60,
    PARAM_VALUE_TERM = 61,
};

// Characters of a text slot, terminator included.
constexpr uint32_t PARAM_STRING_CHARS = 256;

// Hands the process's own argv to the module, so that the secrets can be
// masked where the process list shows it. main calls it first, before
// ParamInit; the strings must stay where the process was given them.
void ParamSetProcessArgs(int argc, char** argv);

// Parses the command line once; later calls do nothing.
void ParamInit();

// Non-zero when the flag was given.
uint32_t ParamGetFlag(uint32_t paramFlag);
// The zero-terminated text slot, empty when not given; never null.
const wchar* ParamGetString(uint32_t paramString);
// The number, 0 when not given.
uint32_t ParamGetValue(uint32_t paramValue);
int ParamIsStringEmpty(uint32_t paramString);
// Copies at most 255 characters into the slot; an encrypted slot stays so.
void ParamSetString(uint32_t paramString, const wchar* text);

// Copies the text of a secret (PARAM_STRING_PASSWORD, PARAM_STRING_TOKEN or
// PARAM_STRING_TOKENPASSWORD) into out (outChars units, terminator
// included), decrypting it there when its slot is encrypted; the slot stays
// as it is. The caller wipes out after use. Returns the units copied.
uint32_t ParamCopySecret(uint32_t paramString, wchar* out, uint32_t outChars);

// Masks the password in the process command line and encrypts its slot.
void ParamProtectPassword();
// Decrypts the password slot; with restoreCommandLine, also puts the
// password back over its asterisks in the process command line.
void ParamUnprotectPassword(int restoreCommandLine);

// Starts this program again when the process exits, with its arguments but
// without the secrets, which reach the new program through a private
// channel (and take their slots in its ParamInit). Here they stay masked
// and sealed.
void ParamRelaunchAtExit();
