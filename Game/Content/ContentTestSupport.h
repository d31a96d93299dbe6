/*
 * Builds content data in memory so that tests need no files on disk. CFileWriter assembles an XML
 * document and turns it into binary bytes; PackBuilder takes such bytes as entries, enciphers
 * names and data when it has a key, and writes the complete set of packs into a map keyed by
 * file-id path. The helpers between them do one step each: path, chunk file, cipher and stored
 * name. CPoolContext serves the other end, giving code that expects a content context lookups over
 * a single pool.
 */
#pragma once
// Content files for tests: a document with a root Name and definition
// elements with attributes and child elements, written as binary XML.

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPack.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Xml/XmlDoc.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ContentTest {

using Attrs = std::initializer_list<std::pair<const wchar*, const wchar*>>;

// Owns one XML document from construction to destruction. Nodes returned by Def, Add and Root are
// plain pointers into that document and must not be used after the writer is gone. Copying is
// disabled because two writers would destroy the same document.
class CFileWriter {
public:
    // A null ns leaves the root without a Name attribute, which lets a test build a document that
    // has no namespace name.
    explicit CFileWriter(const wchar* ns, const wchar* rootName = u"Content") {
        m_doc = XmlCreate();
        m_doc->SetName(rootName);
        // The object from XmlCreate is itself the root element, so both members point at one node,
        // and only m_doc is destroyed.
        m_root = m_doc;
        if (ns)
            m_root->SetAttribute(u"Name", u"%s", ns);
    }
    ~CFileWriter() { XmlDestroy(m_doc); }
    CFileWriter(const CFileWriter&) = delete;
    CFileWriter& operator=(const CFileWriter&) = delete;

    // Inserts at the index equal to the child count, so children keep the order of the calls. It
    // is static and takes the parent, so nested elements are made by passing in a node that Def or
    // Add returned. Values go through a "%s" format, so a percent sign in a value is kept as text.
    static Xml::CXmlNode* Add(Xml::CXmlNode* parent, const wchar* name, Attrs attrs) {
        Xml::CXmlNode* node = parent->InsertChild(name, parent->GetChildCount());
        for (const auto& attr : attrs)
            node->SetAttribute(attr.first, u"%s", attr.second);
        return node;
    }
    Xml::CXmlNode* Def(const wchar* element, Attrs attrs) { return Add(m_root, element, attrs); }
    Xml::CXmlNode* Root() { return m_root; }

    // Serialises the document as it stands now and copies the result out, so the bytes outlive the
    // writer. Elements added later need another call.
    std::vector<uint8_t> Bytes() const {
        TFArray<uint8_t> bytes;
        m_doc->WriteBinary(&bytes);
        return std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count());
    }

private:
    Xml::CXmlNode* m_doc;
    Xml::CXmlNode* m_root;
};

using Bytes = std::vector<uint8_t>;

// Gives the path under which a file id is looked up, or an empty string when no path can be made
// for the id.
inline std::u16string IdPath(uint32_t fileId) {
    wchar path[FILE_ID_PATH_CHARS];
    return FileMakeIdPath(fileId, path) ? std::u16string(path) : std::u16string();
}

// A packfile holding one 'Main' chunk, version 0.
inline Bytes WriteChunkFile(const PackTypeDef* type, const void* root) {
    // The pack object is only needed until its bytes are in the array. The root structure and all
    // it points to must stay alive for the length of this call, as the chunk is written from the
    // caller's memory.
    NPackFile::CPackFile* pack = PackFileCreate(PackChunkId("cntp"));
    pack->WriteChunk(Content::CONTENT_PACK_CHUNK, 0, type, root);
    TFArray<uint8_t> out;
    pack->Write(&out);
    // Comes after Write, since the pack may be gone once its reference is given up; the bytes are
    // by then in a separate array.
    pack->Release();
    return Bytes(out.Ptr(), out.Ptr() + out.Count());
}

using namespace Content;

// Returns the data unchanged for an empty key, so callers need not treat plain packs separately.
// Each call starts from the key anew, so names and entries are enciphered independently of each
// other.
inline Bytes Cipher(const Bytes& key, const Bytes& data) {
    if (key.empty())
        return data;
    TFArray<uint8_t> out;
    // Enciphers by running the decipher routine over plain data. This gives data the loader can
    // read as long as applying the routine twice restores the input.
    ContentPackDecipher(key.data(), static_cast<uint32_t>(key.size()), static_cast<uint32_t>(data.size()),
                        data.data(), &out);
    return Bytes(out.Ptr(), out.Ptr() + out.Count());
}

// The stored form of an entry name: plain, or the mark, an escape unit and
// the enciphered units with 0 written as the escape.
inline std::u16string StoredName(const Bytes& key, const std::u16string& name) {
    if (key.empty())
        return name;
    // The cipher works on bytes, so the name is handled as its raw UTF-16 memory, two bytes to a
    // unit and without the terminator.
    Bytes plain(name.size() * 2);
    std::memcpy(plain.data(), name.data(), plain.size());
    const Bytes cipher = Cipher(key, plain);
    std::u16string units(name.size(), 0);
    // Relies on the cipher returning as many bytes as it was given; a longer result would run past
    // the units.
    std::memcpy(units.data(), cipher.data(), cipher.size());
    // Finds the smallest nonzero unit that the enciphered name does not contain. A reader can then
    // turn each escape back into 0 without mistaking a real unit for it. For the units 3, 0, 1 the
    // value 1 is taken and 2 is free, so the stored name is the mark, 2, 3, 2, 1.
    char16_t escape = 1;
    while (std::find(units.begin(), units.end(), escape) != units.end())
        ++escape;
    // Entry names are passed on as null-terminated strings, so a 0 unit left in place would cut
    // the name short.
    for (char16_t& unit : units)
        unit = unit ? unit : escape;
    return std::u16string(1, CONTENT_NAME_CIPHER_MARK) + escape + units;
}

// Describes a set of packs in plain form; Write does the enciphering. Set the fields first, then
// call Write, which changes nothing here and can be called again after an edit.
struct PackBuilder {
    // Used as given for the manifest, the entry names and the entry data alike.
    Bytes key;  // the derived key, empty for plain packs
    Bytes manifest;
    std::map<std::u16string, Bytes> files;  // entries by plain name
    // Names written exactly as they stand, without passing through StoredName, each with empty
    // data. They let a test place a chosen stored form in the pack, even one that StoredName would
    // not produce.
    std::vector<std::u16string> extraStoredNames;
    // Stored as plain text even when a key is set.
    std::vector<std::u16string> fileNames = {u"icon.file"};

    // Writes the eight packs by file-id path: the first holds the manifest,
    // the file names and the entries, the others nothing.
    void Write(std::map<std::u16string, Bytes>& out) const {
        // All packs are written, also those with nothing in them, so that each file id in the
        // range has a file.
        for (uint32_t n = 0; n < CONTENT_PACK_COUNT; ++n) {
            std::vector<std::u16string> names;
            std::vector<Bytes> datas;
            if (n == 0) {
                // The map is sorted by plain name, so entries are stored in that order. With a key
                // set, the stored names need not be in sorted order.
                for (const auto& file : files) {
                    names.push_back(StoredName(key, file.first));
                    datas.push_back(Cipher(key, file.second));
                }
                // Each name gets a matching empty data item, because the two lists are paired by
                // index below.
                for (const auto& stored : extraStoredNames) {
                    names.push_back(stored);
                    datas.push_back({});
                }
            }
            // Built only after both lists are complete. The entries hold raw pointers to the
            // strings and bytes, and a further push_back could move them and leave those pointers
            // dangling.
            std::vector<ContentPackEntry> entries(names.size());
            for (size_t i = 0; i < names.size(); ++i)
                entries[i] = {names[i].c_str(), 0, {static_cast<uint32_t>(datas[i].size()), datas[i].data()}};
            std::vector<ContentPackFileName> fileNameRows;
            for (const auto& name : fileNames)
                fileNameRows.push_back({name.c_str()});
            // Held in a named variable because the main record below points into it until the
            // chunk has been written.
            const Bytes manifestBytes = n == 0 ? Cipher(key, manifest) : Bytes();
            // Everything here is a count with a borrowed pointer, valid until the end of this
            // pass. In the packs after the first, the file name count is forced to 0 although the
            // rows exist, so the pointer beside it is not meant to be read.
            ContentPackMain main = {
                {static_cast<uint32_t>(manifestBytes.size()), manifestBytes.data()},
                {static_cast<uint32_t>(entries.size()), entries.data()},
                {n == 0 ? static_cast<uint32_t>(fileNameRows.size()) : 0u, fileNameRows.data()},
            };
            // The result is a self-standing copy, so the locals above may go away. An entry
            // already in the map under the same path is replaced, while other files in it are
            // kept.
            out[IdPath(CONTENT_PACK_FIRST_FILE_ID + n)] = WriteChunkFile(PACK_TYPE_CONTENT_MAIN, &main);
        }
    }
};

// A content context over one pool, which it owns; lookups by name.
class CPoolContext : public Content::IContext {
public:
    // Takes over the pool: the caller must not delete it, and it must come from the allocator that
    // MemDelete releases to. Definitions returned by the lookups come from the pool, so they
    // should not be used after this context is destroyed.
    explicit CPoolContext(Content::CPool* pool) : m_pool(pool) {}
    ~CPoolContext() override { MemDelete(m_pool); }
    CPoolContext(const CPoolContext&) = delete;
    CPoolContext& operator=(const CPoolContext&) = delete;
    // Both lookups go straight to the pool and return what it returns; no other pool is tried.
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        return m_pool->FindByName(type, name);
    }
    const Content::IContentDef* FindByNameAnyType(const Content::NameKey& name) override {
        return m_pool->FindByNameAnyType(name);
    }

private:
    Content::CPool* m_pool;
};

}  // namespace ContentTest
