/*
 * Lets the view run without its real modules and lets tests check what it called, in which order
 * and with which values. CFakeWorld owns the fakes, and its constructor hands their addresses to
 * the modules' global setters; its destructor sets those back to null. Calls then arrive at the
 * fakes, which append to the shared Log() and keep arguments in public members, while other public
 * members are set by a test to choose the answers. Filter and IndexOf read the log back. The log
 * and LastDisconnect() are process-wide, so one CFakeWorld should exist at a time, and a test
 * clears the log before the step it measures.
 */
#pragma once
// Recording fakes of every module the view drives, for the view's tests.
// Each call a test cares about appends "Module.Operation" to one log; a
// performance zone appends "+Name" when it opens and "-" when it closes.

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Agent/AgentWorld.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameSystem.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Map/MapWorld.h"
#include "Engine/Model/ModelRuntime.h"
#include "Engine/PostProc/PostProcContext.h"
#include "Engine/Text/TextService.h"
#include "Engine/TovekWeb/WebBrowserContext.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/AgentView/AnimationContext.h"
#include "Game/AgentView/AuContext.h"
#include "Game/AgentView/CinematicClientContext.h"
#include "Game/Account/AccountContext.h"
#include "Game/Char/AlertContext.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Char/CharModuleContext.h"
#include "Game/Char/CombatBuffContext.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Chat/ChatNullContext.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/DebugInfo/DebugInfoClientContext.h"
#include "Game/DynEvent/EvtCliContext.h"
#include "Game/Effect/EffectClientHost.h"
#include "Game/Emblem/EmblemTestSupport.h"
#include "Game/Emote/EmoteContext.h"
#include "Game/ExtDevice/ExtDeviceContext.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Hint/HintCliContext.h"
#include "Game/Instance/InsTestSupport.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Loot/LootClientContext.h"
#include "Game/Mail/MailClientContext.h"
#include "Game/Marker/MkrCliContext.h"
#include "Game/MapPortalLoader/MpLoader.h"
#include "Game/MinipetBattle/MinipetBattleContext.h"
#include "Game/Missile/MslCliContext.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Net/GcClient.h"
#include "Game/Objective/ObjectiveClient.h"
#include "Game/Preload/PreloadContext.h"
#include "Game/Pvp/PvpCliContext.h"
#include "Game/Qa/QualityAssuranceClientContext.h"
#include "Game/Sector/SectorClient.h"
#include "Game/Sequence/SequenceContext.h"
#include "Game/Tvt/TvtClientContext.h"
#include "Game/Ui/UiContext.h"
#include "Game/Vendor/VendorClientContext.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"
#include "Game/View/View.h"
#include "Game/WorldView/WorldViewContext.h"
#include "Services/Asset/Asset.h"
#include "Services/Asset/Http/AssetDownloader.h"

namespace ViewTest {

// A static inside an inline function is a single object across all the sources that include this
// header, so fakes and tests share one log. The reference lets a test clear it.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Rec("Map", "Destroy") adds "Map.Destroy". Tests compare these strings exactly, so renaming a
// module or operation here also means changing the expectations that name it.
inline void Rec(const std::string& name, const char* op) {
    Log().push_back(name + "." + op);
}

// The arguments of one module's last advance.
struct LastAdvance {
    // The starting values tell "never advanced" from an advance of zero length. A fake fills just
    // the fields its module receives, and the others keep these values. Clearing the log does not
    // reset them.
    float seconds = -1.0f;
    float unscaled = -1.0f;
    uint32_t ms = ~0u;
};

// A recording fake of one generated module context.
template <typename I>
class TFakeSeconds : public I {
public:
    // The name becomes the log prefix, so one template serves many modules: a fake made with "Tvt"
    // logs "Tvt.Start", "Tvt.Advance" and so on.
    explicit TFakeSeconds(const char* name) : m_name(name) {}
    void Start() override { Rec(m_name, "Start"); }
    void Stop() override { Rec(m_name, "Stop"); }
    void OnConnect() override { Rec(m_name, "OnConnect"); }
    void OnDisconnect() override { Rec(m_name, "OnDisconnect"); }
    void Advance(float seconds, float unscaled) override {
        Rec(m_name, "Advance");
        // The log holds the order of calls but not their arguments, so both times are kept here. A
        // later advance overwrites them.
        m_last.seconds = seconds;
        m_last.unscaled = unscaled;
    }
    void OnEnterWorld() override { Rec(m_name, "OnEnterWorld"); }
    void OnLeaveGame() override { Rec(m_name, "OnLeaveGame"); }

    std::string m_name;
    LastAdvance m_last;
};

// The same for a context that also advances in milliseconds.
template <typename I>
class TFake : public TFakeSeconds<I> {
public:
    using TFakeSeconds<I>::TFakeSeconds;
    void AdvanceMs(uint32_t ms) override {
        // The base class depends on the template parameter, so its members are found only through
        // this->; a bare m_name would not compile.
        Rec(this->m_name, "AdvanceMs");
        this->m_last.ms = ms;
    }
};

// A recording fake of the map portal loader's frame and map changes.
class CFakeMapPortal final : public MapPortalLoader::IMapPortalContext {
public:
    void Update(float seconds) override {
        Rec("MapPortal", "Update");
        // The map portal gets a single time, so unscaled and ms stay at their starting values in
        // this fake.
        m_last.seconds = seconds;
    }
    void Refresh(uint32_t mapId) override {
        Rec("MapPortal", "Refresh");
        // Holds the map of the latest refresh. Zero before the first one, so a refresh to map 0
        // shows up in the log alone.
        m_mapId = mapId;
    }

    LastAdvance m_last;
    uint32_t m_mapId = 0;
};

// A recording fake of quality assurance: its advance and browsers.
class CFakeQa final : public QualityAssuranceClient::CIdleContext {
public:
    void Advance(uint32_t ms) override {
        Rec("Qa", "Advance");
        m_last.ms = ms;
    }
    void RestoreBrowsers() override { Rec("Qa", "RestoreBrowsers"); }
    void CloseAllBrowsers() override { Rec("Qa", "CloseAllBrowsers"); }

    LastAdvance m_last;
};

// A recording fake of debug information: its connection and advance.
class CFakeDebugInfo final : public DebugInfoClient::CIdleContext {
public:
    void Advance(uint32_t ms) override {
        Rec("DebugInfo", "Advance");
        m_last.ms = ms;
    }
    void OnConnected() override { Rec("DebugInfo", "OnConnected"); }
    void OnDisconnected() override { Rec("DebugInfo", "OnDisconnected"); }
    void SendMetricValues(uint32_t metricId, const uint32_t* values, uint32_t count) override {
        // Copies the values out, since the array belongs to the caller and need not outlive the
        // call. Metrics go to this list and not to the log, so they do not disturb tests that
        // check the order of calls.
        metrics.push_back({metricId, std::vector<uint32_t>(values, values + count)});
    }
    void SendMetric(uint32_t metricId, uint32_t value1, uint32_t value2) override {
        // Stored in the same shape as the array form, so a test reads both from one list:
        // SendMetric(5, 1, 2) and SendMetricValues(5, {1, 2}, 2) both leave {5, {1, 2}}.
        metrics.push_back({metricId, {value1, value2}});
    }

    LastAdvance m_last;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> metrics;
};

// A recording fake of the effects: the frame step and the clearing.
class CFakeEffects : public EffectClient::IContext {
public:
    void Update(float dt) override {
        Rec("Effect", "Update");
        m_last.seconds = dt;
    }
    EffectClient::IEffect* CreateEffect(const Content::CEffectDef*, int32_t, bool, bool, Agent::IAgent*) override {
        // No effect is ever made, so code run against this fake has to cope with a null effect.
        return nullptr;
    }
    void DestroyEffect(EffectClient::IEffect*, bool) override {}
    void DestroyAll() override { Rec("Effect", "DestroyAll"); }
    void DestroyEffectsOfHost(EffectClient::IEffectHost*) override {}
    void RetargetEffectsOfHost(EffectClient::IEffectHost*, NModel::IModel*) override {}
    void Preload(const Content::CEffectDef*) override {}
    void Rumble(float, float) override {}
    void Unpreload(const Content::CEffectDef*) override {}
    void AddNotify(EffectClient::IEffectContextNotify*) override {}
    void RemoveNotify(EffectClient::IEffectContextNotify*) override {}
    LastAdvance m_last;
};

// A recording fake of the minipet battles: the advance and the clearing.
class CFakeMinipetBattle : public MinipetBattleClient::IContext {
public:
    MinipetBattleClient::IMinipetBattle* FindBattleByCharacter(CharClient::ICharacter*) override { return nullptr; }
    MinipetBattleClient::IMinipetBattle* GetBattle(uint32_t) override { return nullptr; }
    // The entry shows when the battles advanced relative to other modules, and m_last how far. No
    // battle exists here, as both lookups return null.
    void AdvanceBattles(float seconds) override {
        Rec("MinipetBattle", "AdvanceBattles");
        m_last.seconds = seconds;
    }
    void ClearBattles() override { Rec("MinipetBattle", "ClearBattles"); }
    void AddNotify(MinipetBattleClient::IContextNotify*) override {}
    void RemoveNotify(MinipetBattleClient::IContextNotify*) override {}
    LastAdvance m_last;
};

// A recording fake of the guild module's context.
class CFakeGuild : public GuildClient::IContext {
public:
    void Init() override { Rec("Guild", "Init"); }
    void Shutdown() override { Rec("Guild", "Shutdown"); }
    void OnConnect() override { Rec("Guild", "OnConnect"); }
    void EndBankSession() override { Rec("Guild", "EndBankSession"); }
};

// A recording fake of the game audio: its life cycle and update are recorded.
class CFakeAu : public Au::IAuContext {
public:
    void Init() override { Rec("Au", "Init"); }
    void Shutdown() override { Rec("Au", "Shutdown"); }
    void Update(float dt) override {
        Rec("Au", "Update");
        m_last.seconds = dt;
    }
    LastAdvance m_last;
};

// A recording fake of the cinematic client.
class CFakeCinematicClient : public CinematicClient::IContext {
public:
    void Update(float dt) override {
        Rec("CinematicClient", "Update");
        m_last.seconds = dt;
    }
    void PlayFile(const wchar*, uint32_t, float, uint32_t, bool, bool) override { Rec("CinematicClient", "PlayFile"); }
    void ResumePending() override { Rec("CinematicClient", "ResumePending"); }
    void Clear() override { Rec("CinematicClient", "Clear"); }
    LastAdvance m_last;
};

// A recording fake of the sequence players: the update is recorded.
class CFakeSequence : public Sequence::IContext {
public:
    void Update(uint32_t ms) override {
        Rec("Sequence", "Update");
        m_last.ms = ms;
    }
    Sequence::IPlayer* CreatePlayer() override { return nullptr; }
    void DestroyPlayer(Sequence::IPlayer*) override {}
    void StartPlayer(Sequence::IPlayer*) override {}
    void StopPlayer(Sequence::IPlayer*) override {}
    LastAdvance m_last;
};

// A recording fake of the missile module: its update and reset are recorded.
class CFakeMissile : public MissileClient::IContext {
public:
    void Update(float dt) override {
        Rec("Missile", "Update");
        m_last.seconds = dt;
    }
    void Reset() override { Rec("Missile", "Reset"); }
    void AddNotify(MissileClient::IContextNotify*) override {}
    void RemoveNotify(MissileClient::IContextNotify*) override {}
    LastAdvance m_last;
};

// A recording fake of the objective module: its reset is recorded.
class CFakeObjective : public ObjectiveClient::IContext {
public:
    ObjectiveClient::IObjective* GetObjective(uint32_t) override { return nullptr; }
    void Reset() override { Rec("Objective", "Reset"); }
    void RemoveAll() override {}
};

// The event module with its reset recorded.
class CFakeEvents final : public EventClient::CContext {
public:
    void Reset() override {
        // Recorded before the real reset runs, so anything that reset causes to be logged comes
        // after "Event.Reset". The disconnect test relies on this entry standing before
        // "Objective.Reset".
        Rec("Event", "Reset");
        EventClient::CContext::Reset();
    }
};

// The marker module with its connection, reset and advance recorded.
class CFakeMarkers final : public MarkerClient::CContext {
public:
    // Unlike Reset and Update below, this one does not call the base class: the call is recorded,
    // but the marker module's own registration does not take place.
    void RegisterPortalNotify() override { Rec("Marker", "RegisterPortalNotify"); }
    void Reset() override {
        Rec("Marker", "Reset");
        MarkerClient::CContext::Reset();
    }
    void Update(float seconds) override {
        Rec("Marker", "Update");
        // The real update still runs after the entry is written, so marker state moves on during a
        // test as the base class defines it.
        MarkerClient::CContext::Update(seconds);
    }
};

// A recording fake of the sector module: its reset is recorded.
class CFakeSector : public SectorClient::IContext {
public:
    const Content::CSectorDef* GetCurrentSector() const override { return m_current; }
    // Set directly by a test to choose the current sector. SetCurrentSector below ignores its
    // argument and does not change it.
    const Content::CSectorDef* m_current = nullptr;
    // Emptying the caller's vector matters: bits left from an earlier query would otherwise read
    // as revealed sectors, against the false from IsSectorRevealed.
    void GetRevealBits(std::vector<uint32_t>* revealBits) const override { revealBits->clear(); }
    bool IsSectorRevealed(uint32_t) const override { return false; }
    void SetCurrentSector(const Content::CSectorDef*) override {}
    void RevealSector(const Content::CSectorDef*, uint8_t) override {}
    void Reset() override { Rec("Sector", "Reset"); }
    void AddNotify(SectorClient::ISectorNotify*) override {}
    void RemoveNotify(SectorClient::ISectorNotify*) override {}
};

// The gadget context with its reset recorded.
class CFakeGadget : public GadgetClient::IContext {
public:
    // Returns null at once and leaves the caller's cursor as it was, so a loop that runs until
    // null ends on its first step.
    GadgetClient::IGadget* GetNextGadget(uint32_t&) override { return nullptr; }
    GadgetClient::IGadget* GetGadget(AgentId) override { return nullptr; }
    GadgetClient::IGadgetAttackTarget* GetAttackTarget(AgentId) override { return nullptr; }
    void Reset() override { Rec("Gadget", "Reset"); }
    void AddNotify(GadgetClient::IContextNotify*) override {}
    void RemoveNotify(GadgetClient::IContextNotify*) override {}
};

// The external-device server with its start and stop recorded.
class CFakeExtDevice : public ExternalDeviceContext::IExternalDeviceContext {
public:
    void Start() override { Rec("ExtDevice", "Start"); }
    void Stop() override { Rec("ExtDevice", "Stop"); }
};

// The hint context with its advance and reset recorded.
class CFakeHint : public HintClient::CContext {
public:
    // Replaces the base class's advance without calling it, so hints neither age nor change during
    // a test; the same goes for ResetHints.
    void Advance(float seconds) override {
        Rec("Hint", "Advance");
        m_last.seconds = seconds;
    }
    void ResetHints() override { Rec("Hint", "ResetHints"); }
    LastAdvance m_last;
};

// The PvP context with its advance and reset recorded.
class CFakePvp : public PvpClient::CContext {
public:
    void Advance(uint32_t ms) override {
        Rec("Pvp", "Advance");
        m_last.ms = ms;
    }
    void Reset() override { Rec("Pvp", "Reset"); }
    LastAdvance m_last;
};

// A recording fake of the instance module: its frame advance and reset.
class CFakeInstance : public InstanceTest::CFake {
public:
    // The elapsed time is dropped here, so a test can check that the instance module advanced and
    // when, but not by how much.
    void Advance(float) override { Rec("Instance", "Advance"); }
    void Reset() override { Rec("Instance", "Reset"); }
};

// A recording fake of the loot module: its life-cycle calls are recorded.
class CFakeLoot : public LootClient::IContext {
public:
    void GameJoined() override { Rec("Loot", "GameJoined"); }
    void Reset() override { Rec("Loot", "Reset"); }
    void GameLeft() override { Rec("Loot", "GameLeft"); }
    void AddNotify(LootClient::IContextNotify*) override {}
    void RemoveNotify(LootClient::IContextNotify*) override {}
    LootClient::ILootable* FindLootableByAgent(AgentId) override { return nullptr; }
    LootClient::ILootable* GetCurrentLootable() override { return nullptr; }
};

// A recording fake of the vendor module: GameLeft is recorded.
class CFakeVendor : public VendorClient::IContext {
public:
    void CloseVendor() override {}
    void GameLeft() override { Rec("Vendor", "GameLeft"); }
    VendorClient::IVendorInstance* GetActiveVendor() override { return nullptr; }
    void AddNotify(VendorClient::IVendorContextNotify*) override {}
    void RemoveNotify(VendorClient::IVendorContextNotify*) override {}
};

// A recording fake of the mail module: Shutdown is recorded.
class CFakeMail : public MailClient::IContext {
public:
    MailClient::IParcel* GetParcelByIndex(uint32_t) override { return nullptr; }
    MailClient::IParcel* GetParcel(uint32_t) override { return nullptr; }
    uint32_t GetParcelCount() override { return 0; }
    // Returns -1 because 0 could be taken for the first parcel. It agrees with GetParcelCount,
    // which reports none.
    int32_t FindParcelIndex(uint32_t) override { return -1; }
    bool CanSellItem(const ItemClient::IItem*) override { return false; }
    const MailClient::MailItem* GetTradingPostItem(uint32_t) override { return nullptr; }
    uint32_t GetTradingPostCoins() override { return 0; }
    uint32_t GetTradingPostItemCount() override { return 0; }
    void RequestTradingPostPickup() override {}
    void Shutdown() override { Rec("Mail", "Shutdown"); }
    uint32_t DeleteParcel(uint32_t) override { return 0; }
    uint32_t SendMail(const MailClient::Mail&) override { return 0; }
    bool SellItem(ItemClient::IItem*, uint32_t, uint32_t, uint32_t* requestId) override {
        *requestId = 0;
        // The request id has been set to 0 by now, so a caller that reads it after a refused sale
        // does not see an uninitialised value. The pointer must not be null.
        return false;
    }
    void AddNotify(MailClient::IContextNotify*) override {}
    void RemoveNotify(MailClient::IContextNotify*) override {}
};

// A recording fake of the item module: Reset is recorded, everything else
// answers nothing.
class CFakeItem : public ItemClient::IContext {
public:
    const Content::CColorDef* GetDyeColorDef(uint32_t) override { return nullptr; }
    uint32_t GetDyeIndex(uint32_t) override { return 0; }
    bool CanItemsStack(const ItemClient::IItem*, const ItemClient::IItem*) override { return false; }
    ItemClient::CItemAgent* GetItemAgentByAgentId(AgentId) override { return nullptr; }
    ItemClient::IItem* GetItem(uint32_t) override { return nullptr; }
    void Reset() override { Rec("Item", "Reset"); }
    void DestroyAllItems() override {}
    void AddNotify(ItemClient::IContextNotify*) override {}
    void RemoveNotify(ItemClient::IContextNotify*) override {}
};

// A recording fake of the chat module: its life-cycle calls are recorded,
// everything else answers nothing.
class CFakeChat : public ChatTest::CNullContext {
public:
    void GameJoined() override { Rec("Chat", "GameJoined"); }
    void GameLeft() override { Rec("Chat", "GameLeft"); }
    void Initialize() override { Rec("Chat", "Initialize"); }
    void Shutdown() override { Rec("Chat", "Shutdown"); }
    void LoginComplete() override { Rec("Chat", "LoginComplete"); }
    void Reset() override { Rec("Chat", "Reset"); }
};

// A recording fake of the UI context.
class CFakeUi final : public Ui::IUiManager {
public:
    void Advance(float gameSeconds, float realSeconds) override {
        Rec("Ui", "Advance");
        // Game time goes into seconds and real time into unscaled, so a test can tell whether the
        // view passed the two in the right order.
        m_last.seconds = gameSeconds;
        m_last.unscaled = realSeconds;
    }
    void PostDebugEvent(const wchar*) override { Rec("Ui", "PostDebugEvent"); }
    void EnterGame() override { Rec("Ui", "EnterGame"); }
    uint32_t ResetAnimations() override {
        Rec("Ui", "ResetAnimations");
        return 0;
    }
    void LeaveGame() override { Rec("Ui", "LeaveGame"); }
    void Init() override { Rec("Ui", "Init"); }
    void Shutdown() override { Rec("Ui", "Shutdown"); }

    LastAdvance m_last;
};

// Stands in for the graphics objects: performance zones and cache calls go to the log, while
// counter queries are answered from members that a test fills in.
class CFakeObjects : public Gr::IObjects {
public:
    void PerfTaskBegin(const char* zone) override { Log().push_back(std::string("+") + zone); }
    // The closing entry carries no name, so zones are paired by nesting: in "+A", "+B", "-", "-"
    // the first "-" closes B and the second closes A.
    void PerfTaskEnd() override { Log().push_back("-"); }
    uint32_t PerfCounterFrameDelta(uint32_t counter) override {
        // The loading counter is answered from m_loading before the map is looked at, so an entry
        // for it in m_lastFrame has no effect.
        if (counter == GR_PERF_COUNTER_LOADING)
            return m_loading;
        // find is used instead of operator[], so asking for a counter the test did not set gives 0
        // without adding an entry.
        auto value = m_lastFrame.find(counter);
        return value == m_lastFrame.end() ? 0 : value->second;
    }
    uint32_t PerfCounterWindow(uint32_t counter) override {
        // There is no special case here: the loading counter's value over the window comes from
        // m_window like the others, not from m_loading.
        auto value = m_window.find(counter);
        return value == m_window.end() ? 0 : value->second;
    }
    void ModelCacheAdvance() override { Rec("Gr", "ModelCacheAdvance"); }
    void ModelCacheEndFrame() override { Rec("Gr", "ModelCacheEndFrame"); }
    void FontListDestroy() override { Rec("Gr", "FontListDestroy"); }
    // The value is reduced to on or off: 1 and 7 both log "Gr.SwitchOn", and 0 logs
    // "Gr.SwitchOff".
    void SetSwitch(uint32_t value) override { Rec("Gr", value ? "SwitchOn" : "SwitchOff"); }
    uint32_t m_loading = 0;
    // Counters of the last frame and of the last second, by index.
    std::map<uint32_t, uint32_t> m_lastFrame;
    std::map<uint32_t, uint32_t> m_window;
};

class CFakeText : public Text::IService {
public:
    void Advance(uint32_t ms) override {
        Rec("Text", "Advance");
        m_ms = ms;
    }
    void EndFrame() override { Rec("Text", "EndFrame"); }
    uint32_t m_ms = 0;
};

class CFakeModel : public NModel::IContext {
public:
    void Advance(float real, float ratio) override {
        // The entry gives the place in the frame. The two arguments are kept separately, so that a
        // test can check the real time and the ratio each on its own.
        Rec("Model", "Advance");
        m_real = real;
        m_ratio = ratio;
    }
    // Both pointers are written without a check and must not be null. A test plays out loading
    // progress by raising m_loaded towards m_requested between frames.
    void GetLoadCounters(uint32_t* requested, uint32_t* loaded) override {
        *requested = m_requested;
        *loaded = m_loaded;
    }
    float m_real = -1.0f;
    float m_ratio = -1.0f;
    uint32_t m_requested = 0;
    uint32_t m_loaded = 0;
};

// A map whose state the test controls. It starts out created, under the name "Current.map", and
// Destroy turns that off.
class CFakeMap : public Map::IContext {
public:
    bool IsMapCreated() override { return m_created; }
    // The pointer refers to m_fileName and goes stale when LoadStart assigns a new name. After
    // Destroy the answer is null, even though the name is still stored.
    const wchar* GetMapFileName() override { return m_created ? m_fileName.c_str() : nullptr; }
    void Destroy() override {
        Rec("Map", "Destroy");
        m_created = false;
    }
    void MakeCurrent() override { Rec("Map", "MakeCurrent"); }
    void Restart() override { Rec("Map", "Restart"); }
    void* LoadStart(const wchar* fileName, uint32_t, void*) override {
        Rec("Map", "LoadStart");
        // fileName is copied and must not be null. Starting a load does not set m_created, so a
        // test that needs the loaded map to exist has to set it itself.
        m_fileName = fileName;
        // The address of m_loader is just a non-null handle for the caller to pass back. The load
        // calls below ignore the handle, so two loads share one state.
        return &m_loader;
    }
    // Pumping does not move the state on. It stays at whatever the test assigned, which lets a
    // test hold a load at one stage for as many frames as it likes.
    uint32_t LoadState(void*) override { return m_state; }
    void LoadPump(void*, uint32_t budgetMs) override {
        Rec("Map", "LoadPump");
        // Keeps the latest budget, so a test can check how much time the view allowed the loader
        // in that pump.
        m_budget = budgetMs;
    }
    void LoadRelease(void*) override { Rec("Map", "LoadRelease"); }
    bool m_created = true;
    std::u16string m_fileName = u"Current.map";
    uint32_t m_state = 1;
    uint32_t m_budget = 0;
    int m_loader = 0;
};

// Agent selection: records its advance and its mode changes.
class CFakeAgentSelection : public AgentSelection::IAgentSelection {
public:
    void Advance(float dt) override {
        Rec("AgentSelection", "Advance");
        m_last.seconds = dt;
    }
    void SetContextModeGame() override { Rec("AgentSelection", "SetContextModeGame"); }
    void SetContextModeNull() override { Rec("AgentSelection", "SetContextModeNull"); }
    LastAdvance m_last;
};

// The agent view: records what the view calls, answers load counts.
class CFakeAgentView : public IAvContext {
public:
    // The list queries leave the caller's array as it was, so an array that arrives empty stays
    // empty.
    void GetAgents(TFArray<TRef<IAvAgent>>*) override {}
    void GetAgents(TFArray<IAvAgent*>*) override {}
    // The two load counts are independent members: with m_requested at 10 and m_done at 4 the view
    // sees a load under way, and nothing here moves m_done on.
    uint32_t GetLoadRequestCount() override { return m_requested; }
    uint32_t GetLoadCompleteCount() override { return m_done; }
    const IAvCharacter* GetControlledCharacter() const override { return nullptr; }
    IAvCharacter* GetControlledCharacter() override { return nullptr; }
    const IAvAgent* GetControlledAgent() const override { return nullptr; }
    IAvAgent* GetControlledAgent() override { return nullptr; }
    void Advance(float dt) override {
        Rec("AgentView", "Advance");
        m_last.seconds = dt;
    }
    void ProcessCommand(const wchar*) override {}
    // Only the call is recorded; m_requested and m_done keep their values, so a test that wants
    // the counts to restart must zero them itself.
    void ResetLoadProgress() override { Rec("AgentView", "ResetLoadProgress"); }
    void Connect() override { Rec("AgentView", "Connect"); }
    void Disconnect() override { Rec("AgentView", "Disconnect"); }
    void EndLoadPhase() override { Rec("AgentView", "EndLoadPhase"); }
    void BeginLoadPhase() override { Rec("AgentView", "BeginLoadPhase"); }
    void Initialize() override { Rec("AgentView", "Initialize"); }
    void ToggleTweaker() override {}
    void ToggleVisualizer() override {}
    void RegisterNotify(IAvContextNotify*) override {}
    void UnregisterNotify(IAvContextNotify*) override {}
    void GetCharacters(TFArray<IAvCharacter*>*) override {}
    void GetGadgets(TFArray<IAvGadget*>*) override {}
    void GetItems(TFArray<IAvItem*>*) override {}
    void Start() override { Rec("AgentView", "Start"); }
    void OnEnterWorld() override { Rec("AgentView", "OnEnterWorld"); }
    IAvAgent* GetViewpointAv() override { return nullptr; }

    uint32_t m_requested = 0;
    uint32_t m_done = 0;
    LastAdvance m_last;
};

// The web view context: records its per-frame update.
class CFakeWeb : public WebBrowserContext::IWebBrowserContext {
public:
    int32_t Initialise(const wchar*, const wchar*, const wchar*, const wchar*, const wchar*, int32_t, int32_t) override {
        return 0;
    }
    void Update(float dt) override {
        Rec("Web", "Update");
        m_last.seconds = dt;
    }
    void Shutdown() override {}
    WebBrowser::IWebBrowser* CreateBrowser(WebBrowser::IWebBrowserNotify*) override { return nullptr; }
    void DestroyBrowser(WebBrowser::IWebBrowser*) override {}
    WebBrowser::IWebBrowser* EnumerateBrowsers(uint32_t*) override { return nullptr; }
    LastAdvance m_last;
};

// Records the agents' calls so that their place among other modules' calls can be checked. The
// gameplay test, for one, needs "Agent.StopMap" to come before "Map.Destroy".
class CFakeAgentWorld : public Agent::IContext {
public:
    void CollideAdvance(float) override { Rec("Agent", "CollideAdvance"); }
    void ReleaseCommands() override { Rec("Agent", "ReleaseCommands"); }
    void StopMap() override { Rec("Agent", "StopMap"); }
};

class CFakePostProc : public PostProc::IContext {
public:
    void CloudAdvance() override { Rec("PostProc", "CloudAdvance"); }
};

class CFakeAudio : public Audio::IContext {
public:
    void Update() override { Rec("Audio", "Update"); }
};

class CFakeFrame : public Frame::ISystem {
public:
    void Advance(float game, float unscaled, float real) override {
        Rec("Frame", "Advance");
        // The three times are kept apart, so a test that passes different values can see which
        // clock reached which parameter. The members start at -1, which marks a frame system that
        // has not been advanced.
        m_game = game;
        m_unscaled = unscaled;
        m_real = real;
    }
    void RenderUi() override { Rec("Frame", "RenderUi"); }
    // The arguments are dropped: the log shows that the render was prepared, and before or after
    // which other call.
    void PrepareRender(uint32_t, float, float, float) override { Rec("Frame", "PrepareRender"); }
    float m_game = -1.0f;
    float m_unscaled = -1.0f;
    float m_real = -1.0f;
};

// Plays the connection to the game server: outgoing data is copied into members for a test to
// inspect, and nothing is sent.
class CFakeGc : public Gc::IClient {
public:
    void CharacterDelete(const wchar* name) override {
        Rec("Gc", "CharacterDelete");
        // Deletions pile up in order, so a test can check both that a character was deleted and,
        // through an empty list, that none was.
        m_deleted.push_back(name);
    }
    std::vector<std::u16string> m_deleted;
    // A fixed account name, different from the one the join test gives the mission, so that test
    // can tell which of the two ended up in the message.
    const wchar* GetAccountName() override { return u"hero@example.test"; }
    void SetCreationRecord(const void* data, uint32_t bytes) override {
        Rec("Gc", "SetCreationRecord");
        const uint8_t* p = static_cast<const uint8_t*>(data);
        // Copies the record, since the caller's buffer need not outlive the call. A later record
        // replaces an earlier one.
        m_creation.assign(p, p + bytes);
    }
    std::vector<uint8_t> m_creation;
    void Advance() override { Rec("Gc", "Advance"); }
    void ReleaseSession() override { Rec("Gc", "ReleaseSession"); }
    bool SendGameBytes(const void* data, uint32_t bytes) override {
        Rec("Gc", "SendGameBytes");
        const uint8_t* p = static_cast<const uint8_t*>(data);
        // Holds the last message alone, because assign replaces the previous bytes. The join test
        // finds 132 bytes here: a 4-byte id and 64 name units of 2 bytes each.
        m_sent.assign(p, p + bytes);
        // Sending succeeds in every case, so this fake cannot be used to test how the view handles
        // a failed send.
        return true;
    }
    std::vector<uint8_t> m_sent;
};

class CFakeAnimation : public Animation::IContext {
public:
    bool Load() override {
        Rec("Animation", "Load");
        // Reports success although nothing is loaded, so start-up can go on; the lookups below
        // then find no machine and no sequence.
        return true;
    }
    const Animation::IMachine* GetMachine(const wchar*) override { return nullptr; }
    const PackAnimSequence* FindSequence(uint32_t, uint32_t, uint32_t, uint32_t) override { return nullptr; }
};

// Overrides the update and the two clearing calls of an idle emblem context, which supplies the
// rest of the interface.
class CFakeEmblem : public EmblemTest::CIdleContext {
public:
    void Update(uint32_t elapsedMs) override {
        Rec("Emblem", "Update");
        m_last.ms = elapsedMs;
    }
    void ReleaseAll() override { Rec("Emblem", "ReleaseAll"); }
    void Shutdown() override { Rec("Emblem", "Shutdown"); }
    LastAdvance m_last;
};

class CFakeEmote : public Emote::IContext {
public:
    bool Load() override {
        Rec("Emote", "Load");
        // As with the animations, loading succeeds but leaves no data: FindEmoteRecord still
        // returns null.
        return true;
    }
    const Emote::EmoteRecord* FindEmoteRecord(uint32_t, uint32_t, uint32_t) override { return nullptr; }
    uint32_t Query(uint32_t, uint32_t) override { return 0; }
};

class CFakePreload : public IPreloadContext {
public:
    void PreloadClear() override { Rec("Preload", "PreloadClear"); }
    void PreloadCompositeAdd(uint64_t, uint64_t, uint64_t) override {}
    void PreloadCompositeRemove(uint64_t, uint64_t, uint64_t) override {}
    void PreloadModelAdd(const wchar*, uint32_t) override {}
    void PreloadModelRemove(const wchar*) override {}
};

class CFakeMovement : public TFake<Movement::IContext> {
public:
    // The base here is one concrete type and not a template parameter's, so m_name is reachable
    // below without this->. The constructor used is the one TFake inherits from TFakeSeconds.
    CFakeMovement() : TFake("Movement") {}
    void Activate() override { Rec(m_name, "Activate"); }
    void Deactivate() override { Rec(m_name, "Deactivate"); }
};

class CFakeChar : public TFake<CharModule::IContext> {
public:
    CFakeChar() : TFake("Char") {}
    bool HasControlledCharacter() override { return m_controlled; }
    void SendClientReady() override { Rec(m_name, "SendClientReady"); }
    // Starts true, so the view finds a controlled character unless a test clears this to play the
    // time before the character exists.
    bool m_controlled = true;
};

class CFakeWorldView : public TFake<WorldViewDrive::IContext> {
public:
    CFakeWorldView() : TFake("WorldView") {}
    void Render(float seconds, uint32_t pass) override {
        Rec(m_name, "Render");
        // A frame may render more than once, so the calls are collected instead of overwritten.
        // The list is not emptied with the log, and a test that clears the log mid-way still finds
        // the earlier renders here.
        m_renders.push_back({seconds, pass});
    }
    void SetViewport(float left, float top, float right, float bottom) override {
        // Viewports are collected but not logged, so their order against other modules' calls
        // cannot be seen from the log.
        m_viewports.push_back({left, top, right, bottom});
    }
    struct RenderCall {
        float seconds;
        uint32_t pass;
    };
    struct Viewport {
        float left, top, right, bottom;
    };
    std::vector<RenderCall> m_renders;
    std::vector<Viewport> m_viewports;
};

// A cinema that is never active: life-cycle, update and render calls are logged, and queries
// answer zero or null.
class CFakeCinema : public Cinema::IContext {
public:
    uint32_t IsActive() override { return 0; }
    // Returns 0 and leaves the output floats unwritten, so a caller must check the result before
    // it uses them. GetCameraAngles does the same.
    uint32_t GetCamera(float*, float*, float*, float*) override { return 0; }
    uint32_t GetCameraAngles(float*, float*, float*, float*, float*) override { return 0; }
    uint32_t GetLanguage() override { return 0; }
    void Init() override { Rec("Cinema", "Init"); }
    uint32_t IsPreviewMode() override { return 0; }
    Cinema::IScene* CreateScene(const wchar*, Cinema::INotify*) override { return nullptr; }
    Cinema::IScene* CreateSceneFromMemory(const void*, uint32_t, Cinema::INotify*) override { return nullptr; }
    void Render(uint32_t) override { Rec("Cinema", "Render"); }
    void SetTextVariable(uint32_t, const wchar*) override {}
    void SetLogLevel(int32_t) override {}
    void SetWorldView(void*) override {}
    void SetLanguage(uint32_t) override {}
    void SetPreviewMode() override { Rec("Cinema", "SetPreviewMode"); }
    void ApplyCamera(float, float) override {}
    void Shutdown() override { Rec("Cinema", "Shutdown"); }
    void Update(float) override { Rec("Cinema", "Update"); }
    void AnglesToBasis(float, float, float, float*, float*, float*) override {}
    void DirectionToAngles(const float*, const float*, float*, float*) override {}
    uint32_t GetUserValue() override { return 0; }
    void DrawFraming(float) override {}
    void SetLogCallback(Cinema::LogCallback) override {}
    void SetUserValue(uint32_t) override {}
    void Reserved(uint32_t) override {}
    void SetViewport(float, float, float, float) override {}
};

class CFakeContent : public Content::IContext {
public:
    // m_mapKnown governs this answer and FindByDataId together, so clearing it makes the map
    // unknown by both routes.
    bool HasMapDef(uint32_t) override { return m_mapKnown; }
    // The map type a test gives every map; the content's own answer when
    // none is given.
    uint32_t GetMapContentType(uint32_t mapId) override {
        return m_mapType != NO_MAP_TYPE ? m_mapType : Content::IContext::GetMapContentType(mapId);
    }
    // A marker for "no type given". It is separate from 0, so a test can also set 0 as the map's
    // type.
    static constexpr uint32_t NO_MAP_TYPE = 0xFFFFFFFFu;
    uint32_t m_mapType = NO_MAP_TYPE;
    bool IsMapContentLoaded(uint32_t) override { return m_mapLoaded; }
    bool AcceptsMapType(uint32_t) override { return m_acceptsMapType; }
    bool m_acceptsMapType = false;
    bool m_mapKnown = true;
    bool m_mapLoaded = true;
    // The known map's definition, named by its namespace; a load of that
    // namespace loads the map when m_mapLoads is set.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t) override {
        // The definition is filled in on each call, so a test's own changes to these two fields do
        // not last. The data id is ignored: any id finds the same map, as long as the type is the
        // map type and m_mapKnown is set.
        m_map.m_header.m_contentType = Content::CMapDef::TYPE;
        m_map.m_Namespace = {u"World.Road", 0};
        return type == Content::CMapDef::TYPE && m_mapKnown ? &m_map.m_header : nullptr;
    }
    uint32_t LoadMapContent(const wchar* mapPath) override {
        // A null path still adds an entry, so the length of the list equals the number of load
        // requests.
        m_loadedPaths.push_back(mapPath ? mapPath : u"");
        // The literal must match the namespace FindByDataId gives the map. The result overwrites
        // m_mapLoaded, so a failed load also unloads: with m_mapLoads left false, one request
        // turns the initial true into false.
        m_mapLoaded = m_mapLoads && m_loadedPaths.back() == u"World.Road";
        return m_mapLoaded ? 1 : 0;
    }
    Content::CMapDef m_map = {};
    bool m_mapLoads = false;
    std::vector<std::u16string> m_loadedPaths;
    void SetEulaData(const uint8_t* data) override {
        Rec("Content", "SetEulaData");
        // Reads exactly 32 bytes, so data must point to at least that many. Tests take an empty
        // m_eula to mean that nothing was handed over.
        m_eula.assign(data, data + 32);
    }
    std::vector<uint8_t> m_eula;
};

// The graphics device over the recording back end, with the display modes,
// the device creations that fail and the pixel shader version a test sets.
// The device's clears, presents and minimisations reach the log as
// "Gr.Clear", "Gr.Present" and "Gr.Minimize"; each distinct set of
// parameters the device is made or reset with is an attempt.
class CFakeDriver {
public:
    struct Mode {
        uint32_t width, height, bits, refresh;
    };
    struct Attempt {
        uint32_t mode, width, height, bits, refresh;
        // The comparison covers all five fields, so a change of refresh rate alone makes a new
        // attempt.
        bool operator==(const Attempt&) const = default;
    };

    void Install(bool on) {
        if (!on) {
            // The device is released while the hooks are still in place. The hooks are then
            // removed before Self() becomes null, because Accept uses that pointer without a
            // check.
            Deactivate();
            rd9::RecordGetScript().logHook = nullptr;
            rd9::RecordGetScript().acceptDevice = nullptr;
            rd9::SetMissingForTest(false);
            Self() = nullptr;
            return;
        }
        m_setup = std::make_unique<CGrTestDevice>(false);
        // Must be set before the hooks and before Activate, since creating the device can call
        // Accept, which goes through this pointer.
        Self() = this;
        rd9::RecordGetScript().logHook = Hook;
        rd9::RecordGetScript().acceptDevice = Accept;
        Activate();
    }
    // A windowed device for the tests that render without the renderer's
    // start; RenderStart makes its own.
    void Activate() {
        // The order matters: the old device goes first, Apply writes the script that the new
        // creation reads, and then the device is made. What that creation recorded is wiped
        // afterwards, so a test's own attempts start from an empty list.
        Deactivate();
        Apply();
        m_setup->Create();
        m_attempts.clear();
        m_failing = false;
        m_last = {};
    }
    void Deactivate() {
        if (m_setup)
            m_setup->Release();
    }
    // The modes, the shader version and a missing library, for the next
    // creation.
    void Apply() {
        rd9::RecordAdapter& adapter = rd9::RecordGetScript().adapters[0];
        adapter.modes.clear();
        // A depth of 16 bits becomes the 5-6-5 format, and any other value becomes the 32-bit one,
        // so a mode listed with 24 bits is offered as X8R8G8B8.
        for (const Mode& m : m_modes)
            adapter.modes.push_back({m.width, m.height, m.refresh,
                                     m.bits == 16 ? static_cast<uint32_t>(rd9::FORMAT_R5G6B5)
                                                  : static_cast<uint32_t>(rd9::FORMAT_X8R8G8B8)});
        adapter.caps.pixelShaderVersion = m_pixelShaderVersion;
        // Setting m_createObject to 0 plays a missing library from the next Apply on;
        // Install(false) undoes it, so it does not leak into a later test.
        rd9::SetMissingForTest(!m_createObject);
    }

    std::vector<Mode> m_modes;
    std::vector<Attempt> m_attempts;
    // How many of the next distinct attempts to refuse. Accept counts it down, so a test that
    // needs more failures later has to set it again.
    uint32_t m_failures = 0;
    uint32_t m_pixelShaderVersion = 0xFFFF0300;
    int m_createObject = 1;

private:
    // The recording back end takes plain function pointers without a context argument, so the
    // callbacks find their object here. That allows one installed driver at a time.
    static CFakeDriver*& Self() {
        static CFakeDriver* s_self;
        return s_self;
    }
    static void Hook(const char* line) {
        for (const char* call : {"Clear", "Present", "Window.Minimize"}) {
            const size_t n = strlen(call);
            // The character after the name must be an opening bracket, so a longer call that
            // merely begins with "Clear" is not counted. strncmp has matched the whole name before
            // line[n] is read, so the index stays within the line.
            if (!strncmp(line, call, n) && line[n] == '(')
                Rec("Gr", strchr(call, '.') ? strchr(call, '.') + 1 : call);
        }
    }
    static int Accept(const rd9::PresentParameters& p) {
        CFakeDriver* self = Self();
        const Attempt attempt = {p.windowed ? GR_MODE_WINDOWED : GR_MODE_FULLSCREEN, p.backBufferWidth,
                                 p.backBufferHeight, rd9::FormatBits(p.backBufferFormat), p.fullScreenRefreshRate};
        // Repeating the parameters of the previous call is the same attempt and gets the same
        // verdict. With m_failures at 1, A is refused, A again is refused, and B is accepted: two
        // attempts, one failure used. Going back to A after B counts as a third.
        if (self->m_attempts.empty() || !(attempt == self->m_last)) {
            self->m_attempts.push_back(attempt);
            self->m_last = attempt;
            self->m_failing = self->m_failures > 0;
            if (self->m_failing)
                --self->m_failures;
        }
        // m_failing carries the verdict over to repeated calls, which is why it is a member and
        // not a local.
        return self->m_failing ? 0 : 1;
    }

    std::unique_ptr<CGrTestDevice> m_setup;
    Attempt m_last = {};
    bool m_failing = false;
};

// Every fake, installed for the life of the object.
struct CFakeWorld {
    CFakeObjects objects;
    CFakeText text;
    CFakeModel model;
    CFakeMap map;
    CFakeAgentWorld agentWorld;
    CFakePostProc postProc;
    CFakeAudio audio;
    CFakeFrame frame;
    CFakeGc gc;
    CFakeContent content;
    CFakeDriver driver;
    CFakeMovement movement;
    // Install does not register this one, unlike most of the other members; the tests reach the
    // mission through it, for its load screen and its context.
    MissionTest::CSlot mission;
    CFakeChar character;
    CFakeWorldView worldView;
    CFakeCinema cinema;
    // Modules without special behaviour use the templates directly, and the string is the prefix
    // their calls get in the log.
    TFake<WorldMapModel::IContext> worldMapModel{"WorldMapModel"};
    TFake<Tvt::IContext> tvt{"Tvt"};
    TFake<CharCreate::IContext> charCreate{"CharCreate"};
    TFake<Alert::IContext> alert{"Alert"};
    TFake<CombatBuff::IContext> combatBuff{"CombatBuff"};
    TFakeSeconds<Account::IContext> account{"Account"};
    CFakeAgentView agentView;
    CFakeAgentSelection agentSelection;
    CFakeAnimation animation;
    CFakeCinematicClient cinematicClient;
    CFakeAu au;
    TFake<Composite::IContext> composite{"Composite"};
    CFakeMapPortal mapPortal;
    CFakeMissile missile;
    CFakeEmblem emblem;
    CFakeEvents events;
    CFakeGadget gadget;
    CFakeHint hint;
    CFakeInstance instance;
    CFakeMarkers marker;
    CFakeMinipetBattle minipetBattle;
    CFakeObjective objective;
    CFakePvp pvp;
    CFakeSector sector;
    CFakeEmote emote;
    CFakeExtDevice extDevice;
    CFakePreload preload;
    CFakeEffects effect;
    CFakeSequence sequence;
    CFakeChat chat;
    CFakeGuild guild;
    CFakeLoot loot;
    CFakeItem item;
    CFakeMail mail;
    CFakeVendor vendor;
    CFakeDebugInfo debugInfo;
    CFakeQa qa;
    CFakeUi ui;
    CFakeWeb web;

    // Static, because the asset service's observers are plain function pointers with no object to
    // call on.
    static void Pump() { Rec("Asset", "Pump"); }
    static void Download() { Rec("Asset", "Download"); }

    CFakeWorld() { Install(true); }
    // The destructor's body runs before the members are destroyed, so the module setters are back
    // at null before any of the fakes goes away.
    ~CFakeWorld() { Install(false); }
    // The setters hold addresses of this object's members, so a copy would not be the installed
    // world, and its destructor would uninstall the first one.
    CFakeWorld(const CFakeWorld&) = delete;
    CFakeWorld& operator=(const CFakeWorld&) = delete;

    template <typename T>
    static T* On(bool on, T* fake) {
        // Gives the fake or a null pointer of the same type, so one list of setter calls serves
        // for both installing and removing.
        return on ? fake : nullptr;
    }

    // A new module fake needs its member and one line here. Putting it through On means it is also
    // removed at the end; a setter called with the bare address would leave a dangling pointer
    // after the test.
    void Install(bool on) {
        GrObjectsSet(On(on, &objects));
        TextServiceSet(On(on, &text));
        ModelRuntimeSet(On(on, &model));
        MapWorldSet(On(on, &map));
        AgentWorldSet(On(on, &agentWorld));
        PostProcContextSet(On(on, &postProc));
        AudioContextSet(On(on, &audio));
        FrameSystemSet(On(on, &frame));
        GcClientSet(On(on, &gc));
        ContentContextSet(On(on, &content));
        MovementContextSet(On(on, &movement));
        CharModuleContextSet(On(on, &character));
        WorldViewContextSet(On(on, &worldView));
        CinemaContextSet(On(on, &cinema));
        WorldMapModelContextSet(On(on, &worldMapModel));
        TvtClientContextSet(On(on, &tvt));
        CharCreateContextSet(On(on, &charCreate));
        AlertContextSet(On(on, &alert));
        CombatBuffContextSet(On(on, &combatBuff));
        AccountContextSet(On(on, &account));
        AgentViewContextSet(On(on, &agentView));
        AgentSelectionContextSet(On(on, &agentSelection));
        AnimationContextSet(On(on, &animation));
        CinematicClientContextSet(On(on, &cinematicClient));
        AuContextSet(On(on, &au));
        CompositeContextSet(On(on, &composite));
        MapPortalLoaderSetForTest(On(on, &mapPortal));
        MissileClientContextSet(On(on, &missile));
        EmblemContextSet(On(on, &emblem));
        EventClientContextSet(On(on, static_cast<EventClient::IContext*>(&events)));
        GadgetClientContextSet(On(on, &gadget));
        HintClientContextSet(On(on, &hint));
        InstanceClientContextSet(On(on, static_cast<InstanceClient::IContext*>(&instance)));
        MarkerClientContextSet(On(on, static_cast<MarkerClient::IContext*>(&marker)));
        MinipetBattleClientContextSet(On(on, &minipetBattle));
        ObjectiveClientContextSet(On(on, &objective));
        PvpClientContextSet(On(on, &pvp));
        SectorClientContextSet(On(on, &sector));
        EmoteContextSet(On(on, &emote));
        ExtDeviceContextSet(On(on, &extDevice));
        PreloadContextSet(On(on, &preload));
        EffectClientContextSet(On(on, &effect));
        SequenceContextSet(On(on, &sequence));
        ChatClientContextSet(On(on, &chat));
        GuildClientContextSet(On(on, &guild));
        LootClientContextSet(On(on, &loot));
        ItemClientContextSet(On(on, &item));
        MailClientContextSet(On(on, &mail));
        VendorClientContextSet(On(on, &vendor));
        DebugInfoClientContextSet(On(on, &debugInfo));
        QualityAssuranceClientContextSet(On(on, &qa));
        UiGetContextSet(On(on, &ui));
        WebContextSet(On(on, &web));
        // The observers follow the same rule as the fakes: null when the world goes, so later
        // asset work no longer writes to the log.
        AssetSetPumpObserver(on ? Pump : nullptr);
        AssetDownloadSetAdvanceObserver(on ? Download : nullptr);
        driver.Install(on);
        // Comes last because the driver's device work above can add entries of its own. Tests
        // therefore begin with an empty log, and none of a finished test's entries reach the next
        // one.
        Log().clear();
    }
};

// The record of the last VIEW_MSG_DISCONNECT broadcast.
inline ViewDisconnectRecord& LastDisconnect() {
    // Outlives a single test and is not reset by clearing the log. It therefore means something
    // only after a disconnect broadcast in the same test.
    static ViewDisconnectRecord s_record;
    return s_record;
}

// Records every broadcast of the listed ids as "Broadcast 0x...".
inline void RecordBroadcast(uint32_t msgId, const void* param, void*) {
    // The record is copied because the sender's data need not outlive the broadcast. A disconnect
    // without a record is still logged but leaves the previous record in place.
    if (msgId == VIEW_MSG_DISCONNECT && param)
        memcpy(&LastDisconnect(), param, sizeof(ViewDisconnectRecord));
    // Room to spare: "Broadcast 0x" is 12 characters, the id is padded to 8 digits, and the
    // terminator makes 21.
    char text[32];
    // Upper-case digits padded to eight, which expected strings must match exactly: "Broadcast
    // 0x1000003B", not "0x1000003b".
    snprintf(text, sizeof(text), "Broadcast 0x%08X", msgId);
    Log().push_back(text);
}

// Entries of the log that start with prefix, in order.
inline std::vector<std::string> Filter(const std::string& prefix) {
    // Holds copies, so the result stays valid after the log is cleared, which the disconnect test
    // makes use of by keeping it in a variable.
    std::vector<std::string> out;
    for (const std::string& entry : Log()) {
        // A plain prefix test with no regard for the dot: "Au" finds "Au.Update" but also
        // "Audio.Update", so a test that means one module should include the dot. An entry shorter
        // than the prefix simply does not match.
        if (entry.compare(0, prefix.size(), prefix) == 0)
            out.push_back(entry);
    }
    return out;
}

// The index of the first entry equal to name, or -1.
inline int IndexOf(const std::string& name) {
    for (size_t i = 0; i < Log().size(); ++i) {
        // Compares whole entries, unlike Filter, and returns the first match, so later repeats of
        // the same call are not seen.
        if (Log()[i] == name)
            return static_cast<int>(i);
    }
    // As -1 is below every real index, an "A before B" comparison also holds when A is absent.
    // Tests that check order should first make sure that the entry was found.
    return -1;
}

}  // namespace ViewTest
