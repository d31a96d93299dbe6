/*
 * Declares three separate holders of player state: the reward offer with its forge requests, the
 * open surveys, and a pair of sidekick values. The first two keep observer lists and announce
 * changes, while the sidekick values can only be polled. A survey is passive: its owner feeds it
 * time and answers, and completeness and expiry are worked out when asked. Nothing here closes an
 * expired or complete survey by itself; a caller has to submit or remove it.
 */
#pragma once
// A player's rewards offer and forge requests; surveys and the sidekick
// values.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/TagList/TagList.h"

#include <string>
#include <vector>

namespace Content {
class IContentDef;
struct CSurveyDef;
}  // namespace Content

namespace CharClient {

class CRewardMgr;
class CSurvey;
class CSurveyMgr;

// What a forge request needs of an item.
class IForgeItem {
public:
    virtual const Content::IContentDef* GetItemDef() const = 0;
    virtual uint32_t GetItemId() const = 0;

protected:
    // Protected, so a forge request can read an item through this interface but cannot delete it.
    ~IForgeItem() = default;
};

class IRewardMgrNotify {
public:
    // The callbacks have empty bodies, so an observer overrides just what it needs. The argument
    // is the newly stored offer.
    virtual void OnRewardsChanged(const Content::IContentDef* rewards) { (void)rewards; }
    virtual void OnRewardMgrDestroyed(CRewardMgr* mgr) { (void)mgr; }

protected:
    ~IRewardMgrNotify() = default;
};

class CRewardMgr {
public:
    CRewardMgr() = default;
    ~CRewardMgr();
    CRewardMgr(const CRewardMgr&) = delete;
    CRewardMgr& operator=(const CRewardMgr&) = delete;

    // Null before the first offer and again after CloseRewards.
    const Content::IContentDef* GetRewards() const { return m_rewards; }
    void CloseRewards(uint32_t value);
    // Sends the combine request when there are four items and the forge
    // rules accept them for the entry.
    void RequestForgeCombine(const Content::IContentDef* entryDef, const IForgeItem* const* ingredients,
                             uint32_t ingredientCount);
    void RegisterNotify(IRewardMgrNotify* notify);
    void UnregisterNotify(IRewardMgrNotify* notify);

    void SetRewards(const Content::IContentDef* rewards);

private:
    TTagList<IRewardMgrNotify> m_notify;
    // Borrowed: it is replaced or cleared but never deleted here.
    const Content::IContentDef* m_rewards = nullptr;
};

// Ten minutes, the time each survey starts with.
constexpr uint32_t SURVEY_TIME_MS = 600000;
constexpr uint32_t SURVEY_TEXT_UNITS = 128;
// One unit is set aside, so a stored answer text has at most 254.
constexpr uint32_t SURVEY_ANSWER_TEXT_UNITS = 255;

class CSurvey {
public:
    CSurvey(const Content::CSurveyDef* def, uint32_t surveyId, const wchar* text);

    // Stops at zero instead of wrapping: with 5000 ms left, 7000 elapsed gives 0, not a huge
    // unsigned number.
    void AdvanceTime(uint32_t elapsedMs) { m_remainingMs = elapsedMs < m_remainingMs ? m_remainingMs - elapsedMs : 0; }
    uint32_t GetAnsweredCount() const;
    uint32_t GetRequiredAnswerCount() const;
    const Content::CSurveyDef* GetSurveyDef() const { return m_def; }
    uint32_t GetSurveyDataId() const;
    uint32_t GetSurveyId() const { return m_surveyId; }
    uint32_t GetQuestionCount() const;
    uint32_t GetReportValue() const { return m_reportValue; }
    // Stays 0 until a non-zero answer exists. Created at 1000 and first answered at 4500 gives
    // 3500; the unsigned subtraction also holds if the millisecond counter wraps once in between.
    uint32_t GetTimeToFirstAnswer() const { return GetAnsweredCount() ? m_firstAnswerMs - m_createdMs : 0; }
    uint32_t GetAnsweringTime() const { return GetAnsweredCount() ? m_completedMs - m_firstAnswerMs : 0; }
    uint32_t GetAnswer(uint32_t questionIndex) const;
    // Null when no text was stored.
    const wchar* GetTextAnswer(uint32_t questionIndex) const;
    // Null when the survey came without a text.
    const wchar* GetText() const { return m_text[0] ? m_text : nullptr; }
    // Compares counts and not which questions were answered: with two questions of response type
    // 0, two non-zero answers make it true. Both counts are recomputed on each call.
    bool IsComplete() const { return GetAnsweredCount() == GetRequiredAnswerCount(); }
    // Time passes only through AdvanceTime, so a survey that is never advanced never expires.
    bool IsExpired() const { return m_remainingMs == 0; }
    void SetReportValue(uint32_t value) { m_reportValue = value; }
    void SetAnswer(uint32_t questionIndex, uint32_t answer);
    void SetTextAnswer(uint32_t questionIndex, const wchar* text);

private:
    void Answered(bool wasUnanswered);

    const Content::CSurveyDef* m_def;
    uint32_t m_surveyId;
    wchar m_text[SURVEY_TEXT_UNITS] = {};
    uint32_t m_remainingMs = SURVEY_TIME_MS;
    uint32_t m_reportValue = 0;
    uint32_t m_createdMs;
    uint32_t m_firstAnswerMs = 0;
    uint32_t m_completedMs = 0;
    // Indexed by question, like the texts below; a 0 means no answer, so 0 cannot serve as a real
    // choice.
    std::vector<uint32_t> m_answers;
    std::vector<std::u16string> m_textAnswers;
};

class ISurveyMgrNotify {
public:
    virtual void OnSurveyAdded(CSurvey* survey) { (void)survey; }
    // The survey is still valid during the call but is deleted right after it, so observers drop
    // their pointers here.
    virtual void OnSurveyRemoved(CSurvey* survey) { (void)survey; }
    virtual void OnSurveyMgrDestroyed(CSurveyMgr* mgr) { (void)mgr; }

protected:
    ~ISurveyMgrNotify() = default;
};

class CSurveyMgr {
public:
    CSurveyMgr() { m_surveys.SetGrowStep(64); }
    ~CSurveyMgr();
    CSurveyMgr(const CSurveyMgr&) = delete;
    CSurveyMgr& operator=(const CSurveyMgr&) = delete;

    // Also deletes the survey, so pointers from GetFirstSurvey or FindSurvey must not be used
    // afterwards.
    void RemoveSurvey(CSurvey* survey);
    // False (logged) when no survey definition has the data id.
    bool AddSurvey(uint32_t surveyDataId, uint32_t surveyId, const wchar* text);
    // Null when no survey is open.
    CSurvey* GetFirstSurvey() const { return m_surveys.Count() ? m_surveys[0] : nullptr; }
    uint32_t GetSurveyCount() const { return m_surveys.Count(); }
    CSurvey* FindSurvey(uint32_t surveyId) const;
    void SubmitSurvey(CSurvey* survey);
    void RegisterNotify(ISurveyMgrNotify* notify);
    void UnregisterNotify(ISurveyMgrNotify* notify);

private:
    // Owns the surveys; the destructor deletes those that remain.
    TFArray<CSurvey*> m_surveys;
    TTagList<ISurveyMgrNotify> m_notify;
};

// Two values the server sets for the player.
class CSidekickMgr {
public:
    uint32_t GetSidekickState() const { return m_state; }
    bool GetSidekick() const { return m_sidekick; }
    // Sets both values in one call so that they stay a matching pair; no observer is told.
    void SetSidekick(uint32_t state, bool sidekick) {
        m_state = state;
        m_sidekick = sidekick;
    }

private:
    // Starts at 1, not 0, so a test for zero does not detect that nothing has been set yet.
    uint32_t m_state = 1;
    bool m_sidekick = false;
};

}  // namespace CharClient
