#pragma once
// The audio of a model: the emitter that follows the model, the script of
// its file's sound, and the audio switch that linked children inherit.

#include "Core/Basics/Types.h"
#include "Engine/Audio/AuEmitter.h"

namespace Audio {
class IEmitter;
class IScript;
}  // namespace Audio

namespace NModel {

class CModel;

struct ModelAudioComponent final : public Audio::IEmitterNotify {
    explicit ModelAudioComponent(CModel* model) : owner(model) {}
    void GetAttachmentPosition(uint64_t attachment, float* out) override;

    Audio::IEmitter* emitter = nullptr;
    Audio::IScript* script = nullptr;
    uint32_t value = 0;
    CModel* owner;
};

}  // namespace NModel
