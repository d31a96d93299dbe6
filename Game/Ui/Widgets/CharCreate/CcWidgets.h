#pragma once
// The character-creation widgets the creation scene stands on: the ten
// step pages, the step buttons, the step title, the access buttons of the
// demo, and the race-and-sex token of the scenes. The pages, buttons and
// title are least forms until their widgets are built: the pages show
// nothing and keep what the scene tells them, the title keeps its text id,
// a button reports a left click through its notify.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"

namespace Cinema {
class IScene;
}

namespace Ui {

// How the step buttons report a press: the pressed button's child code.
class ICharCreateBtnNotify {
public:
    virtual void OnCharCreateButton(int32_t childCode) = 0;

protected:
    ~ICharCreateBtnNotify() = default;
};

// The creation scene as its pages see it; childCode is the page's step.
class ICharCreateSceneNotify {
public:
    // The cinematic scene behind a step, or null.
    virtual Cinema::IScene* GetStepScene(uint32_t step) = 0;
    virtual void StepForward(int32_t childCode) = 0;
    virtual void StepBack(int32_t childCode) = 0;
    virtual void PressNext(int32_t childCode) = 0;
    virtual void EnableNext(int32_t childCode, bool enable) = 0;
    virtual void SetModelOptionB(uint32_t value) = 0;
    virtual void SetModelOptionA(uint32_t value) = 0;
    virtual void OnSelectionChanged(uint32_t value) = 0;

protected:
    ~ICharCreateSceneNotify() = default;
};

namespace CharCreate {

class ICharCreatePage {
public:
    virtual ~ICharCreatePage() = default;
    // The appearance page: 2 refresh, 3 its mode (1 close-up), 4 the
    // profession, 5 the race-and-sex key; the question pages: the
    // question index.
    virtual void Refresh() {}
    virtual uint32_t GetMode() const { return 0; }
    virtual void SetProfession(uint32_t profession) { (void)profession; }
    virtual void SetRaceSexKey(uint64_t key) { (void)key; }
    virtual void SetQuestion(uint32_t index) { (void)index; }
};

// One page kind per step kind (race, sex, profession, appearance, the
// five questions, name).
enum ECharCreatePage : uint32_t {
    CHAR_CREATE_PAGE_RACE,
    CHAR_CREATE_PAGE_SEX,
    CHAR_CREATE_PAGE_PROFESSION,
    CHAR_CREATE_PAGE_APPEARANCE,
    CHAR_CREATE_PAGE_MADLIB,
    CHAR_CREATE_PAGE_NAME,
};

template <uint32_t KIND>
class TCharCreatePage final : public TFrame<TCharCreatePage<KIND>, ICharCreatePage> {
public:
    void Refresh() override { ++m_refreshes; }
    uint32_t GetMode() const override { return m_mode; }
    void SetProfession(uint32_t profession) override { m_profession = profession; }
    void SetRaceSexKey(uint64_t key) override { m_raceSexKey = key; }
    void SetQuestion(uint32_t index) override { m_question = index; }

    // What the scene told the page (for tests), and the close-up mode the
    // built page will switch.
    uint32_t m_refreshes = 0;
    uint32_t m_mode = 0;
    uint32_t m_profession = 0;
    uint64_t m_raceSexKey = 0;
    uint32_t m_question = 0;
};

using CCharCreateRace = TCharCreatePage<CHAR_CREATE_PAGE_RACE>;
using CCharCreateSex = TCharCreatePage<CHAR_CREATE_PAGE_SEX>;
using CCharCreateProfession = TCharCreatePage<CHAR_CREATE_PAGE_PROFESSION>;
using CCharCreateAppearance = TCharCreatePage<CHAR_CREATE_PAGE_APPEARANCE>;
using CCharCreateMadlib = TCharCreatePage<CHAR_CREATE_PAGE_MADLIB>;
using CCharCreateName = TCharCreatePage<CHAR_CREATE_PAGE_NAME>;

class ICharCreateBtn {
public:
    virtual void SetSize(float width, float height) = 0;
    virtual void SetMirrored(uint32_t mirrored) = 0;
    virtual void SetTextId(uint32_t textId) = 0;
    // The art file ids of the button and of its pressed look.
    virtual void SetArt(uint32_t fileId) = 0;
    virtual void SetPressedArt(uint32_t fileId) = 0;

protected:
    ~ICharCreateBtn() = default;
};

class CCharCreateBtn final : public TFrame<CCharCreateBtn, ICharCreateBtn> {
public:
    void SetSize(float width, float height) override { m_size = {width, height}; }
    void SetMirrored(uint32_t mirrored) override { m_mirrored = mirrored; }
    void SetTextId(uint32_t textId) override { m_textId = textId; }
    void SetArt(uint32_t fileId) override { m_art = fileId; }
    void SetPressedArt(uint32_t fileId) override { m_pressedArt = fileId; }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    Vec2 m_size = {0.0f, 0.0f};
    uint32_t m_mirrored = 0;
    uint32_t m_textId = 0;
    uint32_t m_art = 0;
    uint32_t m_pressedArt = 0;
};

class ICharCreateTitle {
public:
    virtual void SetTitle(uint32_t textId) = 0;

protected:
    ~ICharCreateTitle() = default;
};

class CCharCreateTitle final : public TFrame<CCharCreateTitle, ICharCreateTitle> {
public:
    void SetTitle(uint32_t textId) override { m_textId = textId; }
    uint32_t m_textId = 0;
};

}  // namespace CharCreate
}  // namespace Ui

// The token of "%s%s%s": the race name ("Zorod", "Rodor", "Human", "Zoze",
// "Vidirar"), "F" for sex 1 or "M", and "S" (sFlag), "H" (hFlag) or nothing.
uint64_t CharCreateRaceSexToken(uint32_t race, uint32_t sex, bool sFlag, bool hFlag);

// The access buttons of the demo: the language button and the exit button
// (create parameter: DlgAccessButtonRecord). A left click notifies the
// parent with 3. Least forms: they draw nothing.
struct DlgAccessButtonRecord {
    const wchar* codedText;
    uint32_t artFile;
};
int32_t DlgAccessLanguageButtonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t DlgAccessExitButtonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
