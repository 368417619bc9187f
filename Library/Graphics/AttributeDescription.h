#pragma once
// What one vertex attribute is (usage, component type and count, fixed-point
// fraction bits) and where it lies (buffer, byte offset, stride).

enum AttributeUsage {
    ATTRIBUTEUSAGE_NONE = 0,
    ATTRIBUTEUSAGE_INDEX = 1,
    ATTRIBUTEUSAGE_POSITION = 2,
    ATTRIBUTEUSAGE_NORMAL = 3,
    ATTRIBUTEUSAGE_TEXTURE = 4,
    ATTRIBUTEUSAGE_COLOR = 5,
};

// A colour is one ATTRIBUTETYPE_U32 component, red in the most significant byte.
enum AttributeType {
    ATTRIBUTETYPE_FLOAT = 0,
    ATTRIBUTETYPE_U8 = 1,
    ATTRIBUTETYPE_S8 = 2,
    ATTRIBUTETYPE_U16 = 3,
    ATTRIBUTETYPE_S16 = 4,
    ATTRIBUTETYPE_U32 = 5,
    ATTRIBUTETYPE_S32 = 6,
};

class AttributeDescription {
public:
    // Everything zero.
    AttributeDescription() = default;
    // Buffer 0, offset 0, the first of its usage; the stride is the attribute's own size.
    AttributeDescription(AttributeUsage attributeUsage, AttributeType attributeType, int componentCount,
                         int fractionBits)
        : usage(attributeUsage), type(attributeType), components(componentCount), frac(fractionBits) {
        stride = GetAttributeSize();
    }

    // Bytes of one component; 0 for an unknown type.
    static int GetSize(AttributeType type) {
        switch (type) {
            case ATTRIBUTETYPE_FLOAT: return 4;
            case ATTRIBUTETYPE_U8: return 1;
            case ATTRIBUTETYPE_S8: return 1;
            case ATTRIBUTETYPE_U16: return 2;
            case ATTRIBUTETYPE_S16: return 2;
            case ATTRIBUTETYPE_U32: return 4;
            case ATTRIBUTETYPE_S32: return 4;
        }
        return 0;
    }
    int GetComponentSize() const { return GetSize(type); }
    int GetAttributeSize() const { return components * GetComponentSize(); }

    // Usage, type, components, offset and stride; not the buffer, fraction bits or usage index.
    bool operator==(const AttributeDescription& other) const {
        return usage == other.usage && type == other.type && components == other.components &&
               startOffset == other.startOffset && stride == other.stride;
    }
    bool operator!=(const AttributeDescription& other) const { return !(*this == other); }

    AttributeUsage usage = ATTRIBUTEUSAGE_NONE;
    AttributeType type = ATTRIBUTETYPE_FLOAT;
    int components = 0;
    int bufferIndex = 0;  // which buffer of the vertex format holds it
    int startOffset = 0;  // bytes within one vertex of its buffer
    int stride = 0;       // bytes from one vertex to the next
    int frac = 0;         // fraction bits of fixed-point values
    int usageIndex = 0;   // attributes of the same usage before it
};
