#include "Tests/Road/RoadPeers.h"

#include "Game/Net/GcLoopbackSupport.h"
#include "Services/Base64/Base64.h"
#include "Tests/Road/RoadData.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace Road {
namespace {

constexpr uint32_t ACCEPT_SLICE_MS = 2000;

}  // namespace

const uint8_t ROAD_USER_ID[16] = {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
                                  0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F};

CPeers::CPeers() {
    Peers::CPortalServer::StartStsForTests();
    m_portal = std::make_unique<Peers::CPortalServer>();
    Peers::PortalAccount account;
    account.password = ROAD_PASSWORD;
    memcpy(account.userId, ROAD_USER_ID, 16);
    account.aliases = {"Ann"};
    m_portal->AddAccount(ROAD_EMAIL, account);
    GcTest::UseAuthServer(m_auth);
}

CPeers::~CPeers() {
    Stop();
}

void CPeers::Stop() {
    if (m_stopped)
        return;
    m_stopped = true;
    m_stopping = true;
    m_auth.Close();
    m_auth.Join();
    m_portal.reset();
    Peers::CPortalServer::StopStsForTests();
}

bool CPeers::WriteData(const std::string& folder) {
    m_folder = folder;
    // The message connection's key parameters are the peers' own.
    const std::string config = folder + "/config";
    mkdir(config.c_str(), 0700);
    mkdir((config + "/VlmDemo").c_str(), 0700);
    char params[Base64EncodeSize(sizeof(MsgKeyParams)) + 1] = {};
    Base64Encode(m_auth.GetKeyParams(), sizeof(MsgKeyParams), params, sizeof(params));
    const std::string settings = config + "/VlmDemo/Settings.ini";
    FILE* file = fopen(settings.c_str(), "w");
    if (!file)
        return false;
    const bool written = fprintf(file, "[Services.Msg]\nparams = %s\n", params) > 0;
    if (fclose(file) != 0 || !written || chmod(settings.c_str(), 0600) != 0)
        return false;
    return WriteArchive(folder + "/VlmDemoStream.dat");
}

std::string CPeers::LaunchLine(int32_t portalPort) const {
    std::string line = "-windowed -nosound -dat=" + m_folder + "/VlmDemoStream.dat" +
                       " -authsrv=127.0.0.1:" + std::to_string(m_auth.GetPort());
    const int32_t port = portalPort < 0 ? m_portal->GetPort() : portalPort;
    if (port)
        line += " -portal=127.0.0.1:" + std::to_string(port);
    return line;
}

void CPeers::AcceptAccountLogin(uint32_t waitMs) {
    m_auth.Run([this, waitMs](Peers::CGcServer& s) {
        // Waited for in slices, so that Stop ends the wait.
        std::vector<uint8_t> opening;
        bool accepted = false;
        for (uint32_t waited = 0; !accepted && waited < waitMs && !m_stopping; waited += ACCEPT_SLICE_MS)
            accepted = s.Accept(16, &opening, ACCEPT_SLICE_MS);
        if (!accepted) {
            s.Fail("no connection");
            return false;
        }
        if (!s.Handshake({Peers::CGcMsgBuilder(1).U32(0x5E55).Bytes()})) {
            s.Fail("handshake");
            return false;
        }
        Peers::GcWireMsg login;
        if (!s.ReadUntil(5, &login, nullptr, 30000)) {
            s.Fail("login request");
            return false;
        }
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_login = login;
        }
        return s.SendAll(GcTest::LoginReplies(login.U32(0), {}));
    });
}

bool CPeers::JoinAuth() {
    return m_auth.Join();
}

Peers::GcWireMsg CPeers::AccountLogin() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_login;
}

std::string CPeers::AuthFailure() {
    return m_auth.Failure();
}

size_t CPeers::PortalRequests(const std::string& name) {
    size_t count = 0;
    for (const Peers::PortalRequest& request : m_portal->Requests())
        count += request.name == name;
    return count;
}

}  // namespace Road
