#pragma once
// A pre-compiled binary form of an XML tree, walked in place. A node is a
// 12-byte record of big-endian 16-bit fields:
//
//     0 nodeNameOffset   the node's zero-terminated name, from the record
//     2 nodeValueOffset  the node's zero-terminated text, from the record
//     4 numChildren
//     6 numAttributes
//     8 nextNodeOffset   from this record to the next sibling's record
//    10 pad
//
// followed by numAttributes 4-byte records (nameOffset, valueOffset, both from
// the node's record) and then by the first child's record. The root is the
// start of the buffer.
//
// Every offset is checked against the buffer: a record that does not fit is an
// invalid node, and a text that does not end inside the buffer reads as "".

#include <cstdint>

class File;

struct BinaryXmlAttribute {
    uint16_t nameOffset;
    uint16_t valueOffset;
};

// A view of one node record; it does not own the buffer.
class BinaryXmlNode {
public:
    static constexpr int RECORD_SIZE = 12;
    static constexpr int ATTRIBUTE_SIZE = 4;

    BinaryXmlNode() = default;
    BinaryXmlNode(const unsigned char* buffer, int bufferLength, int recordOffset);

    // The whole record (with its attribute records) lies in the buffer.
    bool IsValid() const { return valid; }
    int GetOffset() const { return offset; }

    int GetNumChildren() const;
    // The record after this node's attribute records, and the one
    // nextNodeOffset away: invalid nodes when outside the buffer.
    BinaryXmlNode GetFirstChild() const;
    BinaryXmlNode GetNextSibling() const;
    // An invalid node when the index or the offsets lead outside the buffer.
    BinaryXmlNode GetChild(int index) const;
    int GetNumAttributes() const;
    // Both offsets 0 for an index outside the node.
    BinaryXmlAttribute GetAttribute(int index) const;
    // "" for an index outside the node.
    const char* GetAttributeName(int index) const;
    const char* GetAttributeValue(int index) const;
    const char* GetNodeName() const;
    const char* GetValue() const;
    bool HasAttribute(const char* name) const;
    // The first match, or "".
    const char* GetAttributeValue(const char* name) const;
    // 0 for a missing attribute.
    int GetAttributeValueInt(const char* name) const;

private:
    uint16_t Field(int fieldOffset) const;
    // The zero-terminated text at the offset from this record, or "".
    const char* TextAt(int relativeOffset) const;

    const unsigned char* buffer = nullptr;
    int length = 0;
    int offset = 0;
    bool valid = false;
};

class BinaryXml {
public:
    // Nodes deeper than this are not visited by Test.
    static constexpr int MAX_DEPTH = 64;

    BinaryXml() = default;
    ~BinaryXml();
    BinaryXml(const BinaryXml&) = delete;
    BinaryXml& operator=(const BinaryXml&) = delete;

    // Reads the file's whole length into the buffer; false when it could not.
    bool Read(File* file);
    BinaryXmlNode GetRoot() const { return BinaryXmlNode(buffer, length, 0); }

    // Prints the node's name, counts and attributes.
    void PrintNode(const BinaryXmlNode* node) const;
    // Prints the node (the root when null) and, for each child, its offset
    // and its own test, depth first. Records that overlap are visited at most
    // as often as distinct records fit in the buffer.
    void Test(const BinaryXmlNode* node);

private:
    void TestNode(const BinaryXmlNode& node, int depth, int& budget);

    unsigned char* buffer = nullptr;
    int length = 0;
};
