// Key/line description files: loaded, then queried by key, by section and
// line by line, with values of every kind.

#include "Library/Base/String.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Color.h"
#include "Library/Util/Settings.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(KeyLine) {
    FuzzHost host;
    host.WriteDisc("info.txt", data, size);
    Settings settings;
    if (!settings.Load("info.txt")) {
        return;
    }
    String line;
    for (const char* section : {static_cast<const char*>(nullptr), "kerning", "a"}) {
        settings.GetLine(line, "spacingX", section);
        settings.GetInt("spacingY", section);
        settings.GetFloat("spacingX", section);
        settings.GetBool("proportionalNumbers", section);
        settings.GetString("name", section);
        settings.GetVector3("position", section);
        settings.GetColor("color", section);
        settings.GetValueTokens("x", section);
    }
    for (int index = 0; settings.GetLine(line, "kerning", index); ++index) {
    }
}
