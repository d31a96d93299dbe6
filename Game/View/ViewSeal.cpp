// The login data's password and the demo password stay sealed in memory
// between uses: XChaCha20 under a per-process key in locked memory.

#include <sodium.h>

#include <cstring>

#include "Core/Platform/Common/Log.h"
#include "Game/View/ViewInternal.h"

namespace View {
namespace {

// The key and nonce behind one sealing. Both halves must stay unchanged between sealing and
// unsealing, since the same pair has to produce the same key stream.
struct Secret {
    uint8_t key[crypto_stream_xchacha20_KEYBYTES];
    uint8_t nonce[crypto_stream_xchacha20_NONCEBYTES];
};

struct DemoSecret {
    // The seal lives in the same allocation as the password it covers, so one sodium_free drops
    // both together.
    Secret seal;
    wchar password[VIEW_DEMO_PASSWORD_CHARS + 1];
    bool set;
};

Secret* s_login;
DemoSecret* s_demo;

template <typename T>
T* NewSecret() {
    // sodium_init may be called again after it has succeeded: it then returns 1, and a negative
    // result alone means failure.
    if (sodium_init() < 0)
        return nullptr;
    T* secret = static_cast<T*>(sodium_malloc(sizeof(T)));
    if (!secret)
        return nullptr;
    // sodium_malloc fills new memory with a nonzero pattern. Without this clearing DemoSecret::set
    // would read as true before a password is stored.
    sodium_memzero(secret, sizeof(T));
    return secret;
}

// Works in place and is its own inverse: the first call seals, a second with the same key and
// nonce gives the plain bytes back.
void Xor(const Secret& secret, void* data, uint32_t bytes) {
    crypto_stream_xchacha20_xor(static_cast<uint8_t*>(data), static_cast<const uint8_t*>(data), bytes,
                                secret.nonce, secret.key);
}

bool Rekey(Secret* secret) {
    // randombytes_buf draws from getrandom; sodium_init has checked it.
    randombytes_buf(secret->key, sizeof(secret->key));
    randombytes_buf(secret->nonce, sizeof(secret->nonce));
    return true;
}

}  // namespace

bool SealLoginPassword(MainLoginData* login) {
    if (!s_login)
        s_login = NewSecret<Secret>();
    if (!s_login) {
        LogPrintf(LOG_ERROR, "View: the login password could not be protected");
        sodium_memzero(login->password, sizeof(login->password));
        return false;
    }
    // Each sealing draws a new key and nonce, so login->password must hold plain text here. Bytes
    // still sealed under the old key could not be recovered.
    Rekey(s_login);
    Xor(*s_login, login->password, sizeof(login->password));
    return true;
}

// The login data itself stays sealed, and the plain text goes to the caller's buffer, which needs
// room for sizeof(login->password) bytes. Without a key the buffer is zeroed.
void UnsealLoginPassword(const MainLoginData* login, wchar* password) {
    memcpy(password, login->password, sizeof(login->password));
    if (s_login)
        Xor(*s_login, password, sizeof(login->password));
    else
        sodium_memzero(password, sizeof(login->password));
}

void WipeLoginSeal() {
    if (s_login) {
        sodium_free(s_login);
        s_login = nullptr;
    }
}

bool GetDemoPassword(wchar* password) {
    if (!s_demo || !s_demo->set)
        return false;
    memcpy(password, s_demo->password, sizeof(s_demo->password));
    Xor(s_demo->seal, password, sizeof(s_demo->password));
    return true;
}

void WipeDemoPassword() {
    if (s_demo) {
        sodium_free(s_demo);
        s_demo = nullptr;
    }
}

}  // namespace View

bool ViewSetDemoPassword(const wchar* password) {
    using namespace View;
    uint32_t chars = 0;
    // Stops at the terminator, at a character outside 0x20 to 0x7E, or after 13 characters, so a
    // long string is not read to its end.
    while (password && password[chars] && chars <= VIEW_DEMO_PASSWORD_CHARS) {
        if (password[chars] < 0x20 || password[chars] > 0x7E)
            break;
        ++chars;
    }
    // A 13-character string leaves chars at 13 and fails the length test before password[chars] is
    // read.
    if (!password || chars != VIEW_DEMO_PASSWORD_CHARS || password[chars]) {
        LogPrintf(LOG_ERROR, "View: the demo password setting must be 12 printable characters");
        return false;
    }
    if (!s_demo)
        s_demo = NewSecret<DemoSecret>();
    if (!s_demo) {
        LogPrintf(LOG_ERROR, "View: the demo password could not be protected");
        return false;
    }
    Rekey(&s_demo->seal);
    memcpy(s_demo->password, password, chars * sizeof(wchar));
    s_demo->password[chars] = 0;
    // The terminator is sealed along with the 12 characters, so GetDemoPassword hands back a
    // terminated string.
    Xor(s_demo->seal, s_demo->password, sizeof(s_demo->password));
    s_demo->set = true;
    return true;
}

void ViewGetLoginPassword(wchar* password) {
    View::CContext* context = View::ViewGetDefaultContext();
    if (!context) {
        sodium_memzero(password, MAIN_LOGIN_PASSWORD_CHARS * sizeof(wchar));
        return;
    }
    View::UnsealLoginPassword(&context->m_login, password);
}

void ViewWipeLoginPassword() {
    View::CContext* context = View::ViewGetDefaultContext();
    if (!context)
        return;
    MainLoginData& login = context->m_login;
    sodium_memzero(login.password, sizeof(login.password));
    // Sealed again, so that unsealing gives the zeros back.
    if (View::s_login)
        View::Xor(*View::s_login, login.password, sizeof(login.password));
}
