#pragma once
// What the two XML targets check on a parsed document.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Xml/XmlDoc.h"

#include <cstdio>
#include <string>

namespace XmlFuzz {

using Xml::CXmlNode;

inline std::u16string S(const wchar* text) {
    return text ? std::u16string(text) : u"(null)";
}

// The whole tree in one line: name, attributes, value, children.
inline std::u16string Dump(CXmlNode* node) {
    std::u16string out = S(node->GetName());
    for (uint32_t i = 0; i < node->GetAttributeCount(); ++i) {
        const wchar* name;
        const wchar* value;
        node->GetAttribute(i, &name, &value);
        out += u" " + S(name) + u"=" + S(value);
    }
    if (node->GetValue())
        out += u" (" + S(node->GetValue()) + u")";
    if (node->GetChildCount()) {
        out += u" {";
        for (uint32_t i = 0; i < node->GetChildCount(); ++i)
            out += (i ? u", " : u"") + Dump(node->GetChild(i));
        out += u"}";
    }
    return out;
}

// A name that XML text can hold as it stands.
inline bool PlainName(const wchar* name) {
    if (!name || !name[0] || (name[0] >= u'0' && name[0] <= u'9') || name[0] == u'-' || name[0] == u'.')
        return false;
    for (; *name; ++name) {
        const wchar c = *name;
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
              c == u'-' || c == u'.' || c == u':'))
            return false;
    }
    return true;
}

// Every element and attribute name is plain: text writes names as they
// are, so only such a tree can be read back from its text.
inline bool PlainNames(CXmlNode* node) {
    if (!PlainName(node->GetName()))
        return false;
    for (uint32_t i = 0; i < node->GetAttributeCount(); ++i) {
        const wchar* name;
        const wchar* value;
        node->GetAttribute(i, &name, &value);
        if (!PlainName(name))
            return false;
    }
    for (uint32_t i = 0; i < node->GetChildCount(); ++i) {
        if (!PlainNames(node->GetChild(i)))
            return false;
    }
    return true;
}

inline CXmlNode* Parse(const uint8_t* data, size_t size) {
    FuzzBytes copy(data, data + size);
    copy.push_back(0);
    return XmlParse(static_cast<uint32_t>(size), copy.data());
}

// Writes the document both ways, reads each back, and edits it. A document
// read from binary XML comes back exactly from its binary form.
inline void Exercise(CXmlNode* doc, bool exactBinary) {
    const std::u16string dump = Dump(doc);
    TFArray<uint8_t> binary;
    doc->WriteBinary(&binary);
    CXmlNode* again = Parse(binary.Ptr(), binary.Count());
    FUZZ_CHECK(again);
    if (exactBinary)
        FUZZ_CHECK(Dump(again) == dump);
    XmlDestroy(again);

    TFArray<uint8_t> text;
    doc->WriteText(&text, 2, 3, true);
    FUZZ_CHECK(text.Count() && text[text.Count() - 1] == 0);
    CXmlNode* fromText = Parse(text.Ptr(), text.Count() - 1);
    if (!fromText && PlainNames(doc)) {
        fprintf(stderr, "The document's own text does not parse:\n%s\n", reinterpret_cast<const char*>(text.Ptr()));
        FUZZ_CHECK(fromText);
    }
    XmlDestroy(fromText);

    // Edits on what was read.
    doc->SetAttribute(u"touched", u"%d", 1);
    if (doc->GetChildCount()) {
        CXmlNode* child = doc->GetChild(0);
        (void)doc->FindChild(child->GetName() ? child->GetName() : u"x");
        uint32_t index = 0;
        (void)doc->FindNextChild(child->GetName() ? child->GetName() : u"x", &index);
        doc->MoveChild(0, doc, doc->GetChildCount() - 1);
        child->SetValue(u"edited");
        child->RemoveAttribute(u"touched");
        doc->RemoveChildAt(0);
    }
    doc->InsertChild(u"added", 0);
}

}  // namespace XmlFuzz
