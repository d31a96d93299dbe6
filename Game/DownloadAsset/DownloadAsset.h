#pragma once
// The streaming start-up road: a splash shows each step while the client
// checks the asset server for a newer program, loads the stored manifest or
// downloads it, opens the root dependency table and downloads the files the
// first screens need. Closing the splash ends the step, and start-up.

#include "Core/Basics/Types.h"
#include "Game/DownloadDialog/DlgSplash.h"

class IAssetHttpRequest;
class IAssetHandle;
class IAssetDownloadBatch;

// The stored manifest's file id and the root dependency table's.
constexpr uint32_t DA_MANIFEST_FILE_ID = 13;
constexpr uint32_t DA_ROOT_DEPENDENCIES = 4097;
constexpr uint32_t DA_ATTEMPTS = 5;
constexpr uint32_t DA_PRUNE_MINIMUM_ID = 4096;

// The streaming splash: the progress view of the download splash, driven
// by byte counts instead of the file client's record.
class CSplashDlg final : public MessageBox::CDlg {
public:
    enum EState : uint32_t {
        STATE_NEW = 0,
        STATE_SHOWN = 1,
        STATE_DOWNLOADING = 2,
        STATE_LOADING = 3,
        STATE_FAILED = 4,
        STATE_CLOSED = 5,
    };

    CSplashDlg();

    // 0 when the splash was closed.
    uint32_t Update(uint64_t bytes, int32_t filesLeft);
    void SetProgress(uint64_t bytes, int32_t filesLeft);
    // Text id 3 becomes the embedded text and the state changes.
    void SetPhase(uint32_t text, EState state);
    // The downloading phase: counters zeroed, state downloading.
    void StartDownloading();

    EState GetState() const { return m_state; }
    void SetState(EState state) { m_state = state; }
    uint32_t GetPercent() const { return m_percent; }
    const char* GetStatusText() const { return TextOf(m_status); }
    const char* GetFilesText() const { return TextOf(m_files); }
    const char* GetBarText() const { return m_bar ? m_bar->GetShownText() : ""; }

private:
    static const char* TextOf(const MessageBox::CCtlText* text) {
        return text && text->GetText() ? text->GetText() : "";
    }
    void BuildProgressView();

    EState m_state = STATE_NEW;
    MessageBox::CCtlProgressPercent* m_bar = nullptr;
    MessageBox::CCtlText* m_status = nullptr;
    MessageBox::CCtlText* m_files = nullptr;
    int32_t m_largest = 0;
    uint32_t m_percent = 0;
    uint64_t m_lastBytes = 0;
    uint32_t m_lastMs = 0;
    double m_rate = 0;
};

// The status line of the streaming splash for bytes and a rate in bytes
// per second (megabytes from 1024 K on).
void DaSplashStatusText(uint64_t bytes, double rate, char* out, uint32_t chars);

// Main thread: 1 when another copy runs (start-up must end).
uint32_t DaSplashCheckRunning();

void DaSplashOpen();
void DaSplashClose();
CSplashDlg* DaSplashGet();
// 1 to go on; without a splash always 1.
uint32_t DaSplashUpdate(uint64_t bytes, int32_t filesLeft);
void DaSplashSetProgress(uint64_t bytes, int32_t filesLeft);
// 1 when the user ended the wait.
uint32_t DaSplashWaitRequest(IAssetHttpRequest* request);
uint32_t DaSplashWaitLoad(IAssetHandle* handle);
void DaSplashShowFailure();
void DaSplashShowNoConnect();

// Each 0 to go on, 1 when start-up must end.
uint32_t DaSplashUpdateProgram();
uint32_t DaSplashLoadManifest(uint32_t store);
// 1 with the batch (one reference) once its table is read.
uint32_t DaSplashOpenDependencies(uint32_t fileId, IAssetDownloadBatch** outBatch);
// 1 when the batch completed.
uint32_t DaSplashRunBatch(IAssetDownloadBatch* batch);

// Test seams: the path the new program is written beside (null: the
// installed path), and the launch it is handed to.
using DaLaunchFn = uint32_t (*)(const void* data, uint32_t size, const wchar* path, const void* signature,
                                uint32_t signatureBytes);
void DaSetLaunchForTest(DaLaunchFn launch);
