#pragma once
// Profile files: settings in INI-like 16-bit text of [sections], keys and
// comma-separated lists of values. A profile may be fed from several files;
// they are read on the first access after they were added. Values are read
// as text or unsigned numbers, and the whole profile is written back as one
// file (UTF-16 little-endian with a byte-order mark).

#include "Core/Basics/Ref.h"
#include "Core/Basics/StrBuf.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"

namespace File {
class CFileHandle;
}

namespace IProfile {

using CProfileName = THashKeyStrCopy<wchar, THashKeyStrCmpI>;

class Key : public CProfileName {
public:
    explicit Key(const wchar* name);
    ~Key() override;

    // Owned copies; an entry may be null.
    TFArray<wchar*> m_values;
    THashNode<Key> m_hashNode;
};

class Section : public CProfileName {
public:
    explicit Section(const wchar* name);
    ~Section() override;

    THash<Key> m_keys;
    THashNode<Section> m_hashNode;
};

class Profile : public CRefObject {
public:
    Profile();
    ~Profile() override;

    THash<Section> m_sections;
    // Opened files not yet parsed.
    TFArray<File::CFileHandle*> m_pending;
};

}  // namespace IProfile

// A new empty profile with one reference; the caller releases it.
IProfile::Profile* ProfileCreate();
// Queues the file for parsing; 0 when it cannot be opened.
int ProfileAddFile(IProfile::Profile* profile, const wchar* path);
// Parses text (starting with U+FEFF) into the profile.
void ProfileParse(IProfile::Profile* prof, const wchar* buffer);
// Writes the whole profile as text, byte-order mark first.
void ProfileWrite(IProfile::Profile* prof, TStrBuf<wchar>* buffer);
// Writes the profile to the file; 0 when it cannot be opened.
int ProfileSave(IProfile::Profile* prof, const wchar* path);

// The value at index when it exists and is neither null nor empty, else the
// default.
const wchar* ProfileGetString(IProfile::Profile* profile, const wchar* sectionStr, const wchar* keyStr,
                              const wchar* defaultValue, uint32_t index);
// The value as an unsigned number (0x hexadecimal, 0 octal, else decimal);
// the default, logged, when it has no digits; text after the number is
// logged and ignored.
uint32_t ProfileGetUnsigned(IProfile::Profile* profile, const wchar* sectionStr, const wchar* keyStr,
                            uint32_t defaultValue, uint32_t index);
void ProfileSetUnsigned(IProfile::Profile* profile, const wchar* sectionStr, const wchar* keyStr, uint32_t number,
                        uint32_t index);
// Finds or creates the section and, with a key, the key; with a value,
// stores a copy at index, growing the list with null entries.
void ProfileSet(const wchar* sectionStr, IProfile::Profile* profile, const wchar* keyStr, const wchar* value,
                uint32_t index);
// The key, or with a null key the section's first key; null when missing.
IProfile::Key* ProfileFind(const wchar* sectionStr, const wchar* keyStr, IProfile::Profile* profile);

// Turns a file's bytes into 16-bit text that starts with U+FEFF: UTF-16
// little- or big-endian by its mark, UTF-8 after its mark, else 8-bit text
// with the bytes from 0x80 up dropped.
void TextDecodeToWide(const void* bytes, uint32_t length, TStrBuf<wchar>* buffer);
