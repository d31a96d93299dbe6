#pragma once
// The configuration monitor of the Sts library (server modes only): watches
// configuration files, loads them (".xml" files as XML, others through the
// configuration service) and tells every watcher the current content, on
// the Sts timer thread and never under the monitor's lock. Changes that
// arrive before the watchers are told are told once, with the newest
// content.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

namespace Config {
class CConfigFile;
}
namespace RapidXml {
class IXElem;
}

// The watcher.
class IStsConfigNotify {
public:
    // An XML file's root element (null when the file had no valid XML).
    virtual void OnConfigXml(const RapidXml::IXElem* root) { (void)root; }
    // Any other file's configuration (never null; empty for a missing file).
    virtual void OnConfig(const Config::CConfigFile* config) { (void)config; }
    // The watch ended (the handle was destroyed or the monitor stopped).
    virtual void OnDetached() {}
    virtual ~IStsConfigNotify() = default;
};

// The watch handle.
class IStsConfigMonitor {
public:
    // Destroys the handle (the watcher gets OnDetached).
    virtual void Remove() = 0;
    // Tells the watcher the current configuration again (from the timer).
    virtual void Refresh() = 0;
    virtual ~IStsConfigMonitor() = default;
};

// Requires StsAppWithConfigFiles(). Starts watching fileName (loading it at
// once; a missing file gives an empty configuration), tells the watcher the
// current configuration on the calling thread, and returns the handle.
IStsConfigMonitor* StsConfigMonitorAdd(const wchar* fileName, IStsConfigNotify* watcher);
// Destroys every monitored file with its handles; each watcher gets
// OnDetached.
void StsConfigMonitorStopAll();

// The monitor's limit on a configuration file.
constexpr uint32_t STS_CONFIG_MAX_FILE_BYTES = 1048576;

using TStsWideText = TFArray<wchar>;
using TStsByteText = TFArray<char>;

// Reads a whole file into wide text that begins with U+FEFF and is
// zero-terminated (UTF-16 with either mark, UTF-8 with its mark, else 8-bit
// text). 0 and a logged Error when the file cannot be read (out empty) or is
// larger than maxBytes.
int StsFileText(const wchar* path, TStsWideText* out, uint32_t maxBytes);
// StsFileText, then the text after its U+FEFF as zero-terminated UTF-8; an
// empty text and 0 on failure.
int StsFileTextUtf8(const wchar* path, TStsByteText* out, uint32_t maxBytes);
