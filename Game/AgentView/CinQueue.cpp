#include "Game/AgentView/CinQueue.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Game/AgentView/CinematicClientContext.h"

namespace CinematicClient {

namespace {

// [parameter][side + 2 * generation]
constexpr uint64_t s_sceneKeys[13][4] = {
    {0x0000000E2866308Dull, 0x0000000E2879308Dull, 0x000000162866308Dull, 0x000000162879308Dull},
    {0x0000000E6866308Dull, 0x0000000E6879308Dull, 0x000000166866308Dull, 0x000000166879308Dull},
    {0x0000000EA866308Dull, 0x0000000EA879308Dull, 0x00000016A866308Dull, 0x00000016A879308Dull},
    {0x00DC39A198C291EDull, 0x00DC39A1E4C291EDull, 0x015C39A198C291EDull, 0x015C39A1E4C291EDull},
    {0x00E30644D909D0CCull, 0x00E30644D909D0F2ull, 0x01630644D909D0CCull, 0x01630644D909D0F2ull},
    {0x00E70644D909D0CCull, 0x00E70644D909D0F2ull, 0x01670644D909D0CCull, 0x01670644D909D0F2ull},
    {0x00002E49481350CCull, 0x00002E49481350F2ull, 0x00004E49481350CCull, 0x00004E49481350F2ull},
    {0x00069579481350CCull, 0x00069579481350F2ull, 0x000A9579481350CCull, 0x000A9579481350F2ull},
    {0x00B18523DB9916B1ull, 0x00C98523DB9916B1ull, 0x01318523DB9916B1ull, 0x01498523DB9916B1ull},
    {0x0006982D286650B3ull, 0x0006982D287950B3ull, 0x000A982D286650B3ull, 0x000A982D287950B3ull},
    {0x000034C528664983ull, 0x000034C528794983ull, 0x000054C528664983ull, 0x000054C528794983ull},
    {0x00002C2B0239D0B3ull, 0x0000322B0239D0B3ull, 0x00004C2B0239D0B3ull, 0x0000522B0239D0B3ull},
    {0x0005942CCC67D0B3ull, 0x0006542CCC67D0B3ull, 0x0009942CCC67D0B3ull, 0x000A542CCC67D0B3ull},
};

void RunScript(Cinema::IScene* scene, uint32_t side, uint32_t parameter, int32_t generation) {
    if (scene)
        scene->RunScript(CinemaSceneKey(side, parameter, generation), CINEMA_MAIN_SEQUENCE);
}

}  // namespace

uint64_t CinemaSceneKey(uint32_t side, uint32_t parameter, int32_t generation) {
    if (side > 1 || parameter > 12 || generation < 0 || generation > 1)
        return 0;
    return s_sceneKeys[parameter][side + 2 * static_cast<uint32_t>(generation)];
}

void CinemaFraming(uint32_t side, int32_t race, int32_t sex, float out[6]) {
    const float s = side == 0 ? 1.0f : -1.0f;
    const float a = race == 1 ? 10.0f : race == 3 ? -8.0f : 0.0f;
    out[0] = s * a + 15.0f * s;
    switch (race) {
        case 0: out[1] = -10.0f; break;
        case 1: out[1] = -12.5f; break;
        case 2: case 4: out[1] = -1.0f; break;
        case 3: out[1] = sex == 1 ? 7.0f : 12.0f; break;
        default: out[1] = 0.0f; break;
    }
    out[2] = (race == 3 && sex == 1) ? 30.0f : ((race == 3 && sex == 0) || race == 1) ? 40.0f : 0.0f;
    out[3] = 45.0f * s;
    out[4] = 0.07f * s;
    out[5] = 0.02f;
}

//============================================================================
// Players
//============================================================================

CSerialPlayer::CSerialPlayer(CinemaQueue items) : m_queue(std::move(items)) {
    if (m_queue.empty())
        LogPrintf(LOG_ERROR, "Cinematic: a serial player without items (m_cinemaQueue.Count())");
}

bool CSerialPlayer::Update(float elapsedSeconds) {
    if (m_paused || !IndexIsValid())
        return true;
    if (m_queue[m_position]->IsDone()) {
        ++m_position;
        if (IndexIsValid())
            m_queue[m_position]->Start();
        return true;
    }
    m_queue[m_position]->Update(elapsedSeconds);
    return true;
}

void CSerialPlayer::SetPlaying(bool play) {
    m_paused = !play;
    if (IndexIsValid())
        m_queue[m_position]->SetPlaying(play);
}

void CSerialPlayer::StepBack() {
    if (!IndexIsValid())
        return;
    m_queue[m_position]->StepBack();
    if (m_position == 0) {
        // Stepping back from the first item leaves the player finished.
        m_position = m_queue.size();
        return;
    }
    --m_position;
    m_queue[m_position]->Start();
}

bool CSerialPlayer::Skip() {
    if (!IndexIsValid())
        return true;
    if (!m_queue[m_position]->Skip())
        return false;
    ++m_position;
    if (IndexIsValid())
        m_queue[m_position]->Start();
    return true;
}

bool CSerialPlayer::Start() {
    m_position = 0;
    if (IndexIsValid())
        m_queue[0]->Start();
    return true;
}

bool CSerialPlayer::JumpTo(uint32_t index, bool start) {
    if (IndexIsValid() && !m_queue[m_position]->Skip())
        return false;
    m_position = index;
    if (start && IndexIsValid())
        m_queue[m_position]->Start();
    return true;
}

CParallelPlayer::CParallelPlayer(CinemaQueue items) : m_queue(std::move(items)) {
    if (m_queue.empty())
        LogPrintf(LOG_ERROR, "Cinematic: a parallel player without items (m_cinemaQueue.Count())");
}

bool CParallelPlayer::Update(float elapsedSeconds) {
    if (!m_paused)
        for (auto& item : m_queue)
            item->Update(elapsedSeconds);
    return true;
}

bool CParallelPlayer::IsDone() {
    for (auto& item : m_queue)
        if (!item->IsDone())
            return false;
    return true;
}

void CParallelPlayer::SetPlaying(bool play) {
    m_paused = !play;
    for (auto& item : m_queue)
        item->SetPlaying(play);
}

void CParallelPlayer::StepBack() {
    for (auto& item : m_queue)
        item->StepBack();
}

bool CParallelPlayer::Skip() {
    bool all = true;
    for (auto& item : m_queue)
        all = item->Skip() && all;
    return all;
}

bool CParallelPlayer::Start() {
    for (auto& item : m_queue)
        item->Start();
    return true;
}

//============================================================================
// Actions
//============================================================================

bool CSceneSetup::Start() {
    if (!m_scene)
        return true;
    m_scene->SetVariableFloat(CINEMA_KEY_TRANSITION_OUT, 0.0f);
    for (uint32_t side = 0; side < 2; ++side) {
        for (int32_t generation = 0; generation < 2; ++generation) {
            RunScript(m_scene, side, 7, generation);
            RunScript(m_scene, side, 10, generation);
        }
    }
    return true;
}

CPlayLine::CPlayLine(ILineHost* host, float leadIn, float reactionDelay)
    : m_host(host),
      m_duration(leadIn + CINEMA_LINE_DEFAULT_SECONDS),
      m_leadIn(leadIn),
      m_reactionDelay(reactionDelay) {}

CPlayLine::~CPlayLine() {
    if (m_voice) {
        m_voice->Stop();
        m_voice->Release();
    }
}

bool CPlayLine::Start() {
    m_elapsed = 0.0f;
    m_reactionFired = false;
    m_finished = false;
    if (!m_voice)
        m_voice = m_host->StartVoice();
    return m_voice != nullptr;
}

bool CPlayLine::Update(float elapsedSeconds) {
    m_elapsed += elapsedSeconds;
    if (!m_reactionFired && m_elapsed >= m_reactionDelay) {
        m_reactionFired = true;
        m_host->OnReaction();
    }
    if (m_host->HasAudioOutput() && m_voice && m_voice->IsPlaying() && m_voice->GetVoiceLength() > 0.001f)
        m_duration = m_voice->GetVoiceLength() + m_leadIn + m_reactionDelay - 0.7f;
    if (m_duration < 0.0f)
        m_duration = 0.0f;
    return true;
}

void CPlayLine::SetPlaying(bool play) {
    if (!m_voice)
        return;
    // The engine's voices cannot hold their place: a paused line lets its
    // voice run on rather than lose it.
    if (play)
        m_voice->Resume();
}

void CPlayLine::Finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_elapsed = m_duration;
    m_host->OnFinished();
}

//============================================================================
// Inserted cinematic
//============================================================================

CPlayInsertedCinematic::CPlayInsertedCinematic(const wchar* fileName, uint32_t data) : m_data(data) {
    Cinema::IContext* cinema = CinemaContext();
    if (cinema && fileName && *fileName)
        m_scene = cinema->CreateScene(fileName, this);
}

CPlayInsertedCinematic::~CPlayInsertedCinematic() {
    if (m_scene) {
        m_scene->Stop();
        m_scene->Release();
    }
}

bool CPlayInsertedCinematic::IsDone() {
    return !m_scene || m_scene->IsPlaying();
}

void CPlayInsertedCinematic::SetPlaying(bool play) {
    if (!m_scene)
        return;
    if (play)
        m_scene->Skip();
    else
        m_scene->PauseAll();
}

bool CPlayInsertedCinematic::Skip() {
    if (m_started) {
        if (m_scene)
            m_scene->Stop();
        return true;
    }
    return Start();
}

bool CPlayInsertedCinematic::Start() {
    m_started = true;
    if (m_scene)
        m_scene->Play(0.0f);
    return true;
}

void CPlayInsertedCinematic::CinemaGetToken(uint64_t name, uint64_t* value) {
    CinematicPlayerToken(m_data, name, value);
}

void CPlayInsertedCinematic::CinemaGetText(uint64_t name, const wchar** text) {
    (void)name;
    CinematicPlayerText(m_data, text);
}

//============================================================================
// Transitions
//============================================================================

CTransition::CTransition(ILcDriver* driver, Cinema::IScene* scene, const LcActor& left, const LcActor& right, bool in)
    : m_driver(driver), m_scene(scene), m_records{left, right}, m_in(in) {}

void CTransition::RunScript(uint32_t side, uint32_t parameter) {
    CinematicClient::RunScript(m_scene, side, parameter, m_records[side].generation);
}

void CTransition::ApplyFraming() {
    if (!m_scene)
        return;
    const int32_t filter = m_in ? LC_TRANSITION_ENTER : LC_TRANSITION_LEAVE;
    for (uint32_t side = 0; side < 2; ++side) {
        const LcActor& r = m_records[side];
        if (r.transition != filter)
            continue;
        float values[6];
        CinemaFraming(side, r.race, r.sex, values);
        for (uint32_t p = 0; p < 6; ++p)
            m_scene->SetVariableFloat(CinemaSceneKey(side, p, r.generation), values[p]);
    }
}

bool CTransition::Start() {
    m_time = 0.0f;
    m_changes = false;
    m_finished = false;
    if (m_scene)
        m_scene->SetVariableFloat(m_in ? CINEMA_KEY_TRANSITION_IN : CINEMA_KEY_TRANSITION_OUT,
                                  m_in ? CINEMA_TRANSITION_IN_SECONDS : 0.55f);
    for (uint32_t side = 0; side < 2; ++side) {
        LcActor& r = m_records[side];
        r.visible = 1;
        if (m_in) {
            m_driver->SetActorSlot(side, &r);
            if (r.transition == LC_TRANSITION_ENTER) {
                RunScript(side, 8);
                RunScript(side, 6);
                m_changes = true;
            }
        } else {
            if (r.transition == LC_TRANSITION_LEAVE) {
                RunScript(side, 7);
                m_changes = true;
            }
            RunScript(side, 10);
        }
    }
    return true;
}

bool CTransition::Update(float elapsedSeconds) {
    m_time += elapsedSeconds;
    ApplyFraming();
    if (m_in)
        for (uint32_t side = 0; side < 2; ++side)
            if (m_records[side].transition == LC_TRANSITION_ENTER)
                RunScript(side, 12);
    return true;
}

bool CTransition::IsDone() {
    const float length = m_in ? CINEMA_TRANSITION_IN_SECONDS : CINEMA_TRANSITION_OUT_SECONDS;
    if (m_changes && m_time < length)
        return false;
    if (!m_in && !m_finished) {
        m_finished = true;
        for (uint32_t side = 0; side < 2; ++side) {
            if (m_records[side].transition != LC_TRANSITION_LEAVE)
                continue;
            m_driver->HideActorSlot(side, m_records[side].generation);
            RunScript(side, 8);
        }
    }
    return true;
}

}  // namespace CinematicClient
