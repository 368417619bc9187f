/*
 * Exercises the settings serializers through two test objects, Gauge nested inside Settings, that
 * describe their members once in Serialize; the same path fills members when the serializer reads
 * and prints them when it writes. AsciiSerializer tests cover the bracketed text format: headers,
 * quoted keys, nested sections, ANY_NAME matching, malformed input and the memory-file
 * requirement. BinarySerializer tests cover round trips, name tags and truncated data, and a last
 * test checks Object names. Text is held in memory files that the fixture keeps and closes in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DiscTest.h"
#include "Library/Base/AsciiSerializer.h"
#include "Library/Base/BinarySerializer.h"
#include "Library/Base/Object.h"
#include "Library/Base/String.h"
#include "Library/File/MemFile.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Quaternion.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Color.h"

namespace {

// A small object nested in Settings, used to check sections inside sections and a Hint call placed
// between two keys.
class Gauge : public Object {
public:
    void Serialize(Serializer* s, const char* name) override {
        s->Section("Gauge", name);
        s->Update("Fade Time", &fadeTime);
        // The written text expected further down has no line for this hint, so the text writer
        // prints nothing for it.
        s->Hint("tooltip Seconds to fade in", nullptr);
        s->Update("Label", label);
        s->SectionEnd();
    }
    float fadeTime = 0.3f;
    String label = "none";
};

class Settings : public Object {
public:
    static constexpr int MAX_CAMERAS = 16;

    void Serialize(Serializer* s, const char* name) override {
        s->Section("Settings", name);
        s->Update("Speed", &speed);
        s->Update("Factor", &factor);
        s->Update("Enabled", &enabled);
        s->Update("Title", title);
        s->Update("Offset", &offset);
        s->Update("Position", &position);
        s->Update("Tint", &tint);
        s->Update("Turn", &turn);
        s->Update("Orientation", &orientation);
        s->Update("World", &world);
        // The count passes through the serializer like any key: a writer prints the vector's size,
        // and a reader replaces count only when the key is found, otherwise the size is kept and
        // nothing is resized.
        int count = static_cast<int>(cameras.size());
        s->Update("Camera Count", &count);
        s->Hint("changed", nullptr);
        if (s->IsReading() && count != static_cast<int>(cameras.size())) {
            // A read count is clamped to 0..MAX_CAMERAS first, so "Camera Count" 40 gives 16
            // elements and -3 gives none; the loop below then reads exactly that many entries.
            cameras.resize(static_cast<size_t>(std::clamp(count, 0, MAX_CAMERAS)));
        }
        for (size_t i = 0; i < cameras.size(); ++i) {
            // Keys are numbered from zero, "Camera 0", "Camera 1" and so on, matching the lines in
            // SETTINGS_TEXT.
            s->Update(String::Create("Camera %d", static_cast<int>(i)), &cameras[i]);
        }
        s->Update("Gauge", &gauge);
        s->SectionEnd();
    }

    int speed = 1;
    float factor = 1.0f;
    bool enabled = false;
    String title = "untitled";
    Vector2 offset{0, 0};
    Vector3 position{0, 0, 0};
    Color tint;
    Quaternion turn{0, 0, 0, 1};
    Matrix3 orientation;
    Matrix4 world;
    std::vector<int> cameras;
    Gauge gauge;
};

// A memory file holding the text, with the spare byte the file layer gives its blocks.
MemFile* TextFile(const std::string& text) {
    MemFile* file = MemFile::CreateOwned(static_cast<unsigned int>(text.size()), 1);
    file->Write(text.data(), static_cast<unsigned int>(text.size()));
    // Write leaves the position at the end of the text; seeking back to 0 makes a reader start at
    // the first byte.
    file->Seek(0, 0);
    return file;
}

class SerializerTest : public DiscTest {
protected:
    // Every kept memory file is closed here, before the base fixture tears down.
    void TearDown() override {
        for (MemFile* file : files) {
            FileSystem::Close(file);
        }
        DiscTest::TearDown();
    }

    // Records a file for TearDown to close and returns it so the call can wrap a creation.
    MemFile* Keep(MemFile* file) {
        files.push_back(file);
        return file;
    }
    MemFile* Text(const std::string& text) { return Keep(TextFile(text)); }

    std::vector<MemFile*> files;
};

// The text layout read back: a class type line before each object, a bracketed type with a quoted
// name, braces around the body and four spaces of indent per depth before each quoted key. The
// title's inner quotes are read back as part of its value.
const char* const SETTINGS_TEXT =
    "class type: \"Settings\"\n"
    "[Settings] \"Boat\"\n"
    "{\n"
    "    \"Speed\" 12\n"
    "    \"Factor\" 2.500000\n"
    "    \"Enabled\" 1\n"
    "    \"Title\" \"The \"Big\" Boat\"\n"
    "    \"Offset\" 1.5 -2\n"
    "    \"Position\" 1 2 3\n"
    "    \"Tint\" 1 0.5 0.25 0.75\n"
    "    \"Turn\" 0 0.5 0 0.5\n"
    "    \"Orientation\" 1 2 3 4 5 6 7 8 9\n"
    "    \"World\" 1 0 0 0 0 1 0 0 0 0 1 0 10 20 30 1\n"
    "    \"Camera Count\" 3\n"
    "    \"Camera 0\" 7\n"
    "    \"Camera 1\" 8\n"
    "    \"Camera 2\" 9\n"
    "    class type: \"Gauge\"\n"
    "    [Gauge] \"Gauge\"\n"
    "    {\n"
    "        \"Fade Time\" 0.5\n"
    "        \"Label\" \"fuel\"\n"
    "    }\n"
    "\n"
    "}\n"
    "\n";

}  // namespace

TEST_F(SerializerTest, ASingleKeyBlockLeavesTheFileAfterItsBrace) {
    MemFile* file = Text("[A] \"x\"\r\n{\r\n\"k\" 5\r\n}\r\n[A] \"y\"\n{\n\"k\" 6\n}\n");
    int value = 0;
    {
        AsciiSerializer reader(file, false);
        reader.Section("A", "x");
        reader.Update("k", &value);
        reader.SectionEnd();
        // MissingItem stays false because section A "x" was found.
        EXPECT_FALSE(reader.MissingItem());
    }
    EXPECT_EQ(value, 5);
    // 22 is the first block's length: 9 bytes for the header line, 3 for the opening brace, 7 for
    // the key line and 3 for the closing brace, each counting its \r\n.
    EXPECT_EQ(file->Tell(), 22u);
    // The next block reads on from there, as the cast loader does.
    AsciiSerializer next(file, false);
    next.Section("A", "y");
    next.Update("k", &value);
    next.SectionEnd();
    EXPECT_EQ(value, 6);
    EXPECT_TRUE(file->Eof());
}

TEST_F(SerializerTest, ASettingsFileFillsKeysArraysAndNestedSections) {
    disc.Write("common/settings/Boat.txt", SETTINGS_TEXT);
    File* file = Files()->OpenReadAscii("common/settings/Boat.txt", FileSystem::OPEN_STANDARD);
    ASSERT_NE(file, nullptr);
    Settings settings;
    {
        AsciiSerializer reader(file, false);
        // Serialize drives the reader through every key in declared order, including the resized
        // camera array and the nested Gauge section.
        settings.Serialize(&reader, "Boat");
        EXPECT_FALSE(reader.MissingItem());
    }
    FileSystem::Close(file);
    EXPECT_EQ(settings.speed, 12);
    EXPECT_FLOAT_EQ(settings.factor, 2.5f);
    EXPECT_TRUE(settings.enabled);
    EXPECT_EQ(settings.title, "The \"Big\" Boat");
    EXPECT_FLOAT_EQ(settings.offset.x, 1.5f);
    EXPECT_FLOAT_EQ(settings.offset.y, -2.0f);
    EXPECT_FLOAT_EQ(settings.position.z, 3.0f);
    EXPECT_FLOAT_EQ(settings.tint.green, 0.5f);
    EXPECT_FLOAT_EQ(settings.tint.alpha, 0.75f);
    EXPECT_TRUE(settings.tint.hasAlpha);
    EXPECT_FLOAT_EQ(settings.turn.y, 0.5f);
    EXPECT_FLOAT_EQ(settings.orientation.entry[5], 6.0f);
    EXPECT_FLOAT_EQ(settings.world.entry[13], 20.0f);
    EXPECT_EQ(settings.cameras, (std::vector<int>{7, 8, 9}));
    EXPECT_FLOAT_EQ(settings.gauge.fadeTime, 0.5f);
    EXPECT_EQ(settings.gauge.label, "fuel");
    // No "***" in the reports means the read raised no warning or error.
    EXPECT_EQ(Reports().find("***"), std::string::npos);
}

TEST_F(SerializerTest, KeysAreFoundOutOfOrderAndInNestedSections) {
    MemFile* file = Text(
        "[S] \"s\"\n{\n  \"b\" 2\n  \"a\" 1\n  [N] \"n\"\n  {\n    \"deep\" 4\n  }\n  \"c\" 3\n}\n");
    AsciiSerializer reader(file, false);
    int a = 0, b = 0, c = 0, deep = 0;
    reader.Section("S", "s");
    reader.Update("a", &a);
    reader.Update("c", &c);
    reader.Update("b", &b);
    reader.Update("deep", &deep);  // only in the nested section
    int missing = 77;
    reader.Update("missing", &missing);
    reader.SectionEnd();
    // With a=1, b=2, c=3 and deep=4 the weighted sum is 1+20+300+4000 = 4321, so each value landed
    // in its own variable.
    EXPECT_EQ(a + b * 10 + c * 100 + deep * 1000, 4321);
    EXPECT_EQ(missing, 77);  // defaults survive missing keys
    // A missing key leaves MissingItem false; only a missing section sets it, as the following
    // tests show.
    EXPECT_FALSE(reader.MissingItem());
}

TEST_F(SerializerTest, AnyNameMatchesOnlyAtTheCursor) {
    const std::string text = "[T] \"first\"\n{\n\"v\" 1\n}\n";
    {
        AsciiSerializer reader(Text(text), false);
        int v = 0;
        // ANY_NAME accepts section T because its header is the next line at the cursor.
        reader.Section("T", AsciiSerializer::ANY_NAME);
        reader.Update("v", &v);
        reader.SectionEnd();
        EXPECT_EQ(v, 1);
        EXPECT_FALSE(reader.MissingItem());
    }
    {
        AsciiSerializer reader(Text("[O] \"o\"\n{\n\"x\" 0\n" + text + "}\n"), false);
        reader.Section("O", "o");
        reader.Section("T", AsciiSerializer::ANY_NAME);  // further on: not matched
        EXPECT_TRUE(reader.MissingItem());
    }
}

TEST_F(SerializerTest, AMissingSectionSuspendsLookupsUntilItsEnd) {
    MemFile* file = Text("[S] \"s\"\n{\n\"a\" 1\n\"b\" 2\n}\n");
    AsciiSerializer reader(file, false);
    int a = 0, b = 0, inner = 5;
    reader.Section("S", "s");
    reader.Update("a", &a);
    // The absent section sets MissingItem, and lookups made inside it are skipped with a warning
    // until its SectionEnd.
    reader.Section("Absent", "x");
    EXPECT_TRUE(reader.MissingItem());
    reader.Update("inner", &inner);
    // The exact text shows one warning, for the skipped lookup, and none for the absent section
    // itself.
    EXPECT_EQ(Reports(), "***WARNING: AsciiSerializer::FindEntry: section not valid\n\n");
    // Two SectionEnd calls balance the two Section calls, the absent one included.
    reader.SectionEnd();
    reader.SectionEnd();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(inner, 5);
    (void)b;
}

TEST_F(SerializerTest, ValuesTakeWhatTheirEntriesHold) {
    MemFile* file = Text(
        "[V] \"v\"\n{\n"
        "\"on\" 1\n\"off\" 0\n\"word\" true\n"
        "\"partial\" 4 5\n"
        "\"tint\" 0.5\n"
        "\"count\" -12 13\n"
        "\"unquoted\" plain text\n"
        "}\n");
    AsciiSerializer reader(file, false);
    bool on = false, off = true, word = false;
    Vector3 partial(1, 2, 3);
    Color tint(0.1f, 0.2f, 0.3f, 0.4f);
    int count = 0;
    String unquoted = "kept";
    reader.Section("V", "v");
    reader.Update("on", &on);
    reader.Update("off", &off);
    reader.Update("word", &word);
    // "partial" holds two numbers, so only x and y change and z keeps its 3.
    reader.Update("partial", &partial);
    reader.Update("tint", &tint);
    // For an int only the first number counts, so "count" reads -12 and the 13 is ignored.
    reader.Update("count", &count);
    // A string value must be quoted; the unquoted one is refused with a warning and the member
    // keeps "kept".
    reader.Update("unquoted", unquoted);
    reader.SectionEnd();
    EXPECT_TRUE(on);
    EXPECT_FALSE(off);
    EXPECT_FALSE(word);  // no number: the member keeps its value
    EXPECT_FLOAT_EQ(partial.x, 4.0f);
    EXPECT_FLOAT_EQ(partial.y, 5.0f);
    EXPECT_FLOAT_EQ(partial.z, 3.0f);
    EXPECT_FLOAT_EQ(tint.red, 0.5f);
    EXPECT_FLOAT_EQ(tint.green, 0.2f);  // missing numbers keep the colour's own
    EXPECT_FLOAT_EQ(tint.alpha, 0.4f);
    EXPECT_EQ(count, -12);
    EXPECT_EQ(unquoted, "kept");
    EXPECT_TRUE(Contains(Reports(), "***WARNING: AsciiSerializer: value of \"unquoted\" is not in double quotes"));
}

TEST_F(SerializerTest, OnlySpaceIndentedQuotedLinesAreRead) {
    // Only space-indented lines that start with a quoted key become entries; the tabbed line, the
    // bare key and the // line are dropped, and the opening brace makes no line of its own.
    MemFile* file = Text("[S] \"s\"\n{\n\t\"tabbed\" 1\nkey 2\n// \"comment\" 3\n   \"spaced\" 4\n}\n");
    AsciiSerializer reader(file, false);
    ASSERT_EQ(reader.GetLineCount(), 3);  // header, one entry, end
    EXPECT_STREQ(reader.GetLine(1).nameString, "spaced");
    // Depth counts section nesting: the entry and the closing brace of section s both sit at depth
    // 1.
    EXPECT_EQ(reader.GetLine(1).depth, 1);
    EXPECT_EQ(reader.GetLine(2).type, AsciiSerializer::LINE_END);
    EXPECT_EQ(reader.GetLine(2).depth, 1);
    // The header line's hash is made from the section name "s", not from its type.
    EXPECT_EQ(reader.GetLine(0).hash, AsciiSerializer::GenerateHash("s"));
}

TEST_F(SerializerTest, TheWriterPrintsTheFormat) {
    MemFile* out = Keep(MemFile::CreateOwned(5000, 1));
    {
        // true makes this serializer a writer; the readers above pass false.
        AsciiSerializer writer(out, true);
        Gauge gauge;
        gauge.fadeTime = 1.25f;
        gauge.label = "oil";
        writer.Section("Outer", "o");
        int speed = 3;
        bool flag = true;
        writer.Update("Speed", &speed);
        writer.Update("Flag", &flag);
        writer.Update("Gauge", &gauge);
        writer.SectionEnd();
    }
    // The buffer is 5000 bytes, so only the part up to Tell is what the writer produced.
    const std::string written(reinterpret_cast<char*>(out->GetBuffer()), out->Tell());
    // The writer indents four spaces per depth, prints ints plainly, a bool as 1, floats with six
    // decimals and strings in quotes; a nested object gets a class type line with its qualified
    // type name, and a blank line follows each closing brace.
    EXPECT_EQ(written,
              "[Outer] \"o\"\n"
              "{\n"
              "    \"Speed\" 3\n"
              "    \"Flag\" 1\n"
              "    class type: \"(anonymous namespace)::Gauge\"\n"
              "    [Gauge] \"Gauge\"\n"
              "    {\n"
              "        \"Fade Time\" 1.250000\n"
              "        \"Label\" \"oil\"\n"
              "    }\n"
              "\n"
              "}\n"
              "\n");
}

// Copying one object into another: the source is written under its name and
// read into a fresh object whatever its name, as the base state clones objects.
TEST_F(SerializerTest, TheWriterCopiesOneObjectIntoAnother) {
    Settings source;
    source.speed = -4;
    source.factor = 0.125f;
    source.enabled = true;
    source.title = "copied \"title\"";
    source.offset = Vector2(3, 4);
    source.position = Vector3(-1, 0.5f, 9);
    source.tint = Color(0.25f, 0.5f, 0.75f, 1.0f);
    source.turn = Quaternion(0.5f, 0.5f, 0.5f, 0.5f);
    source.orientation = Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    source.world = Matrix4::CreateTranslation(5, 6, 7);
    source.cameras = {11, 22, 33, 44};
    source.gauge.fadeTime = 2.0f;
    source.gauge.label = "copied gauge";

    MemFile* temp = Keep(MemFile::CreateOwned(5000, 1));
    {
        AsciiSerializer writer(temp, true);
        // Written without an enclosing Section, the object opens its own section under the name
        // "Original".
        writer.Update("Original", &source);
    }
    const unsigned int used = temp->Tell();
    // The written bytes are copied into a fresh rewound memory file with the spare byte, so the
    // reader starts at the first byte.
    MemFile* readBack = Text(std::string(reinterpret_cast<char*>(temp->GetBuffer()), used));
    Settings copy;
    {
        AsciiSerializer reader(readBack, false);
        // ANY_NAME lets the copy read the section written as "Original" without knowing that name.
        copy.Serialize(&reader, AsciiSerializer::ANY_NAME);
        EXPECT_FALSE(reader.MissingItem());
    }
    EXPECT_EQ(copy.speed, source.speed);
    EXPECT_FLOAT_EQ(copy.factor, source.factor);
    EXPECT_EQ(copy.enabled, source.enabled);
    EXPECT_EQ(copy.title, source.title);
    EXPECT_TRUE(copy.offset == source.offset);
    EXPECT_TRUE(copy.position == source.position);
    EXPECT_FLOAT_EQ(copy.tint.blue, source.tint.blue);
    EXPECT_TRUE(copy.turn == source.turn);
    EXPECT_TRUE(copy.orientation == source.orientation);
    EXPECT_TRUE(copy.world == source.world);
    // Four cameras round trip through the count key, so the copy's empty vector is resized to 4
    // before its entries are read.
    EXPECT_EQ(copy.cameras, source.cameras);
    EXPECT_FLOAT_EQ(copy.gauge.fadeTime, 2.0f);
    EXPECT_EQ(copy.gauge.label, "copied gauge");
    EXPECT_EQ(Reports().find("***"), std::string::npos);
}

// One malformed text, the Speed it should yield, and a warning that must appear in the reports, or
// null when none is checked.
struct MalformedCase {
    const char* name;
    const char* text;
    int expectedSpeed;  // what "Speed" reads, 1 when it keeps its default
    const char* warning;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const MalformedCase& value, std::ostream* out) { *out << value.name; }

class MalformedSettingsTest : public SerializerTest, public ::testing::WithParamInterface<MalformedCase> {};

// A broken header hides the whole section, so Speed keeps 1; a stray brace is warned about but the
// section after it is still read, giving 2, and text cut before its closing brace still yields the
// entries read so far.
const MalformedCase MALFORMED[] = {
    {"HeaderWithoutBracket", "[Settings \"s\"\n{\n\"Speed\" 2\n}\n", 1, "malformed section header"},
    {"HeaderWithoutName", "[Settings]\n{\n\"Speed\" 2\n}\n", 1, "malformed section header"},
    {"HeaderWithOneQuote", "[Settings] \"s\n{\n\"Speed\" 2\n}\n", 1, "malformed section header"},
    {"KeyWithoutClosingQuote", "[Settings] \"s\"\n{\n\"Speed 2\n}\n", 1, "key without closing quote"},
    {"StrayBraceFirst", "}\n[Settings] \"s\"\n{\n\"Speed\" 2\n}\n", 2, "closing brace outside any section"},
    {"NoClosingBrace", "[Settings] \"s\"\n{\n\"Speed\" 2\n\"Factor\" 3", 2, nullptr},
    {"Empty", "", 1, nullptr},
    {"OnlyBraces", "}\n}\n}\n", 1, "closing brace outside any section"},
};

// Every malformed line is read without looking past it; what can be read is
// read, the rest keeps its defaults.
TEST_P(MalformedSettingsTest, ReadsWhatItCan) {
    MemFile* file = Text(GetParam().text);
    Settings settings;
    {
        AsciiSerializer reader(file, false);
        settings.Serialize(&reader, "s");
    }
    EXPECT_EQ(settings.speed, GetParam().expectedSpeed);
    if (GetParam().warning) {
        EXPECT_TRUE(Contains(Reports(), GetParam().warning));
    }
}

// The last argument names each instantiated test after its case, such as
// Settings/MalformedSettingsTest.ReadsWhatItCan/Empty.
INSTANTIATE_TEST_SUITE_P(Settings, MalformedSettingsTest, ::testing::ValuesIn(MALFORMED),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST_F(SerializerTest, LongLinesAreCutNotOverrun) {
    const std::string longValue(2000, '7');
    // The 2000-digit value fills one line; the key after it must still be found, so cutting the
    // long line must not swallow the next one.
    MemFile* file = Text("[S] \"s\"\n{\n\"long\" " + longValue + "\n\"after\" 5\n}\n");
    AsciiSerializer reader(file, false);
    int after = 0;
    String longText;
    reader.Section("S", "s");
    reader.Update("after", &after);
    reader.SectionEnd();
    EXPECT_EQ(after, 5);
}

TEST_F(SerializerTest, OnlyMemoryFilesCanBeRead) {
    // A file over MEMFILE_LIMIT is opened without a memory copy, which the reader refuses: it
    // builds no lines, leaves every value untouched and reports an error.
    disc.Write("big.txt", std::string(FileSystem::MEMFILE_LIMIT + 10, ' '));
    File* buffered = Files()->OpenReadAscii("big.txt", FileSystem::OPEN_STANDARD);
    ASSERT_NE(buffered, nullptr);
    {
        AsciiSerializer reader(buffered, false);
        EXPECT_EQ(reader.GetLineCount(), 0);
        int value = 3;
        reader.Update("x", &value);
        Settings settings;
        reader.Update("nested", &settings);
        EXPECT_EQ(value, 3);
    }
    EXPECT_TRUE(Contains(Reports(), "***ERROR: AsciiSerializer: settings are read from a memory file only"));
    FileSystem::Close(buffered);
}

TEST_F(SerializerTest, BinarySettingsRoundTrip) {
    Settings source;
    source.speed = 99;
    source.title = "binary";
    source.position = Vector3(1, 2, 3);
    source.tint = Color(0.2f, 0.4f, 0.6f, 0.8f);
    source.world = Matrix4::CreateTranslation(1, 1, 1);
    source.cameras = {5, 6};
    source.gauge.label = "g";
    // The output file is sized to the binary writer's buffer.
    MemFile* out = Keep(MemFile::CreateOwned(BinarySerializer::WRITE_BUFFER_SIZE, 1));
    {
        BinarySerializer writer(out, true);
        writer.Update("root", &source);
        // Finish is called before HasError is checked, and the bytes read below are those of the
        // finished output.
        writer.Finish();
        EXPECT_FALSE(writer.HasError());
    }
    const unsigned int used = out->Tell();
    // The object's tag, then the section tag of its name first.
    EXPECT_EQ(out->GetBuffer()[2], BinarySerializer::NameTag("root") & 0xFF);

    MemFile* in = Text(std::string(reinterpret_cast<char*>(out->GetBuffer()), used));
    Settings copy;
    BinarySerializer reader(in, false);
    reader.Update("root", &copy);
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(copy.speed, 99);
    EXPECT_EQ(copy.title, "binary");
    EXPECT_TRUE(copy.position == source.position);
    EXPECT_FLOAT_EQ(copy.tint.alpha, 0.8f);
    EXPECT_TRUE(copy.world == source.world);
    EXPECT_EQ(copy.cameras, source.cameras);
    EXPECT_EQ(copy.gauge.label, "g");
}

TEST_F(SerializerTest, BinaryTagsXorBigEndianUnits) {
    // NameTag splits the name into two-character units with the first character in the high byte
    // and XORs them; an odd last character is paired with a zero low byte, and an empty name gives
    // 0.
    EXPECT_EQ(BinarySerializer::NameTag("ab"), 0x6162);
    EXPECT_EQ(BinarySerializer::NameTag("abc"), 0x6162 ^ 0x6300);
    EXPECT_EQ(BinarySerializer::NameTag(""), 0);
}

TEST_F(SerializerTest, TruncatedBinarySettingsLeaveTheRestUnchanged) {
    MemFile* out = Keep(MemFile::CreateOwned(BinarySerializer::WRITE_BUFFER_SIZE, 1));
    Settings source;
    source.speed = 5;
    source.factor = 9.0f;
    source.title = "a title of some length";
    {
        BinarySerializer writer(out, true);
        source.Serialize(&writer, "s");
        writer.Finish();
    }
    const std::string bytes(reinterpret_cast<char*>(out->GetBuffer()), out->Tell());
    struct Case {
        const char* name;
        std::string data;
        int speed;
        float factor;
    } cases[] = {
        {"cut inside the int", bytes.substr(0, 4), 1, 1.0f},
        {"cut after the float", bytes.substr(0, 2 + 4 + 4 + 1 + 6), 5, 9.0f},
    };
    for (const Case& c : cases) {
        MemFile* in = Text(c.data);
        Settings copy;
        BinarySerializer reader(in, false);
        copy.Serialize(&reader, "s");
        // Each cut must set the error flag, while the values read before the cut stay set.
        EXPECT_TRUE(reader.HasError()) << c.name;
        EXPECT_EQ(copy.speed, c.speed) << c.name;
        EXPECT_FLOAT_EQ(copy.factor, c.factor) << c.name;
        EXPECT_EQ(copy.title, "untitled") << c.name;  // the string's count runs past the data
    }
    // A string count larger than the data is refused.
    std::string oversized = bytes.substr(0, 2 + 4 + 4 + 1);
    // The 11-byte prefix stops where the title's count is placed, and the appended count is
    // followed by only three characters.
    oversized += std::string("\xFF\xFF\x00\x00", 4) + "abc";
    MemFile* in = Text(oversized);
    Settings copy;
    BinarySerializer reader(in, false);
    copy.Serialize(&reader, "s");
    EXPECT_TRUE(reader.HasError());
    EXPECT_EQ(copy.title, "untitled");
}

// SetName stores its own copy, so a copied object has a different pointer with the same text, and
// HasName compares the whole name ignoring case, so "Boat" does not match "Boat|Wake".
TEST(ObjectTest, NamesAreCopiedAndComparedWithoutCase) {
    Object unnamed;
    EXPECT_EQ(unnamed.GetName(), nullptr);
    EXPECT_FALSE(unnamed.HasName("x"));
    Object named;
    named.SetName("Boat|Wake");
    EXPECT_TRUE(named.HasName("boat|WAKE"));
    EXPECT_FALSE(named.HasName("Boat"));
    Object copy(named);
    EXPECT_STREQ(copy.GetName(), "Boat|Wake");
    EXPECT_NE(copy.GetName(), named.GetName());
    // Self-assignment must keep the name, as must SetName with the object's own pointer below.
    copy = copy;
    EXPECT_STREQ(copy.GetName(), "Boat|Wake");
    copy.SetName(copy.GetName());  // the same pointer: nothing changes
    EXPECT_STREQ(copy.GetName(), "Boat|Wake");
    // Null clears the name, so GetName returns null again.
    copy.SetName(nullptr);
    EXPECT_EQ(copy.GetName(), nullptr);
    unnamed = named;
    EXPECT_TRUE(unnamed.HasName("BOAT|WAKE"));
}
