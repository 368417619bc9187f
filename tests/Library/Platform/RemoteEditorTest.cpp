/*
 * Reads a settings block into a RemoteEditor through an ASCII serializer over an in-memory file.
 * It checks that every item asked for is found, that the camera flag is set, that the client
 * address keeps its default and that SendMessage still returns true.
 */
#include <gtest/gtest.h>

#include <string>

#include "HostTest.h"
#include "Library/Base/AsciiSerializer.h"
#include "Library/File/MemFile.h"
#include "Library/Platform/RemoteEditor.h"

namespace {

class RemoteEditorTest : public HostTest {};

}  // namespace

TEST_F(RemoteEditorTest, ReadsItsSettingsAndDropsTheMessage) {
    const std::string text =
        "[RemoteEditor] \"Remote\"\n"
        "{\n"
        "    [General] \"\"\n"
        "    {\n"
        "        \"message\" \"hello\"\n"
        "        \"override camera\" 1\n"
        "    }\n"
        "}\n";
    MemFile* file = MemFile::CreateOwned(static_cast<unsigned int>(text.size()), 1);
    file->Write(text.data(), static_cast<unsigned int>(text.size()));
    // Rewinds to the start so the serializer reads what was just written.
    file->Seek(0, 0);
    RemoteEditor editor;
    {
        // The serializer lives in its own scope so it is gone before the file it reads is deleted.
        AsciiSerializer reader(file, false);
        editor.Serialize(&reader, "Remote");
        // MissingItem being false means every item Serialize asked for was found, the message key
        // included.
        EXPECT_FALSE(reader.MissingItem());
    }
    EXPECT_TRUE(editor.overrideCamera);
    EXPECT_STREQ(editor.ps2ClientIp, RemoteEditor::DEFAULT_CLIENT_IP);
    EXPECT_TRUE(editor.SendMessage("x"));
    delete file;
}
