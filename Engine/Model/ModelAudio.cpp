// The model's audio component: an emitter placed at the model, the script
// of the model file's sound, and the audio switch passed on to children.

#include "Engine/Model/ModelAudio.h"

#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelLink.h"
#include "Services/Packfile/PackChunkData.h"

namespace NModel {

namespace {

// Either bit is enough: a model whose own switch is off but whose parent's is on still yields 1.
int SwitchValue(const CModel* model) {
    return (model->m_flags & (MODEL_FLAG_AUDIO_ON | MODEL_FLAG_AUDIO_INHERITED)) ? 1 : 0;
}

// The geometry file's script wins, and the file of the model's animation bank is asked only when
// that has none. The result points into the file's data, so it is borrowed and must not be freed.
const wchar* SoundScript(const CModel* model) {
    const CModelFile* file = model->GetGeometryFile();
    if (file && file->m_data && file->m_data->soundScript)
        return file->m_data->soundScript;
    if (model->m_animationBanks && model->m_animationBanks->bankModelFile) {
        const CModelFile* bank = model->m_animationBanks->bankModelFile;
        if (bank->m_data && bank->m_data->soundScript)
            return bank->m_data->soundScript;
    }
    return nullptr;
}

}  // namespace

void ModelAudioComponent::GetAttachmentPosition(uint64_t attachment, float* out) {
    const Vec3 p = owner->GetBoneWorldPositionByToken(attachment);
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

// The component is made on first need and starts without emitter or script, so code that finds one
// must still test both pointers.
ModelAudioComponent* CModel::EnsureAudioComponent() {
    if (!m_audioc)
        m_audioc = new ModelAudioComponent(this);
    return m_audioc;
}

// Hands out a counted reference that the caller must release. The component keeps the one from
// CreateEmitter, so a new emitter leaves here with a count of 2.
Audio::IEmitter* CModel::GetAudioEmitter() {
    ModelAudioComponent* audio = EnsureAudioComponent();
    if (!audio->emitter) {
        audio->emitter = AudioContext()->CreateEmitter(nullptr);
        if (!audio->emitter)
            return nullptr;
        // A new emitter knows no place yet, so it is moved to the model before the caller sees it.
        UpdateAudio();
        audio->emitter->SetBlendFlag((m_flags & MODEL_FLAG_AUDIO_ON) ? 1 : 0);
    }
    audio->emitter->AddRef();
    return audio->emitter;
}

// Unlike GetAudioEmitter this creates nothing. A non-null result carries a reference for the
// caller to release.
Audio::IScript* CModel::GetAudioScript() {
    if (!m_audioc || !m_audioc->script)
        return nullptr;
    m_audioc->script->AddRef();
    return m_audioc->script;
}

// Sets the model's own bit and tells the directly linked children. SetLinkedAudioSwitch does not
// pass the value on, so grandchildren are not reached.
void CModel::SetAudioSwitch(bool on) {
    if (on)
        m_flags |= MODEL_FLAG_AUDIO_ON;
    else
        m_flags &= ~MODEL_FLAG_AUDIO_ON;
    if (m_audioc && m_audioc->emitter)
        m_audioc->emitter->SetBlendFlag(on ? 1 : 0);
    if (!m_linkc)
        return;
    for (ModelLinkGroup* group = m_linkc->groups.Head(); group; group = m_linkc->groups.Next(group))
        for (const ModelLinkRecord& record : group->links)
            record.child->SetLinkedAudioSwitch(on);
}

void CModel::SetLinkedAudioSwitch(bool on) {
    if (on)
        m_flags |= MODEL_FLAG_AUDIO_INHERITED;
    else
        m_flags &= ~MODEL_FLAG_AUDIO_INHERITED;
    // The child's own bit counts too: with it set, a parent switching off still leaves the blend
    // flag at 1.
    if (m_audioc && m_audioc->emitter)
        m_audioc->emitter->SetBlendFlag(SwitchValue(this));
}

void CModel::SetAudioValue(uint32_t value) {
    EnsureAudioComponent()->value = value;
}

// Does nothing once a script exists, so repeated calls do not start the sound twice.
void CModel::CreateModelSound() {
    if ((m_audioc && m_audioc->script) || (m_flags & MODEL_FLAG_LOAD_BIT12))
        return;
    const wchar* script = SoundScript(this);
    if (!script)
        return;
    ModelAudioComponent* audio = EnsureAudioComponent();
    if (!audio->emitter) {
        // The component is passed as the notify object, which lets the emitter ask for bone
        // positions through GetAttachmentPosition.
        audio->emitter = AudioContext()->CreateEmitter(audio);
        if (audio->emitter && (m_flags & MODEL_FLAG_AUDIO_ON))
            audio->emitter->SetBlendFlag(1);
    }
    if (!audio->emitter)
        return;
    // The file's string may lie at an odd address.
    const std::u16string name = NPackFile::PackReadString(script);
    // The script plays on the emitter, which is why a failed emitter has already ended the call.
    audio->script = AudioContext()->CreateScript(name.c_str(), audio->emitter);
    if (audio->script)
        audio->script->Start();
    UpdateAudio();
}

void CModel::UpdateAudio() {
    if (!m_audioc)
        return;
    if (m_audioc->script)
        m_audioc->script->SetScriptParameter(GetScale());
    if (m_audioc->emitter) {
        // Elements 1, 5 and 9 are the matrix's second column, used as the facing direction; 3, 7
        // and 11 are its translation.
        const float forward[3] = {m_transform.m[1], m_transform.m[5], m_transform.m[9]};
        const float position[3] = {m_transform.m[3], m_transform.m[7], m_transform.m[11]};
        m_audioc->emitter->SetForward(forward);
        m_audioc->emitter->SetPosition(position);
    }
}

void CModel::DestroyAudio() {
    ModelAudioComponent* audio = m_audioc;
    if (!audio)
        return;
    if (audio->emitter) {
        // The emitter may outlive the model: it must not call back.
        audio->emitter->ClearNotify();
        audio->emitter->Release();
    }
    if (audio->script) {
        audio->script->Stop();
        audio->script->Release();
    }
    delete audio;
    // Cleared so that a second call returns early and EnsureAudioComponent can build a fresh
    // component.
    m_audioc = nullptr;
}

}  // namespace NModel
