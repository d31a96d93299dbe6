#pragma once
// The PvP scoreboard (dialog 42): the two teams side by side, each with its
// name, total score and one row per player ordered by score, over the
// statistic-by-statistic comparison of the two teams. While the server
// lets the player choose, a click on another player's row chooses it.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

namespace Ui {

class IPvpScoreboardFrame {
protected:
    ~IPvpScoreboardFrame() = default;
};

namespace PvpScoreboard {

constexpr uint32_t PVP_SCOREBOARD_DIALOG = 42;
// Create style of the team panel, heading and rows of the right-hand team.
constexpr uint32_t PVP_SCOREBOARD_STYLE_MIRRORED = 0x100;
constexpr float PVP_SCOREBOARD_MAX_WIDTH = 800.0f;
constexpr uint32_t PVP_TEXT_SCORE = 49780;
constexpr uint32_t PVP_TEXT_NO_NAME = 49800;
constexpr uint32_t PVP_TEXT_PLAYER_COLUMN = 46440;
constexpr uint32_t PVP_TEXT_SCORE_COLUMN = 47936;
constexpr uint32_t PVP_SCOREBOARD_ART_HEADER = 156430;
constexpr uint32_t PVP_SCOREBOARD_ART_HEADER_MIRRORED = 156431;
constexpr uint32_t PVP_SCOREBOARD_ART_MARKER = 156432;
// Mapped onto the panel above its heading, on layer 1.
constexpr uint32_t PVP_SCOREBOARD_ART_TOP = 156439;

enum EScoreboardChild : int32_t {
    PVP_SCOREBOARD_CHILD_DETAILS_LEFT = 0,
    PVP_SCOREBOARD_CHILD_DETAILS_RIGHT = 1,
    PVP_SCOREBOARD_CHILD_TEAM_LEFT = 2,
    PVP_SCOREBOARD_CHILD_TEAM_RIGHT = 3,
};
enum ETeamScoreChild : int32_t {
    PVP_TEAM_CHILD_HEADING = 0,
    PVP_TEAM_CHILD_LIST = 1,
    PVP_TEAM_CHILD_NAME = 2,
    PVP_TEAM_CHILD_SCORE = 3,
};
enum EPlayerEntryChild : int32_t {
    PVP_PLAYER_CHILD_PROFESSION = 0,
    PVP_PLAYER_CHILD_MARKER = 1,
    PVP_PLAYER_CHILD_NAME = 2,
    PVP_PLAYER_CHILD_SCORE = 3,
};
enum EPlayerEntryFlag : uint32_t {
    PVP_PLAYER_FLAG_HOVERED = 1u << 0,
    PVP_PLAYER_FLAG_CHOSEN = 1u << 1,
};

// Whether the scoreboard shows the marker column.
bool PvpScoreboardHasMarkerColumn();
// The row background (0xAARRGGBB) of a player row.
uint32_t PvpScoreboardRowColour(bool local, uint32_t flags);

class CPvpScoreboardFrame final : public TFrame<CPvpScoreboardFrame, IPvpScoreboardFrame>, public CDialogBase {
public:
    CPvpScoreboardFrame() : CDialogBase(PVP_SCOREBOARD_DIALOG) {}

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void Layout(const FrameLayoutRec& rec);
};

class IPvpScoreboardTeamScore {
public:
    virtual void SetTeam(uint32_t teamId) = 0;

protected:
    ~IPvpScoreboardTeamScore() = default;
};

class CPvpScoreboardTeamScore final : public TFrame<CPvpScoreboardTeamScore, IPvpScoreboardTeamScore>,
                                      public PvpClient::IPvpContextNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetTeam(uint32_t teamId) override;
    uint32_t GetTeam() const { return m_teamId; }

    // PvpClient::IPvpContextNotify
    void OnTeamScoreChanged(uint32_t teamId, uint32_t score) override;

private:
    bool Mirrored() const;
    void Layout(const FrameLayoutRec& rec);
    void BuildContent(const FrameBuildContentRec& content);

    PvpClient::IContext* m_pvp = nullptr;
    uint32_t m_teamId = 0;
};

class IPvpScoreboardTeamScoreHeading {
protected:
    ~IPvpScoreboardTeamScoreHeading() = default;
};

class CPvpScoreboardTeamScoreHeading final
    : public TFrame<CPvpScoreboardTeamScoreHeading, IPvpScoreboardTeamScoreHeading> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

class IPvpScoreboardTeamScorePlayerEntry {
public:
    virtual void SetPlayer(uint32_t playerId, uint32_t score) = 0;

protected:
    ~IPvpScoreboardTeamScorePlayerEntry() = default;
};

class CPvpScoreboardTeamScorePlayerEntry final
    : public TFrame<CPvpScoreboardTeamScorePlayerEntry, IPvpScoreboardTeamScorePlayerEntry>,
      public PvpClient::IPvpContextNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetPlayer(uint32_t playerId, uint32_t score) override;
    uint32_t GetPlayer() const { return m_playerId; }
    uint32_t GetFlags() const { return m_flags; }

    // PvpClient::IPvpContextNotify
    void OnChosenPlayerChanged(uint32_t* playerId) override;
    void OnPlayerValueChanged(uint32_t playerId, uint32_t value) override;

private:
    bool Mirrored() const;
    bool IsLocal() const;
    bool CanChoose() const;
    void ShowMarker(bool on);
    void Layout(const FrameLayoutRec& rec);

    PvpClient::IContext* m_pvp = nullptr;
    uint32_t m_playerId = 0;
    uint32_t m_flags = 0;
};

}  // namespace PvpScoreboard
}  // namespace Ui
