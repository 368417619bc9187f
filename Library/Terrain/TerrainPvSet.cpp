/*
 * Computes, stores and answers a visibility set over a square grid laid on the level in x and z.
 * Each element owns one bit per cell, set when the element is hidden from that cell. Build finds
 * the ground under sample points of each cell and casts rays from an eye above it to points on
 * each element's box, with the sectors' meshes as occluders. Encode and Save write the bits with
 * each element's name and box. Load, Validate and Decode read them back, matching records by name
 * and dropping any whose box has changed. IsElementVisible then reads one cell's bit.
 */
#include "Library/Terrain/TerrainPvSet.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "Console/ByteOrder.h"
#include "Console/OS.h"
#include "Library/Collision/MeshPicker.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "Library/Math/AABB.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Ray.h"
#include "Library/Terrain/TerrainSector.h"

namespace {

// Every column and ground probe runs between these heights.
constexpr float COLUMN_HEIGHT = 1000.0f;
// Build reports progress once per this many elements within each cell.
constexpr int PROGRESS_EVERY = 100;
// Six four-byte floats: the box's minimum x, y, z, then its maximum x, y, z, in the order
// BoxValues writes them.
constexpr size_t BOX_SIZE = 6 * 4;

// Floats are stored as their 32-bit pattern through the little-endian helpers.
float LoadFloat(const uint8_t* p) { return std::bit_cast<float>(LoadLE32(p)); }
void StoreFloat(uint8_t* p, float value) { StoreLE32(p, std::bit_cast<uint32_t>(value)); }

void BoxValues(const AABB& box, float values[6]) {
    for (int i = 0; i < 3; ++i) {
        values[i] = box.minVertex.tuple[i];
        values[3 + i] = box.maxVertex.tuple[i];
    }
}

// Only named elements are written, since Decode finds elements by name; a null or empty name is
// skipped.
bool IsNamed(const TerrainElement* element) {
    const char* name = element->GetName();
    return name && name[0] != '\0';
}

// True when some occluder's box meets the ray and its mesh is hit.
bool IsRayBlocked(const Ray& ray, const std::vector<TerrainPvSet::Occluder>& occluders) {
    for (const TerrainPvSet::Occluder& occluder : occluders) {
        // The cheap box test comes first, so the mesh is picked only for sectors whose box the ray
        // meets.
        if (occluder.sector->GetAABB().Intersects(ray) && occluder.meshPicker->Pick(ray, true, true)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The side is rounded to a power of two, e.g. 24 becomes 32. Validate compares a file's grid
// against this rounded value.
TerrainPvSet::TerrainPvSet(int requestedGridSize) : gridSize(Math::NextPowerOf2Value(requestedGridSize)) {}

size_t TerrainPvSet::GetBitsSize() const {
    // One bit per cell, rounded up to whole bytes: a 32 by 32 grid holds 1024 bits in 128 bytes.
    return (static_cast<size_t>(gridSize) * static_cast<size_t>(gridSize) + 7) / 8;
}

// Positions outside the built bounds fall into the edge cells. With minX 0, stepX 10 and a grid of
// 32, x = 57 gives cell 5, x = -3 truncates to 0, and x = 400 clamps to 31.
int TerrainPvSet::GetGridX(float x) const { return Math::Clamp(static_cast<int>((x - minX) / stepX), 0, gridSize - 1); }

int TerrainPvSet::GetGridZ(float z) const { return Math::Clamp(static_cast<int>((z - minZ) / stepZ), 0, gridSize - 1); }

bool TerrainPvSet::IsElementVisible(const TerrainElement& element, int gx, int gz) const {
    const uint8_t* bits = element.GetPvsData();
    if (!bits) {
        // An element without bits has no data and is never culled.
        return true;
    }
    // Cells are numbered x-major, as in Build. Cell (2, 3) of a 32 grid is bit 67, which is bit 3
    // of byte 8. A clear bit means visible.
    const int n = gx * gridSize + gz;
    return (bits[n / 8] & (1u << (n % 8))) == 0;
}

// A linear search; the first element whose HasName accepts the name wins.
TerrainElement* TerrainPvSet::FindElement(const std::vector<TerrainElement*>& elements, const char* name) {
    for (TerrainElement* element : elements) {
        if (element->HasName(name)) {
            return element;
        }
    }
    return nullptr;
}

// ---- Building --------------------------------------------------------------------

void TerrainPvSet::Build(const std::vector<TerrainElement*>& elements, int samples, float eyeHeight) {
    std::vector<Occluder> occluders;
    AABB bounds;
    const size_t bitsSize = GetBitsSize();
    std::vector<uint8_t*> elementBits;  // owned by the elements
    for (TerrainElement* element : elements) {
        // Only sectors become occluders and widen the grid's bounds. Every element, sector or not,
        // receives a fresh zeroed bit array.
        if (element->IsSector()) {
            MeshPicker* picker = new MeshPicker();
            picker->BeginPicking(element->GetPickingMesh(), element->GetMatrix());
            picker->PartitionMesh(4, 1, 4);
            occluders.push_back({static_cast<TerrainSector*>(element), picker});
            bounds.AddAABB(element->GetAABB());
        }
        uint8_t* bits = new uint8_t[bitsSize];
        std::memset(bits, 0, bitsSize);
        element->SetPvsData(bits);
        elementBits.push_back(bits);
    }
    OSReport("BuildPvs: Elements: %d Occluders: %d\n", static_cast<int>(elements.size()),
             static_cast<int>(occluders.size()));
    // The grid covers the sectors' combined box. For example, a level 640 wide split into 32 cells
    // gives a step of 20.
    const Vector3 size = bounds.GetDimension();
    stepX = size.x / static_cast<float>(gridSize);
    stepZ = size.z / static_cast<float>(gridSize);
    minX = bounds.minVertex.x;
    minZ = bounds.minVertex.z;
    OSReport("BuildPvs: Steps %f / %f\n", stepX, stepZ);
    // Each cell gets samples by samples eye points starting at its low corner. With a step of 20
    // and 4 samples, the x offsets are 0, 5, 10 and 15.
    const float spacingX = stepX / static_cast<float>(samples);
    const float spacingZ = stepZ / static_cast<float>(samples);

    for (int gx = 0; gx < gridSize; ++gx) {
        for (int gz = 0; gz < gridSize; ++gz) {
            const float x0 = minX + static_cast<float>(gx) * stepX;
            const float z0 = minZ + static_cast<float>(gz) * stepZ;
            OSReport("BuildPvs: Processing Grid: %d / %d (X: %f <-> %f, Z: %f <-> %f)\n", gx, gz, x0, x0 + stepX, z0,
                     z0 + stepZ);
            AABB column;
            column.AddVertex(Vector3(x0, -COLUMN_HEIGHT, z0));
            column.AddVertex(Vector3(x0 + stepX, COLUMN_HEIGHT, z0 + stepZ));
            int visible = 0;
            int hidden = 0;
            for (size_t i = 0; i < elements.size(); ++i) {
                TerrainElement& element = *elements[i];
                if (i % PROGRESS_EVERY == 0) {
                    OSReport("          Processing Grid: %d / %d -> %d\n", gx, gz, static_cast<int>(i));
                }
                // An element whose box reaches into the cell's column is always visible from it.
                // Any other element stays hidden only while every sample finds all its target rays
                // blocked; the loops stop at the first sample that sees it.
                bool isHidden = !element.GetAABB().Intersects(column);
                for (int sx = 0; isHidden && sx < samples; ++sx) {
                    for (int sz = 0; isHidden && sz < samples; ++sz) {
                        isHidden = CheckOcclusion(x0 + static_cast<float>(sx) * spacingX, eyeHeight,
                                                  z0 + static_cast<float>(sz) * spacingZ, element, occluders);
                    }
                }
                // The same x-major index that IsElementVisible reads.
                const int n = gx * gridSize + gz;
                uint8_t& byte = elementBits[i][n / 8];
                if (isHidden) {
                    byte = static_cast<uint8_t>(byte | (1u << (n % 8)));
                    ++hidden;
                } else {
                    byte = static_cast<uint8_t>(byte & ~(1u << (n % 8)));
                    ++visible;
                }
            }
            // The sum equals the element count; the guard avoids dividing by zero when there are
            // no elements.
            const int sum = visible + hidden;
            OSReport("BuildPvs: Finished Grid: %d + %d = %d %d%% visible\n", visible, hidden, sum,
                     sum > 0 ? 100 * visible / sum : 0);
        }
    }
    // The pickers live only for the build, while the elements keep their bits.
    for (Occluder& occluder : occluders) {
        occluder.meshPicker->EndPicking();
        delete occluder.meshPicker;
    }
}

bool TerrainPvSet::CheckOcclusion(float x, float eyeHeight, float z, const TerrainElement& element,
                                  const std::vector<Occluder>& occluders) const {
    Ray probe;
    probe.FromPoints(Vector3(x, COLUMN_HEIGHT, z), Vector3(x, -COLUMN_HEIGHT, z));
    // The ground height is the highest hit among walkable sectors along a vertical probe. With no
    // hit, the eye stands at -1000 plus eyeHeight.
    float height = -COLUMN_HEIGHT;
    for (const Occluder& occluder : occluders) {
        Vector3 position;
        if (occluder.sector->IsWalkable() && occluder.sector->GetAABB().Intersects(probe) &&
            occluder.meshPicker->Pick(probe, true, true) && occluder.meshPicker->GetNearestPosition(position)) {
            // The mesh's own space: the sectors of a level stand at identity.
            height = std::max(height, position.y);
        }
    }
    const Vector3 eye(x, height + eyeHeight, z);
    const AABB& box = element.GetAABB();
    const Vector3 centre = box.GetCenter();
    // Three targets on the box's top face: the maximum corner, the opposite corner at top height,
    // and the top centre. One unblocked ray is enough to make the element visible.
    const Vector3 targets[3] = {box.maxVertex, Vector3(box.minVertex.x, box.maxVertex.y, box.minVertex.z),
                                Vector3(centre.x, box.maxVertex.y, centre.z)};
    for (const Vector3& target : targets) {
        Ray ray;
        ray.FromPoints(eye, target);
        if (!IsRayBlocked(ray, occluders)) {
            return false;
        }
    }
    return true;
}

// ---- The file ----------------------------------------------------------------------

std::vector<uint8_t> TerrainPvSet::Encode(const std::vector<TerrainElement*>& elements) const {
    const size_t bitsSize = GetBitsSize();
    // The size is summed first so the buffer is allocated once. Per named element it adds a 4-byte
    // length, the name with its terminator, the box and the bits: for "rock" with 128-byte bits,
    // that is 4 + 5 + 24 + 128 = 161 bytes.
    size_t total = HEADER_SIZE;
    int count = 0;
    for (const TerrainElement* element : elements) {
        if (IsNamed(element)) {
            total += 4 + std::strlen(element->GetName()) + 1 + BOX_SIZE + bitsSize;
            ++count;
        }
    }
    std::vector<uint8_t> bytes(total, 0);
    uint8_t* p = bytes.data();
    // Header fields, each four bytes: magic, grid size, steps in x and z, minima in x and z, and
    // the record count.
    StoreLE32(p, MAGIC);
    StoreLE32(p + 4, static_cast<uint32_t>(gridSize));
    StoreFloat(p + 8, stepX);
    StoreFloat(p + 12, stepZ);
    StoreFloat(p + 16, minX);
    StoreFloat(p + 20, minZ);
    StoreLE32(p + 24, static_cast<uint32_t>(count));
    p += HEADER_SIZE;
    for (const TerrainElement* element : elements) {
        if (!IsNamed(element)) {
            continue;
        }
        const size_t length = std::strlen(element->GetName()) + 1;
        // The stored length includes the terminating zero.
        StoreLE32(p, static_cast<uint32_t>(length));
        std::memcpy(p + 4, element->GetName(), length);
        p += 4 + length;
        float box[6];
        BoxValues(element->GetAABB(), box);
        for (float value : box) {
            StoreFloat(p, value);
            p += 4;
        }
        // An element without bits is visible everywhere: all clear.
        if (element->GetPvsData()) {
            std::memcpy(p, element->GetPvsData(), bitsSize);
        }
        p += bitsSize;
    }
    return bytes;
}

bool TerrainPvSet::Validate(const uint8_t* bytes, size_t size) const {
    if (size < HEADER_SIZE) {
        OSReport("!!Warning !! Pvs loading failed: Truncated header!\n");
        return false;
    }
    if (LoadLE32(bytes) != MAGIC) {
        OSReport("!!Warning !! Pvs loading failed: Invalid magic number!\n");
        return false;
    }
    // The grid must match this set's own size, since bitsSize and every record's size derive from
    // it.
    if (static_cast<int32_t>(LoadLE32(bytes + 4)) != gridSize) {
        OSReport("!!Warning !! Pvs loading failed: Invalid grid size!\n");
        return false;
    }
    const int32_t count = static_cast<int32_t>(LoadLE32(bytes + 24));
    // The count is read as signed, so a value with the top bit set is rejected instead of driving
    // the loop.
    if (count < 0) {
        OSReport("!!Warning !! Pvs loading failed: Invalid record count %d!\n", count);
        return false;
    }
    const size_t bitsSize = GetBitsSize();
    size_t offset = HEADER_SIZE;
    for (int32_t i = 0; i < count; ++i) {
        // size - offset cannot go below zero, because offset only advances past records already
        // checked to fit within size.
        if (size - offset < 4) {
            OSReport("!!Warning !! Pvs loading failed: Record %d of %d beyond the data!\n", i, count);
            return false;
        }
        const int32_t length = static_cast<int32_t>(LoadLE32(bytes + offset));
        // A valid length runs from 1 (an empty name plus its terminator) up to MAX_NAME_LENGTH.
        if (length < 1 || length > MAX_NAME_LENGTH) {
            OSReport("!!Warning !! Pvs loading failed: Invalid name length %d in record %d!\n", length, i);
            return false;
        }
        const size_t recordSize = static_cast<size_t>(length) + BOX_SIZE + bitsSize;
        if (size - offset - 4 < recordSize) {
            OSReport("!!Warning !! Pvs loading failed: Record %d truncated!\n", i);
            return false;
        }
        // The last name byte must be zero, so Decode can read the name as a C string in place.
        if (bytes[offset + 4 + static_cast<size_t>(length) - 1] != 0) {
            OSReport("!!Warning !! Pvs loading failed: Name of record %d not terminated!\n", i);
            return false;
        }
        offset += 4 + recordSize;
    }
    return true;
}

bool TerrainPvSet::Decode(const std::vector<TerrainElement*>& elements, const uint8_t* bytes, size_t size) {
    // The whole buffer is validated before anything is applied, so a rejected file changes neither
    // the set nor any element.
    if (!bytes || !Validate(bytes, size)) {
        return false;
    }
    stepX = LoadFloat(bytes + 8);
    stepZ = LoadFloat(bytes + 12);
    minX = LoadFloat(bytes + 16);
    minZ = LoadFloat(bytes + 20);
    const int32_t count = static_cast<int32_t>(LoadLE32(bytes + 24));
    const size_t bitsSize = GetBitsSize();
    const uint8_t* p = bytes + HEADER_SIZE;
    for (int32_t i = 0; i < count; ++i) {
        // The record layout Validate has just checked: length, name, box, bits.
        const size_t length = LoadLE32(p);
        const char* name = reinterpret_cast<const char*>(p + 4);
        const uint8_t* box = p + 4 + length;
        const uint8_t* bits = box + BOX_SIZE;
        p = bits + bitsSize;
        TerrainElement* element = FindElement(elements, name);
        if (!element) {
            OSReport("Pvs Load: Element %s not found!\n", name);
            continue;
        }
        // A named element loses its previous bits before the box check, so a stale record leaves
        // it with none, which means visible everywhere. Elements absent from the file keep
        // whatever bits they had.
        element->SetPvsData(nullptr);
        float current[6];
        BoxValues(element->GetAABB(), current);
        bool matches = true;
        for (int k = 0; k < 6; ++k) {
            // Exact float equality: any change to the element's box since the build, however
            // small, discards its record.
            matches = matches && LoadFloat(box + 4 * k) == current[k];
        }
        if (!matches) {
            OSReport("Pvs Load: Element %s aabb does not match!\n", name);
            continue;
        }
        // The bits are copied, so the caller's buffer need not outlive the call.
        uint8_t* taken = new uint8_t[bitsSize];
        std::memcpy(taken, bits, bitsSize);
        element->SetPvsData(taken);
    }
    return true;
}

bool TerrainPvSet::Save(const std::vector<TerrainElement*>& elements, const char* path) const {
    const std::vector<uint8_t> bytes = Encode(elements);
    File* file = FileSystem::Instance()->OpenWrite(path, FileSystem::OPEN_STANDARD);
    if (!file) {
        return false;
    }
    // Success requires every byte to be written; a short write still closes the file but reports
    // false.
    const unsigned int written = file->Write(bytes.data(), static_cast<unsigned int>(bytes.size()));
    FileSystem::Close(file);
    return written == bytes.size();
}

bool TerrainPvSet::Load(const std::vector<TerrainElement*>& elements, const char* path) {
    File* file = FileSystem::Instance()->OpenRead(path, FileSystem::OPEN_STANDARD);
    if (!file) {
        return false;
    }
    const unsigned int length = file->Length();
    // At least one byte is allocated so an empty file still gets a buffer; such a file then fails
    // Validate's header check.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[length > 0 ? length : 1]);
    const unsigned int read = file->Read(bytes.get(), length);
    FileSystem::Close(file);
    // A short read reports false without decoding anything.
    if (read != length) {
        return false;
    }
    return Decode(elements, bytes.get(), length);
}
