/*
 * Loads a whole model or animation file in one read through the rig's file reader, and frees it on
 * Close or destruction. The reader lives only inside Open, and isOpen is true only while a file is
 * loaded.
 */
#include "Library/Graphics/Rig/RigFile.h"

#include "Console/OS.h"
#include "Library/Graphics/Rig/Rig.h"
#include "ModelRuntime/EntryPoints.h"
#include "ModelRuntime/File.h"

RigFile::~RigFile() {
    if (isOpen) {
        Close();
    }
}

bool RigFile::Open(const char* name) {
    fileName = name;
    Rig* rig = Rig::Instance();
    const String path = rig->GetDataPath(name);
    rigFileReader = rig->CreateRigFileReader("RigFile", 47, path.CStr());
    if (!rigFileReader) {
        return false;
    }
    // The reader is closed whatever the read returned; a failed read leaves isOpen false.
    rigFile = RigReadEntireFileFromReader(rigFileReader);
    rigFileReader->CloseFileReaderCallback("RigFile", 56, rigFileReader);
    rigFileReader = nullptr;
    isOpen = rigFile != nullptr;
    return isOpen;
}

void RigFile::Close() {
    if (rigFileReader) {
        rigFileReader->CloseFileReaderCallback("RigFile", 97, rigFileReader);
        rigFileReader = nullptr;
    }
    RigFreeFile(rigFile);
    rigFile = nullptr;
    isOpen = false;
}

int RigFile::GetSectionCount() const { return rigFile ? rigFile->SectionCount : 0; }

void RigFile::DumpSectionInfo() const {
    for (int i = 0; i < GetSectionCount(); ++i) {
        OSReport("%d -> %s\n", i, RigGetStandardSectionName(i));
    }
}
