// The portal login's view of the preference store: the remember-login flag
// and the remembered credential, kept sealed with the user's key in text
// preference 1 (a local preference, never in the account data that go to
// the server).

#include "Core/Basics/Str.h"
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
    if (PrefSealText(wide, sealed, PREF_STRING_CHARS))
        PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, sealed);
    MemWipe(wide, sizeof(wide));
    MemWipe(sealed, sizeof(sealed));
}

bool LoadCredential(char* out, uint32_t chars) {
    const wchar* sealed = PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION);
    if (!sealed || !sealed[0])
        return false;
    wchar text[PREF_STRING_CHARS];
    const bool opened = PrefUnsealText(sealed, text, PREF_STRING_CHARS) && text[0];
    if (opened)
        StrCopyToAscii(out, text, chars);
    MemWipe(text, sizeof(text));
    return opened;
}

const GcPortalPrefs PORTAL_PREFS = {RememberLogin, StoreCredential, LoadCredential};

[[maybe_unused]] const bool s_installed = (GcPortalSetPrefs(&PORTAL_PREFS), true);

}  // namespace

const GcPortalPrefs* PrefPortalCredentialHooks() {
    return &PORTAL_PREFS;
}
