/*
 * Walks binary XML records in place. BinaryXmlNode is a bounds-checked view whose constructor
 * decides validity once; an invalid node answers 0, "" or another invalid node, so chains of
 * GetFirstChild and GetNextSibling need no checks between steps. BinaryXml owns the buffer that
 * Read fills and hands out nodes pointing into it, so nodes must be taken again after a later
 * Read. Test prints the tree depth first, limited in depth and by a record budget.
 */
#include "Library/Xml/BinaryXml.h"

#include <cstring>

#include "Console/OS.h"
#include "Library/Base/String.h"
#include "Library/Debug/Debug.h"
#include "Library/File/File.h"
#include "Library/File/MemFile.h"
#include "Library/Util/ByteOrder.h"

namespace {

enum Field {
    FIELD_NAME = 0,
    FIELD_VALUE = 2,
    FIELD_CHILDREN = 4,
    FIELD_ATTRIBUTES = 6,
    FIELD_NEXT = 8,
};

}  // namespace

BinaryXmlNode::BinaryXmlNode(const unsigned char* data, int dataLength, int recordOffset)
    : buffer(data), length(dataLength), offset(recordOffset) {
    // The record's 12 bytes must lie inside the buffer before its attribute count can be read from
    // them.
    if (!buffer || offset < 0 || offset > length - RECORD_SIZE) {
        return;
    }
    const int attributes = LoadBE16(buffer + offset + FIELD_ATTRIBUTES);
    // The attribute records must fit as well: with length 40, a record at 28 with one attribute
    // needs 28 + 12 + 4 = 44 bytes and is invalid.
    valid = offset + RECORD_SIZE + attributes * ATTRIBUTE_SIZE <= length;
}

uint16_t BinaryXmlNode::Field(int fieldOffset) const { return valid ? LoadBE16(buffer + offset + fieldOffset) : 0; }

const char* BinaryXmlNode::TextAt(int relativeOffset) const {
    if (!valid) {
        return "";
    }
    const int start = offset + relativeOffset;
    if (start >= length) {
        return "";
    }
    // The text is returned only when a zero byte lies between start and the buffer's end, so a
    // caller's string read stops inside the buffer.
    const void* end = std::memchr(buffer + start, '\0', static_cast<size_t>(length - start));
    return end ? reinterpret_cast<const char*>(buffer + start) : "";
}

int BinaryXmlNode::GetNumChildren() const { return Field(FIELD_CHILDREN); }

int BinaryXmlNode::GetNumAttributes() const { return Field(FIELD_ATTRIBUTES); }

BinaryXmlNode BinaryXmlNode::GetFirstChild() const {
    if (!valid) {
        return BinaryXmlNode();
    }
    // The first child follows this node's attribute records, so a node at offset 0 with two
    // attributes has its first child at 12 + 2 * 4 = 20.
    return BinaryXmlNode(buffer, length, offset + RECORD_SIZE + GetNumAttributes() * ATTRIBUTE_SIZE);
}

BinaryXmlNode BinaryXmlNode::GetNextSibling() const {
    if (!valid) {
        return BinaryXmlNode();
    }
    return BinaryXmlNode(buffer, length, offset + Field(FIELD_NEXT));
}

BinaryXmlNode BinaryXmlNode::GetChild(int index) const {
    if (!valid || index < 0 || index >= GetNumChildren()) {
        return BinaryXmlNode();
    }
    BinaryXmlNode child = GetFirstChild();
    // Siblings are walked one by one; a step that leaves the buffer ends the walk, and that
    // invalid node is returned.
    for (int i = 0; i < index && child.IsValid(); ++i) {
        child = child.GetNextSibling();
    }
    return child;
}

BinaryXmlAttribute BinaryXmlNode::GetAttribute(int index) const {
    if (!valid || index < 0 || index >= GetNumAttributes()) {
        return {0, 0};
    }
    const unsigned char* record = buffer + offset + RECORD_SIZE + index * ATTRIBUTE_SIZE;
    return {LoadBE16(record), LoadBE16(record + 2)};
}

const char* BinaryXmlNode::GetAttributeName(int index) const {
    if (!valid || index < 0 || index >= GetNumAttributes()) {
        return "";
    }
    return TextAt(GetAttribute(index).nameOffset);
}

const char* BinaryXmlNode::GetAttributeValue(int index) const {
    if (!valid || index < 0 || index >= GetNumAttributes()) {
        return "";
    }
    return TextAt(GetAttribute(index).valueOffset);
}

const char* BinaryXmlNode::GetNodeName() const { return TextAt(Field(FIELD_NAME)); }

const char* BinaryXmlNode::GetValue() const { return TextAt(Field(FIELD_VALUE)); }

bool BinaryXmlNode::HasAttribute(const char* name) const {
    if (!name) {
        return false;
    }
    for (int i = 0; i < GetNumAttributes(); ++i) {
        if (std::strcmp(GetAttributeName(i), name) == 0) {
            return true;
        }
    }
    return false;
}

const char* BinaryXmlNode::GetAttributeValue(const char* name) const {
    if (!name) {
        return "";
    }
    for (int i = 0; i < GetNumAttributes(); ++i) {
        if (std::strcmp(GetAttributeName(i), name) == 0) {
            return GetAttributeValue(i);
        }
    }
    return "";
}

int BinaryXmlNode::GetAttributeValueInt(const char* name) const { return String(GetAttributeValue(name)).ParseInt(); }

// ---- BinaryXml --------------------------------------------------------------

BinaryXml::~BinaryXml() { delete[] buffer; }

bool BinaryXml::Read(File* file) {
    // The old buffer is freed first, so a failed read leaves the object empty.
    delete[] buffer;
    buffer = nullptr;
    length = 0;
    if (!file) {
        return false;
    }
    const unsigned int size = file->Length();
    if (size > MemFile::MAX_LENGTH) {
        Error("BinaryXml::Read: %u bytes cannot be held", size);
        return false;
    }
    // At least one byte is allocated, so buffer is non-null even for an empty file; a length of 0
    // then makes the root invalid.
    buffer = new unsigned char[size > 0 ? size : 1];
    const unsigned int got = file->Read(buffer, size);
    if (got < size) {
        Error("BinaryXml::Read: read only %u of %u bytes", got, size);
        delete[] buffer;
        buffer = nullptr;
        return false;
    }
    length = static_cast<int>(size);
    return true;
}

void BinaryXml::PrintNode(const BinaryXmlNode* node) const {
    if (!node) {
        return;
    }
    OSReport("node name: %s\n", node->GetNodeName());
    OSReport("num children: %d\n", node->GetNumChildren());
    OSReport("num attributes: %d\n", node->GetNumAttributes());
    for (int i = 0; i < node->GetNumAttributes(); ++i) {
        const BinaryXmlAttribute attribute = node->GetAttribute(i);
        OSReport("  attr%d name: (%d) %s\n", i, attribute.nameOffset, node->GetAttributeName(i));
        OSReport("  attr%d value: (%d) %s\n", i, attribute.valueOffset, node->GetAttributeValue(i));
    }
}

void BinaryXml::Test(const BinaryXmlNode* node) {
    const BinaryXmlNode start = node ? *node : GetRoot();
    // A well-formed tree has at most this many records.
    int budget = length / BinaryXmlNode::RECORD_SIZE;
    TestNode(start, 0, budget);
}

void BinaryXml::TestNode(const BinaryXmlNode& node, int depth, int& budget) {
    // The budget is passed by reference and shared by the whole walk, so records reached more than
    // once through their offsets are visited no more than length / 12 times in total.
    if (!node.IsValid() || budget <= 0) {
        return;
    }
    --budget;
    PrintNode(&node);
    if (depth >= MAX_DEPTH) {
        Warning("BinaryXml::Test: nodes nested deeper than %d not shown", MAX_DEPTH);
        return;
    }
    BinaryXmlNode child = node.GetFirstChild();
    // child advances with the counter, so iteration i holds the i-th sibling; an invalid one ends
    // the walk over this node's remaining children.
    for (int i = 0; i < node.GetNumChildren() && budget > 0; ++i, child = child.GetNextSibling()) {
        if (!child.IsValid()) {
            Warning("BinaryXml::Test: child %d of %s lies outside the data", i, node.GetNodeName());
            return;
        }
        OSReport("child %d -> %x\n", i, static_cast<unsigned int>(child.GetOffset()));
        TestNode(child, depth + 1, budget);
    }
}
