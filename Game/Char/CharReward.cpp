/*
 * Implements the reward offer, the forge request and the life of a survey. SetRewards and
 * AddSurvey store incoming state and then tell the observers, while the player's decisions leave
 * through the CharSend functions. A CSurvey belongs to CSurveyMgr from AddSurvey until
 * RemoveSurvey deletes it; in between it collects answers and time stamps, which SubmitSurvey
 * reads, sends and then discards with the survey. Both managers announce their own destruction and
 * expect their observer lists to be empty afterwards.
 */
#include "Game/Char/CharReward.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

namespace CharClient {

using namespace Content;

//============================================================================
// Rewards and the forge
//============================================================================

CRewardMgr::~CRewardMgr() {
    // Each remaining observer has to unregister from inside this callback, or the assertion below
    // fires.
    m_notify.ForEach(&IRewardMgrNotify::OnRewardMgrDestroyed, this);
    ASSERTMSG(m_notify.IsEmpty(), "m_notifyList.IsEmpty()");
}

// Drops the offer before sending. OnRewardsChanged is not raised here, so whoever closes the offer
// has to update its own display.
void CRewardMgr::CloseRewards(uint32_t value) {
    m_rewards = nullptr;
    CharSendCloseRewards(value);
}

void CRewardMgr::RequestForgeCombine(const IContentDef* entryDef, const IForgeItem* const* ingredients,
                                     uint32_t ingredientCount) {
    ASSERTMSG(entryDef, "entryDef");
    ASSERTMSG(ingredients, "ingredients");
    ASSERTMSG(ingredientCount, "ingredientCount");
    const CArcaneForgeEntryDef* entry = ContentDefCast<CArcaneForgeEntryDef>(entryDef);
    // The cast serves only as a type check, since the request is sent with entryDef. The exact
    // count matters because the loop below fills fixed arrays of that size; any other count is
    // dropped without a request.
    if (!entry || !ingredients || ingredientCount != ARCANE_FORGE_INGREDIENTS_REQUIRED)
        return;
    // The two arrays run in parallel: the definitions feed the local rule check, and the ids tell
    // the server which items to use.
    const IContentDef* defs[ARCANE_FORGE_INGREDIENTS_REQUIRED];
    uint32_t ids[ARCANE_FORGE_INGREDIENTS_REQUIRED];
    for (uint32_t i = 0; i < ARCANE_FORGE_INGREDIENTS_REQUIRED; ++i) {
        ASSERTMSG(ingredients[i], "item");
        // One empty slot cancels the whole request; nothing has been sent yet.
        if (!ingredients[i])
            return;
        defs[i] = ingredients[i]->GetItemDef();
        ids[i] = ingredients[i]->GetItemId();
    }
    if (CharHost()->ForgeAccepts(entryDef, defs))
        CharSendForgeCombine(entryDef->GetUid(), ids, ARCANE_FORGE_INGREDIENTS_REQUIRED);
}

void CRewardMgr::RegisterNotify(IRewardMgrNotify* notify) {
    // Registering twice keeps a single entry, so an observer gets each event once and one
    // UnregisterNotify is enough.
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CRewardMgr::UnregisterNotify(IRewardMgrNotify* notify) {
    m_notify.Remove(notify);
}

void CRewardMgr::SetRewards(const IContentDef* rewards) {
    // Stored before the callbacks run, so an observer that calls GetRewards() already sees the new
    // offer.
    m_rewards = rewards;
    m_notify.ForEach(&IRewardMgrNotify::OnRewardsChanged, rewards);
}

//============================================================================
// Surveys
//============================================================================

CSurvey::CSurvey(const CSurveyDef* def, uint32_t surveyId, const wchar* text)
    : m_def(def), m_surveyId(surveyId), m_createdMs(TimeGetMs()) {
    // Both arrays get one slot per question, and 0 marks a question as unanswered. The definition
    // is read here, so it must not be null.
    m_answers.assign(def->GetQuestionCount(), 0);
    m_textAnswers.resize(def->GetQuestionCount());
    if (text)
        StrCopy(m_text, text, SURVEY_TEXT_UNITS);
}

uint32_t CSurvey::GetQuestionCount() const {
    return m_def->GetQuestionCount();
}

uint32_t CSurvey::GetSurveyDataId() const {
    return m_def->GetDataId();
}

uint32_t CSurvey::GetAnsweredCount() const {
    uint32_t count = 0;
    // Adds 1 for each non-zero answer. Stored texts are not counted.
    for (uint32_t answer : m_answers)
        count += answer != 0;
    return count;
}

uint32_t CSurvey::GetRequiredAnswerCount() const {
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_def->GetQuestionCount(); ++i) {
        const CSurveyQuestion* question = m_def->GetQuestion(i);
        // Only questions with response type 0 are required; a null question adds nothing.
        count += question && question->GetResponseType() == 0;
    }
    return count;
}

uint32_t CSurvey::GetAnswer(uint32_t questionIndex) const {
    ASSERTMSG(questionIndex < GetQuestionCount(), "questionIndex < GetQuestionCount()");
    // An index out of range reads as 0, the same as an unanswered question.
    return questionIndex < m_answers.size() ? m_answers[questionIndex] : 0;
}

const wchar* CSurvey::GetTextAnswer(uint32_t questionIndex) const {
    ASSERTMSG(questionIndex < GetQuestionCount(), "questionIndex < GetQuestionCount()");
    // An empty text is reported as null, like one never stored. The pointer returned below stays
    // valid only until that text is set again or the survey is deleted.
    if (questionIndex >= m_textAnswers.size() || m_textAnswers[questionIndex].empty())
        return nullptr;
    return m_textAnswers[questionIndex].c_str();
}

void CSurvey::Answered(bool wasUnanswered) {
    if (wasUnanswered)
        m_firstAnswerMs = TimeGetMs();
}

void CSurvey::SetAnswer(uint32_t questionIndex, uint32_t answer) {
    ASSERTMSG(questionIndex < GetQuestionCount(), "questionIndex < GetQuestionCount()");
    if (questionIndex >= m_answers.size())
        return;
    // Has to run before the store below: with answers {0, 0} the count is 0 and the start time is
    // taken, whereas after the store it would already be 1.
    Answered(GetAnsweredCount() == 0);
    m_answers[questionIndex] = answer;
    // Runs again on each later change that leaves the survey complete, so the stamp moves to the
    // latest one.
    if (IsComplete())
        m_completedMs = TimeGetMs();
}

void CSurvey::SetTextAnswer(uint32_t questionIndex, const wchar* text) {
    ASSERTMSG(questionIndex < GetQuestionCount(), "questionIndex < GetQuestionCount()");
    if (questionIndex >= m_textAnswers.size())
        return;
    Answered(GetAnsweredCount() == 0);
    const wchar* source = text ? text : u"";
    uint32_t units = 0;
    // Stops at the terminator or after 254 units, whichever comes first, so a 300-unit text keeps
    // its first 254. A null text is stored as empty.
    while (units < SURVEY_ANSWER_TEXT_UNITS - 1 && source[units])
        ++units;
    m_textAnswers[questionIndex].assign(source, units);
    if (IsComplete())
        m_completedMs = TimeGetMs();
}

CSurveyMgr::~CSurveyMgr() {
    // Surveys go first, while observers are still registered, so each one gets its
    // OnSurveyRemoved. RemoveSurvey takes the first entry out every time, which ends the loop.
    while (m_surveys.Count())
        RemoveSurvey(m_surveys[0]);
    m_notify.ForEach(&ISurveyMgrNotify::OnSurveyMgrDestroyed, this);
    ASSERTMSG(m_notify.IsEmpty(), "m_notifyList.IsEmpty()");
}

void CSurveyMgr::RemoveSurvey(CSurvey* survey) {
    // A null pointer or a survey not in the list changes nothing and is not deleted.
    for (uint32_t i = 0; survey && i < m_surveys.Count(); ++i) {
        if (m_surveys[i] != survey)
            continue;
        // Observers run while the survey is still listed and alive. The index is used again
        // afterwards, so a callback must not remove surveys itself.
        m_notify.ForEach(&ISurveyMgrNotify::OnSurveyRemoved, survey);
        m_surveys.RemoveAt(i);
        delete survey;
        return;
    }
}

bool CSurveyMgr::AddSurvey(uint32_t surveyDataId, uint32_t surveyId, const wchar* text) {
    const CSurveyDef* def = ContentDefCast<CSurveyDef>(ContentContext()->FindByDataId(CSurveyDef::TYPE, surveyDataId));
    if (!def) {
        LogPrintf(LOG_ERROR, u"CharClient: survey %u names survey definition %u, which is not known.", surveyId,
                  surveyDataId);
        return false;
    }
    // Created only once the definition is known, because the constructor sizes its arrays from it.
    CSurvey* survey = new CSurvey(def, surveyId, text);
    m_surveys.Add(survey);
    m_notify.ForEach(&ISurveyMgrNotify::OnSurveyAdded, survey);
    return true;
}

CSurvey* CSurveyMgr::FindSurvey(uint32_t surveyId) const {
    // Ids are not checked for duplicates when added; the match with the lowest index wins.
    for (CSurvey* survey : m_surveys)
        if (survey->GetSurveyId() == surveyId)
            return survey;
    return nullptr;
}

void CSurveyMgr::SubmitSurvey(CSurvey* survey) {
    ASSERTMSG(survey != nullptr, "survey != NULL");
    if (!survey)
        return;
    for (uint32_t i = 0; i < survey->GetQuestionCount(); ++i) {
        const wchar* text = survey->GetTextAnswer(i);
        // Every question is sent, with 0 and an empty text where there is no answer. Only the low
        // byte of an answer goes out: 300 would be sent as 44.
        CharSendSurveyAnswer(survey->GetSurveyId(), i, survey->GetAnswer(i) & 0xFF, text ? text : u"");
    }
    // Follows the answers and reads the times from the survey, so it has to come before the
    // removal.
    CharSendSurveySubmit(survey->GetSurveyId(), survey->GetTimeToFirstAnswer(), survey->GetAnsweringTime(),
                         survey->GetReportValue() & 0xFF);
    // Deletes the survey, so the caller's pointer is dead on return.
    RemoveSurvey(survey);
}

void CSurveyMgr::RegisterNotify(ISurveyMgrNotify* notify) {
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CSurveyMgr::UnregisterNotify(ISurveyMgrNotify* notify) {
    m_notify.Remove(notify);
}

}  // namespace CharClient
