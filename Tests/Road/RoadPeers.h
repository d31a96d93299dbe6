#pragma once
// The road's loopback peers and data in one folder: the portal with the
// road's account (SRP login), the authentication server that takes its
// account login and then the character select and the game redirect, the
// game server that the redirect names, the local archive and the user's
// settings file. Used by the road test, scripted one step at a time, and
// as the demo servers of tools/run (ServeDemo).

#include "Tests/Peers/GcServer/GcServer.h"
#include "Tests/Peers/PortalServer/PortalServer.h"
#include "Tests/Road/RoadPeersDemo.h"
#include "Tests/Road/RoadPeersWire.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Road {

constexpr const char* ROAD_EMAIL = "ann@example.test";
constexpr const char* ROAD_PASSWORD = "correct horse";
extern const uint8_t ROAD_USER_ID[16];

class CPeers {
public:
    // The platform's start-up table must have run; starts the process's Sts
    // library in server mode for the portal.
    CPeers();
    ~CPeers();
    CPeers(const CPeers&) = delete;
    CPeers& operator=(const CPeers&) = delete;

    // Writes the archive and the settings into folder (which exists):
    // "VlmDemoStream.dat", and "config/VlmDemo/Settings.ini" for
    // XDG_CONFIG_HOME; false when they cannot be written.
    bool WriteData(const std::string& folder);
    // The client's launch line; the portal's port unless another is given
    // (0: no portal host at all).
    std::string LaunchLine(int32_t portalPort = -1) const;

    // The authentication server takes one client's account login; waits
    // for its connection up to waitMs. With play it then takes the
    // character select and the game redirect, which names the game server.
    void AcceptAccountLogin(uint32_t waitMs, bool play = false);
    // The agreement version that the authentication server's login replies
    // say the account accepted (the current one, 1, unless set).
    void SetAgreementAccepted(uint32_t version) { m_agreement = version; }
    // The authentication server takes the log-in, then waits for the
    // client's acceptance of the agreement (message 38) before the
    // character select and the game redirect; AgreementSent is its value
    // (-1 before it came).
    void AcceptAgreementThenPlay(uint32_t waitMs);
    int32_t AgreementSent();
    // The authentication server takes the login (its reply 17) and then
    // says nothing more until the peers stop; LoginAccepted tells when.
    void AcceptLoginThenFallSilent(uint32_t waitMs);
    bool LoginAccepted() const { return m_loginAccepted; }
    // How far the game server takes the client: its join (the opening
    // record and the handshake, which admits it); then the travel to
    // ROAD_START and the client's word that the map is loaded or that it
    // failed to load; then, once loaded, the player, its character at the
    // start and the control of it, with which the client enters the world.
    enum class EGame { JOIN, TRAVEL, ENTER };
    // The game server takes one client that far and keeps the connection
    // until Stop.
    void AcceptGameJoin(uint32_t waitMs, EGame until = EGame::JOIN);
    // The authentication server takes the log-in, then counts the client's
    // logouts (message 12): the first it waits for, and any that follow
    // within a few seconds.
    void AcceptLogInThenLogouts(uint32_t waitMs);
    uint32_t AuthLogouts();
    // The authentication server takes the log-in, then one character delete,
    // which it grants.
    void AcceptDelete(uint32_t waitMs);
    // The name the client asked to delete (waits for the request).
    std::u16string Deleted(uint32_t waitMs);
    // Character creation: the authentication server takes the log-in, the
    // redirect to the creation game and, once the client plays the created
    // character, its select and its redirect to the start map. The game
    // server takes the creation game (its ready words, the creation request,
    // refused once as a taken name when nameTaken, the created character's
    // record), then the play of it as far as until goes.
    void AcceptCreation(uint32_t waitMs, bool nameTaken, EGame until);
    // Whether the creation game took the client's ready words (waits).
    bool CreationEntered(uint32_t waitMs);
    // The redirect the client asked character creation with.
    Peers::GcWireMsg CreationRedirect();
    // The names the client asked to create, in order.
    std::vector<std::u16string> Created();
    // Whether the game server was admitted the client (waits for it).
    bool GameJoined(uint32_t waitMs);
    // Whether the client said that it loaded the travel's map, or that it
    // failed to (each waits for the client's answer).
    bool MapLoaded(uint32_t waitMs);
    bool MapFailed(uint32_t waitMs);
    // Whether the world entry's messages were sent (waits for them).
    bool WorldEntered(uint32_t waitMs);
    // Monsters in the world around the start, as many as count: the game
    // server creates and enters the missing ones (agents from
    // ROAD_MONSTER_FIRST on) or destroys those beyond count. Only once the
    // world is entered; false when the messages could not be sent.
    bool SetMonsters(uint32_t count);
    // The lines the client said in the world, each echoed back.
    std::vector<std::u16string> Said();
    // The skills the client used, as its agent signals told them.
    struct SkillUse {
        uint32_t target = 0;
        uint32_t slot = 0;
    };
    std::vector<SkillUse> SkillsUsed();
    // The game server drops the client's connection, as a lost line does
    // (its script ends first).
    void DropGame();
    std::string GameFailure();
    // What the client sent: the character selected, the redirect's request
    // and the game connection's opening record.
    std::u16string SelectedName();
    Peers::GcWireMsg Redirect();
    std::vector<uint8_t> GameOpening();
    // The game server's loopback address (host order); its port is the
    // client's game port.
    uint32_t GameAddress() const { return m_game ? m_game->GetAddress() : 0; }
    // How many configuration saves of the account the authentication
    // server took and answered (the demo servers' too).
    uint32_t ConfigSaves() const { return m_configSave.count.load() + m_demoSaves.load(); }
    // Whether that script ran to its end (waits for it).
    bool JoinAuth();
    Peers::GcWireMsg AccountLogin();
    std::string AuthFailure();

    // The demo servers of tools/run, until Stop: one client after another,
    // each log-in served (the account's characters, their creation,
    // deletion and selection, its settings saved) and the chosen character
    // played in the demo world. What they serve and refuse goes to log.
    void ServeDemo(FILE* log);
    // The demo world's hero is defeated at the next tick, as a server's
    // command defeats it; it rises when the client asks.
    void DefeatDemoHero() { m_demoDefeat = true; }

    Peers::CPortalServer& Portal() { return *m_portal; }
    size_t PortalRequests(const std::string& name);
    // Ends the peers (before the platform shuts down).
    void Stop();

private:
    bool Play(Peers::CGcServer& s, uint32_t waitMs);
    bool LogIn(Peers::CGcServer& s, uint32_t waitMs);
    bool ServeGame(Peers::CGcServer& s, uint32_t waitMs, EGame until);
    bool ServeCreation(Peers::CGcServer& s, uint32_t waitMs, bool nameTaken);
    // The demo servers' loops and answers.
    bool ServeDemoAuth(Peers::CGcServer& s);
    bool AnswerDemoAuth(Peers::CGcServer& s, const Peers::GcWireMsg& msg, Wire::ConfigSave* save);
    bool ServeDemoGame(Peers::CGcServer& s);
    void ServeDemoCreation(Peers::CGcServer& s);
    void ServeDemoWorld(Peers::CGcServer& s);
    // Waits until the game server's script sets the flag (under m_lock).
    bool WaitForGame(const bool& flag, uint32_t waitMs);
    // Keeps the skill use an agent signal of the client carries.
    void KeepSkillUse(const Peers::GcWireMsg& msg);

    std::string m_folder;
    std::unique_ptr<Peers::CPortalServer> m_portal;
    Peers::CGcServer m_auth;
    std::unique_ptr<Peers::CGcServer> m_game;
    std::mutex m_lock;
    Peers::GcWireMsg m_login;
    Wire::ConfigSave m_configSave;
    std::u16string m_selected;
    Peers::GcWireMsg m_redirect;
    Peers::GcWireMsg m_creationRedirect;
    std::vector<std::u16string> m_created;
    bool m_creationEntered = false;
    std::u16string m_deleted;
    bool m_deleteAsked = false;
    uint32_t m_authLogouts = 0;
    std::vector<uint8_t> m_opening;
    uint32_t m_agreement = 1;
    int32_t m_agreementSent = -1;
    bool m_joined = false;
    bool m_mapLoaded = false;
    bool m_mapAnswered = false;
    bool m_worldEntered = false;
    uint32_t m_monsters = 0;
    std::vector<std::u16string> m_said;
    std::vector<SkillUse> m_skillsUsed;
    bool m_stopped = false;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_loginAccepted{false};
    std::atomic<bool> m_dropGame{false};
    std::atomic<bool> m_demoDefeat{false};
    std::atomic<uint32_t> m_demoSaves{0};
    DemoState m_demo;
};

}  // namespace Road
