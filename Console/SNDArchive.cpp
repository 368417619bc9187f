// The sound archive's file reader and the archive base class.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Console/ByteOrder.h"
#include "Console/DB.h"
#include "Console/SND.h"

namespace snd {

namespace {

// The first four header bytes must equal these exactly. Init compares them with memcmp before it
// reads any other field.
const char MAGIC[4] = {'Z', 'S', 'A', 'R'};

// The printf format attribute lets the compiler check each Refuse call's arguments against its
// format string.
bool Refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reports why the archive is refused; always false.
bool Refuse(const char* format, ...) {
    // vsnprintf cuts a reason longer than 511 characters and still terminates the buffer.
    char reason[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof(reason), format, args);
    va_end(args);
    db::Warning(__FILE__, __LINE__, "Sound archive refused: %s", reason);
    // Returning false lets each validator use return Refuse(...) as its failure exit.
    return false;
}

// Used for offsets and sizes that must fall on 32-byte boundaries. Zero counts as a multiple.
bool IsMultipleOf32(u64 value) { return value % 32 == 0; }

}  // namespace

namespace detail {

// ---- Header --------------------------------------------------------------

bool SoundArchiveFileReader::Init(const void* header, u32 size) {
    *this = SoundArchiveFileReader();
    // The reset above puts the reader back in its default-constructed state, so nothing from an
    // earlier header survives a refusal. A null header reports 0 present bytes rather than the
    // size argument.
    if (!header || size < HEADER_SIZE) {
        return Refuse("the header needs %u bytes, %u are present", HEADER_SIZE, header ? size : 0u);
    }
    const u8* p = static_cast<const u8*>(header);
    if (std::memcmp(p, MAGIC, sizeof(MAGIC)) != 0) {
        return Refuse("not a sound archive (bad magic)");
    }
    // Version and header size are big-endian u16 fields at bytes 4 and 6, and each must equal its
    // constant exactly.
    if (LoadBE16(p + 4) != VERSION) {
        return Refuse("version %u is not %u", LoadBE16(p + 4), VERSION);
    }
    if (LoadBE16(p + 6) != HEADER_SIZE) {
        return Refuse("a header size of %u is not %u", LoadBE16(p + 6), HEADER_SIZE);
    }
    // The declared total length bounds every block's end. It is not compared with the size of the
    // bytes passed in.
    const u32 declaredSize = LoadBE32(p + 8);
    struct Block {
        const char* name;
        u32 offset;
        u32 size;
    };
    // Each block is a big-endian u32 offset and size pair: info at bytes 12 and 16, label at 20
    // and 24, data at 28 and 32.
    const Block blocks[] = {{"info", LoadBE32(p + 12), LoadBE32(p + 16)},
                            {"label", LoadBE32(p + 20), LoadBE32(p + 24)},
                            {"data", LoadBE32(p + 28), LoadBE32(p + 32)}};
    for (const Block& block : blocks) {
        // An offset must be 32-aligned and must not overlap the header, so a block at offset 0 is
        // refused.
        if (!IsMultipleOf32(block.offset) || block.offset < HEADER_SIZE) {
            return Refuse("the %s block's offset %u is not a multiple of 32 past the header", block.name,
                          block.offset);
        }
        // The sum is widened to 64 bits so it cannot wrap. For example, offset 0xFFFFFFE0 with
        // size 0x40 gives 0x100000020, which exceeds any u32 declared size instead of wrapping to
        // 0x20.
        if (static_cast<u64>(block.offset) + block.size > declaredSize) {
            return Refuse("the %s block (%u bytes at %u) ends past the file's %u bytes", block.name, block.size,
                          block.offset, declaredSize);
        }
    }
    // Only the info and label blocks get this size rule. The data block's size is bounded by the
    // loop above alone.
    for (int i = 0; i < 2; ++i) {
        if (!IsMultipleOf32(blocks[i].size) || blocks[i].size > MAX_BLOCK_SIZE) {
            return Refuse("the %s block's size %u is not a multiple of 32 up to %u", blocks[i].name, blocks[i].size,
                          MAX_BLOCK_SIZE);
        }
    }
    // The info block must hold at least its fixed header and the label block its 4-byte count,
    // because the chunk setters read those counts first.
    if (blocks[0].size < INFO_HEADER_SIZE || blocks[1].size < 4) {
        return Refuse("the info block (%u bytes) or the label block (%u bytes) is too small for its counts",
                      blocks[0].size, blocks[1].size);
    }
    // Fields are stored only after every check passes, so a refusal never leaves part of a header
    // in place.
    fileSize = declaredSize;
    infoOffset = blocks[0].offset;
    infoSize = blocks[0].size;
    labelOffset = blocks[1].offset;
    labelSize = blocks[1].size;
    dataOffset = blocks[2].offset;
    dataSize = blocks[2].size;
    headerRead = true;
    return true;
}

// ---- Info block ----------------------------------------------------------

bool SoundArchiveFileReader::SetInfoChunk(const void* data, u32 size) {
    // Cleared first, so any refusal below leaves no info block attached, even one accepted
    // earlier.
    infoData = nullptr;
    if (!headerRead) {
        return Refuse("the info block came before an accepted header");
    }
    // The chunk must cover the info size from the header. Extra bytes past infoSize are ignored by
    // every check.
    if (!data || size < infoSize) {
        return Refuse("the info block needs %u bytes, %u are present", infoSize, data ? size : 0u);
    }
    const u8* p = static_cast<const u8*>(data);
    const u32 sounds = LoadBE32(p);
    const u32 groups = LoadBE32(p + 4);
    const u32 members = LoadBE32(p + 8);
    const u32 streamBytes = LoadBE32(p + 12);
    // Computed in 64 bits so huge counts cannot wrap. For example, 2 sounds, 1 group and 3 members
    // need INFO_HEADER_SIZE + 2 sound records + 1 group record + 12 bytes.
    const u64 needed = INFO_HEADER_SIZE + static_cast<u64>(sounds) * SOUND_RECORD_SIZE +
                       static_cast<u64>(groups) * GROUP_RECORD_SIZE + static_cast<u64>(members) * 4;
    if (needed > infoSize) {
        return Refuse("%u sounds, %u groups and %u members need %llu bytes; the info block holds %u", sounds, groups,
                      members, static_cast<unsigned long long>(needed), infoSize);
    }
    if (!IsMultipleOf32(streamBytes) || streamBytes > MAX_STREAM_BUFFER_SIZE) {
        return Refuse("a stream buffer of %u bytes is not a multiple of 32 up to %u", streamBytes,
                      MAX_STREAM_BUFFER_SIZE);
    }
    // Sound records follow the info header back to back, then the group records, then the member
    // list of u32 sound ids. The query methods below assume this same layout.
    const u8* soundRecords = p + INFO_HEADER_SIZE;
    for (u32 i = 0; i < sounds; ++i) {
        const u8* r = soundRecords + static_cast<size_t>(i) * SOUND_RECORD_SIZE;
        // Record bytes 4 and 5 hold the kind and the loop flag. Bytes 12, 16 and 20 hold the data
        // offset, the size, and the label index of an external file or INVALID_ID.
        const u8 kind = r[4];
        const u8 loop = r[5];
        const u32 offset = LoadBE32(r + 12);
        const u32 bytes = LoadBE32(r + 16);
        const u32 external = LoadBE32(r + 20);
        // Kinds above SOUND_KIND_STREAM are refused, and the loop flag must be exactly 0 or 1.
        if (kind > SoundArchive::SOUND_KIND_STREAM || loop > 1) {
            return Refuse("sound %u has kind %u and loop flag %u", i, kind, loop);
        }
        if (external != SoundArchive::INVALID_ID && kind != SoundArchive::SOUND_KIND_STREAM) {
            return Refuse("wave %u names an external file", i);
        }
        // The alignment rule covers every stream, whether its data is in the data block or in an
        // external file.
        if (kind == SoundArchive::SOUND_KIND_STREAM && !IsMultipleOf32(offset)) {
            return Refuse("stream %u starts at %u, not a multiple of 32", i, offset);
        }
        // A sound with an external file is not bounded by the data block, since its offset and
        // size address that file. Every other sound must lie inside the data block.
        if (external == SoundArchive::INVALID_ID && static_cast<u64>(offset) + bytes > dataSize) {
            return Refuse("sound %u's data (%u bytes at %u) lies outside the data block's %u bytes", i, bytes, offset,
                          dataSize);
        }
    }
    const u8* groupRecords = soundRecords + static_cast<size_t>(sounds) * SOUND_RECORD_SIZE;
    for (u32 i = 0; i < groups; ++i) {
        const u8* r = groupRecords + static_cast<size_t>(i) * GROUP_RECORD_SIZE;
        const u32 offset = LoadBE32(r + 4);
        const u32 bytes = LoadBE32(r + 8);
        const u32 first = LoadBE32(r + 12);
        const u32 count = LoadBE32(r + 16);
        // A group's window must start on a 32-byte boundary and end within the data block.
        if (!IsMultipleOf32(offset) || static_cast<u64>(offset) + bytes > dataSize) {
            return Refuse("group %u's window (%u bytes at %u) is not a window of 32 of the data block's %u bytes", i,
                          bytes, offset, dataSize);
        }
        // The widened sum refuses a range that would wrap. GetGroupMember and IsGroupMember rely
        // on first + count staying within members.
        if (static_cast<u64>(first) + count > members) {
            return Refuse("group %u's members %u to %u lie past the %u members", i, first,
                          static_cast<u32>(first + count), members);
        }
    }
    const u8* memberList = groupRecords + static_cast<size_t>(groups) * GROUP_RECORD_SIZE;
    for (u32 i = 0; i < members; ++i) {
        const u32 sound = LoadBE32(memberList + static_cast<size_t>(i) * 4);
        // Ids are checked only against the sound count, so duplicates within or across groups
        // pass.
        if (sound >= sounds) {
            return Refuse("member %u names sound %u of %u", i, sound, sounds);
        }
    }
    soundCount = sounds;
    groupCount = groups;
    memberCount = members;
    streamBufferSize = streamBytes;
    infoData = p;
    // Label indices can be checked only once both blocks are present, so whichever setter runs
    // second does it, and the chunks may arrive in either order. On failure the info block is
    // detached again, though the counts just stored remain.
    if (labelData && !CheckLabelIndices()) {
        infoData = nullptr;
        return false;
    }
    return true;
}

// ---- Label block ---------------------------------------------------------

bool SoundArchiveFileReader::SetStringChunk(const void* data, u32 size) {
    // Cleared first, so a refusal never leaves an old label block attached.
    labelData = nullptr;
    if (!headerRead) {
        return Refuse("the label block came before an accepted header");
    }
    if (!data || size < labelSize) {
        return Refuse("the label block needs %u bytes, %u are present", labelSize, data ? size : 0u);
    }
    const u8* p = static_cast<const u8*>(data);
    const u32 count = LoadBE32(p);
    // The count and its table of u32 offsets must fit in the block. 64-bit arithmetic keeps a huge
    // count from wrapping.
    if (4 + static_cast<u64>(count) * 4 > labelSize) {
        return Refuse("%u labels do not fit the label block's %u bytes", count, labelSize);
    }
    for (u32 i = 0; i < count; ++i) {
        const u32 offset = LoadBE32(p + 4 + static_cast<size_t>(i) * 4);
        // Offsets are relative to the block's start. Each must point inside the block, and memchr
        // must find a NUL before labelSize, so a checked label ends within the block.
        if (offset >= labelSize) {
            return Refuse("label %u starts at %u, past the label block's %u bytes", i, offset, labelSize);
        }
        if (!std::memchr(p + offset, 0, labelSize - offset)) {
            return Refuse("label %u has no terminator", i);
        }
    }
    labelCount = count;
    labelData = p;
    // Same cross-check as in SetInfoChunk. A failure detaches the label block but keeps
    // labelCount.
    if (infoData && !CheckLabelIndices()) {
        labelData = nullptr;
        return false;
    }
    return true;
}

// Checks each sound's label index, and its external-file label when present, then each group's
// label index, all against labelCount. Both chunks must be set.
bool SoundArchiveFileReader::CheckLabelIndices() const {
    const u8* soundRecords = infoData + INFO_HEADER_SIZE;
    for (u32 i = 0; i < soundCount; ++i) {
        const u8* r = soundRecords + static_cast<size_t>(i) * SOUND_RECORD_SIZE;
        const u32 label = LoadBE32(r);
        const u32 external = LoadBE32(r + 20);
        if (label >= labelCount || (external != SoundArchive::INVALID_ID && external >= labelCount)) {
            return Refuse("sound %u names label %u or file label %u of %u", i, label, external, labelCount);
        }
    }
    const u8* groupRecords = soundRecords + static_cast<size_t>(soundCount) * SOUND_RECORD_SIZE;
    for (u32 i = 0; i < groupCount; ++i) {
        // A group record's label index is its first u32.
        const u32 label = LoadBE32(groupRecords + static_cast<size_t>(i) * GROUP_RECORD_SIZE);
        if (label >= labelCount) {
            return Refuse("group %u names label %u of %u", i, label, labelCount);
        }
    }
    return true;
}

// ---- Queries -------------------------------------------------------------

SoundInfo SoundArchiveFileReader::GetSoundInfo(u32 soundId) const {
    // There is no range check here. soundId must be below soundCount with the info block set,
    // which the count checks in SoundArchive ensure.
    const u8* r = infoData + INFO_HEADER_SIZE + static_cast<size_t>(soundId) * SOUND_RECORD_SIZE;
    SoundInfo info;
    info.labelIndex = LoadBE32(r);
    info.kind = r[4];
    info.loop = r[5] != 0;
    info.lengthMs = LoadBE32(r + 8);
    info.dataOffset = LoadBE32(r + 12);
    info.dataSize = LoadBE32(r + 16);
    info.externalFileLabel = LoadBE32(r + 20);
    // The length and rate fields at bytes 8 and 24 are copied as they are; SetInfoChunk does not
    // check them.
    info.bytesPerSecond = LoadBE32(r + 24);
    return info;
}

GroupInfo SoundArchiveFileReader::GetGroupInfo(u32 groupId) const {
    // Group records start right after the last sound record.
    const u8* r = infoData + INFO_HEADER_SIZE + static_cast<size_t>(soundCount) * SOUND_RECORD_SIZE +
                  static_cast<size_t>(groupId) * GROUP_RECORD_SIZE;
    GroupInfo info;
    info.labelIndex = LoadBE32(r);
    info.dataOffset = LoadBE32(r + 4);
    info.dataSize = LoadBE32(r + 8);
    info.firstMember = LoadBE32(r + 12);
    info.memberCount = LoadBE32(r + 16);
    return info;
}

// memberIndex must be below memberCount. A group's firstMember plus its own index stays below it
// because SetInfoChunk checked first + count.
u32 SoundArchiveFileReader::GetGroupMember(u32 memberIndex) const {
    return LoadBE32(infoData + INFO_HEADER_SIZE + static_cast<size_t>(soundCount) * SOUND_RECORD_SIZE +
                    static_cast<size_t>(groupCount) * GROUP_RECORD_SIZE + static_cast<size_t>(memberIndex) * 4);
}

const char* SoundArchiveFileReader::GetLabel(u32 labelIndex) const {
    // The table entry gives the string's offset from the label block's start. labelIndex must be
    // below labelCount.
    return reinterpret_cast<const char*>(labelData + LoadBE32(labelData + 4 + static_cast<size_t>(labelIndex) * 4));
}

// Linear strcmp search over all sounds. With duplicate labels the lowest id wins, and a miss
// returns INVALID_ID. Needs both chunks set.
u32 SoundArchiveFileReader::FindSound(const char* label) const {
    for (u32 i = 0; i < soundCount; ++i) {
        if (std::strcmp(GetLabel(GetSoundInfo(i).labelIndex), label) == 0) {
            return i;
        }
    }
    return SoundArchive::INVALID_ID;
}

// Same search over groups, lowest id first.
u32 SoundArchiveFileReader::FindGroup(const char* label) const {
    for (u32 i = 0; i < groupCount; ++i) {
        if (std::strcmp(GetLabel(GetGroupInfo(i).labelIndex), label) == 0) {
            return i;
        }
    }
    return SoundArchive::INVALID_ID;
}

}  // namespace detail

// ---- SoundArchive ----------------------------------------------------------

SoundArchive::SoundArchive() { mExtFileRoot[0] = '\0'; }

SoundArchive::~SoundArchive() = default;

// The archive stores the pointer without taking ownership, so the reader must outlive it until
// Shutdown. A null reader leaves the archive unavailable.
void SoundArchive::Setup(detail::SoundArchiveFileReader* fileReader) { mFileReader = fileReader; }

void SoundArchive::Shutdown() {
    mFileReader = nullptr;
    mExtFileRoot[0] = '\0';
}

// The queries below pass through this check, directly or through the count getters, before
// touching the reader.
bool SoundArchive::IsAvailable() const { return mFileReader && mFileReader->IsAvailable(); }

u32 SoundArchive::ConvertLabelStringToSoundId(const char* label) const {
    // A null label or an unavailable archive yields INVALID_ID without searching.
    return IsAvailable() && label ? mFileReader->FindSound(label) : INVALID_ID;
}

u32 SoundArchive::ConvertLabelStringToGroupId(const char* label) const {
    return IsAvailable() && label ? mFileReader->FindGroup(label) : INVALID_ID;
}

const char* SoundArchive::GetSoundLabelString(u32 soundId) const {
    if (!IsAvailable() || soundId >= mFileReader->GetSoundCount()) {
        return nullptr;
    }
    return mFileReader->GetLabel(mFileReader->GetSoundInfo(soundId).labelIndex);
}

const char* SoundArchive::GetGroupLabelString(u32 groupId) const {
    if (!IsAvailable() || groupId >= mFileReader->GetGroupCount()) {
        return nullptr;
    }
    return mFileReader->GetLabel(mFileReader->GetGroupInfo(groupId).labelIndex);
}

// Gives 0 when unavailable, which makes the id checks in ReadSoundInfo and ReadGroupInfo fail for
// any id.
u32 SoundArchive::GetSoundCount() const { return IsAvailable() ? mFileReader->GetSoundCount() : 0; }

u32 SoundArchive::GetGroupCount() const { return IsAvailable() ? mFileReader->GetGroupCount() : 0; }

// info is written only on success and must be non-null.
bool SoundArchive::ReadSoundInfo(u32 soundId, detail::SoundInfo* info) const {
    if (soundId >= GetSoundCount()) {
        return false;
    }
    *info = mFileReader->GetSoundInfo(soundId);
    return true;
}

bool SoundArchive::ReadGroupInfo(u32 groupId, detail::GroupInfo* info) const {
    if (groupId >= GetGroupCount()) {
        return false;
    }
    *info = mFileReader->GetGroupInfo(groupId);
    return true;
}

// Scans only this group's slice of the member list. Returns false for an unknown group or for a
// sound outside it.
bool SoundArchive::IsGroupMember(u32 groupId, u32 soundId) const {
    detail::GroupInfo group;
    if (!ReadGroupInfo(groupId, &group)) {
        return false;
    }
    for (u32 i = 0; i < group.memberCount; ++i) {
        if (mFileReader->GetGroupMember(group.firstMember + i) == soundId) {
            return true;
        }
    }
    return false;
}

u32 SoundArchive::GetStreamBufferSize() const { return IsAvailable() ? mFileReader->GetStreamBufferSize() : 0; }

// A null root clears it. A root too long for mExtFileRoot is cut off by snprintf.
void SoundArchive::SetExternalFileRoot(const char* root) {
    std::snprintf(mExtFileRoot, sizeof(mExtFileRoot), "%s", root ? root : "");
}

// Only stream sounds open. An archived stream is read from the data block, while an external one
// opens the file named by its label, with dataOffset and dataSize addressing that file.
ut::FileStream* SoundArchive::detail_OpenSoundStream(u32 soundId, void* buffer, int size) const {
    detail::SoundInfo info;
    if (!ReadSoundInfo(soundId, &info) || info.kind != SOUND_KIND_STREAM) {
        return nullptr;
    }
    if (info.externalFileLabel == INVALID_ID) {
        // Record offsets are relative to the data block, so the block's file offset is added.
        return OpenStream(buffer, size, mFileReader->GetDataChunkOffset() + info.dataOffset, info.dataSize);
    }
    char path[2 * FILE_PATH_MAX];
    const char* name = mFileReader->GetLabel(info.externalFileLabel);
    // For example, root "snd" and label "bgm.str" give "snd/bgm.str". With no root, the label is
    // used alone.
    const int written = mExtFileRoot[0] != '\0' ? std::snprintf(path, sizeof(path), "%s/%s", mExtFileRoot, name)
                                                : std::snprintf(path, sizeof(path), "%s", name);
    // snprintf returns the untruncated length, so a value of sizeof(path) or more means the path
    // was cut, and no stream is opened.
    if (written < 0 || static_cast<size_t>(written) >= sizeof(path)) {
        db::Warning(__FILE__, __LINE__, "External file name of sound %u is too long", soundId);
        return nullptr;
    }
    return OpenExtStream(buffer, size, path, info.dataOffset, info.dataSize);
}

ut::FileStream* SoundArchive::detail_OpenGroupStream(u32 groupId, void* buffer, int size) const {
    detail::GroupInfo info;
    if (!ReadGroupInfo(groupId, &info)) {
        return nullptr;
    }
    // A group's window is read from the data block in the same way as an archived stream.
    return OpenStream(buffer, size, mFileReader->GetDataChunkOffset() + info.dataOffset, info.dataSize);
}

}  // namespace snd
