#include "Tests/Peers/PortalServer/PortalServer.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Socket.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Base64/Base64.h"
#include "Services/Guid/Guid.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/SocketCrypt/CryptFilter.h"
#include "Services/StsInetSocket/StsInetSocket.h"
#include "Services/StsLib/StsApp.h"
#include "Services/StsLib/StsConfigMonitor.h"
#include "Services/StsLib/StsServerConfig.h"
#include "Services/StsLib/StsTimer.h"
#include "Tests/Peers/SrpServer/SrpServer.h"

#include <arpa/inet.h>
#include <sys/random.h>

#include <cstring>
#include <set>

namespace Peers {

namespace {

using Bytes = std::vector<uint8_t>;

std::string GuidText(const uint8_t bytes[16]) {
    Guid guid;
    memcpy(&guid, bytes, 16);
    char text[GUID_TEXT_CHARS + 1];
    GuidToString(text, sizeof(text), guid);
    return text;
}

std::string Base64(const Bytes& bytes) {
    std::string out(Base64EncodeSize(static_cast<uint32_t>(bytes.size())), '\0');
    const uint32_t n = Base64Encode(bytes.data(), static_cast<uint32_t>(bytes.size()), out.data(),
                                    static_cast<uint32_t>(out.size()));
    out.resize(n ? n - 1 : 0);  // the count includes the terminator
    return out;
}

Bytes ChildBytes(const RapidXml::IXElem* body, const char* name) {
    TFArray<uint8_t> bytes;
    if (body)
        body->GetChildBase64(&bytes, name);
    return Bytes(bytes.Ptr(), bytes.Ptr() + bytes.Count());
}

std::string ChildText(const RapidXml::IXElem* body, const char* name) {
    const char* value = body ? body->GetChildValue(name) : nullptr;
    return value ? value : "";
}

std::string HeaderText(IInetMsg* msg, char letter) {
    IInetHeader* header = msg->FindHeader(letter);
    const char* text = header ? msg->GetHeaderText(header) : nullptr;
    return text ? text : "";
}

struct Token {
    std::string user;
    Bytes salt;
    Bytes verifier;
    uint8_t userId[16];
};

}  // namespace

struct CPortalServer::Impl final : IStsInetSocketFactory, IListenerNotify {
    IStsInetSocketNotify* CreateNotify(IStsInetSocket* socket) override;
    ISocketNotify* OnAccept(ISocket* socket, const NetAddress* addresses) override {
        return TovekSocketAccept(socket, port, addresses, nullptr);
    }
    void OnListenerClosed() override {}

    std::mutex mutex;
    std::map<std::string, PortalAccount> accounts;
    std::map<std::string, std::string> replies;
    std::map<std::string, uint32_t> errors;
    std::set<std::string> silent;
    std::vector<PortalRequest> requests;
    std::map<std::string, Token> tokens;
    // The last game token issued to each user (by its id's text).
    std::map<std::string, std::vector<uint8_t>> gameTokens;
    bool freshGameTokens = false;
    IListener* listener = nullptr;
    uint16_t port = 0;
    IStsInetSocketManager* manager = nullptr;
    IStsInetSocket* socket = nullptr;
    uint32_t logins = 0;
    uint32_t connections = 0;
    std::function<void(const std::string&)> refusalNotice;

    void Refused(const std::string& line) {
        std::function<void(const std::string&)> notice;
        {
            std::lock_guard<std::mutex> hold(mutex);
            notice = refusalNotice;
        }
        if (notice)
            notice(line);
    }
};

namespace {

class CConn final : public IStsInetSocketNotify {
public:
    CConn(CPortalServer::Impl* impl, IStsInetSocket* socket) : m_impl(impl), m_socket(socket) {}

    int OnAccept(const StsInetConnInfo&) override {
        std::lock_guard<std::mutex> hold(m_impl->mutex);
        m_socket->AddRef();
        if (m_impl->socket)
            m_impl->socket->Release();
        m_impl->socket = m_socket;
        ++m_impl->connections;
        return 1;
    }

    void OnClosed() override {
        {
            std::lock_guard<std::mutex> hold(m_impl->mutex);
            if (m_impl->socket == m_socket) {
                m_impl->socket->Release();
                m_impl->socket = nullptr;
            }
        }
        delete this;
    }

    void OnMessage(IInetMsg* msg) override {
        const std::string name = msg->GetRequest();
        const char* text = msg->GetBody();
        const std::string bodyText = text ? std::string(text, msg->GetBodyLength()) : std::string();
        const RapidXml::IXElem* body = msg->GetXml();
        {
            std::lock_guard<std::mutex> hold(m_impl->mutex);
            m_impl->requests.push_back(
                PortalRequest{msg->GetService(), name, bodyText, HeaderText(msg, 't'), HeaderText(msg, 'f'),
                              HeaderText(msg, 'm')});
        }
        const uint32_t id = msg->GetTxnId();
        bool canned = false;
        {
            std::lock_guard<std::mutex> hold(m_impl->mutex);
            if (m_impl->silent.count(name))
                return;
            canned = m_impl->replies.count(name) || m_impl->errors.count(name);
        }
        if (canned)
            Canned(id, name);
        else if (name == "LoginSrpStart")
            Start(id, body);
        else if (name == "LoginSrpKeyData")
            KeyData(id, body);
        else if (name == "LoginSrpFinish")
            Finish(id);
        else if (name == "CreateToken")
            CreateToken(id, body);
        else if (name == "ListMyGameAccounts")
            ListAccounts(id);
        else if (name == "RequestGameToken")
            GameToken(id);
        else if (name == "LogoutMyClient")
            Success(id);
        else
            Canned(id, name);
    }

private:
    void Reply(uint32_t id, const std::string& xml) {
        NetErrInfo success;
        NetErrInfoInit(&success, NET_SUCCESS);
        if (xml.empty()) {
            m_socket->SendReply(id, success, nullptr);
            return;
        }
        // An XML body ends with a line break.
        const std::string text = xml.back() == '\n' ? xml : xml + "\n";
        CInetMsgOut out;
        out.Append(text.data(), static_cast<uint32_t>(text.size()));
        m_socket->SendReply(id, success, &out);
    }
    void Success(uint32_t id) { Reply(id, std::string()); }
    void Fail(uint32_t id, uint32_t code) {
        NetErrInfo error;
        NetErrInfoInit(&error, code);
        m_socket->SendReply(id, error, nullptr);
    }

    void Start(uint32_t id, const RapidXml::IXElem* body) {
        const std::string tokenId = ChildText(body, "TokenId");
        std::unique_ptr<TestPeers::CSrpServer> srp;
        {
            std::lock_guard<std::mutex> hold(m_impl->mutex);
            if (!tokenId.empty()) {
                auto token = m_impl->tokens.find(tokenId);
                if (token != m_impl->tokens.end()) {
                    srp.reset(TestPeers::CSrpServer::FromVerifier(token->second.user, token->second.verifier,
                                                                 token->second.salt));
                    memcpy(m_userId, token->second.userId, 16);
                    m_account = PortalAccount();
                }
            } else {
                auto account = m_impl->accounts.find(ChildText(body, "LoginName"));
                if (account != m_impl->accounts.end()) {
                    Bytes salt(8);
                    EnvRandomFill(salt.data(), 8);
                    srp.reset(new TestPeers::CSrpServer(account->first, account->second.password, salt));
                    memcpy(m_userId, account->second.userId, 16);
                    m_account = account->second;
                }
            }
        }
        if (!srp) {
            m_impl->Refused(tokenId.empty() ? "the login of " + ChildText(body, "LoginName") + ", which it does not know, is refused"
                                            : "a token login with a token it did not issue is refused");
            Fail(id, 11);
            return;
        }
        m_login = tokenId.empty() ? ChildText(body, "LoginName") : "a token";
        m_srp = std::move(srp);
        Reply(id, "<Reply><KeyData>" + Base64(m_srp->SaltAndB()) + "</KeyData></Reply>");
    }

    void KeyData(uint32_t id, const RapidXml::IXElem* body) {
        Bytes proof;
        if (!m_srp || !m_srp->VerifyClientReply(ChildBytes(body, "KeyData"), &proof)) {
            m_impl->Refused(m_srp ? "the login of " + m_login + " is refused: a wrong password"
                                  : "a login's key data without its start is refused");
            Fail(id, 11);
            return;
        }
        Reply(id, "<Reply><KeyData>" + Base64(proof) + "</KeyData></Reply>");
        const Bytes& key = m_srp->SessionKey();
        m_socket->SetFilter(CryptFilterCreate(key.data(), 32, key.data() + 32, 16));
    }

    void Finish(uint32_t id) {
        {
            std::lock_guard<std::mutex> hold(m_impl->mutex);
            ++m_impl->logins;
        }
        if (m_account.authType) {
            Reply(id, "<Reply><AuthType>" + std::to_string(m_account.authType) + "</AuthType></Reply>");
            return;
        }
        Reply(id, "<Reply><UserId>" + GuidText(m_userId) + "</UserId></Reply>");
    }

    void CreateToken(uint32_t id, const RapidXml::IXElem* body) {
        Token token;
        token.user = GuidText(m_userId);
        token.salt = ChildBytes(body, "Salt");
        token.verifier = ChildBytes(body, "Verifier");
        memcpy(token.userId, m_userId, 16);
        uint8_t tokenId[16];
        EnvRandomFill(tokenId, 16);
        const std::string text = GuidText(tokenId);
        {
            std::lock_guard<std::mutex> hold(m_impl->mutex);
            m_impl->tokens[text] = token;
        }
        Reply(id, "<Reply><TokenId>" + text + "</TokenId></Reply>");
    }

    void ListAccounts(uint32_t id) {
        std::string xml = "<Reply>";
        for (const std::string& alias : m_account.aliases)
            xml += "<Account><Alias>" + alias + "</Alias></Account>";
        Reply(id, xml + "</Reply>");
    }

    // The logged-in user's game token, which the game's authentication
    // server may check: a fixed one for the tests that know it, else fresh.
    void GameToken(uint32_t id) {
        uint8_t token[16];
        for (int i = 0; i < 16; ++i)
            token[i] = static_cast<uint8_t>(0x70 + i);
        bool issued = true;
        {
            std::lock_guard<std::mutex> hold(m_impl->mutex);
            if (m_impl->freshGameTokens)
                issued = getrandom(token, sizeof(token), 0) == static_cast<ssize_t>(sizeof(token));
            if (issued)
                m_impl->gameTokens[GuidText(m_userId)].assign(token, token + 16);
        }
        if (!issued) {
            Fail(id, 50);
            return;
        }
        Reply(id, "<Reply><Token>" + GuidText(token) + "</Token></Reply>");
    }

    void Canned(uint32_t id, const std::string& name) {
        std::string body;
        uint32_t error = 50;
        bool found = false;
        {
            std::lock_guard<std::mutex> hold(m_impl->mutex);
            auto reply = m_impl->replies.find(name);
            if (reply != m_impl->replies.end()) {
                body = reply->second;
                found = true;
            }
            auto failure = m_impl->errors.find(name);
            if (failure != m_impl->errors.end())
                error = failure->second;
        }
        if (found)
            Reply(id, body);
        else
            Fail(id, error);
    }

    CPortalServer::Impl* m_impl;
    IStsInetSocket* m_socket;
    std::unique_ptr<TestPeers::CSrpServer> m_srp;
    // The login name of the login under way, for the refusal notice.
    std::string m_login;
    uint8_t m_userId[16] = {};
    PortalAccount m_account;
};

}  // namespace

IStsInetSocketNotify* CPortalServer::Impl::CreateNotify(IStsInetSocket* socket) {
    return new CConn(this, socket);
}

void CPortalServer::StartStsForTests() {
    StsAppInit(1, u"PortalTests", 1, APPMODE_SERVER_NO_PORTS, nullptr, 0);
    StsAppStart();
}

void CPortalServer::StopStsForTests() {
    StsConfigMonitorStopAll();
    StsServerConfigStop();
    StsTimerStop();
}

CPortalServer::CPortalServer() : m_impl(new Impl) {
    NetAddress bind;
    AddressSetIPv4(INADDR_LOOPBACK, 0, &bind);
    if (SocketListen(0, m_impl, &m_impl->listener, 0, 0, &bind, 0) != 1)
        return;
    m_port = static_cast<uint16_t>(m_impl->listener->GetPort());
    m_impl->port = m_port;
    m_impl->manager =
        StsInetSocketManagerCreate(u"FakePortal", m_impl, STS_INET_PORTAL_CONNTYPE, 0, 0, 0, 0, 0, 0, 0);
    m_impl->manager->ListenInet(nullptr, STS_INET_PORTAL_CONNTYPE, 0, 0, nullptr);
}

CPortalServer::~CPortalServer() {
    if (m_impl->manager) {
        m_impl->manager->Stop();
        for (int i = 0; i < 2000 && !m_impl->manager->QueryStopped(); ++i)
            ThreadSleep(5);
        if (m_impl->manager->QueryStopped())
            delete m_impl->manager;
    }
    if (m_impl->listener) {
        m_impl->listener->Close();
        m_impl->listener->Release();
    }
    {
        std::lock_guard<std::mutex> hold(m_impl->mutex);
        if (m_impl->socket)
            m_impl->socket->Release();
        m_impl->socket = nullptr;
    }
    delete m_impl;
}

void CPortalServer::AddAccount(const std::string& loginName, const PortalAccount& account) {
    std::lock_guard<std::mutex> hold(m_impl->mutex);
    m_impl->accounts[loginName] = account;
}

void CPortalServer::SetReply(const std::string& name, const std::string& body) {
    std::lock_guard<std::mutex> hold(m_impl->mutex);
    m_impl->replies[name] = body;
}

void CPortalServer::SetErrorReply(const std::string& name, uint32_t code) {
    std::lock_guard<std::mutex> hold(m_impl->mutex);
    m_impl->replies.erase(name);
    m_impl->errors[name] = code;
}

void CPortalServer::SetSilent(const std::string& name) {
    std::lock_guard<std::mutex> hold(m_impl->mutex);
    m_impl->silent.insert(name);
}

void CPortalServer::ClearReply(const std::string& name) {
    std::lock_guard<std::mutex> hold(m_impl->mutex);
    m_impl->silent.erase(name);
    m_impl->replies.erase(name);
    m_impl->errors.erase(name);
}

std::vector<PortalRequest> CPortalServer::Requests() {
    std::lock_guard<std::mutex> hold(m_impl->mutex);
    return m_impl->requests;
}

size_t CPortalServer::CountRequests(const std::string& name) {
    std::lock_guard<std::mutex> hold(m_impl->mutex);
    size_t count = 0;
    for (const PortalRequest& request : m_impl->requests)
        count += request.name == name ? 1 : 0;
    return count;
}

bool CPortalServer::HasToken() const {
    std::lock_guard<std::mutex> hold(m_impl->mutex);
    return !m_impl->tokens.empty();
}

uint32_t CPortalServer::Logins() {
    std::lock_guard<std::mutex> hold(m_impl->mutex);
    return m_impl->logins;
}

uint32_t CPortalServer::Connections() {
    std::lock_guard<std::mutex> hold(m_impl->mutex);
    return m_impl->connections;
}

void CPortalServer::SetRefusalNotice(std::function<void(const std::string& line)> notice) {
    std::lock_guard<std::mutex> hold(m_impl->mutex);
    m_impl->refusalNotice = std::move(notice);
}

void CPortalServer::UseFreshGameTokens() {
    std::lock_guard<std::mutex> hold(m_impl->mutex);
    m_impl->freshGameTokens = true;
}

bool CPortalServer::IsGameToken(const uint8_t userId[16], const uint8_t token[16]) {
    std::lock_guard<std::mutex> hold(m_impl->mutex);
    auto issued = m_impl->gameTokens.find(GuidText(userId));
    return issued != m_impl->gameTokens.end() && !memcmp(issued->second.data(), token, 16);
}

bool CPortalServer::SendEvent(const std::string& service, const std::string& name, const std::string& from,
                              const std::string& via, const std::string& body) {
    IStsInetSocket* socket = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_impl->mutex);
        socket = m_impl->socket;
        if (socket)
            socket->AddRef();
    }
    if (!socket)
        return false;
    CInetMsgOut out;
    out.StartRequest(name.c_str(), service.c_str());
    if (!from.empty())
        out.AddHeaderLetter('f', from.c_str());
    if (!via.empty())
        out.AddHeaderLetter('v', via.c_str());
    const std::string text = body.empty() || body.back() == '\n' ? body : body + "\n";
    out.Append(text.data(), static_cast<uint32_t>(text.size()));
    socket->Send(&out);
    socket->Release();
    return true;
}

void CPortalServer::DropClient() {
    IStsInetSocket* socket = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_impl->mutex);
        socket = m_impl->socket;
        if (socket)
            socket->AddRef();
    }
    if (socket) {
        socket->Disconnect();
        socket->Release();
    }
}

}  // namespace Peers
