/*
 * Typed lookups over one element of the parsed tree. Attributes and child elements are found by a
 * linear scan in stored order, and the first exact name match wins. The value readers fall back to
 * the caller's default only when no such attribute exists. Each node owns its children and
 * attributes, so deleting the root frees the whole tree.
 */
#include "Library/Xml/XmlNode.h"

#include <cstring>

XmlNode::XmlNode(const String& name) : nodeName(name) {}

// Each child's own destructor frees its subtree in turn, so deleting the root reaches every node
// and attribute below it.
XmlNode::~XmlNode() {
    for (XmlNode* child : nodes) {
        delete child;
    }
    for (XmlAttribute* attribute : attributes) {
        delete attribute;
    }
}

XmlAttribute* XmlNode::GetAttribute(const char* name) {
    // The non-const form reuses the const search and only casts the result back, so both forms
    // always find the same attribute.
    return const_cast<XmlAttribute*>(static_cast<const XmlNode*>(this)->GetAttribute(name));
}

const XmlAttribute* XmlNode::GetAttribute(const char* name) const {
    // A null name matches nothing instead of reaching strcmp.
    if (!name) {
        return nullptr;
    }
    for (const XmlAttribute* attribute : attributes) {
        if (std::strcmp(attribute->name, name) == 0) {
            return attribute;
        }
    }
    return nullptr;
}

bool XmlNode::HasAttribute(const char* name) const { return GetAttribute(name) != nullptr; }

String XmlNode::GetAttributeValue(const char* name, const char* defaultValue) const {
    const XmlAttribute* attribute = GetAttribute(name);
    // The default is converted only when no attribute matches; an attribute that is present wins
    // whatever its value.
    return attribute ? attribute->value : String(defaultValue);
}

int XmlNode::GetAttributeValueInt(const char* name, int defaultValue) const {
    const XmlAttribute* attribute = GetAttribute(name);
    return attribute ? attribute->value.ParseInt() : defaultValue;
}

bool XmlNode::GetAttributeValueBool(const char* name, bool defaultValue) const {
    const XmlAttribute* attribute = GetAttribute(name);
    return attribute ? attribute->value.ParseBool() : defaultValue;
}

float XmlNode::GetAttributeValueFloat(const char* name, float defaultValue) const {
    const XmlAttribute* attribute = GetAttribute(name);
    return attribute ? attribute->value.ParseFloat() : defaultValue;
}

XmlNode* XmlNode::GetChild(const char* name) {
    return const_cast<XmlNode*>(static_cast<const XmlNode*>(this)->GetChild(name));
}

const XmlNode* XmlNode::GetChild(const char* name) const {
    if (!name) {
        return nullptr;
    }
    for (const XmlNode* child : nodes) {
        if (std::strcmp(child->nodeName, name) == 0) {
            return child;
        }
    }
    return nullptr;
}

bool XmlNode::HasChild(const char* name) const { return GetChild(name) != nullptr; }

// A null name gives false, as the lookups above do.
bool XmlNode::HasName(const char* name) const { return name && std::strcmp(nodeName, name) == 0; }
