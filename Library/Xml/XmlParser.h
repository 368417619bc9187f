#pragma once
// A small reader for the program's own XML files (the start-up configuration,
// goals and dialogs). It knows elements, attributes, text and comments and
// nothing else: no declarations, processing instructions, entities or
// character references. The whole file is read into memory, split into
// tokens and built into a tree of XmlNode objects that the caller owns.
//
// Kept as the files expect: quoted text may stand anywhere and loses its
// quotes, "[" and "]" in attribute values become "<" and ">", a tag that lacks
// its "=" takes the next token in its place, and of several top-level
// elements the last one is the document.
//
// A document that cannot be a tree (it ends inside an element, closes an
// element it never opened, nests deeper than MAX_DEPTH) is refused with an
// error and gives null. A closing tag that does not match its element is
// fatal: the console stops with the message.

#include "Library/Base/String.h"

class File;
class XmlNode;

class XmlParser {
public:
    enum TokenKind {
        TOKEN_OPEN_TAG = 0,   // "<"
        TOKEN_CLOSE_TAG = 1,  // "</"
        TOKEN_TAG_END = 2,    // ">"
        TOKEN_EMPTY_END = 3,  // "/>"
        TOKEN_EQUALS = 4,     // "="
        TOKEN_TEXT = 5,       // a word, a quoted string or a run of white space
    };

    // A token's text: at most TOKEN_SIZE - 1 characters; longer ones are cut.
    static constexpr int TOKEN_SIZE = 128;
    // Elements nested deeper than this refuse the document.
    static constexpr int MAX_DEPTH = 64;

    XmlParser() = default;
    ~XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // Opens the path through the file system (mode "rt") and parses it. The
    // root element, or null when the file cannot be opened, holds no element
    // or is refused.
    XmlNode* ParseFile(const char* path);
    // Reads the whole file from its start, closes it through the file system
    // when asked, and parses it.
    XmlNode* ParseFile(File* file, bool close);

private:
    // The next token from the read position: its text into `token` (a buffer
    // of `maxLength` characters) and its kind as the result.
    int GetNextToken(char* token, int maxLength, bool skipWhiteSpace);
    // Builds the elements of one level; returns the last element of the
    // level. `depth` counts the open elements above it.
    XmlNode* ParseNode(XmlNode* parent, int depth);
    // Reads the rest of an opening tag into the node; false when the tag
    // ended as an empty element, or the document was refused.
    bool ParseAttributes(XmlNode* node);
    void Refuse(const char* reason, const char* detail);
    bool Matches(int at, const char* text) const;

    int charIndex = 0;
    bool isFinished = false;
    char* fileBuffer = nullptr;  // the whole file, not terminated
    int fileLength = 0;
    bool isRefused = false;      // the document cannot be a tree
    bool endedInElement = false;  // the file ended before an element closed: reported once
    bool tokenWasCut = false;    // reported once per document
    String fileName;             // for messages
};
