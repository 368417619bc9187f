#pragma once
// The tree the XML reader builds: elements with their attributes, child
// elements and text. Lookups are linear, in document order, and compare names
// exactly (case included).

#include <vector>

#include "Library/Base/String.h"

class XmlAttribute {
public:
    XmlAttribute() = default;
    XmlAttribute(const String& attributeName, const String& attributeValue)
        : name(attributeName), value(attributeValue) {}

    String name;
    String value;
};

class XmlNode {
public:
    explicit XmlNode(const String& name);
    // Deletes the children (recursively) and the attributes.
    ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    // The first attribute of that name, or null.
    XmlAttribute* GetAttribute(const char* name);
    const XmlAttribute* GetAttribute(const char* name) const;
    bool HasAttribute(const char* name) const;
    // The value of the attribute, or the default when there is none.
    String GetAttributeValue(const char* name, const char* defaultValue) const;
    int GetAttributeValueInt(const char* name, int defaultValue) const;
    bool GetAttributeValueBool(const char* name, bool defaultValue) const;
    float GetAttributeValueFloat(const char* name, float defaultValue) const;

    // The first child element of that name, or null.
    XmlNode* GetChild(const char* name);
    const XmlNode* GetChild(const char* name) const;
    bool HasChild(const char* name) const;
    bool HasName(const char* name) const;

    String nodeName;
    std::vector<XmlNode*> nodes;            // child elements, owned
    std::vector<XmlAttribute*> attributes;  // owned
    String value;                           // all text between the element's tags
};
