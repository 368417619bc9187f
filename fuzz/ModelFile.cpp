// Model files: a .rig file read whole through the reader entry the disc
// reader uses (magic block, header, sections stored or compressed, fix-ups,
// byte-swapping and pointer-size conversion of all four layouts), then, once
// accepted, every member of the tree reachable from its root and of its
// file_info (an older layout converted) read.

#include <cstdint>
#include <vector>

#include "ModelRuntime/File.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/Strings.h"
#include "fuzz/support/FuzzTarget.h"
#include "tests/support/RigFiles.h"

FUZZ_TARGET(ModelFile) {
    rig::ResetLog();
    rig::ResetAllocator();
    rig::ResetStrings();
    const std::vector<uint8_t> bytes(data, data + size);
    rig::file* file = LoadRig(bytes);
    if (!file) {
        return;
    }
    rig::variant root;
    rig::GetDataTreeFromFile(*file, &root);
    TreeComparison walk;
    walk.Objects(root.Type, root.Object, root.Type, root.Object, "root");
    if (rig::file_info* info = rig::GetFileInfo(*file)) {
        TreeComparison converted;
        converted.Objects(rig::FileInfoType, info, rig::FileInfoType, info, "file_info");
    }
    rig::FreeFile(file);
}
