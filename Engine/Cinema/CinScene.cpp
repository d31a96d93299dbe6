/*
 * Turns a scene file into playable sequences and steps them through a state machine that reports
 * to an observer. LoadFromMemory parses at once, while LoadFromFile only opens the file and leaves
 * the parsing to UpdateState. UpdateState then waits for the map and the content, starts playback
 * once Play has asked for it, and winds it down after Stop or when the current sequence ends. The
 * list m_playing sets the update and drawing order, and m_current is the sequence whose end
 * finishes the scene. The sequences are built on records inside m_file, so ReleaseContent lets go
 * of both together.
 */
#include "Engine/Cinema/CinScene.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Cinema/CinScriptFunctions.h"
#include "Engine/Cinema/CinSequence.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackChunkData.h"

#include <algorithm>

namespace Cinema {

namespace {

constexpr uint32_t OPEN_FLAGS = 5;
// A fraction of the map load: a progress of 0.97 keeps the scene waiting, 0.98 lets it go on.
constexpr float MAP_READY = 0.98f;

}  // namespace

CScene::CScene(ISceneHost* host) : m_host(host) {}

CScene::~CScene() {
    ReleaseContent();
}

void CScene::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    if (m_refCount && !--m_refCount)
        delete this;
}

// With a single reference left, the scene itself becomes the observer and the one handed in is no
// longer called. A client map is then refused, which makes the load fail quietly. The count can
// change between calls, so callers ask again instead of storing the result.
INotify* CScene::Notify() {
    if (m_notify && m_refCount > 1)
        return m_notify;
    return this;
}

// The sequences go before the file because they were initialised with pointers to its records.
// Script variables, the observer and the state are kept, so a caller that needs another state must
// set it.
void CScene::ReleaseContent() {
    for (CSequence* q : m_sequences)
        delete q;
    m_sequences.clear();
    m_sequenceTable.clear();
    m_playing.clear();
    m_current = nullptr;
    m_file.Release();
    m_texts.clear();
    if (m_handle) {
        HandleRelease(m_handle);
        m_handle = nullptr;
    }
}

bool CScene::LoadFromFile(const wchar* path, INotify* notify) {
    if (!path)
        return false;
    m_notify = notify;
    if (m_host)
        m_host->ResetFraming();
    m_state = SCENE_LOAD_REQUESTED;
    m_handle = FileOpen(path, OPEN_FLAGS, nullptr);
    if (!m_handle) {
        m_state = SCENE_EMPTY;
        Notify()->CinemaLoadFailed();
        return false;
    }
    return true;
}

bool CScene::LoadFromMemory(const void* data, uint32_t bytes, INotify* notify) {
    m_notify = notify;
    if (m_host)
        m_host->ResetFraming();
    // The state stays at this step although parsing finishes here, so that the next UpdateState
    // still sends CinemaLoadStarted and passes through the map and content waits.
    m_state = SCENE_LOAD_REQUESTED;
    if (!Parse(data, bytes)) {
        // Not logged here, since the scene file has already logged its reason.
        Fail(false);
        return false;
    }
    return true;
}

bool CScene::Parse(const void* data, uint32_t bytes) {
    ReleaseContent();
    if (!m_file.LoadFromMemory(bytes, data))
        return false;
    for (uint32_t i = 0; i < m_file.SequenceCount(); ++i) {
        CSequence* q = new CSequence;
        m_sequences.push_back(q);
        q->Init(this, m_file.GetSequence(i));
        // When two sequences share a name, emplace keeps the earlier one; the later one is still
        // owned and deleted through m_sequences.
        m_sequenceTable.emplace(q->GetName(), q);
    }
    // The index is valid without a check: a successful load has at least one sequence, and
    // StartingSequence falls back to 0.
    m_current = m_sequences[m_file.StartingSequence()];
    m_playing.push_front(m_current);
    return true;
}

void CScene::Fail(bool logged) {
    m_state = SCENE_EMPTY;
    if (logged)
        LogPrintf(LOG_ERROR, "Error: Could not load cinema scene.");
    Notify()->CinemaLoadFailed();
}

// Looks at record 0 for the client map, whichever sequence starts. No map counts as success;
// otherwise the observer's answer decides, and 0 fails the load.
bool CScene::BeginMapLoad() {
    const SequenceData* first = m_file.GetSequence(0);
    const std::u16string map = first ? NPackFile::PackReadString(first->clientMap) : std::u16string();
    if (map.empty()) {
        if (m_host && m_host->HasWorldView())
            Notify()->CinemaWorldView();
        return true;
    }
    return Notify()->CinemaLoadMap(reinterpret_cast<const wchar*>(map.c_str())) != 0;
}

void CScene::StartPlaying() {
    bool first = true;
    for (CSequence* q : m_playing) {
        // Only the front of the list gets the requested start time: after Play(5), three listed
        // sequences start at 5, 0 and 0. The time is used up here so that it does not leak into a
        // later start.
        q->Play(first ? m_startTime : 0.0f);
        if (first)
            m_startTime = 0;
        first = false;
    }
}

// The waits run in the order map, then content, although their enum values are 4 and 3. Cases fall
// through so that one update can pass several steps that are already satisfied.
void CScene::UpdateState() {
    switch (m_state) {
    case SCENE_LOAD_REQUESTED:
        Notify()->CinemaLoadStarted();
        m_state = SCENE_READING;
        [[fallthrough]];
    case SCENE_READING:
        if (m_handle) {
            if (!FileIsReady(m_handle, 1, nullptr))
                return;
            // Parsing releases the earlier content, the handle with it: the
            // handle is taken out first, so that its data is let go before it.
            File::CFileHandle* handle = m_handle;
            m_handle = nullptr;
            uint32_t bytes = 0;
            const void* data = FileReadAll(handle, &bytes);
            const bool parsed = data && Parse(data, bytes);
            FileReleaseData(handle, data);
            HandleRelease(handle);
            if (!parsed) {
                Fail(true);
                return;
            }
        } else if (!m_file.IsLoaded()) {
            return;
        }
        m_state = SCENE_WAIT_MAP;
        if (!BeginMapLoad())
            Fail(true);
        return;
    case SCENE_WAIT_MAP:
        if (m_host && m_host->HasWorldView() && Notify()->CinemaMapProgress() < MAP_READY)
            return;
        [[fallthrough]];
    case SCENE_WAIT_CONTENT:
        for (CSequence* q : m_sequences)
            if (!q->AllContentReady()) {
                // Moving on to this state means later updates poll only the content and no longer
                // ask for the map's progress.
                m_state = SCENE_WAIT_CONTENT;
                return;
            }
        // Set before the observer is called, so that a Play or Stop made inside CinemaReady acts
        // on a ready scene. Playback itself begins on the next update.
        m_state = SCENE_READY;
        if (m_current)
            m_current->Seek(m_current->GetTime());
        Notify()->CinemaReady();
        return;
    case SCENE_READY:
        if (m_playRequested && m_current) {
            if (m_host)
                m_host->ResetEffects();
            m_state = SCENE_PLAYING;
            StartPlaying();
        }
        return;
    case SCENE_PLAYING:
        if (m_playRequested && m_current) {
            // Walks a copy because an updating sequence may lead to PlaySequence or
            // ResetToSequence, which change m_playing.
            for (CSequence* q : std::vector<CSequence*>(m_playing.begin(), m_playing.end()))
                q->Update();
            if (m_current->IsFinished() || m_current->IsStopped())
                m_playRequested = 0;
            else
                return;
        }
        m_state = SCENE_FINISHING;
        [[fallthrough]];
    case SCENE_FINISHING: {
        if (m_host)
            m_host->EndEffects();
        INotify* notify = Notify();
        notify->CinemaFinished();
        if (m_host && m_host->HasWorldView())
            notify->CinemaWorldView();
        for (CSequence* q : m_playing)
            q->Stop();
        m_playing.clear();
        // Puts the current sequence back as the only list entry, so that a later Play can start
        // the scene again without loading.
        if (m_current)
            ResetToSequence(m_current->GetName());
        m_state = SCENE_DONE;
        return;
    }
    default:
        return;
    }
}

// Before the scene is ready this only records the request, which UpdateState picks up later. While
// playing, it starts every sequence of the file that is not running, listed or not. A finished
// scene goes back to ready.
void CScene::Play(float startTime) {
    m_startTime = startTime;
    m_playRequested = 1;
    if (m_state == SCENE_PLAYING) {
        bool first = true;
        for (CSequence* q : m_sequences) {
            if (q->IsRunning())
                continue;
            if (!IsOnPlayingList(q))
                m_playing.push_back(q);
            q->Play(first ? m_startTime : 0.0f);
            if (first)
                m_startTime = 0;
            first = false;
        }
    } else if (m_state == SCENE_DONE) {
        m_state = SCENE_READY;
    }
}

void CScene::Stop() {
    m_playRequested = 0;
    // A playing scene keeps its state so that the next UpdateState runs the finishing step and
    // notifies the observer; any other state ends at once, without CinemaFinished.
    if (m_state != SCENE_PLAYING)
        m_state = SCENE_DONE;
}

uint32_t CScene::RunScript(uint64_t script, uint64_t sequence) {
    // A zero or unknown sequence name falls back to the current sequence.
    CSequence* q = sequence ? FindSequence(sequence) : nullptr;
    if (!q)
        q = m_current;
    uint32_t bytes = 0;
    const uint8_t* code = m_file.FindScript(script, &bytes);
    if (!code || !m_host)
        return 0;
    return CinRunScriptCode(m_host->ScriptContext(), code, bytes, q);
}

void CScene::Skip() {
    if (m_current)
        m_current->Skip();
}

float CScene::GetTime() {
    return m_current ? m_current->GetTime() : 0.0f;
}

uint32_t CScene::IsIdle() {
    for (const CSequence* q : m_sequences)
        if (q->IsRunning())
            return 0;
    return 1;
}

void CScene::PauseAll() {
    for (CSequence* q : m_sequences)
        q->Pause();
}

void CScene::GetVariableToken(uint64_t name, uint64_t* value) {
    ASSERTMSG(value, "val");
    // Reading an unknown name creates it with zero values. Token and float are separate fields, so
    // setting one leaves the other as it was.
    const uint64_t token = m_variables[name].token;
    if (value)
        *value = token;
}

void CScene::GetVariableFloat(uint64_t name, float* value) {
    ASSERTMSG(value, "val");
    const float v = m_variables[name].value;
    if (value)
        *value = v;
}

void CScene::SetVariableToken(uint64_t name, uint64_t value) {
    m_variables[name].token = value;
}

void CScene::SetVariableFloat(uint64_t name, float value) {
    m_variables[name].value = value;
}

void CScene::RenderPass(uint32_t pass) {
    if (!m_current || !IsPlaying())
        return;
    // Drawn from back to front, so the first list entry comes last and lies over the others.
    for (auto it = m_playing.rbegin(); it != m_playing.rend(); ++it)
        (*it)->RenderPass(pass);
}

CSequence* CScene::FindSequence(uint64_t name) const {
    const auto found = m_sequenceTable.find(name);
    return found == m_sequenceTable.end() ? nullptr : found->second;
}

bool CScene::IsOnPlayingList(const CSequence* sequence) const {
    return std::find(m_playing.begin(), m_playing.end(), sequence) != m_playing.end();
}

// The mode places the sequence relative to the current one. With the list A, B and A current,
// adding C gives C, A, B for mode 0 or 2, A, C, B for mode 1, and A, B, C for other values. A
// running sequence is left alone.
void CScene::PlaySequence(uint64_t name, uint32_t mode, bool makeCurrent) {
    CSequence* q = FindSequence(name);
    if (!q || q->IsRunning())
        return;
    // Removed first to avoid a second entry, and before the search so that the iterator found
    // stays valid. If this is the current sequence itself, modes 1 and 2 use the front and the
    // back instead.
    m_playing.remove(q);
    const auto current = std::find(m_playing.begin(), m_playing.end(), m_current);
    const bool hasCurrent = m_current && current != m_playing.end();
    switch (mode) {
    case 0:
        m_playing.push_front(q);
        break;
    case 1:
        if (hasCurrent)
            m_playing.insert(std::next(current), q);
        else
            m_playing.push_front(q);
        break;
    case 2:
        if (hasCurrent)
            m_playing.insert(current, q);
        else
            m_playing.push_back(q);
        break;
    default:
        m_playing.push_back(q);
        break;
    }
    q->Play(m_startTime);
    m_startTime = 0;
    if (makeCurrent)
        m_current = q;
}

// Selects a sequence without starting it. The other entries are dropped only when the scene is not
// playing; an unknown name changes nothing.
void CScene::ResetToSequence(uint64_t name) {
    CSequence* q = FindSequence(name);
    if (!q)
        return;
    if (!IsPlaying())
        m_playing.clear();
    if (!IsOnPlayingList(q))
        m_playing.push_front(q);
    m_current = q;
}

void CScene::SetText(uint32_t index, const wchar* text) {
    m_texts[index] = NPackFile::PackReadString(text);
}

// The pointer belongs to the stored string and lasts until that text is set again, cleared or
// released with the content.
const wchar* CScene::GetText(uint32_t index) const {
    const auto found = m_texts.find(index);
    return found == m_texts.end() ? nullptr : reinterpret_cast<const wchar*>(found->second.c_str());
}

void CScene::ClearText(uint64_t resourceName) {
    if (const TextResourceData* text = m_file.FindText(resourceName))
        m_texts.erase(text->index);
}

}  // namespace Cinema
