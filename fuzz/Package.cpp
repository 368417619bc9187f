// Packages: the directory read when mounting, then every member opened and
// read whole (plain members and zlib streams), from the disc and from memory.

#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(Package) {
    FuzzHost host;
    host.WriteDisc("fuzz.dat", data, size);
    FileSystem* files = FileSystem::Instance();
    for (FileSystem::DataFileLoadMode mode : {FileSystem::LOAD_DATAFILE_NORMAL, FileSystem::LOAD_DATAFILE_MEM2}) {
        files->AddDataFile("fuzz.dat", mode);
        for (int i = 0; i < files->GetDataFileCount(); ++i) {
            FileSystem::DataFileInfo* info = files->GetDataFileInfo(i);
            for (const FileSystem::DirectoryEntry& entry : info->directoryEntries) {
                File* member = files->OpenFromDataFile(info, &entry, "rb", FileSystem::OPEN_STANDARD);
                if (!member) {
                    continue;
                }
                unsigned char piece[4096];
                while (member->Read(piece, sizeof(piece)) > 0) {
                }
                FileSystem::Close(member);
            }
        }
        files->RemoveDataFile("fuzz.dat");
    }
}
