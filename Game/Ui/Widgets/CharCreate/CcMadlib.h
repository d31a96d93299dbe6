#pragma once
// The biography question steps of character creation (steps 4 to 8): the
// question of the step's index that applies to the character's race and
// profession, one round button per allowed answer, and the chosen answer's
// title and description. Questions and answers are the content's one
// biography definition; the chosen answers live in the creation module.

#include "Core/Basics/SpringDamper.h"
#include "Core/Collections/Array.h"
#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"

namespace Content {
struct CMadLibAnswer;
struct CMadLibDef;
struct CMadLibQuestion;
}  // namespace Content

namespace Ui::CharCreate {

constexpr uint32_t CHAR_MADLIB_QUESTION_COUNT = 5;

// The content's biography definition, or null (logged) when it has none.
const Content::CMadLibDef* CharCreateMadlibDef();
// Whether a question or an answer's restriction mask admits the race and
// profession.
bool CharCreateMadlibApplies(uint32_t mask, uint32_t race, uint32_t profession);
// The icon atlas of the answers of a question (by its index) for a
// character; 0 when it has none.
uint32_t CharCreateMadlibIconArt(uint32_t questionIndex, uint32_t race, uint32_t profession);

class IMadlibBtnNotify {
public:
    virtual void OnAnswerClicked(bool doubleClick) = 0;

protected:
    ~IMadlibBtnNotify() = default;
};

class IMadlibBtn {
public:
    virtual void SetAnswer(uint32_t questionIndex, const Content::CMadLibAnswer* answer, uint32_t buttonIndex) = 0;
    virtual void SetSelected(const Content::CMadLibAnswer* answer) = 0;

protected:
    ~IMadlibBtn() = default;
};

class CMadlibBtn final : public TFrame<CMadlibBtn, IMadlibBtn> {
public:
    void SetAnswer(uint32_t questionIndex, const Content::CMadLibAnswer* answer, uint32_t buttonIndex) override;
    void SetSelected(const Content::CMadLibAnswer* answer) override;
    const Content::CMadLibAnswer* GetAnswer() const { return m_answer; }
    bool IsSelected() const { return m_highlight.m_target > 0.5f; }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void Draw(const FrameBuildContentRec& rec);

    uint32_t m_questionIndex = CHAR_MADLIB_QUESTION_COUNT;
    const Content::CMadLibAnswer* m_answer = nullptr;
    uint32_t m_buttonIndex = 0;
    CSpringDamper m_highlight{0.05f, 0.0f, 0.0f, 0.0f};
};

class IMadlibQuestionNotify {
public:
    virtual void OnAnswerChosen(bool doubleClick) = 0;

protected:
    ~IMadlibQuestionNotify() = default;
};

class IMadlibQuestion {
public:
    virtual const Content::CMadLibAnswer* GetCurrentAnswer() = 0;
    virtual void SelectAnswer(const Content::CMadLibAnswer* answer) = 0;
    virtual void SetQuestionIndex(uint32_t index) = 0;

protected:
    ~IMadlibQuestion() = default;
};

// The question text (child 0) over the answer buttons (children 1 to n),
// in rows of four with the last row centred.
class CMadlibQuestion final : public TFrame<CMadlibQuestion, IMadlibQuestion>, public IMadlibBtnNotify {
public:
    const Content::CMadLibAnswer* GetCurrentAnswer() override;
    void SelectAnswer(const Content::CMadLibAnswer* answer) override;
    void SetQuestionIndex(uint32_t index) override;
    void OnAnswerClicked(bool doubleClick) override;

    uint32_t GetAnswerCount() const { return m_answers.Count(); }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    IMadlibQuestionNotify* Notify() const { return static_cast<IMadlibQuestionNotify*>(GetNotify()); }
    void Layout(const FrameLayoutRec& rec);

    uint32_t m_questionIndex = CHAR_MADLIB_QUESTION_COUNT;
    const Content::CMadLibQuestion* m_question = nullptr;
    TFArray<const Content::CMadLibAnswer*> m_answers;
};

class IMadlibDesc {
public:
    virtual void SetAnswer(uint32_t questionIndex, const Content::CMadLibAnswer* answer) = 0;

protected:
    ~IMadlibDesc() = default;
};

// The chosen answer's title above its description.
class CMadlibDesc final : public TFrame<CMadlibDesc, IMadlibDesc> {
public:
    void SetAnswer(uint32_t questionIndex, const Content::CMadLibAnswer* answer) override;
    // The profession plates every description and the profession panel
    // share, by profession.
    static const CStepPlates& SharedPlates();
    // The fade every description draws at; it rises while a biography step
    // is shown and falls once none is.
    static float GetFade();
    static void SetStepShown(bool shown);

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void Draw(const RectF& content);

    void Advance(float seconds);

    uint32_t m_questionIndex = CHAR_MADLIB_QUESTION_COUNT;
    CSharedStepPlates m_plates;
};

class ICharCreateMadlib {
public:
    virtual void SetQuestionIndex(uint32_t index) = 0;

protected:
    ~ICharCreateMadlib() = default;
};

class CCharCreateMadlib final : public TFrame<CCharCreateMadlib, ICharCreateMadlib>, public IMadlibQuestionNotify {
public:
    void SetQuestionIndex(uint32_t index) override;
    void OnAnswerChosen(bool doubleClick) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    ICharCreateSceneNotify* Scene() const { return static_cast<ICharCreateSceneNotify*>(GetNotify()); }
    CMadlibQuestion* Question() const;
    void ShowAnswer();

    uint32_t m_questionIndex = CHAR_MADLIB_QUESTION_COUNT;
};

}  // namespace Ui::CharCreate
