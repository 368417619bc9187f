#pragma once
// One loaded model or animation file, and one animation of such a file as the
// scene registers it.

#include "Library/Base/Object.h"
#include "Library/Base/String.h"
#include "Library/Base/Uncopyable.h"

namespace rig {
struct animation;
struct file;
struct file_reader;
}  // namespace rig

class RigFile : public Uncopyable {
public:
    RigFile() = default;
    ~RigFile() override;

    // Reads the whole file (the project-path copy first); false when it is
    // missing or cannot be read.
    bool Open(const char* name);
    // Frees the loaded file.
    void Close();

    rig::file* GetRigFile() const { return rigFile; }
    const String& GetFileName() const { return fileName; }
    int GetSectionCount() const;
    // "index -> section name" per section.
    void DumpSectionInfo() const;
    bool IsOpen() const { return isOpen; }

private:
    bool isOpen = false;
    rig::file* rigFile = nullptr;
    rig::file_reader* rigFileReader = nullptr;  // held only while the file is read
    String fileName;                            // as passed to Open
};

// Named after the file it came from ("<CP>/animations/Walk.rig" gives "Walk").
class RigAnimation : public Object, public Uncopyable {
public:
    explicit RigAnimation(rig::animation* animation) : rigAnimation(animation) {}

    rig::animation* GetRigAnimation() const { return rigAnimation; }

private:
    rig::animation* rigAnimation;
};
