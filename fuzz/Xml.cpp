// XML text: the whole document parsed into a tree, which is then walked.

#include "Library/File/MemFile.h"
#include "Library/Xml/XmlNode.h"
#include "Library/Xml/XmlParser.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

int Walk(const XmlNode* node) {
    int count = 1 + static_cast<int>(node->attributes.size());
    for (const XmlNode* child : node->nodes) {
        count += Walk(child);
    }
    return count;
}

}  // namespace

FUZZ_TARGET(Xml) {
    FuzzHost host;
    MemFile* file = FuzzHost::MemoryFile(data, size);
    XmlParser parser;
    XmlNode* root = parser.ParseFile(file, true);
    if (root) {
        Walk(root);
        root->GetAttributeValueInt("id", 0);
        root->GetChild("state");
        delete root;
    }
}
