#include "Library/Text/Font.h"

bool Font::Create(const char* sheetPath, Charset fontCharset) {
    path = sheetPath;
    charset = fontCharset;
    return true;
}
