#pragma once
// The score details of the PvP scoreboard: one row per statistic with its
// name and each team's value. The scoreboard shows two panels side by side,
// one taking the even statistics and one the odd.

#include "Engine/Controls/CtlInstance.h"

struct FrameLayoutRec;
struct FrameNativeSizeRec;

namespace Ui::PvpScoreboard {

constexpr uint32_t PVP_TEXT_STAT_COLUMN = 47527;
constexpr uint32_t PVP_TEXT_TEAM0_COLUMN = 47343;
constexpr uint32_t PVP_TEXT_TEAM1_COLUMN = 49102;
constexpr uint32_t PVP_SCORE_DETAILS_ART_HEADING = 156433;

enum EScoreDetailsChild : int32_t {
    PVP_DETAILS_CHILD_HEADING = 0,
    PVP_DETAILS_CHILD_LIST = 1,
};
// The children of a details heading and row.
enum EScoreDetailsColumn : int32_t {
    PVP_DETAILS_COLUMN_TEAM0 = 0,
    PVP_DETAILS_COLUMN_TEAM1 = 1,
    PVP_DETAILS_COLUMN_NAME = 2,
};

class IPvpScoreboardScoreDetails {
public:
    virtual void SetRange(uint32_t first, uint32_t step) = 0;

protected:
    ~IPvpScoreboardScoreDetails() = default;
};

class CPvpScoreboardScoreDetails final : public TFrame<CPvpScoreboardScoreDetails, IPvpScoreboardScoreDetails> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetRange(uint32_t first, uint32_t step) override;

private:
    uint32_t m_step = 1;
    uint32_t m_first = 0;
};

class IPvpScoreboardScoreDetailsHeading {
protected:
    ~IPvpScoreboardScoreDetailsHeading() = default;
};

class CPvpScoreboardScoreDetailsHeading final
    : public TFrame<CPvpScoreboardScoreDetailsHeading, IPvpScoreboardScoreDetailsHeading> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

class IPvpScoreboardScoreDetailsEntry {
public:
    virtual void SetStat(uint32_t index) = 0;

protected:
    ~IPvpScoreboardScoreDetailsEntry() = default;
};

class CPvpScoreboardScoreDetailsEntry final
    : public TFrame<CPvpScoreboardScoreDetailsEntry, IPvpScoreboardScoreDetailsEntry> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetStat(uint32_t index) override;
};

// The layout and native size that a details heading and a details row share.
void PvpScoreDetailsRowLayout(FrameId row, const FrameLayoutRec& rec);
void PvpScoreDetailsRowNativeSize(FrameId row, const FrameNativeSizeRec& query);

}  // namespace Ui::PvpScoreboard
