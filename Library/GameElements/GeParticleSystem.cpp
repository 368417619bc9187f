/*
 * Wraps one owned particle system as a factory-made game element whose updating and drawing run
 * only when the common quality setting reaches the element's own level. Settings pass through
 * Serialize, which writes or reads the element's keys and the nested system, and every read ends
 * by pushing the new settings into each listed clone. A clone is filled by writing this element's
 * settings as text into a memory file and reading that text back into it, with the buffer doubled
 * until the text fits. The clone list only points at clones, so an owner must call RemoveFromList
 * before deleting one.
 */
#include "Library/GameElements/GeParticleSystem.h"

#include <algorithm>

#include "Library/Base/AsciiSerializer.h"
#include "Library/Base/Factory.h"
#include "Library/Debug/Debug.h"
#include "Library/File/FileSystem.h"
#include "Library/File/MemFile.h"
#include "Library/Main/CommonSettings.h"
#include "Library/ParticleSystem/ParticleSystem.h"

namespace {

// Lets the factory create this element from the name "GeParticleSystem".
const FactoryRegister<GameElementBase, GeParticleSystem> registerGeParticleSystem("GeParticleSystem");

// The name the copy is written and read under.
constexpr const char* CLONE_NAME = "blah";

}  // namespace

GeParticleSystem::GeParticleSystem() : particleSystem(new ParticleSystem(0, "")) { hasTransparency = true; }

GeParticleSystem::~GeParticleSystem() { delete particleSystem; }

// Keys are written and read in this order, so the order must stay the same for stored texts to
// read back.
void GeParticleSystem::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("GeParticleSystem", name);
    GameElementBase::Serialize(serializer, name);
    serializer->Hint("combobox [low][medium][high]", nullptr);
    serializer->Update("quality", &qualitySetting);
    serializer->Update("enable fog", &enableFog);
    serializer->Update("sorting offset", &sortingOffset);
    serializer->Hint("popup", nullptr);
    serializer->Update("particle system", particleSystem);
    serializer->SectionEnd();
    // Only a read changes the settings, so only a read refreshes the clones; writing leaves them
    // as they are.
    if (serializer->IsReading()) {
        UpdateClones();
    }
}

bool GeParticleSystem::IsQualityHighEnough() const {
    // Compares the common quality's integer value with qualitySetting: with common quality 1
    // (medium), an element set to 2 (high) neither moves nor draws, while one set to 0 or 1 does
    // both.
    return static_cast<int>(CommonSettings::Instance()->quality) >= qualitySetting;
}

void GeParticleSystem::Update(float seconds) {
    if (IsQualityHighEnough()) {
        particleSystem->Update(seconds);
    }
}

void GeParticleSystem::Render() {
    if ((statusFlags & 2) != 0 && IsQualityHighEnough()) {
        particleSystem->Render();
    }
}

void GeParticleSystem::SetMatrix(const Matrix4& matrix) { particleSystem->SetMatrix(matrix); }

const Matrix4& GeParticleSystem::GetMatrix() const { return particleSystem->GetMatrix(); }

void GeParticleSystem::MoveAllParticles(const Vector3& offset) { particleSystem->MoveAllParticles(offset); }

// The clone is filled before it is listed and stays listed until RemoveFromList, so each later
// read of this element's settings overwrites the clone's settings.
GeParticleSystem* GeParticleSystem::Clone() {
    GeParticleSystem* clone = new GeParticleSystem();
    RefreshClone(clone);
    clones.push_back(clone);
    return clone;
}

// A null target is ignored.
void GeParticleSystem::RefreshClone(GeParticleSystem* target) {
    if (!target) {
        return;
    }
    // A text cut at the end of the buffer would be read wrong (a number cut in
    // two) or leave the clone with keys of its own: the buffer grows until the
    // whole text fits, and the clone reads exactly what was written.
    for (unsigned int capacity = CLONE_BUFFER_SIZE; capacity <= MemFile::MAX_LENGTH / 2; capacity *= 2) {
        // Capacities run 5000, 10000, 20000 and so on while they stay at most half of
        // MemFile::MAX_LENGTH; a failed allocation ends the attempts and falls through to the
        // error below.
        MemFile* written = MemFile::CreateOwned(capacity, 0);
        if (!written) {
            break;
        }
        {
            // The writer lives in its own block, so it is gone before the length is taken.
            AsciiSerializer writer(written, true);
            Serialize(&writer, CLONE_NAME);
        }
        const unsigned int length = written->Tell();
        // A text that reaches the capacity may have been cut, so this buffer is dropped and the
        // next one, twice as large, is tried.
        if (length >= capacity) {
            FileSystem::Close(written);
            continue;
        }
        // A file of exactly the written length, so the reader meets the end of the text where the
        // writer stopped.
        MemFile* text = MemFile::CreateOwned(length, 1);
        if (text) {
            text->Write(written->GetBuffer(), length);
            // Rewinds to the start, so the reader begins at the first key.
            text->Seek(0, 0);
            {
                AsciiSerializer reader(text, false);
                // This runs the target's own Serialize as a read, which then refreshes the
                // target's clones too; CLONE_NAME matches the name written above.
                target->Serialize(&reader, CLONE_NAME);
            }
            FileSystem::Close(text);
        }
        FileSystem::Close(written);
        return;
    }
    // Reached when every capacity was too small or a buffer could not be made; the target keeps
    // its old settings.
    Error("GeParticleSystem::RefreshClone: the settings of %s do not fit in memory\n", GetName() ? GetName() : "");
}

void GeParticleSystem::UpdateClones() {
    for (GeParticleSystem* clone : clones) {
        RefreshClone(clone);
    }
}

void GeParticleSystem::RemoveFromList(GeParticleSystem* clone) {
    auto found = std::find(clones.begin(), clones.end(), clone);
    if (found != clones.end()) {
        clones.erase(found);
    }
}
