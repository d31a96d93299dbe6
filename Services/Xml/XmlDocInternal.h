#pragma once
// What the document, the text reader and writer and the binary reader and
// writer share.

#include "Services/Xml/XmlDoc.h"

namespace Xml {

// Parses XML text into the document, which has no root yet; false on
// failure (logged when an element fails, not when the prolog does).
bool XmlTextParse(CXmlDoc* doc, uint32_t bytes, const uint8_t* data);
// Appends the subtree as text and keeps the array zero-terminated.
void XmlTextWrite(const CXmlNode* root, TFArray<uint8_t>* bytes, uint32_t indentStep, uint32_t attributesPerLine,
                  bool spaceBeforeSlash);

enum EXmlBinaryKind : uint32_t {
    XML_BINARY_NONE = 0,     // XML text
    XML_BINARY_NATIVE = 1,   // "bxm2"
    XML_BINARY_SWAPPED = 2,  // "2mxb": the other byte order
};
uint32_t XmlBinaryKind(uint32_t bytes, const uint8_t* data);
// Converts an image of the other byte order to this machine's, in place.
void XmlBinarySwap(uint32_t bytes, uint8_t* data);
// Reads binary XML of this byte order into the document, which has no root
// yet; false on failure (logged unless the header is bad).
bool XmlBinaryRead(CXmlDoc* doc, uint32_t bytes, const uint8_t* data);
void XmlBinaryWrite(const CXmlNode* root, TFArray<uint8_t>* bytes);

}  // namespace Xml
