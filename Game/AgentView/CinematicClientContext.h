#pragma once
// The cinematic client: plays the story cinematics that the server starts
// (one playing scene holder, holders preloaded by file name), turns the
// server's cinematic messages into play and stop requests and tells the
// server when a cinematic it started has ended.

#include "Core/Basics/Types.h"
#include "Engine/Cinema/CinNotify.h"
#include "Services/TagList/TagList.h"

#include <memory>
#include <string>
#include <vector>

namespace Cinema {
class IScene;
}
namespace Content {
struct CCinematicDef;
struct CLimitedCinematicDef;
}  // namespace Content

namespace CinematicClient {

constexpr uint16_t CINEMATIC_MSG_PLAY = 0x00FF;
constexpr uint16_t CINEMATIC_MSG_PLAY_LIMITED = 0x0100;
constexpr uint16_t CINEMATIC_MSG_STOP = 0x0260;
constexpr uint16_t CINEMATIC_MSG_END = 0x004B;

constexpr uint32_t CINEMATIC_DEF_FLAG_KEEP_AUDIO = 1;
constexpr uint32_t CINEMATIC_DEF_FLAG_NO_HINTS = 2;
constexpr uint32_t CINEMATIC_DEF_FLAG_LIMITED = 4;
constexpr uint32_t CINEMATIC_DEF_FLAG_ALT_HINT = 8;

constexpr uint32_t FLAG_FAILED = 0x001;
constexpr uint32_t FLAG_NO_HINTS = 0x002;
constexpr uint32_t FLAG_KEEP_AUDIO = 0x004;
constexpr uint32_t FLAG_PLAY = 0x008;
constexpr uint32_t FLAG_LOADED = 0x010;
constexpr uint32_t FLAG_REPORT_END = 0x020;
constexpr uint32_t FLAG_PENDING = 0x040;
constexpr uint32_t FLAG_LIMITED = 0x080;
constexpr uint32_t FLAG_WORLD_HIDDEN = 0x100;
constexpr uint32_t FLAG_ALT_HINT = 0x200;

constexpr uint64_t CINEMATIC_KEY_PARTY_COUNT = 0x00028EABC79A4830ull;
constexpr uint64_t CINEMATIC_KEY_LINE_ENTRY = 0x0005A5724651A5F6ull;
constexpr uint64_t CINEMATIC_KEY_SEX = 0x0000182CE45C8590ull;
constexpr uint64_t CINEMATIC_KEY_RACE = 0x0000A30CA45C8590ull;
constexpr uint64_t CINEMATIC_KEY_PLAYER_MODEL = 0x0030237B245C8590ull;
constexpr uint64_t CINEMATIC_KEY_PLAYER_ANIMATION_SET = 0x0000062CA45C8590ull;

// The scene's token for the player's answer to a biography question: the
// answer's own token, the question's fallback for any other answer; false
// for a key that is no biography question or without an answer.
bool CinematicBiographyToken(uint64_t questionKey, const wchar* answerKey, uint64_t* token);
// The scene queries about the player of an agent id that holders and
// inserted cinematics answer alike.
void CinematicPlayerToken(uint32_t agentId, uint64_t name, uint64_t* value);
void CinematicPlayerText(uint32_t agentId, const wchar** text);
// The actor model query for the player's slots: the controlled character's
// animation-set key and, for the model slot, a copy of its model wearing its
// guild's emblem (one reference for the scene). False for another slot.
bool CinematicPlayerActor(uint64_t actor, NModel::CModel** model, uint64_t* actorKey);

// A listener of a playing cinematic (the cinema UI scene).
class ICinematicNotify {
public:
    virtual void OnContinue() {}
    virtual void OnCinematicDestroyed() {}
    virtual void OnCinematicFinished() {}
    virtual void OnPaused() {}
    virtual void OnCinematicEvent(uint32_t value) { (void)value; }

protected:
    ~ICinematicNotify() = default;
};

// The cinematic being played, owned by the cinematic client.
// Every operation has an empty default, so that a stand-in overrides only
// what it uses.
class ICinemaScene {
public:
    virtual void Continue() {}
    virtual void JumpToLine(uint32_t index) { (void)index; }
    virtual void Stop() {}
    virtual void NextLine() {}
    virtual void TogglePause() {}
    virtual void PreviousLine() {}
    virtual void RestartLines() {}
    virtual bool IsLimited() { return false; }
    virtual uint32_t GetLineCount() { return 0; }
    virtual void AddListener(ICinematicNotify* listener) { (void)listener; }
    virtual void RemoveListener(ICinematicNotify* listener) { (void)listener; }
    virtual bool HidesControlHints() { return false; }
    virtual bool UsesAlternateHint() { return false; }

protected:
    ~ICinemaScene() = default;
};

// What the cinematic client asks of the client around it: the view
// context's cinematic views, world rendering, the game connection, chat,
// the player data scenes ask for and the map performance tool. The built-in
// host sends on the game connection and answers the rest with nothing.
class ICinematicHost {
public:
    virtual ~ICinematicHost() = default;
    virtual bool SuppressesCinematicMessages() { return false; }
    virtual bool IsGameLoadView() { return false; }
    virtual void EnterCinematicView() {}
    virtual void ShowCinematicPlaying() {}
    virtual void LeaveCinematicView() {}
    virtual void DisableWorldRendering() {}
    virtual void EnableWorldRendering() {}
    // The end message: 4B 00 and the skipped byte.
    virtual void SendRaw(const void* data, uint32_t bytes);
    virtual void PrintText(const wchar* text);
    virtual bool HasActiveCinemaScreen();
    // The name of the player of that agent id, or null.
    virtual const wchar* GetPlayerName(uint32_t agentId) {
        (void)agentId;
        return nullptr;
    }
    // The race and sex of the player of that agent id (or the controlled
    // character); false without a character.
    virtual bool GetPlayerRaceSex(uint32_t agentId, uint32_t* race, uint32_t* sex) {
        (void)agentId, (void)race, (void)sex;
        return false;
    }
    // The profession of the player of that agent id; false without a character.
    virtual bool GetPlayerProfession(uint32_t agentId, uint32_t* profession) {
        (void)agentId, (void)profession;
        return false;
    }
    // The content key of the player's answer to the biography question of
    // that content key, or null without an answer.
    virtual const wchar* GetBiographyAnswerByName(uint32_t agentId, const wchar* question) {
        (void)agentId, (void)question;
        return nullptr;
    }
    // Whether the player of that agent id has completed the named progress
    // in a lifetime; false without a player or such a progress.
    virtual bool GetProgressComplete(uint32_t agentId, const wchar* progressName, uint32_t lifetime,
                                     bool* complete) {
        (void)agentId, (void)progressName, (void)lifetime, (void)complete;
        return false;
    }
    virtual uint32_t GetPartySize() { return 1; }
    // The agent id of the character a limited cinematic's player picker
    // (0..6) chooses: 0 the star player; 1-3 the largest and 4-6 the
    // smallest core-stat shape value 0-2 among the star player and the
    // party. 0 for none; the built-in host knows only the star player.
    virtual uint32_t PickPlayer(uint32_t picker, uint32_t starAgentId) {
        return picker == 0 ? starAgentId : 0;
    }
    // A copy of the model of the character of that agent id for a scene
    // (one reference for the caller), and its guild's id when it is a
    // player in a guild (else left alone); null when the character has no
    // view or the copy fails.
    virtual NModel::CModel* CopyCharacterModel(uint32_t agentId, uint8_t guildId[16], bool* inGuild);
    // The agent id of the controlled character, 0 without one.
    virtual uint32_t GetControlledAgentId();
    // The race and sex of the animation set of a transformed character:
    // those of its transformation species' race/sex key (the species'
    // animation role). False when the character is not transformed or the
    // species is missing (logged).
    virtual bool GetTransformedRaceSex(uint32_t agentId, uint32_t* race, uint32_t* sex);
    // One line of the dialogue in chat: the coded speaker name and text.
    virtual void PostChatLine(const wchar* codedName, const wchar* codedText) { (void)codedName, (void)codedText; }
    // The content key of the player's answer to a biography question (by
    // the question's scene key), or null without an answer.
    virtual const wchar* GetBiographyAnswer(uint32_t agentId, uint64_t questionKey) {
        (void)agentId, (void)questionKey;
        return nullptr;
    }
    // Samples the map's performance along the recording the file names; the
    // built-in host has no tool and says so.
    virtual void RunPerformanceTool(const wchar* file);
};

ICinematicHost* CinematicClientHost();
void CinematicClientSetHost(ICinematicHost* host);

class CContext;
class CLimitedCinematic;

class CCinemaScene final : public ICinemaScene, public Cinema::INotify {
public:
    CCinemaScene(CContext* context, const Content::CCinematicDef* def, const wchar* fileName, uint32_t defFlags);
    ~CCinemaScene() override;
    CCinemaScene(const CCinemaScene&) = delete;
    CCinemaScene& operator=(const CCinemaScene&) = delete;

    void Start(float startTime, uint32_t data, bool reportEnd, uint32_t defFlags);
    void BeginPlayback();
    void ResumePending();
    void Step(float elapsedSeconds);
    void StartLimitedCinematic(const Content::CLimitedCinematicDef* def, uint32_t startLine);

    // ICinemaScene
    void Continue() override;
    void JumpToLine(uint32_t index) override;
    void Stop() override;
    void NextLine() override;
    void TogglePause() override;
    void PreviousLine() override;
    void RestartLines() override;
    bool IsLimited() override { return (m_flags & FLAG_LIMITED) != 0; }
    uint32_t GetLineCount() override;
    void AddListener(ICinematicNotify* listener) override;
    void RemoveListener(ICinematicNotify* listener) override;
    bool HidesControlHints() override { return (m_flags & FLAG_NO_HINTS) != 0; }
    bool UsesAlternateHint() override { return (m_flags & FLAG_ALT_HINT) != 0; }

    // Cinema::INotify
    // The engine tells this from inside its own update: the holder ends at
    // its next step, not under the engine's feet.
    void CinemaFinished() override { m_finished = true; }
    void CinemaReady() override;
    void CinemaLoadFailed() override { m_flags |= FLAG_FAILED; }
    void CinemaPaused() override;
    void CinemaGetActorModel(uint64_t actor, uint32_t variant, uint64_t tokenA, uint64_t tokenB,
                             NModel::CModel** model, float* scale, uint64_t* actorKey) override;
    void CinemaGetToken(uint64_t name, uint64_t* value) override;
    void CinemaGetText(uint64_t name, const wchar** text) override;
    // Line text by index: decoded, then stored in every scene's text table
    // under textKey.
    void CinemaRequestText(uint32_t index, uint64_t actorKey, uint32_t textKey) override;
    void CinemaGetFloat(uint64_t name, float* value) override;
    // Line entry by index: the voice of line index's text, for the race and
    // sex of the actor's key when it gives one.
    void CinemaGetVoice(uint32_t index, uint64_t raceSexKey, uint32_t* voice, uint64_t* category) override;

    // The text id of line index: the driver's text of actor selector
    // index, else line index (from 1) of the definition; 0 for none.
    uint32_t GetLineTextId(uint32_t index) const;

    const std::u16string& GetFileName() const { return m_fileName; }
    const Content::CCinematicDef* GetDef() const { return m_def; }
    const Content::CLimitedCinematicDef* GetLimitedDef() const { return m_limitedDef; }
    uint32_t GetFlags() const { return m_flags; }
    Cinema::IScene* GetScene() const { return m_scene; }
    CLimitedCinematic* GetDriver() const { return m_driver.get(); }

private:
    void End(bool skipped);
    void SendEnd(bool skipped);

    CContext* m_context;
    const Content::CCinematicDef* m_def;
    const Content::CLimitedCinematicDef* m_limitedDef = nullptr;
    Cinema::IScene* m_scene = nullptr;
    std::unique_ptr<CLimitedCinematic> m_driver;
    std::u16string m_fileName;
    uint32_t m_flags = 0;
    float m_startTime = 0.0f;
    uint32_t m_data = 0;
    bool m_finished = false;
    TTagList<ICinematicNotify> m_listeners;
    // Line texts being decoded; cancelled when the holder goes.
    struct TextRequest {
        CCinemaScene* owner;
        uint32_t key;
    };
    static void OnLineDecoded(void* user, const wchar* text);
    std::vector<std::unique_ptr<TextRequest>> m_textRequests;
};

class IContext {
public:
    virtual ~IContext() = default;
    virtual ICinemaScene* GetPlayingCinematic() { return nullptr; }
    virtual void Clear() {}
    virtual void ResumePending() {}
    virtual void PlayFile(const wchar* fileName, uint32_t defFlags, float startTime, uint32_t data, bool reportEnd,
                          bool perf) {
        (void)fileName, (void)defFlags, (void)startTime, (void)data, (void)reportEnd, (void)perf;
    }
    virtual void PlayCinematic(const Content::CCinematicDef* def, float startTime, uint32_t data, bool reportEnd,
                               bool perf) {
        (void)def, (void)startTime, (void)data, (void)reportEnd, (void)perf;
    }
    virtual void Preload(uint32_t contentId, uint32_t defFlags) { (void)contentId, (void)defFlags; }
    virtual void RunTestCommand(const wchar* text) { (void)text; }
    virtual void Update(float elapsedSeconds) { (void)elapsedSeconds; }
};

class CContext final : public IContext, public Cinema::INotify {
public:
    CContext() = default;
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    ICinemaScene* GetPlayingCinematic() override { return m_playingCinematic; }
    void Clear() override;
    void ResumePending() override;
    void PlayFile(const wchar* fileName, uint32_t defFlags, float startTime, uint32_t data, bool reportEnd,
                  bool perf) override;
    void PlayCinematic(const Content::CCinematicDef* def, float startTime, uint32_t data, bool reportEnd,
                       bool perf) override;
    void Preload(uint32_t contentId, uint32_t defFlags) override;
    void RunTestCommand(const wchar* text) override;
    void Update(float elapsedSeconds) override;

    uint32_t PlayLimited(const Content::CLimitedCinematicDef* def, uint32_t agentId, uint32_t startLine);
    void Stop(uint32_t contentId);
    // The holder ends: the context destroys it.
    void OnHolderEnded(CCinemaScene* holder);

    CCinemaScene* GetPlaying() const { return m_playingCinematic; }
    uint32_t PreloadCount() const { return static_cast<uint32_t>(m_preloaded.size()); }
    const Content::CLimitedCinematicDef* GetPendingLimited() const { return m_pendingLimited; }

    // The message handlers' work, after the checks of outside data.
    void OnPlayMessage(uint32_t agentId, uint32_t contentId);
    void OnPlayLimitedMessage(uint32_t agentId, uint32_t contentId, uint8_t startLine);

private:
    void Play(const Content::CCinematicDef* def, const wchar* fileName, uint32_t defFlags, float startTime,
              uint32_t data, bool reportEnd, bool perf);

    CCinemaScene* m_playingCinematic = nullptr;
    std::vector<CCinemaScene*> m_preloaded;
    const Content::CLimitedCinematicDef* m_pendingLimited = nullptr;
    uint32_t m_pendingStartLine = 0;
};

}  // namespace CinematicClient

// The context of the calling thread's module slot (or the installed one), or null.
CinematicClient::IContext* CinematicClientContext();
void CinematicClientContextSet(CinematicClient::IContext* context);
void* CinematicClientContextCreate();
void CinematicClientContextDestroy(void* context);
// Registers the cinematic messages with the message layer; later calls do nothing.
void CinematicClientRegisterMsgs();
struct MsgFieldDef;
// The receive schemas, for tests: 0x00FF, 0x0100 and 0x0260.
MsgFieldDef* CinematicClientSchema(uint16_t msgId);
