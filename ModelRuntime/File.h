#pragma once
// Loading .rig files: the header and section table, the sections (stored or
// compressed), the pointer fix-ups and the byte-swapping of mixed objects,
// files with the other pointer size or byte order, and the root handed out as
// a file_info (converted once when the file has an older layout).
//
// Everything read from a file is checked before it is used: the header and
// table sizes, each section's regions, every fix-up and marshalling record,
// every type definition, and at the end of ReadEntireFileFromReader the whole
// object tree reachable from the root (every object, array and text inside a
// loaded section, every type a checked definition). Callers of the partial
// steps (ReadPartialFileFromReader, ReadFileSection, the fix-up phases) call
// ValidateFileTree before they read the tree.

#include <cstdint>

#include "ModelRuntime/DataType.h"
#include "ModelRuntime/FileFormat.h"

namespace rig {

struct file_reader;
struct file_info;

struct file {
    bool IsByteReversed;                     // the file's byte order differs from this host's
    rig_file_header* Header;                 // the header block as read, host order, owned
    rig_file_magic_value* SourceMagicValue;  // normalised
    int32_t SectionCount;
    void** Sections;         // null when not loaded (or empty)
    bool* Marshalled;        // mixed objects are in host order
    bool* IsUserMemory;      // the buffer is the caller's and is not freed
    void* ConversionBuffer;  // the converted root tree, owned, or null
};

file* ReadEntireFile(const char* fileName);
file* ReadEntireFileFromReader(file_reader& reader);
// Magic block and header only; every section unloaded.
file* ReadPartialFileFromReader(file_reader& reader);
bool ReadFileSection(file_reader& reader, file& file, int32_t sectionIndex);
// Into caller memory of at least ExpandedDataSize bytes, aligned as the
// section requires.
bool ReadFileSectionInPlace(file_reader& reader, file& file, int32_t sectionIndex, void* memory);

bool LoadFixupArray(file_reader& reader, const rig_section& section, bool isByteReversed, rig_pointer_fixup** array);
bool LoadMarshallingArray(file_reader& reader, const rig_section& section, bool isByteReversed,
                          rig_mixed_marshalling_fixup** array);
// Frees an array of either kind (null is ignored).
void FreeFixupArray(void* array);

// Fix-ups of one section; both check every record against the file first.
bool FixupFileSectionPhase1(file& file, int32_t sectionIndex, const rig_pointer_fixup* fixups);
bool FixupFileSectionPhase2(file_reader& reader, file& file, int32_t sectionIndex, const rig_pointer_fixup* fixups);

void FreeFileSection(file& file, int32_t sectionIndex);
void FreeAllFileSections(file& file);
void FreeFile(file* file);  // null is ignored

// (root type, root object); (null, null) when the root references do not
// lie in the file.
void GetDataTreeFromFile(const file& file, variant* result);
// The root as a file_info: the root itself when the file carries the current
// type tag, otherwise a converted tree kept in the file (made once).
file_info* GetFileInfo(file& file);

// Checks the root references and the object tree reachable from the root.
bool ValidateFileTree(const file& file);

}  // namespace rig
