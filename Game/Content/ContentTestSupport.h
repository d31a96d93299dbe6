#pragma once
// Content files for tests: a document with a root Name and definition
// elements with attributes and child elements, written as binary XML.

#include "Core/Collections/Array.h"
#include "Services/Xml/XmlDoc.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace ContentTest {

using Attrs = std::initializer_list<std::pair<const wchar*, const wchar*>>;

class CFileWriter {
public:
    explicit CFileWriter(const wchar* ns, const wchar* rootName = u"Content") {
        m_doc = XmlCreate();
        m_doc->SetName(rootName);
        m_root = m_doc;
        if (ns)
            m_root->SetAttribute(u"Name", u"%s", ns);
    }
    ~CFileWriter() { XmlDestroy(m_doc); }
    CFileWriter(const CFileWriter&) = delete;
    CFileWriter& operator=(const CFileWriter&) = delete;

    static Xml::CXmlNode* Add(Xml::CXmlNode* parent, const wchar* name, Attrs attrs) {
        Xml::CXmlNode* node = parent->InsertChild(name, parent->GetChildCount());
        for (const auto& attr : attrs)
            node->SetAttribute(attr.first, u"%s", attr.second);
        return node;
    }
    Xml::CXmlNode* Def(const wchar* element, Attrs attrs) { return Add(m_root, element, attrs); }
    Xml::CXmlNode* Root() { return m_root; }

    std::vector<uint8_t> Bytes() const {
        TFArray<uint8_t> bytes;
        m_doc->WriteBinary(&bytes);
        return std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count());
    }

private:
    Xml::CXmlNode* m_doc;
    Xml::CXmlNode* m_root;
};

}  // namespace ContentTest
