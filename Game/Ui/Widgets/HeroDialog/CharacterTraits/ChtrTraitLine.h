#pragma once
// One trait line of the traits page: a banner of three tiers with the
// line's name, the attribute bonuses of its points, the points spent, a
// "+" button that spends one more point, the minor and major trait slots
// in the order the points reach them, and a glow for every point spent.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharProgress.h"
#include "Game/Char/CharTraitMgr.h"

struct FrameLayoutRec;
struct FrameBuildContentRec;

namespace CharClient {
class CCharacter;
}
namespace Content {
struct CProfessionTraitLine;
}

namespace Ui::CharacterTraits {

enum : int32_t {
    TRAIT_LINE_CHILD_PLUS = 1001,
    TRAIT_LINE_CHILD_POINTS = 1002,
    TRAIT_LINE_CHILD_TIER_HEADER = 1003,  // + tier 1 to 3
    TRAIT_LINE_CHILD_NAME = 2004,
    TRAIT_LINE_CHILD_TOOLTIP = 2005,
    TRAIT_LINE_CHILD_MAJOR = 2006,  // + j
    TRAIT_LINE_CHILD_MINOR = 3007,  // + i
    TRAIT_LINE_CHILD_EFFECT = 4008,  // + counter
};
constexpr uint32_t TRAIT_LINE_EFFECTS = 1000;
constexpr float TRAIT_EFFECT_LIFE = 2.25f;

// The banner art of a line type; 0 for a type without one.
uint32_t ChtrLineBannerArt(uint32_t lineType);
// The tier rects (1 to 3) of an art rect, and the tier under a point (0:
// none).
RectF ChtrTierRect(const RectF& art, uint32_t tier);
uint32_t ChtrTierAt(const RectF& art, Vec2 point);

class ITraitLine {
public:
    virtual void SetShowTierHeaders(bool flag) = 0;
    virtual void SetLine(const Content::CProfessionTraitLine* traitLine, CharClient::CCharacter* character) = 0;

protected:
    ~ITraitLine() = default;
};

class CTraitLine final : public TFrame<CTraitLine, ITraitLine>,
                         public CharClient::IProgressNotify,
                         public CharClient::ITraitMgrNotify {
public:
    void SetShowTierHeaders(bool flag) override;
    void SetLine(const Content::CProfessionTraitLine* traitLine, CharClient::CCharacter* character) override;

    void Create(const FrameParam* createParam);
    void Teardown() { SetLine(nullptr, nullptr); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;

    uint32_t GetEffectCounter() const { return m_effectCounter; }
    uint32_t GetHoveredTier() const { return m_hoveredTier; }
    // The art rect of the line's rect.
    static RectF ArtRect(const RectF& rect);

    // IProgressNotify: the tier the player has reached is a progress.
    void OnProgressChanged(const CharClient::CProgress* progress) override;
    // ITraitMgrNotify
    void OnLinePointsChanged(CharClient::CTraitMgr* mgr, uint32_t lineKey) override;
    void OnTraitMgrDestroy(CharClient::CTraitMgr* mgr) override;
    void OnTraitPointsChanged(CharClient::CTraitMgr* mgr, uint32_t previousUnspent) override;

private:
    void Build();
    uint32_t LineType() const;
    uint32_t Points() const;
    uint32_t Tier() const;
    float ModifierValue(uint32_t index, uint32_t points) const;
    void UpdateBonusLines() const;
    void UpdatePlus() const;
    void UpdatePoints() const;
    void UpdateTooltip();
    void PlayEffect();
    void Layout(const FrameLayoutRec& rec) const;
    void BuildContent(const FrameBuildContentRec& content) const;

    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_hoveredTier = 0;
    bool m_showTierHeaders = false;
    uint32_t m_effectCounter = 0;
    const Content::CProfessionTraitLine* m_traitLine = nullptr;
    CharClient::CTraitMgr* m_traitMgr = nullptr;
    CharClient::CProgressMgr* m_progressMgr = nullptr;
    bool m_mouseOver = false;
};

class IUpgradeEffect {
public:
    virtual void SetSpeed(float speed) = 0;
    virtual void SetTier(uint32_t tier) = 0;

protected:
    ~IUpgradeEffect() = default;
};

class CUpgradeEffect final : public TFrame<CUpgradeEffect, IUpgradeEffect> {
public:
    void SetSpeed(float speed) override { m_speed = speed; }
    void SetTier(uint32_t tier) override;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    float GetSpeed() const { return m_speed; }
    float GetTime() const { return m_time; }

private:
    float m_speed = 1.0f;
    float m_time = 0.0f;
    uint32_t m_tier = 3;
};

}  // namespace Ui::CharacterTraits

int32_t ChtrTraitLineProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
