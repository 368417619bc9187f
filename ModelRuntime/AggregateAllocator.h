#pragma once
// Aggregate blocks: one allocation carrying a record and all its arrays. Each
// piece is requested in turn and its offset noted; the block is made at the
// end, and every piece's address (and count) is written where it was asked
// for: into the caller's pointer variable, or into a member of an earlier
// piece (its owner). Until the block exists a caller's pointer variable holds
// the piece's offset, which is how an owner is named in later requests.
//
//   aggr_allocator builder;
//   InitializeAggregateAllocation(builder);
//   curve_data_da_k32f_c32f* record;
//   AggregateAllocate(builder, record, sizeof(*record));
//   AggregateAllocateCounted(builder, record, offsetof(curve_data_da_k32f_c32f, KnotCount),
//                            offsetof(curve_data_da_k32f_c32f, Knots), knotCount, sizeof(float));
//   void* block = EndAggregateAllocation(builder);  // record and record->Knots set, or all null

#include <cstdint>

namespace rig {

constexpr int32_t MAX_AGGREGATE_PIECES = 64;
constexpr int64_t NO_AGGREGATE_OFFSET = -1;
constexpr uint32_t NO_AGGREGATE_COUNT = 0xFFFFFFFFu;

struct aggr_piece {
    void** CallerPointer;         // receives the piece's address, or null
    int64_t OwnerPointerOffset;   // where in the block an owner's pointer member receives it, or NO_AGGREGATE_OFFSET
    int64_t Offset;               // the piece's offset in the block
    uint32_t Count;               // stored into the owner's count member, or NO_AGGREGATE_COUNT
    int64_t OwnerCountOffset;     // where in the block that count member lies
};

struct aggr_allocator {
    int32_t Alignment;
    int64_t Size;  // running size
    int32_t PieceCount;
    bool Failed;   // a piece was refused; the block will not be made
    const char* SourceFile;
    int32_t SourceLine;
    aggr_piece Pieces[MAX_AGGREGATE_PIECES];
};

void InitializeAggregateAllocation_(aggr_allocator& builder, const char* sourceFile, int32_t sourceLine);
// A positive alignment replaces the current one (4 by default).
void SetAggrAlignment(aggr_allocator& builder, int32_t alignment);

// A piece for the caller's pointer variable; returns its offset.
int64_t AggregateAllocate_(aggr_allocator& builder, void** callerPointer, int64_t size);
// A piece whose address goes into the pointer member at memberOffset of an
// owner (given as the value its own request stored).
int64_t AggregateAllocate_(aggr_allocator& builder, const void* owner, int64_t memberOffset, int64_t size);
// count x unitSize bytes; the owner's count member receives count and its
// pointer member the address, or null when count is 0.
int64_t AggregateAllocate_(aggr_allocator& builder, const void* owner, int64_t countOffset, int64_t pointerOffset,
                           int32_t count, int64_t unitSize);

// Allocates the block through the hooks and writes every address and count;
// on failure every caller pointer variable becomes null.
void* EndAggregateAllocation_(aggr_allocator& builder, const char* sourceFile, int32_t sourceLine);
// Writes the addresses and counts into caller memory of EndAggregateSize_'s size.
void* EndAggregatePlacement_(aggr_allocator& builder, const char* sourceFile, int32_t sourceLine, void* memory);
// The total size rounded up to the alignment (-1 after a refused piece); clears the builder.
int64_t EndAggregateSize_(aggr_allocator& builder, const char* sourceFile, int32_t sourceLine);

// Typed forms of the caller-pointer request.
template <typename T>
int64_t AggregateAllocate(aggr_allocator& builder, T*& callerPointer, int64_t size) {
    return AggregateAllocate_(builder, reinterpret_cast<void**>(&callerPointer), size);
}
template <typename T>
int64_t AggregateAllocateCounted(aggr_allocator& builder, const T* owner, int64_t countOffset, int64_t pointerOffset,
                                 int32_t count, int64_t unitSize) {
    return AggregateAllocate_(builder, owner, countOffset, pointerOffset, count, unitSize);
}

}  // namespace rig

#define InitializeAggregateAllocation(builder) ::rig::InitializeAggregateAllocation_(builder, __FILE_NAME__, __LINE__)
#define EndAggregateAllocation(builder) ::rig::EndAggregateAllocation_(builder, __FILE_NAME__, __LINE__)
#define EndAggregatePlacement(builder, memory) ::rig::EndAggregatePlacement_(builder, __FILE_NAME__, __LINE__, memory)
#define EndAggregateSize(builder) ::rig::EndAggregateSize_(builder, __FILE_NAME__, __LINE__)
