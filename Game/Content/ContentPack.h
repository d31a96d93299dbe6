#pragma once
// Content packs: the 'Main' chunk of a pack file (manifest, entry records and
// file-name table), the enciphered entry names, and the manifest tree of
// namespaces that names the content files of the common set and of each map.
//
// A chunk comes from the archive, so every count, size and pointer in it is
// checked against the chunk's bytes before anything is read through it.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Game/Content/ContentPool.h"
#include "Services/Packfile/PackFilter.h"
#include "Services/Packfile/PackTypes.h"
#include "Services/TempHeap/TempHeap.h"

namespace Crypt {
class CKeyRc4;
}

namespace Content {

constexpr uint32_t CONTENT_PACK_CHUNK = PackChunkId("Main");
constexpr uint32_t CONTENT_PACK_COUNT = 8;
constexpr uint32_t CONTENT_PACK_FIRST_FILE_ID = 135431;
constexpr uint32_t CONTENT_MAP_TYPE_FILE_ID = 222545;
constexpr wchar CONTENT_NAME_CIPHER_MARK = 0x1FEE;

// The domains of manifest nodes; the root has none.
enum EManifestDomain : uint32_t {
    MANIFEST_DOMAIN_SYSTEM = 0,
    MANIFEST_DOMAIN_GAME = 1,
    MANIFEST_DOMAIN_COMMON = 2,
    MANIFEST_DOMAIN_TEMPLATE = 3,
    MANIFEST_DOMAIN_WORLD = 4,
    MANIFEST_DOMAIN_CONTINENT = 5,
    MANIFEST_DOMAIN_REGION = 6,
    MANIFEST_DOMAIN_MAP = 7,
    MANIFEST_DOMAIN_SECTION = 8,
    MANIFEST_DOMAIN_NONE = 9,
};

// A locked 'Main' chunk in memory (8-byte pointers, unpadded).
struct __attribute__((packed)) ContentPackEntry {
    const wchar* name;
    uint8_t unread;
    PackArray<const uint8_t> data;
};
static_assert(sizeof(ContentPackEntry) == 21);

struct __attribute__((packed)) ContentPackFileName {
    const wchar* name;
};

struct __attribute__((packed)) ContentPackMain {
    PackArray<const uint8_t> manifest;
    PackArray<const ContentPackEntry> entries;
    PackArray<const ContentPackFileName> fileNames;
};
static_assert(sizeof(ContentPackMain) == 36);

// The chunk declaration (13-byte entries and 4-byte pointers in the file).
extern const PackTypeDef PACK_TYPE_CONTENT_MAIN[];
extern const PackTypeDef PACK_TYPE_CONTENT_ENTRY[];

// The map-type table's chunk: {u32 count, records of {u16 map id, u8 type}}.
struct __attribute__((packed)) MapTypeRecord {
    uint16_t mapId;
    uint8_t type;
};
static_assert(sizeof(MapTypeRecord) == 3);
struct __attribute__((packed)) MapTypeMain {
    PackArray<const MapTypeRecord> records;
};
extern const PackTypeDef PACK_TYPE_MAP_TYPE_MAIN[];

// Whether the locked chunk's arrays, strings and entry data all lie inside
// its bytes; each fault is logged with the pack's name.
bool ContentPackCheck(const void* chunk, uint32_t bytes, const wchar* packName);
bool ContentMapTypeCheck(const void* chunk, uint32_t bytes);

// The entry name as text: a plain name is copied; an enciphered one (first
// character the mark, second the escape character) is deciphered with a
// freshly keyed cipher when a key is given. Null (logged) for an enciphered
// name of 3 characters or fewer, or without a key.
const wchar* ContentPackEntryName(const wchar* name, const uint8_t* key, uint32_t keyBytes, TempHeap* heap);

// A copy of a checked chunk string in heap.
const wchar* ContentPackCopyName(const wchar* name, TempHeap* heap);

// Deciphers bytes with a freshly keyed cipher into out.
void ContentPackDecipher(const uint8_t* key, uint32_t keyBytes, uint32_t bytes, const void* data,
                         TFArray<uint8_t>* out);

struct CManifestNode {
    NameKey fullName;
    NameKey name;
    TFArray<CManifestNode*> children;
    CManifestNode* parent;
    uint32_t domain;
};

// The manifest tree from its binary XML (root "Manifest", nested "Namespace"
// elements with "Domain" and "Name"), in heap; null (logged) when it does
// not parse or a node lacks a known Domain or a Name.
CManifestNode* ContentManifestLoad(uint32_t bytes, const void* data, TempHeap* heap);
// Frees the children arrays of the tree (the nodes live in the heap).
void ContentManifestFree(CManifestNode* root);

// The common set: every System node, then every Common node, each pass in
// pre-order.
void ContentManifestCommonFiles(const CManifestNode* root, TFArray<const CManifestNode*>* files);
// The node of a dotted map path, or null.
const CManifestNode* ContentManifestFind(const CManifestNode* root, const wchar* path);
// A map's set: up to 7 ancestors up to the first World (root side first),
// the map node, then its children. Nothing unless the node is a Map.
void ContentManifestMapFiles(const CManifestNode* node, TFArray<const CManifestNode*>* files);

}  // namespace Content
