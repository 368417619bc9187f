#pragma once
// The sound archive on the game disc ("wii/Sound/SoundArchive.brsar"): loads
// the archive's header, info block and label strings into memory and opens
// streams on windows of the archive file (sound data inside the archive) or
// of external stream files beside it, for the sound library's player. The
// archive format and its reader are described in Console/SND.h.

#include "Console/DVD.h"
#include "Console/SND.h"
#include "Console/UT.h"
#include "Library/Sound/wii/KestrumDvdFileStreamSync.h"

class KestrumDvdSoundArchive : public snd::SoundArchive {
public:
    // A window [mOffset, mOffset + mSize) of the archive file, read under the
    // program's stream mutex. Positions and sizes are the window's own.
    class DvdFileStreamSync : public KestrumDvdFileStreamSync {
    public:
        DvdFileStreamSync(const DVDFileInfo* openedFile, u32 offset, u32 size);
        DvdFileStreamSync(s32 entryNum, u32 offset, u32 size);
        ~DvdFileStreamSync() override;
        // Cut at the window's end (rounded up to 32), then the file's.
        s32 Read(void* buf, u32 length) override;
        u32 GetSize() const override { return mSize; }
        // Origin 2 counts back from the window's end; the target stays in the window.
        void Seek(s32 offset, u32 origin) override;
        u32 Tell() const override;

    private:
        void Place(u32 offset, u32 size);

        s32 mOffset = 0;
        u32 mSize = 0;
    };

    // A window of an external stream file, read through the library's own
    // locked disc stream.
    class DvdFileStream : public ut::DvdLockedFileStream {
    public:
        DvdFileStream(const DVDFileInfo* openedFile, u32 offset, u32 size);
        DvdFileStream(s32 entryNum, u32 offset, u32 size);
        ~DvdFileStream() override;
        s32 Read(void* buf, u32 length) override;
        u32 GetSize() const override { return mSize; }
        void Seek(s32 offset, u32 origin) override;
        u32 Tell() const override;

    private:
        void Place(u32 offset, u32 size);

        s32 mOffset = 0;
        u32 mSize = 0;
    };

    // What one stream object needs: the larger of the two window streams.
    // Buffers handed to OpenStream and OpenExtStream are held against it.
    static constexpr int STREAM_OBJECT_SIZE =
        sizeof(DvdFileStreamSync) > sizeof(DvdFileStream) ? sizeof(DvdFileStreamSync) : sizeof(DvdFileStream);

    KestrumDvdSoundArchive() = default;
    ~KestrumDvdSoundArchive() override;

    // Opens the archive file and reads its header. A path's folder (the text
    // before its last "/" or "\") becomes the root of external files.
    bool Open(const char* filePath);
    bool Open(s32 entryNum);
    void Close();
    bool IsOpen() const { return mOpen; }
    // Reads the 64-byte header; false (refused) when the reader turns it down
    // or it claims more bytes than the file holds.
    bool LoadFileHeader();
    // Read the info block (the label strings) into the caller's buffer, which
    // must hold at least the block's size and be 32-byte aligned; false when
    // it is too small or the reader refuses the block.
    bool LoadHeader(void* buffer, u32 size);
    bool LoadLabelStringData(void* buffer, u32 size);
    // The sizes of the info block and of the label strings, from the header.
    u32 GetHeaderSize() const { return mFileReader.GetInfoChunkSize(); }
    u32 GetLabelStringDataSize() const { return mFileReader.GetLabelStringChunkSize(); }

    // No archive member is memory-resident.
    const void* detail_GetFileAddress(u32) const override { return nullptr; }
    const void* detail_GetWaveDataFileAddress(u32) const override { return nullptr; }
    int detail_GetRequiredStreamBufferSize() const override { return STREAM_OBJECT_SIZE; }
    // Null when the archive is not open or the buffer is smaller than one stream object.
    ut::FileStream* OpenStream(void* buffer, int size, u32 begin, u32 length) const override;
    // Also null, with a warning, when the file is missing or the window is
    // larger than the file.
    ut::FileStream* OpenExtStream(void* buffer, int size, const char* extFilePath, u32 begin,
                                  u32 length) const override;

private:
    // One read of the archive file into an aligned buffer, waiting for the drive.
    bool ReadFile(void* buffer, u32 length, u32 offset);
    bool CanBuildStream(const void* buffer, int size) const;

    snd::detail::SoundArchiveFileReader mFileReader;
    DVDFileInfo mFileInfo;
    bool mOpen = false;
};

static_assert(alignof(KestrumDvdSoundArchive::DvdFileStreamSync) <= 32 &&
                  alignof(KestrumDvdSoundArchive::DvdFileStream) <= 32,
              "stream objects are built in 32-byte aligned buffers");
static_assert(KestrumDvdSoundArchive::STREAM_OBJECT_SIZE >= sizeof(KestrumDvdSoundArchive::DvdFileStreamSync) &&
                  KestrumDvdSoundArchive::STREAM_OBJECT_SIZE >= sizeof(KestrumDvdSoundArchive::DvdFileStream),
              "one stream object's buffer holds either window stream");
