// The client's road as a person walks it, against the loopback peers: the
// login page, the log-in through the portal's SRP login and the account
// login at the authentication server, the character list, Play into the
// game server's loading screen, the travel's map and the world with the HUD,
// and Log Out back to the login page; and what a person meets when it goes
// wrong. Each road runs in
// a process of its own, as the program does.

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/MemStats.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrChildren.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Event/Event.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Gr/GrDevice.h"
#include "Game/Char/Alert.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Param/Param.h"
#include "Engine/Map/MapPerfTool.h"
#include "Engine/Map/MapWorld.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AvChar.h"
#include "Game/AgentView/AvCharAnimChannels.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharOrderMgr.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Ui/Widgets/Chat/ChatWidgets.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Mail/MailClientContext.h"
#include "Game/Objective/ObjectiveClient.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Vendor/VendorClientContext.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Pref/Pref.h"
#include "Game/Net/GcApi.h"
#include "Game/Net/GcTrans.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlSelectionGrid.h"
#include "Game/Ui/Scenes/Gameplay/GpDownedManager.h"
#include "Game/Ui/Widgets/Downed/DwnRally.h"
#include "Game/Ui/Scenes/UiScenes.h"
#include "Game/Ui/Scenes/ScnCharCreate.h"
#include "Engine/Model/Model.h"
#include "Services/File3/FileArchive.h"
#include "Engine/Cinema/CinModel.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSequence.h"
#include "Services/Token/Token.h"
#include "Game/Ui/UiInt.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/Language/Language.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Account/ActLogin.h"
#include "Game/Ui/Widgets/AgentStatus/AsTarget.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"
#include "Game/Ui/Widgets/Dialog/DlgEula.h"
#include "Game/Ui/Widgets/Dialog/DlgGameMenu.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPage.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPage.h"
#include "Game/Ui/Widgets/HeroDialog/HdFrame.h"
#include "Game/Ui/Widgets/HeroDialog/HdPaperDoll.h"
#include "Game/Ui/Widgets/Hud/Hud.h"
#include "Game/Ui/Widgets/Hud/HudLeft.h"
#include "Game/Ui/Widgets/Hud/HudRemote.h"
#include "Game/Ui/Widgets/Inventory/InvBagContainer.h"
#include "Game/Ui/Widgets/Inventory/InvDialog.h"
#include "Game/Ui/Widgets/Inventory/InvPage.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"
#include "Game/Ui/Widgets/MailDialog/MailDialog.h"
#include "Game/Ui/Widgets/Money/ErrorResponse.h"
#include "Game/Ui/Widgets/Inventory/InvView.h"
#include "Game/Ui/Widgets/OptionDialog/OptionControls.h"
#include "Game/Ui/Widgets/OptionDialog/OptionDialog.h"
#include "Game/Ui/Widgets/OptionDialog/OptionGraphics.h"
#include "Game/Ui/Widgets/Party/Party.h"
#include "Game/Ui/Widgets/PerfStats/PerfStats.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTray.h"
#include "Game/Ui/Widgets/Skill/SkillImage.h"
#include "Game/Ui/Widgets/Skillbar/SbSlot.h"
#include "Game/Ui/Widgets/Vendor/VndDialog.h"
#include "Game/Ui/Widgets/Vendor/VndTabs.h"
#include "Game/Ui/Widgets/WindowButtons/WindowButtons.h"
#include "Game/View/View.h"
#include "Game/WorldView/WvContext.h"
#include "Kits/Window/ShellLaunch.h"
#include "Engine/Text/TextCache.h"
#include "Tests/Demo/DemoIds.h"
#include "Tests/Demo/DemoWorld.h"
#include "Tests/Demo/DemoTexts.h"
#include "Tests/Road/RoadClient.h"
#include "Tests/Road/RoadData.h"
#include "Tests/Road/RoadPeers.h"
#include "Tests/Road/RoadPeersWeb.h"
#include "Tests/Road/RoadWalk.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/LoopbackListener.h"
#include "Tests/Support/TempDir.h"

#include <chrono>
#include <SDL.h>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Road::CClient;
using Road::Picture;
using Road::ROAD_EMAIL;
using Road::ROAD_PASSWORD;

constexpr const char* ROAD_CHILD = "VL_ROAD_CHILD";
// What the road adds in front of the demo's launch line.
const std::string ROAD_WINDOWED_SILENT = "-windowed -nosound ";
constexpr int32_t LOGIN_SCENE_CHILD_ERROR = 0;
constexpr int32_t LOGIN_SCENE_CHILD_LOGIN = 3;
constexpr int32_t CHAR_SELECT_CHILD_LOG_OUT = 3;
constexpr int32_t CHAR_SELECT_CHILD_PLAY = 4;
constexpr int32_t CHAR_SELECT_CHILD_CREATE = 1;
constexpr int32_t CHAR_SELECT_CHILD_DELETE = 2;
constexpr int32_t CHAR_SELECT_CHILD_DELETE_PROMPT = 8;
constexpr int32_t CHAR_SELECT_CHILD_AGREEMENT = 11;
constexpr int32_t CHAR_SELECT_CHILD_INFO = 6;
constexpr int32_t CHAR_SELECT_CHILD_LIST = 7;
constexpr int32_t CHAR_SELECT_CHILD_TRAY = 14;
constexpr int32_t CHAR_SELECT_LIST_CHILD_GRID = 0;
// The demo account's character slots: the five every account has.
constexpr uint32_t CHAR_LIST_SLOTS = 5;
constexpr int32_t GAME_LOAD_CHILD_PROGRESS = 1;
constexpr int32_t GAMEPLAY_CHILD_INTERACT = 7;
constexpr int32_t GAMEPLAY_CHILD_CHAT = 8;
// The defeated hero's widgets follow their first child code.
constexpr int32_t GAMEPLAY_CHILD_DOWNED = 300030;
constexpr int32_t DELETE_PROMPT_CHILD_NAME = 1;
constexpr int32_t DELETE_PROMPT_CHILD_DELETE = 2;
// The creation screen's pages are its children 0 to 9; the name page's
// field is the name of its entry.
constexpr int32_t CHAR_CREATE_CHILD_NAME_PAGE = 9;
constexpr int32_t CHAR_CREATE_CHILD_BACK = 13;
constexpr int32_t CHAR_CREATE_CHILD_NEXT = 14;
constexpr int32_t CHAR_CREATE_CHILD_SKIP = 15;
constexpr int32_t CHAR_CREATE_CHILD_ERROR = 16;
constexpr int32_t CHAR_CREATE_CHILD_DOLL_YAW = 17;
// The looks step's page, and in its appearance editor (the page's child 0)
// the first group's bar and its main button, the settings panel, its first
// option control, the control's own control and a slider's control.
constexpr int32_t CHAR_CREATE_STEP_LOOKS = 3;
constexpr int32_t LOOKS_FIRST_GROUP_BAR = 256;
constexpr int32_t LOOKS_GROUP_MAIN_BUTTON = 256;
constexpr int32_t LOOKS_CHILD_SETTINGS = 0;
constexpr int32_t LOOKS_FIRST_CONTROL = 256;
constexpr int32_t LOOKS_OPTION_CONTROL = 1;
constexpr int32_t LOOKS_SLIDER_CONTROL = 0;
// The looks step's view button: the close-up.
constexpr int32_t LOOKS_CHILD_VIEW = 2;
constexpr int32_t NAME_PAGE_CHILD_ENTRY = 0;
// The name page's rule list, and its summary: what still fits.
constexpr int32_t NAME_PAGE_CHILD_RULES = 1;
constexpr int32_t NAME_RULES_CHILD_SUMMARY = 1;
// A name the rules find too long, and the share of the summary's pixels
// that its other words change at least.
constexpr size_t NAME_TOO_LONG = 20;
constexpr double HINT_CHANGE_SHARE = 0.05;
constexpr int32_t NAME_ENTRY_CHILD_FIELD = 1;
constexpr int32_t GAMEPLAY_CHILD_HUD = 15;
constexpr int32_t GAMEPLAY_CHILD_HUD_REMOTE = 16;
// The scene's dialogs follow their first child code; the game menu is dialog 0.
constexpr int32_t GAMEPLAY_CHILD_DIALOGS = 200029;
constexpr int32_t GAMEPLAY_CHILD_GAME_MENU = GAMEPLAY_CHILD_DIALOGS;
constexpr int32_t GAMEPLAY_CHILD_WORLD_MAP = 26;
constexpr int32_t GAMEPLAY_CHILD_TARGET = 24;
constexpr int32_t GAMEPLAY_CHILD_SKILL_PROGRESS = 22;
// The demo wolf's dark muzzle, and the least share of the target's portrait
// it covers when the portrait shows the wolf's head.
constexpr uint32_t WOLF_MUZZLE = 0xFF272321;
constexpr double WOLF_MUZZLE_SHARE = 0.05;
// The least share of a creation step's hit area its figure covers.
constexpr double FIGURE_SHARE = 0.22;
// The authentication server waits this long for the client that a person
// drives through the login page.
constexpr uint32_t AUTH_WAIT_MS = 60000;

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
        execve(self.c_str(), argv, envp.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << name << " ended with status " << status << " in its process";
    return true;
}

// The texts the client asked for that the demo's data lacks, each logged
// once as an Error line (those outside the string files the text cache logs
// itself).
void NoteTextRequest(uint32_t language, uint32_t textId) {
    (void)language;
    if (textId >= Demo::TEXT_ID_END || Demo::DemoTexts().count(textId))
        return;
    static std::mutex s_mutex;
    static std::set<uint32_t> s_noted;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (!s_noted.insert(textId).second)
            return;
    }
    LogPrintf(LOG_ERROR, "Road: text %u is missing from the demo's texts", textId);
}

// The log's Error lines that say a text, a texture or a content record the
// screens asked for is missing.
std::vector<std::string> MissingDataLines(const TestSupport::CLogLines& log) {
    static const char16_t* const SAYINGS[] = {u"is missing from the demo's texts", u"lies outside the string files",
                                              u"could not be found", u"is missing from the content", u"has no text."};
    std::vector<std::string> lines;
    for (const std::u16string& text : log.Texts(LOG_ERROR))
        for (const char16_t* saying : SAYINGS)
            if (text.find(saying) != std::u16string::npos) {
                lines.emplace_back(text.begin(), text.end());
                break;
            }
    return lines;
}

// The game menu's page in the game's scene; 0 while it is not open.
FrameId GameMenuPage() {
    const FrameId page = FrameGetChild(FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_GAME_MENU), CTL_DIALOG_CHILD_PAGE);
    return page && FrameHasClass(page, DlgGameMenuProc) ? page : 0;
}

// A frame whose click asks the client to end: the window's own buttons, the
// game menu's Exit wherever the menu opens (the world's, the front end's)
// and the graphics page's display mode and rate, whose failed change ends
// the client.
bool AsksTheClientToEnd(FrameId frame) {
    if (FrameHasClass(frame, WindowButtonsWidget))
        return true;
    const FrameId parent = FrameGetParent(frame);
    const int32_t code = FrameGetChildCode(frame);
    if (parent && FrameHasClass(parent, DlgGameMenuProc))
        return code == GAME_MENU_CHILD_EXIT;
    if (parent && FrameHasClass(parent, OptionGraphicsPageProc))
        return code == OPTION_GRAPHICS_CHILD_MODE || code == OPTION_GRAPHICS_CHILD_RATE;
    return false;
}

// A child of the character list's delete prompt's page.
FrameId DeletePrompt(int32_t child) {
    const FrameId dialog = FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_DELETE_PROMPT);
    return FrameGetChild(FrameGetChild(dialog, CTL_DIALOG_CHILD_PAGE), child);
}

// A child of the character list's agreement dialog's page.
FrameId AgreementPart(int32_t child) {
    const FrameId dialog = FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_AGREEMENT);
    return FrameGetChild(FrameGetChild(dialog, CTL_DIALOG_CHILD_PAGE), child);
}

// The character list offers Create and no Play: it lists no character.
bool NoCharacterListed() {
    return FrameIsEnabled(FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_CREATE)) &&
           !FrameIsEnabled(FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_PLAY));
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The share of a push button's rect that its face fills (the face is a band
// across the middle of its art).
constexpr double BUTTON_SHARE = 0.3;
// A region that shows its art shows the checker of missing art over no
// more than this share of its pixels.
constexpr double MISSING_ART_SHARE = 0.05;
// The front end's screens show their scene behind their widgets: at least
// this share of the picture is brighter than FRONT_END_GREY (a screen that
// draws its dialogs on black shows far less).
constexpr double FRONT_END_BRIGHT_SHARE = 0.25;
constexpr double FRONT_END_GREY = 0.12;
// How long a front-end scene may take to load and come up behind the
// screen's widgets.
constexpr auto FRONT_END_SCENE_WAIT = std::chrono::seconds(15);

// The frames the road's pictures must show, for the client thread.
std::function<FrameId()> SceneChild(int32_t code) {
    return [code] { return FrameGetChild(Road::SceneFrame(), code); };
}

std::function<FrameId()> LoginPart(int32_t code) {
    return [code] { return Road::LoginField(code); };
}

// The first character's entry in the character list's grid; 0 once the
// scene is another (its children are other objects).
FrameId CharacterEntry() {
    const FrameId scene = Road::SceneFrame();
    if (!scene || !FrameHasClass(scene, UiSceneCharSelectProc))
        return 0;
    const FrameId list = FrameGetChild(scene, CHAR_SELECT_CHILD_LIST);
    Ui::CCtlSelectionGrid* grid = Ui::CCtlSelectionGrid::FromFrameId(FrameGetChild(list, CHAR_SELECT_LIST_CHILD_GRID));
    return grid ? grid->GetElement(0) : 0;
}

std::function<FrameId()> HudPart(int32_t code) {
    return [code] { return FrameGetChild(FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_HUD), code); };
}

// A part of a message box that the frame holds as its dialog, or as its
// first child's.
// The mail requests' responses, in order.
struct CMailResponses final : MailClient::IContextNotify {
    void MailResponse(uint32_t, uint32_t response, uint32_t) override { responses.push_back(response); }
    std::vector<uint32_t> responses;
};

std::function<FrameId()> BoxPart(std::function<FrameId()> holder, int32_t part) {
    return [holder, part]() -> FrameId {
        const FrameId frame = holder();
        for (const FrameId box : {frame, FrameGetChild(frame, 0)})
            if (const FrameId found = FrameGetChild(FrameGetChild(box, CTL_DIALOG_CHILD_PAGE), part))
                return found;
        return 0;
    };
}

// The message box that the frame is, or holds as its first child.
std::function<FrameId()> BoxOf(std::function<FrameId()> holder) {
    return [holder]() -> FrameId {
        const FrameId frame = holder();
        for (const FrameId box : {frame, FrameGetChild(frame, 0)})
            if (FrameGetChild(box, CTL_DIALOG_CHILD_PAGE))
                return box;
        return 0;
    };
}

std::function<FrameId()> RootChild(int32_t code) {
    return [code] { return FrameGetChild(Road::RootFrame(), code); };
}

// A dialog's title.
std::function<FrameId()> TitleOf(std::function<FrameId()> dialog) {
    return [dialog] { return FrameGetChild(dialog(), CTL_DIALOG_CHILD_TEXT_TITLE); };
}

// The view of a bag section of the open inventory window; null while
// there is none.
const Ui::Inventory::CViewFrame* InventoryBagView(uint32_t bag) {
    const FrameId dialog = FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_DIALOGS + DIALOG_INVENTORY);
    if (!dialog)
        return nullptr;
    const FrameId page = FrameGetChild(CtlDialogGetPageFrame(dialog), Ui::Inventory::INVENTORY_DIALOG_CHILD_PAGE);
    const Ui::Inventory::CInventoryPage* inventory = Ui::Inventory::CInventoryPage::FromFrameId(page);
    const Ui::Inventory::CBagContainerFrame* bags = inventory ? inventory->GetContainer() : nullptr;
    return bags ? bags->GetBagView(bag) : nullptr;
}

// The slots of a bag section of the open inventory window.
std::function<FrameId()> InventoryBag(uint32_t bag) {
    return [bag]() -> FrameId {
        const Ui::Inventory::CViewFrame* view = InventoryBagView(bag);
        return view ? view->ThisFrame() : 0;
    };
}

// A part of the open hero sheet's equipment page.
std::function<FrameId()> HeroPagePart(int32_t code) {
    return [code] {
        const FrameId dialog = FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_DIALOGS + DIALOG_HERO);
        return FrameGetChild(FrameGetChild(CtlDialogGetPageFrame(dialog), 0), code);
    };
}

// The vendor's window, its page (the buy page of its wares tab), the first
// tab, a part of the page and the row of the goods under a key in the
// page's list.
constexpr uint32_t DIALOG_VENDOR = 49;
constexpr int32_t VENDOR_BUY_PAGE_CHILD_LIST = 2;
constexpr int32_t VENDOR_BUY_PAGE_CHILD_DETAIL = 3;
constexpr int32_t VENDOR_BUY_PAGE_CHILD_BUTTON = 4;
FrameId VendorWindow() {
    return FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_DIALOGS + DIALOG_VENDOR);
}
FrameId VendorPage() {
    const FrameId window = VendorWindow();
    return window ? FrameGetChild(CtlDialogGetPageFrame(window), VENDOR_DIALOG_CHILD_PAGE) : 0;
}
FrameId VendorTab() {
    const FrameId window = VendorWindow();
    const FrameId tabs = window ? FrameGetChild(window, CTL_DIALOG_CHILD_TABS) : 0;
    return tabs ? FrameGetChild(tabs, 0) : 0;
}
std::function<FrameId()> VendorPagePart(int32_t code) {
    return [code]() -> FrameId {
        const FrameId page = VendorPage();
        return page ? FrameGetChild(page, code) : 0;
    };
}
std::function<FrameId()> VendorGoodsRow(int32_t key) {
    return [key]() -> FrameId {
        const FrameId page = VendorPage();
        const FrameId listDialog = page ? FrameGetChild(page, VENDOR_BUY_PAGE_CHILD_LIST) : 0;
        const FrameId list = listDialog ? CtlDialogGetPageFrame(listDialog) : 0;
        const FrameId view = list ? FrameGetChild(list, 0) : 0;
        const FrameId rows = view ? CtlViewGetPageFrameId(view) : 0;
        return rows ? CtlFrameListGetItemFrameId(rows, key) : 0;
    };
}

class CRoadTest : public testing::Test {
protected:
    void SetUp() override {
        if (RanInChild()) {
            m_parent = true;
            return;
        }
        m_dir = std::make_unique<TestSupport::CTempDir>();
        // A private home; no display: the offscreen device.
        setenv("HOME", m_dir->Path().c_str(), 1);
        setenv("XDG_DATA_HOME", m_dir->File("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_dir->File("config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", m_dir->File("system").c_str(), 1);
        // A runtime folder of its own: roads run side by side, each its own
        // single instance.
        const std::string runtime = m_dir->File("runtime");
        mkdir(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        // A crash report never waits for a person.
        setenv("VL_CRASH_REPORT_FLAGS", "4", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        StartupRun();
        m_log = std::make_unique<TestSupport::CLogLines>();
        TextCacheSetRequestObserver(NoteTextRequest);
        m_peers = std::make_unique<Road::CPeers>();
        ASSERT_TRUE(m_peers->WriteData(m_dir->Path()));
    }
    void TearDown() override {
        if (m_parent)
            return;
        EXPECT_TRUE(m_client.Stop());
        std::vector<Peers::PortalRequest> requests;
        std::string authFailure;
        if (m_peers) {
            requests = m_peers->Portal().Requests();
            m_peers->Stop();
            authFailure = m_peers->AuthFailure();
            m_peers.reset();
        }
        TextCacheSetRequestObserver(nullptr);
        if (m_log && !m_missingDataAllowed) {
            std::string listed;
            for (const std::string& line : MissingDataLines(*m_log))
                listed += "\n  " + line;
            EXPECT_TRUE(listed.empty()) << "the screens asked for data the demo does not give:" << listed;
        }
        m_log.reset();
        ReportFailure(requests, authFailure);
        bool failed = HasFailure();
        m_dir.reset();
        StartupExit();
#if defined(__SANITIZE_ADDRESS__)
        // The leak check runs where the program leaves: the modules' own
        // objects still hold what they own, which exit-time destructors
        // would free only after the memory has shut down.
        if (__lsan_do_recoverable_leak_check() != 0)
            failed = true;
#endif
        // As the program does: the program's memory is returned by now (the
        // test framework's with it), and exit-time destructors would walk it.
        // The parent process reads the result from the exit status.
        fflush(nullptr);
        _exit(failed ? 1 : 0);
    }

    // What the client logged and the peers got, for a road that failed.
    void ReportFailure(const std::vector<Peers::PortalRequest>& requests, const std::string& authFailure) {
        if (!HasFailure())
            return;
        for (const Peers::PortalRequest& request : requests)
            fprintf(stderr, "Portal got: %s %s\n", request.service.c_str(), request.name.c_str());
        fprintf(stderr, "Authentication server: %s\n", authFailure.c_str());
        const std::string log = TestSupport::ReadFileText(m_dir->File("data/VlmDemo/Vl.log"));
        for (size_t at = 0; at < log.size();) {
            size_t end = log.find('\n', at);
            end = end == std::string::npos ? log.size() : end;
            if (log.compare(at, 7, "Debug: ") != 0)
                fprintf(stderr, "Vl.log: %s\n", log.substr(at, end - at).c_str());
            at = end + 1;
        }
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

    // The peers take the client to the character list and the game server as
    // far as until goes; Play is pressed (Enter) once it is enabled, after a
    // picture of the list when a name is given.
    bool PlayFromTheCharacterList(Road::CPeers::EGame until, const char* screen = nullptr) {
        m_peers->AcceptAccountLogin(AUTH_WAIT_MS, true);
        m_peers->AcceptGameJoin(AUTH_WAIT_MS, until);
        if (!StartAtTheCharacterList() || !PlayEnabled())
            return false;
        if (screen)
            ScreenShows(screen, {}, FRONT_END_BRIGHT_SHARE);
        m_client.Press(SDLK_RETURN);
        return true;
    }

    // Clicks the game menu's button in the HUD's tray and waits for the menu.
    bool OpenTheGameMenu() {
        const bool clicked = ClickOn([]() -> FrameId {
            const FrameId remote = FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_HUD_REMOTE);
            return FrameGetChild(FrameGetChild(remote, Ui::Hud::HUD_REMOTE_CHILD_TRAY),
                                 Ui::QuickLaunch::QL_CHILD_GAME_MENU);
        });
        EXPECT_TRUE(clicked) << "no game menu button";
        const bool open = clicked && m_client.Until([] { return GameMenuPage() != 0; });
        EXPECT_TRUE(open) << "the game menu did not open";
        return open;
    }

    // The game menu's Log Out and the box's yes: the game is left for the
    // login page.
    bool LogOutOfTheWorld() { return OpenTheGameMenu() && LogOutFromTheGameMenu(); }

    // Log Out on the open game menu and the box's yes; the box's question
    // goes to asked when given.
    bool LogOutFromTheGameMenu(std::u16string* asked = nullptr) {
        if (!ClickOn([]() -> FrameId { return FrameGetChild(GameMenuPage(), GAME_MENU_CHILD_LOG_OUT); })) {
            ADD_FAILURE() << "no Log Out";
            return false;
        }
        const auto box = [] { return FrameGetChild(GameMenuPage(), GAME_MENU_CHILD_LOG_OUT_BOX); };
        if (asked) {
            const auto question = BoxPart(box, CTL_MESSAGE_BOX_CHILD_TEXT);
            m_client.Until([&question] { return question() != 0; });
            m_client.OnClient([&] {
                TFArray<wchar> text;
                CtlTextGetPlainText(question(), &text);
                asked->assign(text.Ptr(), text.Count());
            });
        }
        if (!ClickOn(BoxPart(box, CTL_MESSAGE_BOX_CHILD_BTN_1))) {
            ADD_FAILURE() << "no question whether to log out";
            return false;
        }
        const bool shown = Road::LoginPageShown(m_client);
        EXPECT_TRUE(shown) << "Log Out did not lead to the login page";
        return shown;
    }

    // On the creation screen's name page: the name typed into its field
    // (over what a last try left) and Next.
    bool AskForName(const char* name) {
        if (!ClickOn([] {
                const FrameId page = FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_NAME_PAGE);
                return FrameGetChild(FrameGetChild(page, NAME_PAGE_CHILD_ENTRY), NAME_ENTRY_CHILD_FIELD);
            }))
            return false;
        for (int i = 0; i < 24; ++i)
            m_client.Press(SDLK_BACKSPACE);
        m_client.Type(name);
        return ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_NEXT); });
    }

    // A region that a picture must show: the frame that find gives (on the
    // client thread) is drawn unlike what is around it over at least share
    // of its pixels; or, given the picture without it (the same place before
    // it came), unlike that picture there. Either way hardly any of it shows
    // the checker of art that is missing.
    struct Region {
        const char* what;
        std::function<FrameId()> find;
        double share;
        const Picture* without = nullptr;
    };
    // The screen once every region shows, or the last picture after 5 s
    // (windows fade and wipe in), kept when pictures are asked for; each
    // region that does not show is a failure. Given a bright share, the
    // screen's scene must show behind it too: that share of the picture
    // brighter than FRONT_END_GREY, within FRONT_END_SCENE_WAIT.
    Picture ScreenShows(const std::string& name, const std::vector<Region>& regions, double brightShare = 0.0) {
        Picture picture;
        std::vector<double> shares(regions.size(), 0.0), missing(regions.size(), 1.0);
        std::vector<Road::PixelRect> rects(regions.size());
        std::vector<bool> found(regions.size(), false);
        double bright = 0.0;
        const auto end =
            std::chrono::steady_clock::now() + (brightShare > 0.0 ? FRONT_END_SCENE_WAIT : std::chrono::seconds(5));
        for (bool shown = false; !shown && std::chrono::steady_clock::now() < end;) {
            if (!m_client.Capture(&picture))
                break;
            m_client.OnClient([&] {
                for (size_t i = 0; i < regions.size(); ++i)
                    found[i] = Road::FramePixelRect(regions[i].find(), &rects[i]);
            });
            shown = true;
            for (size_t i = 0; i < regions.size(); ++i) {
                const Region& region = regions[i];
                shares[i] = !found[i]         ? 0.0
                            : region.without ? picture.ShareDiffering(*region.without, rects[i])
                                             : picture.ShareUnlikeSurround(rects[i]);
                missing[i] = found[i] ? picture.ShareMissingArt(rects[i]) : 1.0;
                shown = shown && shares[i] >= region.share && missing[i] <= MISSING_ART_SHARE;
            }
            bright = picture.ShareBrighterThan(FRONT_END_GREY);
            shown = shown && bright >= brightShare;
        }
        EXPECT_TRUE(Road::SaveScreen(picture, name)) << name;
        EXPECT_GE(bright, brightShare) << name << ": no scene behind the screen: " << bright
                                       << " of the picture is brighter than " << FRONT_END_GREY << " grey";
        for (size_t i = 0; i < regions.size(); ++i) {
            const Road::PixelRect& r = rects[i];
            if (!found[i]) {
                ADD_FAILURE() << name << ": no " << regions[i].what << " to look at";
                continue;
            }
            EXPECT_GE(shares[i], regions[i].share)
                << name << ": the " << regions[i].what << " at {" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", "
                << r.y1 << "} is not drawn: " << shares[i] << " of its pixels are unlike "
                << (regions[i].without ? "the picture without it" : "its surroundings");
            EXPECT_LE(missing[i], MISSING_ART_SHARE)
                << name << ": the " << regions[i].what << " at {" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", "
                << r.y1 << "} shows missing art over " << missing[i] << " of its pixels";
        }
        return picture;
    }

    // The next picture with the frame that find gives hidden: the
    // background a region over the world is compared with.
    Picture CaptureWithout(const std::function<FrameId()>& find) {
        Picture picture;
        FrameId hidden = 0;
        m_client.OnClient([&] {
            hidden = find();
            if (hidden && FrameIsShown(hidden))
                FrameShow(hidden, false);
            else
                hidden = 0;
        });
        EXPECT_TRUE(m_client.Capture(&picture));
        m_client.OnClient([&] {
            if (hidden)
                FrameShow(hidden, true);
        });
        return picture;
    }

    // The HUD's health meter and skill bar show over the world: unlike the
    // world without the HUD, and the meter unlike the black that stands in
    // for its art when that is missing.
    void ExpectTheHud(const std::string& name) {
        const Picture noHud = CaptureWithout(SceneChild(GAMEPLAY_CHILD_HUD));
        Picture black = noHud;
        std::fill(black.pixels.begin(), black.pixels.end(), 0xFF000000u);
        ScreenShows(name, {{"health meter", HudPart(Ui::Hud::HUD_CHILD_HEALTH), 0.5, &noHud},
                           {"health meter's colours", HudPart(Ui::Hud::HUD_CHILD_HEALTH), 0.5, &black},
                           {"skill bar", HudPart(Ui::Hud::HUD_CHILD_SKILLBAR), 0.5, &noHud}});
    }

    // The world map draws its tiles: at the zoom it opens with, around the hero
    // on the plateau, the plateau's green covers most of the map; neither the
    // pale veil of a map without tiles nor the magenta of a missing page
    // shows.
    void ExpectTheMapsTiles(const Picture& picture, const std::function<FrameId()>& find) {
        Road::PixelRect rect;
        bool found = false;
        m_client.OnClient([&] { found = Road::FramePixelRect(find(), &rect); });
        ASSERT_TRUE(found) << "no world map to look at";
        const int32_t x0 = std::max(rect.x0, 0), y0 = std::max(rect.y0, 0);
        const int32_t x1 = std::min(rect.x1, static_cast<int32_t>(picture.width));
        const int32_t y1 = std::min(rect.y1, static_cast<int32_t>(picture.height));
        ASSERT_TRUE(x1 > x0 && y1 > y0) << "the world map lies off the picture";
        size_t green = 0, pale = 0, magenta = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
                const int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                green += g > r + 20 && g > b + 20;
                pale += r >= 200 && g >= 200 && b >= 200;
                magenta += r >= 200 && b >= 200 && g < 80;
            }
        const double all = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
        EXPECT_GE(green / all, 0.5) << "the world map shows no plateau around the hero";
        EXPECT_LE(pale / all, 0.1) << "the world map shows its veil without tiles";
        EXPECT_LE(magenta / all, 0.01) << "the world map shows missing pages";
    }

    // An error's box shows its text and its button, over the front end's
    // scene.
    Picture BoxShown(const std::string& name, const std::function<FrameId()>& holder) {
        return ScreenShows(name,
                           {{"error's text", BoxPart(holder, CTL_MESSAGE_BOX_CHILD_TEXT), 0.05},
                            {"error's button", BoxPart(holder, CTL_MESSAGE_BOX_CHILD_BTN_1), BUTTON_SHARE}},
                           FRONT_END_BRIGHT_SHARE);
    }

    // A window's background ends at its edges, over a screen whose scene
    // moves and is shaded while the window is open: the bands just right of
    // and below the window are, over no more than share of them, in the
    // colour of the window's background (taken inside it, left of the
    // middle of its right edge).
    void ExpectNoBackgroundBeside(const std::string& name, const std::function<FrameId()>& window, double share) {
        Picture with;
        Road::PixelRect r;
        bool found = false;
        ASSERT_TRUE(m_client.Capture(&with));
        m_client.OnClient([&] { found = Road::FramePixelRect(window(), &r); });
        ASSERT_TRUE(found) << name << ": no window to look beside";
        ASSERT_TRUE(r.x1 + 50 < static_cast<int32_t>(with.width) && r.y1 + 50 < static_cast<int32_t>(with.height))
            << name << ": nothing beside the window";
        const uint32_t background = with.pixels[static_cast<size_t>((r.y0 + r.y1) / 2) * with.width + r.x1 - 24];
        const struct {
            const char* where;
            Road::PixelRect band;
        } bands[] = {{"right of", {r.x1 + 2, r.y0 + 8, r.x1 + 50, r.y1 - 8}},
                     {"below", {r.x0 + 8, r.y1 + 2, r.x1 - 8, r.y1 + 50}}};
        for (const auto& b : bands) {
            size_t near = 0, all = 0;
            for (int32_t y = b.band.y0; y < b.band.y1; ++y)
                for (int32_t x = b.band.x0; x < b.band.x1; ++x, ++all) {
                    const uint32_t p = with.pixels[static_cast<size_t>(y) * with.width + x];
                    bool close = true;
                    for (int shift = 0; shift < 24; shift += 8)
                        close = close && std::abs(static_cast<int32_t>((p >> shift) & 0xFF) -
                                                  static_cast<int32_t>((background >> shift) & 0xFF)) <= 12;
                    near += close;
                }
            const double inColour = all ? static_cast<double>(near) / static_cast<double>(all) : 1.0;
            EXPECT_LE(inColour, share) << name << ": the window at {" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", "
                                       << r.y1 << "} draws its background " << b.where << " its edge: " << inColour
                                       << " of the band is in its colour";
        }
    }

    // A window's background ends at its edges: the bands just right of and
    // below the window show what the screen shows there without it, not the
    // window's colour. share is the part of a band allowed to differ (the
    // world behind may move a little between the two pictures).
    void ExpectNothingBeside(const std::string& name, const std::function<FrameId()>& window, double share) {
        Picture with;
        Road::PixelRect r;
        bool found = false;
        ASSERT_TRUE(m_client.Capture(&with));
        m_client.OnClient([&] { found = Road::FramePixelRect(window(), &r); });
        ASSERT_TRUE(found) << name << ": no window to look beside";
        const Picture without = CaptureWithout(window);
        const struct {
            const char* where;
            Road::PixelRect band;
        } bands[] = {{"right of", {r.x1 + 2, r.y0 + 8, r.x1 + 50, r.y1 - 8}},
                     {"below", {r.x0 + 8, r.y1 + 2, r.x1 - 8, r.y1 + 50}}};
        for (const auto& b : bands) {
            ASSERT_LT(b.band.x1, static_cast<int32_t>(with.width)) << name << ": nothing " << b.where << " the window";
            ASSERT_LT(b.band.y1, static_cast<int32_t>(with.height)) << name << ": nothing " << b.where << " the window";
            const double differing = with.ShareDiffering(without, b.band, 20);
            EXPECT_LE(differing, share) << name << ": the window at {" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", "
                                        << r.y1 << "} draws its background " << b.where << " its edge: " << differing
                                        << " of the band differs from the screen without it";
            if (differing > share) {
                EXPECT_TRUE(Road::SaveScreen(without, name + "-without")) << name;
            }
        }
    }

    // What the hero carries: coins, the pack's used slots and ore stacks, and
    // whether a vendor's transaction is under way; for the client thread.
    struct Purse {
        uint32_t coins = 0;
        uint32_t used = 0;
        uint32_t ore = 0;
        uint32_t potions = 0;
        bool pending = true;
    };
    static Purse PurseNow() {
        Purse purse;
        const CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
        const CharClient::CInventory* inventory = hero ? hero->GetInventory() : nullptr;
        VendorClient::IVendorInstance* vendor = VendorClientContext() ? VendorClientContext()->GetActiveVendor() : nullptr;
        if (!inventory)
            return purse;
        purse.coins = inventory->GetCoins();
        purse.used = inventory->GetUsedInventorySlotCount();
        purse.ore = HeroItem(Demo::ITEM_ORE) ? 1 : 0;
        uint32_t at = 0;
        while (ItemClient::IItem* item = inventory->EnumInventoryItems(&at))
            if (item->GetDef() && item->GetDef()->GetDataId() == Demo::ITEM_POTION)
                purse.potions += item->GetItemStackable() ? item->GetItemStackable()->GetQuantity() : 1;
        purse.pending = vendor && vendor->IsTransactionPending();
        return purse;
    }
    Purse PurseOf() {
        Purse purse;
        m_client.OnClient([&purse] { purse = PurseNow(); });
        return purse;
    }
    // The first item of that definition in the hero's pack.
    static ItemClient::IItem* HeroItem(uint32_t defId) {
        const CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
        const CharClient::CInventory* inventory = hero ? hero->GetInventory() : nullptr;
        uint32_t at = 0;
        while (ItemClient::IItem* item = inventory ? inventory->EnumInventoryItems(&at) : nullptr)
            if (item->GetDef() && item->GetDef()->GetDataId() == defId)
                return item;
        return nullptr;
    }
    // The window pixel of the middle of the rally's button (which takes
    // clicks in its inner part only); false while the rally is not there.
    static bool RallyPixel(FrameId rally, int32_t* x, int32_t* y) {
        Road::PixelRect rect;
        if (!rally || !Road::FramePixelRect(rally, &rect))
            return false;
        const float pixel = FrameGetPixelSize();
        const float w = (rect.x1 - rect.x0) * pixel, h = (rect.y1 - rect.y0) * pixel;
        const Ui::Downed::RallyGeometry g = Ui::Downed::RallyGeometryOf(w, h, FrameGetNativeSize(rally));
        const float cx = (std::max(0.0f, g.inner.x0) + std::min(w, g.inner.x1)) * 0.5f;
        const float cy = (std::max(0.0f, g.inner.y0) + std::min(h, g.inner.y1)) * 0.5f;
        *x = rect.x0 + static_cast<int32_t>(cx / pixel);
        *y = rect.y1 - static_cast<int32_t>(cy / pixel);
        return true;
    }


    // The screen as the device shows it, kept when pictures are asked for.
    Picture Screen(const std::string& name) {
        Picture picture;
        EXPECT_TRUE(m_client.Capture(&picture)) << name;
        EXPECT_TRUE(Road::SaveScreen(picture, name)) << name;
        return picture;
    }

    // Six seconds or more on the character list, through the save of the
    // account's settings that the client makes there and its answer.
    void WaitOnTheCharacterList() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        EXPECT_TRUE(m_client.Until([this] { return m_peers->ConfigSaves() > 0; }, std::chrono::seconds(30)))
            << "the account's settings were not saved on the character list";
        m_client.Until([end] { return std::chrono::steady_clock::now() >= end; }, std::chrono::seconds(10));
    }

    // 1 while the game menu is open.
    uint32_t GameMenuOpenNow() {
        uint32_t open = 0;
        m_client.OnClient([&open] { open = GameMenuPage() != 0; });
        return open;
    }

    bool PlayEnabled() {
        const bool enabled = Road::PlayEnabled(m_client);
        EXPECT_TRUE(enabled) << "Play is not enabled";
        return enabled;
    }

    // The screen once more than `unlike` of its pixels differ from its first
    // one (what is on it is drawn), or the last picture after 10 s.
    Picture ScreenDrawn(const std::string& name, size_t unlike) {
        Picture picture;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            if (!m_client.Capture(&picture))
                break;
        } while (picture.CountUnlike() <= unlike && std::chrono::steady_clock::now() < end);
        EXPECT_TRUE(Road::SaveScreen(picture, name)) << name;
        return picture;
    }

    // Clicks the middle of the frame that find gives (on the client thread)
    // once it is there and enabled; false when it never is.
    bool ClickOn(const std::function<FrameId()>& find) {
        int32_t x = 0, y = 0;
        if (!m_client.Until([&] {
                const FrameId frame = find();
                return frame && FrameIsEnabled(frame) && Road::FrameCenterPixel(frame, &x, &y);
            }))
            return false;
        m_client.Click(x, y);
        return true;
    }

    // Once a creation figure shows under its area and the area holds still
    // (the scene brings the figures in), as a person sees it, one click on
    // it.
    bool ClickOnFigure(const std::function<FrameId()>& area) {
        bool drawn = false;
        for (const auto until = std::chrono::steady_clock::now() + FRONT_END_SCENE_WAIT;
             !drawn && std::chrono::steady_clock::now() < until;) {
            Road::PixelRect rect{}, after{};
            bool placed = false;
            m_client.OnClient([&] { placed = Road::FramePixelRect(area(), &rect); });
            Picture shown;
            drawn = placed && m_client.Capture(&shown) && shown.ShareUnlikeSurround(rect) >= FIGURE_SHARE;
            m_client.OnClient([&] { placed = Road::FramePixelRect(area(), &after); });
            drawn = drawn && placed && after.x0 == rect.x0 && after.y0 == rect.y0 && after.x1 == rect.x1 &&
                    after.y1 == rect.y1;
        }
        return drawn && ClickOn(area);
    }

    // The demo's launch line, in a window and silent: the road runs headless.
    std::u16string LaunchLine(int32_t portalPort = -1) const {
        return Wide(ROAD_WINDOWED_SILENT + m_peers->LaunchLine(portalPort));
    }

    // Starts the client and logs the road's account in from the login page
    // up to the character list; false at the first step that fails.
    // Pictures are taken from the test's thread until one settles: drawn,
    // and as the one before it within the rect.
    bool Settled(Picture* picture, const Road::PixelRect& rect, const std::function<bool(const Picture&)>& pred) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        Picture last;
        while (std::chrono::steady_clock::now() < end) {
            if (!m_client.Capture(picture))
                continue;
            const bool still = last.width == picture->width && picture->ShareDiffering(last, rect) < 0.02;
            if (still && pred(*picture))
                return true;
            last = *picture;
        }
        return false;
    }

    bool StartAtTheCharacterList() {
        if (!m_client.Start(LaunchLine()) || !Road::LoginPageShown(m_client)) {
            ADD_FAILURE() << "no login page";
            return false;
        }
        if (!Road::LogIn(m_client, ROAD_EMAIL, ROAD_PASSWORD) || !Road::CharacterListShown(m_client)) {
            ADD_FAILURE() << "no character list after the log-in";
            return false;
        }
        return true;
    }

    // Puts the pointer over the agent in the world (from its feet upwards on
    // the screen until the agent is under it); the pixel goes to x, y.
    // False when the agent is nowhere under the pointer.
    bool PointAt(uint32_t agentId, int32_t* x, int32_t* y) {
        for (int32_t rise = 0; rise <= 160; rise += 8) {
            bool placed = false;
            m_client.OnClient([&] {
                CharClient::CCharacter* character = CharClientContext()->CharacterFind(agentId);
                Agent::IAgent* agent = character ? character->GetAgent() : nullptr;
                IWorldView* view = WorldViewFind();
                Road::PixelRect scene;
                if (!agent || !view || !Road::FramePixelRect(Road::SceneFrame(), &scene))
                    return;
                Point3f feet{};
                agent->GetPosition(&feet);
                Vec2 ndc{};
                float depth = 0.0f;
                view->ProjectToScreen(Vec3{feet.x, feet.y, feet.z}, &ndc, &depth);
                *x = scene.x0 + static_cast<int32_t>((ndc.x + 1.0f) * 0.5f * static_cast<float>(scene.x1 - scene.x0));
                *y = scene.y0 + static_cast<int32_t>((1.0f - ndc.y) * 0.5f * static_cast<float>(scene.y1 - scene.y0)) -
                     rise;
                placed = depth > 0.0f;
            });
            if (!placed)
                continue;
            m_client.MoveTo(*x, *y);
            if (m_client.Until(
                    [agentId] {
                        Agent::IAgent* hover = AgentSelectionContext()->GetHoverSelection();
                        return hover && hover->GetAgentId() == agentId;
                    },
                    std::chrono::seconds(1)))
                return true;
        }
        return false;
    }

    bool m_parent = false;
    // A road that damages the demo's data on purpose misses some of it.
    bool m_missingDataAllowed = false;
    std::unique_ptr<TestSupport::CLogLines> m_log;
    std::unique_ptr<TestSupport::CTempDir> m_dir;
    std::unique_ptr<Road::CPeers> m_peers;
    CClient m_client;
};

TEST_F(CRoadTest, FromTheLoginPageToTheCharacterList) {
    if (m_parent)
        return;
    m_peers->AcceptAccountLogin(AUTH_WAIT_MS);
    ASSERT_TRUE(m_client.Start(LaunchLine()));
    ASSERT_TRUE(Road::LoginPageShown(m_client));
    // A function on the client thread that asks the client again is
    // answered there and then, not once the wait has run out.
    bool nested = false;
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_client.OnClient([&] { nested = m_client.OnClient([] {}, std::chrono::seconds(3)); }));
    EXPECT_TRUE(nested);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
    // The page's labels and button come from the archive's texts.
    const Picture login = ScreenDrawn("login", 200);
    EXPECT_GT(login.CountUnlike(), 200u) << "the login page's texts are not drawn";
    ScreenShows("login",
                {{"e-mail field", LoginPart(Ui::ACCOUNT_LOGIN_CHILD_EMAIL), 0.5},
                 {"password field", LoginPart(Ui::ACCOUNT_LOGIN_CHILD_PASSWORD), 0.5},
                 {"Log In button", LoginPart(Ui::ACCOUNT_LOGIN_CHILD_LOGIN), BUTTON_SHARE}},
                FRONT_END_BRIGHT_SHARE);

    ASSERT_TRUE(Road::LogIn(m_client, ROAD_EMAIL, ROAD_PASSWORD));
    // What was typed is on the screen: the e-mail and the password's marks.
    const Picture typed = Screen("login-typed");
    EXPECT_GT(typed.CountDiffering(login), 100u) << "the typed account is not drawn";

    ASSERT_TRUE(Road::CharacterListShown(m_client)) << "no character list after the log-in";
    ASSERT_TRUE(m_peers->JoinAuth()) << m_peers->AuthFailure();
    // The portal took the SRP login of the typed account and gave the game
    // token the account login carries with its user id.
    EXPECT_EQ(1u, m_peers->PortalRequests("LoginSrpFinish"));
    EXPECT_EQ(1u, m_peers->PortalRequests("RequestGameToken"));
    EXPECT_EQ(1u, m_peers->Portal().Logins());
    const Peers::GcWireMsg account = m_peers->AccountLogin();
    ASSERT_GE(account.fields.size(), 2u);
    EXPECT_EQ(std::vector<uint8_t>(Road::ROAD_USER_ID, Road::ROAD_USER_ID + 16), account.fields[1]);
    // The account's one character is what the character list shows.
    std::u16string names;
    ASSERT_TRUE(m_client.OnClient([&names] {
        GcCharacterRecord record;
        for (uint32_t i = 0; GcApiGetCharacterInfo(i, &record); ++i)
            names += std::u16string(record.name) + u";";
    }));
    EXPECT_EQ(u"Hero;", names);
    // The account accepted the agreement: no dialog asks it again.
    FrameId agreement = 1;
    ASSERT_TRUE(m_client.OnClient([&agreement] { agreement = FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_AGREEMENT); }));
    EXPECT_EQ(0u, agreement) << "the agreement dialog shows for an account that accepted it";
    ScreenShows("character-list",
                {{"character", CharacterEntry, 0.5},
                 {"Play button", SceneChild(CHAR_SELECT_CHILD_PLAY), BUTTON_SHARE},
                 {"Create button", SceneChild(CHAR_SELECT_CHILD_CREATE), BUTTON_SHARE},
                 {"Delete button", SceneChild(CHAR_SELECT_CHILD_DELETE), BUTTON_SHARE},
                 {"Log Out button", SceneChild(CHAR_SELECT_CHILD_LOG_OUT), BUTTON_SHARE}},
                FRONT_END_BRIGHT_SHARE);
}

// Hero is picked and Play pressed (Enter): the client selects the
// character, asks for its start map's game server, joins it, and the
// loading screen shows while the map's content is loaded; the server's
// travel order then loads the map's client map file, and with the player's
// character in control the client enters the world; the game menu's Log Out
// leaves it for the login page.
// The demo's character list: the hero's card shows its portrait, level and
// profession, the panel beside it the name, level and profession,
// completion and place, and the grid's background frames the row of cards
// without covering the scene above it.
// The lines of the character list's info panel (name, level, exploration,
// place); empty where a line is hidden.
std::vector<std::u16string> CharacterInfoLines() {
    std::vector<std::u16string> lines;
    const FrameId info = FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_INFO);
    for (int32_t child = 0; child < 4; ++child) {
        const FrameId text = FrameGetChild(info, child);
        TFArray<wchar> plain;
        if (text && FrameIsShown(text))
            CtlTextGetPlainText(text, &plain);
        lines.emplace_back(plain.Ptr() ? plain.Ptr() : u"");
    }
    return lines;
}

TEST_F(CRoadTest, TheDemoCharacterListShowsTheHerosCardAndFramesItsRow) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    std::vector<std::u16string> lines;
    EXPECT_TRUE(m_client.Until([&] {
        lines = CharacterInfoLines();
        return !lines[3].empty() && !lines[1].empty();
    })) << "the info panel shows no level or place";
    EXPECT_EQ(u"Hero", lines[0]);
    EXPECT_NE(std::u16string::npos, lines[3].find(u"12")) << "the info panel's level line is not the hero's level";

    // The strip just above the row against one as high further up: both
    // show the scene when nothing of the grid's background covers it.
    Picture picture;
    double covered = 1.0;
    Road::PixelRect first, last;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (covered > 0.1 && std::chrono::steady_clock::now() < until && m_client.Capture(&picture)) {
        bool found = false;
        m_client.OnClient([&] {
            const FrameId list = FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_LIST);
            Ui::CCtlSelectionGrid* grid =
                Ui::CCtlSelectionGrid::FromFrameId(FrameGetChild(list, CHAR_SELECT_LIST_CHILD_GRID));
            found = grid && Road::FramePixelRect(grid->GetElement(0), &first) &&
                    Road::FramePixelRect(grid->GetElement(CHAR_LIST_SLOTS - 1), &last);
        });
        if (!found)
            break;
        const int32_t gap = std::max(3, (first.y1 - first.y0) * 10 / 105), depth = gap / 2;
        size_t differing = 0, seen = 0;
        for (int32_t y = first.y0 - gap + 1; y < first.y0 - gap + 1 + depth; ++y)
            for (int32_t x = first.x0; x < last.x1; ++x) {
                const int32_t far = y - 4 * gap;
                if (far < 0 || y >= static_cast<int32_t>(picture.height) || x < 0 ||
                    x >= static_cast<int32_t>(picture.width))
                    continue;
                ++seen;
                const uint32_t near = picture.pixels[static_cast<size_t>(y) * picture.width + x],
                               away = picture.pixels[static_cast<size_t>(far) * picture.width + x];
                bool differs = false;
                for (int shift = 0; shift < 24; shift += 8)
                    differs = differs || std::abs(static_cast<int32_t>(near >> shift & 0xFF) -
                                                  static_cast<int32_t>(away >> shift & 0xFF)) > 40;
                differing += differs;
            }
        covered = seen ? static_cast<double>(differing) / static_cast<double>(seen) : 1.0;
    }
    EXPECT_TRUE(Road::SaveScreen(picture, "demo-character-list"));
    EXPECT_LE(covered, 0.1) << covered << " of the strip above the row of cards is covered";
    // The selected hero stands large in the scene above the cards: the
    // pixels of its blue coat, which nothing behind it shows.
    const auto coat = [&first](const Picture& shown) {
        size_t count = 0;
        for (int32_t py = 0; py < std::min<int32_t>(first.y0, shown.height); ++py)
            for (int32_t px = 0; px < static_cast<int32_t>(shown.width); ++px) {
                const uint32_t argb = shown.pixels[static_cast<size_t>(py) * shown.width + px];
                const int32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
                count += b > 140 && r < 90 && g < 105;
            }
        return count;
    };
    size_t hero = 0;
    for (const auto end = std::chrono::steady_clock::now() + FRONT_END_SCENE_WAIT;
         hero < picture.height * picture.height / 100 && std::chrono::steady_clock::now() < end && m_client.Capture(&picture);)
        hero = coat(picture);
    EXPECT_TRUE(Road::SaveScreen(picture, "demo-character-list-hero"));
    EXPECT_GE(hero, picture.height * picture.height / 100) << "the selected hero does not stand in the scene";
}

// Each text language the options offer finds the demo's words: the list's
// level line reads the same in each, and no screen asks for a missing text.
TEST_F(CRoadTest, EveryTextLanguageOfTheOptionsFindsTheDemosWords) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    std::u16string level;
    ASSERT_TRUE(m_client.Until([&] { return !(level = CharacterInfoLines()[1]).empty(); }));
    for (uint32_t language : {1u, 2u, 3u, 0u}) {
        int set = 0;
        ASSERT_TRUE(m_client.OnClient([&] { set = LanguageTrySet(language, LANGUAGE_USE_TEXT, nullptr); }));
        ASSERT_EQ(set, 1) << language;
        EXPECT_TRUE(m_client.Until([&] { return CharacterInfoLines()[1] == level; }))
            << "language " << language << " does not show the level line";
        ASSERT_NE(m_log, nullptr);
        std::string listed;
        for (const std::string& line : MissingDataLines(*m_log))
            listed += "\n  " + line;
        EXPECT_TRUE(listed.empty()) << "language " << language << " misses texts:" << listed;
    }
}

TEST_F(CRoadTest, FromTheCharacterListIntoTheWorld) {
    if (m_parent)
        return;
    TestSupport::CLogLines log;
    ASSERT_TRUE(PlayFromTheCharacterList(Road::CPeers::EGame::ENTER, "character-list-hero"));

    ASSERT_TRUE(m_peers->GameJoined(AUTH_WAIT_MS)) << m_peers->GameFailure() << " / " << m_peers->AuthFailure();
    EXPECT_EQ(u"Hero", m_peers->SelectedName());
    // The redirect asks for the start map, a public map's game.
    const Peers::GcWireMsg redirect = m_peers->Redirect();
    EXPECT_EQ(Road::ROAD_MAP_ID, redirect.U32(3));
    // The game connection opens with the join values, the selected
    // character and the portal's user.
    const std::vector<uint8_t> opening = m_peers->GameOpening();
    ASSERT_EQ(84u, opening.size());
    uint32_t mapId = 0;
    memcpy(&mapId, opening.data() + 24, sizeof(mapId));
    EXPECT_EQ(Road::ROAD_MAP_ID, mapId);
    EXPECT_EQ(std::vector<uint8_t>(Road::ROAD_USER_ID, Road::ROAD_USER_ID + 16),
              std::vector<uint8_t>(opening.begin() + 64, opening.begin() + 80));

    ASSERT_TRUE(m_client.Until([] {
        const FrameId scene = Road::SceneFrame();
        return Road::CurrentView() == VIEW_GAME_LOAD && scene && FrameHasClass(scene, UiSceneGameLoadProc);
    })) << "no loading screen";
    const Picture loading = ScreenDrawn("loading", 0);
    EXPECT_GT(loading.CountUnlike(), 0u) << "the loading screen is blank";
    ScreenShows("loading", {{"loading bar", SceneChild(GAME_LOAD_CHILD_PROGRESS), 0.5}}, FRONT_END_BRIGHT_SHARE);
    EXPECT_TRUE(m_peers->JoinAuth()) << m_peers->AuthFailure();

    // The travel: the client loads the map file and tells the server.
    ASSERT_TRUE(m_peers->MapLoaded(AUTH_WAIT_MS)) << m_peers->GameFailure();
    bool created = false;
    ASSERT_TRUE(m_client.OnClient([&created] { created = MapWorld()->IsMapCreated(); }));
    EXPECT_TRUE(created) << "the map said loaded is not there";
    ScreenShows("loading-map", {}, FRONT_END_BRIGHT_SHARE);

    // The server's player, its character at the start and the control of
    // it: the client enters the world, the game's scene with the HUD.
    ASSERT_TRUE(m_peers->WorldEntered(AUTH_WAIT_MS)) << m_peers->GameFailure();
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the world";
    uint32_t controlled = 0;
    ASSERT_TRUE(m_client.OnClient([&controlled] {
        if (const CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter())
            controlled = character->GetAgentId();
    }));
    EXPECT_EQ(Road::ROAD_AGENT_ID, controlled);
    bool hud = false;
    ASSERT_TRUE(m_client.OnClient([&hud] { hud = FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_HUD) != 0; }));
    EXPECT_TRUE(hud) << "the world has no HUD";
    const Picture world = ScreenDrawn("world", 0);
    EXPECT_GT(world.CountUnlike(), 0u) << "the world is blank";
    ExpectTheHud("world");
    // The camera's frustum holds from frame to frame (its projection is set,
    // not stacked on the last frame's).
    EXPECT_EQ(0u, log.Count("Invalid frustum")) << "the world's camera lost its frustum";

    // A line said in the chat (Enter opens the field, Enter sends it) comes
    // back from the server into the chat's say channel.
    auto sayLines = [] {
        ChatClient::IContext* chat = ChatClientContext();
        ChatClient::IChannel* say = chat ? chat->GetStaticChannel(CHAT_CHANNEL_SAY) : nullptr;
        return say ? say->GetLineCount() : 0u;
    };
    uint32_t before = 0;
    ASSERT_TRUE(m_client.OnClient([&] { before = sayLines(); }));
    m_client.Press(SDLK_RETURN);
    m_client.Type("hello road");
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(m_client.Until([&] { return sayLines() > before; })) << "the line said did not come back";
    EXPECT_EQ(std::vector<std::u16string>{u"hello road"}, m_peers->Said());
    ScreenShows("chat", {{"chat line said", SceneChild(GAMEPLAY_CHILD_CHAT), 0.004, &world}});

    // The skill in the heal slot, used with its key: the server hears of it.
    auto slotSkill = [] {
        const CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
        const CharClient::CSkillbar* bar = character ? character->GetSkillbar() : nullptr;
        const Content::CSkillDef* skill = bar ? bar->GetSlotSkillDef(Road::ROAD_SKILL_SLOT) : nullptr;
        return skill ? skill->m_DataId : 0u;
    };
    ASSERT_TRUE(m_client.Until([&] { return slotSkill() == Road::ROAD_SKILL_ID; })) << "the skill bar has no skill";
    m_client.Press(SDLK_6);
    ASSERT_TRUE(m_client.Until([this] { return !m_peers->SkillsUsed().empty(); })) << "the skill's use did not go out";
    const Road::CPeers::SkillUse use = m_peers->SkillsUsed().front();
    EXPECT_EQ(Road::ROAD_SKILL_SLOT, use.slot);
    EXPECT_EQ(0u, use.target) << "nothing was targeted";
    Screen("skill");

    // Holding the forward key walks the character, whose control the world
    // entry gave the client; letting go stops it.
    auto position = [] {
        Point3f at{};
        if (const CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter())
            if (Agent::IAgent* agent = character->GetAgent())
                agent->GetPosition(&at);
        return at;
    };
    Point3f start{};
    ASSERT_TRUE(m_client.OnClient([&] { start = position(); }));
    m_client.Hold(SDLK_w);
    const bool walked = m_client.Until([&] {
        const Point3f now = position();
        return std::hypot(now.x - start.x, now.y - start.y) > 50.0f;
    });
    m_client.Release(SDLK_w);
    EXPECT_TRUE(walked) << "the forward key did not walk the character";
    Screen("walked");


    // Monsters the server adds around the start become characters of the
    // client; those it destroys leave it.
    auto known = [this](uint32_t index) {
        bool found = false;
        m_client.OnClient([&] { found = CharClientContext()->CharacterFind(Road::ROAD_MONSTER_FIRST + index) != nullptr; });
        return found;
    };
    ASSERT_TRUE(m_peers->SetMonsters(3));
    ASSERT_TRUE(m_client.Until([] { return CharClientContext()->CharacterFind(Road::ROAD_MONSTER_FIRST + 2) != nullptr; }))
        << "the monsters did not come";
    EXPECT_TRUE(known(0));
    ASSERT_TRUE(m_peers->SetMonsters(1));
    ASSERT_TRUE(m_client.Until([] { return CharClientContext()->CharacterFind(Road::ROAD_MONSTER_FIRST + 1) == nullptr; }))
        << "the monsters destroyed stayed";
    EXPECT_TRUE(known(0));
    EXPECT_FALSE(known(2));

    // The game menu from the HUD's tray; its Options open the options, which
    // Escape closes.
    Picture without;
    ASSERT_TRUE(m_client.Capture(&without));
    ASSERT_TRUE(OpenTheGameMenu());
    auto gameMenu = SceneChild(GAMEPLAY_CHILD_GAME_MENU);
    ScreenShows("game-menu", {{"game menu", gameMenu, 0.5, &without}});
    ASSERT_TRUE(m_client.Capture(&without));
    ASSERT_TRUE(ClickOn([]() -> FrameId { return FrameGetChild(GameMenuPage(), GAME_MENU_CHILD_OPTIONS); }))
        << "no Options";
    ASSERT_TRUE(m_client.Until([] { return FrameGetChild(Road::RootFrame(), UI_ROOT_CHILD_OPTIONS) != 0; }))
        << "the options did not open";
    EXPECT_TRUE(m_client.Until([] { return GameMenuPage() == 0; })) << "the game menu stayed open under the options";
    ScreenShows("options",
                {{"options", RootChild(UI_ROOT_CHILD_OPTIONS), 0.5, &without},
                 {"options' title", TitleOf(RootChild(UI_ROOT_CHILD_OPTIONS)), 0.05}});
    m_client.Press(SDLK_ESCAPE);
    ASSERT_TRUE(m_client.Until([] { return FrameGetChild(Road::RootFrame(), UI_ROOT_CHILD_OPTIONS) == 0; }))
        << "Escape did not close the options";

    // The inventory and the hero sheet from the HUD's tray, the world map from
    // the HUD's map button: each opens and shows, and Escape closes it. The
    // world map shows its tiles around the hero.
    struct Window {
        const char* name;
        std::function<FrameId()> button;
        int32_t child;
        bool titled;
        bool judged;
        bool map = false;
    };
    auto trayButton = [](int32_t code) {
        return [code]() -> FrameId {
            const FrameId remote = FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_HUD_REMOTE);
            return FrameGetChild(FrameGetChild(remote, Ui::Hud::HUD_REMOTE_CHILD_TRAY), code);
        };
    };
    const Window windows[] = {
        {"inventory", trayButton(Ui::QuickLaunch::QL_CHILD_INVENTORY), GAMEPLAY_CHILD_DIALOGS + DIALOG_INVENTORY, true,
         true},
        {"hero", trayButton(Ui::QuickLaunch::QL_CHILD_HERO), GAMEPLAY_CHILD_DIALOGS + DIALOG_HERO, true, true},
        {"world-map",
         []() -> FrameId {
             const FrameId right = FrameGetChild(FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_HUD), Ui::Hud::HUD_CHILD_RIGHT);
             return FrameGetChild(FrameGetChild(right, Ui::Hud::HUD_RIGHT_CHILD_MAP_BUTTON), 0);
         },
         GAMEPLAY_CHILD_WORLD_MAP, false, true, true},
    };
    for (const Window& window : windows) {
        const int32_t child = window.child;
        ASSERT_TRUE(m_client.Capture(&without));
        ASSERT_TRUE(ClickOn(window.button)) << "no button for the " << window.name;
        // The mouse leaves the tray, whose tooltip would cover the window's
        // title.
        m_client.MoveTo(static_cast<int32_t>(without.width / 2), static_cast<int32_t>(without.height / 2));
        ASSERT_TRUE(m_client.Until([child] { return FrameGetChild(Road::SceneFrame(), child) != 0; }))
            << "the " << window.name << " did not open";
        std::vector<Region> regions;
        if (window.judged)
            regions.push_back({"window", SceneChild(child), 0.5, &without});
        if (window.titled)
            regions.push_back({"window's title", TitleOf(SceneChild(child)), 0.05});
        const Picture shown = regions.empty() ? Screen(window.name) : ScreenShows(window.name, regions);
        if (window.map)
            ExpectTheMapsTiles(shown, SceneChild(child));
        m_client.Press(SDLK_ESCAPE);
        ASSERT_TRUE(m_client.Until([child] { return FrameGetChild(Road::SceneFrame(), child) == 0; }))
            << "Escape did not close the " << window.name;
    }

    // The game menu again, its Log Out and the box's yes: the game is left
    // for the login page.
    ASSERT_TRUE(LogOutOfTheWorld());
    ScreenShows("logged-out-of-the-world", {}, FRONT_END_BRIGHT_SHARE);
    // The game's renderer went with the game: nothing draws the world
    // without its map.
    EXPECT_EQ(0u, log.Count("Invalid frustum")) << "the game's camera drew without a map";
}

// A while on the character list: the client saves the account's settings
// at the authentication server, whose answer lets the requests after it
// go; Play then still selects the character and enters the world.
TEST_F(CRoadTest, PlayAfterTheAccountSettingsAreSavedEntersTheWorld) {
    if (m_parent)
        return;
    m_peers->AcceptAccountLogin(AUTH_WAIT_MS, true);
    m_peers->AcceptGameJoin(AUTH_WAIT_MS, Road::CPeers::EGame::ENTER);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    WaitOnTheCharacterList();
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(m_peers->WorldEntered(AUTH_WAIT_MS)) << m_peers->GameFailure() << " / " << m_peers->AuthFailure();
    EXPECT_TRUE(Road::WorldShown(m_client)) << "not in the world";
}

// The creation screen shows the hero standing in the middle of its scene:
// about the middle third of the scene's height across, from near its top to
// near its bottom, a figure unlike the background around it over a good
// part of it (a black picture, or one without the model, shows none), not
// in the colours of missing art, in front of the screen's scene. The
// picture once it shows, or after FRONT_END_SCENE_WAIT.
void ExpectTheHeroOnTheCreationScreen(CClient& client, const std::string& name) {
    constexpr double HERO_SHARE = 0.25;
    Road::PixelRect scene;
    bool found = false;
    ASSERT_TRUE(client.OnClient([&] { found = Road::FramePixelRect(Road::SceneFrame(), &scene); }));
    ASSERT_TRUE(found) << name << ": no creation screen to look at";
    const int32_t h = scene.y1 - scene.y0, x = (scene.x0 + scene.x1) / 2;
    const Road::PixelRect hero = {x - h * 15 / 100, scene.y0 + h * 12 / 100, x + h * 15 / 100,
                                  scene.y0 + h * 86 / 100};
    Picture picture;
    double share = 0.0, missing = 1.0, bright = 0.0;
    const auto end = std::chrono::steady_clock::now() + FRONT_END_SCENE_WAIT;
    while (std::chrono::steady_clock::now() < end && client.Capture(&picture)) {
        share = picture.ShareUnlikeSurround(hero);
        missing = picture.ShareMissingArt(hero);
        bright = picture.ShareBrighterThan(FRONT_END_GREY);
        if (share >= HERO_SHARE && missing <= MISSING_ART_SHARE && bright >= FRONT_END_BRIGHT_SHARE)
            break;
    }
    EXPECT_GE(bright, FRONT_END_BRIGHT_SHARE) << name << ": no scene behind the hero: " << bright
                                              << " of the picture is brighter than " << FRONT_END_GREY << " grey";
    EXPECT_TRUE(Road::SaveScreen(picture, name)) << name;
    EXPECT_GE(share, HERO_SHARE) << name << ": no hero at {" << hero.x0 << ", " << hero.y0 << ", " << hero.x1 << ", "
                                 << hero.y1 << "}: " << share << " of its pixels are unlike its surroundings";
    EXPECT_LE(missing, MISSING_ART_SHARE) << name << ": the hero shows missing art over " << missing
                                          << " of its place";
}

// The skill in a slot of the HUD's skill bars, as its image shows it with
// its icon (0 for a slot without a skill, or one whose skill shows none).
uint32_t HudSlotSkill(uint32_t slot) {
    for (const int32_t bar : {Ui::Hud::HUD_CHILD_SKILLBAR, Ui::Hud::HUD_CHILD_SKILLBAR_2}) {
        const FrameId root = FrameGetChild(FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_HUD), bar);
        for (int32_t child = 1; root && child <= 10; ++child) {
            const Ui::Skillbar::CSkillbarSlotFrame* frame =
                Ui::Skillbar::CSkillbarSlotFrame::FromFrameId(FrameGetChild(root, child));
            if (!frame || frame->GetSkillbarSlot() != slot)
                continue;
            const Ui::SkillImage::CSkillImage* image = frame->GetImage();
            const Content::CSkillDef* skill = image ? image->GetSkill() : nullptr;
            const wchar* icon = skill ? skill->GetFileIcon().str : nullptr;
            return icon && icon[0] ? skill->m_DataId : 0;
        }
    }
    return 0;
}

// In the demo world each number key uses its skill-bar slot: 1 to 5 the
// skills of the sword and the shield in the hands, 6 the heal, 7 to 9 the
// utility skills and 0 the elite skill. Each slot shows its skill's icon,
// and the demo server hears of each use. A skill used again while it
// recharges is refused with the recharge's line in the combat chat, and
// nothing goes out.
TEST_F(CRoadTest, TheDemoHerosNumberKeysUseTheirSlotsSkills) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    const struct {
        int32_t key;
        uint32_t slot;
        uint32_t skill;
    } keys[] = {
        {SDLK_1, 5, Demo::SKILL_STRIKE}, {SDLK_2, 6, Demo::SKILL_SLASH},
        {SDLK_3, 7, Demo::SKILL_LUNGE},  {SDLK_4, 8, Demo::SKILL_BASH},
        {SDLK_5, 9, Demo::SKILL_BLOCK},  {SDLK_7, 1, Demo::SKILL_FIREBOLT},
        {SDLK_8, 2, Demo::SKILL_SHIELD}, {SDLK_9, 3, Demo::SKILL_SPRINT},
        {SDLK_0, 4, Demo::SKILL_ROOT},   {SDLK_6, Road::ROAD_SKILL_SLOT, Road::ROAD_SKILL_ID},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE("slot " + std::to_string(key.slot));
        EXPECT_TRUE(m_client.Until([&] { return HudSlotSkill(key.slot) == key.skill; }))
            << "the slot does not show its skill's icon";
        const size_t before = m_peers->SkillsUsed().size();
        m_client.Press(key.key);
        ASSERT_TRUE(m_client.Until([&] { return m_peers->SkillsUsed().size() > before; }))
            << "the key's skill use did not reach the server";
        EXPECT_EQ(key.slot, m_peers->SkillsUsed()[before].slot);
    }
    Screen("demo-skills");

    // The heal recharges once the server has answered its use; pressed
    // again meanwhile, it is refused.
    auto combatLines = [] {
        ChatClient::IContext* chat = ChatClientContext();
        ChatClient::IChannel* combat = chat ? chat->GetStaticChannel(CHAT_CHANNEL_COMBAT) : nullptr;
        std::vector<std::u16string> lines;
        for (uint32_t i = 0; combat && i < combat->GetLineCount(); ++i)
            lines.push_back(combat->GetLine(i).text ? combat->GetLine(i).text : u"");
        return lines;
    };
    auto healRecharging = [] {
        const CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
        const CharClient::CSkillbar* bar = hero ? hero->GetSkillbar() : nullptr;
        return bar && bar->IsSlotRecharging(Road::ROAD_SKILL_SLOT) && !bar->IsSlotPending(Road::ROAD_SKILL_SLOT);
    };
    ASSERT_TRUE(m_client.Until(healRecharging)) << "the heal's use was not answered with its recharge";
    std::vector<std::u16string> before;
    std::u16string recharging;
    ASSERT_TRUE(m_client.OnClient([&] {
        before = combatLines();
        recharging = TextEncodeId(48175);
    }));
    const size_t used = m_peers->SkillsUsed().size();
    m_client.Press(SDLK_6);
    EXPECT_TRUE(m_client.Until([&] {
        const std::vector<std::u16string> now = combatLines();
        return now.size() > before.size() && now.back() == recharging;
    })) << "no refusal in the combat chat for a recharging skill";
    EXPECT_EQ(used, m_peers->SkillsUsed().size()) << "a recharging skill's use went out";
}

// A skill on a wolf hits it, and the wolf's bites hit the hero: each hit
// reaches the struck character (its hit sound, the combat log), from its
// striker and for the damage the server took off. The targeted wolf's name
// reads on its health bar.
TEST_F(CRoadTest, TheHerosSkillHitsAWolfAndTheWolfsBitesHitTheHero) {
    if (m_parent)
        return;
    struct Hits : CharClient::ICharacterNotify {
        void OnDamage(CharClient::ICharacter*, const CharClient::CharDamage& damage) override {
            amounts.push_back(damage.amount);
            sources.push_back(damage.source ? damage.source->GetAgentId() : 0);
        }
        std::vector<float> amounts;
        std::vector<uint32_t> sources;
    } wolfHits, heroHits;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    m_client.Press(SDLK_TAB);
    uint32_t wolf = 0;
    ASSERT_TRUE(m_client.Until([&] {
        Agent::IAgent* agent = AgentSelectionContext()->GetLockedSelection();
        const uint32_t target = agent ? agent->GetAgentId() : 0u;
        if (target < Demo::WOLF_AGENT_FIRST || target >= Demo::WOLF_AGENT_FIRST + Demo::WOLF_COUNT)
            return false;
        wolf = target;
        return true;
    })) << "Tab selected no wolf";
    // The wolf's name reads on its red health bar: light letters, where the
    // attitude's red on the red bar was lost.
    const auto name = [] {
        const FrameId target = FrameGetChild(FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_TARGET), 0);
        return FrameGetChild(target, Ui::AgentStatus::TARGET_CHILD_NAME);
    };
    size_t light = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (light < 20 && std::chrono::steady_clock::now() < end) {
        Picture picture;
        Road::PixelRect r;
        bool found = false;
        m_client.OnClient([&] { found = Road::FramePixelRect(name(), &r); });
        if (!found || !m_client.Capture(&picture))
            continue;
        light = 0;
        for (int32_t y = std::max(r.y0, 0); y < std::min<int32_t>(r.y1, picture.height); ++y)
            for (int32_t x = std::max(r.x0, 0); x < std::min<int32_t>(r.x1, picture.width); ++x) {
                const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
                light += std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) > 150;
            }
    }
    EXPECT_GE(light, 20u) << "the target's name does not read on its bar";
    // The target's portrait shows the wolf's head: its dark muzzle, where a
    // camera that missed the wolf showed the ground.
    double muzzle = 0.0;
    Picture shown;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         muzzle < WOLF_MUZZLE_SHARE && std::chrono::steady_clock::now() < until;) {
        Road::PixelRect r;
        bool found = false;
        m_client.OnClient([&] {
            const FrameId target = FrameGetChild(FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_TARGET), 0);
            found = Road::FramePixelRect(FrameGetChild(target, Ui::AgentStatus::TARGET_CHILD_PORTRAIT), &r);
        });
        if (!found || !m_client.Capture(&shown))
            continue;
        muzzle = shown.ShareNear(r, WOLF_MUZZLE, 14);
    }
    Road::SaveScreen(shown, "demo-target-wolf");
    EXPECT_GE(muzzle, WOLF_MUZZLE_SHARE) << "the target's portrait does not show the wolf";
    ASSERT_TRUE(m_client.OnClient([&] {
        if (CharClient::CCharacter* character = CharClientContext()->CharacterFind(wolf))
            character->AddNotify(&wolfHits);
        if (CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter())
            hero->AddNotify(&heroHits);
    }));
    m_client.Press(SDLK_1);
    const auto hit = [&](const Hits& hits, uint32_t source) {
        bool found = false;
        m_client.Until([&] {
            for (size_t i = 0; i < hits.sources.size(); ++i)
                found = found || hits.sources[i] == source;
            return found;
        });
        return found;
    };
    EXPECT_TRUE(hit(wolfHits, Road::ROAD_AGENT_ID)) << "the wolf took no hit from the hero";
    EXPECT_TRUE(hit(heroHits, wolf)) << "the hero took no bite from the wolf";
    ASSERT_TRUE(m_client.OnClient([&] {
        if (CharClient::CCharacter* character = CharClientContext()->CharacterFind(wolf))
            character->RemoveNotify(&wolfHits);
        if (CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter())
            hero->RemoveNotify(&heroHits);
    }));
    ASSERT_FALSE(wolfHits.amounts.empty());
    ASSERT_FALSE(heroHits.amounts.empty());
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, 45.0f, wolfHits.amounts[0]);
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, 12.0f, heroHits.amounts[0]);
}

// The health orb is filled up to the hero's health: with under a third of
// it left, the orb's top half no longer shows the fill's red, while its
// bottom half still does.
TEST_F(CRoadTest, TheHealthOrbDrainsWithTheHerosHealth) {
    if (m_parent)
        return;
    constexpr uint32_t ORB_FILL = 0xFFB83A3A;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    // The shares of the orb's top and bottom halves that show the fill.
    const auto fill = [&](double* top, double* bottom, Picture* picture) {
        Road::PixelRect r;
        bool found = false;
        m_client.OnClient([&] { found = Road::FramePixelRect(HudPart(Ui::Hud::HUD_CHILD_HEALTH)(), &r); });
        if (!found || !m_client.Capture(picture))
            return false;
        const int32_t middle = (r.y0 + r.y1) / 2;
        *top = picture->ShareNear({r.x0, r.y0, r.x1, middle}, ORB_FILL, 24);
        *bottom = picture->ShareNear({r.x0, middle, r.x1, r.y1}, ORB_FILL, 24);
        return true;
    };
    // Pictures until one meets the test, for at most 20 seconds.
    const auto seen = [&](const std::function<bool()>& done) {
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             std::chrono::steady_clock::now() < end;)
            if (done())
                return true;
        return false;
    };
    double top = 0.0, bottom = 0.0;
    Picture full;
    ASSERT_TRUE(seen([&] { return fill(&top, &bottom, &full) && top > 0.3; }))
        << "the orb of a hero in full health shows no fill in its top half: " << top;
    ASSERT_TRUE(m_client.OnClient([] {
        CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
        CharClient::CHealth* health = hero ? hero->GetHealth() : nullptr;
        if (health)
            health->SetHealthValue(0.25f * health->GetMaxValue());
    }));
    float shown = 1.0f;
    ASSERT_TRUE(m_client.Until([&] {
        CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
        shown = hero ? UiGetCombatTracker()->GetHealthRatio(hero->GetAgentId()) : 1.0f;
        return shown < 0.3f;
    })) << "the orb's ratio stayed at " << shown;
    Picture drained;
    const bool drains = seen([&] { return fill(&top, &bottom, &drained) && top < 0.05; });
    Road::SaveScreen(drained, "demo-health-orb-drained");
    ASSERT_TRUE(drains) << "the orb's top half still shows the fill over " << top << " of it";
    EXPECT_GT(bottom, 0.1) << "the drained orb's bottom half shows no fill";
}

// A skill used on the targeted wolf is cast under the server's skill
// order: the hero begins the slot's skill at the wolf, its slot is in use
// while the cast lasts, the hero plays the skill's cast animation, a cast
// bar shows up to the skill's execute, the order and its animation end with
// the server's result and the slot recharges. The next key's skill is cast
// after it, so no order is left behind to refuse it.
TEST_F(CRoadTest, TheHeroCastsAUsedSkillUnderTheServersOrder) {
    if (m_parent)
        return;
    struct Casts : CharClient::ICharacterNotify {
        void OnSkillBegin(CharClient::ICharacter*, Agent::IAgent* target, const Content::IContentDef* skill,
                          uint32_t slot, const CharCommon::ISkillAnimationData*) override {
            const auto* def = Content::ContentDefCast<Content::CSkillDef>(skill);
            const CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
            const CharClient::CSkillbar* bar = hero ? hero->GetSkillbar() : nullptr;
            begun.push_back({def ? def->m_DataId : 0, slot, target ? target->GetAgentId() : 0,
                             bar && bar->IsSlotInUse(slot)});
            // The progress root heard of the cast before this observer did.
            if (atBegin)
                atBegin();
        }
        void OnSkillEnd(CharClient::ICharacter*, Agent::IAgent*, const Content::IContentDef*, uint32_t,
                        const CharCommon::ISkillAnimationData*) override {
            ++ended;
            const CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
            const CharClient::CSkillbar* bar = hero ? hero->GetSkillbar() : nullptr;
            rechargingAtEnd = bar && !begun.empty() && bar->IsSlotRecharging(begun.back().slot);
        }
        void OnSkillAnimationEnd(CharClient::ICharacter*, Agent::IAgent*, const Content::IContentDef*, uint32_t,
                                 uint32_t) override {
            ++animationsEnded;
        }
        struct Cast {
            uint32_t skill, slot, target;
            bool inUse;
        };
        std::vector<Cast> begun;
        uint32_t ended = 0;
        uint32_t animationsEnded = 0;
        bool rechargingAtEnd = false;
        std::function<void()> atBegin;
    } casts;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    m_client.Press(SDLK_TAB);
    uint32_t wolf = 0;
    ASSERT_TRUE(m_client.Until([&] {
        Agent::IAgent* agent = AgentSelectionContext()->GetLockedSelection();
        const uint32_t target = agent ? agent->GetAgentId() : 0u;
        if (target < Demo::WOLF_AGENT_FIRST || target >= Demo::WOLF_AGENT_FIRST + Demo::WOLF_COUNT)
            return false;
        wolf = target;
        return true;
    })) << "Tab selected no wolf";
    ASSERT_TRUE(m_client.OnClient([&] {
        if (CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter())
            hero->AddNotify(&casts);
    }));
    const auto slotState = [&](uint32_t slot, bool (CharClient::CSkillbar::*state)(uint32_t) const) {
        const CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
        const CharClient::CSkillbar* bar = hero ? hero->GetSkillbar() : nullptr;
        return bar && (bar->*state)(slot);
    };
    const struct {
        int32_t key;
        uint32_t slot;
        uint32_t skill;
    } keys[] = {{SDLK_1, 5, Demo::SKILL_STRIKE}, {SDLK_2, 6, Demo::SKILL_SLASH}};
    const uint64_t castToken = TokenFromStringA(Demo::WORLD_SKILL_ANIMATION) & ~uint64_t{0x1F};
    const auto progressRoot = [] { return FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_SKILL_PROGRESS); };
    // Whether a bar under the progress root shows (a faded one stays a
    // while at no opacity, or goes).
    const auto barShows = [&] {
        const FrameId root = progressRoot();
        for (FrameId bar = root ? FrameGetRelative(root, FRAME_REL_FIRST_CREATED, 0) : 0; bar;
             bar = FrameGetRelative(root, FRAME_REL_NEXT_CREATED, bar))
            if (FrameGetEffectiveOpacity(bar) > 0.5f)
                return true;
        return false;
    };
    // The bars under the progress root.
    const auto bars = [&] {
        std::vector<FrameId> found;
        const FrameId root = progressRoot();
        for (FrameId bar = root ? FrameGetRelative(root, FRAME_REL_FIRST_CREATED, 0) : 0; bar;
             bar = FrameGetRelative(root, FRAME_REL_NEXT_CREATED, bar))
            found.push_back(bar);
        return found;
    };
    Picture cast;
    bool barPicture = false;
    for (const auto& key : keys) {
        SCOPED_TRACE("slot " + std::to_string(key.slot));
        const size_t begun = casts.begun.size();
        const uint32_t ended = casts.ended;
        ASSERT_TRUE(m_client.Until([&] { return !barShows(); })) << "the last cast's bar stays";
        // The cast makes a bar of its own under the progress root as it
        // begins (a short warmup's bar may show and go between two looks).
        std::vector<FrameId> before;
        bool barMade = false;
        ASSERT_TRUE(m_client.OnClient([&] {
            before = bars();
            casts.atBegin = [&] {
                for (const FrameId bar : bars())
                    barMade = barMade || std::find(before.begin(), before.end(), bar) == before.end();
            };
        }));
        m_client.Press(key.key);
        // While it is cast: the hero's action is the skill's animation, and
        // the new bar fades in.
        bool posed = false, barShown = false;
        const auto castEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!(posed && barShown) && std::chrono::steady_clock::now() < castEnd) {
            m_client.OnClient([&] {
                const CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
                const AgentView::CAvCharacter* view = hero ? AgentView::AvCharGetFromCharacter(hero) : nullptr;
                const AgentView::CAvCharAnimChannels* channels = view ? view->GetChannels() : nullptr;
                for (const AgentView::AnimChannel* action :
                     {channels ? &channels->GetAction() : nullptr, channels ? &channels->GetPendingAction() : nullptr})
                    posed = posed || (action && (action->token & ~uint64_t{0x1F}) == castToken);
                barShown = barShown || barShows();
            });
            if (barShown && !barPicture)
                barPicture = m_client.Capture(&cast);
            if (!barShown) {
                bool begunNow = false;
                m_client.OnClient([&] { begunNow = casts.begun.size() > begun && casts.ended > ended; });
                if (begunNow)
                    break;
            }
        }
        ASSERT_TRUE(m_client.OnClient([&] { casts.atBegin = nullptr; }));
        EXPECT_TRUE(posed) << "the hero played no cast animation";
        EXPECT_TRUE(barMade) << "the cast made no bar";
        ASSERT_TRUE(m_client.Until([&] { return casts.begun.size() > begun; })) << "no skill order began";
        EXPECT_EQ(key.skill, casts.begun[begun].skill);
        EXPECT_EQ(key.slot, casts.begun[begun].slot);
        EXPECT_EQ(wolf, casts.begun[begun].target);
        EXPECT_TRUE(casts.begun[begun].inUse) << "the slot is not in use while the skill is cast";
        EXPECT_TRUE(m_client.Until([&] { return casts.ended > ended; })) << "the skill order never ended";
        EXPECT_EQ(casts.ended, casts.animationsEnded) << "the cast's animation was not ended with its order";
        // The recharge, which the server started with the use, runs as the
        // cast ends; then the slot is no longer in use.
        EXPECT_TRUE(casts.rechargingAtEnd) << "the slot does not recharge once the cast is over";
        EXPECT_TRUE(m_client.Until([&] { return !slotState(key.slot, &CharClient::CSkillbar::IsSlotInUse); }))
            << "the slot stays in use after the cast";
    }
    Screen("demo-skill-cast");
    if (barPicture)
        Road::SaveScreen(cast, "demo-skill-cast-bar");
    EXPECT_EQ(0u, m_log->Count("the order has no animation data", LOG_ERROR));
    ASSERT_TRUE(m_client.OnClient([&] {
        if (CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter())
            hero->RemoveNotify(&casts);
    }));
}

// The demo servers serve one log-in after another in one run of the
// program: the account waits on the character list through the save of its
// settings and plays its character into the demo world (the hero's coins,
// Brin, Cato, the vendor and the wolves there, the mail, the objective and
// the guild; a skill on a wolf, which bites back; the hero defeated and
// risen at the rally; a purchase and a sale at the vendor; the mail read
// and its potion taken; a line said and Cato's own line heard), logs out of
// the world, logs in again, deletes the character, creates one of the same
// name and plays it.
TEST_F(CRoadTest, TheDemoServersServeOneLogInAfterAnother) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    auto logInAgain = [this] {
        return Road::LogIn(m_client, ROAD_EMAIL, ROAD_PASSWORD) && Road::CharacterListShown(m_client);
    };
    ASSERT_TRUE(PlayEnabled());
    WaitOnTheCharacterList();
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    auto find = [this](uint32_t agentId) {
        bool found = false;
        m_client.OnClient([&] { found = CharClientContext()->CharacterFind(agentId) != nullptr; });
        return found;
    };
    ASSERT_TRUE(m_client.Until([] {
        const CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
        const CharClient::CInventory* inventory = hero ? hero->GetInventory() : nullptr;
        return inventory && inventory->GetCoins() > 0 && hero->GetHealth();
    })) << "the hero has no inventory, coins or health";
    // The hero sheet's level and attributes: the effective level is the
    // level, and each attribute the sheet lists has its value.
    EXPECT_TRUE(m_client.Until([] {
        const CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
        const CharClient::CCoreStats* stats = hero ? hero->GetCoreStats() : nullptr;
        if (!stats || stats->GetEffectiveLevel() != stats->GetLevel())
            return false;
        for (uint32_t attribute = 1; attribute <= 4; ++attribute)
            if (!stats->GetAttribute(attribute) || stats->GetEffectiveAttribute(attribute) != stats->GetAttribute(attribute))
                return false;
        return true;
    })) << "the hero's effective level or attributes are not told";
    EXPECT_TRUE(find(Demo::OTHER_AGENT)) << "Cato is not in the world";
    EXPECT_TRUE(find(Demo::PARTY_AGENT)) << "Brin is not in the world";
    EXPECT_TRUE(find(Demo::VENDOR_AGENT)) << "no vendor in the world";
    EXPECT_TRUE(find(Demo::WOLF_AGENT_FIRST)) << "no wolf in the world";
    // Brin's mail with its attachment, and the wolves to hunt.
    std::u16string sender;
    uint32_t attached = 0, toHunt = 0;
    ASSERT_TRUE(m_client.OnClient([&] {
        MailClient::IContext* mail = MailClientContext();
        if (MailClient::IParcel* parcel = mail && mail->GetParcelCount() ? mail->GetParcelByIndex(0) : nullptr) {
            sender = parcel->GetSenderRaw() ? parcel->GetSenderRaw() : u"";
            attached = parcel->GetItemCount();
        }
        ObjectiveClient::IContext* objectives = ObjectiveClientContext();
        const ObjectiveClient::IObjective* hunt = objectives ? objectives->GetObjective(Demo::OBJECTIVE_WOLVES) : nullptr;
        if (const ObjectiveClient::IObjectiveCounter* counter = hunt ? hunt->GetCounter() : nullptr)
            toHunt = counter->GetTargetCount();
    }));
    EXPECT_EQ(std::u16string(Demo::PARTY_NAME), sender) << "no mail from Brin";
    EXPECT_EQ(1u, attached) << "the mail has no attachment";
    EXPECT_EQ(Demo::WOLF_COUNT, toHunt) << "no objective to hunt the wolves";
    // The guild's roster, which the portal tells.
    EXPECT_TRUE(m_client.Until([] {
        PortalClient::IContext* portal = PortalModelContext();
        for (PortalClient::IGroup* group = portal ? portal->EnumGroups(nullptr) : nullptr; group;
             group = portal->EnumGroups(group))
            if (group->GetName() && std::u16string(group->GetName()) == Demo::GUILD_NAME)
                return group->CountMembers() == 3;
        return false;
    })) << "no guild of three";
    // The inventory shows the worn bag's slots with the pack in them, the
    // hero sheet the armour worn; each window opens with its key and closes
    // with Escape.
    // The slots' frames and letters are unlike the window around them over
    // a share of their rect.
    struct DemoWindow {
        const char* name;
        int32_t key;
        int32_t child;
        const char* what;
        std::function<FrameId()> part;
        double share;
    };
    const DemoWindow demoWindows[] = {
        {"demo-inventory", SDLK_i, GAMEPLAY_CHILD_DIALOGS + DIALOG_INVENTORY, "bag's slots", InventoryBag(0), 0.15},
        {"demo-hero", SDLK_h, GAMEPLAY_CHILD_DIALOGS + DIALOG_HERO, "armour slots",
         HeroPagePart(EQP_PAGE_CHILD_BANK_ARMOR), 0.3},
    };
    for (const DemoWindow& window : demoWindows) {
        const int32_t child = window.child;
        Picture without;
        ASSERT_TRUE(m_client.Capture(&without));
        m_client.Press(window.key);
        ASSERT_TRUE(m_client.Until([child] { return FrameGetChild(Road::SceneFrame(), child) != 0; }))
            << "the " << window.name << " did not open";
        ScreenShows(window.name, {{"window", SceneChild(child), 0.5, &without},
                                  {window.what, window.part, window.share},
                                  {"window's title", TitleOf(SceneChild(child)), 0.05}});
        if (child == GAMEPLAY_CHILD_DIALOGS + DIALOG_INVENTORY)
            ExpectNothingBeside(window.name, SceneChild(child), 0.2);
        m_client.Press(SDLK_ESCAPE);
        ASSERT_TRUE(m_client.Until([child] { return FrameGetChild(Road::SceneFrame(), child) == 0; }))
            << "Escape did not close the " << window.name;
    }
    // The heal slot's skill used on the wolves, one of which the hero
    // targets (the skill may take the nearest), takes some of their health.
    auto healthOf = [this](uint32_t agentId) {
        float health = -1.0f;
        m_client.OnClient([&] {
            const CharClient::CCharacter* character = CharClientContext()->CharacterFind(agentId);
            if (const CharClient::CHealth* part = character ? character->GetHealth() : nullptr)
                health = part->GetCurrentValue();
        });
        return health;
    };
    auto wolfHealth = [&] {
        float health = 0.0f;
        for (uint32_t i = 0; i < Demo::WOLF_COUNT; ++i)
            health += healthOf(Demo::WOLF_AGENT_FIRST + i);
        return health;
    };
    const float fresh = wolfHealth();
    const float heroFresh = healthOf(Road::ROAD_AGENT_ID);
    ASSERT_GT(fresh, 0.0f) << "the wolves have no health";
    ASSERT_TRUE(m_client.OnClient([] {
        CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
        CharClient::CCharacter* wolf = CharClientContext()->CharacterFind(Demo::WOLF_AGENT_FIRST);
        if (CharClient::CSkillbar* bar = hero && wolf ? hero->GetSkillbar() : nullptr)
            bar->RequestTargetAgent(wolf->GetAgent());
    }));
    m_client.Press(SDLK_6);
    EXPECT_TRUE(m_client.Until([&] { return wolfHealth() < fresh; })) << "the skill did not hurt the wolf";
    EXPECT_TRUE(m_client.Until([&] { return healthOf(Road::ROAD_AGENT_ID) < heroFresh; })) << "the wolf did not bite back";

    // The hero defeated: the rally shows; clicked, the hero asks to rise
    // and the servers revive it with its health.
    auto heroDead = [] {
        const CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
        return hero && hero->IsDead();
    };
    m_peers->DefeatDemoHero();
    ASSERT_TRUE(m_client.Until(heroDead)) << "the hero was not defeated";
    const auto rally = SceneChild(GAMEPLAY_CHILD_DOWNED + Ui::Gameplay::CDownedManager::RALLY);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(m_client.Until([&] { return RallyPixel(rally(), &x, &y); })) << "no rally for the defeated hero";
    ScreenShows("demo-defeated", {{"rally", rally, 0.2}});
    // A click while the rally still wipes in may go unheard: a person
    // clicks again.
    auto risen = [&] { return !heroDead() && healthOf(Road::ROAD_AGENT_ID) >= heroFresh; };
    bool rose = false;
    for (int click = 0; click < 3 && !rose; ++click) {
        m_client.Click(x, y);
        rose = m_client.Until(risen, std::chrono::seconds(5));
    }
    EXPECT_TRUE(rose) << "the hero did not rise again: health " << healthOf(Road::ROAD_AGENT_ID);

    // Standing by the vendor, the hero is offered it: the interact button
    // shows, and the interact key opens its window with its service's tab.
    EXPECT_TRUE(m_client.Until([] {
        AgentSelection::IAgentSelection* selection = AgentSelectionContext();
        Agent::IAgent* offered = selection ? selection->GetInteractionSelection() : nullptr;
        return offered && offered->GetAgentId() == Demo::VENDOR_AGENT;
    })) << "the vendor is not offered for interaction";
    ScreenShows("demo-interact", {{"interact button", SceneChild(GAMEPLAY_CHILD_INTERACT), 0.2}});
    // Its label names the key the bindings give the interaction, F.
    std::u16string label;
    EXPECT_TRUE(m_client.Until([&label] {
        TFArray<wchar> text;
        CtlTextGetPlainText(FrameGetChild(FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_INTERACT), 0), &text);
        label = text.Count() ? std::u16string(text.Ptr()) : std::u16string();
        return label.find(u"(F)") != std::u16string::npos;
    })) << "the interact button reads \"" << std::string(label.begin(), label.end()) << "\"";
    m_client.Press(SDLK_f);
    EXPECT_TRUE(m_client.Until([] {
        VendorClient::IVendorInstance* vendor = VendorClientContext() ? VendorClientContext()->GetActiveVendor() : nullptr;
        VendorClient::IVendorServiceInfo* service = vendor ? vendor->GetServiceInfo(0) : nullptr;
        return vendor && vendor->GetAgentId() == Demo::VENDOR_AGENT && service && service->GetTabInfoCount() == 1 &&
               UiGetDialogMgr()->IsDialogOpen(DIALOG_VENDOR) != 0;
    })) << "the vendor's window did not open";
    // The window lists every one of the goods, each row drawn over the
    // window without its page (its icon, name and price), and its tab
    // shows its icon.
    uint32_t goodsCount = 0;
    ASSERT_TRUE(m_client.OnClient([&goodsCount] {
        if (VendorClient::IVendorInstance* vendor = VendorClientContext()->GetActiveVendor())
            goodsCount = vendor->GetInventoryEntryCount();
    }));
    ASSERT_GT(goodsCount, 1u) << "the vendor offers nothing";
    const int32_t lastGoods = static_cast<int32_t>(goodsCount) - 1;
    EXPECT_TRUE(m_client.Until([&] { return VendorGoodsRow(lastGoods)() != 0; }))
        << "the vendor's window lists none or only some of its goods";
    const Picture emptyPage = CaptureWithout(VendorPage);
    const Picture listed = ScreenShows("demo-vendor", {{"first of the goods", VendorGoodsRow(0), 0.05, &emptyPage},
                                                       {"last of the goods", VendorGoodsRow(lastGoods), 0.05, &emptyPage},
                                                       {"wares tab", VendorTab, 0.3}});
    // The first of the goods, a potion, bought as a person buys it: its row
    // clicked, the page's detail shows it and its price; the Buy button pays
    // that price and the potion joins the potions in the pack, taking no
    // slot of its own.
    // A purchase and a sale that go through post no error notice.
    struct ErrorNotices final : Alert::IAlertNotify {
        uint32_t count = 0;
        void OnAlertAdded(const Alert::IAlert* alert) override { count += alert->GetType() == Alert::ALERT_TYPE_ERROR; }
        void OnAlertDismissed(const Alert::IAlert*) override {}
        void OnAlertContextShutdown() override {}
    } errorNotices;
    ASSERT_TRUE(m_client.OnClient([&errorNotices] { AlertModule()->AddNotify(&errorNotices); }));
    const Purse purse = PurseOf();
    ASSERT_TRUE(ClickOn(VendorGoodsRow(0))) << "no row of the goods to click";
    uint32_t price = 0;
    EXPECT_TRUE(m_client.Until([&price] {
        const auto* page = Ui::VendorDialog::CVndBuyTabFrame::FromFrameId(VendorPage());
        VendorClient::IVendorInstance* vendor = VendorClientContext()->GetActiveVendor();
        if (!page || page->GetSelected() != 0 || !vendor || !vendor->GetInventoryEntryCount())
            return false;
        price = vendor->GetInventoryEntry(0)->GetCost();
        return true;
    })) << "clicking the first of the goods did not select it";
    ScreenShows("demo-vendor-selected",
                {{"selected goods' detail", VendorPagePart(VENDOR_BUY_PAGE_CHILD_DETAIL), 0.05, &listed}});
    ASSERT_GT(price, 0u) << "the vendor's first goods have no price";
    ASSERT_LE(price, purse.coins);
    ASSERT_TRUE(ClickOn(VendorPagePart(VENDOR_BUY_PAGE_CHILD_BUTTON))) << "the Buy button cannot be pressed";
    EXPECT_TRUE(m_client.Until([&] {
        const Purse now = PurseNow();
        return !now.pending && now.coins == purse.coins - price && now.potions == purse.potions + 1 &&
               now.used == purse.used;
    })) << "the purchase was not paid for or not stacked with the potions";
    const Purse bought = PurseOf();
    ASSERT_EQ(1u, bought.ore) << "the hero carries no ore to sell";
    // The vendor takes the ore (the window accepts it dropped on it) and pays
    // its worth for the stack.
    bool taken = false;
    uint32_t ores = 0;
    ASSERT_TRUE(m_client.OnClient([&taken, &ores] {
        VendorClient::IVendorInstance* vendor = VendorClientContext()->GetActiveVendor();
        if (ItemClient::IItem* ore = HeroItem(Demo::ITEM_ORE); ore && vendor) {
            taken = vendor->CanSellItem(ore);
            ores = ore->GetItemStackable() ? ore->GetItemStackable()->GetQuantity() : 1;
            vendor->Sell(ore);
        }
    }));
    EXPECT_TRUE(taken) << "the vendor does not take the ore";
    EXPECT_TRUE(m_client.Until([&] {
        const Purse now = PurseNow();
        return !now.pending && now.coins == bought.coins + ores * Demo::ItemValue(Demo::ITEM_ORE) &&
               now.ore == 0 && now.used == bought.used - 1;
    })) << "the ore sold did not leave the pack for its worth";
    uint32_t errors = 0;
    ASSERT_TRUE(m_client.OnClient([&errorNotices, &errors] {
        AlertModule()->RemoveNotify(&errorNotices);
        errors = errorNotices.count;
    }));
    EXPECT_EQ(0u, errors) << "a purchase or a sale that went through posted an error notice";
    // Closing the vendor closes its window.
    EXPECT_TRUE(m_client.Until([] { return UiGetDialogMgr()->IsDialogOpen(DIALOG_VENDOR) != 0; }))
        << "the vendor's window is not open";
    ASSERT_TRUE(m_client.OnClient([] { VendorClientContext()->CloseVendor(); }));
    EXPECT_TRUE(m_client.Until([] { return UiGetDialogMgr()->IsDialogOpen(DIALOG_VENDOR) == 0; }))
        << "the vendor's window stayed open once the vendor closed";

    // Brin's mail read, and its potion taken into the pack: the request is
    // answered as done.
    const Purse beforeMail = PurseOf();
    CMailResponses responses;
    ASSERT_TRUE(m_client.OnClient([&responses] { MailClientContext()->AddNotify(&responses); }));
    ASSERT_TRUE(m_client.OnClient([] {
        MailClient::IContext* mail = MailClientContext();
        if (MailClient::IParcel* parcel = mail && mail->GetParcelCount() ? mail->GetParcelByIndex(0) : nullptr) {
            parcel->MarkRead();
            if (parcel->GetItemCount())
                parcel->TakeItem(0);
        }
    }));
    EXPECT_TRUE(m_client.Until([&] {
        MailClient::IContext* mail = MailClientContext();
        MailClient::IParcel* parcel = mail && mail->GetParcelCount() ? mail->GetParcelByIndex(0) : nullptr;
        const Purse now = PurseNow();
        return parcel && (parcel->GetFlags() & MailClient::PARCEL_FLAG_READ) && parcel->GetItemCount() == 0 &&
               now.potions == beforeMail.potions + 1 && now.used == beforeMail.used;
    })) << "the mail was not read or its potion not taken onto the potions";
    EXPECT_TRUE(m_client.Until([&] { return !responses.responses.empty(); })) << "taking the potion got no answer";
    m_client.OnClient([&responses] { MailClientContext()->RemoveNotify(&responses); });
    EXPECT_EQ(std::vector<uint32_t>{MailClient::MAIL_RESPONSE_SUCCESS}, responses.responses);
    auto sayLines = [] {
        ChatClient::IContext* chat = ChatClientContext();
        ChatClient::IChannel* say = chat ? chat->GetStaticChannel(CHAT_CHANNEL_SAY) : nullptr;
        return say ? say->GetLineCount() : 0u;
    };
    m_client.Press(SDLK_RETURN);
    m_client.Type("hello demo");
    m_client.Press(SDLK_RETURN);
    // The echo of the line said and Cato's first line.
    EXPECT_TRUE(m_client.Until([&] { return sayLines() >= 2; })) << "no lines in the say channel";
    // The chat's view button shows the tab bar with its buttons and tabs,
    // every one with its art.
    const auto chatPart = [](int32_t code) {
        return [code] { return FrameGetChild(SceneChild(GAMEPLAY_CHILD_CHAT)(), code); };
    };
    ASSERT_TRUE(ClickOn(chatPart(Ui::Chat::CONTAINER_CHILD_VIEW_BUTTON))) << "no view button on the chat";
    EXPECT_TRUE(m_client.Until([&] {
        const FrameId bar = chatPart(Ui::Chat::CONTAINER_CHILD_TAB_BAR)();
        return bar && FrameIsShown(bar) && FrameGetChild(bar, 0) != 0;
    })) << "the view button did not show the chat's tab bar";
    ScreenShows("demo-chat-tabs", {{"chat tab bar", chatPart(Ui::Chat::CONTAINER_CHILD_TAB_BAR), 0.05}});
    ExpectTheHud("demo-world");

    ASSERT_TRUE(LogOutOfTheWorld());
    ASSERT_TRUE(logInAgain()) << "no log-in after leaving the world";
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_DELETE); })) << "no Delete";
    ASSERT_TRUE(ClickOn([] { return DeletePrompt(DELETE_PROMPT_CHILD_NAME); })) << "no name field in the prompt";
    m_client.Type("Hero");
    ASSERT_TRUE(ClickOn([] { return DeletePrompt(DELETE_PROMPT_CHILD_DELETE); })) << "Delete stayed disabled";
    ASSERT_TRUE(m_client.Until(NoCharacterListed)) << "the deleted character stayed on the list";

    // A new character of that name is created and played into the world,
    // once the creation screen has taken the character list's place.
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_CREATE); })) << "no Create";
    ASSERT_TRUE(m_client.Until([] {
        const FrameId scene = Road::SceneFrame();
        return Road::CurrentView() == VIEW_FRONT_END_READY && scene && FrameHasClass(scene, UiSceneCharCreateProc);
    })) << "no creation screen";
    ExpectTheHeroOnTheCreationScreen(m_client, "demo-creation");
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_SKIP); })) << "no Skip";
    ASSERT_TRUE(AskForName("Hero")) << "the name could not be asked for";
    EXPECT_TRUE(Road::WorldShown(m_client)) << "the created character did not enter the world";
    Screen("demo-created-in-the-world");
    ReportFailure({}, "");
}

// The creation's race step stands the five races apart, a figure under
// each race's hit area, left to right, in a lit picture; its sex step
// stands the chosen race's man and woman under theirs, and choosing the
// other sex changes the body the picture shows. No area lies outside the
// picture while its figure is still to be drawn.
TEST_F(CRoadTest, CreationsRaceAndSexStepsShowTheirBodiesUnderTheirHitAreas) {
    if (m_parent)
        return;
    constexpr double CHANGED_RATIO = 1.05;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_CREATE); })) << "no Create";
    ASSERT_TRUE(m_client.Until([] {
        const FrameId scene = Road::SceneFrame();
        return Road::CurrentView() == VIEW_FRONT_END_READY && scene && FrameHasClass(scene, UiSceneCharCreateProc);
    })) << "no creation screen";
    const auto area = [](int32_t step, int32_t choice) {
        return FrameGetChild(FrameGetChild(Road::SceneFrame(), step), choice);
    };
    // The step's areas once each shows a figure, or the faults at the end
    // of the wait; the picture in the end.
    std::string outside;
    const auto figures = [&](int32_t step, size_t count, const std::string& name, Picture* picture) {
        std::string failing;
        std::vector<Road::PixelRect> rects;
        const auto end = std::chrono::steady_clock::now() + FRONT_END_SCENE_WAIT;
        while (m_client.Capture(picture)) {
            rects.clear();
            m_client.OnClient([&] {
                for (size_t i = 0; i < count; ++i) {
                    Road::PixelRect rect{};
                    const FrameId frame = area(step, static_cast<int32_t>(i));
                    if (frame && FrameIsShown(frame) && Road::FramePixelRect(frame, &rect))
                        rects.push_back(rect);
                }
            });
            failing = rects.size() == count ? "" : " " + std::to_string(rects.size()) + " areas shown";
            for (const Road::PixelRect& rect : rects) {
                const int32_t x = (rect.x0 + rect.x1) / 2, y = (rect.y0 + rect.y1) / 2;
                if (x < 0 || y < 0 || x >= static_cast<int32_t>(picture->width) ||
                    y >= static_cast<int32_t>(picture->height))
                    outside = " an area's middle at " + std::to_string(x) + "," + std::to_string(y);
            }
            for (size_t i = 0; i < rects.size(); ++i) {
                const double share = picture->ShareUnlikeSurround(rects[i]);
                if (share < FIGURE_SHARE)
                    failing += " " + std::to_string(i) + " (unlike " + std::to_string(share) + ")";
                if (i && rects[i].x0 + rects[i].x1 <= rects[i - 1].x0 + rects[i - 1].x1)
                    failing += " " + std::to_string(i) + " not right of the one before";
            }
            if (picture->ShareBrighterThan(FRONT_END_GREY) < FRONT_END_BRIGHT_SHARE)
                failing += " a dark picture";
            if (failing.empty() || std::chrono::steady_clock::now() >= end)
                break;
        }
        EXPECT_TRUE(Road::SaveScreen(*picture, name)) << name;
        EXPECT_TRUE(failing.empty()) << name << ": no figures under the areas:" << failing;
        return rects;
    };
    Picture picture;
    figures(0, 5, "creation-races", &picture);
    EXPECT_TRUE(outside.empty()) << "a race's area outside the picture:" << outside;
    // The fourth race, then its pair.
    ASSERT_TRUE(ClickOn([&] { return area(0, 3); })) << "no area of the fourth race";
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_NEXT); }));
    ASSERT_TRUE(m_client.Until([] { return FrameIsShown(FrameGetChild(Road::SceneFrame(), 1)); })) << "no sex step";
    const std::vector<Road::PixelRect> pair = figures(1, 2, "creation-sexes", &picture);
    ASSERT_EQ(2u, pair.size());
    // The chosen body stands larger: how much more of the woman's area than
    // of the man's the figures cover.
    const auto womanToMan = [&pair](const Picture& shown) {
        const double man = shown.ShareUnlikeSurround(pair[0]);
        return man > 0.0 ? shown.ShareUnlikeSurround(pair[1]) / man : 0.0;
    };
    const auto choose = [&](uint32_t sex) {
        return ClickOn([&] { return area(1, static_cast<int32_t>(sex)); }) && m_client.Until([sex] {
                   return CharCreateContext() && CharCreateContext()->GetSex() == sex;
               });
    };
    ASSERT_TRUE(choose(0)) << "the man could not be chosen";
    // The man's picture once two in a row agree.
    double man = 0.0, last = -1.0;
    for (const auto until = std::chrono::steady_clock::now() + FRONT_END_SCENE_WAIT;
         std::fabs(man - last) > 0.01 * man && std::chrono::steady_clock::now() < until;) {
        last = man;
        ASSERT_TRUE(m_client.Capture(&picture));
        man = womanToMan(picture);
    }
    ASSERT_TRUE(choose(1)) << "the woman could not be chosen";
    double woman = 0.0;
    for (const auto until = std::chrono::steady_clock::now() + FRONT_END_SCENE_WAIT;
         woman < man * CHANGED_RATIO && std::chrono::steady_clock::now() < until;) {
        ASSERT_TRUE(m_client.Capture(&picture));
        woman = womanToMan(picture);
    }
    EXPECT_TRUE(Road::SaveScreen(picture, "creation-sex-chosen"));
    EXPECT_GE(woman, man * CHANGED_RATIO) << "choosing the woman left the bodies as they were: " << man << " then "
                                          << woman;
}

// The creation's looks step offers the demo's appearance group: its bar's
// button shows its icon beside the hero, which stands where the turning
// control lies, the settings show the height slider, and dragging the
// slider to its tall end draws the scene's hero taller; the close-up view
// draws it larger still in its place.
TEST_F(CRoadTest, CreationsLooksStepShowsItsGroupBarAndTheHeightChangesTheHero) {
    if (m_parent)
        return;
    constexpr double BUTTON_SHARE = 0.3;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_CREATE); })) << "no Create";
    ASSERT_TRUE(m_client.Until([] {
        const FrameId scene = Road::SceneFrame();
        return Road::CurrentView() == VIEW_FRONT_END_READY && scene && FrameHasClass(scene, UiSceneCharCreateProc);
    })) << "no creation screen";
    // The first race (a warning confirmed), its man (the hero's look),
    // the second profession: the looks.
    constexpr int32_t CHILD_RACE_WARNING = 22;
    const auto warning = [] { return FrameGetChild(Road::SceneFrame(), CHILD_RACE_WARNING); };
    ASSERT_TRUE(ClickOnFigure([] { return FrameGetChild(FrameGetChild(Road::SceneFrame(), 0), 0); }));
    ASSERT_TRUE(m_client.Until([] { return CharCreateContext() && CharCreateContext()->GetRace() == 0; }));
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_NEXT); }));
    ASSERT_TRUE(m_client.Until([&] { return warning() || FrameIsShown(FrameGetChild(Road::SceneFrame(), 1)); }));
    bool warned = false;
    ASSERT_TRUE(m_client.OnClient([&] { warned = warning() != 0; }));
    if (warned) {
        ASSERT_TRUE(ClickOn(BoxPart(warning, CTL_MESSAGE_BOX_CHILD_BTN_1))) << "the warning has no yes";
    }
    ASSERT_TRUE(m_client.Until([] { return FrameIsShown(FrameGetChild(Road::SceneFrame(), 1)); })) << "no sex step";
    ASSERT_TRUE(ClickOnFigure([] { return FrameGetChild(FrameGetChild(Road::SceneFrame(), 1), 0); }));
    ASSERT_TRUE(m_client.Until([] { return CharCreateContext() && CharCreateContext()->GetSex() == 0; }));
    for (int32_t step = 2; step <= CHAR_CREATE_STEP_LOOKS; ++step) {
        if (step == CHAR_CREATE_STEP_LOOKS) {
            ASSERT_TRUE(ClickOn([step] {
                return FrameGetChild(FrameGetChild(FrameGetChild(Road::SceneFrame(), step - 1), 0), 2);
            })) << "no second profession";
            ASSERT_TRUE(m_client.Until([] { return CharCreateContext() && CharCreateContext()->GetProfession() == 2; }))
                << "the second profession could not be chosen";
        }
        ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_NEXT); }));
        ASSERT_TRUE(m_client.Until([step] { return FrameIsShown(FrameGetChild(Road::SceneFrame(), step)); }))
            << "no step " << step;
    }
    const auto editor = [] { return FrameGetChild(FrameGetChild(Road::SceneFrame(), CHAR_CREATE_STEP_LOOKS), 0); };
    const auto groupButton = [editor] {
        return FrameGetChild(FrameGetChild(editor(), LOOKS_FIRST_GROUP_BAR), LOOKS_GROUP_MAIN_BUTTON);
    };
    const auto slider = [editor] {
        const FrameId control = FrameGetChild(FrameGetChild(editor(), LOOKS_CHILD_SETTINGS), LOOKS_FIRST_CONTROL);
        return FrameGetChild(FrameGetChild(control, LOOKS_OPTION_CONTROL), LOOKS_SLIDER_CONTROL);
    };
    Road::PixelRect button{}, track{}, scene{}, doll{};
    ASSERT_TRUE(m_client.Until([&] {
        return FrameIsShown(groupButton()) && Road::FramePixelRect(groupButton(), &button) && FrameIsShown(slider()) &&
               Road::FramePixelRect(slider(), &track) && Road::FramePixelRect(Road::SceneFrame(), &scene) &&
               Road::FramePixelRect(FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_DOLL_YAW), &doll);
    })) << "the looks step shows no group bar or no height slider";
    // The hero, by the pixels of its blue coat, which nothing behind it
    // shows (the sky is paler, the sea greener, the grass and the wolves are
    // not blue): their
    // count and the box round them in the column of the turning control.
    struct Coat {
        size_t count = 0;
        Road::PixelRect box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        int32_t Height() const { return count ? box.y1 - box.y0 : 0; }
    };
    const auto coat = [&doll](const Picture& shown) {
        Coat found;
        for (int32_t py = 0; py < static_cast<int32_t>(shown.height); ++py)
            for (int32_t px = std::max(doll.x0, 0); px < std::min<int32_t>(doll.x1, shown.width); ++px) {
                const uint32_t argb = shown.pixels[static_cast<size_t>(py) * shown.width + px];
                const int32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
                if (!(b > 140 && r < 90 && g < 105))
                    continue;
                ++found.count;
                found.box = {std::min(found.box.x0, px), std::min(found.box.y0, py), std::max(found.box.x1, px + 1),
                             std::max(found.box.y1, py + 1)};
            }
        return found;
    };
    Picture picture;
    // The coat once two pictures in a row agree and it meets the wish.
    const auto settled = [&](Coat* shown, const std::function<bool(const Coat&)>& wish) {
        size_t last = 0;
        for (const auto until = std::chrono::steady_clock::now() + FRONT_END_SCENE_WAIT;
             (shown->count == 0 || shown->count != last || !wish(*shown)) && std::chrono::steady_clock::now() < until;) {
            last = shown->count;
            if (!m_client.Capture(&picture))
                return false;
            *shown = coat(picture);
        }
        return true;
    };
    // The first profession's scene, which the step began with, has ended:
    // only the chosen profession's hero is drawn.
    ASSERT_TRUE(m_client.Until([] {
        const uint32_t chosen = CharCreateContext() ? CharCreateContext()->GetProfession() : 0;
        bool alone = true;
        for (uint32_t profession = 0; profession < Ui::CHAR_CREATE_PROFESSION_SCENES; ++profession)
            if (Cinema::IScene* stage = Ui::CharCreateCinema().GetProfessionScene(profession))
                alone = alone && (stage->IsPlaying() != 0) == (profession == chosen);
        return alone;
    })) << "the scenes of more than one profession play";
    const size_t h = static_cast<size_t>(scene.y1 - scene.y0);
    const auto seen = [h](const Coat& shown) { return shown.count > h * h / 200; };
    Coat before;
    ASSERT_TRUE(settled(&before, seen));
    EXPECT_TRUE(Road::SaveScreen(picture, "creation-looks"));
    EXPECT_TRUE(seen(before)) << "no hero on the looks step: " << before.count << " pixels of its coat";
    // The hero stands over the turning control, clear of the group bar.
    EXPECT_TRUE(before.box.x0 > doll.x0 && before.box.x1 < doll.x1 && before.box.y1 <= doll.y1)
        << "the hero's coat {" << before.box.x0 << ", " << before.box.y0 << ", " << before.box.x1 << ", "
        << before.box.y1 << "} is not over the turning control {" << doll.x0 << ", " << doll.y0 << ", " << doll.x1
        << ", " << doll.y1 << "}";
    EXPECT_LE(doll.x1, button.x0) << "the group's button stands over the hero";
    EXPECT_GE(picture.ShareUnlikeSurround(button), BUTTON_SHARE) << "the group's button shows no icon";
    EXPECT_LE(picture.ShareMissingArt(button), MISSING_ART_SHARE) << "the group's button shows missing art";
    EXPECT_GE(picture.ShareBrighterThan(FRONT_END_GREY), FRONT_END_BRIGHT_SHARE) << "a dark looks step";
    // The scene stands the hero at the doll's scale, which eases from 0.9 to
    // 1.1 of the race's size (the screen's steps are short on the road's
    // slow frames).
    const auto heroScale = [] {
        auto* scene = static_cast<Cinema::CScene*>(
            Ui::CharCreateCinema().GetProfessionScene(CharCreateContext() ? CharCreateContext()->GetProfession() : 0));
        Cinema::CContent* content = scene && scene->Current() ? scene->Current()->FindContent(Demo::CREATION_MODEL_CONTENT)
                                                              : nullptr;
        return content && content->GetKind() == Cinema::CIN_KIND_MODEL
                   ? static_cast<Cinema::CModelContent*>(content)->Scale()
                   : 0.0f;
    };
    // The slider dragged from its short end to its tall end.
    float shortScale = 0.0f, shortHero = 0.0f;
    ASSERT_TRUE(m_client.OnClient([&] {
        if (const Ui::CCharCreate* screen = Ui::CCharCreate::FromFrameId(Road::SceneFrame()))
            shortScale = screen->GetDollScale().m_target;
        shortHero = heroScale();
    }));
    ASSERT_GT(shortHero, 0.0f) << "the looks step's scene has no hero";
    const int32_t mid = (track.y0 + track.y1) / 2;
    m_client.Drag(track.x0 + 1, mid, track.x1 + 20, mid);
    ASSERT_TRUE(m_client.Until([] {
        return CharCreateContext() && CharCreateContext()->GetAppearanceValue(CHAR_CREATE_APPEARANCE_HEIGHT) == 15;
    })) << "the drag did not set the tallest height";
    float tallHero = 0.0f;
    ASSERT_TRUE(m_client.Until(
        [&] {
            const Ui::CCharCreate* screen = Ui::CCharCreate::FromFrameId(Road::SceneFrame());
            const CSpringDamper* doll = screen ? &screen->GetDollScale() : nullptr;
            tallHero = heroScale();
            return doll && doll->m_target > shortScale * 1.2f && std::fabs(doll->m_value - doll->m_target) < 0.002f &&
                   tallHero > shortHero * 1.2f;
        },
        std::chrono::seconds(90)))
        << "the hero did not grow to the tallest height: scale " << shortHero << " then " << tallHero;
    // Drawn taller: the coat's height grows with the scale (1.1 / 0.9).
    Coat tall;
    const auto grown = [&before](const Coat& shown) { return shown.Height() * 100 >= before.Height() * 115; };
    ASSERT_TRUE(settled(&tall, grown));
    EXPECT_TRUE(Road::SaveScreen(picture, "creation-looks-tall"));
    EXPECT_TRUE(grown(tall)) << "the hero is drawn no taller: its coat " << before.Height() << " then " << tall.Height()
                             << " pixels high";
    // The close-up view brings the hero nearer, in its place: a tenth
    // larger at least, for the races whose close-up comes least near (the
    // close-up keeps every race clear of the buttons below it).
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(FrameGetChild(Road::SceneFrame(), CHAR_CREATE_STEP_LOOKS), LOOKS_CHILD_VIEW); }))
        << "no view button";
    Coat near;
    const auto closer = [&tall, &doll](const Coat& shown) {
        return shown.Height() * 100 >= tall.Height() * 110 && shown.box.x0 > doll.x0 && shown.box.x1 < doll.x1;
    };
    ASSERT_TRUE(settled(&near, closer));
    EXPECT_TRUE(Road::SaveScreen(picture, "creation-looks-close"));
    EXPECT_TRUE(closer(near)) << "the close-up does not bring the hero nearer in its place: its coat " << tall.Height()
                              << " then " << near.Height() << " pixels high, across " << near.box.x0 << " to " << near.box.x1;
}

// The race, sex and profession chosen on their steps are what the doll
// shows on the later steps (it builds on the chosen race's body) and what
// the created character enters the world as.
TEST_F(CRoadTest, TheChosenRaceIsTheDollsOnLaterStepsAndTheHerosInTheWorld) {
    if (m_parent)
        return;
    constexpr uint32_t RACE = 1, SEX = 1, PROFESSION = 3;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_CREATE); })) << "no Create";
    ASSERT_TRUE(m_client.Until([] {
        const FrameId scene = Road::SceneFrame();
        return Road::CurrentView() == VIEW_FRONT_END_READY && scene && FrameHasClass(scene, UiSceneCharCreateProc);
    })) << "no creation screen";
    const auto choice = [](int32_t step, int32_t code) {
        return [step, code] { return FrameGetChild(FrameGetChild(Road::SceneFrame(), step), code); };
    };
    const auto next = [this](int32_t step) {
        return ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_NEXT); }) &&
               m_client.Until([step] { return FrameIsShown(FrameGetChild(Road::SceneFrame(), step)); });
    };
    ASSERT_TRUE(ClickOnFigure(choice(0, RACE))) << "no figure of the race";
    ASSERT_TRUE(m_client.Until([] { return CharCreateContext() && CharCreateContext()->GetRace() == RACE; }));
    ASSERT_TRUE(next(1)) << "no sex step";
    ASSERT_TRUE(ClickOnFigure(choice(1, SEX))) << "no figure of the woman";
    ASSERT_TRUE(m_client.Until([] { return CharCreateContext() && CharCreateContext()->GetSex() == SEX; }));
    ASSERT_TRUE(next(2)) << "no profession step";
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(FrameGetChild(FrameGetChild(Road::SceneFrame(), 2), 0), PROFESSION); }))
        << "no area of the profession";
    ASSERT_TRUE(m_client.Until([] { return CharCreateContext() && CharCreateContext()->GetProfession() == PROFESSION; }));
    wchar bodyPath[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(Demo::FILE_MODEL_BODY_FIRST + RACE * Demo::WORLD_BODY_SEXES + SEX, bodyPath));
    const std::u16string body(bodyPath);
    // The model the scene's doll is given.
    const auto doll = [] {
        std::u16string name;
        Ui::CCharCreate* screen = Ui::CCharCreate::FromFrameId(Road::SceneFrame());
        NModel::CModel* model = nullptr;
        float scale = 0.0f;
        if (screen && screen->AnswerQuery(Ui::CHAR_CREATE_ACTOR_PREVIEW, &model, &scale) && model) {
            if (model->GetName())
                name = model->GetName();
            model->Release();
        }
        return name;
    };
    std::u16string shown;
    for (const int32_t step : {2, CHAR_CREATE_STEP_LOOKS}) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step == CHAR_CREATE_STEP_LOOKS)
            ASSERT_TRUE(next(step)) << "no looks step";
        EXPECT_TRUE(m_client.Until([&] {
            shown = doll();
            return shown == body;
        })) << "the doll is " << std::string(shown.begin(), shown.end()) << ", not the chosen race's body "
        << std::string(body.begin(), body.end());
    }
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_SKIP); })) << "no Skip";
    ASSERT_TRUE(AskForName("Tall Traveller")) << "the name could not be asked for";
    ASSERT_TRUE(Road::WorldShown(m_client)) << "the created character did not enter the world";
    uint32_t race = CHAR_RACES, sex = CHAR_SEX_NONE, profession = 0;
    EXPECT_TRUE(m_client.Until([&] {
        CharClient::CCharacter* hero = const_cast<CharClient::CCharacter*>(CharClientContext()->GetControlledCharacter());
        AgentView::CAvCharacter* view = hero ? const_cast<AgentView::CAvCharacter*>(AgentView::AvCharGetFromCharacter(hero))
                                             : nullptr;
        const CharClient::CCoreStats* stats = hero ? hero->GetCoreStats() : nullptr;
        NModel::IModel* model = view ? view->GetModel() : nullptr;
        if (stats) {
            race = stats->GetRace();
            sex = stats->GetSex();
            profession = stats->GetProfessionValue();
        }
        shown = model && model->GetName() ? std::u16string(model->GetName()) : u"";
        return shown == body;
    })) << "the hero is " << std::string(shown.begin(), shown.end()) << ", not the chosen race's body "
        << std::string(body.begin(), body.end());
    EXPECT_EQ(RACE, race);
    EXPECT_EQ(SEX, sex);
    EXPECT_EQ(PROFESSION, profession);
    Screen("created-race-in-the-world");
}

// The close-up view of the looks step brings every race's hero nearer and
// keeps it whole in the picture, its feet above the step's Preview and View
// buttons.
TEST_F(CRoadTest, CreationsCloseUpKeepsEveryRaceClearOfTheViewButtons) {
    if (m_parent)
        return;
    constexpr int32_t CHILD_RACE_WARNING = 22, LOOKS_CHILD_PREVIEW = 1;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_CREATE); })) << "no Create";
    ASSERT_TRUE(m_client.Until([] {
        const FrameId scene = Road::SceneFrame();
        return Road::CurrentView() == VIEW_FRONT_END_READY && scene && FrameHasClass(scene, UiSceneCharCreateProc);
    })) << "no creation screen";
    const auto stepChild = [](int32_t step, int32_t code) {
        return [step, code] { return FrameGetChild(FrameGetChild(Road::SceneFrame(), step), code); };
    };
    const auto shownStep = [this](int32_t step) {
        return m_client.Until([step] { return FrameIsShown(FrameGetChild(Road::SceneFrame(), step)); });
    };
    const auto press = [this](int32_t code) {
        return ClickOn([code] { return FrameGetChild(Road::SceneFrame(), code); });
    };
    // The hero's box by its colours, left of the step's settings: the
    // chosen race's man, by his coat and legs (lit more or less), or the
    // first race's, the blue coat, the brown legs and the skin; not within
    // the step's buttons, whose faces are drawn over the hero.
    const auto hero = [](const Picture& shown, int32_t right, const std::vector<Road::PixelRect>& over) {
        const uint32_t race = CharCreateContext() ? CharCreateContext()->GetRace() : 0;
        const std::array<uint32_t, 4> bands = Demo::WorldBodyColours(race * Demo::WORLD_BODY_SEXES);
        const auto lit = [](int32_t r, int32_t g, int32_t b, uint32_t band) {
            const double cr = (band >> 16) & 0xFF, cg = (band >> 8) & 0xFF, cb = band & 0xFF;
            const double k = (r * cr + g * cg + b * cb) / (cr * cr + cg * cg + cb * cb);
            return k > 0.45 && k < 1.25 && std::fabs(r - k * cr) <= 10 && std::fabs(g - k * cg) <= 10 &&
                   std::fabs(b - k * cb) <= 10;
        };
        Road::PixelRect box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        size_t count = 0;
        for (int32_t py = 0; py < static_cast<int32_t>(shown.height); ++py)
            for (int32_t px = 0; px < std::min<int32_t>(right, shown.width); ++px) {
                if (std::any_of(over.begin(), over.end(), [px, py](const Road::PixelRect& rect) {
                        return px >= rect.x0 && px < rect.x1 && py >= rect.y0 && py < rect.y1;
                    }))
                    continue;
                const uint32_t argb = shown.pixels[static_cast<size_t>(py) * shown.width + px];
                const int32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
                const bool coat = b > 140 && r < 90 && g < 105;
                const bool legs = r < 100 && r - b >= 15 && g < r;
                const bool skin = r > 200 && r - b > 50 && g > 150;
                const bool body = race && (lit(r, g, b, bands[1]) || lit(r, g, b, bands[2]));
                if (!(race ? body : coat || legs || skin))
                    continue;
                ++count;
                box = {std::min(box.x0, px), std::min(box.y0, py), std::max(box.x1, px + 1), std::max(box.y1, py + 1)};
            }
        return std::make_pair(count, box);
    };
    for (int32_t race = 0; race < 5; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        ASSERT_TRUE(ClickOnFigure(stepChild(0, race))) << "no figure of the race";
        ASSERT_TRUE(m_client.Until(
            [race] { return CharCreateContext() && CharCreateContext()->GetRace() == static_cast<uint32_t>(race); }))
            << "one click did not choose the race";
        ASSERT_TRUE(press(CHAR_CREATE_CHILD_NEXT));
        // A race the demo warns of is confirmed.
        const auto warning = [] { return FrameGetChild(Road::SceneFrame(), CHILD_RACE_WARNING); };
        ASSERT_TRUE(m_client.Until([&] { return warning() || FrameIsShown(FrameGetChild(Road::SceneFrame(), 1)); }));
        bool warned = false;
        ASSERT_TRUE(m_client.OnClient([&] { warned = warning() != 0; }));
        if (warned) {
            ASSERT_TRUE(ClickOn(BoxPart(warning, CTL_MESSAGE_BOX_CHILD_BTN_1))) << "the warning has no yes";
        }
        ASSERT_TRUE(shownStep(1)) << "no sex step";
        ASSERT_TRUE(ClickOnFigure(stepChild(1, 0))) << "no figure of the man";
        ASSERT_TRUE(m_client.Until([] { return CharCreateContext() && CharCreateContext()->GetSex() == 0; }));
        ASSERT_TRUE(press(CHAR_CREATE_CHILD_NEXT));
        ASSERT_TRUE(shownStep(2)) << "no profession step";
        ASSERT_TRUE(ClickOn([&] { return FrameGetChild(stepChild(2, 0)(), 2); })) << "no second profession";
        ASSERT_TRUE(m_client.Until([] { return CharCreateContext() && CharCreateContext()->GetProfession() == 2; }));
        ASSERT_TRUE(press(CHAR_CREATE_CHILD_NEXT));
        ASSERT_TRUE(shownStep(CHAR_CREATE_STEP_LOOKS)) << "no looks step";
        Road::PixelRect preview{}, view{}, settings{};
        ASSERT_TRUE(m_client.Until([&] {
            const FrameId editor = stepChild(CHAR_CREATE_STEP_LOOKS, 0)();
            return Road::FramePixelRect(stepChild(CHAR_CREATE_STEP_LOOKS, LOOKS_CHILD_PREVIEW)(), &preview) &&
                   Road::FramePixelRect(stepChild(CHAR_CREATE_STEP_LOOKS, LOOKS_CHILD_VIEW)(), &view) &&
                   Road::FramePixelRect(FrameGetChild(editor, LOOKS_FIRST_GROUP_BAR), &settings);
        }));
        const int32_t buttonsTop = std::min(preview.y0, view.y0);
        const auto still = [&](Picture* picture) {
            std::pair<size_t, Road::PixelRect> shown{0, {}}, last{1, {}};
            for (const auto until = std::chrono::steady_clock::now() + FRONT_END_SCENE_WAIT;
                 shown.first != last.first && std::chrono::steady_clock::now() < until;) {
                last = shown;
                if (!m_client.Capture(picture))
                    break;
                shown = hero(*picture, settings.x0, {preview, view});
            }
            return shown;
        };
        Picture picture;
        ASSERT_TRUE(ClickOn(stepChild(CHAR_CREATE_STEP_LOOKS, LOOKS_CHILD_VIEW))) << "no view button";
        // Once the doll has come near: two pictures in a row agree.
        ASSERT_TRUE(m_client.Until([] {
            const Ui::CCharCreate* screen = Ui::CCharCreate::FromFrameId(Road::SceneFrame());
            const CSpringDamper3* doll = screen ? &screen->GetDollPosition() : nullptr;
            return doll && doll->m_target[1] < 0.0f && std::fabs(doll->m_value[1] - doll->m_target[1]) < 0.05f;
        }, std::chrono::seconds(60))) << "the doll did not come near";
        const auto shown = still(&picture);
        EXPECT_TRUE(Road::SaveScreen(picture, "creation-close-up-race-" + std::to_string(race)));
        const Road::PixelRect& box = shown.second;
        EXPECT_GT(shown.first, picture.height * picture.height / 100) << "no hero in the close-up";
        EXPECT_LE(box.y1, buttonsTop) << "the hero's feet at " << box.y1 << " run under the buttons at " << buttonsTop;
        EXPECT_GT(box.y0, 0) << "the hero's head leaves the picture";
        // Back to the race step for the next race.
        ASSERT_TRUE(ClickOn(stepChild(CHAR_CREATE_STEP_LOOKS, LOOKS_CHILD_VIEW)));
        for (int32_t step = CHAR_CREATE_STEP_LOOKS; step > 0; --step) {
            ASSERT_TRUE(press(CHAR_CREATE_CHILD_BACK));
            ASSERT_TRUE(shownStep(step - 1)) << "no step " << step - 1;
        }
    }
}

// Esc in the world opens the game menu and closes it again; its Log Out
// asks whether to go back to the login page, goes there, and the account
// logs in again and plays the character into the world a second time.
TEST_F(CRoadTest, EscOpensTheGameMenuWhoseLogOutLeadsToTheLoginPageForAnotherLogIn) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    m_client.Press(SDLK_ESCAPE);
    ASSERT_TRUE(m_client.Until([] { return GameMenuPage() != 0; })) << "Esc did not open the game menu";
    m_client.Press(SDLK_ESCAPE);
    ASSERT_TRUE(m_client.Until([] { return GameMenuPage() == 0; })) << "Esc did not close the game menu";
    m_client.Press(SDLK_ESCAPE);
    ASSERT_TRUE(m_client.Until([] { return GameMenuPage() != 0; })) << "Esc did not open the game menu again";

    std::u16string asked;
    ASSERT_TRUE(LogOutFromTheGameMenu(&asked));
    EXPECT_NE(std::u16string::npos, asked.find(u"login page")) << "the question names another place";

    ASSERT_TRUE(Road::LogIn(m_client, ROAD_EMAIL, ROAD_PASSWORD) && Road::CharacterListShown(m_client))
        << "no log-in after leaving the world";
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    EXPECT_TRUE(Road::WorldShown(m_client)) << "the character did not enter the world again";
}

// The SDL window of that title, other than the client's own; null when none.
SDL_Window* WindowTitled(const char* title) {
    for (uint32_t id = 1; id < 64; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id); window && strcmp(SDL_GetWindowTitle(window), title) == 0)
            return window;
    return nullptr;
}

// The pixels of the window's surface unlike its first one: 0 for a window
// that was never painted.
size_t PaintedPixels(SDL_Window* window) {
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || surface->format->BytesPerPixel != 4)
        return 0;
    size_t unlike = 0;
    const uint32_t first = *static_cast<const uint32_t*>(surface->pixels);
    for (int32_t y = 0; y < surface->h; ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int32_t x = 0; x < surface->w; ++x)
            unlike += row[x] != first;
    }
    return unlike;
}

// Alt+Shift+P, the performance overlay's key, opens the map performance
// tool in a window of its own, which the client's pump keeps painted.
TEST_F(CRoadTest, ThePerformanceKeyOpensTheMapPerformanceToolsWindow) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LALT | KMOD_LSHIFT));
    m_client.Press(SDLK_p);
    m_client.OnClient([] {});
    SDL_SetModState(KMOD_NONE);
    ASSERT_TRUE(m_client.Until([] { return MapPerfIsEnabled() != 0; })) << "the tool did not open";
    EXPECT_TRUE(m_client.Until([] { return PaintedPixels(WindowTitled("MapPerfTool")) > 1000; }))
        << "the tool's window was never painted";
    // Its window closed closes the tool, and the key opens it again.
    m_client.OnClient([] {
        SDL_Event close = {};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = SDL_GetWindowID(WindowTitled("MapPerfTool"));
        SDL_PushEvent(&close);
    });
    EXPECT_TRUE(m_client.Until([] { return WindowTitled("MapPerfTool") == nullptr; })) << "the tool's window stayed";
    EXPECT_TRUE(m_client.Until([] { return MapPerfIsEnabled() == 0; })) << "the tool stayed open";
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LALT | KMOD_LSHIFT));
    m_client.Press(SDLK_p);
    m_client.OnClient([] {});
    SDL_SetModState(KMOD_NONE);
    EXPECT_TRUE(m_client.Until([] { return PaintedPixels(WindowTitled("MapPerfTool")) > 1000; }))
        << "the tool's window did not come back";
    m_client.OnClient([] { MapPerfSetEnabled(0); });
}

// On the character list the tray's contacts button opens the contacts
// window, as in play.
TEST_F(CRoadTest, TheCharacterListsContactsButtonOpensTheContacts) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    const auto button = []() -> FrameId {
        const FrameId tray = FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_TRAY);
        return FrameGetChild(FrameGetChild(tray, Ui::QuickLaunch::QL_CHILD_CONTACTS), 0);
    };
    ASSERT_TRUE(ClickOn(button)) << "no enabled contacts button on the character list";
    EXPECT_TRUE(m_client.Until([] { return UiGetDialogMgr()->IsDialogOpen(DIALOG_CONTACTS) != 0; }))
        << "the contacts window did not open";
}

// Each window the HUD opens closes with Escape, the one on top first; with
// none left Escape opens the game menu.
TEST_F(CRoadTest, EscapeClosesTheHudsWindowsOnTopFirst) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    auto trayButton = [](int32_t code) {
        return [code]() -> FrameId {
            const FrameId remote = FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_HUD_REMOTE);
            return FrameGetChild(FrameGetChild(remote, Ui::Hud::HUD_REMOTE_CHILD_TRAY), code);
        };
    };
    auto dialogOpen = [](uint32_t dialog) {
        return [dialog] { return UiGetDialogMgr()->IsDialogOpen(dialog) != 0; };
    };
    struct Window {
        const char* name;
        std::function<FrameId()> button;
        std::function<bool()> open;
    };
    const auto partyButton = trayButton(Ui::QuickLaunch::QL_CHILD_PARTY);
    const Window windows[] = {
        {"hero sheet", trayButton(Ui::QuickLaunch::QL_CHILD_HERO), dialogOpen(DIALOG_HERO)},
        {"inventory", trayButton(Ui::QuickLaunch::QL_CHILD_INVENTORY), dialogOpen(DIALOG_INVENTORY)},
        {"mail", trayButton(Ui::QuickLaunch::QL_CHILD_MAIL), dialogOpen(DIALOG_MAIL)},
        {"contacts", trayButton(Ui::QuickLaunch::QL_CHILD_CONTACTS), dialogOpen(DIALOG_CONTACTS)},
        {"party popup", partyButton, [partyButton] { return FrameGetChild(partyButton(), 1) != 0; }},
        {"commerce", trayButton(Ui::QuickLaunch::QL_CHILD_COMMERCE), dialogOpen(DIALOG_COMMERCE)},
        {"trading post", trayButton(Ui::QuickLaunch::QL_CHILD_TRADING_POST), dialogOpen(DIALOG_TRADING_POST)},
        {"world map",
         []() -> FrameId {
             const FrameId right =
                 FrameGetChild(FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_HUD), Ui::Hud::HUD_CHILD_RIGHT);
             return FrameGetChild(FrameGetChild(right, Ui::Hud::HUD_RIGHT_CHILD_MAP_BUTTON), 0);
         },
         [] { return FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_WORLD_MAP) != 0; }},
    };
    auto isOpen = [this](const Window& window) {
        bool open = false;
        m_client.OnClient([&] { open = window.open(); });
        return open;
    };
    for (const Window& window : windows) {
        ASSERT_TRUE(ClickOn(window.button)) << "no button for the " << window.name;
        ASSERT_TRUE(m_client.Until(window.open)) << "the " << window.name << " did not open";
        m_client.Press(SDLK_ESCAPE);
        EXPECT_TRUE(m_client.Until([&] { return !window.open(); })) << "Escape did not close the " << window.name;
        if (isOpen(window)) {
            ClickOn(window.button);
            m_client.Until([&] { return !window.open(); });
        }
        EXPECT_EQ(0u, GameMenuOpenNow()) << "Escape opened the game menu over the " << window.name;
        if (GameMenuOpenNow()) {
            m_client.Press(SDLK_ESCAPE);
            m_client.Until([] { return GameMenuPage() == 0; });
        }
    }
    // The contacts' key opens them too.
    m_client.Press(SDLK_y);
    EXPECT_TRUE(m_client.Until(dialogOpen(DIALOG_CONTACTS))) << "the contacts' key did not open them";
    m_client.Press(SDLK_ESCAPE);
    m_client.Until([&] { return !dialogOpen(DIALOG_CONTACTS)(); });
    // Two at once: the one opened last is on top and closes first.
    const Window& under = windows[1];
    const Window& over = windows[0];
    ASSERT_TRUE(ClickOn(under.button));
    ASSERT_TRUE(m_client.Until(under.open));
    ASSERT_TRUE(ClickOn(over.button));
    ASSERT_TRUE(m_client.Until(over.open));
    m_client.Press(SDLK_ESCAPE);
    EXPECT_TRUE(m_client.Until([&] { return !over.open(); })) << "Escape did not close the window on top";
    EXPECT_TRUE(isOpen(under)) << "Escape closed the window underneath too";
    m_client.Press(SDLK_ESCAPE);
    EXPECT_TRUE(m_client.Until([&] { return !under.open(); })) << "Escape did not close the last window";
    EXPECT_EQ(0u, GameMenuOpenNow());
    m_client.Press(SDLK_ESCAPE);
    EXPECT_TRUE(m_client.Until([] { return GameMenuPage() != 0; })) << "Escape with no window did not open the game menu";
}

// The figure of the performance overlay's line with the label (0 without
// the line); read on the client.
uint32_t PerfFigure(const char16_t* label) {
    PerfStatsLine lines[PERF_STATS_LINES];
    const uint32_t count = PerfStatsBuildLines(true, lines);
    const std::u16string prefix = std::u16string(label) + u": ";
    for (uint32_t i = 0; i < count; ++i) {
        const std::u16string text = lines[i].text;
        if (text.rfind(prefix, 0) == 0)
            return static_cast<uint32_t>(std::stoul(std::string(text.begin() + prefix.size(), text.end())));
    }
    return 0u;
}

// The performance overlay's figures of the world: what the game server sends
// and what the client sends show as bytes per second, and the animated
// characters count among the models advanced and animated each frame.
TEST_F(CRoadTest, ThePerformanceFiguresShowTheTrafficAndTheModels) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    uint32_t in = 0, out = 0;
    // The hero walks: its moves go out, the server's answers come in.
    m_client.Hold(SDLK_w);
    const bool flowed = m_client.Until([&] {
        in = PerfFigure(u"BPS in");
        out = PerfFigure(u"BPS out");
        return in > 0 && out > 0;
    });
    m_client.Release(SDLK_w);
    EXPECT_TRUE(flowed) << "BPS in " << in << ", BPS out " << out;
    uint32_t advanced = 0, animated = 0;
    const bool counted = m_client.Until([&] {
        advanced = PerfFigure(u"Models Advanced");
        animated = PerfFigure(u"Models Animated");
        return advanced > 0 && animated > 0;
    });
    EXPECT_TRUE(counted) << "Models Advanced " << advanced << ", Models Animated " << animated;
}

// What the test's stand-in for the user's browser was asked to open.
std::vector<std::string> s_browsed;
int BrowseInTest(const char* const* argv) {
    s_browsed.emplace_back(argv[1]);
    return 1;
}

// The answer of the demo's page server to a GET of the address.
std::string FetchPage(const std::string& address) {
    const std::string prefix = "http://127.0.0.1:";
    if (address.rfind(prefix, 0) != 0)
        return std::string();
    const size_t slash = address.find('/', prefix.size());
    const int port = std::stoi(address.substr(prefix.size(), slash - prefix.size()));
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) == 0) {
        const std::string request = "GET " + address.substr(slash) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            for (ssize_t got; (got = recv(fd, buffer, sizeof(buffer), 0)) > 0;)
                reply.append(buffer, static_cast<size_t>(got));
        }
    }
    close(fd);
    return reply;
}

// The game menu's Account opens the demo's account page in the user's
// browser.
TEST_F(CRoadTest, AccountInTheGameMenuOpensTheDemosAccountPage) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    const WindowShellLauncher before = WindowSetShellLauncher(BrowseInTest);
    ASSERT_TRUE(OpenTheGameMenu());
    ASSERT_TRUE(ClickOn([]() -> FrameId { return FrameGetChild(GameMenuPage(), GAME_MENU_CHILD_ACCOUNT); }))
        << "no Account";
    std::vector<std::string> browsed;
    EXPECT_TRUE(m_client.Until([&] {
        browsed = s_browsed;
        return !browsed.empty();
    })) << "nothing was opened";
    bool told = true;
    ASSERT_TRUE(m_client.OnClient([&told] { told = FrameGetChild(GameMenuPage(), GAME_MENU_CHILD_ACCOUNT_BOX) != 0; }));
    WindowSetShellLauncher(before);
    EXPECT_FALSE(told) << "the menu says the page did not open";
    const std::u16string page = Road::WebAccountPage();
    ASSERT_EQ(std::vector<std::string>{std::string(page.begin(), page.end())}, browsed);
    const std::string reply = FetchPage(browsed.front());
    EXPECT_EQ(0u, reply.rfind("HTTP/1.1 200", 0)) << reply.substr(0, 40);
    EXPECT_NE(std::string::npos, reply.find("Your Account"));
}

// The names the demo servers give a new character: letters and single
// spaces inside, shorter than the character list's name field.
TEST(DemoServers, NewCharacterNames) {
    const struct {
        std::u16string name;
        bool valid;
    } cases[] = {
        {u"Newcomer", true},   {u"Ann Tallow", true},  {u"", false},
        {u" Ann", false},      {u"Ann ", false},       {u"Ann  Tallow", false},
        {u"Ann3", false},      {u"<c=#f00>Ann", false}, {u"Abcdefghijklmnopqrs", true},
        {u"Abcdefghijklmnopqrst", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.valid, Road::DemoNameValid(c.name)) << std::string(c.name.begin(), c.name.end());
}

// The demo's windows as a person opens them one after another, each with
// its words and art (the log check of every road fails on a text or texture
// one asks for that the demo lacks): the inventory and an item's menu, the
// hero sheet, the mail, the contacts, the guild, the battles, the commerce
// window, the trading post, the options with their key list, and the game
// menu.
TEST_F(CRoadTest, EveryWindowOfTheDemoFindsItsWordsAndArt) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";

    // An item's menu: a right-click on the first slot that holds an item.
    m_client.Press(SDLK_i);
    const auto slot = []() -> FrameId {
        const Ui::Inventory::CViewFrame* view = InventoryBagView(0);
        for (uint32_t i = 0; view && i < 20; ++i)
            if (const Ui::Inventory::CItemSlotFrame* frame = view->GetSlot(i); frame && frame->GetItem())
                return frame->ThisFrame();
        return 0;
    };
    int32_t x = 0, y = 0;
    ASSERT_TRUE(m_client.Until([&] { return slot() && Road::FrameCenterPixel(slot(), &x, &y); }))
        << "no item in the pack to right-click";
    m_client.ClickButton(x, y, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(m_client.Until([&] { return FrameGetChild(slot(), Ui::Inventory::ITEM_SLOT_CHILD_MENU) != 0; }))
        << "the item's menu did not open";
    ScreenShows("demo-item-menu", {{"item's menu", [&] { return FrameGetChild(slot(), Ui::Inventory::ITEM_SLOT_CHILD_MENU); }, 0.2}});
    m_client.Press(SDLK_ESCAPE);
    m_client.Press(SDLK_ESCAPE);
    ASSERT_TRUE(m_client.Until([] { return !UiGetDialogMgr()->IsDialogOpen(DIALOG_INVENTORY); }));

    // Each window opens with its toggle, and closes again.
    // The guild window is the join window for a hero whose character names
    // no guild.
    const struct {
        const char* name;
        uint32_t dialog;
        void (Ui::CDialogMgr::*toggle)();
        uint32_t otherDialog = DIALOG_GAME_MENU;
    } windows[] = {
        {"demo-hero-sheet", DIALOG_HERO, &Ui::CDialogMgr::ToggleHero},
        {"demo-mail", DIALOG_MAIL, &Ui::CDialogMgr::ToggleMail},
        {"demo-contacts", DIALOG_CONTACTS, &Ui::CDialogMgr::ToggleContacts},
        {"demo-guild", DIALOG_GUILD, &Ui::CDialogMgr::ToggleGuildWindow, DIALOG_GUILD_JOIN},
        {"demo-scores", DIALOG_TVT_GAME_SCORE, &Ui::CDialogMgr::ToggleTvtGameScore},
        {"demo-battles", DIALOG_PVP_DIALOGUE, &Ui::CDialogMgr::TogglePvpDialogue},
        {"demo-commerce", DIALOG_COMMERCE, &Ui::CDialogMgr::ToggleCommerce},
        {"demo-trading-post", DIALOG_TRADING_POST, &Ui::CDialogMgr::ToggleTradingPost},
        {"demo-options", DIALOG_OPTIONS, &Ui::CDialogMgr::ToggleOptions},
        {"demo-game-menu", DIALOG_GAME_MENU, &Ui::CDialogMgr::ToggleGameMenu},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.name);
        m_client.OnClient([&] { (UiGetDialogMgr()->*window.toggle)(); });
        uint32_t dialog = window.dialog;
        const bool open = m_client.Until([&] {
            for (const uint32_t shown : {window.dialog, window.otherDialog})
                if (UiGetDialogMgr()->IsDialogOpen(shown)) {
                    dialog = shown;
                    return true;
                }
            return false;
        });
        EXPECT_TRUE(open) << window.name << " did not open";
        if (!open)
            continue;
        // The root holds the options, the scene every other window.
        const auto frame = dialog == DIALOG_OPTIONS ? RootChild(UI_ROOT_CHILD_OPTIONS)
                                                    : SceneChild(GAMEPLAY_CHILD_DIALOGS + static_cast<int32_t>(dialog));
        if (window.dialog == DIALOG_OPTIONS) {
            // The controls tab with its key list.
            m_client.OnClient([&] {
                if (const FrameId options = frame())
                    CtlDialogSelectTab(options, OPTION_DIALOG_TAB_CONTROLS);
            });
            EXPECT_TRUE(m_client.Until([&] {
                const FrameId options = frame();
                const FrameId page =
                    options ? FrameGetChild(CtlDialogGetPageFrame(options), OPTION_DIALOG_CHILD_PAGE) : 0;
                return page && FrameHasClass(page, OptionControlsPageProc);
            })) << "the options show no key list";
            // Every action's name fits its entry: none is cut off.
            std::vector<std::string> cut;
            m_client.OnClient([&] {
                const FrameId page = FrameGetChild(CtlDialogGetPageFrame(frame()), OPTION_DIALOG_CHILD_PAGE);
                const FrameId list = CtlViewGetPageFrameId(FrameGetChild(page, OPTION_CONTROLS_CHILD_ACTIONS));
                for (uint32_t id = CONST_ACTION_FIRST; id <= CONST_ACTION_LAST; ++id) {
                    const FrameId name = FrameGetChild(CtlFrameListGetItemFrameId(list, static_cast<int32_t>(id)), 0);
                    if (!name)
                        continue;
                    const float needed = FrameMeasureNativeSize(name, {10000.0f, 10000.0f}).x;
                    if (needed > FrameGetSize(name).x + 0.5f)
                        cut.push_back(std::to_string(id) + " needs " + std::to_string(needed) + " of " +
                                      std::to_string(FrameGetSize(name).x));
                }
            });
            for (const std::string& action : cut)
                ADD_FAILURE() << "the key list cuts the name of action " << action;
            // A person binds a key: a click on a shown action that has none, a
            // click in the capture box, J, Bind; the stored table has it.
            auto page = [&] { return FrameGetChild(CtlDialogGetPageFrame(frame()), OPTION_DIALOG_CHILD_PAGE); };
            uint32_t action = 0;
            m_client.OnClient([&] {
                const uint32_t* keys = PrefGetKeys();
                const FrameId list = OptionControlsActionList(page());
                Road::PixelRect view{};
                if (!Road::FramePixelRect(FrameGetChild(page(), OPTION_CONTROLS_CHILD_ACTIONS), &view))
                    return;
                for (uint32_t id = CONST_ACTION_FIRST; id <= CONST_ACTION_LAST && !action; ++id) {
                    Road::PixelRect entry{};
                    if (!Road::FramePixelRect(CtlFrameListGetItemFrameId(list, static_cast<int32_t>(id)), &entry) ||
                        entry.y0 < view.y0 || entry.y1 > view.y1)
                        continue;
                    if (std::find(keys, keys + CONST_KEY_BINDINGS, id) == keys + CONST_KEY_BINDINGS)
                        action = id;
                }
            });
            ASSERT_NE(0u, action) << "no shown action without a key";
            EXPECT_TRUE(ClickOn([&] {
                return CtlFrameListGetItemFrameId(OptionControlsActionList(page()), static_cast<int32_t>(action));
            })) << "the action's entry";
            EXPECT_TRUE(ClickOn([&] { return FrameGetChild(page(), OPTION_CONTROLS_CHILD_CAPTURE); }))
                << "no capture box to click";
            m_client.Press(SDLK_j);
            EXPECT_TRUE(ClickOn([&] { return FrameGetChild(page(), OPTION_CONTROLS_CHILD_BIND); }))
                << "Bind stayed disabled";
            EXPECT_TRUE(m_client.Until([&] {
                const uint32_t* keys = PrefGetKeys();
                return std::find(keys, keys + CONST_KEY_BINDINGS, action) != keys + CONST_KEY_BINDINGS;
            })) << "action " << action << " was not bound";
        }
        ScreenShows(window.name, {{"window", frame, 0.2}});
        m_client.OnClient([&] { (UiGetDialogMgr()->*window.toggle)(); });
        EXPECT_TRUE(m_client.Until([&] { return UiGetDialogMgr()->IsDialogOpen(dialog) == 0; }))
            << window.name << " did not close";
    }
}

// The trading post's page lists the hero's items by their names, and each
// tab has its page.
TEST(DemoServers, TheTradingPostNamesTheItems) {
    const std::string page = Road::WebPageBody("/tp/sell");
    ASSERT_FALSE(page.empty());
    for (const char* name : {"1105: 'Health Potion'", "1107: 'Iron Ore'", "1100: 'Sword'"})
        EXPECT_NE(std::string::npos, page.find(name)) << name;
    EXPECT_EQ(std::string::npos, page.find("'Item '"));
    EXPECT_FALSE(Road::WebPageBody("/store").empty());
    EXPECT_TRUE(Road::WebPageBody("/elsewhere").empty());
}

// Delete on the character list asks for the character's name; Delete is
// enabled once it is typed, and the character granted deleted leaves the
// list, which then offers Create and no Play.
TEST_F(CRoadTest, ACharacterIsDeletedOnceItsNameIsTyped) {
    if (m_parent)
        return;
    m_peers->AcceptDelete(AUTH_WAIT_MS);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    Picture without;
    ASSERT_TRUE(m_client.Capture(&without));
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_DELETE); })) << "no Delete";
    ASSERT_TRUE(ClickOn([] { return DeletePrompt(DELETE_PROMPT_CHILD_NAME); })) << "no name field in the prompt";
    bool enabled = true;
    ASSERT_TRUE(m_client.OnClient([&] { enabled = FrameIsEnabled(DeletePrompt(DELETE_PROMPT_CHILD_DELETE)); }));
    EXPECT_FALSE(enabled) << "Delete is enabled before the name is typed";
    m_client.Type("Hero");
    ScreenShows("delete-prompt",
                {{"delete prompt", SceneChild(CHAR_SELECT_CHILD_DELETE_PROMPT), 0.5, &without},
                 {"delete prompt's name field", [] { return DeletePrompt(DELETE_PROMPT_CHILD_NAME); }, 0.5}},
                FRONT_END_BRIGHT_SHARE);
    ASSERT_TRUE(ClickOn([] { return DeletePrompt(DELETE_PROMPT_CHILD_DELETE); })) << "Delete stayed disabled";
    EXPECT_EQ(u"Hero", m_peers->Deleted(AUTH_WAIT_MS));
    ASSERT_TRUE(m_client.Until([] {
        return NoCharacterListed() && !FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_DELETE_PROMPT);
    })) << "the deleted character stayed on the list";
    ScreenShows("character-deleted", {}, FRONT_END_BRIGHT_SHARE);
}

// Create on the character list: the client asks for the creation game, joins
// it and shows the creation screen; Skip goes to the name, and the name
// typed is asked for. The first name is taken: the screen tells it and
// takes input again. The second is created, and the client plays the new
// character into the world.
TEST_F(CRoadTest, ANewCharacterIsCreatedAndPlayed) {
    if (m_parent)
        return;
    m_peers->AcceptCreation(AUTH_WAIT_MS, true, Road::CPeers::EGame::ENTER);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_CREATE); })) << "no Create";

    ASSERT_TRUE(m_peers->CreationEntered(AUTH_WAIT_MS)) << m_peers->GameFailure() << " / " << m_peers->AuthFailure();
    // Character creation is a redirect without a map.
    EXPECT_EQ(0u, m_peers->CreationRedirect().U32(3));
    ASSERT_TRUE(m_client.Until([] {
        const FrameId scene = Road::SceneFrame();
        return Road::CurrentView() == VIEW_FRONT_END_READY && scene && FrameHasClass(scene, UiSceneCharCreateProc);
    })) << "no creation screen";
    ExpectTheHeroOnTheCreationScreen(m_client, "creation");

    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_SKIP); })) << "no Skip";
    auto askFor = [this](const char* name) { return AskForName(name); };
    ASSERT_TRUE(askFor("Taken Name")) << "the name could not be asked for";
    ASSERT_TRUE(m_client.Until([] { return FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_ERROR) != 0; }))
        << "the taken name was not told";
    BoxShown("creation-name-taken", SceneChild(CHAR_CREATE_CHILD_ERROR));
    ASSERT_TRUE(m_client.Until([] { return FrameIsEnabled(Road::SceneFrame()); })) << "the screen stayed disabled";
    // Its OK closes the error.
    ASSERT_TRUE(ClickOn([]() -> FrameId {
        const FrameId box = FrameGetChild(FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_ERROR), 0);
        return FrameGetChild(FrameGetChild(box, CTL_DIALOG_CHILD_PAGE), CTL_MESSAGE_BOX_CHILD_BTN_1);
    })) << "no OK on the error";
    ASSERT_TRUE(m_client.Until([] { return FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_ERROR) == 0; }))
        << "OK did not close the error";

    ASSERT_TRUE(askFor("Newcomer")) << "the second name could not be asked for";
    ASSERT_TRUE(m_peers->WorldEntered(AUTH_WAIT_MS)) << m_peers->GameFailure() << " / " << m_peers->AuthFailure();
    EXPECT_EQ((std::vector<std::u16string>{u"Taken Name", u"Newcomer"}), m_peers->Created());
    EXPECT_EQ(u"Newcomer", m_peers->SelectedName());
    ASSERT_TRUE(Road::WorldShown(m_client)) << "the created character did not enter the world";
    Screen("created-in-the-world");
}

// A map whose file is missing: the client tells the game server that the
// travel failed, logs it, and stays on the loading screen with the map's
// name, still drawing.
TEST_F(CRoadTest, AMapThatFailsToLoadIsToldToTheGameServer) {
    if (m_parent)
        return;
    ASSERT_TRUE(Road::WriteArchive(m_dir->File("VlmDemoStream.dat"), false));
    ASSERT_TRUE(PlayFromTheCharacterList(Road::CPeers::EGame::TRAVEL));
    ASSERT_TRUE(m_peers->MapFailed(AUTH_WAIT_MS)) << "no failure told: " << m_peers->GameFailure();
    bool created = true;
    uint32_t view = 0;
    ASSERT_TRUE(m_client.OnClient([&created, &view] {
        created = MapWorld()->IsMapCreated();
        view = Road::CurrentView();
    }));
    EXPECT_FALSE(created);
    EXPECT_EQ(VIEW_GAME_LOAD, view);
    const Picture failed = ScreenDrawn("map-failed", 0);
    EXPECT_GT(failed.CountUnlike(), 0u) << "the loading screen is blank";
    ScreenShows("map-failed", {{"loading bar", SceneChild(GAME_LOAD_CHILD_PROGRESS), 0.5}}, FRONT_END_BRIGHT_SHARE);
    EXPECT_TRUE(m_peers->JoinAuth()) << m_peers->AuthFailure();
}

// The line to the game server is lost in the world: the client leaves the
// game for the login page and says why in a box; the program then ends in
// order.
TEST_F(CRoadTest, ALostConnectionInTheWorldIsToldOnTheLoginPage) {
    if (m_parent)
        return;
    ASSERT_TRUE(PlayFromTheCharacterList(Road::CPeers::EGame::ENTER));
    ASSERT_TRUE(m_peers->WorldEntered(AUTH_WAIT_MS)) << m_peers->GameFailure();
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the world";
    m_peers->DropGame();
    ASSERT_TRUE(Road::LoginPageShown(m_client)) << "the lost game did not lead to the login page";
    ASSERT_TRUE(m_client.Until([] { return FrameGetChild(Road::RootFrame(), UI_ROOT_CHILD_DISCONNECT_ERROR) != 0; }))
        << "no word of the lost connection";
    BoxShown("connection-lost", RootChild(UI_ROOT_CHILD_DISCONNECT_ERROR));
    EXPECT_TRUE(m_peers->JoinAuth()) << m_peers->AuthFailure();
}

// Log Out clicked on the character list: the login page shows again with
// empty fields and takes input; the program then ends in order.
TEST_F(CRoadTest, LogOutFromTheCharacterListShowsTheLoginPageAgain) {
    if (m_parent)
        return;
    m_peers->AcceptAccountLogin(AUTH_WAIT_MS);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(m_peers->JoinAuth()) << m_peers->AuthFailure();
    int32_t x = 0, y = 0;
    ASSERT_TRUE(m_client.Until([&x, &y] {
        const FrameId button = FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_LOG_OUT);
        return button && FrameIsEnabled(button) && Road::FrameCenterPixel(button, &x, &y);
    })) << "no Log Out button";
    m_client.Click(x, y);
    ASSERT_TRUE(Road::LoginPageShown(m_client)) << "Log Out did not lead to the login page";
    ScreenShows("logged-out", {}, FRONT_END_BRIGHT_SHARE);
    // Nothing of the account is left in the fields (neither is remembered).
    std::u16string email, password;
    ASSERT_TRUE(m_client.OnClient([&email, &password] {
        email = Road::LoginFieldText(Ui::ACCOUNT_LOGIN_CHILD_EMAIL);
        password = Road::LoginFieldText(Ui::ACCOUNT_LOGIN_CHILD_PASSWORD);
    }));
    EXPECT_TRUE(email.empty());
    EXPECT_TRUE(password.empty()) << "the password outlived the log-out";
}

// A wrong password: the page says so, keeps the e-mail, and the right
// password then logs in.
TEST_F(CRoadTest, AWrongPasswordIsToldAndTheRightOneThenLogsIn) {
    if (m_parent)
        return;
    m_peers->AcceptAccountLogin(AUTH_WAIT_MS);
    std::mutex lock;
    std::vector<std::string> refusals;
    m_peers->Portal().SetRefusalNotice([&](const std::string& line) {
        std::lock_guard<std::mutex> hold(lock);
        refusals.push_back(line);
    });
    ASSERT_TRUE(m_client.Start(LaunchLine()));
    ASSERT_TRUE(Road::LoginPageShown(m_client));
    const std::string wrong = "wrong horse";
    ASSERT_TRUE(Road::LogIn(m_client, ROAD_EMAIL, wrong));
    ASSERT_TRUE(LoginFailureShown());
    {
        // The portal tells the refusal plainly, once, without the password.
        std::lock_guard<std::mutex> hold(lock);
        ASSERT_EQ(1u, refusals.size());
        EXPECT_NE(std::string::npos, refusals[0].find(std::string(ROAD_EMAIL) + " is refused: a wrong password"))
            << refusals[0];
        EXPECT_EQ(std::string::npos, refusals[0].find(wrong)) << refusals[0];
    }
    BoxShown("login-wrong-password", SceneChild(LOGIN_SCENE_CHILD_ERROR));
    // Below the box the page's controls look disabled while it is open.
    ExpectNoBackgroundBeside("login-wrong-password", BoxOf(SceneChild(LOGIN_SCENE_CHILD_ERROR)), 0.3);
    EXPECT_EQ(0u, m_peers->Portal().Logins());
    EXPECT_EQ(0u, m_peers->PortalRequests("RequestGameToken"));
    bool kept = false;
    ASSERT_TRUE(m_client.OnClient([&kept] { kept = Road::LoginFieldText(Ui::ACCOUNT_LOGIN_CHILD_EMAIL) == Wide(ROAD_EMAIL); }));
    EXPECT_TRUE(kept) << "the e-mail was lost";

    // The person closes the error's box with Enter; the password field has
    // the focus again and the person types it again.
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(m_client.Until([] {
        const FrameId scene = Road::SceneFrame();
        return scene && !FrameGetChild(scene, LOGIN_SCENE_CHILD_ERROR);
    })) << "the error's box did not close";
    for (size_t i = 0; i < wrong.size(); ++i)
        m_client.Press(SDLK_BACKSPACE);
    ASSERT_TRUE(m_client.Until([] { return Road::LoginFieldText(Ui::ACCOUNT_LOGIN_CHILD_PASSWORD).empty(); }));
    m_client.Type(ROAD_PASSWORD);
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::CharacterListShown(m_client)) << "the right password did not log in";
    EXPECT_TRUE(m_peers->JoinAuth()) << m_peers->AuthFailure();
    EXPECT_EQ(1u, m_peers->Portal().Logins());
    m_peers->Portal().SetRefusalNotice(nullptr);
}

// A portal that takes the connection and never answers: the portal
// transaction's time-out ends the log-in with its error and the page takes
// input again.
TEST_F(CRoadTest, APortalThatDoesNotAnswerEndsTheLogInWithItsError) {
    if (m_parent)
        return;
    TestSupport::CLoopbackListener silent;
    ASSERT_TRUE(m_client.Start(LaunchLine(silent.Port())));
    ASSERT_TRUE(Road::LoginPageShown(m_client));
    ASSERT_TRUE(Road::LogIn(m_client, ROAD_EMAIL, ROAD_PASSWORD));
    ASSERT_TRUE(LoginFailureShown(std::chrono::seconds(120))) << "no error for a portal that does not answer";
    BoxShown("login-no-answer", SceneChild(LOGIN_SCENE_CHILD_ERROR));
}

// The clock of the client's time-outs, moved on by a test.
uint32_t s_clockAheadMs;
uint32_t ClockAhead() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + s_clockAheadMs;
}

// An authentication server that takes the login (17) and never ends it (no
// 22, no 27): at the login's time-out the login page shows its error and
// the character list never comes.
TEST_F(CRoadTest, ALoginThatNeverEndsIsToldOnTheLoginPage) {
    if (m_parent)
        return;
    m_peers->AcceptLoginThenFallSilent(AUTH_WAIT_MS);
    s_clockAheadMs = 0;
    TimeSetTestClock(ClockAhead);
    ASSERT_TRUE(m_client.Start(LaunchLine()));
    ASSERT_TRUE(Road::LoginPageShown(m_client));
    ASSERT_TRUE(Road::LogIn(m_client, ROAD_EMAIL, ROAD_PASSWORD));
    ASSERT_TRUE(m_client.Until([this] { return m_peers->LoginAccepted(); })) << "the login was not accepted";
    s_clockAheadMs = Gc::GC_TRANS_TIMEOUT_MS + 1000;
    const bool told = LoginFailureShown();
    const uint32_t view = Road::CurrentView();
    TimeSetTestClock(nullptr);
    EXPECT_TRUE(told) << "no error for a login that never ends";
    EXPECT_EQ(VIEW_LOGIN, view);
    BoxShown("login-never-ends", SceneChild(LOGIN_SCENE_CHILD_ERROR));
}

// A damaged archive (a byte changed in every other 4 KiB): the client
// still starts, shows the login page and logs in. Whether the page's texts
// come through depends on which damaged blocks are read before the
// archive's repair gets to them, so the picture is kept, not judged.
TEST_F(CRoadTest, ADamagedArchiveLeavesTheClientUsable) {
    if (m_parent)
        return;
    m_missingDataAllowed = true;
    const std::string path = m_dir->File("VlmDemoStream.dat");
    FILE* file = fopen(path.c_str(), "r+b");
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(0, fseek(file, 0, SEEK_END));
    const long size = ftell(file);
    for (long at = 4096; at < size; at += 8192) {
        ASSERT_EQ(0, fseek(file, at, SEEK_SET));
        const int byte = fgetc(file);
        ASSERT_EQ(0, fseek(file, at, SEEK_SET));
        fputc(byte ^ 0xA5, file);
    }
    ASSERT_EQ(0, fclose(file));

    m_peers->AcceptAccountLogin(AUTH_WAIT_MS);
    ASSERT_TRUE(m_client.Start(LaunchLine()));
    ASSERT_TRUE(Road::LoginPageShown(m_client));
    ScreenDrawn("damaged-archive", 200);
    ASSERT_TRUE(Road::LogIn(m_client, ROAD_EMAIL, ROAD_PASSWORD));
    EXPECT_TRUE(Road::CharacterListShown(m_client)) << "no character list after the log-in";
    EXPECT_TRUE(m_peers->JoinAuth()) << m_peers->AuthFailure();
}

// No portal host in the settings or the launch line: the log-in fails at
// once, with nothing sent anywhere.
TEST_F(CRoadTest, NoPortalHostIsToldAtTheLogIn) {
    if (m_parent)
        return;
    ASSERT_TRUE(m_client.Start(LaunchLine(0)));
    ASSERT_TRUE(Road::LoginPageShown(m_client));
    ASSERT_TRUE(Road::LogIn(m_client, ROAD_EMAIL, ROAD_PASSWORD));
    ASSERT_TRUE(LoginFailureShown()) << "no error without a portal host";
    BoxShown("login-no-portal-host", SceneChild(LOGIN_SCENE_CHILD_ERROR));
    EXPECT_TRUE(m_peers->Portal().Requests().empty());
}

// Log Out on the character list ends both sessions: the authentication
// server hears the logout (12) once, and the portal its logout once.
TEST_F(CRoadTest, LogOutFromTheCharacterListEndsBothSessionsOnce) {
    if (m_parent)
        return;
    m_peers->AcceptLogInThenLogouts(AUTH_WAIT_MS);
    ASSERT_TRUE(StartAtTheCharacterList());
    int32_t x = 0, y = 0;
    ASSERT_TRUE(m_client.Until([&x, &y] {
        const FrameId button = FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_LOG_OUT);
        return button && FrameIsEnabled(button) && Road::FrameCenterPixel(button, &x, &y);
    })) << "no Log Out button";
    m_client.Click(x, y);
    ASSERT_TRUE(Road::LoginPageShown(m_client)) << "Log Out did not lead to the login page";
    ASSERT_TRUE(m_peers->JoinAuth()) << m_peers->AuthFailure();
    EXPECT_EQ(1u, m_peers->AuthLogouts());
    EXPECT_EQ(1u, m_peers->PortalRequests("LogoutMyClient"));
}

// An account whose log-in says it has not accepted the agreement (version
// 0) meets the agreement on the character list; its accept button works
// once the box is ticked. Accepting tells the authentication server the
// version accepted (1) and closes the dialog, and Play then enters the
// world.
TEST_F(CRoadTest, AcceptingTheAgreementOnTheCharacterListSendsItsVersionAndPlayGoesOn) {
    if (m_parent)
        return;
    m_peers->SetAgreementAccepted(0);
    m_peers->AcceptAgreementThenPlay(AUTH_WAIT_MS);
    m_peers->AcceptGameJoin(AUTH_WAIT_MS, Road::CPeers::EGame::ENTER);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(m_client.Until([] { return AgreementPart(EULA_CHILD_ACCEPT) != 0; })) << "no agreement dialog";
    bool acceptEnabled = true;
    ASSERT_TRUE(m_client.OnClient([&] { acceptEnabled = FrameIsEnabled(AgreementPart(EULA_CHILD_ACCEPT)); }));
    EXPECT_FALSE(acceptEnabled) << "the agreement can be accepted before its box is ticked";
    ScreenShows("agreement",
                {{"agreement's accept button", [] { return AgreementPart(EULA_CHILD_ACCEPT); }, 0.05},
                 {"agreement's box", [] { return AgreementPart(EULA_CHILD_CHECK); }, 0.05}});
    ASSERT_TRUE(ClickOn([] { return AgreementPart(EULA_CHILD_CHECK); })) << "no agreement box to tick";
    ASSERT_TRUE(ClickOn([] { return AgreementPart(EULA_CHILD_ACCEPT); })) << "ticking the box left accept disabled";
    EXPECT_TRUE(m_client.Until([this] { return m_peers->AgreementSent() >= 0 || !m_peers->AuthFailure().empty(); }));
    EXPECT_EQ(1, m_peers->AgreementSent()) << m_peers->AuthFailure();
    EXPECT_TRUE(m_client.Until([] { return FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_AGREEMENT) == 0; }))
        << "the agreement dialog stayed after it was accepted";
    EXPECT_EQ(VIEW_CHARACTER_SELECT, [this] {
        uint32_t view = 0;
        m_client.OnClient([&view] { view = Road::CurrentView(); });
        return view;
    }());

    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    EXPECT_TRUE(m_peers->GameJoined(AUTH_WAIT_MS)) << m_peers->GameFailure() << " / " << m_peers->AuthFailure();
    EXPECT_TRUE(m_peers->WorldEntered(AUTH_WAIT_MS)) << m_peers->GameFailure();
    EXPECT_TRUE(Road::WorldShown(m_client)) << "Play after the agreement did not enter the world";
    EXPECT_TRUE(m_peers->JoinAuth()) << m_peers->AuthFailure();
}

// Declining the agreement leaves the account: the login page, after the
// log-out at the authentication server.
TEST_F(CRoadTest, DecliningTheAgreementReturnsToTheLoginPage) {
    if (m_parent)
        return;
    m_peers->SetAgreementAccepted(0);
    m_peers->AcceptLogInThenLogouts(AUTH_WAIT_MS);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(ClickOn([] { return AgreementPart(EULA_CHILD_DECLINE); })) << "no agreement dialog to decline";
    ASSERT_TRUE(Road::LoginPageShown(m_client)) << "declining the agreement did not lead to the login page";
    ASSERT_TRUE(m_peers->JoinAuth()) << m_peers->AuthFailure();
    EXPECT_EQ(1u, m_peers->AuthLogouts());
}

// An authentication server that takes the connection and never answers:
// the log-in ends with the time-out's error, as for a silent portal.
TEST_F(CRoadTest, ASilentAuthenticationServerEndsTheLogInWithItsError) {
    if (m_parent)
        return;
    ASSERT_TRUE(m_client.Start(LaunchLine()));
    ASSERT_TRUE(Road::LoginPageShown(m_client));
    ASSERT_TRUE(Road::LogIn(m_client, ROAD_EMAIL, ROAD_PASSWORD));
    ASSERT_TRUE(LoginFailureShown(std::chrono::seconds(120))) << "no error for a silent authentication server";
    BoxShown("login-silent-auth", SceneChild(LOGIN_SCENE_CHILD_ERROR));
}

// A game server that takes the connection and never answers: the loading
// screen gives way to the login page with the join's error.
TEST_F(CRoadTest, ASilentGameServerEndsTheLoadWithItsError) {
    if (m_parent)
        return;
    m_peers->AcceptAccountLogin(AUTH_WAIT_MS, true);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(m_client.Until([] { return Road::CurrentView() == VIEW_GAME_LOAD; })) << "no loading screen";
    ASSERT_TRUE(m_client.Until(
        [] {
            return Road::CurrentView() == VIEW_LOGIN &&
                   (FrameGetChild(Road::RootFrame(), UI_ROOT_CHILD_DISCONNECT_ERROR) ||
                    FrameGetChild(Road::RootFrame(), UI_ROOT_CHILD_JOIN_ERROR));
        },
        std::chrono::seconds(120)))
        << "no error for a silent game server";
    BoxShown("load-silent-game", [] {
        const FrameId lost = FrameGetChild(Road::RootFrame(), UI_ROOT_CHILD_DISCONNECT_ERROR);
        return lost ? lost : FrameGetChild(Road::RootFrame(), UI_ROOT_CHILD_JOIN_ERROR);
    });
    EXPECT_TRUE(m_peers->JoinAuth()) << m_peers->AuthFailure();
}

}  // namespace

// The demo's hero is the client's to steer from the moment it enters: the
// forward key walks it clear of everyone standing round the start.
TEST_F(CRoadTest, TheDemoHeroWalksFromWhereItEnters) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    auto position = [this] {
        Point3f at{};
        m_client.OnClient([&at] {
            if (const CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter())
                if (Agent::IAgent* agent = character->GetAgent())
                    agent->GetPosition(&at);
        });
        return at;
    };
    const Point3f start = position();
    m_client.Hold(SDLK_w);
    const bool walked = m_client.Until([&] {
        const Point3f now = position();
        return std::hypot(now.x - start.x, now.y - start.y) > 200.0f;
    });
    m_client.Release(SDLK_w);
    EXPECT_TRUE(walked) << "the forward key did not walk the hero";
}

// The trading post and the store show the demo's own pages (served on
// loopback), each answered by the game through its page functions.
TEST_F(CRoadTest, TheTradingPostAndTheStoreShowTheirPages) {
    if (m_parent)
        return;
    ASSERT_TRUE(PlayFromTheCharacterList(Road::CPeers::EGame::ENTER));
    ASSERT_TRUE(m_peers->WorldEntered(AUTH_WAIT_MS)) << m_peers->GameFailure();
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the world";
    // Each page's header colour fills its band once the page is drawn.
    auto pageShown = [&](uint32_t header, const std::string& name) {
        Road::Picture picture;
        bool shown = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!shown && std::chrono::steady_clock::now() < end)
            shown = m_client.Capture(&picture) && picture.CountNear(header, 6) > 10000;
        Road::SaveScreen(picture, name);
        return shown;
    };
    ASSERT_TRUE(m_client.OnClient([] { UiGetDialogMgr()->OpenTradingPost(); }));
    EXPECT_TRUE(pageShown(0xFF6B4A22u, "trading-post")) << "the trading post shows no page";
    ASSERT_TRUE(m_client.OnClient([] { UiGetDialogMgr()->OpenCommerce(); }));
    EXPECT_TRUE(pageShown(0xFF24507Au, "store")) << "the store shows no page";
}

namespace {

// The game scene's party column.
constexpr int32_t GAMEPLAY_CHILD_PARTY = 19;

// A member of the party the column shows, as its entry has it: the user's
// character name, the name and level the entry shows, whether its portrait
// shows the user, and the health its bar draws (the combat tracker's share
// for the character the column matched the user with) beside the share
// that character has; for the client thread.
struct PartyEntry {
    bool listed = false;
    std::u16string name;
    std::u16string shownName;
    uint32_t level = 0;
    bool portrait = false;
    bool bar = false;
    float barHealth = -1.0f;
    float health = -1.0f;
};

FrameId PartyFrame() {
    return FrameGetChild(FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_PARTY), Ui::Party::CPartyRoot::CHILD_PARTY);
}

// The member of the party whose character is that agent's, and its entry.
PortalClient::IUser* PartyMember(uint32_t agentId, FrameId* entry) {
    *entry = 0;
    const FrameId frame = PartyFrame();
    const auto* party = Ui::Party::CPartyFrame::FromFrameId(frame);
    PortalClient::IChannel* channel = party ? party->GetChannel() : nullptr;
    uint32_t cursor = 0;
    while (PortalClient::IUser* user = channel ? channel->EnumMembers(&cursor) : nullptr) {
        const CharClient::ICharacter* character = Ui::Party::PartyUserCharacter(user);
        const int32_t code = party->GetEntryCode(user);
        if (!code || !character || character->GetAgentId() != agentId)
            continue;
        *entry = CtlFrameListGetItemFrameId(FrameGetChild(frame, Ui::Party::CPartyFrame::CHILD_LIST), code);
        return *entry ? user : nullptr;
    }
    return nullptr;
}

FrameId PartyEntryFrame(uint32_t agentId) {
    FrameId entry = 0;
    PartyMember(agentId, &entry);
    return entry;
}

PartyEntry PartyEntryOf(uint32_t agentId) {
    PartyEntry entry;
    FrameId self = 0;
    PortalClient::IUser* user = PartyMember(agentId, &self);
    if (!user)
        return entry;
    entry.listed = true;
    entry.name = user->GetCharacterName() ? user->GetCharacterName() : u"";
    const wchar* shown = Ui::Party::PartyUserName(user);
    entry.shownName = shown ? shown : u"";
    entry.level = user->GetLevel();
    const auto* portrait =
        Ui::Party::CPortraitFrame::FromFrameId(FrameGetChild(self, Ui::Party::CMemberFrame::CHILD_PORTRAIT));
    entry.portrait = portrait && portrait->GetUser() == user;
    entry.bar = FrameGetChild(self, Ui::Party::CMemberFrame::CHILD_HEALTH) != 0;
    if (const Ui::CCombatTracker* tracker = UiGetCombatTracker())
        entry.barHealth = tracker->GetHealthRatio(Ui::Party::PartyUserCharacter(user)->GetAgentId());
    const CharClient::CCharacter* character = CharClientContext()->CharacterFind(agentId);
    const CharClient::CHealth* health = character ? character->GetHealth() : nullptr;
    if (health && health->GetMaxValue() > 0.0f)
        entry.health = health->GetCurrentValue() / health->GetMaxValue();
    return entry;
}

}  // namespace

// The demo's hero leads a party with Brin: the party column lists him
// with his name and level, his portrait, and a bar that shows his
// character's health (he comes back hurt), drawn over the world.
// A person in the world is picked by a click on the chest, as a wolf is
// anywhere on it: the vendor, in view where the hero enters; the other
// players have the hero's body.
TEST_F(CRoadTest, TheDemoVendorIsPickedByTheChestAndPlayersHaveTheHerosBody) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    struct Person {
        const char* name;
        uint32_t agentId;
        float chest;  // units above the feet
    };
    const Person people[] = {{"vendor", Demo::VENDOR_AGENT, 0.8f * Road::ROAD_VENDOR_HEIGHT}};
    for (const Person& person : people) {
        SCOPED_TRACE(person.name);
        const uint32_t id = person.agentId;
        auto hovered = [id] {
            Agent::IAgent* hover = AgentSelectionContext()->GetHoverSelection();
            return hover && hover->GetAgentId() == id;
        };
        auto targeted = [id] {
            Agent::IAgent* locked = AgentSelectionContext()->GetLockedSelection();
            return locked && locked->GetAgentId() == id;
        };
        // The camera settles after the entry: the chest's point is taken
        // again for each try.
        bool picked = false, locked = false;
        for (int attempt = 0; attempt < 10 && !locked; ++attempt) {
            int32_t x = 0, y = 0;
            bool placed = false;
            m_client.OnClient([&] {
                CharClient::CCharacter* character = CharClientContext()->CharacterFind(id);
                Agent::IAgent* agent = character ? character->GetAgent() : nullptr;
                IWorldView* view = WorldViewFind();
                Road::PixelRect scene;
                if (!agent || !view || !Road::FramePixelRect(Road::SceneFrame(), &scene))
                    return;
                Point3f feet{};
                agent->GetPosition(&feet);
                Vec2 ndc{};
                float depth = 0.0f;
                // Up is towards smaller z.
                view->ProjectToScreen(Vec3{feet.x, feet.y, feet.z - person.chest}, &ndc, &depth);
                x = scene.x0 + static_cast<int32_t>((ndc.x + 1.0f) * 0.5f * static_cast<float>(scene.x1 - scene.x0));
                y = scene.y0 + static_cast<int32_t>((1.0f - ndc.y) * 0.5f * static_cast<float>(scene.y1 - scene.y0));
                placed = depth > 0.0f && x > scene.x0 && x < scene.x1 && y > scene.y0 && y < scene.y1;
            });
            if (!placed) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                continue;
            }
            m_client.MoveTo(x, y);
            if (!m_client.Until(hovered, std::chrono::seconds(1)))
                continue;
            picked = true;
            m_client.Click(x, y);
            locked = m_client.Until(targeted, std::chrono::seconds(2));
        }
        EXPECT_TRUE(picked) << "the pointer on the chest does not pick them";
        EXPECT_TRUE(locked) << "a click on the chest does not target them";
    }
    for (const uint32_t player : {Demo::OTHER_AGENT, Demo::PARTY_AGENT}) {
        float height = 0.0f;
        m_client.OnClient([&] {
            CharClient::CCharacter* character = CharClientContext()->CharacterFind(player);
            if (Agent::IAgent* agent = character ? character->GetAgent() : nullptr)
                height = agent->GetHeight();
        });
        EXPECT_FLOAT_EQ(Road::ROAD_HERO_HEIGHT, height) << "player agent " << player;
    }
}

TEST_F(CRoadTest, TheDemoPartyShowsBrinWithHisCharactersHealth) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    PartyEntry brin;
    const bool shown = m_client.Until([&] {
        brin = PartyEntryOf(Demo::PARTY_AGENT);
        return brin.listed && brin.level && std::fabs(brin.health - Demo::PARTY_HEALTH_SHARE) < 0.02f;
    });
    ASSERT_TRUE(brin.listed) << "the party column does not list Brin";
    EXPECT_TRUE(shown) << "Brin's character has " << brin.health << " of his health";
    EXPECT_EQ(std::u16string(Demo::PARTY_NAME), brin.name);
    EXPECT_NE(std::u16string::npos, brin.shownName.find(Demo::PARTY_NAME)) << "the column names him otherwise";
    EXPECT_EQ(12u, brin.level);
    EXPECT_TRUE(brin.portrait) << "no portrait of Brin";
    EXPECT_TRUE(brin.bar) << "no health bar for Brin";
    EXPECT_NEAR(brin.health, brin.barHealth, 0.02f) << "the bar does not follow his character's health";
    // The hero leads the party, and its portal user is its player's.
    bool leads = false, heroMatched = false;
    ASSERT_TRUE(m_client.OnClient([&] {
        const auto* party = Ui::Party::CPartyFrame::FromFrameId(PartyFrame());
        PortalClient::IChannel* channel = party ? party->GetChannel() : nullptr;
        PortalClient::IUser* hero = PortalModelContext()->GetClientUser();
        leads = channel && channel->IsClientMember() && hero &&
                hero->GetChannelRole(channel) == PortalClient::PORTAL_CHANNEL_ROLE_ADMIN;
        const CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
        heroMatched = hero && PortalModelContext()->FindUserByPlayer(player) == hero;
    }));
    EXPECT_TRUE(leads) << "the hero does not lead the party";
    EXPECT_TRUE(heroMatched) << "the hero's player is not its portal user";
    // Brin's entry is drawn over the world: unlike the world without the
    // party column, and his bar is.
    const Picture noParty = CaptureWithout(SceneChild(GAMEPLAY_CHILD_PARTY));
    const auto entry = [] { return PartyEntryFrame(Demo::PARTY_AGENT); };
    const auto bar = [entry] { return FrameGetChild(entry(), Ui::Party::CMemberFrame::CHILD_HEALTH); };
    ScreenShows("demo-party", {{"party member", entry, 0.3, &noParty}, {"party member's bar", bar, 0.5, &noParty}});

    // A line the hero says in the party comes back to it from the party.
    auto partyLineHeard = [] {
        ChatClient::IChannel* party = ChatClientContext()->GetStaticChannel(CHAT_CHANNEL_PARTY);
        for (uint32_t i = 0; party && i < party->GetLineCount(); ++i) {
            const wchar* text = party->GetLine(i).text;
            if (text && std::u16string(text).find(u"Follow me & stay close") != std::u16string::npos)
                return true;
        }
        return false;
    };
    int32_t sent = -1;
    ASSERT_TRUE(m_client.OnClient([&] {
        if (ChatClient::IChannel* party = ChatClientContext()->GetStaticChannel(CHAT_CHANNEL_PARTY))
            sent = party->Send(u"Follow me & stay close");
    }));
    EXPECT_NE(-1, sent) << "no party chat";
    EXPECT_TRUE(m_client.Until(partyLineHeard)) << "the party's line did not come back";

    // Brin selected and called with Ctrl+T: the party's called-target line
    // names him, his name shown as text.
    uint32_t linesBefore = 0;
    ASSERT_TRUE(m_client.OnClient([&linesBefore] {
        AgentSelectionContext()->SetLockedSelection(AgentGet(Demo::PARTY_AGENT));
        linesBefore = ChatClientContext()->GetStaticChannel(CHAT_CHANNEL_PARTY)->GetLineCount();
    }));
    SDL_SetModState(KMOD_LCTRL);
    m_client.Press(SDLK_t);
    m_client.OnClient([] {});
    SDL_SetModState(KMOD_NONE);
    EXPECT_TRUE(m_client.Until([linesBefore] {
        ChatClient::IChannel* party = ChatClientContext()->GetStaticChannel(CHAT_CHANNEL_PARTY);
        for (uint32_t i = linesBefore; party && i < party->GetLineCount(); ++i) {
            const wchar* text = party->GetLine(i).text;
            if (text && std::u16string(text).find(Demo::PARTY_NAME) != std::u16string::npos)
                return true;
        }
        return false;
    })) << "calling Brin put no line naming him in the party chat";

    // The hero asks to leave: the demo's portal serves no change of the
    // party and answers so; the party stays as it was.
    struct CResult final : PortalClient::IContextNotify {
        uint32_t request = 0;
        bool answered = false;
        uint32_t error = 0;
        void OnRequestResult(uint32_t requestId, const ClientErrInfo& result) override {
            if (requestId && requestId == request) {
                answered = true;
                error = result.error;
            }
        }
    } leave;
    ASSERT_TRUE(m_client.OnClient([&] {
        PortalModelContext()->AddNotify(&leave);
        if (PortalClient::IChannel* party = PortalModelContext()->GetPartyChannel())
            leave.request = party->Leave();
    }));
    EXPECT_NE(0u, leave.request) << "no party to leave";
    EXPECT_TRUE(m_client.Until([&] { return leave.answered; })) << "the leave was not answered";
    EXPECT_NE(0u, leave.error) << "the leave was answered as done";
    EXPECT_TRUE(m_client.OnClient([&] {
        PortalModelContext()->RemoveNotify(&leave);
        brin = PartyEntryOf(Demo::PARTY_AGENT);
    }));
    EXPECT_TRUE(brin.listed) << "Brin left the column with the refused leave";
}

// A device reset (the window made narrower and then as wide again) draws
// the party member's portrait again as it was before.
TEST_F(CRoadTest, ThePartyPortraitLooksTheSameAfterADeviceReset) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    const auto image = [] {
        const FrameId portrait =
            FrameGetChild(PartyEntryFrame(Demo::PARTY_AGENT), Ui::Party::CMemberFrame::CHILD_PORTRAIT);
        return FrameGetChild(portrait, Ui::Party::CPortraitFrame::CHILD_IMAGE);
    };
    Road::PixelRect rect;
    ASSERT_TRUE(m_client.Until([&] {
        return image() && FrameIsShown(image()) && FrameGetEffectiveOpacity(image()) > 0.99f &&
               Road::FramePixelRect(image(), &rect);
    })) << "no portrait image in Brin's entry, or it has not faded in";
    Picture before;
    double drawn = 0;
    ASSERT_TRUE(Settled(&before, rect, [&](const Picture& p) { return (drawn = p.ShareUnlikeSurround(rect)) > 0.3; }))
        << "Brin's portrait is not drawn: " << drawn;
    uint32_t resets = 0, mode = 0, width = 0;
    ASSERT_TRUE(m_client.OnClient([&] {
        resets = GrGetDeviceResetCount();
        mode = GrGetMode();
        width = GrGetModeMetric(mode, GR_METRIC_WIDTH);
        GrSetModeMetricEx(mode, GR_METRIC_WIDTH, width - 64, 1);
    }));
    ASSERT_TRUE(m_client.Until([&] { return GrGetDeviceResetCount() > resets; })) << "the device was not reset";
    ASSERT_TRUE(m_client.OnClient([&] { GrSetModeMetricEx(mode, GR_METRIC_WIDTH, width, 1); }));
    ASSERT_TRUE(m_client.Until([&] { return GrGetDeviceResetCount() > resets + 1; })) << "the device was not reset again";
    Picture after;
    double differing = 1;
    EXPECT_TRUE(Settled(&after, rect, [&](const Picture& p) {
        return p.width == before.width && (differing = p.ShareDiffering(before, rect)) < 0.1;
    })) << differing << " of the portrait differs from before the reset";
    Road::SaveScreen(before, "portrait-before-reset");
    Road::SaveScreen(after, "portrait-after-reset");
}

// Cato, the demo's other player, answers the hero's whisper through the
// portal.
TEST_F(CRoadTest, CatoAnswersTheDemoHerosWhisper) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    ASSERT_TRUE(m_client.OnClient([] { ChatClientContext()->SendWhisper(Demo::OTHER_NAME, u"Any wolves about?"); }));
    EXPECT_TRUE(m_client.Until([] {
        ChatClient::IChannel* whisper = ChatClientContext()->GetLastWhisperChannel();
        for (uint32_t i = 0; whisper && i < whisper->GetLineCount(); ++i) {
            const wchar* text = whisper->GetLine(i).text;
            if (text && std::u16string(text).find(u"wolves! Later") != std::u16string::npos)
                return true;
        }
        return false;
    })) << "Cato did not answer the whisper";
    // The hero's own line says it went to Cato: it holds the link to him.
    std::u16string sent, cato;
    EXPECT_TRUE(m_client.OnClient([&sent, &cato] {
        Guid id;
        TStrBuf<wchar> link;
        if (StrParseGuid("C3C2C1C0-C5C4-C7C6-C8C9-CACBCCCDCECF", &id) && DataLinkEncodeUser(&link, Demo::OTHER_NAME, id))
            cato = link.Str();
        ChatClient::IChannel* whisper = ChatClientContext()->GetLastWhisperChannel();
        for (uint32_t i = 0; whisper && i < whisper->GetLineCount(); ++i)
            if (const wchar* text = whisper->GetLine(i).text; text && std::u16string(text).find(u"Any wolves") != std::u16string::npos)
                sent = text;
    }));
    ASSERT_FALSE(cato.empty());
    EXPECT_NE(std::u16string::npos, sent.find(cato)) << "the sent whisper does not name Cato";
}

// A whisper typed in the chat and given up with Escape: the whisper's name
// field goes and the client plays on.
TEST_F(CRoadTest, EscapeFromATypedWhisperLeavesTheChatUsable) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(m_client.Until([] { return SDL_IsTextInputActive() == SDL_TRUE; })) << "Enter opened no chat line";
    m_client.Type("/w Cato Reed hi");
    m_client.OnClient([] {});
    m_client.Press(SDLK_ESCAPE);
    for (int pass = 0; pass < 5; ++pass)
        ASSERT_TRUE(m_client.OnClient([] {})) << "the client stopped answering";
    uint32_t view = 0;
    ASSERT_TRUE(m_client.OnClient([&view] { view = Road::CurrentView(); }));
    EXPECT_EQ(static_cast<uint32_t>(VIEW_GAMEPLAY), view);
}

// Random play: seeded input as a restless person gives it (the README's
// keys, clicks and right-clicks on what the screen shows and anywhere,
// drags, chat lines, now and then a log-out and a log-in again) for a while
// in the demo world. No input ends the client: an assertion or a sanitizer
// report ends this test's process. VL_ROAD_PLAY_SEED chooses the seed (1)
// and VL_ROAD_PLAY_ACTIONS the count of actions (90): the same seed gives
// the same input on any machine. VL_ROAD_PLAY_SECONDS plays for that long
// in place of a count, for long runs by hand.
TEST_F(CRoadTest, SeededRandomPlayEndsNoClient) {
    if (m_parent)
        return;
    const char* seedText = getenv("VL_ROAD_PLAY_SEED");
    const char* actionsText = getenv("VL_ROAD_PLAY_ACTIONS");
    const char* secondsText = getenv("VL_ROAD_PLAY_SECONDS");
    const uint32_t seed = seedText ? static_cast<uint32_t>(strtoul(seedText, nullptr, 10)) : 1;
    const uint32_t count = actionsText ? static_cast<uint32_t>(strtoul(actionsText, nullptr, 10)) : 90;
    const int32_t seconds = secondsText ? atoi(secondsText) : 0;
    if (seconds > 0)
        fprintf(stderr, "Random play: seed %u, %d s\n", seed, seconds);
    else
        fprintf(stderr, "Random play: seed %u, %u actions\n", seed, count);
    // It looks for what ends the client; chance takes it to screens whose
    // words the walks through the windows check.
    m_missingDataAllowed = true;
    std::mt19937 random(seed);
    const auto below = [&random](uint32_t n) { return n ? static_cast<uint32_t>(random() % n) : 0; };

    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    Picture first;
    ASSERT_TRUE(m_client.Capture(&first));
    const int32_t width = static_cast<int32_t>(first.width), height = static_cast<int32_t>(first.height);

    // What a hand can reach: the shown frames laid out on the window; and
    // what it keeps away from, the ways the client is asked to end.
    std::vector<Road::PixelRect> avoid, entries;
    const auto reachable = [&] {
        std::vector<Road::PixelRect> rects;
        avoid.clear();
        entries.clear();
        m_client.OnClient([&] {
            std::vector<FrameId> open = {Road::RootFrame()};
            FrameChildInfo children[256];
            while (!open.empty()) {
                const FrameId frame = open.back();
                open.pop_back();
                Road::PixelRect rect;
                if (AsksTheClientToEnd(frame) && Road::FramePixelRect(frame, &rect)) {
                    avoid.push_back(rect);
                    continue;
                }
                if (frame != Road::RootFrame() && FrameIsVisible(frame) && Road::FramePixelRect(frame, &rect) &&
                    rect.x1 > 0 && rect.y1 > 0 && rect.x0 < width && rect.y0 < height) {
                    rects.push_back(rect);
                    if (FrameHasClass(frame, UiContextMenuEntryProc))
                        entries.push_back(rect);
                }
                const uint32_t count = FrameGetChildInfos(frame, FRAME_REL_FIRST_CREATED, children, 256);
                for (uint32_t i = 0; i < std::min(count, 256u); ++i)
                    if (children[i].shown)
                        open.push_back(children[i].id);
            }
        });
        return rects;
    };
    const auto pointIn = [&](const Road::PixelRect& r, int32_t* x, int32_t* y) {
        const int32_t x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
        const int32_t x1 = std::min(r.x1, width), y1 = std::min(r.y1, height);
        *x = x0 + static_cast<int32_t>(below(static_cast<uint32_t>(std::max(1, x1 - x0))));
        *y = y0 + static_cast<int32_t>(below(static_cast<uint32_t>(std::max(1, y1 - y0))));
    };
    // Laid out once for each action; a drag's two ends share it.
    std::vector<Road::PixelRect> rects;
    const auto anyPoint = [&](int32_t* x, int32_t* y) {
        const auto avoided = [&] {
            for (const Road::PixelRect& r : avoid)
                if (*x >= r.x0 - 4 && *x < r.x1 + 4 && *y >= r.y0 - 4 && *y < r.y1 + 4)
                    return true;
            return false;
        };
        do {
            // An open menu is what a person chooses from next.
            if (!entries.empty() && below(4) != 0) {
                fprintf(stderr, "play: a menu of %zu entries\n", entries.size());
                pointIn(entries[below(static_cast<uint32_t>(entries.size()))], x, y);
            } else if (rects.empty() || below(4) == 0) {
                *x = static_cast<int32_t>(below(static_cast<uint32_t>(width)));
                *y = static_cast<int32_t>(below(static_cast<uint32_t>(height)));
            } else {
                pointIn(rects[below(static_cast<uint32_t>(rects.size()))], x, y);
            }
        } while (avoided());
    };
    // From the login page or the character list back into the world; the
    // screens on the way may be left as they are when a step fails.
    const auto backIntoTheWorld = [&](uint32_t now) {
        if (now == VIEW_LOGIN && Road::LoginPageShown(m_client)) {
            // Over whatever the play typed into the fields before.
            m_client.OnClient([] {
                CtlEditSetText(Road::LoginField(Ui::ACCOUNT_LOGIN_CHILD_PASSWORD), u"");
                CtlEditSetText(Road::LoginField(Ui::ACCOUNT_LOGIN_CHILD_EMAIL), u"");
                FrameSetFocus(Road::LoginField(Ui::ACCOUNT_LOGIN_CHILD_EMAIL));
            });
            Road::LogIn(m_client, ROAD_EMAIL, ROAD_PASSWORD);
        }
        else if (now == VIEW_CHARACTER_SELECT) {
            // With an empty slot chosen Play stays off: the hand picks the
            // first character, as a person would, rather than wait on it.
            int32_t cx = 0, cy = 0;
            bool entry = false;
            if (!Road::PlayEnabled(m_client, std::chrono::seconds(2)) &&
                m_client.OnClient([&] { entry = Road::FrameCenterPixel(CharacterEntry(), &cx, &cy); }) && entry)
                m_client.Click(cx, cy);
            if (Road::PlayEnabled(m_client, std::chrono::seconds(2)))
                m_client.Press(SDLK_RETURN);
        }
    };
    const int32_t keys[] = {SDLK_TAB, SDLK_1,      SDLK_2,        SDLK_3,      SDLK_4,      SDLK_5,
                            SDLK_6,   SDLK_t,      SDLK_i,        SDLK_h,      SDLK_m,      SDLK_f,
                            SDLK_ESCAPE, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_SPACE, SDLK_BACKSPACE};
    const int32_t walks[] = {SDLK_w, SDLK_a, SDLK_s, SDLK_d};
    const char* lines[] = {"hello", "/w Cato Reed hi", "<b>bold</b> [x] {y}", "%s%n\\", ""};
    uint32_t actions = 0, logouts = 0, shown = VIEW_GAMEPLAY;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (seconds > 0 ? std::chrono::steady_clock::now() < end : actions < count) {
        ++actions;
        int32_t x = 0, y = 0;
        const uint32_t pick = below(100);
        if (pick < 50)
            rects = reachable();
        if (pick < 25) {
            anyPoint(&x, &y);
            fprintf(stderr, "play %u: click %d %d\n", actions, x, y);
            m_client.Click(x, y);
        } else if (pick < 37) {
            anyPoint(&x, &y);
            fprintf(stderr, "play %u: right-click %d %d\n", actions, x, y);
            m_client.ClickButton(x, y, SDL_BUTTON_RIGHT);
        } else if (pick < 45) {
            int32_t x1 = 0, y1 = 0;
            anyPoint(&x, &y);
            anyPoint(&x1, &y1);
            fprintf(stderr, "play %u: drag %d %d to %d %d\n", actions, x, y, x1, y1);
            m_client.Drag(x, y, x1, y1);
        } else if (pick < 50) {
            anyPoint(&x, &y);
            m_client.MoveTo(x, y);
        } else if (pick < 80) {
            const int32_t key = keys[below(sizeof(keys) / sizeof(keys[0]))];
            fprintf(stderr, "play %u: key %s\n", actions, SDL_GetKeyName(key));
            m_client.Press(key);
        } else if (pick < 88) {
            const int32_t key = walks[below(4)];
            fprintf(stderr, "play %u: walk %s\n", actions, SDL_GetKeyName(key));
            m_client.Hold(key);
            for (uint32_t pass = below(20); pass > 0; --pass)
                m_client.OnClient([] {});
            m_client.Release(key);
        } else if (pick < 92) {
            const int32_t key = below(2) ? SDLK_t : SDLK_a;
            fprintf(stderr, "play %u: ctrl+%s\n", actions, SDL_GetKeyName(key));
            // The key events carry the modifier state SDL keeps.
            SDL_SetModState(KMOD_LCTRL);
            m_client.Press(key);
            m_client.OnClient([] {});
            SDL_SetModState(KMOD_NONE);
        } else if (pick < 97) {
            m_client.Press(SDLK_RETURN);
            m_client.OnClient([] {});
            const char* line = lines[below(sizeof(lines) / sizeof(lines[0]))];
            fprintf(stderr, "play %u: chat \"%s\"\n", actions, line);
            m_client.Type(line);
            m_client.Press(below(3) ? SDLK_RETURN : SDLK_ESCAPE);
        } else if (pick < 99) {
            // Log out through the game menu when it can be reached, and in.
            fprintf(stderr, "play %u: log out\n", actions);
            // Escape closes the window on top, and with none opens the menu.
            for (int i = 0; i < 6 && !m_client.Until([] { return GameMenuPage() != 0; }, std::chrono::milliseconds(300));
                 ++i)
                m_client.Press(SDLK_ESCAPE);
            int32_t bx = 0, by = 0;
            if (m_client.Until(
                    [&] {
                        const FrameId button = FrameGetChild(GameMenuPage(), GAME_MENU_CHILD_LOG_OUT);
                        return button && FrameIsEnabled(button) && Road::FrameCenterPixel(button, &bx, &by);
                    },
                    std::chrono::seconds(2))) {
                m_client.Click(bx, by);
                const auto yes = BoxPart([] { return FrameGetChild(GameMenuPage(), GAME_MENU_CHILD_LOG_OUT_BOX); },
                                         CTL_MESSAGE_BOX_CHILD_BTN_1);
                if (m_client.Until([&] { return yes() && Road::FrameCenterPixel(yes(), &bx, &by); },
                                   std::chrono::seconds(5))) {
                    m_client.Click(bx, by);
                    ++logouts;
                }
            }
        }
        // Each action gets a pass of its own; off the world, the way back in.
        uint32_t now = 0;
        ASSERT_TRUE(m_client.OnClient([&now] { now = Road::CurrentView(); }))
            << "the client stopped answering after " << actions << " actions"
            << (EventIsExitRequested() ? " (it was asked to end: a way out the hand does not avoid)" : "");
        if (now != shown)
            fprintf(stderr, "play %u: view %u\n", actions, now);
        shown = now;
        if (now != VIEW_GAMEPLAY && below(4) == 0)
            backIntoTheWorld(now);
    }
    fprintf(stderr, "Random play: %u actions, %u log-outs\n", actions, logouts);
    EXPECT_TRUE(m_client.OnClient([] {})) << "the client stopped answering";
}

// The sound the client mixes, read back from its WAV output: 16-bit
// stereo frames after a 44-byte header.
namespace {

constexpr size_t WAV_HEADER_BYTES = 44;
// Above what the mix's rounding gives when nothing plays.
constexpr int32_t HEARD_LEVEL = 300;
// A quarter of a second of stereo samples at the mix's 48 kHz.
constexpr size_t QUIET_SAMPLES = 24000;

std::vector<int16_t> WrittenSamples(const std::string& path) {
    std::vector<int16_t> samples;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return samples;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    for (size_t n; (n = fread(block, 1, sizeof(block), file)) > 0;)
        bytes.insert(bytes.end(), block, block + n);
    fclose(file);
    for (size_t at = WAV_HEADER_BYTES; at + 1 < bytes.size(); at += 2)
        samples.push_back(static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8));
    return samples;
}

bool HeardFrom(const std::vector<int16_t>& samples, size_t from) {
    for (size_t i = from; i < samples.size(); ++i)
        if (std::abs(static_cast<int32_t>(samples[i])) > HEARD_LEVEL)
            return true;
    return false;
}

class CRoadSoundTest : public CRoadTest {
protected:
    void SetUp() override {
        CRoadTest::SetUp();
        if (m_parent)
            return;
        m_wav = m_dir->File("mix.wav");
        AudioDeviceSetOutput(Audio::DEVICE_OUTPUT_WAV, m_wav.c_str());
    }
    void TearDown() override {
        CRoadTest::TearDown();
        AudioDeviceSetOutput(Audio::DEVICE_OUTPUT_SDL);
    }
    // The client on the demo's own launch line (in a window, as the road's
    // screens need, and with its sound) with the given switches before it.
    bool StartHeard(const std::string& switches) {
        return m_client.Start(Wide("-windowed " + switches + m_peers->LaunchLine())) && Road::LoginPageShown(m_client);
    }
    // Waits until the mix has been quiet for a quarter of a second; the
    // count of samples written by then, or 0 when it never is.
    size_t QuietNow() {
        size_t mark = 0;
        m_client.Until([&] {
            const std::vector<int16_t> samples = WrittenSamples(m_wav);
            if (samples.size() < QUIET_SAMPLES || HeardFrom(samples, samples.size() - QUIET_SAMPLES))
                return false;
            mark = samples.size();
            return true;
        });
        return mark;
    }
    // Waits until something above silence is written after the mark.
    bool HeardAfter(size_t mark) {
        return m_client.Until([&] { return HeardFrom(WrittenSamples(m_wav), mark); });
    }
    std::string m_wav;
};

}  // namespace

// The demo's servers hand the client a line that leaves window and sound
// to the person; the road adds its own switches, and its client runs in a
// window without sound.
TEST_F(CRoadTest, TheDemosLaunchLineLeavesWindowAndSoundWhileTheRoadsClientIsSilentAndWindowed) {
    if (m_parent)
        return;
    const std::string demo = m_peers->LaunchLine();
    EXPECT_EQ(std::string::npos, demo.find("-windowed")) << demo;
    EXPECT_EQ(std::string::npos, demo.find("-nosound")) << demo;
    ASSERT_TRUE(m_client.Start(LaunchLine()));
    ASSERT_TRUE(Road::LoginPageShown(m_client));
    uint32_t windowed = 0, silent = 0;
    int audio = -1;
    ASSERT_TRUE(m_client.OnClient([&] {
        windowed = ParamGetFlag(PARAM_FLAG_WINDOWED);
        silent = ParamGetFlag(PARAM_FLAG_NOSOUND);
        audio = AudioContext()->IsInitialized();
    }));
    EXPECT_EQ(1u, windowed);
    EXPECT_EQ(1u, silent);
    EXPECT_EQ(0, audio) << "the road's client started its sound";
    EXPECT_EQ(1u, m_log->Count("Sound: off, as -nosound asks")) << "the log does not say the sound is off";
}

// Without -windowed the demo's client takes the whole screen.
TEST_F(CRoadTest, TheDemoWithoutWindowedStartsFullScreen) {
    if (m_parent)
        return;
    ASSERT_TRUE(m_client.Start(Wide("-nosound " + m_peers->LaunchLine())));
    ASSERT_TRUE(Road::LoginPageShown(m_client));
    uint32_t mode = GR_MODE_HIDDEN, windowed = 1, width = 0, height = 0;
    ASSERT_TRUE(m_client.OnClient([&] {
        mode = GrGetMode();
        windowed = ParamGetFlag(PARAM_FLAG_WINDOWED);
        width = GrGetMetric(GR_METRIC_WIDTH);
        height = GrGetMetric(GR_METRIC_HEIGHT);
    }));
    EXPECT_EQ(0u, windowed);
    EXPECT_EQ(GR_MODE_FULLSCREEN, mode);
    // The offscreen display lists no sized mode: the screen is its desktop's
    // size, large enough for the render targets drawn with its depth buffer.
    EXPECT_GE(width, 640u);
    EXPECT_GE(height, 480u);
}

// On the login page the menu music plays from the demo's data and reaches
// the output.
TEST_F(CRoadSoundTest, TheLoginPagePlaysTheMenuMusic) {
    if (m_parent)
        return;
    ASSERT_TRUE(StartHeard(""));
    EXPECT_TRUE(m_client.Until([] { return AudioContext()->IsInitialized() && AudioContext()->IsMusicPlaying(); }))
        << "no music plays";
    EXPECT_TRUE(HeardAfter(0)) << "nothing above silence reached the output";
}

// Without the music the login page falls quiet once it is filled in; a
// click on its Log In button is heard.
TEST_F(CRoadSoundTest, AButtonClickIsHeard) {
    if (m_parent)
        return;
    ASSERT_TRUE(StartHeard("-nomusic "));
    int32_t x = 0, y = 0;
    ASSERT_TRUE(m_client.Until([&] { return Road::FrameCenterPixel(Road::LoginField(Ui::ACCOUNT_LOGIN_CHILD_EMAIL), &x, &y); }));
    m_client.Click(x, y);
    m_client.Type(ROAD_EMAIL);
    m_client.Press(SDLK_TAB);
    m_client.Type(ROAD_PASSWORD);
    ASSERT_TRUE(m_client.Until([] { return !Road::LoginFieldText(Ui::ACCOUNT_LOGIN_CHILD_PASSWORD).empty(); }));
    const size_t quiet = QuietNow();
    ASSERT_NE(0u, quiet) << "the login page never fell quiet";
    ASSERT_TRUE(ClickOn(LoginPart(Ui::ACCOUNT_LOGIN_CHILD_LOGIN))) << "no Log In button to click";
    EXPECT_TRUE(HeardAfter(quiet)) << "the click was not heard";
}

// In the world, once it has fallen quiet, the mix is heard again while the
// person walks. What is heard is not told apart: a wolf's growl passes too.
TEST_F(CRoadSoundTest, TheWorldIsHeardWhileTheHeroWalks) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartHeard("-nomusic "));
    ASSERT_TRUE(Road::LogIn(m_client, ROAD_EMAIL, ROAD_PASSWORD) && Road::CharacterListShown(m_client));
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    const size_t quiet = QuietNow();
    ASSERT_NE(0u, quiet) << "the world never fell quiet";
    m_client.Hold(SDLK_w);
    EXPECT_TRUE(HeardAfter(quiet)) << "nothing was heard while the hero walked";
    m_client.Release(SDLK_w);
}

// Where no audio device can be opened the demo plays on without sound: the
// client on the demo's own line, with SDL's audio naming a driver that does
// not exist, logs in, enters the world, walks and opens a window; its log
// says once that the sound is off.
TEST_F(CRoadTest, WithoutAnAudioDeviceTheDemoPlaysOnSilently) {
    if (m_parent)
        return;
    setenv("SDL_AUDIODRIVER", "vl-no-such-driver", 1);
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(m_client.Start(Wide("-windowed " + m_peers->LaunchLine())));
    ASSERT_TRUE(Road::LoginPageShown(m_client));
    ASSERT_TRUE(Road::LogIn(m_client, ROAD_EMAIL, ROAD_PASSWORD) && Road::CharacterListShown(m_client));
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    m_client.Hold(SDLK_w);
    for (int pass = 0; pass < 20; ++pass)
        m_client.OnClient([] {});
    m_client.Release(SDLK_w);
    m_client.Press(SDLK_i);
    EXPECT_TRUE(m_client.Until([] { return Road::CurrentView() == VIEW_GAMEPLAY; }));
    int audio = -1;
    bool music = true;
    ASSERT_TRUE(m_client.OnClient([&] {
        audio = AudioContext()->IsInitialized();
        music = AudioContext()->IsMusicPlaying();
    })) << "the client stopped answering";
    EXPECT_EQ(0, audio) << "an audio device was opened";
    EXPECT_FALSE(music) << "music plays with no device to play it on";
    EXPECT_EQ(1u, m_log->Count("Sound: off, no audio device could be opened")) << "the log does not say the sound is off";
    unsetenv("SDL_AUDIODRIVER");
}

// The hero walks off the plateau to the shore: from the dry beach the sea
// shows in its water's colour and the HUD keeps its skill bar; swimming in
// the sea, the HUD fades its controls away.
TEST_F(CRoadTest, TheSeaShowsOffTheBeachWhereTheHudKeepsItsSkillBar) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    struct Hero {
        float r = 0;
        bool inWater = false;
        float skillbarOpacity = 0;
    };
    auto hero = [] {
        Hero h;
        const CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
        Point3f at{};
        if (Agent::IAgent* agent = character ? character->GetAgent() : nullptr)
            agent->GetPosition(&at);
        h.r = std::hypot(at.x, at.y);
        h.inWater = character && character->IsInWater();
        const FrameId skillbar = HudPart(Ui::Hud::HUD_CHILD_SKILLBAR)();
        h.skillbarOpacity = skillbar ? FrameGetOpacity(skillbar) : 0;
        return h;
    };
    // The sea's colour: a bright blue-green, unlike the sky, the sand and
    // the grass.
    auto seaShare = [](const Picture& picture) {
        size_t sea = 0;
        for (const uint32_t p : picture.pixels) {
            const int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            sea += g > r + 60 && b > r + 60 && g >= 150;
        }
        return picture.pixels.empty() ? 0.0 : static_cast<double>(sea) / static_cast<double>(picture.pixels.size());
    };
    // The island's shore lies about 3500 units out; the beach before it.
    m_client.Hold(SDLK_w);
    const bool onTheBeach = m_client.Until([&] { return hero().r > 3000.0f; }, std::chrono::seconds(60));
    m_client.Release(SDLK_w);
    ASSERT_TRUE(onTheBeach) << "the hero did not walk to the beach";
    Hero beach;
    m_client.OnClient([&] { beach = hero(); });
    EXPECT_FALSE(beach.inWater) << "the hero is in the water " << beach.r << " units out";
    Picture picture;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        ASSERT_TRUE(m_client.Capture(&picture));
    } while (seaShare(picture) < 0.15 && std::chrono::steady_clock::now() < end);
    EXPECT_TRUE(Road::SaveScreen(picture, "demo-beach-sea"));
    EXPECT_GE(seaShare(picture), 0.15) << "the sea does not show off the beach";
    ExpectTheHud("demo-beach");
    EXPECT_NEAR(beach.skillbarOpacity, 1.0f, 0.01f) << "the skill bar fades on the beach";

    // Out into the sea: swimming, the skill bar fades away and the sea
    // fills the view.
    m_client.Hold(SDLK_w);
    const bool swimming = m_client.Until([&] { return hero().inWater; }, std::chrono::seconds(30));
    m_client.Release(SDLK_w);
    ASSERT_TRUE(swimming) << "the hero did not reach the sea";
    EXPECT_TRUE(m_client.Until([&] { return hero().skillbarOpacity < 0.05f; }))
        << "the skill bar stays while the hero swims";
    EXPECT_GE(seaShare(Screen("demo-swimming")), 0.3) << "the sea does not show around the swimming hero";
}

// Entering the world again and again holds no more memory each time: back
// on the character list after the third stay in the world, the default
// arena holds (once what the log-in used has gone) no more than it held
// after the first.
TEST_F(CRoadTest, EachEntryIntoTheWorldLeavesTheLiveMemoryLevel) {
    if (m_parent)
        return;
    constexpr uint64_t MARGIN_BYTES = 2u << 20;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    uint64_t first = 0, now = 0;
    for (int entry = 0; entry < 3; ++entry) {
        ASSERT_TRUE(PlayEnabled());
        m_client.Press(SDLK_RETURN);
        ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world, entry " << entry;
        ASSERT_TRUE(LogOutOfTheWorld());
        ASSERT_TRUE(Road::LogIn(m_client, ROAD_EMAIL, ROAD_PASSWORD) && Road::CharacterListShown(m_client))
            << "no log-in after leaving the world, entry " << entry;
        if (entry == 0) {
            first = MemArenaGetStats(MEM_ARENA_DEFAULT).bytes;
            continue;
        }
        EXPECT_TRUE(m_client.Until([&] {
            now = MemArenaGetStats(MEM_ARENA_DEFAULT).bytes;
            return now <= first + MARGIN_BYTES;
        }, std::chrono::seconds(10)))
            << "entry " << entry << " left " << (now - first) << " more bytes held than the first";
    }
}

// The world map's key pressed while the world loads, after a log-out from
// the world and a log-in again: the load ends in the world all the same.
// The key goes in again and again from Play on: each press is a window
// message that ends the loading screen's frame wait early, which once left
// its passes no time to advance and draw (EventContext's advance test holds
// that every time; this road met it about once in six runs).
TEST_F(CRoadTest, TheMapKeyDuringALoadAfterALogOutStillEntersTheWorld) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    ASSERT_TRUE(LogOutOfTheWorld());
    ASSERT_TRUE(Road::LogIn(m_client, ROAD_EMAIL, ROAD_PASSWORD) && Road::CharacterListShown(m_client))
        << "no log-in after leaving the world";
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    // M again and again until the load has ended (or it stalls).
    const auto inTheWorld = [] {
        const FrameId scene = Road::SceneFrame();
        return Road::CurrentView() == VIEW_GAMEPLAY && scene && FrameHasClass(scene, UiSceneGameplayProc);
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool entered = false;
    uint32_t presses = 0;
    while (!entered && std::chrono::steady_clock::now() < end) {
        m_client.Press(SDLK_m);
        ++presses;
        entered = m_client.Until(inTheWorld, std::chrono::milliseconds(100));
    }
    uint32_t view = 0;
    m_client.OnClient([&view] { view = Road::CurrentView(); });
    EXPECT_TRUE(entered) << "the load after the log-out did not end in the world (" << presses
                         << " presses of M; view " << view << ")";
    Screen("map-key-during-the-load");
}

// The share of a rect's pixels that are light in every channel: the
// white marks and words the creation's choices carry.
double LightShare(const Picture& picture, const Road::PixelRect& rect) {
    size_t light = 0, all = 0;
    for (int32_t y = std::max(0, rect.y0); y < std::min<int32_t>(rect.y1, picture.height); ++y)
        for (int32_t x = std::max(0, rect.x0); x < std::min<int32_t>(rect.x1, picture.width); ++x) {
            const uint32_t argb = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            ++all;
            light += ((argb >> 16) & 0xFF) > 150 && ((argb >> 8) & 0xFF) > 150 && (argb & 0xFF) > 150;
        }
    return all ? static_cast<double>(light) / static_cast<double>(all) : 0.0;
}

// Creation walked with Next: the profession step shows its eight icons and
// each biography question its answers, every one a tile drawn over the
// scene with a light mark on it (neither an empty square nor nothing), all
// below the step's title; no step asks for art or words the demo lacks.
TEST_F(CRoadTest, CreationsChoicesShowTheirArtUnderTheTitle) {
    if (m_parent)
        return;
    constexpr double TILE_SHARE = 0.05, MARK_SHARE = 0.005;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_CREATE); })) << "no Create";
    ASSERT_TRUE(m_client.Until([] {
        const FrameId scene = Road::SceneFrame();
        return Road::CurrentView() == VIEW_FRONT_END_READY && scene && FrameHasClass(scene, UiSceneCharCreateProc);
    })) << "no creation screen";
    // The choices of a step: the profession icons, or a question's answers.
    const auto choices = [](int32_t step) {
        std::vector<FrameId> found;
        const FrameId holder = FrameGetChild(FrameGetChild(Road::SceneFrame(), step), 0);
        for (int32_t code = 1; code <= 8; ++code)
            if (const FrameId choice = FrameGetChild(holder, code))
                found.push_back(choice);
        return found;
    };
    for (int32_t step = 0; step <= 8; ++step) {
        ASSERT_TRUE(m_client.Until([step] { return FrameIsShown(FrameGetChild(Road::SceneFrame(), step)); }))
            << "step " << step << " not shown";
        if (step >= 2 && step != 3) {
            const std::string name = "creation-step-" + std::to_string(step);
            std::vector<Road::PixelRect> rects;
            Road::PixelRect scene{};
            ASSERT_TRUE(m_client.OnClient([&] {
                for (const FrameId choice : choices(step)) {
                    Road::PixelRect rect{};
                    if (Road::FramePixelRect(choice, &rect))
                        rects.push_back(rect);
                }
                Road::FramePixelRect(Road::SceneFrame(), &scene);
            }));
            EXPECT_EQ(step == 2 ? 8u : 3u, rects.size()) << name << ": choices";
            Picture picture;
            std::string failing;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (m_client.Capture(&picture)) {
                failing.clear();
                for (size_t i = 0; i < rects.size(); ++i) {
                    const double tile = picture.ShareUnlikeSurround(rects[i]), mark = LightShare(picture, rects[i]);
                    if (tile < TILE_SHARE || mark < MARK_SHARE || picture.ShareMissingArt(rects[i]) > MISSING_ART_SHARE)
                        failing += " " + std::to_string(i + 1) + " (unlike " + std::to_string(tile) + ", light " +
                                   std::to_string(mark) + ")";
                    // The step's title stands in the top 40 of the scene.
                    if (rects[i].y0 < scene.y0 + (scene.y1 - scene.y0) * 40 / 768)
                        failing += " " + std::to_string(i + 1) + " over the title";
                }
                if (failing.empty() || std::chrono::steady_clock::now() >= end)
                    break;
            }
            EXPECT_TRUE(Road::SaveScreen(picture, name)) << name;
            EXPECT_TRUE(failing.empty()) << name << ": choices without their art:" << failing;
        }
        ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_NEXT); })) << step;
    }
}

namespace {

// An entry of a right-click menu the screen shows: its frame and its words.
struct MenuEntry {
    FrameId frame = 0;
    std::u16string text;
};

// The words a frame's text controls show, the frame's and its children's.
std::u16string ShownText(FrameId frame) {
    std::u16string text;
    if (FrameHasClass(frame, CtlTextProc)) {
        TFArray<wchar> plain;
        CtlTextGetPlainText(frame, &plain);
        text.assign(plain.Ptr(), plain.Count());
        while (!text.empty() && text.back() == 0)
            text.pop_back();
    }
    FrameChildInfo children[64];
    const uint32_t count = FrameGetChildInfos(frame, FRAME_REL_FIRST_CREATED, children, 64);
    for (uint32_t i = 0; i < std::min(count, 64u); ++i)
        text += ShownText(children[i].id);
    return text;
}

// The entries of the right-click menus shown anywhere, for the client thread.
std::vector<MenuEntry> MenuEntriesShown() {
    std::vector<MenuEntry> entries;
    std::vector<FrameId> open = {Road::RootFrame()};
    FrameChildInfo children[256];
    while (!open.empty()) {
        const FrameId frame = open.back();
        open.pop_back();
        if (FrameHasClass(frame, UiContextMenuEntryProc)) {
            if (FrameIsVisible(frame))
                entries.push_back({frame, ShownText(frame)});
            continue;
        }
        const uint32_t count = FrameGetChildInfos(frame, FRAME_REL_FIRST_CREATED, children, 256);
        for (uint32_t i = 0; i < std::min(count, 256u); ++i)
            if (children[i].shown)
                open.push_back(children[i].id);
    }
    return entries;
}

// The first frame of that class among the frame and what it holds.
FrameId FirstOfClass(FrameId frame, FrameProc proc) {
    if (!frame || FrameHasClass(frame, proc))
        return frame;
    FrameChildInfo children[256];
    const uint32_t count = FrameGetChildInfos(frame, FRAME_REL_FIRST_CREATED, children, 256);
    for (uint32_t i = 0; i < std::min(count, 256u); ++i)
        if (const FrameId found = FirstOfClass(children[i].id, proc))
            return found;
    return 0;
}

// The menu entry whose words hold the saying; 0 while none does.
FrameId MenuEntryReading(const char16_t* saying) {
    for (const MenuEntry& entry : MenuEntriesShown())
        if (entry.text.find(saying) != std::u16string::npos)
            return entry.frame;
    return 0;
}

// The slot of the open inventory that shows the first item of that
// definition; 0 while there is none.
FrameId InventorySlotOf(uint32_t defId) {
    for (uint32_t bag = 0; bag < 4; ++bag) {
        const Ui::Inventory::CViewFrame* view = InventoryBagView(bag);
        for (uint32_t slot = 0; view && slot < view->GetVisibleCount(); ++slot) {
            const Ui::Inventory::CItemSlotFrame* frame = view->GetSlot(slot);
            const ItemClient::IItem* item = frame ? frame->GetItem() : nullptr;
            if (item && item->GetDef() && item->GetDef()->GetDataId() == defId)
                return frame->ThisFrame();
        }
    }
    return 0;
}

// The controlled hero's agent, for the client thread.
Agent::IAgent* HeroAgent() {
    const CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
    return hero ? hero->GetAgent() : nullptr;
}

// The distance from the camera's eye to what it looks at.
float CameraDistance() {
    IWorldView* view = WorldViewFind();
    if (!view || !view->IsCameraAvailable())
        return -1.0f;
    Vec3 eye{}, center{};
    float fov = 0.0f;
    view->GetCameraPose(0, &eye, &center, &fov);
    return std::sqrt((eye.x - center.x) * (eye.x - center.x) + (eye.y - center.y) * (eye.y - center.y) +
                     (eye.z - center.z) * (eye.z - center.z));
}

}  // namespace

// The controls the README lists, each as a person uses it in the demo world:
// Page Up and Page Down zoom the camera in and out; A and D turn the hero
// either way and S walks it back; M opens the world map and M closes it;
// Tab selects a wolf, Ctrl+T calls it, and T selects the called one again
// after another was selected; the HUD's PvP tray button opens its window; a
// right-click on Mara opens her wares, and a right-click on the ore in the
// inventory then offers Sell, whose choice sells it, and the potions' Use
// drinks one and their Destroy, confirmed, throws them away; a right-click
// on Brin
// in the party and on an equipment slot of the hero sheet opens their menus.
// The turns and the walk come last: which wolves Tab finds and what stands
// behind the hero depend on how far A and D turned it.
TEST_F(CRoadTest, TheReadmesControlsAnswerInTheDemoWorld) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    ASSERT_TRUE(m_client.Until([] { return CameraDistance() > 0.0f; })) << "the world has no camera";

    // The camera zooms in and out.
    auto distance = [this] {
        float d = -1.0f;
        m_client.OnClient([&d] { d = CameraDistance(); });
        return d;
    };
    const float far = distance();
    m_client.Press(SDLK_PAGEUP);
    EXPECT_TRUE(m_client.Until([far] { return CameraDistance() < far * 0.97f; }))
        << "Page Up did not zoom in from " << far << ": " << distance();
    const float near = distance();
    m_client.Press(SDLK_PAGEDOWN);
    m_client.Press(SDLK_PAGEDOWN);
    EXPECT_TRUE(m_client.Until([near] { return CameraDistance() > near * 1.03f; }))
        << "Page Down did not zoom out from " << near << ": " << distance();

    // M opens the world map and closes it.
    const auto worldMap = [] { return FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_WORLD_MAP) != 0; };
    m_client.Press(SDLK_m);
    EXPECT_TRUE(m_client.Until(worldMap)) << "M did not open the world map";
    m_client.Press(SDLK_m);
    EXPECT_TRUE(m_client.Until([&] { return !worldMap(); })) << "M did not close the world map";

    // Tab, Ctrl+T and T.
    auto selected = [] {
        Agent::IAgent* agent = AgentSelectionContext()->GetLockedSelection();
        return agent ? agent->GetAgentId() : 0u;
    };
    auto called = [] {
        const CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
        Agent::IAgent* agent = player ? player->GetCalledTarget() : nullptr;
        return agent ? agent->GetAgentId() : 0u;
    };
    auto isWolf = [](uint32_t agent) {
        return agent >= Demo::WOLF_AGENT_FIRST && agent < Demo::WOLF_AGENT_FIRST + Demo::WOLF_COUNT;
    };
    uint32_t wolf = 0;
    m_client.Press(SDLK_TAB);
    EXPECT_TRUE(m_client.Until([&] { return isWolf(wolf = selected()); })) << "Tab selected no wolf: " << wolf;
    SDL_SetModState(KMOD_LCTRL);
    m_client.Press(SDLK_t);
    const bool calledIt = m_client.Until([&] { return called() == wolf; });
    SDL_SetModState(KMOD_NONE);
    EXPECT_TRUE(calledIt) << "Ctrl+T did not call the selected wolf";
    // Tab again selects another wolf; T goes back to the called one.
    uint32_t other = wolf;
    for (int press = 0; press < 5 && (other == wolf || !isWolf(other)); ++press) {
        m_client.Press(SDLK_TAB);
        m_client.Until([&] { return (other = selected()) != wolf; }, std::chrono::seconds(2));
    }
    ASSERT_TRUE(isWolf(other) && other != wolf) << "Tab selected no other wolf: " << other;
    m_client.Press(SDLK_t);
    EXPECT_TRUE(m_client.Until([&] { return wolf && selected() == wolf; })) << "T did not select the called wolf";

    // The PvP tray button opens its window; Escape closes it.
    const auto pvpOpen = [] { return UiGetDialogMgr()->IsDialogOpen(DIALOG_PVP_DIALOGUE) != 0; };
    ASSERT_TRUE(ClickOn([]() -> FrameId {
        const FrameId remote = FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_HUD_REMOTE);
        return FrameGetChild(FrameGetChild(remote, Ui::Hud::HUD_REMOTE_CHILD_TRAY), Ui::QuickLaunch::QL_CHILD_PVP);
    })) << "no PvP button in the tray";
    EXPECT_TRUE(m_client.Until(pvpOpen)) << "the PvP button opened no window";
    m_client.Press(SDLK_ESCAPE);
    EXPECT_TRUE(m_client.Until([&] { return !pvpOpen(); })) << "Escape did not close the PvP window";

    // A right-click on Mara opens her wares.
    const auto vendorOpen = [] { return UiGetDialogMgr()->IsDialogOpen(DIALOG_VENDOR) != 0; };
    int32_t vx = 0, vy = 0;
    const bool hovered = PointAt(Demo::VENDOR_AGENT, &vx, &vy);
    ASSERT_TRUE(hovered) << "the pointer finds Mara nowhere on the screen";
    m_client.ClickButton(vx, vy, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(m_client.Until(vendorOpen)) << "a right-click on Mara did not open her wares";

    // The ore's right-click menu in the inventory offers Sell while her
    // window is open; chosen, the ore leaves the pack for its worth.
    m_client.Press(SDLK_i);
    ASSERT_TRUE(m_client.Until([] { return InventorySlotOf(Demo::ITEM_ORE) != 0; })) << "the inventory shows no ore";
    const Purse purse = PurseOf();
    ASSERT_EQ(1u, purse.ore) << "the hero carries no ore";
    uint32_t ores = 0;
    ASSERT_TRUE(m_client.OnClient([&ores] {
        ItemClient::IItem* ore = HeroItem(Demo::ITEM_ORE);
        ores = ore && ore->GetItemStackable() ? ore->GetItemStackable()->GetQuantity() : 1;
    }));
    int32_t sx = 0, sy = 0;
    ASSERT_TRUE(m_client.Until([&] { return Road::FrameCenterPixel(InventorySlotOf(Demo::ITEM_ORE), &sx, &sy); }));
    m_client.ClickButton(sx, sy, SDL_BUTTON_RIGHT);
    std::u16string offered;
    EXPECT_TRUE(m_client.Until([&] {
        offered.clear();
        for (const MenuEntry& entry : MenuEntriesShown())
            offered += u" [" + entry.text + u"]";
        return MenuEntryReading(u"Sell") != 0;
    })) << "the ore's menu offers no Sell:" << std::string(offered.begin(), offered.end());
    ScreenShows("demo-item-menu", {{"item's menu", [] { return MenuEntryReading(u"Sell"); }, 0.05}});
    ASSERT_TRUE(ClickOn([] { return MenuEntryReading(u"Sell"); })) << "no Sell to choose";
    EXPECT_TRUE(m_client.Until([&] {
        const Purse now = PurseNow();
        return !now.pending && now.ore == 0 && now.coins == purse.coins + ores * Demo::ItemValue(Demo::ITEM_ORE);
    })) << "Sell did not sell the ore for its worth";
    EXPECT_TRUE(m_client.Until([] { return MenuEntriesShown().empty(); })) << "the menu stayed after its choice";

    // The potions' menu offers Use: one potion is drunk. Then Destroy,
    // which asks first; confirmed, the potions leave the pack.
    const auto potionSlot = [&] { return Road::FrameCenterPixel(InventorySlotOf(Demo::ITEM_POTION), &sx, &sy); };
    ASSERT_TRUE(m_client.Until(potionSlot)) << "the inventory shows no potions";
    const uint32_t potions = PurseOf().potions;
    ASSERT_GT(potions, 1u);
    m_client.ClickButton(sx, sy, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(ClickOn([] { return MenuEntryReading(u"Use"); })) << "the potions' menu offers no Use";
    EXPECT_TRUE(m_client.Until([&] { return PurseNow().potions == potions - 1; })) << "Use drank no potion";
    ASSERT_TRUE(m_client.Until(potionSlot));
    m_client.ClickButton(sx, sy, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(ClickOn([] { return MenuEntryReading(u"Destroy"); })) << "the potions' menu offers no Destroy";
    const auto destroyBox = [] {
        return FrameGetChild(InventorySlotOf(Demo::ITEM_POTION), Ui::Inventory::ITEM_SLOT_CHILD_DESTROY_BOX);
    };
    ASSERT_TRUE(ClickOn(BoxPart(destroyBox, CTL_MESSAGE_BOX_CHILD_BTN_1))) << "Destroy asked nothing";
    EXPECT_TRUE(m_client.Until([] { return !HeroItem(Demo::ITEM_POTION) && !InventorySlotOf(Demo::ITEM_POTION); }))
        << "the potions destroyed stayed in the pack";

    // Escape closes the inventory and Mara's window, which lie over the
    // party column.
    const auto windowsOpen = [] {
        return UiGetDialogMgr()->IsDialogOpen(DIALOG_INVENTORY) || UiGetDialogMgr()->IsDialogOpen(DIALOG_VENDOR);
    };
    for (int press = 0; press < 2 && !m_client.Until([&] { return !windowsOpen(); }, std::chrono::seconds(2)); ++press)
        m_client.Press(SDLK_ESCAPE);
    ASSERT_TRUE(m_client.Until([&] { return !windowsOpen(); })) << "Escape did not close the windows";
    EXPECT_EQ(0u, GameMenuOpenNow());

    // A right-click on Brin's portrait in the party column opens his menu.
    const auto portrait = [] {
        return FrameGetChild(PartyEntryFrame(Demo::PARTY_AGENT), Ui::Party::CMemberFrame::CHILD_PORTRAIT);
    };
    int32_t px = 0, py = 0;
    ASSERT_TRUE(m_client.Until([&] { return Road::FrameCenterPixel(portrait(), &px, &py); })) << "no Brin in the party";
    m_client.ClickButton(px, py, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(m_client.Until([] { return !MenuEntriesShown().empty(); })) << "a right-click on Brin opened no menu";
    m_client.Press(SDLK_ESCAPE);
    EXPECT_TRUE(m_client.Until([] { return MenuEntriesShown().empty(); })) << "Escape left Brin's menu open";

    // A right-click on the hero sheet's armour slots opens a slot's menu.
    m_client.Press(SDLK_h);
    const auto armour = [] {
        const FrameId dialog = FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_DIALOGS + DIALOG_HERO);
        return dialog ? FirstOfClass(HeroPagePart(EQP_PAGE_CHILD_BANK_ARMOR)(), EqpSlotProc) : 0;
    };
    ASSERT_TRUE(m_client.Until([&] { return armour() != 0; })) << "the hero sheet shows no armour";
    // The sheet is still coming in when it first has its slots: a click it
    // takes before it is laid out where it shows is lost, and the hand
    // clicks again where the slot now is.
    bool armourMenu = false;
    for (int click = 0; click < 3 && !armourMenu; ++click) {
        int32_t ax = 0, ay = 0;
        ASSERT_TRUE(m_client.Until([&] { return Road::FrameCenterPixel(armour(), &ax, &ay); }));
        m_client.ClickButton(ax, ay, SDL_BUTTON_RIGHT);
        armourMenu = m_client.Until([] { return !MenuEntriesShown().empty(); }, std::chrono::seconds(10));
    }
    EXPECT_TRUE(armourMenu) << "a right-click on the armour opened no menu";
    m_client.Press(SDLK_ESCAPE);
    EXPECT_TRUE(m_client.Until([] { return MenuEntriesShown().empty(); })) << "Escape left the armour's menu open";
    for (int press = 0; press < 2 && !m_client.Until([] { return !UiGetDialogMgr()->IsDialogOpen(DIALOG_HERO); },
                                                     std::chrono::seconds(2));
         ++press)
        m_client.Press(SDLK_ESCAPE);
    ASSERT_TRUE(m_client.Until([] { return !UiGetDialogMgr()->IsDialogOpen(DIALOG_HERO); }))
        << "Escape did not close the hero sheet";

    // Cato clicked in the world becomes the target, whose frame shows him;
    // a right-click on that frame opens his menu.
    int32_t cx = 0, cy = 0;
    ASSERT_TRUE(PointAt(Demo::OTHER_AGENT, &cx, &cy)) << "the pointer finds Cato nowhere on the screen";
    m_client.Click(cx, cy);
    ASSERT_TRUE(m_client.Until([] {
        Agent::IAgent* locked = AgentSelectionContext()->GetLockedSelection();
        return locked && locked->GetAgentId() == Demo::OTHER_AGENT;
    })) << "a click on Cato did not target him";
    const auto targetFrame = [] {
        const FrameId frame = FrameGetChild(FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_TARGET), 0);
        return frame && FrameHasClass(frame, TargetCharacterFrameProc) ? frame : 0;
    };
    int32_t tx = 0, ty = 0;
    ASSERT_TRUE(m_client.Until([&] { return Road::FrameCenterPixel(targetFrame(), &tx, &ty); }))
        << "no target frame shows Cato";
    m_client.ClickButton(tx, ty, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(m_client.Until([] { return !MenuEntriesShown().empty(); }))
        << "a right-click on the target frame opened no menu";
    m_client.Press(SDLK_ESCAPE);
    EXPECT_TRUE(m_client.Until([] { return MenuEntriesShown().empty(); })) << "Escape left the target's menu open";

    // A and D turn the hero, each its own way.
    auto facing = [this] {
        float angle = 0.0f;
        m_client.OnClient([&angle] {
            if (Agent::IAgent* hero = HeroAgent())
                angle = hero->GetFacingAngle();
        });
        return angle;
    };
    auto turnedBy = [](float from, float to) {
        float d = std::fmod(to - from, 6.2831853f);
        if (d > 3.14159265f)
            d -= 6.2831853f;
        if (d < -3.14159265f)
            d += 6.2831853f;
        return d;
    };
    auto turn = [&](int32_t key) {
        const float from = facing();
        float turned = 0.0f;
        m_client.Hold(key);
        m_client.Until([&] {
            if (Agent::IAgent* hero = HeroAgent())
                turned = turnedBy(from, hero->GetFacingAngle());
            return std::fabs(turned) > 0.3f;
        });
        m_client.Release(key);
        return turned;
    };
    const float left = turn(SDLK_a);
    EXPECT_GT(std::fabs(left), 0.3f) << "A did not turn the hero";
    const float right = turn(SDLK_d);
    EXPECT_GT(std::fabs(right), 0.3f) << "D did not turn the hero";
    EXPECT_LT(left * right, 0.0f) << "A and D turn the hero the same way";
    // S walks the hero back.
    Point3f start{};
    Vec3 ahead{};
    ASSERT_TRUE(m_client.OnClient([&] {
        if (Agent::IAgent* hero = HeroAgent()) {
            hero->GetPosition(&start);
            hero->GetFacing(&ahead);
        }
    }));
    Point3f at = start;
    m_client.Hold(SDLK_s);
    const bool walked = m_client.Until([&] {
        if (Agent::IAgent* hero = HeroAgent())
            hero->GetPosition(&at);
        return std::hypot(at.x - start.x, at.y - start.y) > 10.0f;
    });
    m_client.Release(SDLK_s);
    EXPECT_TRUE(walked) << "S did not walk the hero: " << std::hypot(at.x - start.x, at.y - start.y);
    EXPECT_LT((at.x - start.x) * ahead.x + (at.y - start.y) * ahead.y, 0.0f) << "S walked the hero forward";
}

// The ore dragged to an empty slot of the pack moves there, and the potions
// dragged onto it change places with it. The ore's Send by Mail opens the
// mail with the ore attached. Sent to
// someone the demo does not know, it is refused and the ore stays; sent to
// Cato, it goes and the ore leaves the pack.
TEST_F(CRoadTest, AnItemDraggedMovesAndOneSentByMailLeavesThePack) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    CMailResponses mail;
    ASSERT_TRUE(m_client.OnClient([&mail] { MailClientContext()->AddNotify(&mail); }));
    m_client.Press(SDLK_i);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(m_client.Until([&] { return Road::FrameCenterPixel(InventorySlotOf(Demo::ITEM_ORE), &x, &y); }))
        << "the inventory shows no ore";
    // First the ore is dragged to the first empty slot, where it stays.
    uint32_t empty = 0;
    int32_t ex = 0, ey = 0;
    ASSERT_TRUE(m_client.Until([&] {
        const Ui::Inventory::CViewFrame* view = InventoryBagView(0);
        for (empty = 0; view && empty < view->GetVisibleCount(); ++empty)
            if (const Ui::Inventory::CItemSlotFrame* slot = view->GetSlot(empty); slot && !slot->GetItem())
                return Road::FrameCenterPixel(slot->ThisFrame(), &ex, &ey);
        return false;
    })) << "no empty slot in the pack";
    m_client.Drag(x, y, ex, ey);
    EXPECT_TRUE(m_client.Until([&] {
        const ItemClient::IItem* ore = HeroItem(Demo::ITEM_ORE);
        return ore && ore->GetLocationInventoryGeneric().slot == empty;
    })) << "the ore dragged to slot " << empty << " did not move there";
    // The potions dragged onto the ore change places with it.
    uint32_t potionSlot = 0;
    int32_t px = 0, py = 0;
    ASSERT_TRUE(m_client.Until([&] {
        const ItemClient::IItem* potions = HeroItem(Demo::ITEM_POTION);
        potionSlot = potions ? potions->GetLocationInventoryGeneric().slot : 0;
        return potions && Road::FrameCenterPixel(InventorySlotOf(Demo::ITEM_POTION), &px, &py) &&
               Road::FrameCenterPixel(InventorySlotOf(Demo::ITEM_ORE), &x, &y);
    })) << "no potions to drag";
    m_client.Drag(px, py, x, y);
    EXPECT_TRUE(m_client.Until([&] {
        const ItemClient::IItem* ore = HeroItem(Demo::ITEM_ORE);
        const ItemClient::IItem* potions = HeroItem(Demo::ITEM_POTION);
        return ore && potions && potions->GetLocationInventoryGeneric().slot == empty &&
               ore->GetLocationInventoryGeneric().slot == potionSlot;
    })) << "the potions dragged onto the ore did not change places with it";
    ASSERT_TRUE(m_client.Until([&] { return Road::FrameCenterPixel(InventorySlotOf(Demo::ITEM_ORE), &x, &y); }));
    m_client.ClickButton(x, y, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(ClickOn([] { return MenuEntryReading(u"Send by Mail"); })) << "the ore's menu offers no Send by Mail";
    const auto compose = [](int32_t code) {
        return [code] {
            const FrameId dialog = FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_DIALOGS + DIALOG_MAIL);
            if (!dialog)
                return FrameId{0};
            return FrameGetChild(FrameGetChild(CtlDialogGetPageFrame(dialog), Ui::Mail::MAIL_CHILD_COMPOSE), code);
        };
    };
    const auto send = [&](const char* to, size_t responses) {
        EXPECT_TRUE(ClickOn(compose(Ui::Mail::COMPOSE_CHILD_RECIPIENT))) << "no recipient field";
        m_client.Type(to);
        EXPECT_TRUE(ClickOn(compose(Ui::Mail::COMPOSE_CHILD_SEND))) << "Send cannot be pressed";
        return m_client.Until([&] { return mail.responses.size() == responses; });
    };
    // Each answer shows in a box that Accept closes.
    const auto accept = [&] {
        return ClickOn(BoxPart(compose(Ui::Mail::COMPOSE_CHILD_ERROR), ERROR_RESPONSE_CHILD_BUTTON)) &&
               m_client.Until([&] { return !compose(Ui::Mail::COMPOSE_CHILD_ERROR)(); });
    };
    ASSERT_TRUE(send("Nobody", 1)) << "the mail to nobody got no answer";
    EXPECT_NE(MailClient::MAIL_RESPONSE_SUCCESS, mail.responses[0]);
    EXPECT_TRUE(m_client.Until([] { return HeroItem(Demo::ITEM_ORE) != nullptr; })) << "a refused mail took the ore";
    ASSERT_TRUE(accept()) << "the refusal's box did not close on Accept";
    ASSERT_TRUE(ClickOn(compose(Ui::Mail::COMPOSE_CHILD_RECIPIENT)));
    for (int i = 0; i < 6; ++i)
        m_client.Press(SDLK_BACKSPACE);
    ASSERT_TRUE(send("Cato Reed", 2)) << "the mail to Cato got no answer";
    EXPECT_EQ(MailClient::MAIL_RESPONSE_SUCCESS, mail.responses[1]);
    EXPECT_TRUE(m_client.Until([] { return !HeroItem(Demo::ITEM_ORE) && !InventorySlotOf(Demo::ITEM_ORE); }))
        << "the ore mailed stayed in the pack";
    EXPECT_TRUE(accept()) << "the answer's box did not close on Accept";
    EXPECT_EQ(0u, m_log->Count("unknown item", LOG_ERROR)) << "the client was told of an item it no longer has";
    m_client.OnClient([&mail] { MailClientContext()->RemoveNotify(&mail); });
}

// The Leather Bag's Equip wears it in the first free bag slot, whose slots
// join the pack; boots bought from Mara and equipped are worn, the old pair
// back in the pack where the new one was; the hero sheet's Unequip takes a
// worn piece of armour to the pack, and the piece's Equip there wears it
// again.
TEST_F(CRoadTest, EquipWearsTheBagAndTheArmourThatUnequipTookOff) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    static const auto inventory = [] {
        const CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
        return hero ? hero->GetInventory() : nullptr;
    };
    m_client.Press(SDLK_i);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(m_client.Until([&] { return Road::FrameCenterPixel(InventorySlotOf(Demo::ITEM_BAG), &x, &y); }))
        << "the inventory shows no bag";
    m_client.ClickButton(x, y, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(ClickOn([] { return MenuEntryReading(u"Equip"); })) << "the bag's menu offers no Equip";
    EXPECT_TRUE(m_client.Until([] {
        const CharClient::CInventory* pack = inventory();
        return pack && pack->GetBag(1) && !HeroItem(Demo::ITEM_BAG) &&
               pack->GetInventoryCapacity() == 2 * pack->GetBagSize(0) && InventoryBagView(1);
    })) << "the bag equipped is not worn with its slots in the pack";

    // Boots bought (the third of the goods) and equipped.
    constexpr uint32_t BOOTS_SLOT = 3;
    const auto worn = [](uint32_t slot) {
        const CharClient::CInventory* pack = inventory();
        const ItemClient::IItem* item = pack ? pack->GetEquipmentSlotItem(slot) : nullptr;
        return item ? item->GetId() : 0u;
    };
    uint32_t oldBoots = 0;
    ASSERT_TRUE(m_client.OnClient([&] { oldBoots = worn(BOOTS_SLOT); }));
    ASSERT_NE(0u, oldBoots) << "the hero wears no boots";
    int32_t vx = 0, vy = 0;
    ASSERT_TRUE(PointAt(Demo::VENDOR_AGENT, &vx, &vy)) << "the pointer finds Mara nowhere on the screen";
    m_client.ClickButton(vx, vy, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(m_client.Until([] { return UiGetDialogMgr()->IsDialogOpen(DIALOG_VENDOR) != 0; }))
        << "a right-click on Mara did not open her wares";
    ASSERT_TRUE(ClickOn(VendorGoodsRow(2))) << "no third row of the goods to click";
    ASSERT_TRUE(ClickOn(VendorPagePart(VENDOR_BUY_PAGE_CHILD_BUTTON))) << "the Buy button cannot be pressed";
    uint32_t boots = 0;
    ASSERT_TRUE(m_client.Until([&] {
        const ItemClient::IItem* bought = HeroItem(Demo::ITEM_BOOTS);
        boots = bought ? bought->GetId() : 0;
        return boots && Road::FrameCenterPixel(InventorySlotOf(Demo::ITEM_BOOTS), &x, &y);
    })) << "the boots bought are not in the pack";
    uint32_t bootsSlot = 0;
    ASSERT_TRUE(m_client.OnClient([&] { bootsSlot = HeroItem(Demo::ITEM_BOOTS)->GetLocationInventoryGeneric().slot; }));
    m_client.ClickButton(x, y, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(ClickOn([] { return MenuEntryReading(u"Equip"); })) << "the boots' menu offers no Equip";
    EXPECT_TRUE(m_client.Until([&] {
        const ItemClient::IItem* old = HeroItem(Demo::ITEM_BOOTS);
        return worn(BOOTS_SLOT) == boots && old && old->GetId() == oldBoots &&
               old->GetLocationInventoryGeneric().slot == bootsSlot;
    })) << "the boots equipped are not worn, or the old pair is not back where they were";
    for (int press = 0; press < 3 && !m_client.Until([] { return !UiGetDialogMgr()->IsDialogOpen(DIALOG_VENDOR); },
                                                     std::chrono::seconds(2));
         ++press)
        m_client.Press(SDLK_ESCAPE);

    m_client.Press(SDLK_h);
    const auto armour = [] {
        const FrameId dialog = FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_DIALOGS + DIALOG_HERO);
        return dialog ? FirstOfClass(HeroPagePart(EQP_PAGE_CHILD_BANK_ARMOR)(), EqpSlotProc) : 0;
    };
    ASSERT_TRUE(m_client.Until([&] { return armour() != 0; })) << "the hero sheet shows no armour";
    // The sheet is laid out a moment after its slots come: a click it takes
    // before that is lost, and the hand clicks again.
    bool unequip = false;
    for (int click = 0; click < 3 && !unequip; ++click) {
        ASSERT_TRUE(m_client.Until([&] { return Road::FrameCenterPixel(armour(), &x, &y); }));
        m_client.ClickButton(x, y, SDL_BUTTON_RIGHT);
        unequip = m_client.Until([] { return MenuEntryReading(u"Unequip") != 0; }, std::chrono::seconds(10));
    }
    ASSERT_TRUE(unequip) << "the armour's menu offers no Unequip";
    constexpr uint32_t ARMOUR_SLOTS[] = {2, 3, 5};
    std::vector<uint32_t> wornBefore;
    ASSERT_TRUE(m_client.OnClient([&] {
        for (uint32_t slot : ARMOUR_SLOTS)
            wornBefore.push_back(worn(slot));
    }));
    ASSERT_TRUE(ClickOn([] { return MenuEntryReading(u"Unequip"); }));
    // The piece taken off: its slot empty, the item in the pack.
    uint32_t taken = 0, takenSlot = 0;
    const auto packSlotOf = [](uint32_t itemId) -> FrameId {
        for (uint32_t bag = 0; bag < 4; ++bag) {
            const Ui::Inventory::CViewFrame* view = InventoryBagView(bag);
            for (uint32_t slot = 0; view && slot < view->GetVisibleCount(); ++slot) {
                const Ui::Inventory::CItemSlotFrame* frame = view->GetSlot(slot);
                if (frame && frame->GetItem() && frame->GetItem()->GetId() == itemId)
                    return frame->ThisFrame();
            }
        }
        return 0;
    };
    ASSERT_TRUE(m_client.Until([&] {
        for (size_t i = 0; i < std::size(ARMOUR_SLOTS); ++i)
            if (!worn(ARMOUR_SLOTS[i]) && wornBefore[i]) {
                taken = wornBefore[i];
                takenSlot = ARMOUR_SLOTS[i];
            }
        return taken != 0;
    })) << "Unequip took no armour off";
    for (int press = 0; press < 2 && !m_client.Until([] { return !UiGetDialogMgr()->IsDialogOpen(DIALOG_HERO); },
                                                     std::chrono::seconds(2));
         ++press)
        m_client.Press(SDLK_ESCAPE);
    if (!m_client.Until([] { return UiGetDialogMgr()->IsDialogOpen(DIALOG_INVENTORY) != 0; }, std::chrono::seconds(2)))
        m_client.Press(SDLK_i);
    ASSERT_TRUE(m_client.Until([&] { return Road::FrameCenterPixel(packSlotOf(taken), &x, &y); }))
        << "the inventory does not show the armour taken off";
    m_client.ClickButton(x, y, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(ClickOn([] { return MenuEntryReading(u"Equip"); })) << "the armour's menu offers no Equip";
    EXPECT_TRUE(m_client.Until([&] { return worn(takenSlot) == taken && !packSlotOf(taken); }))
        << "the armour equipped from the pack is not worn";
    EXPECT_EQ(0u, m_log->Count("unknown item", LOG_ERROR)) << "the client was told of an item it no longer has";
    EXPECT_EQ(0u, m_log->Count("refused", LOG_ERROR)) << "the inventory refused what the server told it";
}

// Creation walked with Next from its first step to the name and with Back
// all the way again: each button shows the step after or before the one
// shown, one step at a time, and Back on the first step leaves creation for
// the character list.
TEST_F(CRoadTest, CreationsNextAndBackWalkEveryStepBothWays) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(ClickOn([] { return FrameGetChild(Road::SceneFrame(), CHAR_SELECT_CHILD_CREATE); })) << "no Create";
    const auto onCreation = [] {
        const FrameId scene = Road::SceneFrame();
        return Road::CurrentView() == VIEW_FRONT_END_READY && scene && FrameHasClass(scene, UiSceneCharCreateProc) &&
               FrameIsEnabled(scene);
    };
    ASSERT_TRUE(m_client.Until(onCreation)) << "no creation screen";
    // The step pages shown (one at a time when all is well).
    const auto shownSteps = [this] {
        std::vector<int32_t> shown;
        m_client.OnClient([&shown] {
            for (int32_t step = 0; step <= CHAR_CREATE_CHILD_NAME_PAGE; ++step)
                if (FrameIsShown(FrameGetChild(Road::SceneFrame(), step)))
                    shown.push_back(step);
        });
        return shown;
    };
    const auto stepShown = [](int32_t step) {
        for (int32_t other = 0; other <= CHAR_CREATE_CHILD_NAME_PAGE; ++other)
            if (FrameIsShown(FrameGetChild(Road::SceneFrame(), other)) != (other == step))
                return false;
        return true;
    };
    const auto button = [](int32_t code) { return [code] { return FrameGetChild(Road::SceneFrame(), code); }; };
    ASSERT_TRUE(m_client.Until([&] { return stepShown(0); })) << "creation does not begin at its first step";
    for (int32_t step = 1; step <= CHAR_CREATE_CHILD_NAME_PAGE; ++step) {
        ASSERT_TRUE(ClickOn(button(CHAR_CREATE_CHILD_NEXT))) << "no Next on step " << step - 1;
        ASSERT_TRUE(m_client.Until([&] { return stepShown(step); }))
            << "Next on step " << step - 1 << " did not show step " << step << "; shown: " << shownSteps().size();
    }
    Screen("creation-name-step");
    // The name rules' summary heads their list above the bottom bar, where
    // it reads: a name too long shows its other words.
    const auto summary = [] {
        const FrameId page = FrameGetChild(Road::SceneFrame(), CHAR_CREATE_CHILD_NAME_PAGE);
        return FrameGetChild(FrameGetChild(page, NAME_PAGE_CHILD_RULES), NAME_RULES_CHILD_SUMMARY);
    };
    Road::PixelRect hint{};
    ASSERT_TRUE(m_client.Until([&] { return FrameIsShown(summary()) && Road::FramePixelRect(summary(), &hint); }))
        << "no name rules' summary";
    Picture empty, typed;
    ASSERT_TRUE(m_client.Capture(&empty));
    const std::string tooLong(NAME_TOO_LONG, 'A');
    m_client.Type(tooLong);
    double changed = 0.0;
    for (const auto until = std::chrono::steady_clock::now() + FRONT_END_SCENE_WAIT;
         changed < HINT_CHANGE_SHARE && std::chrono::steady_clock::now() < until && m_client.Capture(&typed);)
        changed = typed.ShareDiffering(empty, hint);
    EXPECT_GE(changed, HINT_CHANGE_SHARE) << "the name rules' summary at {" << hint.x0 << ", " << hint.y0 << ", "
                                          << hint.x1 << ", " << hint.y1 << "} does not show that the name is too long";
    EXPECT_TRUE(Road::SaveScreen(typed, "creation-name-too-long"));
    for (size_t i = 0; i < tooLong.size(); ++i)
        m_client.Press(SDLK_BACKSPACE);
    for (int32_t step = CHAR_CREATE_CHILD_NAME_PAGE - 1; step >= 0; --step) {
        ASSERT_TRUE(ClickOn(button(CHAR_CREATE_CHILD_BACK))) << "no Back on step " << step + 1;
        ASSERT_TRUE(m_client.Until([&] { return stepShown(step); }))
            << "Back on step " << step + 1 << " did not show step " << step << "; shown: " << shownSteps().size();
    }
    ExpectTheHeroOnTheCreationScreen(m_client, "creation-back-at-the-first-step");
    ASSERT_TRUE(ClickOn(button(CHAR_CREATE_CHILD_BACK))) << "no Back on the first step";
    EXPECT_TRUE(Road::CharacterListShown(m_client)) << "Back on the first step did not lead to the character list";
    EXPECT_TRUE(Road::PlayEnabled(m_client)) << "the character list lost its character";
}



// A wolf the hero's skills fell leaves a fang in the pack, a stack of one
// like the other trophies; its menu's Destroy, confirmed, throws it away.
TEST_F(CRoadTest, AFallenWolfsFangIsAStackOfOneThatCanBeDestroyed) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    const auto fang = [] { return HeroItem(Demo::ITEM_FANG); };
    const SDL_Keycode keys[] = {SDLK_5, SDLK_4, SDLK_3, SDLK_2, SDLK_1, SDLK_6};
    for (int round = 0; round < 4 && !m_client.Until([&] { return fang() != nullptr; }, std::chrono::seconds(1));
         ++round) {
        for (const SDL_Keycode key : keys) {
            ASSERT_TRUE(m_client.OnClient([] {
                CharClient::CCharacter* hero = CharClientContext()->GetControlledCharacter();
                CharClient::CCharacter* wolf = CharClientContext()->CharacterFind(Demo::WOLF_AGENT_FIRST);
                if (CharClient::CSkillbar* bar = hero && wolf ? hero->GetSkillbar() : nullptr)
                    bar->RequestTargetAgent(wolf->GetAgent());
            }));
            m_client.Press(key);
            if (m_client.Until([&] { return fang() != nullptr; }, std::chrono::milliseconds(700)))
                break;
        }
    }
    ASSERT_TRUE(m_client.Until([&] { return fang() != nullptr; })) << "no wolf fell and left a fang";
    uint32_t quantity = 0;
    ASSERT_TRUE(m_client.OnClient([&] {
        const ItemClient::IItemStackable* stack = fang() ? fang()->GetItemStackable() : nullptr;
        quantity = stack ? stack->GetQuantity() : 0;
    }));
    EXPECT_EQ(1u, quantity) << "the fang is not a stack of one";
    m_client.Press(SDLK_i);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(m_client.Until([&] { return Road::FrameCenterPixel(InventorySlotOf(Demo::ITEM_FANG), &x, &y); }))
        << "the inventory shows no fang";
    m_client.ClickButton(x, y, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(ClickOn([] { return MenuEntryReading(u"Destroy"); })) << "the fang's menu offers no Destroy";
    const auto destroyBox = [] {
        return FrameGetChild(InventorySlotOf(Demo::ITEM_FANG), Ui::Inventory::ITEM_SLOT_CHILD_DESTROY_BOX);
    };
    ASSERT_TRUE(ClickOn(BoxPart(destroyBox, CTL_MESSAGE_BOX_CHILD_BTN_1))) << "Destroy asked nothing";
    EXPECT_TRUE(m_client.Until([&] { return fang() == nullptr; })) << "the fang destroyed stayed in the pack";
}

// The hero sheet's equipment page shows the hero: the paper doll's picture
// stands out from what lies behind it.
TEST_F(CRoadTest, TheEquipmentPageShowsTheHeroOnItsPaperDoll) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    m_client.Press(SDLK_h);
    const auto doll = [] {
        const FrameId dialog = FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_DIALOGS + DIALOG_HERO);
        return dialog ? FirstOfClass(dialog, Ui::HeroDialog::CPaperDoll::Proc) : 0;
    };
    Road::PixelRect rect;
    ASSERT_TRUE(m_client.Until([&] {
        return doll() && FrameIsShown(doll()) && FrameGetEffectiveOpacity(doll()) > 0.99f &&
               Road::FramePixelRect(doll(), &rect);
    })) << "the hero sheet shows no paper doll";
    Picture shown;
    ASSERT_TRUE(Settled(&shown, rect, [](const Picture&) { return true; }));
    ASSERT_TRUE(m_client.OnClient([&] { FrameShow(doll(), false); }));
    Picture hidden;
    double differing = 0;
    EXPECT_TRUE(Settled(&hidden, rect, [&](const Picture& p) {
        return p.width == shown.width && (differing = p.ShareDiffering(shown, rect)) > 0.15;
    })) << "the doll adds " << differing << " of its rect to what lies behind it";
    Road::SaveScreen(shown, "paper-doll");
}

// The client ends as a person leaves it, with the hero sheet open on its
// achievements: the page lets go of the player's achievements before the
// player goes.
TEST_F(CRoadTest, TheClientEndsWithTheAchievementsPageOpen) {
    if (m_parent)
        return;
    m_peers->ServeDemo(stderr);
    ASSERT_TRUE(StartAtTheCharacterList());
    ASSERT_TRUE(PlayEnabled());
    m_client.Press(SDLK_RETURN);
    ASSERT_TRUE(Road::WorldShown(m_client)) << "not in the demo world";
    m_client.Press(SDLK_h);
    const auto dialog = [] { return FrameGetChild(Road::SceneFrame(), GAMEPLAY_CHILD_DIALOGS + DIALOG_HERO); };
    ASSERT_TRUE(m_client.Until([&] { return dialog() != 0; })) << "H opened no hero sheet";
    ASSERT_TRUE(m_client.OnClient([&] { CtlDialogSelectTab(dialog(), HERO_DIALOG_TAB_ACHIEVEMENTS); }));
    ASSERT_TRUE(m_client.Until([&] { return FirstOfClass(dialog(), AchPageProc) != 0; }))
        << "the hero sheet shows no achievements page";
    EXPECT_TRUE(m_client.Stop()) << "the client did not end cleanly";
}
