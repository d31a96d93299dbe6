#pragma once
// The character-creation widgets the creation scene stands on: the ten
// step pages, the step buttons, the step title, the choice hit areas, the
// access buttons of the demo, and the stage helpers of the steps (race and
// sex tokens, actor anchors, plate tints).

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"

#include <string>
#include <vector>

class CIGrMaterial;

namespace Cinema {
class IScene;
}

namespace Ui {

// How the step buttons report a press: the pressed button's child code.
class ICharCreateBtnNotify {
public:
    virtual void OnPressed(int32_t childCode) = 0;

protected:
    ~ICharCreateBtnNotify() = default;
};

// The creation scene as its steps see it; childCode is the calling step.
class ICharCreateSceneNotify {
public:
    // The stage of the step: the creation stage for steps 0 and 1, the
    // current profession's for the others; null when it has none.
    virtual Cinema::IScene* GetStage(int32_t childCode) = 0;
    // Move by the step tables when childCode is the current step, without a
    // sound and whatever the Next button's state.
    virtual void AdvanceStep(int32_t childCode) = 0;
    virtual void BackStep(int32_t childCode) = 0;
    // As the Next button: nothing while it is disabled.
    virtual void NextStep(int32_t childCode) = 0;
    virtual void EnableNext(int32_t childCode, bool enable) = 0;
    // The appearance step's two view switches.
    virtual void SetModelOptionB(uint32_t value) = 0;
    virtual void SetModelOptionA(uint32_t value) = 0;
    // The character changed: the index of the changed appearance value, or
    // CHAR_CREATE_CHOICE_OTHER.
    virtual void OnChoiceChanged(uint32_t code) = 0;

protected:
    ~ICharCreateSceneNotify() = default;
};

// OnChoiceChanged codes: the race and sex values, and a choice that is no
// single appearance value (a profession or an answer).
constexpr uint32_t CHAR_CREATE_CHOICE_RACE = 27;
constexpr uint32_t CHAR_CREATE_CHOICE_SEX = 29;
constexpr uint32_t CHAR_CREATE_CHOICE_OTHER = 44;

namespace CharCreate {

class ICharCreateBtn {
public:
    virtual void SetArtSize(float x, float y) = 0;
    virtual void SetMinSize(float x, float y) = 0;
    // Brightness, contrast, hue, saturation and value of the tinted art.
    virtual void SetTint(const float values[5]) = 0;
    virtual void SetMirrored(bool mirrored) = 0;
    virtual void SetTextId(uint32_t textId) = 0;
    virtual void SetText(const wchar* codedText) = 0;
    virtual void SetTexture(const wchar* file) = 0;
    virtual void SetHoverTexture(const wchar* file) = 0;

protected:
    ~ICharCreateBtn() = default;
};

// A step button: art at one side and a text beside it. A press or the key
// of the underscored character of its text calls OnPressed.
class CCharCreateBtn final : public TFrame<CCharCreateBtn, ICharCreateBtn> {
public:
    CCharCreateBtn() = default;
    ~CCharCreateBtn();
    CCharCreateBtn(const CCharCreateBtn&) = delete;
    CCharCreateBtn& operator=(const CCharCreateBtn&) = delete;

    void SetArtSize(float x, float y) override;
    void SetMinSize(float x, float y) override;
    void SetTint(const float values[5]) override;
    void SetMirrored(bool mirrored) override;
    void SetTextId(uint32_t textId) override;
    void SetText(const wchar* codedText) override;
    void SetTexture(const wchar* file) override;
    void SetHoverTexture(const wchar* file) override;

    bool IsMirrored() const { return m_mirrored; }
    const wchar* GetTexture() const { return m_texture.c_str(); }
    const wchar* GetHoverTexture() const { return m_hoverTexture.c_str(); }
    // The text colour of the button's state: 160 grey disabled, 255 under
    // the mouse, 240 otherwise (all channels).
    uint32_t TextColor() const;
    // The art adjusted by the tint for the button's state (brighter under
    // the mouse, grey while disabled), made again when the state changes;
    // null until both a texture and a tint are set.
    CIGrMaterial* TintedMaterial();

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void UpdateLook();
    void RegisterKey(const wchar* text);
    void Draw(const FrameBuildContentRec& rec);
    void Layout(const FrameLayoutRec& rec);
    void DropTint();

    Vec2 m_artSize = {0.0f, 0.0f};
    Vec2 m_minSize = {0.0f, 0.0f};
    float m_tint[5] = {};
    bool m_tintSet = false;
    CIGrMaterial* m_tinted = nullptr;
    int32_t m_tintedState = -1;
    bool m_mirrored = false;
    std::u16string m_texture;
    std::u16string m_hoverTexture;
};

class ICharCreateTitle {
public:
    virtual void SetTitle(uint32_t textId) = 0;

protected:
    ~ICharCreateTitle() = default;
};

// The step title, centred with its top edge raised. The title's art has no
// file yet: it draws none and measures by its text.
class CCharCreateTitle final : public TFrame<CCharCreateTitle, ICharCreateTitle> {
public:
    void SetTitle(uint32_t textId) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    uint32_t m_textId = 0;
};

class ISelectionFrameNotify {
public:
    virtual void OnHover(int32_t childCode, bool over) = 0;
    virtual void OnMouseMove(int32_t childCode, FrameParam value) = 0;
    virtual void OnSelect(int32_t childCode, bool doubleClick) = 0;

protected:
    ~ISelectionFrameNotify() = default;
};

// An invisible hit area of a choice.
class ISelectionFrame {
protected:
    ~ISelectionFrame() = default;
};

class CSelectionFrame final : public TFrame<CSelectionFrame, ISelectionFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
};

// A text child of a step widget that takes no mouse: its style and format
// flags (0: none).
FrameId StepMakeText(FrameId parent, int32_t childCode, int32_t style, uint32_t format);
// Native-size answers: a fixed size, or the available size.
int32_t StepAnswerNativeSize(FrameParam p1, Vec2 size);
int32_t StepAnswerAvailableSize(FrameParam p1);

// The description panels of the race and profession steps: a name (child
// 0) above a text (child 1) measured at width 500. Layout places the text
// along the bottom at full width and the name above it at the left.
void DescriptionPanelLayout(FrameId panel, const RectF& content);
Vec2 DescriptionPanelNativeSize(FrameId panel);
// Their fade: stepped toward its target while more than 0.1 away, then
// snapped; true while it moves. Restarting fades in from 0.
bool DescriptionFadeStep(CSpringDamper& fade, float seconds);
void DescriptionFadeRestart(CSpringDamper& fade);
// The panels' shared messages: shown restarts the fade, the advance steps
// it, the layout places the texts.
void DescriptionPanelMessage(FrameId panel, CSpringDamper& fade, uint32_t msgId, FrameParam p1);
int32_t DescriptionPanelAnswerNativeSize(FrameId panel, FrameParam p1);

// The icons of the profession and biography steps: cell `cell` of a 512 x
// 256 atlas of 128 x 128 cells, four to a row, cell 0 at the top
// left, drawn over `model` in the state shader, which takes `darken` of its
// brightness away and draws it `grey` of the way to its own grey (both 0:
// as painted). False when the art has no path or material.
// The texture rect of such a cell (0 to 1, y up).
RectF StepAtlasCell(uint32_t cell);
bool StepAddAtlasIcon(FrameId frame, uint32_t layer, uint32_t fileId, uint32_t cell, const RectF& model, float darken,
                      float grey);

// An art's picture changed by the image adjustment (brightness, contrast,
// hue, saturation, value; neutral 0, 1, 0, 1, 1) into a material of its own,
// one reference for the caller; null, with an Error line, when the art
// cannot be read or adjusted.
CIGrMaterial* StepAdjustedMaterial(const wchar* file, const float adjust[5]);

// A step's name plates: one art, its hue turned by each entry's shift.
class CStepPlates {
public:
    CStepPlates() = default;
    CStepPlates(const CStepPlates&) = delete;
    CStepPlates& operator=(const CStepPlates&) = delete;
    ~CStepPlates() { Release(); }

    void Build(const wchar* file, float (*shift)(uint32_t entry), uint32_t count);
    // The art file of an archive file id; nothing when it has no path.
    void Build(uint32_t fileId, float (*shift)(uint32_t entry), uint32_t count);
    void Release();
    // Null past the end or where the plate could not be made.
    CIGrMaterial* Get(uint32_t entry) const { return entry < m_materials.size() ? m_materials[entry] : nullptr; }

private:
    std::vector<CIGrMaterial*> m_materials;
};

// A hold on the plates of one art and shift that every holder shares: built
// by the first hold, released when the last goes.
class CSharedStepPlates {
public:
    CSharedStepPlates() = default;
    CSharedStepPlates(const CSharedStepPlates&) = delete;
    CSharedStepPlates& operator=(const CSharedStepPlates&) = delete;
    ~CSharedStepPlates() { Drop(); }

    void Hold(uint32_t fileId, float (*shift)(uint32_t entry), uint32_t count);
    void Drop();
    // The held plates; none while nothing is held.
    const CStepPlates& Get() const;
    // The plates the holders of the art and shift share, held or not.
    static const CStepPlates& Of(uint32_t fileId, float (*shift)(uint32_t entry), uint32_t count);

private:
    struct CEntry;
    static CEntry& EntryOf(uint32_t fileId, float (*shift)(uint32_t entry), uint32_t count);

    CEntry* m_entry = nullptr;
};

// A plate of art size dims on a layer, alpha (0 to 1) on white; the texture
// rect (0 to 1) defaults to the whole art.
void StepAddPlate(FrameId frame, uint32_t layer, CIGrMaterial* plate, Vec2 dims, const RectF& rect, float alpha,
                  const RectF& textureRect = {0.0f, 0.0f, 1.0f, 1.0f});
// The creation wipe (two arts in the wipe shader, art size 1024 x 512) on
// layer 0 over band, the fade (0 to 1) as its wipe parameter.
void StepAddWipe(FrameId frame, const RectF& band, float fade);
// The band of the wipe behind a step or panel: 1024 units wide, centred on
// the rect, from `below` under its bottom edge to `above` over it.
RectF StepWipeBand(const RectF& rect, float below, float above);

// The rect of a name plate behind a child text of frame, in the frame's own
// coordinates (where its content is drawn): twice the text's height, four
// times that wide, from half the text's height left of it, centred on it.
RectF StepPlateBehind(FrameId frame, int32_t textChild);

}  // namespace CharCreate
}  // namespace Ui

// The token of "%s%s%s": the race name ("Zorod", "Rodor", "Human", "Zoze",
// "Vidirar"), "F" for sex 1 or "M", and "S" (sFlag), "H" (hFlag) or nothing.
uint64_t CharCreateRaceSexToken(uint32_t race, uint32_t sex, bool sFlag, bool hFlag);

// The stage's hover variable set to this shows no hovered choice.
constexpr uint64_t CHAR_CREATE_HOVER_NONE = 0x142CDD5;

// The template rect centred on where the stage shows the actor, offset by
// the template's own origin; the template itself when the stage gives no
// position.
void CharCreateProjectAnchor(RectF* out, const RectF& templateRect, Cinema::IScene* stage, uint64_t actor);

// The hue shifts of the tinted name plates.
float CharCreateRacePlateShift(uint32_t race);
float CharCreateProfessionPlateShift(uint32_t profession);

