/*
 * Checks a loaded pack chunk, recovers its entry names and data, and turns its manifest XML into a
 * tree that yields lists of content nodes. ContentPackCheck has to accept a chunk first, because
 * the name functions take no chunk size and read up to a terminator. Enciphered names go through
 * ContentPackDecipher, which keys a new cipher on each call, so results don't depend on call
 * order. ContentManifestLoad builds the tree in the caller's heap, and the find and collect
 * functions return pointers into it. Those pointers last as long as that heap, while the child
 * arrays must be released with ContentManifestFree.
 */
#include "Game/Content/ContentPack.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentTokens.h"
#include "Services/Crypt/Crypt.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Xml/XmlDoc.h"

#include <cstring>
#include <string>

namespace Content {

namespace {

const PackTypeDef PACK_TYPE_WSTRING_ELEMENT[] = {
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "ContentFileName", nullptr, 4, nullptr},
};

const PackTypeDef PACK_TYPE_MAP_TYPE_RECORD[] = {
    {PACK_DEF_WORD, "mapId", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_END, "MapTypeRecord", nullptr, 3, nullptr},
};

// Whether [ptr, ptr + size) lies inside [base, base + bytes).
bool Inside(const void* base, uint32_t bytes, const void* ptr, uint64_t size) {
    const auto b = reinterpret_cast<uintptr_t>(base);
    const auto p = reinterpret_cast<uintptr_t>(ptr);
    // Without this test the unsigned subtraction below would wrap to a huge offset.
    if (p < b)
        return false;
    const uint64_t offset = p - b;
    // Subtracting from bytes, not adding size to offset, keeps the test from overflowing. With
    // bytes 36 and offset 30, a size of 6 passes and 7 fails. An offset equal to bytes passes only
    // with size 0.
    return offset <= bytes && size <= bytes - offset;
}

// An array of count elements inside the chunk; no storage is fine only when empty.
bool ArrayInside(const void* base, uint32_t bytes, const void* data, uint32_t count, uint32_t elementBytes) {
    if (!count)
        return true;
    // The product is taken in 64 bits, since a corrupt count could wrap in 32: 0x10000000 elements
    // of 21 bytes would shrink to 0x50000000.
    return data && Inside(base, bytes, data, static_cast<uint64_t>(count) * elementBytes);
}

// A zero-terminated wide string wholly inside the chunk.
bool StringInside(const void* base, uint32_t bytes, const wchar* text) {
    if (!text || !Inside(base, bytes, text, 0))
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    const auto* end = static_cast<const uint8_t*>(base) + bytes;
    // Whole 2-byte units only, so an odd last byte is never read. Text starting right at the
    // chunk's end passes the size 0 test above but finds no terminator here and fails.
    for (; end - p >= 2; p += 2) {
        uint16_t unit;
        // Copied out because packed chunk data gives no promise of 2-byte alignment.
        std::memcpy(&unit, p, 2);
        if (!unit)
            return true;
    }
    return false;
}

// Appends the node itself before its descendants and goes on below nodes of other domains, so a
// match is found at whatever depth it sits.
void CollectDomain(const CManifestNode* node, uint32_t domain, TFArray<const CManifestNode*>* files) {
    if (node->domain == domain)
        files->Add(node);
    for (const CManifestNode* child : node->children)
        CollectDomain(child, domain, files);
}

// Builds the nodes for one element's children, recursing for each. On false the tree is left
// partly built, and the caller must free it from the root.
bool ReadNodes(Xml::CXmlNode* element, CManifestNode* parent, TempHeap* heap, uint32_t depth) {
    uint32_t index = 0;
    while (Xml::CXmlNode* child = element->FindNextChild(u"Namespace", &index)) {
        const wchar* domainText = child->GetAttributeValue(u"Domain", nullptr);
        const wchar* name = child->GetAttributeValue(u"Name", nullptr);
        uint32_t domain;
        if (!domainText || !name || !TokenTableFind(ContentGetScopeTable(), domainText, &domain) ||
            depth >= Xml::XML_MAX_DEPTH)
            return false;
        auto* node = static_cast<CManifestNode*>(TempHeapAllocAligned(heap, sizeof(CManifestNode), 8));
        // Heap memory is raw, so the node is constructed in place before its children array is
        // used.
        new (node) CManifestNode{};
        node->parent = parent;
        node->domain = domain;
        const uint32_t nameChars = StrLen(name);
        // The attribute text belongs to the XML document, which ContentManifestLoad destroys once
        // the tree is built, so the node needs its own copy.
        auto* nameCopy = static_cast<wchar*>(TempHeapAllocAligned(heap, (nameChars + 1) * sizeof(wchar), 2));
        std::memcpy(nameCopy, name, (nameChars + 1) * sizeof(wchar));
        node->name = {nameCopy, ContentHashName(nameCopy)};
        // A parent without a parent is the root, which has no name to prefix. So a top node "a"
        // keeps "a" as its full name, and its child "b" gets "a.b": 1 + 1 + 1 characters and the
        // terminator.
        if (parent->parent) {
            const uint32_t parentChars = StrLen(parent->fullName.str);
            auto* full = static_cast<wchar*>(
                TempHeapAllocAligned(heap, (parentChars + 1 + nameChars + 1) * sizeof(wchar), 2));
            std::memcpy(full, parent->fullName.str, parentChars * sizeof(wchar));
            full[parentChars] = u'.';
            std::memcpy(full + parentChars + 1, name, (nameChars + 1) * sizeof(wchar));
            node->fullName = {full, ContentHashName(full)};
        } else {
            node->fullName = node->name;
        }
        // Linked before the recursion, so that a failure further down still leaves this node's
        // array reachable for ContentManifestFree.
        parent->children.Add(node);
        if (!ReadNodes(child, node, heap, depth + 1))
            return false;
    }
    return true;
}

}  // namespace

// Sizes here are those in the file: 4 for the name, 1 for the byte and 8 for the array's count and
// pointer make 13. ContentPackEntry is 21 because both pointers widen to 8 bytes.
const PackTypeDef PACK_TYPE_CONTENT_ENTRY[] = {
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "unread", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ContentEntry", nullptr, 13, nullptr},
};

const PackTypeDef PACK_TYPE_CONTENT_MAIN[] = {
    {PACK_DEF_ARRAY, "manifest", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "entries", PACK_TYPE_CONTENT_ENTRY, 0, nullptr},
    {PACK_DEF_ARRAY, "fileNames", PACK_TYPE_WSTRING_ELEMENT, 0, nullptr},
    {PACK_DEF_END, "ContentMain", nullptr, 24, nullptr},
};

const PackTypeDef PACK_TYPE_MAP_TYPE_MAIN[] = {
    {PACK_DEF_ARRAY, "records", PACK_TYPE_MAP_TYPE_RECORD, 0, nullptr},
    {PACK_DEF_END, "MapTypeMain", nullptr, 8, nullptr},
};

bool ContentPackCheck(const void* chunk, uint32_t bytes, const wchar* packName) {
    if (!chunk || bytes < sizeof(ContentPackMain)) {
        LogPrintf(LOG_ERROR, u"Content: Pack '%s' has no room for its header", packName);
        return false;
    }
    ContentPackMain main;
    std::memcpy(&main, chunk, sizeof(main));
    // All three tables are checked before the loops below, which index entries and file names by
    // these counts.
    if (!ArrayInside(chunk, bytes, main.manifest.data, main.manifest.count, 1) ||
        !ArrayInside(chunk, bytes, main.entries.data, main.entries.count, sizeof(ContentPackEntry)) ||
        !ArrayInside(chunk, bytes, main.fileNames.data, main.fileNames.count, sizeof(ContentPackFileName))) {
        LogPrintf(LOG_ERROR, u"Content: Pack '%s' has a table outside its data", packName);
        return false;
    }
    for (uint32_t i = 0; i < main.entries.count; ++i) {
        ContentPackEntry entry;
        std::memcpy(&entry, reinterpret_cast<const uint8_t*>(main.entries.data) + i * sizeof(entry), sizeof(entry));
        if (!StringInside(chunk, bytes, entry.name) ||
            !ArrayInside(chunk, bytes, entry.data.data, entry.data.count, 1)) {
            LogPrintf(LOG_ERROR, u"Content: Pack '%s' entry %u lies outside its data", packName, i);
            return false;
        }
    }
    for (uint32_t i = 0; i < main.fileNames.count; ++i) {
        ContentPackFileName name;
        std::memcpy(&name, reinterpret_cast<const uint8_t*>(main.fileNames.data) + i * sizeof(name), sizeof(name));
        // A file name may be null, whereas a null entry name fails the check above.
        if (name.name && !StringInside(chunk, bytes, name.name)) {
            LogPrintf(LOG_ERROR, u"Content: Pack '%s' file name %u lies outside its data", packName, i);
            return false;
        }
    }
    return true;
}

// The records hold no pointers, so the array's range is all there is to check. Failure is reported
// by the result alone, without a log line.
bool ContentMapTypeCheck(const void* chunk, uint32_t bytes) {
    if (!chunk || bytes < sizeof(MapTypeMain))
        return false;
    MapTypeMain main;
    std::memcpy(&main, chunk, sizeof(main));
    return ArrayInside(chunk, bytes, main.records.data, main.records.count, sizeof(MapTypeRecord));
}

void ContentPackDecipher(const uint8_t* key, uint32_t keyBytes, uint32_t bytes, const void* data,
                         TFArray<uint8_t>* out) {
    // Sized before the cipher writes into it. Zero bytes leave out empty and skip the cipher. The
    // input must not lie in out, whose storage may move here.
    out->SetCount(bytes);
    Crypt::CKeyRc4 rc4;
    rc4.SetKey(keyBytes, key);
    if (bytes)
        rc4.Process(out->Ptr(), bytes, data);
}

const wchar* ContentPackCopyName(const wchar* name, TempHeap* heap) {
    const std::u16string text = NPackFile::PackReadString(name);
    const uint32_t chars = static_cast<uint32_t>(text.size()) + 1;
    auto* copy = static_cast<wchar*>(TempHeapAllocAligned(heap, chars * sizeof(wchar), 2));
    std::memcpy(copy, text.c_str(), chars * sizeof(wchar));
    return copy;
}

const wchar* ContentPackEntryName(const wchar* stored, const uint8_t* key, uint32_t keyBytes, TempHeap* heap) {
    const wchar* name = ContentPackCopyName(stored, heap);
    const uint32_t chars = StrLen(name);
    if (!chars || name[0] != CONTENT_NAME_CIPHER_MARK)
        return name;
    // Leaves at least two enciphered units after the mark and the escape character.
    if (chars <= 3) {
        LogPrintf(LOG_ERROR, u"Content: Enciphered entry name too short (strChars > 3); entry skipped");
        return nullptr;
    }
    if (!key) {
        LogPrintf(LOG_ERROR, u"Content: Enciphered entry name without a key; entry skipped");
        return nullptr;
    }
    const wchar escape = name[1];
    const uint32_t units = chars - 2;
    TFArray<uint8_t> cipher;
    cipher.SetCount(units * 2);
    for (uint32_t i = 0; i < units; ++i) {
        // A zero unit in the ciphertext would have ended the stored string early, so it is stored
        // as the escape character and turned back here. A 6-character name gives 4 units, or 8
        // bytes to decipher.
        const wchar unit = name[2 + i] == escape ? 0 : name[2 + i];
        std::memcpy(cipher.Ptr() + 2 * i, &unit, 2);
    }
    TFArray<uint8_t> plain;
    ContentPackDecipher(key, keyBytes, units * 2, cipher.Ptr(), &plain);
    auto* copy = static_cast<wchar*>(TempHeapAllocAligned(heap, (units + 1) * sizeof(wchar), 2));
    std::memcpy(copy, plain.Ptr(), units * 2);
    copy[units] = 0;
    return copy;
}

CManifestNode* ContentManifestLoad(uint32_t bytes, const void* data, TempHeap* heap) {
    TFArray<uint8_t> copy;
    // The parser gets a private copy, so the caller's const data can't be changed by it.
    copy.AddArray(static_cast<const uint8_t*>(data), bytes);
    Xml::CXmlNode* doc = bytes ? XmlParse(bytes, copy.Ptr()) : nullptr;
    CManifestNode* root = nullptr;
    if (doc && !StrCmp(doc->GetName(), u"Manifest")) {
        root = static_cast<CManifestNode*>(TempHeapAllocAligned(heap, sizeof(CManifestNode), 8));
        new (root) CManifestNode{};
        root->domain = MANIFEST_DOMAIN_NONE;
        if (!ReadNodes(doc, root, heap, 0)) {
            ContentManifestFree(root);
            root = nullptr;
        }
    }
    XmlDestroy(doc);
    if (!root)
        LogPrintf(LOG_ERROR, u"Failed to load content manifest: '%s'", u"(null)");
    return root;
}

void ContentManifestFree(CManifestNode* root) {
    if (!root)
        return;
    for (CManifestNode* child : root->children)
        ContentManifestFree(child);
    // Nodes are never deleted one by one, so the array's destructor is called by hand, children
    // first because the loop reads this array. No node may be used afterwards.
    root->children.~TFArray();
}

void ContentManifestCommonFiles(const CManifestNode* root, TFArray<const CManifestNode*>* files) {
    CollectDomain(root, MANIFEST_DOMAIN_SYSTEM, files);
    CollectDomain(root, MANIFEST_DOMAIN_COMMON, files);
}

// Walks one dotted component per level, taking the first child that matches. For "a.b", "a" is
// sought under the root and "b" under that node. A component without a match ends the walk with
// null.
const CManifestNode* ContentManifestFind(const CManifestNode* root, const wchar* path) {
    const CManifestNode* node = root;
    const wchar* p = path;
    while (node && p && *p) {
        const wchar* end = p;
        while (*end && *end != u'.')
            ++end;
        const uint32_t chars = static_cast<uint32_t>(end - p);
        const CManifestNode* next = nullptr;
        for (const CManifestNode* child : node->children) {
            // Comparing lengths first keeps the component "map" from matching a child named
            // "map1".
            if (StrLen(child->name.str) == chars && !StrCmp(child->name.str, p, chars)) {
                next = child;
                break;
            }
        }
        node = next;
        p = *end ? end + 1 : end;
    }
    // A null or empty path never leaves the root, which doesn't count as a find.
    return node == root ? nullptr : node;
}

void ContentManifestMapFiles(const CManifestNode* node, TFArray<const CManifestNode*>* files) {
    if (!node || node->domain != MANIFEST_DOMAIN_MAP)
        return;
    const CManifestNode* ancestors[7];
    uint32_t count = 0;
    // Testing up->parent keeps the root out. Without a World above, the walk ends below the root
    // or after the nearest 7, the array's size.
    for (const CManifestNode* up = node->parent; up && up->parent && count < 7; up = up->parent) {
        ancestors[count++] = up;
        if (up->domain == MANIFEST_DOMAIN_WORLD)
            break;
    }
    // Ancestors were gathered from the map upwards, so they are emptied backwards: for a World
    // "a", Region "a.b" and Map "a.b.c", the array holds b, a and the files come out a, b, c.
    while (count)
        files->Add(ancestors[--count]);
    files->Add(node);
    // Direct children only; deeper descendants are not added.
    for (const CManifestNode* child : node->children)
        files->Add(child);
}

}  // namespace Content
