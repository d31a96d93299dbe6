// The client's road as a person walks it, against the loopback peers: the
// login page, the log-in through the portal's SRP login and the account
// login at the authentication server, on to the character list; and what a
// person meets when it goes wrong. Each road runs in a process of its own,
// as the program does.

#include "Core/Common/Startup.h"
#include "Engine/Controls/CtlEdit.h"
#include "Game/Net/GcLoopbackSupport.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Scenes/UiScenes.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Account/ActLogin.h"
#include "Game/View/View.h"
#include "Services/Base64/Base64.h"
#include "Tests/Peers/GcServer/GcServer.h"
#include "Tests/Peers/PortalServer/PortalServer.h"
#include "Tests/Road/RoadClient.h"
#include "Tests/Road/RoadData.h"
#include "Tests/Support/LoopbackListener.h"
#include "Tests/Support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Peers::CGcServer;
using Peers::GcWireMsg;
using Road::CClient;
using Road::Picture;

constexpr const char* ROAD_CHILD = "VL_ROAD_CHILD";
constexpr const char* EMAIL = "ann@example.test";
constexpr const char* PASSWORD = "correct horse";
constexpr int32_t LOGIN_SCENE_CHILD_ERROR = 0;
constexpr int32_t LOGIN_SCENE_CHILD_LOGIN = 3;

const uint8_t USER_ID[16] = {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
                             0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F};

std::string CurrentTestName() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Runs the current test again in a child process of this program and
// checks its exit; false in the child, which then runs the road itself.
bool RanInChild() {
    const std::string name = CurrentTestName();
    const char* child = getenv(ROAD_CHILD);
    if (child && name == child)
        return false;
    std::string filter = "--gtest_filter=" + name;
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), filter.data(), nullptr};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, ROAD_CHILD, strlen(ROAD_CHILD)) != 0)
            env.push_back(*e);
    env.push_back(std::string(ROAD_CHILD) + "=" + name);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execve("/proc/self/exe", argv, envp.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << name << " ended with status " << status << " in its process";
    return true;
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class CRoadTest : public testing::Test {
protected:
    void SetUp() override {
        if (RanInChild()) {
            m_parent = true;
            return;
        }
        // A private home; no display: the offscreen device.
        setenv("HOME", m_dir.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", m_dir.File("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_dir.File("config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", m_dir.File("system").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        // A crash report never waits for a person.
        setenv("VL_CRASH_REPORT_FLAGS", "4", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        StartupRun();
        Peers::CPortalServer::StartStsForTests();
        m_portal = std::make_unique<Peers::CPortalServer>();
        Peers::PortalAccount account;
        account.password = PASSWORD;
        memcpy(account.userId, USER_ID, 16);
        account.aliases = {"Ann"};
        m_portal->AddAccount(EMAIL, account);
        GcTest::UseAuthServer(m_auth);
        WriteSettings();
        ASSERT_TRUE(Road::WriteArchive(m_dir.File("VlmDemoStream.dat")));
    }
    void TearDown() override {
        if (m_parent)
            return;
        EXPECT_TRUE(m_client.Stop());
        m_portalRequests = m_portal->Requests();
        m_auth.Close();
        m_auth.Join();
        m_authFailure = m_auth.Failure();
        m_portal.reset();
        Peers::CPortalServer::StopStsForTests();
        StartupExit();
        // What the client logged and the portal got, for a road that failed.
        if (HasFailure()) {
            for (const Peers::PortalRequest& request : m_portalRequests)
                fprintf(stderr, "Portal got: %s %s\n", request.service.c_str(), request.name.c_str());
            fprintf(stderr, "Authentication server: %s\n", m_authFailure.c_str());
            const std::string log = TestSupport::ReadFileText(m_dir.File("data/VlmDemo/Vl.log"));
            for (size_t at = 0; at < log.size();) {
                size_t end = log.find('\n', at);
                end = end == std::string::npos ? log.size() : end;
                if (log.compare(at, 7, "Debug: ") != 0)
                    fprintf(stderr, "Vl.log: %s\n", log.substr(at, end - at).c_str());
                at = end + 1;
            }
        }
    }

    // The user's settings file: the message connection's key parameters
    // of the peers.
    void WriteSettings() {
        mkdir(m_dir.File("config").c_str(), 0700);
        mkdir(m_dir.File("config/VlmDemo").c_str(), 0700);
        char params[Base64EncodeSize(136) + 1] = {};
        Base64Encode(m_auth.GetKeyParams(), 136, params, sizeof(params));
        TestSupport::WriteFileText(m_dir.File("config/VlmDemo/Settings.ini"),
                                   std::string("[Services.Msg]\nparams = ") + params + "\n");
        chmod(m_dir.File("config/VlmDemo/Settings.ini").c_str(), 0600);
    }

    // The launch line; the portal's port unless another one is given (0:
    // no portal host at all).
    std::u16string LaunchLine(int32_t portalPort = -1) const {
        std::string line = "-windowed -nosound -dat=" + m_dir.File("VlmDemoStream.dat") +
                           " -authsrv=127.0.0.1:" + std::to_string(m_auth.GetPort());
        const int32_t port = portalPort < 0 ? m_portal->GetPort() : portalPort;
        if (port)
            line += " -portal=127.0.0.1:" + std::to_string(port);
        return Wide(line);
    }

    // The authentication server's side of a successful account login.
    void AcceptAccountLogin() {
        m_auth.Run([this](CGcServer& s) {
            // The client comes once a person has typed the account in.
            std::vector<uint8_t> opening;
            if (!s.Accept(16, &opening, 60000)) {
                s.Fail("no connection");
                return false;
            }
            if (!s.Handshake({Peers::CGcMsgBuilder(1).U32(0x5E55).Bytes()})) {
                s.Fail("handshake");
                return false;
            }
            GcWireMsg login;
            if (!s.ReadUntil(5, &login, nullptr, 30000)) {
                s.Fail("login request");
                return false;
            }
            m_accountLogin = login;
            return s.SendAll(GcTest::LoginReplies(login.U32(0), {}));
        });
    }

    // The login page is up and its dialog has wiped in.
    bool LoginPageShown() {
        return m_client.Until([] {
            const FrameId scene = Road::SceneFrame();
            if (Road::CurrentView() != VIEW_LOGIN || !scene || !FrameHasClass(scene, UiSceneLoginProc))
                return false;
            const FrameId dialog = FrameGetChild(scene, LOGIN_SCENE_CHILD_LOGIN);
            return dialog && CtlDialogGetWipeState(dialog) == WIPE_STATE_SHOWN && FrameIsEnabled(scene);
        });
    }

    // A field of the login page, on the client thread.
    static FrameId LoginField(int32_t code) {
        const FrameId dialog = FrameGetChild(Road::SceneFrame(), LOGIN_SCENE_CHILD_LOGIN);
        const FrameId page = dialog ? CtlDialogGetPageFrame(dialog) : 0;
        return page ? FrameGetChild(page, code) : 0;
    }

    // The characters a field holds, on the client thread.
    static std::u16string FieldText(int32_t code) {
        TFArray<wchar> text;
        if (const FrameId field = LoginField(code))
            CtlEditGetTextToArray(field, &text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    }

    // Types the account into the page's fields and presses Enter; false
    // when the fields do not show what was typed.
    bool LogIn(const std::string& email, const std::string& password) {
        m_client.Type(email);
        if (!m_client.Until([&email] { return FieldText(Ui::ACCOUNT_LOGIN_CHILD_EMAIL) == Wide(email); }))
            return false;
        m_client.Press(SDLK_TAB);
        m_client.Type(password);
        if (!m_client.Until([&password] { return FieldText(Ui::ACCOUNT_LOGIN_CHILD_PASSWORD).size() == password.size(); }))
            return false;
        m_client.Press(SDLK_RETURN);
        return true;
    }

    // The log-in failed: the login page has its error and takes input again.
    bool LoginFailureShown(std::chrono::seconds limit = std::chrono::seconds(30)) {
        return m_client.Until(
            [] {
            const FrameId scene = Road::SceneFrame();
            return Road::CurrentView() == VIEW_LOGIN && scene && FrameHasClass(scene, UiSceneLoginProc) &&
                   FrameGetChild(scene, LOGIN_SCENE_CHILD_ERROR) && FrameIsEnabled(scene);
            },
            limit);
    }

    size_t PortalRequests(const std::string& name) const {
        size_t count = 0;
        for (const Peers::PortalRequest& request : m_portal->Requests())
            count += request.name == name;
        return count;
    }

    // The screen as the device shows it, kept when pictures are asked for.
    Picture Screen(const std::string& name) {
        Picture picture;
        EXPECT_TRUE(m_client.Capture(&picture)) << name;
        EXPECT_TRUE(Road::SaveScreen(picture, name)) << name;
        return picture;
    }

    bool m_parent = false;
    TestSupport::CTempDir m_dir;
    std::unique_ptr<Peers::CPortalServer> m_portal;
    std::vector<Peers::PortalRequest> m_portalRequests;
    std::string m_authFailure;
    CGcServer m_auth;
    GcWireMsg m_accountLogin;
    CClient m_client;
};

TEST_F(CRoadTest, FromTheLoginPageToTheCharacterList) {
    if (m_parent)
        return;
    AcceptAccountLogin();
    ASSERT_TRUE(m_client.Start(LaunchLine()));
    ASSERT_TRUE(LoginPageShown());
    // The page's labels and button come from the archive's texts.
    const Picture login = Screen("login");
    EXPECT_GT(login.CountUnlike(), 200u) << "the login page's texts are not drawn";

    ASSERT_TRUE(LogIn(EMAIL, PASSWORD));
    // What was typed is on the screen: the e-mail and the password's marks.
    const Picture typed = Screen("login-typed");
    EXPECT_GT(typed.CountUnlike(), login.CountUnlike() + 100) << "the typed account is not drawn";
    ASSERT_TRUE(m_client.Until([] { return Road::CurrentView() == VIEW_CHARACTER_SELECT; }))
        << "no character list after the log-in";
    ASSERT_TRUE(m_auth.Join()) << m_auth.Failure();
    // The portal took the SRP login of the typed account.
    EXPECT_EQ(1u, PortalRequests("LoginSrpFinish"));
    EXPECT_EQ(1u, m_portal->Logins());
    // The account login carries the portal's user id.
    ASSERT_GE(m_accountLogin.fields.size(), 2u);
    EXPECT_EQ(std::vector<uint8_t>(USER_ID, USER_ID + 16), m_accountLogin.fields[1]);

    ASSERT_TRUE(m_client.Until([] {
        const FrameId scene = Road::SceneFrame();
        return scene && FrameHasClass(scene, UiSceneCharSelectProc);
    }));
    Screen("character-list");
}

// A wrong password: the page says so, keeps the e-mail, and the right
// password then logs in.
TEST_F(CRoadTest, AWrongPasswordIsToldAndTheRightOneThenLogsIn) {
    if (m_parent)
        return;
    AcceptAccountLogin();
    ASSERT_TRUE(m_client.Start(LaunchLine()));
    ASSERT_TRUE(LoginPageShown());
    ASSERT_TRUE(LogIn(EMAIL, "wrong horse"));
    ASSERT_TRUE(LoginFailureShown());
    Screen("login-wrong-password");
    EXPECT_EQ(0u, m_portal->Logins());
    EXPECT_EQ(0u, PortalRequests("RequestGameToken"));
    bool kept = false;
    ASSERT_TRUE(m_client.OnClient([&kept] { kept = FieldText(Ui::ACCOUNT_LOGIN_CHILD_EMAIL) == Wide(EMAIL); }));
    EXPECT_TRUE(kept) << "the e-mail was lost";

    // The password field still has the focus: the person types it again.
    for (size_t i = 0; i < strlen("wrong horse"); ++i)
        m_client.Press(SDLK_BACKSPACE);
    ASSERT_TRUE(m_client.Until([] { return FieldText(Ui::ACCOUNT_LOGIN_CHILD_PASSWORD).empty(); }));
    m_client.Type(PASSWORD);
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(m_client.Until([] { return Road::CurrentView() == VIEW_CHARACTER_SELECT; }))
        << "the right password did not log in";
    EXPECT_TRUE(m_auth.Join()) << m_auth.Failure();
    EXPECT_EQ(1u, m_portal->Logins());
}

// A portal that takes the connection and never answers, and one where
// nobody listens: the log-in ends with the error and the page takes input
// again.
TEST_F(CRoadTest, APortalThatDoesNotAnswerEndsTheLogInWithItsError) {
    if (m_parent)
        return;
    TestSupport::CLoopbackListener silent;
    ASSERT_TRUE(m_client.Start(LaunchLine(silent.Port())));
    ASSERT_TRUE(LoginPageShown());
    ASSERT_TRUE(LogIn(EMAIL, PASSWORD));
    // The portal transaction's time-out ends it.
    ASSERT_TRUE(LoginFailureShown(std::chrono::seconds(120))) << "no error for a portal that does not answer";
    Screen("login-no-answer");
}

TEST_F(CRoadTest, NoPortalHostIsToldAtTheLogIn) {
    if (m_parent)
        return;
    ASSERT_TRUE(m_client.Start(LaunchLine(0)));
    ASSERT_TRUE(LoginPageShown());
    ASSERT_TRUE(LogIn(EMAIL, PASSWORD));
    ASSERT_TRUE(LoginFailureShown()) << "no error without a portal host";
    Screen("login-no-portal-host");
    EXPECT_EQ(0u, m_portal->Requests().size());
}

}  // namespace
