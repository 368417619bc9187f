// The binary XML form: read whole, then every node, attribute and text walked.

#include "Library/File/FileSystem.h"
#include "Library/File/MemFile.h"
#include "Library/Xml/BinaryXml.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(BinaryXml) {
    FuzzHost host;
    MemFile* file = FuzzHost::MemoryFile(data, size);
    BinaryXml xml;
    if (xml.Read(file)) {
        // Prints every node with its names, texts and attributes, depth first.
        xml.Test(nullptr);
        const BinaryXmlNode root = xml.GetRoot();
        root.GetAttributeValueInt("version");
        root.GetFirstChild().GetNextSibling().GetValue();
    }
    FileSystem::Close(file);
}
