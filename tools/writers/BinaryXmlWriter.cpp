/*
 * Flattens a node tree into the binary XML form in two passes: Write sizes the buffer to hold
 * every record and attribute, zeroed, so the texts appended later land after all records. Emit
 * then fills each record in place, appends its name, value and attribute texts, and recurses into
 * the children, whose subtrees sit back to back right after the parent's attributes.
 */
#include "tools/writers/BinaryXmlWriter.h"

#include "Library/Util/ByteOrder.h"

std::vector<uint8_t> BinaryXmlWriter::Write(const Node& root) {
    bytes.assign(static_cast<size_t>(RecordBytes(root)), 0);
    Emit(root, 0, false);
    return bytes;
}

int BinaryXmlWriter::RecordBytes(const Node& node) {
    int total = RECORD_SIZE + ATTRIBUTE_SIZE * static_cast<int>(node.attributes.size());
    for (const Node& child : node.children) {
        total += RecordBytes(child);
    }
    return total;
}

uint16_t BinaryXmlWriter::Text(const std::string& text, int recordOffset) {
    const int at = static_cast<int>(bytes.size());
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return static_cast<uint16_t>(at - recordOffset);
}

void BinaryXmlWriter::Emit(const Node& node, int offset, bool hasNext) {
    StoreBE16(&bytes[static_cast<size_t>(offset) + 4], static_cast<uint16_t>(node.children.size()));
    StoreBE16(&bytes[static_cast<size_t>(offset) + 6], static_cast<uint16_t>(node.attributes.size()));
    // The next-sibling field is the node's whole subtree size, or 0 for the last child: a root
    // with one attribute and two leaf children spans 40 bytes, its first child sits at 16 and
    // stores 12.
    StoreBE16(&bytes[static_cast<size_t>(offset) + 8], static_cast<uint16_t>(hasNext ? RecordBytes(node) : 0));
    const uint16_t name = Text(node.name, offset);
    const uint16_t value = Text(node.value, offset);
    StoreBE16(&bytes[static_cast<size_t>(offset)], name);
    StoreBE16(&bytes[static_cast<size_t>(offset) + 2], value);
    int at = offset + RECORD_SIZE;
    for (const auto& attribute : node.attributes) {
        const uint16_t attributeName = Text(attribute.first, offset);
        const uint16_t attributeValue = Text(attribute.second, offset);
        StoreBE16(&bytes[static_cast<size_t>(at)], attributeName);
        StoreBE16(&bytes[static_cast<size_t>(at) + 2], attributeValue);
        at += ATTRIBUTE_SIZE;
    }
    for (size_t i = 0; i < node.children.size(); ++i) {
        Emit(node.children[i], at, i + 1 < node.children.size());
        at += RecordBytes(node.children[i]);
    }
}
