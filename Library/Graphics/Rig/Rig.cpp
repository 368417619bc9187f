/*
 * Bridges the model runtime to the program. Init installs file-reader, log and allocation
 * callbacks, and each runtime file open goes through CreateRigFileReader. Its heap record pairs
 * the runtime's reader with an open File, which the read callback seeks and reads and the close
 * callback closes and deletes. Allocations are booked on the program's heaps, with a hidden
 * back-pointer used to free them. The rest converts vertex member types and names, pixel formats
 * and texture paths between runtime and renderer forms, wraps the global animation clock in
 * Update, and prints file and model diagnostics.
 */
#include "Library/Graphics/Rig/Rig.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Console/OS.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/Rig/RigModelTemplate.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Platform/MemoryTracker.h"
#include "Library/Platform/Platform.h"
#include "ModelRuntime/EntryPoints.h"
#include "ModelRuntime/File.h"
#include "ModelRuntime/FileFormat.h"

namespace {

// The runtime's reader record followed by the program's file.
struct HostFileReader {
    // The close and read callbacks cast the reader pointer straight back to HostFileReader, which
    // only works while this member stays first.
    rig_file_reader reader;  // first: the runtime hands back this record's address
    File* file;
};

// Installed as the default open callback, so every file the runtime opens by name is read through
// the program's file system.
rig_file_reader* OurReaderOpen(const char* sourceFile, int32_t sourceLine, const char* fileName) {
    return Rig::Instance()->CreateRigFileReader(sourceFile, sourceLine, fileName);
}

// Undoes CreateRigFileReader: closes the file, then deletes the record allocated there.
void OurReaderClose(const char*, int32_t, rig_file_reader* reader) {
    HostFileReader* host = reinterpret_cast<HostFileReader*>(reader);
    FileSystem::Close(host->file);
    delete host;
}

int32_t OurReadAtMost(const char*, int32_t, rig_file_reader* reader, int32_t filePosition, int32_t byteCount,
                      void* destination) {
    File* file = reinterpret_cast<HostFileReader*>(reader)->file;
    // A negative position or a byte count of zero or less reads nothing and reports 0 bytes.
    if (filePosition < 0 || byteCount <= 0) {
        return 0;
    }
    // Seeks only when the file is not already at the position, so consecutive reads run without a
    // seek.
    if (file->Tell() != static_cast<unsigned int>(filePosition)) {
        file->Seek(filePosition, 0);
    }
    return file->Read(destination, byteCount);
}

void LogCallback(rig_log_message_type type, rig_log_message_origin origin, const char* sourceFile,
                 int32_t sourceLine, const char* message, void*) {
    OSReport("Rig %s(%d): %s (%s)\n  %s\n", sourceFile ? sourceFile : "", sourceLine,
             RigGetLogMessageTypeString(type), RigGetLogMessageOriginString(origin), message ? message : "");
}

// The raw block's address lies in the pointer-sized word before the address
// handed out. Blocks come from the program's heaps, booked under "Rig" with
// the runtime's own source tag; a block the heaps cannot hold gives null,
// which the runtime reports and refuses.
void* CustomAllocator(const char* sourceFile, int32_t sourceLine, int32_t alignment, int32_t size) {
    // An alignment of 0, 1 or a negative value means no alignment beyond what the heap gives.
    const uintptr_t align = alignment > 1 ? static_cast<uintptr_t>(alignment) : 1;
    // Extra room covers the worst alignment shift plus the back-pointer word. With size 100,
    // alignment 16 and 8-byte pointers the total is 124. The 64-bit sum is checked against the
    // 32-bit size the tracker takes, and a negative size is refused.
    const uint64_t total = static_cast<uint64_t>(size) + align + sizeof(void*);
    if (size < 0 || total > UINT32_MAX) {
        return nullptr;
    }
    // The group is ended before the null check, so a failed allocation does not leave the Rig
    // group open.
    BeginAllocGroup(ALLOCGROUP_RIG);
    unsigned char* raw = static_cast<unsigned char*>(MemoryTracker::Alloc(
        static_cast<uint32_t>(total), sourceFile, static_cast<uint32_t>(sourceLine), GetCurrentAllocGroup(), true));
    EndAllocGroup();
    if (!raw) {
        return nullptr;
    }
    const uintptr_t first = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
    // Rounds the first address after the back-pointer word up to the alignment. Example: raw
    // 0x1000, first 0x1008, aligned 0x1010, so the block starts 16 bytes in and still ends within
    // the 124 bytes.
    const uintptr_t aligned = (first + align - 1) / align * align;
    unsigned char* memory = raw + (aligned - reinterpret_cast<uintptr_t>(raw));
    // The raw address is copied byte-wise into the word just before the block, since that word
    // need not be pointer-aligned.
    std::memcpy(memory - sizeof(void*), &raw, sizeof(raw));
    return memory;
}

void CustomDeallocator(const char*, int32_t, void* memory) {
    if (!memory) {
        return;
    }
    unsigned char* raw;
    // Reads the back-pointer written by CustomAllocator; a null block is ignored.
    std::memcpy(&raw, static_cast<unsigned char*>(memory) - sizeof(void*), sizeof(raw));
    if (raw) {
        MemoryTracker::Free(raw, true);
    }
}

AttributeUsage UsageOfMember(const char* name) {
    if (!name) {
        return ATTRIBUTEUSAGE_NONE;
    }
    if (std::strcmp(name, "Position") == 0) {
        return ATTRIBUTEUSAGE_POSITION;
    }
    if (std::strcmp(name, "Normal") == 0) {
        return ATTRIBUTEUSAGE_NORMAL;
    }
    // Prefix matches, so numbered names such as TextureCoordinates0 and DiffuseColor1 are
    // recognised; any other name has no usage.
    if (std::strncmp(name, "TextureCoordinates", 18) == 0) {
        return ATTRIBUTEUSAGE_TEXTURE;
    }
    if (std::strncmp(name, "DiffuseColor", 12) == 0) {
        return ATTRIBUTEUSAGE_COLOR;
    }
    return ATTRIBUTEUSAGE_NONE;
}

AttributeType TypeOfMember(rig::member_type type) {
    switch (type) {
        case rig::Real32Member: return ATTRIBUTETYPE_FLOAT;
        case rig::Int8Member: return ATTRIBUTETYPE_S8;
        case rig::Int16Member: return ATTRIBUTETYPE_S16;
        // Normalised and plain 16-bit unsigned both become U16, so a NormalUInt16 member comes
        // back from MemberOfType as UInt16Member.
        case rig::UInt16Member:
        case rig::NormalUInt16Member: return ATTRIBUTETYPE_U16;
        case rig::Int32Member: return ATTRIBUTETYPE_S32;
        case rig::UInt32Member: return ATTRIBUTETYPE_U32;
        // UInt8 and every other member type map to U8.
        default: return ATTRIBUTETYPE_U8;
    }
}

rig::member_type MemberOfType(AttributeType type) {
    switch (type) {
        case ATTRIBUTETYPE_FLOAT: return rig::Real32Member;
        case ATTRIBUTETYPE_U8: return rig::UInt8Member;
        case ATTRIBUTETYPE_S8: return rig::Int8Member;
        case ATTRIBUTETYPE_U16: return rig::UInt16Member;
        case ATTRIBUTETYPE_S16: return rig::Int16Member;
        case ATTRIBUTETYPE_U32: return rig::UInt32Member;
        case ATTRIBUTETYPE_S32: return rig::Int32Member;
    }
    // Reached only for values outside the enumerators listed.
    return rig::UInt8Member;
}

// The fraction bits after "~f" in a member name; 0 without them.
int FractionOfMember(const char* name) {
    const char* marker = name ? std::strstr(name, "~f") : nullptr;
    if (!marker) {
        return 0;
    }
    char* end = nullptr;
    const long value = std::strtol(marker + 2, &end, 10);
    // Example: "Position~f12" gives 12. "~fx" has no digits and "~f40" is above 31, so both warn
    // and give 0.
    if (end == marker + 2 || value < 0 || value > 31) {
        OSReport("!!Warning!! Error parsing fraction info from '%s'!\n", name);
        return 0;
    }
    return static_cast<int>(value);
}

}  // namespace

Rig::~Rig() { Exit(); }

void Rig::Init() {
    if (initialized) {
        return;
    }
    // Init also resets maxTime and the clock, but only on the first call after construction or
    // Exit.
    maxTime = 3600.0f;
    currentTime = 0.0f;
    RigSetDefaultFileReaderOpenCallback(OurReaderOpen);
    rig_log_callback callback;
    callback.Function = LogCallback;
    callback.UserData = nullptr;
    RigSetLogCallback(&callback);
    RigSetAllocator(CustomAllocator, CustomDeallocator);
    initialized = true;
}

void Rig::Exit() {
    if (!initialized) {
        return;
    }
    // The flag is cleared before unloading, so a second Exit, including the one from the
    // destructor, returns at once.
    initialized = false;
    UnloadAll();
    FreeStl();
}

void Rig::Update(float seconds) {
    currentTime += seconds;
    // Subtracts maxTime at most once per call. Example: at 3599.5 plus 1.0 the clock becomes 0.5,
    // and every control clock is shifted by -3600.
    if (currentTime > maxTime) {
        currentTime -= maxTime;
        // Control clocks stay small enough for float precision.
        RigRecenterAllControlClocks(-maxTime);
    }
}

rig_file_reader* Rig::CreateRigFileReader(const char* sourceFile, int sourceLine, const char* fileName) const {
    File* file = FileSystem::Instance()->Open(fileName, "rb", FileSystem::OPEN_STANDARD);
    if (!file) {
        return nullptr;
    }
    // The record owns the open file until the runtime calls OurReaderClose.
    HostFileReader* host = new HostFileReader;
    RigInitializeFileReader(sourceFile, sourceLine, OurReaderClose, OurReadAtMost, &host->reader);
    host->file = file;
    // The address handed back is the record's own address, which OurReaderClose and OurReadAtMost
    // rely on.
    return &host->reader;
}

const rig::pixel_layout* Rig::ConvertFormat(ImageFormat format) const {
    return format == FORMAT_A8R8G8B8 ? RigARGB8888PixelFormat : nullptr;
}

void Rig::ConvertTexturePath(const char* modelPath, String& texturePath) const {
    String model(modelPath);
    model.ToLower();
    model = FileSystem::Instance()->DecodePath(model.CStr());
    FileSystem::FixPathDelimiters(model);

    String folder, parent;
    const int last = model.FindReverse('/');
    // Example: decoded model path "data/chars/hero.rig" has its last '/' at 10 and the one before
    // at 4, so folder is "chars" and parent "data/". With no usable '/', both stay empty and the
    // result begins "_textures/".
    if (last >= 1) {
        const int before = model.FindReverse('/', last - 1);
        folder = model.SubString(before + 1, last - before - 1);
        parent = model.Left(before + 1);
    } else {
        OSReport("!!!Warning!!! Malformed texture reference path '%s'!\n", model.CStr());
    }

    texturePath.ToLower();
    FileSystem::FixPathDelimiters(texturePath);
    const String fileName = texturePath.SubString(texturePath.FindReverse('/') + 1, String::END);
    // Continuing the example: a texture "Art/Skin.PSD" becomes "data/chars_textures/skin.psd"
    // here, then "data/chars_textures/skin.tga" below.
    texturePath.Format("%s%s_textures%s%s", parent.CStr(), folder.CStr(), "/", fileName.CStr());

    const int dot = texturePath.FindReverse('.');
    if (dot >= 0) {
        texturePath = texturePath.Left(dot) + ".tga";
    } else {
        OSReport("!!!Warning!!! Malformed texture path '%s'!\n", texturePath.CStr());
    }
}

void Rig::GetVertexDescriptor(const rig::data_type_definition* type, VertexDescriptor& descriptor) const {
    descriptor.Reset();
    for (const rig::data_type_definition* member = type; member && member->Type != rig::EndMember; ++member) {
        // Array width comes from the member and fraction bits from its name, and every attribute
        // is added with 0 as the last argument.
        descriptor.Add(UsageOfMember(member->Name), TypeOfMember(member->Type), rig::GetMemberArrayWidth(*member),
                       FractionOfMember(member->Name), 0);
    }
}

rig::data_type_definition* Rig::CreateRigDataTypeDefinition(const VertexDescriptor& descriptor) const {
    const int count = descriptor.GetAttributeCount();
    // Count + 1 entries, all value-initialised; the last is never written and ends the list.
    rig::data_type_definition* definition = new rig::data_type_definition[static_cast<size_t>(count) + 1]();
    int textures = 0, colours = 0;
    for (int i = 0; i < count; ++i) {
        const AttributeDescription& attribute = descriptor.GetAttribute(i);
        rig::data_type_definition& member = definition[i];
        member.Type = MemberOfType(attribute.type);
        member.ArrayWidth = attribute.components;
        // The fraction goes into Extra[0] rather than into the name, so names built here carry no
        // "~f" suffix.
        member.Extra[0] = attribute.frac;
        switch (attribute.usage) {
            case ATTRIBUTEUSAGE_POSITION: member.Name = "Position"; break;
            case ATTRIBUTEUSAGE_NORMAL: member.Name = "Normal"; break;
            // The first texture attribute gets the 0 name and every later one the 1 name; colours
            // follow the same rule. Other usages leave Name null.
            case ATTRIBUTEUSAGE_TEXTURE: member.Name = textures++ == 0 ? "TextureCoordinates0" : "TextureCoordinates1"; break;
            case ATTRIBUTEUSAGE_COLOR: member.Name = colours++ == 0 ? "DiffuseColor0" : "DiffuseColor1"; break;
            default: break;
        }
    }
    return definition;
}

void Rig::PrintInfo(const char* fileName) const {
    // The whole file is read only for printing and is freed once the statistics are out.
    rig_file* file = RigReadEntireFile(fileName);
    if (!file) {
        OSReport("Error: unable to load rig file!");
        return;
    }
    PrintFileStatistics(file);
    if (rig_file_info* info = RigGetFileInfo(file)) {
        PrintFileInfoStatistics(info);
    } else {
        OSReport("Could not extract a rig_file_info from the file.\n");
    }
    RigFreeFile(file);
}

void Rig::PrintFileStatistics(const rig::file* file) const {
    OSReport("rig_file\n-----------\n");
    OSReport("File contains: %d sections.\n", file->SectionCount);
    const rig::rig_section* sections = rig::GetRIGSectionArray(*file->Header);
    for (int i = 0; i < file->SectionCount; ++i) {
        if (file->Sections[i]) {
            OSReport("  Section %d: present", i);
            // A section is reported compressed when its stored size differs from its expanded
            // size.
            OSReport("%s", sections[i].DataSize != sections[i].ExpandedDataSize ? " (compressed)\n" : " (uncompressed)\n");
        } else {
            OSReport("  Section %d: already freed (or empty)\n", i);
        }
    }
    OSReport("\n");
}

void Rig::PrintFileInfoStatistics(const rig::file_info* info) const {
    OSReport("rig_file_info\n----------------\n");
    if (const rig::art_tool_info* tool = info->ArtToolInfo) {
        OSReport("File created by %s (%d.%d)\n", tool->FromArtToolName ? tool->FromArtToolName : "",
                 tool->ArtToolMajorRevision, tool->ArtToolMinorRevision);
        OSReport("  Coordinate system\n    Units per meter: %f\n       Right Vector: (%f %f %f)\n"
                 "          Up Vector: (%f %f %f)\n        Back Vector: (%f %f %f)\n\n",
                 tool->UnitsPerMeter, tool->RightVector[0], tool->RightVector[1], tool->RightVector[2],
                 tool->UpVector[0], tool->UpVector[1], tool->UpVector[2], tool->BackVector[0], tool->BackVector[1],
                 tool->BackVector[2]);
    } else {
        OSReport("No Art tool information, RigComputeBasisConversion won't work on this file.\n");
    }
    if (const rig::exporter_info* exporter = info->ExporterInfo) {
        OSReport("File created with version %d.%d.%d.%d of Rig.\n", exporter->ExporterMajorRevision,
                 exporter->ExporterMinorRevision, exporter->ExporterCustomization, exporter->ExporterBuildNumber);
    }
    if (info->FromFileName) {
        OSReport("Source file: %s\n\n", info->FromFileName);
    }
    OSReport("Number of    Textures: %d\n            Materials: %d\n               Meshes: %d\n"
             "               Models: %d\n           Animations: %d\n",
             info->TextureCount, info->MaterialCount, info->MeshCount, info->ModelCount, info->AnimationCount);
    OSReport("\n");
}

void Rig::PrintRigDataTypeDefinition(const rig::data_type_definition* type) const {
    // Prints name, numeric type and array width for each member up to the end marker.
    for (const rig::data_type_definition* member = type; member && member->Type != rig::EndMember; ++member) {
        OSReport("%s -> %d (%d)\n", member->Name ? member->Name : "(null)", static_cast<int>(member->Type),
                 member->ArrayWidth);
    }
}

void Rig::PrintModelInformation() const {
    OSReport("--- Model Template Informations ---\n");
    // Prints the index and name of each registered model template, in list order.
    for (int i = 0; i < GetModelTemplateCount(); ++i) {
        const char* name = GetModelTemplate(i)->GetName();
        OSReport("Model %i: name:%s\n", i, name ? name : "");
    }
}
