#pragma once
// The HUD's two side panels: the left one reserves space beside the main
// skill bar; the right one holds the bottom-right corner of the screen with
// the corner art, the compass, the sector name and the world-map button.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Sector/SectorClient.h"

struct FrameLayoutRec;

namespace Ui::Hud {

constexpr float HUD_LEFT_WIDTH = 165.0f;
constexpr float HUD_LEFT_HEIGHT = 90.0f;
constexpr int32_t HUD_RIGHT_CHILD_CORNER = 0;
constexpr int32_t HUD_RIGHT_CHILD_COMPASS = 1;
constexpr int32_t HUD_RIGHT_CHILD_SECTOR = 2;
constexpr int32_t HUD_RIGHT_CHILD_MAP_BUTTON = 3;
constexpr float HUD_RIGHT_DEAD_CORNER_WIDTH = 10.0f;
constexpr float HUD_RIGHT_DEAD_CORNER_HEIGHT = 50.0f;

// The opacity of the right panel's compass, sector name and map button for
// the not-alive and dead tweens.
float HudRightFade(float notAlive, float dead);
// Whether a point of the right panel takes the mouse (its bottom-left
// 10 x 50 corner does not).
bool HudRightHits(Vec2 point, Vec2 size);

class ILeft {
public:
    virtual void SetFadeAmounts(float notAlive, float dead) = 0;

protected:
    ~ILeft() = default;
};

class CLeft final : public TFrame<CLeft, ILeft>, public CharClient::IContextNotify, public IDialogMgrNotify {
public:
    CLeft();
    ~CLeft();
    CLeft(const CLeft&) = delete;
    CLeft& operator=(const CLeft&) = delete;

    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void SetFadeAmounts(float notAlive, float dead) override;

    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    void OnDialogOpened(uint32_t dialog) override { (void)dialog; }
    void OnDialogClosed(uint32_t dialog) override { (void)dialog; }

private:
    CharClient::CCharacter* m_controlledCharacter = nullptr;
    uint32_t m_flags = 0;
};

class IRight {
public:
    virtual void SetFadeAmounts(float notAlive, float dead) = 0;

protected:
    ~IRight() = default;
};

class CRight final : public TFrame<CRight, IRight>, public SectorClient::ISectorNotify {
public:
    CRight();
    ~CRight();
    CRight(const CRight&) = delete;
    CRight& operator=(const CRight&) = delete;
    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void SetFadeAmounts(float notAlive, float dead) override;

    // SectorClient::ISectorNotify
    void OnCurrentSectorChanged(const Content::CSectorDef* sectorDef) override;
    void OnSectorContextDestroyed() override { m_sectors = nullptr; }

private:
    void Layout(const FrameLayoutRec& rec);
    Vec2 CompassSize() const;

    SectorClient::IContext* m_sectors = nullptr;
    uint32_t m_flags = 0;
};

// The coded text of a sector's name; text 49789 without a sector.
const wchar* HudSectorNameText(const Content::CSectorDef* sectorDef);

}  // namespace Ui::Hud
