#pragma once
// Start-up initialisers: the one place where the globals of every module get
// built before the client runs, in an order that is written down here rather
// than left to the linker.
//
// Each source file whose globals need building registers one initialiser with
// STARTUP_INIT(order, name, function). The function builds the file's globals
// and returns the exit function that destroys them (or null when nothing
// needs destroying). StartupRun, called at the top of main, runs every
// initialiser once, sorted by its order value (then by name); StartupExit,
// called at the end of main, runs the exit functions in reverse and then the
// platform's final step: the crash filter is restored and memory shut down.
//
// The order value is one of EStartupOrder: its group (value / 1000) comes
// first, its rank within the group second. The priority group (error hooks,
// memory, executable folders, the shutdown-callback list) runs before every
// other initialiser, so every initialiser may allocate and assert.
//
// Initialisers run on the main thread, start no thread, open no file and
// talk to no server.

#include "Core/Basics/Types.h"

using StartupExitFn = void (*)();
using StartupInitFn = StartupExitFn (*)();

constexpr uint32_t STARTUP_GROUP_SIZE = 1000;

enum EStartupGroup : uint32_t {
    STARTUP_GROUP_PRIORITY = 0,
    STARTUP_GROUP_GAME = 1,
    STARTUP_GROUP_CORE = 2,
    STARTUP_GROUP_ENGINE = 3,
    STARTUP_GROUP_SERVICES = 4,
    STARTUP_GROUP_SERVICES_ENGINE = 5,
    STARTUP_GROUP_GAME_MODULES = 6,
    STARTUP_GROUP_LATE = 7,
    STARTUP_GROUP_ISLAND = 8,
    STARTUP_GROUPS = 9,
};

// The order of the initialisers, module by module.
enum EStartupOrder : uint32_t {
    // The priority group.
    STARTUP_PLATFORM_EARLY = STARTUP_GROUP_PRIORITY * STARTUP_GROUP_SIZE,
    // The crash dialog right after the error path it serves, and the input
    // layer under its window.
    STARTUP_SERVICES_CRASH_DIALOG,
    STARTUP_ENGINE_INPUT_HOOKS,
    STARTUP_PLATFORM_SHUTDOWN_LOCK,
    STARTUP_PLATFORM_SHUTDOWN_LIST,

    // The game files that come first.
    STARTUP_GAME_MAIN = STARTUP_GROUP_GAME * STARTUP_GROUP_SIZE,
    STARTUP_GAME_NET,
    STARTUP_GAME_PREF,
    STARTUP_GAME_WORLD_MAP_MODEL,
    STARTUP_GAME_TVT,
    STARTUP_GAME_UI,
    STARTUP_GAME_UI_SCENES,
    STARTUP_GAME_UI_SERVICES,
    STARTUP_GAME_UI_WIDGETS,
    STARTUP_GAME_CONST,

    // Core.
    STARTUP_CORE_PROP_RANDOM = STARTUP_GROUP_CORE * STARTUP_GROUP_SIZE,
    STARTUP_CORE_LOG,
    STARTUP_CORE_ADDRESS,
    STARTUP_CORE_TIME,
    STARTUP_CORE_IPV6,
    STARTUP_CORE_THREAD,
    STARTUP_CORE_LOOKUP,
    STARTUP_CORE_PLATFORM,
    STARTUP_CORE_WORKER_PROC,
    STARTUP_CORE_CHANGE,
    STARTUP_CORE_FILE,
    STARTUP_CORE_SOCKET,
    STARTUP_CORE_ERROR,

    // Engine.
    STARTUP_ENGINE_AUDIO = STARTUP_GROUP_ENGINE * STARTUP_GROUP_SIZE,
    STARTUP_ENGINE_CINEMA,
    STARTUP_ENGINE_FONT,
    STARTUP_ENGINE_GR,
    STARTUP_ENGINE_GR_CONVERTERS,
    STARTUP_ENGINE_GR_IMG,
    STARTUP_ENGINE_GR_IMG_FLIPS,
    STARTUP_ENGINE_INPUT,
    STARTUP_ENGINE_MAP,
    STARTUP_ENGINE_MAP_ENVIRONMENT,
    STARTUP_ENGINE_MODEL,
    STARTUP_ENGINE_MODEL_FILE_FORMAT,
    STARTUP_ENGINE_POST_PROC,
    STARTUP_ENGINE_PAGED_IMAGE,

    // Services.
    STARTUP_SERVICES_ASSET = STARTUP_GROUP_SERVICES * STARTUP_GROUP_SIZE,
    STARTUP_SERVICES_FILE3,
    STARTUP_SERVICES_HTTP_REQUEST,
    STARTUP_SERVICES_URL,
    STARTUP_SERVICES_ID_CACHE,
    STARTUP_SERVICES_INET_MSG,
    STARTUP_SERVICES_JOB_MANAGER,
    STARTUP_SERVICES_MAIL,
    STARTUP_SERVICES_PACKFILE,
    STARTUP_SERVICES_PANEL,
    STARTUP_SERVICES_PERF_PROFILE,
    STARTUP_SERVICES_RANDOM,
    STARTUP_SERVICES_RECT_SHEET,
    STARTUP_SERVICES_RING,
    STARTUP_SERVICES_SCRIPT,
    STARTUP_SERVICES_TIMER,
    STARTUP_SERVICES_VECTOR_MATH,
    STARTUP_SERVICES_AUDIO_KIT,

    // Services and engine: the network layers and the engine's front end.
    STARTUP_SERVICES_IO_ADDRESS = STARTUP_GROUP_SERVICES_ENGINE * STARTUP_GROUP_SIZE,
    STARTUP_SERVICES_IO_SOCKET,
    STARTUP_SERVICES_IO_TIMER,
    STARTUP_SERVICES_LOG,
    STARTUP_SERVICES_CRASH_IDENTITY,
    STARTUP_SERVICES_MSG,
    STARTUP_SERVICES_NET_ERR,
    STARTUP_SERVICES_PORTAL_CLI,
    STARTUP_SERVICES_PORTAL_HELPERS,
    STARTUP_SERVICES_TLS_RESOURCE,
    STARTUP_GAME_NET_SCHEMAS,
    STARTUP_ENGINE_AGENT,
    STARTUP_ENGINE_CONTROLS,
    STARTUP_ENGINE_EVENT,
    STARTUP_ENGINE_FILE_CLI,
    STARTUP_ENGINE_FRAME,
    STARTUP_ENGINE_INSTALL,
    STARTUP_ENGINE_MAP_COLLIDE,
    STARTUP_ENGINE_TLS_RESOURCE_USER,
    STARTUP_ENGINE_TEXT,
    STARTUP_ENGINE_WINDOW,

    // The game modules, in folder order.
    STARTUP_GAME_ACCOUNT = STARTUP_GROUP_GAME_MODULES * STARTUP_GROUP_SIZE,
    STARTUP_GAME_AGENT_SELECTION,
    STARTUP_GAME_AGENT_VIEW,
    STARTUP_GAME_ALERT,
    STARTUP_GAME_AUDIO,
    STARTUP_GAME_CHAR,
    STARTUP_GAME_CHAR_CREATE,
    STARTUP_GAME_CHAT,
    STARTUP_GAME_CINEMATIC,
    STARTUP_GAME_COMBAT,
    STARTUP_GAME_COMPOSITE,
    STARTUP_GAME_CONTENT,
    STARTUP_GAME_CONVERSATION,
    STARTUP_GAME_DEBUG_INFO,
    STARTUP_GAME_DOWNLOAD,
    STARTUP_GAME_EFFECT,
    STARTUP_GAME_EMBLEM,
    STARTUP_GAME_EMOTE,
    STARTUP_GAME_ENVIRONMENT,
    STARTUP_GAME_EVENT,
    STARTUP_GAME_EXT_DEVICE,
    STARTUP_GAME_GADGET,
    STARTUP_GAME_GUILD,
    STARTUP_GAME_HINT,
    STARTUP_GAME_INSTANCE,
    STARTUP_GAME_ITEM,
    STARTUP_GAME_LOOT,
    STARTUP_GAME_MAIL,
    STARTUP_GAME_MAP_LAYOUT,
    STARTUP_GAME_MARKER,
    STARTUP_GAME_MINIPET_BATTLE,
    STARTUP_GAME_MISSILE,
    STARTUP_GAME_MISSION,
    STARTUP_GAME_MOVEMENT,
    STARTUP_GAME_OBJECTIVE,
    STARTUP_GAME_POI,
    STARTUP_GAME_PORTAL,
    STARTUP_GAME_PRELOAD,
    STARTUP_GAME_PVP,
    STARTUP_GAME_QA,
    STARTUP_GAME_SCENE,
    STARTUP_GAME_SCRIPT,
    STARTUP_GAME_SECTOR,
    STARTUP_GAME_TIME_OF_DAY,
    STARTUP_GAME_TOURNAMENT,
    STARTUP_GAME_VENDOR,
    STARTUP_GAME_WEB_BROWSER,

    // Late core, engine and services files.
    STARTUP_GAME_UI_LATE_WIDGETS = STARTUP_GROUP_LATE * STARTUP_GROUP_SIZE,
    STARTUP_CORE_FILE_LAYER,
    STARTUP_CORE_CRASH_REPORT_TIME,
    STARTUP_ENGINE_AUDIO_DEBUG_PANEL,
    STARTUP_ENGINE_COMPUTE,
    STARTUP_ENGINE_DECAL,
    STARTUP_ENGINE_OBSTACLES,
    STARTUP_SERVICES_TOVEK_SOCKET,
    STARTUP_SERVICES_SOCKET_CRYPT,
    STARTUP_SERVICES_SRP,
    STARTUP_SERVICES_STS_INET_SOCKET,
    STARTUP_SERVICES_STS_LIB,

    // The services island of the physics layer.
    STARTUP_SERVICES_TIME_EVENT = STARTUP_GROUP_ISLAND * STARTUP_GROUP_SIZE,
};

class CStartupTable;

// One initialiser. Entries are static objects; registering one only links
// it, so it is safe from any static constructor.
class CStartupEntry {
public:
    // Registers with the program's table.
    CStartupEntry(uint32_t order, const char* name, StartupInitFn init);
    // Registers with another table (tests).
    CStartupEntry(CStartupTable* table, uint32_t order, const char* name, StartupInitFn init);
    CStartupEntry(const CStartupEntry&) = delete;
    CStartupEntry& operator=(const CStartupEntry&) = delete;

    uint32_t Order() const { return m_order; }
    uint32_t Group() const { return m_order / STARTUP_GROUP_SIZE; }
    const char* Name() const { return m_name; }
    StartupInitFn Init() const { return m_init; }
    bool HasRun() const { return m_ran; }

private:
    friend class CStartupTable;
    uint32_t m_order;
    const char* m_name;
    StartupInitFn m_init;
    StartupExitFn m_exit = nullptr;
    CStartupEntry* m_next = nullptr;      // registration list, then run order
    CStartupEntry* m_exitNext = nullptr;  // the exit stack, newest first
    bool m_ran = false;
};

// The ordered table and its exit stack. The program has one (StartupTable);
// it is constant-initialised, so entries may register before any constructor
// of its own file has run.
class CStartupTable {
public:
    constexpr CStartupTable() = default;
    CStartupTable(const CStartupTable&) = delete;
    CStartupTable& operator=(const CStartupTable&) = delete;

    // Before Run only; two entries may not share a name.
    void Add(CStartupEntry* entry);
    // Runs every entry once, in order, pushing each exit function returned.
    // Later calls do nothing.
    void Run();
    // Runs the exit functions, last pushed first, once each. Later calls do
    // nothing.
    void Exit();

    uint32_t Count() const { return m_count; }
    uint32_t ExitCount() const { return m_exitCount; }
    bool HasRun() const { return m_state >= STATE_RUN; }
    bool HasExited() const { return m_state >= STATE_EXITED; }
    // The entry of that name, or null.
    const CStartupEntry* Find(const char* name) const;
    // The entries in order (sorted once Run has started).
    const CStartupEntry* First() const { return m_head; }
    static const CStartupEntry* Next(const CStartupEntry* entry) { return entry->m_next; }

private:
    enum : uint32_t { STATE_NEW = 0, STATE_RUNNING = 1, STATE_RUN = 2, STATE_EXITED = 3 };
    void Sort();

    CStartupEntry* m_head = nullptr;
    CStartupEntry* m_exitTop = nullptr;
    uint32_t m_count = 0;
    uint32_t m_exitCount = 0;
    uint32_t m_state = STATE_NEW;
};

CStartupTable* StartupTable();

// The top of main: every initialiser, in order.
void StartupRun();
// The end of main: every exit function in reverse, then the crash filter is
// restored and memory shut down. Nothing may allocate afterwards.
void StartupExit();

#define STARTUP_CONCAT2(a, b) a##b
#define STARTUP_CONCAT(a, b) STARTUP_CONCAT2(a, b)
// Registers an initialiser of this file: STARTUP_INIT(STARTUP_..., "Module.What", Function).
#define STARTUP_INIT(order, name, init) \
    [[maybe_unused]] static CStartupEntry STARTUP_CONCAT(s_startupEntry, __LINE__)((order), (name), (init))
