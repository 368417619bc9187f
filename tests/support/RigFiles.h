/*
 * LoadRig wraps a caller's byte vector in a MemoryReader and returns what
 * rig::ReadEntireFileFromReader builds from it. The runtime calls the reader back through the
 * embedded rig::file_reader. TreeComparison walks two loaded trees in step with the runtime's
 * member iterators. Objects starts at a pair of objects, Members pairs their fields, Member
 * dispatches on the member kind, and Elements walks arrays. Differences pile up as path-labelled
 * strings instead of stopping the walk. Reusing one instance keeps its seen pairs, which are then
 * skipped.
 */
#pragma once
// Model files in tests: a file reader over bytes in memory (counting its
// reads) and a member-by-member comparison of two loaded trees
// through the member iterator. Header-only, so benchmarks and fuzz targets
// can use the reader too.

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "HexFixture.h"
#include "ModelRuntime/File.h"
#include "ModelRuntime/FileReader.h"
#include "ModelRuntime/MemberIterator.h"
#include "ModelRuntime/Strings.h"

// A reader over bytes the caller keeps; reads past the end come back short.
struct MemoryReader {
    // ReadAtMost and Close cast the runtime's pointer straight back to MemoryReader*, which holds
    // only while this member stays at offset zero.
    rig::file_reader reader;  // first, so the runtime's pointer is this record's
    // Only a pointer is kept, so the caller's vector must outlive every read.
    const std::vector<uint8_t>* bytes;
    // Counters that tests read afterwards to check how often the runtime called back.
    int reads = 0;
    int closes = 0;

    explicit MemoryReader(const std::vector<uint8_t>& data) : bytes(&data) {
        rig::InitializeFileReader(__FILE_NAME__, __LINE__, Close, ReadAtMost, reader);
    }

    static int32_t ReadAtMost(const char*, int32_t, rig::file_reader* r, int32_t position, int32_t count,
                              void* destination) {
        MemoryReader* self = reinterpret_cast<MemoryReader*>(r);
        ++self->reads;
        const int64_t size = static_cast<int64_t>(self->bytes->size());
        // A negative position or count, or a start at or past the end, copies nothing and returns
        // 0.
        if (position < 0 || count < 0 || position >= size) {
            return 0;
        }
        // With 10 bytes, position 8 and count 5, available is min(2, 5) = 2, so two bytes are
        // copied and 2 is returned as a short read.
        const int64_t available = size - position < count ? size - position : count;
        std::memcpy(destination, self->bytes->data() + position, static_cast<size_t>(available));
        return static_cast<int32_t>(available);
    }
    static void Close(const char*, int32_t, rig::file_reader* r) { ++reinterpret_cast<MemoryReader*>(r)->closes; }
};

inline rig::file* LoadRig(const std::vector<uint8_t>& bytes) {
    // The reader lives only for this call, so bytes need to stay valid until it returns.
    MemoryReader reader(bytes);
    return rig::ReadEntireFileFromReader(reader.reader);
}

// Compares two typed trees member by member; records each difference with
// its member path. Objects reached again are compared once.
class TreeComparison {
public:
    std::vector<std::string> differences;
    int membersCompared = 0;

    void Objects(const rig::data_type_definition* typeA, void* a, const rig::data_type_definition* typeB, void* b,
                 const std::string& path) {
        // Two nulls count as equal; exactly one null is recorded as a difference.
        if (!a || !b) {
            if (a != b) {
                Differ(path, "one object is null");
            }
            return;
        }
        // Keyed by the address pair, so shared or cyclic references stop here. The same object met
        // with a different partner is still compared.
        if (!seen.insert({a, b}).second) {
            return;
        }
        rig::member_iterator itA, itB;
        rig::IterateOverMembers(typeA, a, itA);
        rig::IterateOverMembers(typeB, b, itB);
        Members(itA, itB, path);
    }

private:
    void Differ(const std::string& path, const std::string& what) { differences.push_back(path + ": " + what); }

    void Members(rig::member_iterator& a, rig::member_iterator& b, const std::string& path) {
        for (; rig::MemberIteratorIsValid(a) && rig::MemberIteratorIsValid(b);
             rig::AdvanceMemberIterator(a), rig::AdvanceMemberIterator(b)) {
            ++membersCompared;
            const std::string name = path + "." + (a.Definition->Name ? a.Definition->Name : "?");
            // Returns at once, so the rest of this list goes unchecked and no member-count
            // difference is added.
            if (a.MemberKind != b.MemberKind || !rig::StringsAreEqual(a.Definition->Name, b.Definition->Name)) {
                Differ(name, "kind or name");
                return;
            }
            Member(a, b, name);
        }
        // If exactly one iterator is still valid, one side has extra members.
        if (rig::MemberIteratorIsValid(a) != rig::MemberIteratorIsValid(b)) {
            Differ(path, "member count");
        }
    }

    void Elements(const rig::member_iterator& a, const rig::member_iterator& b, const std::string& path) {
        // On a count mismatch, no element is compared.
        if (a.ElementCount != b.ElementCount) {
            Differ(path, "element count " + std::to_string(a.ElementCount) + " vs " + std::to_string(b.ElementCount));
            return;
        }
        rig::member_iterator arrayA, arrayB;
        rig::IterateOverSubArray(a, arrayA);
        rig::IterateOverSubArray(b, arrayB);
        // The index only labels paths, as in "path[2]".
        for (int i = 0; rig::MemberIteratorIsValid(arrayA) && rig::MemberIteratorIsValid(arrayB);
             ++i, rig::AdvanceMemberIterator(arrayA), rig::AdvanceMemberIterator(arrayB)) {
            const std::string element = path + "[" + std::to_string(i) + "]";
            // Reference arrays compare each pointed-to object under the element's own definition.
            // Other arrays walk each element field by field.
            if (a.MemberKind == rig::ArrayOfReferencesMember) {
                Objects(arrayA.Definition, rig::GetIteratorObject(arrayA), arrayB.Definition,
                        rig::GetIteratorObject(arrayB), element);
            } else {
                rig::member_iterator subA, subB;
                rig::IterateOverElement(arrayA, subA);
                rig::IterateOverElement(arrayB, subB);
                Members(subA, subB, element);
            }
        }
    }

    void Member(const rig::member_iterator& a, const rig::member_iterator& b, const std::string& path) {
        switch (a.MemberKind) {
            case rig::InlineMember: {
                rig::member_iterator subA, subB;
                rig::IterateOverSubMembers(a, subA);
                rig::IterateOverSubMembers(b, subB);
                Members(subA, subB, path);
                break;
            }
            case rig::ReferenceMember:
                Objects(a.ElementType, rig::GetIteratorObject(a), b.ElementType, rig::GetIteratorObject(b), path);
                break;
            case rig::StringMember: {
                const char* textA = static_cast<const char*>(rig::GetIteratorObject(a));
                const char* textB = static_cast<const char*>(rig::GetIteratorObject(b));
                // For example, "a" against null records "text a vs (null)".
                if ((textA == nullptr) != (textB == nullptr) || (textA && std::strcmp(textA, textB) != 0)) {
                    Differ(path,
                           std::string("text ") + (textA ? textA : "(null)") + " vs " + (textB ? textB : "(null)"));
                }
                break;
            }
            case rig::VariantReferenceMember:
                // Contents are compared only when both variant types match, names included.
                if (!rig::DataTypesAreEqualWithNames(a.ElementType, b.ElementType)) {
                    Differ(path, "variant type");
                    break;
                }
                Objects(a.ElementType, rig::GetIteratorObject(a), b.ElementType, rig::GetIteratorObject(b), path);
                break;
            case rig::ReferenceToVariantArrayMember:
                if (!rig::DataTypesAreEqualWithNames(a.ElementType, b.ElementType)) {
                    Differ(path, "variant array type");
                    break;
                }
                Elements(a, b, path);
                break;
            case rig::ReferenceToArrayMember:
            case rig::ArrayOfReferencesMember: Elements(a, b, path); break;
            case rig::EmptyReferenceMember: break;
            default:
                // Raw bytes are compared, so a float 0.0 and -0.0 differ here even though they are
                // equal as numbers.
                if (a.Step != b.Step || std::memcmp(a.Address, b.Address, static_cast<size_t>(a.Step)) != 0) {
                    Differ(path, "value bytes");
                }
                break;
        }
    }

    std::set<std::pair<void*, void*>> seen;
};
