/*
 * Opens the disc sound archive by path or entry number, reads its header, info block and label
 * strings with drive reads that wait for completion, and builds window streams in caller buffers.
 * Both window stream classes follow the same pattern: Place records the window and moves the base
 * stream to its start, Read cuts the length at the window's end, Seek clamps to the window, and
 * Tell subtracts the window's offset. The two helpers in the anonymous namespace hold that shared
 * arithmetic. Open runs LoadFileHeader itself; LoadHeader and LoadLabelStringData need an open
 * archive, and Close, also called by the destructor, closes the file and shuts the base archive
 * down.
 */
#include "Library/Sound/wii/KestrumDvdSoundArchive.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "Console/DB.h"
#include "Library/File/wii/StdFile.h"

namespace {

constexpr s32 READ_PRIORITY = 2;

// Rounds up to the next multiple of 32: 33 gives 64, 32 stays 32, 0 stays 0.
s64 RoundUp32(s64 value) { return (value + 31) & ~static_cast<s64>(31); }

// A read at `position` cut at the window's end, rounded up to 32 bytes;
// never below 0 bytes.
u32 WindowReadLength(u32 position, u32 length, s32 offset, u32 size) {
    // The window's end is computed in 64 bits so that an offset plus a size beyond 32 bits does
    // not wrap. For example, with offset 0x100 and size 0x50 the end is 0x150; a read of 0x40 at
    // position 0x140 would reach 0x180, so the rest of 0x10 is rounded up to 0x20.
    const s64 end = static_cast<s64>(offset) + size;
    if (static_cast<s64>(position) + length <= end) {
        return length;
    }
    const s64 rest = end - position;
    // A position at or past the window's end gives a read of 0 bytes.
    return rest > 0 ? static_cast<u32>(RoundUp32(rest)) : 0u;
}

// The file position a window seek goes to, clamped to the window; false (a
// panic) for an origin the windows do not offer. Origin 2 counts back from
// the window's end.
bool WindowSeekTarget(s32 offset, u32 origin, u32 position, s32 windowOffset, u32 windowSize, s32* target) {
    // The window's end itself is a valid target, one past its last byte.
    const s64 end = static_cast<s64>(windowOffset) + windowSize;
    s64 value = 0;
    switch (origin) {
        // The begin origin counts from the window's start, not the file's.
        case ut::FileStream::SEEK_ORIGIN_BEGIN: value = static_cast<s64>(windowOffset) + offset; break;
        case ut::FileStream::SEEK_ORIGIN_CURRENT: value = static_cast<s64>(position) + offset; break;
        // Positive offsets move back from the end. For a window at 1000 of size 500, offset 100
        // gives 1400, while offset -20 gives 1520, which the clamp below brings back to 1500.
        case ut::FileStream::SEEK_ORIGIN_END: value = end - offset; break;
        // When this returns false, callers leave the stream's position where it was.
        default: db::Panic(__FILE__, __LINE__, "Unsupported Seek origin"); return false;
    }
    // Clamps to [windowOffset, end], so the target is always inside the window.
    if (value < windowOffset) {
        value = windowOffset;
    }
    if (value > end) {
        value = end;
    }
    *target = static_cast<s32>(value);
    return true;
}

}  // namespace

// ---- Window on the archive file --------------------------------------------

KestrumDvdSoundArchive::DvdFileStreamSync::DvdFileStreamSync(const DVDFileInfo* openedFile, u32 offset, u32 size)
    : KestrumDvdFileStreamSync(openedFile, false) {
    // The base stream reads through a file opened elsewhere with closeEnable false, so closing
    // this window leaves that file open.
    Place(offset, size);
}

// This form opens its own file by entry number, and the window is placed within that file.
KestrumDvdSoundArchive::DvdFileStreamSync::DvdFileStreamSync(s32 entryNum, u32 offset, u32 size)
    : KestrumDvdFileStreamSync(entryNum) {
    Place(offset, size);
}

KestrumDvdSoundArchive::DvdFileStreamSync::~DvdFileStreamSync() = default;

// The window is recorded even when the base stream failed to open; in that case no seek is made.
void KestrumDvdSoundArchive::DvdFileStreamSync::Place(u32 offset, u32 size) {
    mOffset = static_cast<s32>(offset);
    mSize = size;
    if (!IsAvailable()) {
        return;
    }
    // The base class's GetSize is named explicitly, because this class's GetSize returns mSize.
    // Only the size is checked against the file, not the offset plus the size.
    if (mSize > KestrumDvdFileStreamSync::GetSize()) {
        db::Panic(__FILE__, __LINE__, "Failed assertion mSize <= KestrumDvdFileStreamSync::GetSize()");
        return;
    }
    // This must be the base Seek with an absolute position. The overridden Seek would add mOffset
    // a second time. After this call, Tell returns 0.
    KestrumDvdFileStreamSync::Seek(mOffset, SEEK_ORIGIN_BEGIN);
}

s32 KestrumDvdSoundArchive::DvdFileStreamSync::Read(void* buf, u32 length) {
    // The check is given the absolute file position, not the window-relative Tell; a refused read
    // returns -1.
    if (!ut::CheckDvdRead(buf, length, KestrumDvdFileStreamSync::Tell(), IsAvailable())) {
        return -1;
    }
    // At the window's end the trimmed length is 0. A read near the end can pass the window by up
    // to 31 bytes because of the rounding.
    return KestrumDvdFileStreamSync::Read(buf,
                                          WindowReadLength(KestrumDvdFileStreamSync::Tell(), length, mOffset, mSize));
}

void KestrumDvdSoundArchive::DvdFileStreamSync::Seek(s32 offset, u32 origin) {
    s32 target = 0;
    if (WindowSeekTarget(offset, origin, KestrumDvdFileStreamSync::Tell(), mOffset, mSize, &target)) {
        KestrumDvdFileStreamSync::Seek(target, SEEK_ORIGIN_BEGIN);
    }
}

u32 KestrumDvdSoundArchive::DvdFileStreamSync::Tell() const {
    // The position is relative to the window, so it is 0 right after Place.
    return KestrumDvdFileStreamSync::Tell() - static_cast<u32>(mOffset);
}

// ---- Window on an external file --------------------------------------------

KestrumDvdSoundArchive::DvdFileStream::DvdFileStream(const DVDFileInfo* openedFile, u32 offset, u32 size)
    : ut::DvdLockedFileStream(openedFile, false) {
    // This mirrors the archive window above, but over the library's locked disc stream instead of
    // this program's mutex stream.
    Place(offset, size);
}

KestrumDvdSoundArchive::DvdFileStream::DvdFileStream(s32 entryNum, u32 offset, u32 size)
    : ut::DvdLockedFileStream(entryNum) {
    Place(offset, size);
}

KestrumDvdSoundArchive::DvdFileStream::~DvdFileStream() = default;

void KestrumDvdSoundArchive::DvdFileStream::Place(u32 offset, u32 size) {
    mOffset = static_cast<s32>(offset);
    mSize = size;
    if (!IsAvailable()) {
        return;
    }
    // Here too the base class's GetSize is named explicitly, since GetSize is overridden to return
    // mSize.
    if (mSize > ut::DvdLockedFileStream::GetSize()) {
        db::Panic(__FILE__, __LINE__, "Failed assertion mSize <= ut::DvdLockedFileStream::GetSize()");
        return;
    }
    // The base Seek takes the absolute start of the window, for the same reason as in the archive
    // window.
    ut::DvdLockedFileStream::Seek(mOffset, SEEK_ORIGIN_BEGIN);
}

s32 KestrumDvdSoundArchive::DvdFileStream::Read(void* buf, u32 length) {
    if (!ut::CheckDvdRead(buf, length, ut::DvdLockedFileStream::Tell(), IsAvailable())) {
        return -1;
    }
    return ut::DvdLockedFileStream::Read(buf,
                                         WindowReadLength(ut::DvdLockedFileStream::Tell(), length, mOffset, mSize));
}

void KestrumDvdSoundArchive::DvdFileStream::Seek(s32 offset, u32 origin) {
    s32 target = 0;
    if (WindowSeekTarget(offset, origin, ut::DvdLockedFileStream::Tell(), mOffset, mSize, &target)) {
        ut::DvdLockedFileStream::Seek(target, SEEK_ORIGIN_BEGIN);
    }
}

u32 KestrumDvdSoundArchive::DvdFileStream::Tell() const {
    return ut::DvdLockedFileStream::Tell() - static_cast<u32>(mOffset);
}

// ---- The archive -----------------------------------------------------------

KestrumDvdSoundArchive::~KestrumDvdSoundArchive() { Close(); }

bool KestrumDvdSoundArchive::Open(s32 entryNum) {
    // Waits for the drive through the program's disc layer before the open, so disc errors surface
    // there.
    StdFile::CheckAndWaitDvdDrive();
    if (!DVDFastOpen(entryNum, &mFileInfo)) {
        db::Warning(__FILE__, __LINE__, "Cannot open file %d\n", entryNum);
        return false;
    }
    // The flag is set before the header load, because LoadFileHeader requires it and Close only
    // calls DVDClose when it is set.
    mOpen = true;
    if (!LoadFileHeader()) {
        db::Warning(__FILE__, __LINE__, "Cannot load header\n");
        // Refused: nothing of the archive stays open.
        Close();
        return false;
    }
    return true;
}

bool KestrumDvdSoundArchive::Open(const char* filePath) {
    StdFile::CheckAndWaitDvdDrive();
    // A negative entry means the path is not on the disc; nothing is opened then.
    const s32 entry = DVDConvertPathToEntrynum(filePath);
    if (entry < 0) {
        db::Warning(__FILE__, __LINE__, "Cannot find file %s\n", filePath ? filePath : "(null)");
        return false;
    }
    if (!Open(entry)) {
        return false;
    }
    // Takes whichever separator comes last. For "wii/Sound/SoundArchive.brsar" the root becomes
    // "wii/Sound".
    const char* slash = std::strrchr(filePath, '/');
    const char* backslash = std::strrchr(filePath, '\\');
    const char* last = slash > backslash ? slash : backslash;
    // A path without a separator leaves the external file root unchanged.
    if (last) {
        const size_t length = static_cast<size_t>(last - filePath);
        // The root needs one more byte for its terminator. A root that is too long closes the
        // archive that was just opened.
        if (length >= static_cast<size_t>(FILE_PATH_MAX)) {
            db::Panic(__FILE__, __LINE__, "Failed assertion i < FILE_PATH_MAX");
            Close();
            return false;
        }
        char root[FILE_PATH_MAX];
        std::memcpy(root, filePath, length);
        root[length] = '\0';
        SetExternalFileRoot(root);
    }
    return true;
}

void KestrumDvdSoundArchive::Close() {
    // A second Close skips DVDClose but still calls Shutdown.
    if (mOpen) {
        DVDClose(&mFileInfo);
    }
    mOpen = false;
    Shutdown();
}

bool KestrumDvdSoundArchive::ReadFile(void* buffer, u32 length, u32 offset) {
    // The read starts with no callback at priority 2; length and offset are passed to the drive as
    // signed 32-bit values.
    if (!DVDReadAsyncPrio(&mFileInfo, buffer, static_cast<s32>(length), static_cast<s32>(offset), nullptr,
                          READ_PRIORITY)) {
        return false;
    }
    StdFile::CheckAndWaitDvdDrive();
    // Any state other than the end after the wait means the read did not finish, so it is
    // cancelled and reported as a failure.
    if (mFileInfo.cb.state != DVD_STATE_END) {
        // The console was handed back during the wait.
        DVDCancel(&mFileInfo.cb);
        return false;
    }
    return true;
}

bool KestrumDvdSoundArchive::LoadFileHeader() {
    if (!mOpen) {
        db::Panic(__FILE__, __LINE__, "Failed assertion mOpen");
        return false;
    }
    OSReport("KestrumDvdSoundArchive::LoadFileHeader()\n");
    alignas(32) u8 header[snd::detail::SoundArchiveFileReader::HEADER_SIZE];
    // A file shorter than the header is read as far as the drive allows and
    // refused by the reader.
    const u32 fileLength = DVDGetLength(&mFileInfo);
    // Example: a 40-byte file gives a readable length of 64, so at most 64 bytes are read, and
    // Init below is given 40.
    const u32 readable = (fileLength + 31u) & ~31u;
    const u32 length = readable < sizeof(header) ? readable : static_cast<u32>(sizeof(header));
    // An empty file or a failed read initializes the reader with 0 bytes, and the archive is
    // refused.
    if (length == 0 || !ReadFile(header, length, 0)) {
        mFileReader.Init(header, 0);
        return false;
    }
    // Init receives only the bytes the file really holds, never the drive's zero fill.
    if (!mFileReader.Init(header, fileLength < length ? fileLength : length)) {
        return false;
    }
    if (mFileReader.GetFileSize() > fileLength) {
        db::Warning(__FILE__, __LINE__, "Sound archive refused: the header claims %u bytes, the file holds %u",
                    mFileReader.GetFileSize(), fileLength);
        // Resets the reader, so nothing of the refused header stays in it.
        mFileReader = snd::detail::SoundArchiveFileReader();
        return false;
    }
    // Setup is reached only after every check has passed.
    Setup(&mFileReader);
    OSReport("KestrumDvdSoundArchive::LoadFileHeader() End\n");
    return true;
}

bool KestrumDvdSoundArchive::LoadHeader(void* buffer, u32 size) {
    if (!mOpen) {
        db::Panic(__FILE__, __LINE__, "Failed assertion mOpen");
        return false;
    }
    // The required size comes from the header that was loaded during Open.
    if (size < mFileReader.GetInfoChunkSize()) {
        db::Warning(__FILE__, __LINE__, "DvdSoundArchive::LoadHeader buffer size is too small.\n");
        return false;
    }
    // Reads straight into the caller's buffer, so its 32-byte alignment is the caller's duty.
    if (!ReadFile(buffer, mFileReader.GetInfoChunkSize(), mFileReader.GetInfoChunkOffset())) {
        return false;
    }
    return mFileReader.SetInfoChunk(buffer, mFileReader.GetInfoChunkSize());
}

bool KestrumDvdSoundArchive::LoadLabelStringData(void* buffer, u32 size) {
    if (!mOpen) {
        db::Panic(__FILE__, __LINE__, "Failed assertion mOpen");
        return false;
    }
    if (size < mFileReader.GetLabelStringChunkSize()) {
        db::Warning(__FILE__, __LINE__, "DvdSoundArchive::LoadLabelStringData buffer size is too small.");
        return false;
    }
    if (!ReadFile(buffer, mFileReader.GetLabelStringChunkSize(), mFileReader.GetLabelStringChunkOffset())) {
        return false;
    }
    return mFileReader.SetStringChunk(buffer, mFileReader.GetLabelStringChunkSize());
}

// The 32-byte alignment covers both window classes, which the header's static_assert limits to
// that alignment.
bool KestrumDvdSoundArchive::CanBuildStream(const void* buffer, int size) const {
    // Buffers are held against the real size of a stream object on this host.
    return mOpen && buffer && size >= STREAM_OBJECT_SIZE && reinterpret_cast<uintptr_t>(buffer) % 32 == 0;
}

ut::FileStream* KestrumDvdSoundArchive::OpenStream(void* buffer, int size, u32 begin, u32 length) const {
    if (!CanBuildStream(buffer, size)) {
        return nullptr;
    }
    // The stream lives in the caller's buffer and reads through the archive's own file without
    // closing it. It is ended by calling its destructor, as OpenExtStream does on failure, never
    // by delete.
    return new (buffer) DvdFileStreamSync(&mFileInfo, begin, length);
}

ut::FileStream* KestrumDvdSoundArchive::OpenExtStream(void* buffer, int size, const char* extFilePath, u32 begin,
                                                      u32 length) const {
    if (!CanBuildStream(buffer, size)) {
        return nullptr;
    }
    const s32 entry = DVDConvertPathToEntrynum(extFilePath);
    if (entry < 0) {
        db::Warning(__FILE__, __LINE__, "OpenExtStream: Cannot open file \"%s\"", extFilePath ? extFilePath : "");
        return nullptr;
    }
    // The window comes from the archive: one larger than its file is refused
    // here rather than left to the stream's own check, which stops the game.
    DVDFileInfo probe;
    // The probe is opened and closed only to learn the file's length.
    if (!DVDFastOpen(entry, &probe)) {
        db::Warning(__FILE__, __LINE__, "OpenExtStream: Cannot open file \"%s\"", extFilePath);
        return nullptr;
    }
    const u32 fileLength = DVDGetLength(&probe);
    DVDClose(&probe);
    if (length > fileLength) {
        db::Warning(__FILE__, __LINE__, "OpenExtStream: a window of %u bytes is larger than \"%s\" (%u bytes)",
                    length, extFilePath, fileLength);
        return nullptr;
    }
    // The stream opens the file again by entry number, with its own file record.
    DvdFileStream* stream = new (buffer) DvdFileStream(entry, begin, length);
    if (!stream->IsAvailable()) {
        // The object was built in the caller's buffer, so it is destroyed by hand and the buffer
        // stays the caller's.
        stream->~DvdFileStream();
        return nullptr;
    }
    return stream;
}
