/*
 * Gives the audio device interface bodies with no effect, so that a test can derive from the class
 * and override just the calls it watches. Methods with a result return 0 and the rest are empty.
 * No out parameter is written, so a caller sees whatever its own variable held before the call.
 * The class keeps no state, and calls may come in any order.
 */
#pragma once
// A device that does nothing and answers 0, for tests to override.

#include "Engine/Audio/AuDevice.h"

namespace Audio {

// Each method is marked override, so a signature changed in IDevice stops the build here instead
// of leaving a stale overload behind. Parameters stay unnamed because no body reads them.
class CAuNullDevice : public IDevice {
public:
    int CreateSoundGroup(HSoundGroup*) override { return 0; }
    // Returns 0 without writing the channel or the int, so a test that needs a usable channel has
    // to override this.
    int PlaySoundPaused(HSound, HChannelGroup, HChannel*, int*) override { return 0; }
    int CreateDsp(HDsp*, uint32_t, int) override { return 0; }
    int OpenSoundFile(const wchar*, HSound*) override { return 0; }
    int CreateChannelGroup(HChannelGroup*) override { return 0; }
    int CreateSoundFromFile(const wchar*, uint8_t, HSound*) override { return 0; }
    int CreateSoundFromMemory(const void*, uint32_t, uint8_t, HSound*) override { return 0; }
    int GetCpuUsage(float*, float*, float*) override { return 0; }
    // The handle is left as the caller set it. ReverbInit starts its handles at nullptr for this
    // reason: with this device they stay null and the disconnect and rewiring steps that depend on
    // them are skipped.
    int GetDspHeadInput(HDsp*) override { return 0; }
    void GetReverbDsp(HDsp*) override {}
    int GetChannelGroupDsp(HChannelGroup, HDsp*) override { return 0; }
    void GetDspHead(HDsp*) override {}
    int GetMasterChannelGroup(HChannelGroup*) override { return 0; }
    uint32_t GetSoundMemory(HSound) override { return 0; }
    uint32_t GetMemoryUsed() override { return 0; }
    int GetChannelsPlaying() override { return 0; }
    int GetSpeakerMode() override { return 0; }
    // The caller's array is not cleared; its contents after the call are those it had before.
    void GetSpectrum(float*, uint32_t) override {}
    int GetWaveData(float*, uint32_t, int) override { return 0; }
    int Init(int, int) override { return 0; }
    void SetDopplerScale(float) override {}
    void SetListener(const float*, const float*, const float*, const float*) override {}
    void SetChannelReverbLevels(HChannel, float, float) override {}
    // The reverb test overrides this one to record the values the reverb sends.
    void SetReverbProperties(const ReverbProperties&) override {}
    void Shutdown() override {}
    void Update() override {}
    int AddChannelGroupDsp(HChannelGroup, HDsp) override { return 0; }
    int AddChannelDsp(HChannel, HDsp) override { return 0; }
    int GetSoundOpenState(HSound) override { return 0; }
    // The answer is the same 0 for any handle, before and after StartChannel or StopChannel, since
    // nothing is remembered.
    int GetChannelPlayState(HChannel) override { return 0; }
    int IsChannelPaused(HChannel) override { return 0; }
    void StartChannel(HChannel) override {}
    void SetChannelTime(HChannel, float) override {}
    void SetChannelEndDelay(HChannel, float) override {}
    void SetChannelStartDelay(HChannel, float) override {}
    void SetChannelDopplerLevel(HChannel, float) override {}
    void SetChannelLoopCount(HChannel, int) override {}
    void SetChannelLoopMode(HChannel, int) override {}
    void SetChannelLoopPoints(HChannel, uint32_t, uint32_t) override {}
    void SetChannelOcclusion(HChannel, float, float) override {}
    void SetChannelPan(HChannel, float) override {}
    void SetChannelPanLevel(HChannel, float) override {}
    void SetChannelPaused(HChannel, int) override {}
    void SetChannelPitch(HChannel, float) override {}
    void SetChannelGroupPosition(HChannelGroup, const float*) override {}
    void SetChannelPosition(HChannel, const float*) override {}
    void SetChannel3d(HChannel, int) override {}
    void SetChannelRelative(HChannel, int) override {}
    void SetChannelPriority(HChannel, int) override {}
    void SetChannelSpread(HChannel, float) override {}
    void SetChannelGroupVelocity(HChannelGroup, const float*) override {}
    void SetChannelVelocity(HChannel, const float*) override {}
    void SetSoundGroupVolume(HSoundGroup, float) override {}
    void SetChannelGroupVolume(HChannelGroup, float) override {}
    void SetChannelSpeakerMix(HChannel, const float*) override {}
    void SetChannelVolume(HChannel, float) override {}
    void StopChannel(HChannel) override {}
    // A count of 0 means that a loop over the entries never reaches GetPlaylistEntry, which would
    // leave its text buffer unwritten and unterminated.
    int GetPlaylistEntryCount(HSound) override { return 0; }
    void GetPlaylistEntry(HSound, int, wchar*, uint32_t) override {}
    void ReleaseDsp(HDsp) override {}
    void ReleaseSoundGroup(HSoundGroup) override {}
    void ReleaseChannelGroup(HChannelGroup) override {}
    void ReleaseSound(HSound) override {}
    void CloseSoundFile(HSound) override {}
    void SetSoundGroup(HSound, HSoundGroup) override {}
    int AddChannelGroup(HChannelGroup, HChannelGroup) override { return 0; }
    int GetChannelGroupChannelCount(HChannelGroup) override { return 0; }
    // The integer 0 converts to 0.0f; a volume set through SetChannelGroupVolume is not read back.
    float GetChannelGroupVolume(HChannelGroup) override { return 0; }
    int GetSoundGroupPlayingCount(HSoundGroup) override { return 0; }
    void SetSoundGroupMaxAudible(HSoundGroup, int) override {}
    void SetSoundGroupMaxAudibleBehavior(HSoundGroup, int) override {}
    void SetSoundGroupMuteFadeSpeed(HSoundGroup, float) override {}
    int AddDspInput(HDsp, HDsp) override { return 0; }
    int DisconnectDsp(HDsp, int, int) override { return 0; }
    int DisconnectDspFrom(HDsp, HDsp) override { return 0; }
    // With no outputs reported, a walk over them ends before it asks GetDspOutput for a handle
    // that would not be filled in.
    int GetDspOutputCount(HDsp) override { return 0; }
    int GetDspOutput(HDsp, int, HDsp*) override { return 0; }
    void SetDspParameter(HDsp, int, float) override {}
};

}  // namespace Audio
