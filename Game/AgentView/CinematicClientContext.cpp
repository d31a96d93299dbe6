/*
 * Plays full and limited cinematics on the client, one at a time. Requests from server messages,
 * the test command or direct calls end up in the context's Play, which stops the current holder,
 * takes a preloaded one or makes a new one, and starts it. The holder owns the engine scene and,
 * for limited cinematics, a line driver, and it answers the scene's questions about actors,
 * tokens, text and voices. Game services are reached through a replaceable host. When a holder
 * ends it reports back to the context, which deletes it, so code that ends a holder must not touch
 * it afterwards.
 */
#include "Game/AgentView/CinematicClientContext.h"

#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Model/Model.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextPacks.h"
#include "Game/AgentView/AuContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/AgentView/AvCharModel.h"
#include "Game/AgentView/CinLimited.h"
#include "Game/AgentView/CinLimitedCinematic.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTransformation.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Net/GcApi.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace CinematicClient {

namespace {

constexpr uint32_t CINEMATIC_MEM_CATEGORY = 141;
constexpr uint32_t TOKEN_CHARS = 260;

constexpr const char16_t* USAGE =
    u"Cinematic test commands\n  /.cinema # [-perf]          - Play cinematic (-perf enables performance sampling)";

// Adds nothing to the interface, so it runs on the default method bodies, several of which are
// defined below.
class CBuiltInHost final : public ICinematicHost {};
CBuiltInHost s_builtInHost;
// Kept non-null by CinematicClientSetHost, which is why the code here calls it without a check.
ICinematicHost* s_host = &s_builtInHost;
IContext* s_contextOverride = nullptr;

// Indexed by race number; CinematicPlayerToken checks the range before reading.
constexpr uint64_t s_raceToken[5] = {0x0000000000195661ull, 0x0000000001290503ull, 0x0000000000E0B6A8ull,
                                     0x00000000000749EEull, 0x00000000241B3333ull};
// Ties the key by which a scene names an actor to the slot number the limited driver uses. The
// selector works out as 1 + 2 * side + generation, so side 1 of generation 0 is slot 3.
struct ActorSlotKey {
    uint64_t key;
    uint32_t selector;
};
constexpr ActorSlotKey s_actorSlotKeys[] = {
    {0x00064FA0C343306Cull, 1},  // side 0, generation 0
    {0x00064FA0C343C86Cull, 3},  // side 1, generation 0
    {0x000A4FA0C343306Cull, 2},  // side 0, generation 1
    {0x000A4FA0C343C86Cull, 4},  // side 1, generation 1
};

constexpr uint64_t SEX_TOKEN_1 = 0x000000000AC0B4A6ull;
constexpr uint64_t SEX_TOKEN_OTHER = 0x000000000002B02Dull;

struct BiographyAnswer {
    const char16_t* key;
    uint64_t token;
};
// One question with up to four recognised answers. Unused entries have a null key and are skipped,
// and otherwise is the token for an answer that matches none of them.
struct BiographyQuestion {
    uint64_t key;
    BiographyAnswer answers[4];
    uint64_t otherwise;
};
constexpr BiographyQuestion s_biography[] = {
    {0x0039E93959290503ull,
     {{u"Vlm.Common.MadLib.MadLib Object:Cohort:Ember", 0x000008985CF49CACull},
      {u"Vlm.Common.MadLib.MadLib Object:Cohort:Crimson", 0x0011EF609CF49CACull}},
     0x0001CF925CF49CACull},
    {0x0011C54C8D290503ull,
     {{u"Vlm.Common.MadLib.MadLib Object:Friends:Ironmaw", 0x00000095613B8583ull},
      {u"Vlm.Common.MadLib.MadLib Object:Friends:Dinky", 0x000000000195B924ull},
      {u"Vlm.Common.MadLib.MadLib Object:Friends:Euryale", 0x00000001581CCAA5ull},
      {u"Vlm.Common.MadLib.MadLib Object:Friends:Maverick", 0x00000058D322D82Dull}},
     0x00000000001B14B2ull},
    {0x0039274C9EE0B6A8ull,
     {{u"Vlm.Common.MadLib.MadLib Object:Social Class:Commoners", 0x000000000AC2112Dull},
      {u"Vlm.Common.MadLib.MadLib Object:Social Class:Gentry", 0x00000000332A38A7ull}},
     0x000000002852CA93ull},
    {0x0001C93A64F749EEull,
     {{u"Vlm.Common.MadLib.MadLib Object:Attribute:Strength", 0x000000450EE2CA93ull},
      {u"Vlm.Common.MadLib.MadLib Object:Attribute:Instinct", 0x000000A0DC9A4DC9ull}},
     0x00000001DC973AA3ull},
    {0x029CAC63C6195661ull,
     {{u"Vlm.Common.MadLib.MadLib Object:Academy:Harmonics", 0x004C69A14F22BB33ull},
      {u"Vlm.Common.MadLib.MadLib Object:Academy:Mechanics", 0x00000004C69A0693ull}},
     0x00000098D2D0BB24ull},
    {0x0684B222641B3333ull,
     {{u"Vlm.Common.MadLib.MadLib Object:Vision Quest:Verdant Hunter", 0x000000705AE29647ull},
      {u"Vlm.Common.MadLib.MadLib Object:Vision Quest:Lunar Shield", 0x00008C2A51373DEDull}},
     0x0000070D265A2517ull},
};

// Looks at the text from the last dot onward, ignoring case: "a.b.XML" passes, while "a.xml.bak"
// and a name without a dot do not.
bool EndsWithXml(const std::u16string& name) {
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos)
        return false;
    return StrCmpI(name.c_str() + dot, u".xml") == 0;
}

// Folds an empty name into null, so callers need one test for "no file". The pointer still belongs
// to the key.
const wchar* DefFileName(const Content::NameKey& key) {
    return key.str && *key.str ? key.str : nullptr;
}

// The character-creation context while a character is being made.
CharCreate::IContext* ActiveCreation() {
    CharCreate::IContext* creation = CharCreateContext();
    return creation && creation->IsActive() ? creation : nullptr;
}

}  // namespace

// Without a game connection the message is dropped silently.
void ICinematicHost::SendRaw(const void* data, uint32_t bytes) {
    if (MsgConn* conn = GcApiGetGameConn())
        MsgSendRaw(conn, bytes, data);
}

void ICinematicHost::PrintText(const wchar* text) {
    LogPrintf(LOG_DEBUG, "Cinematic: %S", text);
}

bool ICinematicHost::HasActiveCinemaScreen() {
    Cinema::IContext* cinema = CinemaContext();
    return cinema && cinema->IsActive();
}

// Returns a model carrying one reference that the caller must release or pass on, or null if the
// agent has no character view or the copy fails. The guild id is written just when inGuild comes
// back true.
NModel::CModel* ICinematicHost::CopyCharacterModel(uint32_t agentId, uint8_t guildId[16], bool* inGuild) {
    *inGuild = false;
    CharClient::CContext* characters = CharClientContext();
    CharClient::CCharacter* character = characters && agentId ? characters->CharacterFind(agentId) : nullptr;
    AgentView::IAvBase* view = character ? AvGetFromAgent(character->GetAgent()) : nullptr;
    IAvCharacter* avCharacter = view ? view->AsCharacter() : nullptr;
    if (!avCharacter)
        return nullptr;
    AgentView::IAvModel* copy = avCharacter->CreateModelCopy(0, 0, 0, 0, nullptr, nullptr);
    NModel::CModel* model = copy ? dynamic_cast<NModel::CModel*>(copy->GetEngineModel()) : nullptr;
    // The engine model needs its own reference before the copy that supplied it is released;
    // otherwise that release could destroy it.
    if (model)
        model->AddRef();
    if (copy)
        copy->Release();
    const CharClient::CPlayer* player = character->IsPlayer() ? character->GetPlayer() : nullptr;
    static const uint8_t s_noGuild[16] = {};
    // An all-zero guild id means the player has no guild.
    if (model && player && std::memcmp(player->GetGuildGuid(), s_noGuild, 16) != 0) {
        std::memcpy(guildId, player->GetGuildGuid(), 16);
        *inGuild = true;
    }
    return model;
}

// Zero stands for no controlled character, and callers test for it.
uint32_t ICinematicHost::GetControlledAgentId() {
    CharClient::CContext* characters = CharClientContext();
    const CharClient::CCharacter* controlled = characters ? characters->GetControlledCharacter() : nullptr;
    return controlled ? controlled->GetAgentId() : 0;
}

// Derives race and sex from the species of the active transformation's model. On false the outputs
// are untouched, whether there is no transformation or its species cannot be found; the second
// case is also logged.
bool ICinematicHost::GetTransformedRaceSex(uint32_t agentId, uint32_t* race, uint32_t* sex) {
    CharClient::CContext* characters = CharClientContext();
    CharClient::CCharacter* character = characters && agentId ? characters->CharacterFind(agentId) : nullptr;
    const CharClient::CTransformationMgr* transformations = character ? character->GetTransformationMgr() : nullptr;
    const Content::CTransformationDef* transformation =
        transformations ? transformations->GetActiveTransformation(nullptr) : nullptr;
    if (!transformation)
        return false;
    const Content::CSpeciesDef* species =
        transformation->m_Model ? Content::ContentDefCast<Content::CSpeciesDef>(transformation->m_Model->GetSpecies())
                                : nullptr;
    if (!species) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: Unable to find SpeciesDef from TransformationModel");
        return false;
    }
    int32_t keyRace = 0, keySex = 0;
    LcRaceSexFromKey(species->m_AnimationRole, &keyRace, &keySex);
    *race = static_cast<uint32_t>(keyRace);
    *sex = static_cast<uint32_t>(keySex);
    return true;
}

void ICinematicHost::RunPerformanceTool(const wchar* file) {
    LogPrintf(LOG_ERROR, "Cinematic: no map performance tool here for %S", file);
}

// False means the question is unknown or has no answer yet, and token is left as it was. An answer
// that is present but not listed still succeeds, with the question's otherwise token.
bool CinematicBiographyToken(uint64_t questionKey, const wchar* answerKey, uint64_t* token) {
    for (const BiographyQuestion& question : s_biography) {
        if (question.key != questionKey)
            continue;
        if (!answerKey)
            return false;
        *token = question.otherwise;
        for (const BiographyAnswer& answer : question.answers)
            if (answer.key && StrCmpI(answerKey, answer.key) == 0)
                *token = answer.token;
        return true;
    }
    return false;
}

ICinematicHost* CinematicClientHost() {
    return s_host;
}

// The host is borrowed, so it must stay alive until another is set. Null goes back to the built-in
// one.
void CinematicClientSetHost(ICinematicHost* host) {
    s_host = host ? host : &s_builtInHost;
}

//============================================================================
// Scene holder
//============================================================================

CCinemaScene::CCinemaScene(CContext* context, const Content::CCinematicDef* def, const wchar* fileName,
                           uint32_t defFlags)
    : m_context(context), m_def(def), m_fileName(fileName ? fileName : u"") {
    if (defFlags == CINEMATIC_DEF_FLAG_LIMITED)
        m_flags = FLAG_LIMITED;
}

// Runs after a normal end and also when the context is cleared in mid-play, so it repeats the
// parts of End that may not have happened yet.
CCinemaScene::~CCinemaScene() {
    // A decode still running holds a raw pointer to its request, so it must be cancelled before
    // the requests are freed.
    for (const std::unique_ptr<TextRequest>& request : m_textRequests)
        TextDecodeCancel(OnLineDecoded, request.get());
    m_textRequests.clear();
    m_listeners.ForEach(&ICinematicNotify::OnCinematicDestroyed);
    // Listeners outlive the holder, so they are unlinked here instead of staying chained to a dead
    // list.
    while (!m_listeners.IsEmpty())
        m_listeners.Erase(m_listeners.Head());
    if (m_scene) {
        m_scene->Stop();
        m_scene->Release();
        m_scene = nullptr;
    }
    m_driver.reset();
    // End clears this flag, so the world is switched back on here when the holder is destroyed
    // without having ended.
    if (m_flags & FLAG_WORLD_HIDDEN)
        s_host->EnableWorldRendering();
}

// Three bytes: the message id with its low byte first, then 1 if skipped or 0 if not. An id of
// 0x0102 would go out as 02 01.
void CCinemaScene::SendEnd(bool skipped) {
    const uint8_t message[3] = {static_cast<uint8_t>(CINEMATIC_MSG_END & 0xFF),
                                static_cast<uint8_t>(CINEMATIC_MSG_END >> 8), static_cast<uint8_t>(skipped ? 1 : 0)};
    s_host->SendRaw(message, sizeof(message));
}

// Starts or restarts the holder with its per-play settings. The context must already have it as
// the playing cinematic, because the failure path ends it at once.
void CCinemaScene::Start(float startTime, uint32_t data, bool reportEnd, uint32_t defFlags) {
    if (m_flags & FLAG_FAILED) {
        if (reportEnd)
            SendEnd(false);
        // This deletes the holder, so the return must follow with no member access in between.
        m_context->OnHolderEnded(this);
        return;
    }
    m_startTime = startTime;
    m_data = data;
    if (reportEnd)
        m_flags |= FLAG_REPORT_END;
    m_flags |= FLAG_PLAY;
    // The three option flags are cleared and set again from this call's definition flags, so
    // nothing carries over from construction or an earlier start.
    m_flags = (m_flags & ~(FLAG_NO_HINTS | FLAG_KEEP_AUDIO | FLAG_ALT_HINT)) |
              ((defFlags & CINEMATIC_DEF_FLAG_NO_HINTS) ? FLAG_NO_HINTS : 0) |
              ((defFlags & CINEMATIC_DEF_FLAG_KEEP_AUDIO) ? FLAG_KEEP_AUDIO : 0) |
              ((defFlags & CINEMATIC_DEF_FLAG_ALT_HINT) ? FLAG_ALT_HINT : 0);
    // In the game load view playback waits for ResumePending, with the world hidden in the
    // meantime. Testing FLAG_WORLD_HIDDEN first keeps a second start from disabling the world
    // twice against a single enable.
    if (s_host->IsGameLoadView()) {
        if (!(m_flags & FLAG_WORLD_HIDDEN))
            s_host->DisableWorldRendering();
        m_flags |= FLAG_PENDING | FLAG_WORLD_HIDDEN;
    } else {
        m_flags &= ~FLAG_PENDING;
    }
    // The scene is created even while playback is pending, so it can become ready during the wait;
    // CinemaReady then just records that.
    if (!m_scene) {
        Cinema::IContext* cinema = CinemaContext();
        m_scene = cinema ? cinema->CreateScene(m_fileName.c_str(), this) : nullptr;
    }
    if (!(m_flags & FLAG_PENDING))
        BeginPlayback();
}

void CCinemaScene::BeginPlayback() {
    if (m_flags & FLAG_PENDING)
        return;
    s_host->EnterCinematicView();
    // A scene that became ready while playback was pending was passed over by CinemaReady, so the
    // announcement and audio snapshot are made up for here. A scene not ready yet gets them from
    // CinemaReady later.
    if (m_flags & FLAG_LOADED) {
        s_host->ShowCinematicPlaying();
        if (!(m_flags & (FLAG_NO_HINTS | FLAG_KEEP_AUDIO)))
            AuContext()->PushSnapshot(Au::AU_SNAPSHOT_CINEMATIC);
    }
    if (m_scene)
        m_scene->Play(m_startTime);
}

void CCinemaScene::ResumePending() {
    if (!(m_flags & FLAG_PENDING))
        return;
    // Must be cleared first, since BeginPlayback returns at once while it is set.
    m_flags &= ~FLAG_PENDING;
    BeginPlayback();
}

// Advances the limited driver and ends the holder once it has finished.
void CCinemaScene::Step(float elapsedSeconds) {
    if (m_driver && !m_finished)
        m_driver->Update(elapsedSeconds);
    // Tested again after the update, so a finish raised during it takes effect in the same step.
    // End deletes this holder, so nothing may follow.
    if (m_finished)
        End(false);
}

// Called by the context once a cinema screen is active. An existing driver is reused, and m_data,
// the agent id given to Start, goes along with the definition.
void CCinemaScene::StartLimitedCinematic(const Content::CLimitedCinematicDef* def, uint32_t startLine) {
    m_limitedDef = def;
    if (!m_driver)
        m_driver = std::make_unique<CLimitedCinematic>();
    m_driver->Start(m_scene, def, m_data, startLine);
}

// Like the other line controls below, this does nothing until a limited cinematic has created the
// driver.
void CCinemaScene::JumpToLine(uint32_t index) {
    if (m_driver)
        m_driver->JumpToLine(index);
}

void CCinemaScene::NextLine() {
    if (m_driver)
        m_driver->NextLine();
}

void CCinemaScene::TogglePause() {
    if (m_driver)
        m_driver->TogglePause();
}

void CCinemaScene::PreviousLine() {
    if (m_driver)
        m_driver->PreviousLine();
}

void CCinemaScene::RestartLines() {
    if (m_driver)
        m_driver->JumpToLine(0);
}

uint32_t CCinemaScene::GetLineCount() {
    return m_driver ? m_driver->GetLineCount() : 0;
}

// Restores the view, reports to the server if asked to, tells the listeners and hands the holder
// back to the context. The holder is gone when this returns.
void CCinemaScene::End(bool skipped) {
    if (m_flags & FLAG_WORLD_HIDDEN) {
        s_host->EnableWorldRendering();
        // Cleared so that the destructor does not enable world rendering a second time.
        m_flags &= ~FLAG_WORLD_HIDDEN;
    }
    s_host->LeaveCinematicView();
    AuContext()->PopSnapshot(Au::AU_SNAPSHOT_CINEMATIC);
    if (m_flags & FLAG_REPORT_END)
        SendEnd(skipped);
    // Cleared once sent, so one start cannot report its end twice.
    m_flags &= ~FLAG_REPORT_END;
    // Each listener is unlinked before it is called, so it may destroy itself in the callback.
    // Emptying the list also means the destructor has nobody left to notify.
    while (!m_listeners.IsEmpty()) {
        ICinematicNotify* listener = TTagList<ICinematicNotify>::Get(m_listeners.Head());
        m_listeners.Erase(m_listeners.Head());
        listener->OnCinematicFinished();
    }
    m_context->OnHolderEnded(this);
}

// Tells the listeners and asks the scene to skip. Unlike Stop, it does not end the holder itself.
void CCinemaScene::Continue() {
    m_listeners.ForEach(&ICinematicNotify::OnContinue);
    if (m_scene)
        m_scene->Skip();
}

void CCinemaScene::Stop() {
    if (m_scene)
        m_scene->Stop();
    // Reported to the server as skipped. The holder is deleted inside this call.
    End(true);
}

// A listener is held once at most; a second registration is logged and ignored, so one removal is
// enough.
void CCinemaScene::AddListener(ICinematicNotify* listener) {
    if (m_listeners.Find(listener).IsValid()) {
        LogPrintf(LOG_ERROR, "Cinematic: a listener registered twice (!iterator.IsValid())");
        return;
    }
    m_listeners.InsertAfter(listener, nullptr);
}

void CCinemaScene::RemoveListener(ICinematicNotify* listener) {
    if (!m_listeners.Remove(listener))
        LogPrintf(LOG_ERROR, "Cinematic: a listener removed that was not registered (iterator.IsValid())");
}

// While playback is pending the flag is all that is kept, and BeginPlayback acts on it when the
// wait is over.
void CCinemaScene::CinemaReady() {
    m_flags |= FLAG_LOADED;
    if ((m_flags & FLAG_PLAY) && !(m_flags & FLAG_PENDING)) {
        s_host->ShowCinematicPlaying();
        if (!(m_flags & (FLAG_NO_HINTS | FLAG_KEEP_AUDIO)))
            AuContext()->PushSnapshot(Au::AU_SNAPSHOT_CINEMATIC);
    }
}

void CCinemaScene::CinemaPaused() {
    m_listeners.ForEach(&ICinematicNotify::OnPaused);
}

// Player keys are settled first, and the driver's slots are tried after that. Outputs keep the
// scene's own values when the slot is empty, its actor is hidden or the key is unknown.
void CCinemaScene::CinemaGetActorModel(uint64_t actor, uint32_t variant, uint64_t tokenA, uint64_t tokenB,
                                       NModel::CModel** model, float* scale, uint64_t* actorKey) {
    (void)variant, (void)tokenA, (void)tokenB, (void)scale;
    if (CinematicPlayerActor(actor, model, actorKey) || !m_driver)
        return;
    for (const ActorSlotKey& slot : s_actorSlotKeys) {
        if (slot.key != actor)
            continue;
        const LcActor* record = m_driver->GetActorSlot(slot.selector);
        if (!record || !record->visible)
            return;
        if (actorKey)
            *actorKey = LcRaceSexKey(record->race, record->sex);
        // The scene releases the reference it is handed.
        if (model && record->model) {
            record->model->AddRef();
            *model = record->model;
        }
        return;
    }
}

// The result tells whether the key names the player, not whether anything was found. True with
// untouched outputs therefore stops CCinemaScene from searching the actor slots for it.
bool CinematicPlayerActor(uint64_t actor, NModel::CModel** model, uint64_t* actorKey) {
    if (actor != CINEMATIC_KEY_PLAYER_MODEL && actor != CINEMATIC_KEY_PLAYER_ANIMATION_SET)
        return false;
    // While a character is being made, the scene shows that one.
    if (CharCreate::IContext* creation = ActiveCreation()) {
        if (actorKey)
            *actorKey = LcRaceSexKey(static_cast<int32_t>(creation->GetRace()), static_cast<int32_t>(creation->GetSex()));
        // The animation-set key needs just the race and sex key, so no preview model is built for
        // it.
        if (model && actor == CINEMATIC_KEY_PLAYER_MODEL) {
            NModel::CModel* preview = nullptr;
            if (IRefCount* composite = creation->MakePreview(&preview, 0, 0, 0))
                composite->Release();
            if (preview)
                *model = preview;
        }
        return true;
    }
    const uint32_t agentId = s_host->GetControlledAgentId();
    uint32_t race = 0, sex = 0;
    // Still the player's key, although there is no character to describe yet.
    if (!agentId || !s_host->GetPlayerRaceSex(agentId, &race, &sex))
        return true;
    if (actorKey)
        *actorKey = LcRaceSexKey(static_cast<int32_t>(race), static_cast<int32_t>(sex));
    if (!model || actor != CINEMATIC_KEY_PLAYER_MODEL)
        return true;
    uint8_t guildId[16] = {};
    bool inGuild = false;
    // The reference that comes with the copy is passed on to the scene through model.
    NModel::CModel* copy = s_host->CopyCharacterModel(agentId, guildId, &inGuild);
    if (!copy)
        return true;
    if (inGuild)
        EmblemLoaderCreate(guildId, copy);
    *model = copy;
    return true;
}

void CCinemaScene::CinemaGetToken(uint64_t name, uint64_t* value) {
    CinematicPlayerToken(m_data, name, value);
}

// Answers the sex, race and biography names. The character being made takes precedence, then the
// given agent, then the controlled character if its id differs from the one already tried.
void CinematicPlayerToken(uint32_t agentId, uint64_t name, uint64_t* value) {
    uint32_t race = 0, sex = 0;
    bool known = false;
    if (CharCreate::IContext* creation = ActiveCreation()) {
        race = creation->GetRace();
        sex = creation->GetSex();
        known = true;
    } else if (!(known = s_host->GetPlayerRaceSex(agentId, &race, &sex))) {
        // No character of that agent id: the controlled one.
        const uint32_t controlled = s_host->GetControlledAgentId();
        known = controlled && controlled != agentId && s_host->GetPlayerRaceSex(controlled, &race, &sex);
    }
    // Sex gets a token in every case: an unknown character receives the same one as any sex other
    // than 1.
    if (name == CINEMATIC_KEY_SEX) {
        *value = known && sex == 1 ? SEX_TOKEN_1 : SEX_TOKEN_OTHER;
    } else if (name == CINEMATIC_KEY_RACE) {
        // An unknown or out-of-range race leaves the scene's own value in place.
        if (known && race < std::size(s_raceToken))
            *value = s_raceToken[race];
    } else {
        uint64_t token = 0;
        // An unknown question or missing answer gives false, and the value stays as the scene set
        // it.
        if (CinematicBiographyToken(name, s_host->GetBiographyAnswer(agentId, name), &token))
            *value = token;
    }
}

void CCinemaScene::CinemaGetText(uint64_t name, const wchar** text) {
    (void)name;
    CinematicPlayerText(m_data, text);
}

uint32_t CCinemaScene::GetLineTextId(uint32_t index) const {
    if (m_driver)
        return m_driver->GetSlotText(index);
    if (!m_def || index == 0 || index > m_def->GetCinematicLineCount())
        return 0;
    const Content::CCinematicLine* line = m_def->GetCinematicLine(index - 1);
    uint32_t textId = 0;
    if (line)
        line->GetTextLine(&textId);
    return textId;
}

void CCinemaScene::CinemaRequestText(uint32_t index, uint64_t actorKey, uint32_t textKey) {
    (void)actorKey;
    const uint32_t textId = GetLineTextId(index);
    if (!textId)
        return;
    // Stored before decoding starts, so OnLineDecoded can find the request even if it is called
    // during TextDecodeCoded. Each request is allocated on its own, so its address holds when the
    // vector grows.
    m_textRequests.push_back(std::make_unique<TextRequest>(TextRequest{this, textKey}));
    TextDecodeCoded(TextEncodeId(textId), OnLineDecoded, m_textRequests.back().get());
}

void CCinemaScene::CinemaGetVoice(uint32_t index, uint64_t raceSexKey, uint32_t* voice, uint64_t* category) {
    const uint32_t textId = GetLineTextId(index);
    if (!textId)
        return;
    // With a race and sex key the voice variant for that pair is looked up; a key of 0 takes the
    // plain entry of the text.
    if (raceSexKey) {
        int32_t race = 0, sex = 0;
        LcRaceSexFromKey(raceSexKey, &race, &sex);
        *voice = TextFindVoiceVariant(textId, static_cast<uint32_t>(race), static_cast<uint32_t>(sex));
    } else {
        *voice = TextFindEntry(textId);
    }
    *category = CINEMATIC_KEY_LINE_ENTRY;
}

// Publishes the decoded text under the scene's key and then drops the request. The owner is still
// alive here because its destructor cancels outstanding decodes.
void CCinemaScene::OnLineDecoded(void* user, const wchar* text) {
    const TextRequest* request = static_cast<TextRequest*>(user);
    if (Cinema::IContext* cinema = CinemaContext())
        cinema->SetTextVariable(request->key, text);
    std::vector<std::unique_ptr<TextRequest>>& requests = request->owner->m_textRequests;
    for (auto it = requests.begin(); it != requests.end(); ++it)
        if (it->get() == request) {
            // Frees the request, so neither it nor the iterator may be used after this; hence the
            // break.
            requests.erase(it);
            break;
        }
}

// Without an agent id or a known name the scene keeps its own text.
void CinematicPlayerText(uint32_t agentId, const wchar** text) {
    if (!agentId)
        return;
    if (const wchar* player = s_host->GetPlayerName(agentId))
        *text = player;
}

void CCinemaScene::CinemaGetFloat(uint64_t name, float* value) {
    // A party of 0, meaning no party, counts as one player: 0 gives 1.0 and 5 gives 5.0. Other
    // names leave the value alone.
    if (name == CINEMATIC_KEY_PARTY_COUNT)
        *value = static_cast<float>(std::max<uint32_t>(1, s_host->GetPartySize()));
}

//============================================================================
// Context
//============================================================================

CContext::~CContext() {
    Clear();
}

// Drops everything without the normal end: the server gets no end message, and remaining listeners
// hear OnCinematicDestroyed instead of OnCinematicFinished.
void CContext::Clear() {
    if (CCinemaScene* playing = m_playingCinematic) {
        // Cleared before the delete, so listeners called from the destructor do not find a
        // half-destroyed holder through the context.
        m_playingCinematic = nullptr;
        MemDelete(playing);
    }
    for (CCinemaScene* holder : m_preloaded)
        MemDelete(holder);
    m_preloaded.clear();
    m_pendingLimited = nullptr;
}

void CContext::ResumePending() {
    if (m_playingCinematic)
        m_playingCinematic->ResumePending();
}

// Deletes the holder that calls it, so the caller has to return straight away. A holder other than
// the playing one is logged and left alone.
void CContext::OnHolderEnded(CCinemaScene* holder) {
    if (holder != m_playingCinematic) {
        LogPrintf(LOG_ERROR, "Cinematic: a holder ended that is not the playing one (cinematic == m_playingCinematic)");
        return;
    }
    m_playingCinematic = nullptr;
    MemDelete(holder);
}

// Plays by file name with no definition attached, so line texts can come just from a limited
// driver.
void CContext::PlayFile(const wchar* fileName, uint32_t defFlags, float startTime, uint32_t data, bool reportEnd,
                        bool perf) {
    Play(nullptr, fileName, defFlags, startTime, data, reportEnd, perf);
}

void CContext::PlayCinematic(const Content::CCinematicDef* def, float startTime, uint32_t data, bool reportEnd,
                             bool perf) {
    const wchar* fileName = def ? DefFileName(def->GetFileCinematic()) : nullptr;
    if (!fileName) {
        LogPrintf(LOG_ERROR, "Cinematic: definition %u has no scene file (fileName)", def ? def->GetDataId() : 0);
        return;
    }
    Play(def, fileName, def->GetFlags(), startTime, data, reportEnd, perf);
}

void CContext::Play(const Content::CCinematicDef* def, const wchar* fileName, uint32_t defFlags, float startTime,
                    uint32_t data, bool reportEnd, bool perf) {
    // Stop comes back through OnHolderEnded, which deletes the holder and clears the pointer. This
    // happens before the name is checked, so a call with an empty name still stops the current
    // cinematic.
    if (m_playingCinematic)
        m_playingCinematic->Stop();
    // Going on with a holder still in place would overwrite the one pointer that owns it.
    if (m_playingCinematic) {
        LogPrintf(LOG_ERROR, "Cinematic: the stopped cinematic is still playing (!m_playingCinematic)");
        return;
    }
    if (!fileName || !*fileName)
        return;
    const std::u16string name(fileName);
    // The performance tool replaces playback, and it applies just to .xml files; for other files
    // perf has no effect here.
    if (perf && EndsWithXml(name)) {
        s_host->RunPerformanceTool(fileName);
        return;
    }
    CCinemaScene* holder = nullptr;
    for (size_t i = 0; i < m_preloaded.size(); ++i) {
        if (m_preloaded[i]->GetFileName() == name) {
            holder = m_preloaded[i];
            // The last entry fills the gap, so the order of m_preloaded is not kept. Removing the
            // holder moves its ownership to m_playingCinematic; left in both places it would be
            // deleted twice.
            m_preloaded[i] = m_preloaded.back();
            m_preloaded.pop_back();
            break;
        }
    }
    if (!holder)
        holder = MEM_NEW(MEM_ARENA_DEFAULT, CINEMATIC_MEM_CATEGORY, CCinemaScene)(this, def, fileName, defFlags);
    // Must be set before Start, because a failed holder ends inside Start and OnHolderEnded
    // accepts just the playing one.
    m_playingCinematic = holder;
    holder->Start(startTime, data, reportEnd, defFlags);
}

// Prepares a holder that a later Play of the same file picks up. The flags decide which table the
// id belongs to: limited cinematics take their theme file, others their cinematic file.
void CContext::Preload(uint32_t contentId, uint32_t defFlags) {
    Content::IContext* content = ContentContext();
    const wchar* fileName = nullptr;
    if (defFlags & CINEMATIC_DEF_FLAG_LIMITED) {
        const auto* def = Content::ContentDefCast<Content::CLimitedCinematicDef>(
            content ? content->GetLimitedCinematicDef(contentId) : nullptr);
        if (!def) {
            LogPrintf(LOG_ERROR, "Cinematic: preload of unknown limited cinematic %u (limitedCinematicDef)", contentId);
            return;
        }
        fileName = DefFileName(def->GetFileTheme());
    } else {
        const auto* def =
            Content::ContentDefCast<Content::CCinematicDef>(content ? content->GetCinematicDef(contentId) : nullptr);
        if (!def) {
            LogPrintf(LOG_ERROR, "Cinematic: preload of unknown cinematic %u (cinematicDef)", contentId);
            return;
        }
        fileName = DefFileName(def->GetFileCinematic());
    }
    if (!fileName) {
        LogPrintf(LOG_ERROR, "Cinematic: preload of %u without a scene file (fileName)", contentId);
        return;
    }
    const std::u16string name(fileName);
    // Play matches holders by file name, so one per file is enough and a repeated preload does
    // nothing.
    for (CCinemaScene* holder : m_preloaded)
        if (holder->GetFileName() == name)
            return;
    m_preloaded.push_back(
        MEM_NEW(MEM_ARENA_DEFAULT, CINEMATIC_MEM_CATEGORY, CCinemaScene)(this, nullptr, fileName, defFlags));
}

// Starts the theme scene now and leaves the definition for Update to hand over once a cinema
// screen is active. The agent id travels as the holder's data. The start line is returned
// unchanged on failure as well, so the result says nothing about success.
uint32_t CContext::PlayLimited(const Content::CLimitedCinematicDef* def, uint32_t agentId, uint32_t startLine) {
    const wchar* fileName = def ? DefFileName(def->GetFileTheme()) : nullptr;
    if (!def || !fileName) {
        LogPrintf(LOG_ERROR, "Cinematic: limited cinematic without a definition or scene file");
        return startLine;
    }
    PlayFile(fileName, CINEMATIC_DEF_FLAG_LIMITED, 0.0f, agentId, true, false);
    m_pendingLimited = def;
    m_pendingStartLine = startLine;
    return startLine;
}

// Stops the playing cinematic if its definition has this id. One played by bare file name has no
// definition to compare, so any id stops it.
void CContext::Stop(uint32_t contentId) {
    if (!m_playingCinematic)
        return;
    // A limited cinematic not yet handed to its holder is the one it plays.
    const Content::CLimitedCinematicDef* pending = m_pendingLimited;
    m_pendingLimited = nullptr;
    if (const Content::CCinematicDef* def = m_playingCinematic->GetDef())
        if (def->GetDataId() != contentId)
            return;
    const Content::CLimitedCinematicDef* limited = m_playingCinematic->GetLimitedDef();
    // Before Update has handed the definition over, the holder knows just that it is limited, so
    // the waiting definition supplies the id.
    if (!limited && m_playingCinematic->IsLimited())
        limited = pending;
    if (limited && limited->GetDataId() != contentId)
        return;
    m_playingCinematic->Stop();
}

void CContext::Update(float elapsedSeconds) {
    // The hand-over comes before Step, so the driver gets its first update in the same frame. The
    // waiting definition is dropped even if no holder is left to take it.
    if (m_pendingLimited && s_host->HasActiveCinemaScreen()) {
        if (m_playingCinematic)
            m_playingCinematic->StartLimitedCinematic(m_pendingLimited, m_pendingStartLine);
        m_pendingLimited = nullptr;
        m_pendingStartLine = 0;
    }
    if (m_playingCinematic)
        m_playingCinematic->Step(elapsedSeconds);
}

// Reads a cinematic id with an optional -perf, or an .xml file name. "12 -perf" plays cinematic 12
// with perf set; anything unreadable prints the usage text.
void CContext::RunTestCommand(const wchar* text) {
    const std::u16string line(text ? text : u"");
    size_t at = 0;
    while (at < line.size() && (line[at] == u' ' || line[at] == u'\t'))
        ++at;
    size_t end = at;
    while (end < line.size() && line[end] != u' ' && line[end] != u'\t')
        ++end;
    // Longer words are cut to 259 characters.
    const std::u16string token = line.substr(at, std::min<size_t>(end - at, TOKEN_CHARS - 1));
    if (!token.empty() && EndsWithXml(token)) {
        // With perf set and an .xml name, Play runs the performance tool and starts no scene.
        PlayFile(token.c_str(), 0, 0.0f, 0, false, true);
        s_host->PrintText(USAGE);
        return;
    }
    uint32_t id = 0;
    bool number = !token.empty();
    for (char16_t c : token) {
        // The limit is checked before the multiplication: the largest id let through, 268435455,
        // becomes at most 2684354559 with one more digit, which still fits in 32 bits. A longer
        // number is refused, not wrapped.
        if (c < u'0' || c > u'9' || id > 0x0FFFFFFF) {
            number = false;
            break;
        }
        id = id * 10 + static_cast<uint32_t>(c - u'0');
    }
    // Zero is refused too, since it is not accepted as a cinematic id here.
    if (!number || !id) {
        s_host->PrintText(USAGE);
        return;
    }
    size_t rest = end;
    while (rest < line.size() && (line[rest] == u' ' || line[rest] == u'\t'))
        ++rest;
    // The whole rest of the line must be the option, so even a trailing space turns it off.
    const bool perf = StrCmpI(line.c_str() + rest, u"-perf") == 0;
    Content::IContext* content = ContentContext();
    const auto* def = Content::ContentDefCast<Content::CCinematicDef>(content ? content->GetCinematicDef(id) : nullptr);
    if (!def) {
        s_host->PrintText(u"Could not find requested cinematic\n");
        return;
    }
    // A test play has no agent and sends no end message to the server.
    PlayCinematic(def, 0.0f, 0, false, perf);
}

// Unlike the test command, this asks for an end report, so the server hears when the cinematic is
// over. An unknown id is logged and dropped, and the current cinematic plays on.
void CContext::OnPlayMessage(uint32_t agentId, uint32_t contentId) {
    Content::IContext* content = ContentContext();
    const auto* def =
        Content::ContentDefCast<Content::CCinematicDef>(content ? content->GetCinematicDef(contentId) : nullptr);
    if (!def) {
        LogPrintf(LOG_ERROR, "Cinematic: message 0x00FF names unknown cinematic %u (cinematicDef); dropped",
                  contentId);
        return;
    }
    PlayCinematic(def, 0.0f, agentId, true, false);
}

void CContext::OnPlayLimitedMessage(uint32_t agentId, uint32_t contentId, uint8_t startLine) {
    Content::IContext* content = ContentContext();
    const auto* def = Content::ContentDefCast<Content::CLimitedCinematicDef>(
        content ? content->GetLimitedCinematicDef(contentId) : nullptr);
    if (!def) {
        LogPrintf(LOG_ERROR, "Cinematic: message 0x0100 names unknown limited cinematic %u; dropped", contentId);
        return;
    }
    PlayLimited(def, agentId, startLine);
}

}  // namespace CinematicClient

using namespace CinematicClient;

namespace {

#pragma pack(push, 1)
// Packed to match the message bytes, without padding after the 2-byte id: 2 + 4 + 4 makes 10,
// which the assertion below checks.
struct MsgPlay {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t contentId;
};
struct MsgPlayLimited {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t contentId;
    uint8_t startLine;
};
struct MsgStop {
    uint16_t msgId;
    uint32_t contentId;
};
#pragma pack(pop)
static_assert(sizeof(MsgPlay) == 10 && sizeof(MsgPlayLimited) == 11 && sizeof(MsgStop) == 6);

// Null when the host suppresses cinematic messages, or when the current context is not a CContext,
// as an override may be. The handlers then do nothing but still return 1.
CContext* HandlerContext() {
    if (s_host->SuppressesCinematicMessages())
        return nullptr;
    return dynamic_cast<CContext*>(CinematicClientContext());
}

int32_t RecvPlay(uintptr_t, void* msg) {
    MsgPlay m;
    // Copied out because the message buffer need not be aligned for the struct.
    memcpy(&m, msg, sizeof(m));
    if (CContext* context = HandlerContext())
        context->OnPlayMessage(m.agentId, m.contentId);
    return 1;
}

int32_t RecvPlayLimited(uintptr_t, void* msg) {
    MsgPlayLimited m;
    memcpy(&m, msg, sizeof(m));
    if (CContext* context = HandlerContext())
        context->OnPlayLimitedMessage(m.agentId, m.contentId, m.startLine);
    return 1;
}

int32_t RecvStop(uintptr_t, void* msg) {
    MsgStop m;
    memcpy(&m, msg, sizeof(m));
    if (CContext* context = HandlerContext())
        context->Stop(m.contentId);
    return 1;
}

// The fields must keep the order and sizes of MsgPlay, since the handler copies the message
// straight into that struct. The same holds for the two tables below and their structs.
MsgFieldDef RECV_PLAY[] = {
    {MP_MSGID, u"", CINEMATIC_MSG_PLAY, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"contentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_PLAY_LIMITED[] = {
    {MP_MSGID, u"", CINEMATIC_MSG_PLAY_LIMITED, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"contentId", 0, nullptr, 0, 0},
    {MP_BYTE, u"startLine", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_STOP[] = {
    {MP_MSGID, u"", CINEMATIC_MSG_STOP, nullptr, 0, 0},
    {MP_DWORD, u"contentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};

// Pairs each field table with its handler; a new message needs an entry here to be registered.
const MsgRecvDef RECV[] = {
    {RECV_PLAY, RecvPlay},
    {RECV_PLAY_LIMITED, RecvPlayLimited},
    {RECV_STOP, RecvStop},
};

// Installs the functions that create and destroy the context in its property slot, then registers
// the messages. The null result means there is no exit function to run.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_CINEMATIC_CLIENT, CinematicClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_CINEMATIC_CLIENT, CinematicClientContextDestroy);
    CinematicClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_CINEMATIC, "Game.Cinematic.Client", Startup);

}  // namespace

// Gives the field table for a message id, or null for an id not received here.
MsgFieldDef* CinematicClientSchema(uint16_t msgId) {
    switch (msgId) {
        case CINEMATIC_MSG_PLAY: return RECV_PLAY;
        case CINEMATIC_MSG_PLAY_LIMITED: return RECV_PLAY_LIMITED;
        case CINEMATIC_MSG_STOP: return RECV_STOP;
        default: return nullptr;
    }
}

void CinematicClientRegisterMsgs() {
    // Startup and direct callers may both arrive here; the flag lets the channel registration run
    // once per process.
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, static_cast<uint32_t>(std::size(RECV)), RECV);
    });
}

CinematicClient::IContext* CinematicClientContext() {
    // A context set by CinematicClientContextSet wins over the one in the property slot. Without
    // either the result is null.
    if (s_contextOverride)
        return s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<IContext*>(prop->slot[PROP_SLOT_CINEMATIC_CLIENT]) : nullptr;
}

void CinematicClientContextSet(CinematicClient::IContext* context) {
    // Borrowed, not owned: it must outlive its use here, and null brings back the context from the
    // property slot.
    s_contextOverride = context;
}

void* CinematicClientContextCreate() {
    // Converted to IContext before it becomes a void pointer, because CinematicClientContext reads
    // the slot as an IContext.
    return static_cast<IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, CINEMATIC_MEM_CATEGORY, CContext)());
}

void CinematicClientContextDestroy(void* context) {
    // Undoes the conversions of the create function in reverse order; going from void straight to
    // CContext would give a wrong address if the base were not at the start of the object.
    MemDelete(static_cast<CContext*>(static_cast<IContext*>(context)));
}
