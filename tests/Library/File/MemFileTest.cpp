/*
 * Unit tests for the in-memory file, the buffered reader, the DataFile window and File's line and
 * print helpers, all on a HostTest fixture. MakeMemFile gives each test an owned copy of its text.
 * CountingFile sits beneath a BufferedFile to count how often it is read. A parameterised suite
 * runs the same line-end cases through three readers so that their splitting can be compared.
 * Files made with new go back through FileSystem::Close.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DiscTest.h"
#include "Library/File/BufferedFile.h"
#include "Library/File/DataFile.h"
#include "Library/File/MemFile.h"

namespace {

class MemFileTest : public HostTest {
protected:
    static bool Contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

// Reads 256-byte pieces until Read returns 0, collecting everything from the current position to
// the end.
std::string ReadAllOf(File* file) {
    std::string text;
    char piece[256];
    for (;;) {
        const unsigned int got = file->Read(piece, sizeof(piece));
        if (got == 0) {
            return text;
        }
        text.append(piece, got);
    }
}

// A memory file over a copy of the text, owning it.
MemFile* MakeMemFile(const std::string& text) {
    // One byte more than the text is allocated and left past the length as spare. Passing the
    // block as OpenMemory's last argument gives it to the file, as MakeMemFile's own comment says.
    unsigned char* block = new unsigned char[text.size() + 1];
    std::memcpy(block, text.data(), text.size());
    MemFile* file = new MemFile;
    file->OpenMemory(block, static_cast<int>(text.size()), block);
    return file;
}

// A file that counts its reads and hands out a fixed text: shows how often a
// buffered file goes to the file beneath it.
class CountingFile : public MemFile {
public:
    // storage is built before the body runs, so OpenMemory sees its final bytes; the null last
    // argument leaves freeing to the string, which must not change size while the file reads it.
    explicit CountingFile(const std::string& text) : storage(text) {
        OpenMemory(reinterpret_cast<unsigned char*>(storage.data()), static_cast<int>(storage.size()), nullptr);
    }
    unsigned int Read(void* buffer, unsigned int count) override {
        // Every call counts, including one that returns 0 at the end.
        ++reads;
        return MemFile::Read(buffer, count);
    }
    unsigned int GetAlignment() const override { return 8; }
    int reads = 0;

private:
    std::string storage;
};

// Character i is 'a' plus 7i mod 26; 7 and 26 share no factor, so the text runs a, h, o, ... and
// repeats every 26.
std::string Pattern(size_t length) {
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>('a' + (i * 7) % 26);
    }
    return text;
}

}  // namespace

TEST_F(MemFileTest, SeekFromTheEndCountsBackAndEveryPositionIsClamped) {
    MemFile* file = MakeMemFile("0123456789");
    // Cases run in order on one file, so each seek starts where the previous one left off.
    struct Case {
        unsigned int offset;
        int origin;
        unsigned int expected;
    } cases[] = {
        {4, 2, 6},
        {20, 0, 10},
        {20, 2, 0},
        {3, 0, 3},
        {static_cast<unsigned int>(-2), 1, 1},
        {static_cast<unsigned int>(-30), 1, 0},
        {50, 1, 10},
        {7, 9, 10},  // an unknown origin changes nothing
    };
    // Origin 0 sets, 1 moves from the current position, and 2 counts back from the end (4 from the
    // end of 10 gives 6). Results clamp to 0..10: 20 from start gives 10, 20 back from end gives
    // 0, -2 from 3 gives 1, -30 from 1 gives 0, 50 from 1 gives 10.
    for (const Case& c : cases) {
        file->Seek(c.offset, c.origin);
        EXPECT_EQ(file->Tell(), c.expected) << c.offset << "/" << c.origin;
    }
    FileSystem::Close(file);
}

TEST_F(MemFileTest, ReadsAndWritesAreClampedToTheBlock) {
    MemFile* file = MakeMemFile("0123456789");
    char buffer[32] = {};
    file->Seek(6, 0);
    EXPECT_EQ(file->Read(buffer, 20), 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_TRUE(file->Eof());
    EXPECT_EQ(file->Read(buffer, 1), 0u);
    file->Seek(8, 0);
    // Writes are clamped too: at position 8 only two of six bytes fit, and the length stays 10.
    EXPECT_EQ(file->Write("ABCDEF", 6), 2u);
    EXPECT_EQ(file->Length(), 10u);
    file->Seek(0, 0);
    EXPECT_EQ(ReadAllOf(file), "01234567AB");
    FileSystem::Close(file);
}

TEST_F(MemFileTest, CreateAlignedLeavesRoomForARoundedReadAndATerminator) {
    // Reports 32-byte alignment, so CreateAligned must round the 33-byte length up to 64.
    struct AlignedSource : public MemFile {
        unsigned int GetAlignment() const override { return 32; }
    } aligned;
    unsigned char bytes[33] = {};
    aligned.OpenMemory(bytes, 33, nullptr);
    MemFile* file = MemFile::CreateAligned(&aligned);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Length(), 33u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(file->GetBuffer()) % 32, 0u);
    // 33 data bytes plus spare reach at least 64, the length rounded up to the alignment.
    EXPECT_GE(33 + file->GetSpareBytes(), 64);
    // The whole rounded block belongs to the file.
    std::memset(file->GetBuffer(), 0x5A, 64);
    FileSystem::Close(file);
    EXPECT_EQ(MemFile::CreateAligned(&aligned, MemFile::MAX_LENGTH + 1), nullptr);
}

TEST_F(MemFileTest, DuplicateIsIndependentAndCloseReleases) {
    MemFile* file = MakeMemFile("abc");
    // Duplicate copies the data, so the X written below changes only the original.
    MemFile* copy = file->Duplicate();
    ASSERT_NE(copy, nullptr);
    file->Write("X", 1);
    EXPECT_EQ(ReadAllOf(copy), "abc");
    EXPECT_GE(copy->GetSpareBytes(), 1);
    // Close empties and invalidates the file, and afterwards Open is refused; the object stays
    // allocated, hence the delete.
    EXPECT_TRUE(file->Close());
    EXPECT_FALSE(file->IsValid());
    EXPECT_EQ(file->Length(), 0u);
    EXPECT_FALSE(file->Open("a.txt", "rb"));
    delete file;
    FileSystem::Close(copy);
}

struct LineCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

// Named in test listings by its case name only.
void PrintTo(const LineCase& lineCase, std::ostream* out) { *out << lineCase.name; }

class TextLineTest : public HostTest, public ::testing::WithParamInterface<LineCase> {};

// CR LF and LF CR each end one line, and a lone CR ends one too, so two CRs give an empty line; a
// line end at the very end adds no empty line.
const LineCase LINE_CASES[] = {
    {"MixedEnds", std::string("a\r\nb\n\nc"), {"a", "b", "", "c"}},
    {"LfCr", std::string("a\n\rb"), {"a", "b"}},
    {"TwoCrs", std::string("a\r\rb\r"), {"a", "", "b"}},
    {"TrailingCrLf", std::string("only\r\n"), {"only"}},
    {"CrLfCrLf", std::string("x\r\n\r\ny"), {"x", "", "y"}},
};

// Each reader yields the same lines: the copying reader, the in-place reader
// and the copying reader over a buffered file.
TEST_P(TextLineTest, LineEndsSplitAlike) {
    const LineCase& c = GetParam();
    {
        MemFile* file = MakeMemFile(c.text);
        std::vector<std::string> lines;
        char buffer[64];
        while (!file->Eof()) {
            lines.push_back(File::GetString(file, buffer, sizeof(buffer)));
        }
        EXPECT_EQ(lines, c.lines);
        FileSystem::Close(file);
    }
    {
        // An owned block filled and rewound, because the in-place reader writes terminators into
        // the block.
        MemFile* file = MemFile::CreateOwned(static_cast<unsigned int>(c.text.size()), 1);
        file->Write(c.text.data(), static_cast<unsigned int>(c.text.size()));
        file->Seek(0, 0);
        std::vector<std::string> lines;
        while (!file->Eof()) {
            lines.push_back(File::GetDestructiveMemString(file, 511));
        }
        EXPECT_EQ(lines, c.lines);
        FileSystem::Close(file);
    }
    {
        // A buffer of 8 bytes: pairs are split across refills.
        CountingFile source(c.text);
        BufferedFile buffered(&source, 8, 4);
        std::vector<std::string> lines;
        char buffer[64];
        while (!buffered.Eof()) {
            lines.push_back(File::GetString(&buffered, buffer, sizeof(buffer)));
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(MemFileTest, APairSplitByTheMaximumIsStillOneLineEnd) {
    // A three-byte buffer takes two characters, so the line ends meet the limit; the expected
    // lines show that each pair is still consumed as one end, with no empty lines.
    MemFile* file = MakeMemFile("a\r\nb\n\rc");
    char buffer[3];
    std::vector<std::string> lines;
    while (!file->Eof()) {
        lines.push_back(File::GetString(file, buffer, sizeof(buffer)));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));
    FileSystem::Close(file);
}

INSTANTIATE_TEST_SUITE_P(Lines, TextLineTest, ::testing::ValuesIn(LINE_CASES),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// Five bytes hold four characters and a terminator: the eight-letter line splits into abcd and
// efgh, then the LF alone gives an empty line.
TEST_F(MemFileTest, GetStringAlwaysTerminates) {
    MemFile* file = MakeMemFile("abcdefgh\nij");
    char buffer[5];
    std::memset(buffer, 'Z', sizeof(buffer));
    EXPECT_STREQ(File::GetString(file, buffer, sizeof(buffer)), "abcd");
    EXPECT_STREQ(File::GetString(file, buffer, sizeof(buffer)), "efgh");
    EXPECT_STREQ(File::GetString(file, buffer, sizeof(buffer)), "");  // the line end itself
    EXPECT_STREQ(File::GetString(file, buffer, sizeof(buffer)), "ij");
    EXPECT_STREQ(File::GetString(file, buffer, sizeof(buffer)), "");  // at the end
    char one[1] = {'Z'};
    EXPECT_STREQ(File::GetString(file, one, 1), "");
    // A null file gives back the buffer, emptied.
    EXPECT_EQ(File::GetString(nullptr, buffer, 5), buffer);
    EXPECT_STREQ(buffer, "");
    FileSystem::Close(file);
}

TEST_F(MemFileTest, DestructiveLinesStayInsideTheBlock) {
    // Caller's memory with no spare byte: the last character gives way.
    char storage[] = {'a', '\n', 'b', 'c'};
    MemFile file;
    file.OpenMemory(reinterpret_cast<unsigned char*>(storage), 4, nullptr);
    EXPECT_STREQ(File::GetDestructiveMemString(&file, 511), "a");
    EXPECT_STREQ(File::GetDestructiveMemString(&file, 511), "b");
    EXPECT_TRUE(Contains(Reports(), "***WARNING: File::GetDestructiveMemString"));
    // All four bytes are used up, so the next call returns null.
    EXPECT_EQ(File::GetDestructiveMemString(&file, 511), nullptr);
    file.Close();

    // An overlong line is cut after the maximum; the rest reads as the next line.
    MemFile* longer = MemFile::CreateOwned(9, 1);
    longer->Write("abcdefg\nh", 9);
    longer->Seek(0, 0);
    EXPECT_STREQ(File::GetDestructiveMemString(longer, 3), "abc");
    EXPECT_STREQ(File::GetDestructiveMemString(longer, 3), "efg");
    EXPECT_STREQ(File::GetDestructiveMemString(longer, 3), "h");
    FileSystem::Close(longer);
}

TEST_F(MemFileTest, PrintCutsAtItsBuffer) {
    MemFile* file = MemFile::CreateOwned(10000, 1);
    const std::string longText(9000, 'p');
    File::Print(file, "%s-%d", "key", 5);
    EXPECT_EQ(file->Tell(), 5u);
    File::Print(file, "%s", longText.c_str());
    // The 9000 characters are cut to PRINT_BUFFER_SIZE - 2 written bytes.
    EXPECT_EQ(file->Tell(), 5u + File::PRINT_BUFFER_SIZE - 2);
    FileSystem::Close(file);
}

TEST_F(MemFileTest, BufferedReadsGoToTheFileOncePerBuffer) {
    const std::string text = Pattern(100);
    CountingFile source(text);
    BufferedFile buffered(&source, 32, 8);
    char piece[10];
    EXPECT_EQ(buffered.Read(piece, 10), 10u);
    // The first read fills the 32-byte buffer with one read of the source; bytes 10 to 19 then
    // come from it.
    EXPECT_EQ(source.reads, 1);
    EXPECT_EQ(buffered.Read(piece, 10), 10u);
    EXPECT_EQ(source.reads, 1);
    // Back into the buffered range: no new transfer.
    buffered.Seek(3, 0);
    EXPECT_EQ(buffered.Read(piece, 5), 5u);
    EXPECT_EQ(std::string(piece, 5), text.substr(3, 5));
    EXPECT_EQ(source.reads, 1);
    // Outside it: the next read refills.
    buffered.Seek(61, 0);
    EXPECT_EQ(buffered.Read(piece, 10), 10u);
    EXPECT_EQ(std::string(piece, 10), text.substr(61, 10));
    // Position 61 lies outside the buffered 0 to 31, so the source is read a second time.
    EXPECT_EQ(source.reads, 2);
    // Origin 2 adds to the length.
    buffered.Seek(static_cast<unsigned int>(-4), 2);
    // Unlike MemFile, origin 2 here adds the offset to the length: 100 + (-4) = 96.
    EXPECT_EQ(buffered.Tell(), 96u);
    EXPECT_EQ(ReadAllOf(&buffered), text.substr(96));
    EXPECT_TRUE(buffered.Eof());
    EXPECT_EQ(buffered.Read(piece, 10), 0u);
    // An unknown origin leaves the position at 100.
    buffered.Seek(5, 7);
    EXPECT_EQ(buffered.Tell(), 100u);
    EXPECT_EQ(buffered.Write("x", 1), 0u);
    EXPECT_EQ(buffered.GetAlignment(), 1u);
}

TEST_F(MemFileTest, BufferedReadsMatchTheWholeFile) {
    const std::string text = Pattern(1000);
    // Buffer sizes below, near and above the file length, read in 37-byte pieces that line up with
    // none of them, must all return the whole text.
    for (unsigned int bufferSize : {8u, 24u, 100u, 4096u}) {
        CountingFile source(text);
        BufferedFile buffered(&source, bufferSize, 8);
        std::string read;
        char piece[37];
        for (;;) {
            const unsigned int got = buffered.Read(piece, sizeof(piece));
            if (got == 0) {
                break;
            }
            read.append(piece, got);
        }
        EXPECT_EQ(read, text) << bufferSize;
    }
}

TEST_F(MemFileTest, DataFileIsAWindow) {
    MemFile* file = MakeMemFile("0123456789");
    {
        // A four-byte window starting at offset 3 of the underlying file.
        DataFile window(file, 3, 4);
        EXPECT_EQ(window.Length(), 4u);
        EXPECT_EQ(ReadAllOf(&window), "3456");
        EXPECT_TRUE(window.Eof());
        // Origin 2 adds to the window length: -1 gives window position 3, the last byte.
        window.Seek(static_cast<unsigned int>(-1), 2);
        EXPECT_EQ(ReadAllOf(&window), "6");
        window.Seek(10, 0);
        char piece[4];
        EXPECT_EQ(window.Read(piece, 4), 0u);
        EXPECT_TRUE(window.IsValid());
    }
    // Destroying the window reports that it closed, but the underlying file stays valid.
    EXPECT_TRUE(Contains(Reports(), "DataFile closed!!!\n"));
    EXPECT_TRUE(file->IsValid());
    FileSystem::Close(file);
}
