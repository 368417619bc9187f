/*
 * Reads or writes the editor's settings in nested sections: a message that is only read, and the
 * camera-override flag.
 */
#include "Library/Platform/RemoteEditor.h"

void RemoteEditor::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("RemoteEditor", name);
    serializer->Section("General", "");
    String message;  // read and dropped
    serializer->Update("message", message);
    serializer->Update("override camera", &overrideCamera);
    serializer->SectionEnd();
    serializer->SectionEnd();
}
