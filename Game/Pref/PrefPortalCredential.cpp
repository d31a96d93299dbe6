// The portal login's view of the preference store: the remember-login flag
// and the remembered credential, kept sealed with the user's key in text
// preference 1 (a local preference, never in the account data that go to
// the server). It is sealed once, here: the store holds and writes the
// sealed text, and only the login opens it.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Net/GcPortal.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefSeal.h"

namespace {

bool RememberLogin() {
    return PrefGetFlag(PREF_FLAG_PASSWORD) != 0;
}

void StoreCredential(const char* credential) {
    if (!credential || !credential[0]) {
        PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"");
        return;
    }
    wchar wide[PREF_STRING_CHARS];
    StrCopyFromAscii(wide, credential, PREF_STRING_CHARS);
    wchar sealed[PREF_STRING_CHARS];
    // A credential that cannot be kept leaves none: the old one belongs to
    // another password.
    if (!PrefSealText(wide, sealed, PREF_STRING_CHARS))
        LogPrintf(LOG_ERROR, "Pref: the login session is not kept: it cannot be sealed");
    PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, sealed);
    MemWipe(wide, sizeof(wide));
    MemWipe(sealed, sizeof(sealed));
}

bool LoadCredential(char* out, uint32_t chars) {
    const wchar* sealed = PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION);
    if (!sealed || !sealed[0])
        return false;
    wchar text[PREF_STRING_CHARS];
    const bool opened = PrefUnsealText(sealed, text, PREF_STRING_CHARS) && text[0] && StrLen(text) < chars;
    if (opened) {
        StrCopyToAscii(out, text, chars);
    } else {
        LogPrintf(LOG_ERROR, "Pref: the stored login session cannot be opened; it is dropped");
        PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"");
    }
    MemWipe(text, sizeof(text));
    return opened;
}

const GcPortalPrefs PORTAL_PREFS = {RememberLogin, StoreCredential, LoadCredential};

[[maybe_unused]] const bool s_installed = (GcPortalSetPrefs(&PORTAL_PREFS), true);

}  // namespace

const GcPortalPrefs* PrefPortalCredentialHooks() {
    return &PORTAL_PREFS;
}
