/*
 * Adapts the SspiKit provider to ISspi. Each object holds a credentials handle and a context
 * handle: AcquireCredentials fills the first, Step passes both to the provider and lets it update
 * the second, and the name and key queries read the context that the steps built. The provider is
 * fetched again on every call, so it has to stay the same one while an object lives, or handles
 * would go back to a provider that did not issue them. Apart from that, SspiGetUserName composes
 * the local account's name, using the process-wide s_domain that SspiSetDomain writes.
 */
#include "Services/Sspi/Sspi.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Sspi/SspiKit.h"
#include "Services/NetErr/NetErrName.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

using SspiKit::EStatus;

std::string s_domain;

class CSspi final : public ISspi {
public:
    CSspi(const char* packageName, uint32_t role) : m_package(packageName ? packageName : ""), m_role(role) {}

    ~CSspi() override {
        SspiKit::IProvider* provider = SspiKit::GetProvider();
        if (m_haveCredentials)
            provider->FreeCredentials(m_credentials);
        // Once a Step has run, whatever its result, the context is deleted here; an object that
        // never stepped has none.
        if (!m_firstStep)
            provider->DeleteContext(m_context);
    }

    int32_t AcquireCredentials(const char* domain, const char* user, const char* password) override {
        SspiKit::Identity identity = {};
        // One non-null text is enough for an identity; the others go in as null with length 0. The
        // user "u" alone gives the lengths 1, 0 and 0, not the current logon.
        const bool given = domain || user || password;
        if (given) {
            identity.user = user;
            identity.userLength = user ? static_cast<uint32_t>(strlen(user)) : 0;
            identity.domain = domain;
            identity.domainLength = domain ? static_cast<uint32_t>(strlen(domain)) : 0;
            identity.password = password;
            identity.passwordLength = password ? static_cast<uint32_t>(strlen(password)) : 0;
        }
        const EStatus status = SspiKit::GetProvider()->AcquireCredentials(m_package.c_str(), m_role != 0,
                                                                         given ? &identity : nullptr, &m_credentials);
        if (status != SspiKit::STATUS_OK)
            return NET_ERR_INTERNAL;
        m_haveCredentials = true;
        return NET_SUCCESS;
    }

    int32_t Step(const void* inToken, uint32_t inLength, TFArray<uint8_t>* outToken, uint32_t* done) override {
        SspiKit::IProvider* provider = SspiKit::GetProvider();
        const uint32_t requirements = SspiKit::REQ_ALLOCATE_MEMORY | SspiKit::REQ_CONFIDENTIALITY;
        if (m_firstStep)
            m_context = 0;
        EStatus status;
        // Any role but 0 takes the client path, in line with the outbound flag m_role != 0 given
        // to AcquireCredentials.
        if (m_role != SSPI_ROLE_SERVER) {
            status = provider->InitializeContext(m_credentials, &m_context, requirements,
                                                 inLength ? inToken : nullptr, inLength, outToken);
        } else {
            status = provider->AcceptContext(m_credentials, &m_context, requirements, inToken, inLength, outToken);
        }
        m_firstStep = false;
        *done = status == SspiKit::STATUS_OK ? 1 : 0;
        switch (status) {
            case SspiKit::STATUS_OK:
            // An unfinished exchange is a success too; callers tell the two apart by done.
            case SspiKit::STATUS_CONTINUE_NEEDED:
                return NET_SUCCESS;
            case SspiKit::STATUS_LOGON_DENIED:
                return NET_ERR_BAD_PASSWD;
            default:
                return NET_ERR_INTERNAL;
        }
    }

    int32_t GetUserName(TFArray<char>* out) override {
        return SspiKit::GetProvider()->QueryNames(m_context, out) == SspiKit::STATUS_OK ? NET_SUCCESS
                                                                                       : NET_ERR_INTERNAL;
    }

    int32_t GetSessionKey(TFArray<uint8_t>* out) override {
        return SspiKit::GetProvider()->QuerySessionKey(m_context, out) == SspiKit::STATUS_OK
                   ? NET_SUCCESS
                   : NET_ERR_NOT_IMPLEMENTED;
    }

    // ISspi has a virtual destructor, so deleting through the interface still reaches the matching
    // operator delete below.
    static void* operator new(size_t bytes) { return MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(bytes), 0); }
    static void operator delete(void* block) { MemFree(block); }

private:
    std::string m_package;
    uint32_t m_role;
    bool m_haveCredentials = false;
    bool m_firstStep = true;
    SspiKit::Handle m_credentials = 0;
    SspiKit::Handle m_context = 0;
};

}  // namespace

ISspi* SspiCreate(const char* packageName, uint32_t role) {
    return new CSspi(packageName, role);
}

void SspiSetDomain(const char* domain) {
    s_domain = domain ? domain : "";
}

// On entry chars is the buffer's capacity. On success it becomes the length without the
// terminating zero; with a null or short buffer it becomes the capacity needed, zero included. For
// "WORKGROUP\ab" that is 12 and 13. When the host or account lookup fails it is left unchanged.
uint8_t SspiGetUserName(wchar* buffer, uint32_t* chars) {
    std::string domain = s_domain;
    if (domain.empty()) {
        // The zero fill and the byte held back keep the name terminated even if it is cut.
        char host[256] = {};
        if (gethostname(host, sizeof(host) - 1) != 0)
            return 0;
        domain = host;
    }
    passwd entry;
    passwd* found = nullptr;
    char text[1024];
    // getpwuid_r also returns 0 when the user has no entry; only the null result shows that.
    if (getpwuid_r(getuid(), &entry, text, sizeof(text), &found) != 0 || !found)
        return 0;
    const std::string name = domain + "\\" + found->pw_name;
    wchar converted[600];
    const uint32_t units = StrUtf8ToUtf16(converted, name.c_str(), 600);
    if (!buffer || *chars < units + 1) {
        *chars = units + 1;
        return 0;
    }
    memcpy(buffer, converted, (units + 1) * sizeof(wchar));
    *chars = units;
    return 1;
}
