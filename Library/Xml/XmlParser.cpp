/*
 * Reads a whole file into one buffer and builds an XmlNode tree from it by recursive descent.
 * GetNextToken moves charIndex through the buffer, skipping comments, dropping quotes and classing
 * punctuation. ParseNode reads one nesting level: it calls ParseAttributes for each opening tag
 * and itself for each element's content, and returns at that level's closing tag. The flags reset
 * for each document are shared by every level, so a refusal anywhere stops all of them, and the
 * top level then deletes the partial tree.
 */
#include "Library/Xml/XmlParser.h"

#include <cstring>

#include "Library/Debug/Debug.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "Library/File/MemFile.h"
#include "Library/Xml/XmlNode.h"

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

XmlParser::~XmlParser() { delete[] fileBuffer; }

XmlNode* XmlParser::ParseFile(const char* path) {
    File* file = FileSystem::Instance()->Open(path, "rt", FileSystem::OPEN_STANDARD);
    if (!file) {
        return nullptr;
    }
    // The path names the document in messages only during this parse; clearing it afterwards lets
    // a later call with a bare File use "(file)".
    fileName = path;
    XmlNode* root = ParseFile(file, true);
    fileName.Clear();
    return root;
}

XmlNode* XmlParser::ParseFile(File* file, bool close) {
    if (!file) {
        return nullptr;
    }
    if (fileName.IsEmpty()) {
        fileName = "(file)";
    }
    delete[] fileBuffer;
    fileBuffer = nullptr;
    fileLength = 0;
    file->Seek(0, 0);
    const unsigned int length = file->Length();
    unsigned int got = 0;
    if (length <= MemFile::MAX_LENGTH) {
        // An empty file still gets a one-byte buffer, and with fileLength 0 the first token ends
        // the document.
        fileBuffer = new char[length > 0 ? length : 1];
        got = file->Read(fileBuffer, length);
    }
    // The file is closed before the read is checked, so a short read does not leave it open.
    if (close) {
        FileSystem::Close(file);
    }
    if (length > MemFile::MAX_LENGTH || got < length) {
        Error("XmlParser: could read only %u of %u bytes of %s", got, length, fileName.CStr());
        delete[] fileBuffer;
        fileBuffer = nullptr;
        return nullptr;
    }
    fileLength = static_cast<int>(length);
    charIndex = 0;
    isFinished = false;
    isRefused = false;
    endedInElement = false;
    tokenWasCut = false;
    XmlNode* root = ParseNode(nullptr, 0);
    if (!root && !isRefused) {
        Warning("XmlParser: no element in %s", fileName.CStr());
    }
    return root;
}

bool XmlParser::Matches(int at, const char* text) const {
    const int length = static_cast<int>(std::strlen(text));
    // The length is checked first because the buffer has no terminator, so a pattern that would
    // run past the end compares nothing and gives false.
    return at + length <= fileLength && std::memcmp(fileBuffer + at, text, static_cast<size_t>(length)) == 0;
}

int XmlParser::GetNextToken(char* token, int maxLength, bool skipWhiteSpace) {
    int kind = TOKEN_TEXT;
    int length = 0;
    bool collected = false;       // something belongs to the token
    bool collectedSpace = false;  // what was collected is a run of white space
    bool inComment = false;
    char quote = '\0';
    // Characters past maxLength - 1 are dropped but still count as collected, so a cut token ends
    // where the full one would.
    auto append = [&](char c) {
        collected = true;
        if (length < maxLength - 1) {
            token[length++] = c;
        } else if (!tokenWasCut) {
            tokenWasCut = true;
            Warning("XmlParser: tokens longer than %d characters cut in %s", maxLength - 1, fileName.CStr());
        }
    };

    for (;;) {
        // At the end of the buffer the kind stays TOKEN_TEXT with whatever was collected, so
        // callers test isFinished rather than the kind.
        if (charIndex >= fileLength) {
            isFinished = true;
            break;
        }
        const char c = fileBuffer[charIndex];
        if (inComment) {
            if (Matches(charIndex, "-->")) {
                charIndex += 3;
                inComment = false;
            } else {
                ++charIndex;
            }
            continue;
        }
        // Inside quotes, markup is plain text up to the same quote character. That quote ends the
        // token even if letters follow, so a="x"y gives x, then y.
        if (quote != '\0') {
            ++charIndex;
            if (c == quote) {
                break;
            }
            append(c);
            continue;
        }
        if (c == '"' || c == '\'') {
            ++charIndex;
            quote = c;
            collected = true;
            continue;
        }
        if (c == '<') {
            // Text already collected ends before the '<', which is left for the next call to
            // return as a tag.
            if (collected) {
                break;
            }
            if (Matches(charIndex, "<!--")) {
                charIndex += 4;
                inComment = true;
                continue;
            }
            if (Matches(charIndex, "</")) {
                charIndex += 2;
                kind = TOKEN_CLOSE_TAG;
            } else {
                ++charIndex;
                kind = TOKEN_OPEN_TAG;
            }
            break;
        }
        if (c == '>' || c == '=' || (c == '/' && Matches(charIndex, "/>"))) {
            if (collected) {
                break;
            }
            if (c == '/') {
                charIndex += 2;
                kind = TOKEN_EMPTY_END;
            } else {
                ++charIndex;
                kind = c == '>' ? TOKEN_TAG_END : TOKEN_EQUALS;
            }
            break;
        }
        if (IsWhiteSpace(c)) {
            // A word ends at white space, which is left unread. Unless white space is skipped, a
            // run of it becomes one token of its own.
            if (collected && !collectedSpace) {
                break;
            }
            ++charIndex;
            if (!skipWhiteSpace) {
                append(c);
                collectedSpace = true;
            }
            continue;
        }
        if (collected && collectedSpace) {
            break;
        }
        ++charIndex;
        append(c);
    }
    if (maxLength > 0) {
        token[length] = '\0';
    }
    return kind;
}

void XmlParser::Refuse(const char* reason, const char* detail) {
    // Only the first reason is logged. detail follows reason directly, as the tag name does after
    // "end of file inside the tag of ".
    if (!isRefused) {
        Error("XmlParser: %s%s in %s, document refused", reason, detail, fileName.CStr());
    }
    isRefused = true;
}

bool XmlParser::ParseAttributes(XmlNode* node) {
    char token[TOKEN_SIZE];
    for (;;) {
        const int kind = GetNextToken(token, TOKEN_SIZE, true);
        // '>' returns true so the caller reads the element's content; "/>" leaves the element
        // empty.
        if (kind == TOKEN_TAG_END) {
            return true;
        }
        if (kind == TOKEN_EMPTY_END) {
            return false;
        }
        if (isFinished) {
            Refuse("end of file inside the tag of ", node->nodeName);
            return false;
        }
        String name(token);
        // Taken as the "=" whatever it is.
        GetNextToken(token, TOKEN_SIZE, true);
        if (!isFinished) {
            GetNextToken(token, TOKEN_SIZE, true);
        }
        if (isFinished) {
            Refuse("end of file inside the tag of ", node->nodeName);
            return false;
        }
        for (char* c = token; *c; ++c) {
            if (*c == '[') {
                *c = '<';
            } else if (*c == ']') {
                *c = '>';
            }
        }
        node->attributes.push_back(new XmlAttribute(name, String(token)));
    }
}

XmlNode* XmlParser::ParseNode(XmlNode* parent, int depth) {
    XmlNode* last = nullptr;
    char token[TOKEN_SIZE];
    while (!isFinished && !isRefused) {
        const int kind = GetNextToken(token, TOKEN_SIZE, false);
        if (kind == TOKEN_OPEN_TAG) {
            // The top level runs at depth 0 and each element's content one level deeper, so 64
            // nested elements are read and a 65th refuses the document.
            if (depth >= MAX_DEPTH) {
                Refuse("elements nested too deeply", "");
                break;
            }
            GetNextToken(token, TOKEN_SIZE, false);
            // The node joins its parent before its attributes are read, so after a later refusal
            // it is freed with the rest of the tree.
            XmlNode* node = new XmlNode(String(token));
            if (parent) {
                parent->nodes.push_back(node);
            } else {
                // Only the last top-level element is the document.
                delete last;
            }
            last = node;
            if (isFinished) {
                Refuse("end of file inside the tag of ", node->nodeName);
                break;
            }
            if (ParseAttributes(node)) {
                ParseNode(node, depth + 1);
            }
        } else if (kind == TOKEN_CLOSE_TAG) {
            GetNextToken(token, TOKEN_SIZE, false);
            if (!parent) {
                Refuse("closing tag without an open element: ", token);
                break;
            }
            // Only the innermost open element may close here; any other name is fatal.
            if (std::strcmp(parent->nodeName, token) != 0) {
                FatalError("XmlParser::ParseNode: Error in file, opening/closing tags don't match (%s, %s)\n",
                           parent->nodeName.CStr(), token);
                isRefused = true;
                break;
            }
            while (!isFinished && GetNextToken(token, TOKEN_SIZE, false) != TOKEN_TAG_END) {
            }
            return last;
        } else if (parent) {
            // Text, white space and stray '>' or '=' outside tags all go into the value; the
            // punctuation tokens carry empty text, so they add nothing.
            parent->value += token;
        }
    }
    // At the end of the file the element stays open: what was read of it is
    // kept, as every level returns the last element it made.
    if (parent && !isRefused && !endedInElement) {
        endedInElement = true;
        Error("XmlParser: %s ends inside the element %s; the elements read so far are kept", fileName.CStr(),
              parent->nodeName.CStr());
    }
    // Only the top level deletes, because every deeper node hangs from last and goes with it.
    if (!parent && isRefused) {
        delete last;
        return nullptr;
    }
    return last;
}
