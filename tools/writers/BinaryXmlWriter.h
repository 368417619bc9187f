#pragma once
// Writer of the binary XML form: every node record first, in depth-first
// order (12 bytes and 4 a attribute, big-endian 16-bit fields), then every
// text, zero-terminated, with offsets counted from the record that names it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BinaryXmlWriter {
public:
    // A tree to write.
    struct Node {
        std::string name;
        std::string value;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::vector<Node> children;
    };

    static constexpr int RECORD_SIZE = 12;
    static constexpr int ATTRIBUTE_SIZE = 4;

    std::vector<uint8_t> Write(const Node& root);

    // The bytes of a node's record, its attributes and all its descendants'.
    static int RecordBytes(const Node& node);

private:
    uint16_t Text(const std::string& text, int recordOffset);
    void Emit(const Node& node, int offset, bool hasNext);

    std::vector<uint8_t> bytes;
};
