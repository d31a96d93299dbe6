#pragma once
// The trait image: the icon of one trait with hover and press shading, a
// fade to a blank picture, an assigned mark, a locked look and a number
// badge.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Trait/TraitWrapper.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

namespace Ui {

class ITraitImage {
public:
    // The content rect mapped out to the whole art.
    virtual RectF* GetArtRect(RectF* out, const RectF& content) const = 0;
    virtual void SetHovering(bool flag) = 0;
    virtual void SetPressed(bool flag) = 0;
    virtual void SetBlank(bool flag) = 0;
    virtual void SetNumberDark(bool flag) = 0;
    virtual void SetAssigned(bool flag) = 0;
    virtual void SetLocked(bool flag) = 0;
    virtual void SetNumber(uint32_t number) = 0;
    virtual void SetTrait(const Content::CTraitDef* trait) = 0;

protected:
    ~ITraitImage() = default;
};

enum : uint32_t {
    TRAIT_IMAGE_ART_BLANK = 357073,
    TRAIT_IMAGE_ART_MASK = 357075,
    TRAIT_IMAGE_ART_NO_TRAIT = 357071,
    TRAIT_IMAGE_ART_FRAME = 357076,
    TRAIT_IMAGE_ART_LOCKED = 357074,
    TRAIT_IMAGE_ART_ASSIGNED = 357072,
    TRAIT_IMAGE_ART_BADGE = 465301,
};
constexpr uint32_t TRAIT_IMAGE_NUMBER_TEXT = 49780;

// One picture of a trait image: its layer, its art (0: the trait's own
// icon), the mask over it (0: none), its shader, its rect and its colour.
struct TraitImagePiece {
    uint32_t layer;
    uint32_t art;
    uint32_t mask;
    uint32_t shader;
    RectF rect;
    uint32_t color;
};
constexpr uint32_t TRAIT_IMAGE_PIECES_MAX = 6;
// The pictures of a trait image in its content rect, in drawing order, for
// its state flags (CTraitImage::FLAG_...), the blank fade, the number and
// whether it holds a trait; answers their count.
uint32_t TraitImagePieces(const RectF& content, uint32_t flags, float blank, uint32_t number, bool hasTrait,
                          TraitImagePiece out[TRAIT_IMAGE_PIECES_MAX]);

class CTraitImage final : public TFrame<CTraitImage, ITraitImage> {
public:
    enum : uint32_t { FLAG_NUMBER_DARK = 0x1, FLAG_ASSIGNED = 0x2, FLAG_LOCKED = 0x4 };

    RectF* GetArtRect(RectF* out, const RectF& content) const override;
    void SetHovering(bool flag) override { m_hover.spring.m_target = flag ? 1.0f : 0.0f; }
    void SetPressed(bool flag) override { m_press.spring.m_target = flag ? 1.0f : 0.0f; }
    void SetBlank(bool flag) override;
    void SetNumberDark(bool flag) override;
    void SetAssigned(bool flag) override;
    void SetLocked(bool flag) override;
    void SetNumber(uint32_t number) override;
    void SetTrait(const Content::CTraitDef* trait) override;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    float GetBlankValue() const { return m_blank.spring.m_value; }
    float GetHoverTarget() const { return m_hover.spring.m_target; }
    uint32_t GetFlags() const { return m_flags; }

private:
    void SetFlag(uint32_t flag, bool on);
    void Redraw() const;
    void RebuildNumber();
    void BuildContent(const FrameBuildContentRec& content) const;
    void Layout(const FrameLayoutRec& rec);

    uint32_t m_flags = 0;
    UiClampedSpring m_hover = {{1.0f, 0.0f, 0.0f, 0.0f}, 0.001f};
    UiClampedSpring m_press = {{1.0f, 0.0f, 0.0f, 0.0f}, 0.001f};
    UiClampedSpring m_blank = {{0.0f, 0.0f, 0.0f, 0.0f}, 0.001f};
    uint32_t m_number = 0;
    CTraitToSkillDefWrapper m_wrapper;
};

}  // namespace Ui
