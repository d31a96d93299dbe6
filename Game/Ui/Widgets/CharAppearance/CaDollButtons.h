#pragma once
// The appearance editor's doll buttons: for options best chosen by looking
// at them (faces, hair styles, body variants), a paged grid of small
// pictures of the character, each with one candidate value.

#include "Core/Basics/SpringDamper.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

namespace Content {
struct CCharCreateConfigOption;
struct CCharCreateConfigToken;
}  // namespace Content
namespace Composite {
class IComposite;
}
class CIGrCamera;
class CIGrMaterial;
class CIGrScene;
class CIGrTexture;
class IGrLightSh;

namespace Ui::CharAppearance {

// A doll picture: head dolls 128 x 128, body dolls 128 x 256.
constexpr float DOLL_WIDTH = 128.0f;
constexpr float DOLL_HEAD_HEIGHT = 128.0f;
constexpr float DOLL_BODY_HEIGHT = 256.0f;

// The grid order of N entries in R rows: C = ceil(N / R) columns, the
// first F = N - C (R - 1) columns hold R entries and the others R - 1;
// entries fill the columns top to bottom, left to right, and out[k] is the
// entry at grid position k = row x C + column (-1 for an empty place).
void DollGridOrder(uint32_t count, uint32_t rows, TFArray<int32_t>* out);

class ICharAppearanceDollButtonsNotify {
public:
    virtual void GetAppearanceData(uint8_t* data) = 0;
    virtual void SetAppearancePair(const Content::CCharCreateConfigOption* option, uint32_t value,
                                   uint32_t secondValue) = 0;

protected:
    ~ICharAppearanceDollButtonsNotify() = default;
};

class ICharAppearanceDollNotify {
public:
    virtual uint32_t GetAdjustmentType() = 0;
    virtual void OnDollClicked(int32_t childCode, uint32_t value, uint32_t variant) = 0;

protected:
    ~ICharAppearanceDollNotify() = default;
};

class IDollPickerScrollButtonNotify {
public:
    virtual void OnScroll(int32_t childCode) = 0;

protected:
    ~IDollPickerScrollButtonNotify() = default;
};

class ICharAppearanceDoll {
public:
    virtual Vec2 GetSize() const = 0;
    virtual void SetAppearance(const uint8_t* data, uint32_t value, uint32_t variant) = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual void SetActive(bool active) = 0;

protected:
    ~ICharAppearanceDoll() = default;
};

class CCharAppearanceDoll final : public TFrame<CCharAppearanceDoll, ICharAppearanceDoll> {
public:
    CCharAppearanceDoll() = default;
    CCharAppearanceDoll(const CCharAppearanceDoll&) = delete;
    CCharAppearanceDoll& operator=(const CCharAppearanceDoll&) = delete;

    Vec2 GetSize() const override;
    void SetAppearance(const uint8_t* data, uint32_t value, uint32_t variant) override;
    void SetSelected(bool selected) override;
    void SetActive(bool active) override;

    uint32_t GetValue() const { return m_value; }
    uint32_t GetVariant() const { return m_variant; }
    bool IsSelected() const { return m_selected; }
    // How often the picture was drawn (for tests).
    uint32_t GetRenderCount() const { return m_renders; }
    Composite::IComposite* GetComposite() const { return m_composite; }
    const CWipeTransition& GetHoverWipe() const { return m_hoverWipe; }
    const CWipeTransition& GetSelectionWipe() const { return m_selectionWipe; }

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

private:
    void Render();
    void BuildContent(const RectF& rect);

    uint32_t m_value = 0;
    uint32_t m_variant = 0;
    uint32_t m_sizeMode = 3;
    bool m_selected = false;
    bool m_renderDue = false;
    // The composite was updated from a new record and has a picture of its
    // old one to keep until it is ready again.
    bool m_keepPicture = false;
    uint32_t m_renders = 0;
    uint32_t m_resetCount = 0;
    Composite::IComposite* m_composite = nullptr;
    CIGrCamera* m_camera = nullptr;
    CIGrScene* m_scene = nullptr;
    IGrLightSh* m_light = nullptr;
    CIGrTexture* m_texture = nullptr;
    CIGrMaterial* m_picture = nullptr;
    CWipeTransition m_hoverWipe;
    CWipeTransition m_selectionWipe;
};

class IDollPickerScrollButton {
protected:
    ~IDollPickerScrollButton() = default;
};

// Back (child 2) or forward (child 3): an arrow picture, lit while the
// mouse is over it.
class CDollPickerScrollButton final : public TFrame<CDollPickerScrollButton, IDollPickerScrollButton> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    // The picture shown now (an art file id).
    uint32_t GetArt() const;

private:
    void BuildContent(const RectF& rect);

    bool m_back = false;
    bool m_hovered = false;
};

class ICharAppearanceDollButtons {
public:
    virtual void SetOption(const Content::CCharCreateConfigOption* option) = 0;
    virtual void Refresh() = 0;

protected:
    ~ICharAppearanceDollButtons() = default;
};

// Children: 2 and 3 the scroll buttons (back, forward), 256 on the dolls,
// 0 a text shown in place of dolls when there are no choices.
class CCharAppearanceDollButtons final : public TFrame<CCharAppearanceDollButtons, ICharAppearanceDollButtons>,
                                         public IDollPickerScrollButtonNotify,
                                         public ICharAppearanceDollNotify {
public:
    void SetOption(const Content::CCharCreateConfigOption* option) override;
    void Refresh() override;
    void OnScroll(int32_t childCode) override;
    uint32_t GetAdjustmentType() override;
    void OnDollClicked(int32_t childCode, uint32_t value, uint32_t variant) override;

    uint32_t GetDollCount() const { return m_dollCount; }
    CCharAppearanceDoll* Doll(uint32_t index) const;
    float GetScrollTarget() const { return m_scroll.m_target; }
    const CSpringDamper& GetScroll() const { return m_scroll; }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    uint32_t Columns() const;
    uint32_t Rows() const;
    uint32_t NeededColumns() const;
    Vec2 DollSize() const;
    void PlaceDolls(const RectF& content);
    // The sorted faces or hair styles of the configuration.
    void SortedTokens(uint32_t primary, TFArray<const Content::CCharCreateConfigToken*>* out) const;
    uint32_t CountChoices(TFArray<uint32_t>* variants) const;

    const Content::CCharCreateConfigOption* m_content = nullptr;
    CSpringDamper m_scroll{0.25f, 0.0f, 0.0f, 0.0f};
    uint32_t m_race = 5;
    uint32_t m_sex = 3;
    uint32_t m_dollCount = 0;
    RectF m_area = {0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Ui::CharAppearance
