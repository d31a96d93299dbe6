#pragma once
// The name plate: an agent's name coloured by its classification, its
// level coloured by confidence, a second line, a title and the sidekick and
// player-flag icons. In world mode the texts take the agent's depth.

#include "Core/Basics/Ref.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

namespace Ui::AgentStatus {

enum : uint32_t {
    NAME_STYLE_WORLD = 0x100,
    NAME_STYLE_SHOW_LEVEL = 0x200,
    NAME_STYLE_SHOW_TITLE = 0x400,
    NAME_STYLE_LEVEL_ONLY = 0x800,
};

enum : int32_t {
    NAME_CHILD_LEVEL = 0,
    NAME_CHILD_PLAYER_FLAG = 1,
    NAME_CHILD_NAME = 2,
    NAME_CHILD_SIDEKICK = 3,
    NAME_CHILD_SECOND_LINE = 4,
    NAME_CHILD_TITLE = 5,
};

constexpr uint32_t NAME_MSG_SET_AGENT = 71;

// The confidence of the controlled character toward an agent (6 without
// either), and the agent's level (0 when it has none or hides it).
uint32_t NameConfidence(Agent::IAgent* agent);
uint32_t NameAgentLevel(Agent::IAgent* agent);
// The name classification of an agent (8 for none or a non-character).
uint32_t NameAttitudeOf(Agent::IAgent* agent);
// A change detector of the screen effect's settings (0 while it is off).
uint32_t NameScreenEffectHash();
// The name-plate fade of classification 3 at depth d.
float NameDepthFade(uint32_t attitude, float depth);

class INameFrame {
protected:
    ~INameFrame() = default;
};

class CNameFrame final : public TFrame<CNameFrame, INameFrame>,
                         public CharClient::ICharacterNotify,
                         public CharClient::IPlayerNotify,
                         public MarkerClient::IMarkerNotify,
                         public GadgetClient::IGadgetNotify {
public:
    CNameFrame() = default;
    CNameFrame(const CNameFrame&) = delete;
    CNameFrame& operator=(const CNameFrame&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void SetAgent(Agent::IAgent* agent);
    Agent::IAgent* GetAgent() { return m_agent.Get(); }
    uint32_t GetNameAttitude() const { return m_nameAttitude; }
    uint32_t GetConfidence() const { return m_confidence; }
    uint32_t GetSidekickMode() const { return m_sidekickMode; }
    // The colour the last refresh gave the name.
    uint32_t GetNameColor() const { return m_drawnNameColor; }
    // A plate drawn over a bar of the classification's colour takes a
    // colour of its own for the name, legible there; 0 restores the
    // classification's.
    void SetNameColorOverride(uint32_t argb);

    // ICharacterNotify
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnNameChanged(CharClient::ICharacter* character) override;
    void OnCoreStatsRefresh(CharClient::ICharacter* character) override;
    // IPlayerNotify
    void OnGuildChanged(CharClient::CPlayer* player, const Guid* previous) override;
    void OnTitleChanged(CharClient::CPlayer* player, uint32_t titleId) override;
    void OnServerFlag5Changed(CharClient::CPlayer* player, bool value) override;
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;
    // IMarkerNotify
    void OnMarkerContextDestroyed() override;
    void OnMarkerTagAdded(MarkerClient::IMarker* marker) override;
    void OnMarkerTagRemoved(MarkerClient::IMarker* marker) override;
    // IGadgetNotify
    void OnGadgetDestroyed(GadgetClient::IGadget* gadget) override;

private:
    void Refresh();
    void PerFrameCheck();
    void DepthUpdate();
    void Detach();
    void Layout(const FrameLayoutRec& rec);
    uint32_t SidekickMode() const;
    const wchar* SecondLineText() const;
    bool Shown(int32_t code) const;

    TRef<Agent::IAgent> m_agent;
    uint32_t m_nameAttitude = 8;
    uint32_t m_confidence = 6;
    uint32_t m_level = 0;
    uint32_t m_screenEffectHash = 0;
    uint32_t m_sidekickMode = 3;
    uint32_t m_drawnNameColor = 0;
    uint32_t m_nameColorOverride = 0;
    uint32_t m_drawnLevelColor = 0;
    // The texts that take the agent's depth (name, second line, level,
    // title), made with the plate and living as long as it does.
    FrameId m_depthTexts[4] = {};
    // What the last depth update sent them, so that a plate whose agent
    // did not move sends nothing.
    struct DepthSent {
        bool valid = false;
        float depth = 0.0f;
        float params[4] = {};
        const void* shader = nullptr;
        uint32_t bytes = 0;
    } m_depthSent;
    CharClient::CPlayer* m_player = nullptr;
    CharClient::ICharacter* m_character = nullptr;
    GadgetClient::IGadget* m_gadget = nullptr;
    MarkerClient::IContext* m_markerContext = nullptr;
};

}  // namespace Ui::AgentStatus

int32_t NameFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
