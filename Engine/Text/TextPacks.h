#pragma once
// The three text packs: the manifest of string files per language, the
// voice-over of texts and their voice variants. Loaded once per process.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"

struct __attribute__((packed)) TextPackFileName {
    const wchar* name;
};
struct __attribute__((packed)) TextPackLanguage {
    PackArray<TextPackFileName> filenames;
};
struct __attribute__((packed)) TextPackManifest {
    uint32_t stringsPerFile;
    PackArray<TextPackLanguage> languages;
};
struct __attribute__((packed)) TextPackVoice {
    uint32_t textId;
    uint32_t voiceId;
};
struct __attribute__((packed)) TextPackVoices {
    PackArray<TextPackVoice> voices;
};
struct __attribute__((packed)) TextPackVariantId {
    uint32_t textId;
};
struct __attribute__((packed)) TextPackVariant {
    uint32_t textId;
    PackArray<TextPackVariantId> variantTextIds;
};
struct __attribute__((packed)) TextPackVariants {
    PackArray<TextPackVariant> variants;
};

// The chunk declarations (version 1), for the packs' writers.
extern const PackTypeDef TEXT_PACK_MANIFEST_V1[];
extern const PackTypeDef TEXT_PACK_VOICES_V1[];
extern const PackTypeDef TEXT_PACK_VARIANTS_V1[];
constexpr uint32_t TEXT_PACK_CHUNK_VERSION = 1;

// Loads the packs (voices and variants may be null) and builds the file
// records of every language of the mask; false (logged) when a pack fails.
bool TextLoadPacks(const wchar* manifest, const wchar* voices, const wchar* variants, uint32_t languageMask);
// The voice of a text, 0 when none.
uint32_t TextFindEntry(uint32_t textId);
uint32_t TextFindVoiceVariant(uint32_t textId, uint32_t group, uint32_t index);
