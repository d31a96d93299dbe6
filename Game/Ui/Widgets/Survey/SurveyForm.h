/*
 * Declares the frames of a survey form and the interfaces that join them. Values go down the tree
 * through SetSurvey, SetQuestion, SetValue and SetSelected. Changes come back up through the
 * notify interfaces: a button reports its code and value to the rating row, the row passes a value
 * to the question, and the question tells the form that an answer changed. Form and question
 * remember their survey by id, not by pointer.
 */
#pragma once
// The survey form: a heading, one frame per question (a row of five rating
// buttons or an edit box) and the submit and dismiss buttons. Answers go
// into the survey as they are given.

#include "Engine/Controls/CtlInstance.h"

struct FrameLayoutRec;
struct FrameNotifyRec;
struct FrameMouseMsg;

namespace CharClient {
class CSurvey;
class CSurveyMgr;
}  // namespace CharClient

// Question i has child code SURVEY_FORM_CHILD_FIRST_QUESTION + i, so questions 0 to 14 use codes 2
// to 16. Those codes must stay below the submit button's 18, or a question would share a code with
// a button.
enum : int32_t {
    SURVEY_FORM_CHILD_HEADING = 1,
    SURVEY_FORM_CHILD_FIRST_QUESTION = 2,
    SURVEY_FORM_CHILD_SUBMIT = 18,
    SURVEY_FORM_CHILD_DISMISS = 19,
};
// Questions beyond these have no child code of their own.
constexpr uint32_t SURVEY_FORM_QUESTIONS = 15;
// The tray gives a form this id once its survey is removed, while the form itself is still fading
// out.
constexpr uint32_t SURVEY_NONE = 0xFFFFFFFFu;
// The buttons have child codes 0 to 4 and carry the values 1 to 5, so a button's value is its code
// plus one.
constexpr uint32_t SURVEY_RATING_BUTTONS = 5;

// The answer part depends on the question's kind: a text question has the edit child and no rating
// child.
enum : int32_t {
    SURVEY_QUESTION_CHILD_TEXT = 0,
    SURVEY_QUESTION_CHILD_RATING = 1,
    SURVEY_QUESTION_CHILD_EDIT = 2,
};

namespace Ui {

class ISurveyFormFrame {
public:
    virtual uint32_t GetSurveyId() = 0;
    // Also accepts SURVEY_NONE, which detaches the form from its survey but leaves the frame
    // alive.
    virtual void SetSurvey(uint32_t surveyId) = 0;

protected:
    // Protected and not virtual, as in the other interfaces here: nobody can delete a frame
    // through an interface pointer.
    ~ISurveyFormFrame() = default;
};
class ISurveyHeadingFrame {
public:
    virtual void SetText(const wchar* codedText) = 0;

protected:
    ~ISurveyHeadingFrame() = default;
};
class ISurveyQuestionFrame {
public:
    virtual void SetQuestion(uint32_t surveyId, uint32_t questionIndex) = 0;
    virtual void BuildQuestion() = 0;

protected:
    ~ISurveyQuestionFrame() = default;
};
class ISurveyRatingFrame {
public:
    virtual uint32_t GetValue() = 0;
    virtual void SetValue(uint32_t value) = 0;

protected:
    ~ISurveyRatingFrame() = default;
};
class ISurveyRatingButtonFrame {
public:
    virtual uint32_t GetValue() = 0;
    virtual bool IsSelected() = 0;
    virtual void SetValue(uint32_t value) = 0;
    virtual void SetSelected(bool selected) = 0;

protected:
    ~ISurveyRatingButtonFrame() = default;
};

class ISurveyQuestionFrameNotify {
public:
    virtual void OnAnswerChanged() = 0;

protected:
    ~ISurveyQuestionFrameNotify() = default;
};
class ISurveyRatingFrameNotify {
public:
    virtual void OnRatingChanged(uint32_t value) = 0;

protected:
    ~ISurveyRatingFrameNotify() = default;
};
class ISurveyRatingButtonFrameNotify {
public:
    // childCode says which button of the row was clicked, value which rating it carries.
    virtual void OnRatingButtonClicked(int32_t childCode, uint32_t value) = 0;

protected:
    ~ISurveyRatingButtonFrameNotify() = default;
};

namespace Survey {

// The controlled player's survey manager, or null.
CharClient::CSurveyMgr* SurveyManager();

class CSurveyFormFrame final : public TFrame<CSurveyFormFrame, ISurveyFormFrame>, public ISurveyQuestionFrameNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    uint32_t GetSurveyId() override { return m_surveyId; }
    void SetSurvey(uint32_t surveyId) override;
    void OnAnswerChanged() override;

private:
    CharClient::CSurvey* Survey() const;
    void Layout(const FrameLayoutRec& rec);
    // Stays SURVEY_NONE until SetSurvey is called, which the tray does right after creating the
    // form.
    uint32_t m_surveyId = SURVEY_NONE;
};

class CSurveyHeadingFrame final : public TFrame<CSurveyHeadingFrame, ISurveyHeadingFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetText(const wchar* codedText) override;
};

class CSurveyQuestionFrame final : public TFrame<CSurveyQuestionFrame, ISurveyQuestionFrame>,
                                   public ISurveyRatingFrameNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetQuestion(uint32_t surveyId, uint32_t questionIndex) override;
    void BuildQuestion() override;
    void OnRatingChanged(uint32_t value) override;

private:
    CharClient::CSurvey* Survey() const;
    void TextChanged();
    void AnswerChanged();
    uint32_t m_surveyId = SURVEY_NONE;
    // Zero-based, the same index that the survey's answers are read by.
    uint32_t m_questionIndex = 0;
};

class CSurveyRatingFrame final : public TFrame<CSurveyRatingFrame, ISurveyRatingFrame>,
                                 public ISurveyRatingButtonFrameNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    uint32_t GetValue() override { return m_value; }
    void SetValue(uint32_t value) override;
    void OnRatingButtonClicked(int32_t childCode, uint32_t value) override;

private:
    // 0 lies outside the buttons' values 1 to 5, so an untouched row can't be mistaken for a rated
    // one.
    uint32_t m_value = 0;
};

class CSurveyRatingButtonFrame final : public TFrame<CSurveyRatingButtonFrame, ISurveyRatingButtonFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    uint32_t GetValue() override { return m_value; }
    bool IsSelected() override { return m_selected; }
    void SetValue(uint32_t value) override;
    void SetSelected(bool selected) override;

private:
    bool m_hovering = false;
    bool m_selected = false;
    uint32_t m_value = 0;
};

}  // namespace Survey
}  // namespace Ui
