/*
 * Requests place pieces at the running size, each rounded up to the alignment, and note where each
 * piece's address and count must go. The End calls total the size, get or receive the block, write
 * what was noted through WritePieces and clear the builder for reuse. One refused piece fails the
 * builder, so every End then gives null or -1 and writes no owner member.
 */
#include "ModelRuntime/AggregateAllocator.h"

#include <cstring>

#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"

namespace rig {

namespace {

int64_t RoundUp(int64_t value, int32_t alignment) {
    // For example, value 13 with alignment 8 gives (13 + 7) / 8 * 8 = 16; an alignment of 0 or 1
    // leaves the value unchanged.
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

// Turns an owner pointer, which holds its piece's offset until the block exists, back into that
// offset.
int64_t OffsetOf(const void* owner) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(owner)); }

// Sizes beyond what one allocation may hold fail the whole block.
constexpr int64_t MAX_AGGREGATE_SIZE = INT32_MAX;

aggr_piece* AddPiece(aggr_allocator& builder, int64_t size) {
    // Once the builder has failed, every later request is refused, so a failure anywhere spoils
    // the whole block.
    if (builder.Failed) {
        return nullptr;
    }
    if (builder.PieceCount >= MAX_AGGREGATE_PIECES) {
        RIG_ERROR(MemoryLogMessage, "An aggregate allocation holds at most %d pieces", MAX_AGGREGATE_PIECES);
        builder.Failed = true;
        return nullptr;
    }
    const int64_t offset = RoundUp(builder.Size, builder.Alignment);
    // Comparing against the maximum minus the offset avoids overflowing offset + size. Negative
    // sizes fail here too, including the -1 of an oversized counted request.
    if (size < 0 || size > MAX_AGGREGATE_SIZE - offset) {
        RIG_ERROR(MemoryLogMessage, "Unable to allocate %" PRId64 " bytes (%" PRId64 " requested by %s:%d).",
                  offset + (size > 0 ? size : 0), size, builder.SourceFile ? builder.SourceFile : "",
                  static_cast<int>(builder.SourceLine));
        builder.Failed = true;
        return nullptr;
    }
    aggr_piece& piece = builder.Pieces[builder.PieceCount++];
    piece.CallerPointer = nullptr;
    piece.OwnerPointerOffset = NO_AGGREGATE_OFFSET;
    piece.Offset = offset;
    piece.Count = NO_AGGREGATE_COUNT;
    piece.OwnerCountOffset = NO_AGGREGATE_OFFSET;
    builder.Size = offset + size;
    return &piece;
}

void Clear(aggr_allocator& builder) {
    builder.Alignment = 4;
    builder.Size = 0;
    builder.PieceCount = 0;
    builder.Failed = false;
}

// The block's size, or -1 when a piece was refused or the total is too large.
int64_t TotalSize(const aggr_allocator& builder) {
    const int64_t size = RoundUp(builder.Size, builder.Alignment);
    return builder.Failed || size > MAX_AGGREGATE_SIZE ? -1 : size;
}

void WritePieces(const aggr_allocator& builder, unsigned char* block) {
    for (int32_t i = 0; i < builder.PieceCount; ++i) {
        const aggr_piece& piece = builder.Pieces[i];
        void* address = block ? block + piece.Offset : nullptr;
        // A counted piece of zero elements gets a null address, although its offset exists and its
        // count of 0 is still written.
        if (piece.Count == 0) {
            address = nullptr;
        }
        if (piece.CallerPointer) {
            *piece.CallerPointer = address;
        }
        // With no block, only the caller pointers are written, and each is set to null.
        if (!block) {
            continue;
        }
        // Owner members may lie at 4-aligned addresses inside packed records.
        if (piece.OwnerPointerOffset != NO_AGGREGATE_OFFSET) {
            std::memcpy(block + piece.OwnerPointerOffset, &address, sizeof(address));
        }
        if (piece.Count != NO_AGGREGATE_COUNT) {
            const int32_t count = static_cast<int32_t>(piece.Count);
            std::memcpy(block + piece.OwnerCountOffset, &count, sizeof(count));
        }
    }
}

}  // namespace

void InitializeAggregateAllocation_(aggr_allocator& builder, const char* sourceFile, int32_t sourceLine) {
    Clear(builder);
    builder.SourceFile = sourceFile;
    builder.SourceLine = sourceLine;
}

void SetAggrAlignment(aggr_allocator& builder, int32_t alignment) {
    // A non-positive alignment is logged and the previous alignment is kept.
    if (alignment > 0) {
        builder.Alignment = alignment;
    } else {
        RIG_ERROR(MemoryLogMessage, "Alignment > 0 was not true");
    }
}

int64_t AggregateAllocate_(aggr_allocator& builder, void** callerPointer, int64_t size) {
    aggr_piece* piece = AddPiece(builder, size);
    if (!piece) {
        return NO_AGGREGATE_OFFSET;
    }
    piece->CallerPointer = callerPointer;
    // The offset goes into the caller's variable so that later requests can pass it back to name
    // this piece as an owner.
    if (callerPointer) {
        *callerPointer = reinterpret_cast<void*>(static_cast<uintptr_t>(piece->Offset));
    }
    return piece->Offset;
}

int64_t AggregateAllocate_(aggr_allocator& builder, const void* owner, int64_t memberOffset, int64_t size) {
    aggr_piece* piece = AddPiece(builder, size);
    if (!piece) {
        return NO_AGGREGATE_OFFSET;
    }
    piece->OwnerPointerOffset = OffsetOf(owner) + memberOffset;
    return piece->Offset;
}

int64_t AggregateAllocate_(aggr_allocator& builder, const void* owner, int64_t countOffset, int64_t pointerOffset,
                           int32_t count, int64_t unitSize) {
    // The test count <= MAX / unitSize keeps the product from overflowing; for example, unitSize 4
    // allows at most 536870911 elements. Anything else becomes -1, which AddPiece refuses.
    const int64_t size = count >= 0 && unitSize >= 0 && (unitSize == 0 || count <= MAX_AGGREGATE_SIZE / unitSize)
                             ? static_cast<int64_t>(count) * unitSize
                             : -1;
    aggr_piece* piece = AddPiece(builder, size);
    if (!piece) {
        return NO_AGGREGATE_OFFSET;
    }
    piece->OwnerPointerOffset = OffsetOf(owner) + pointerOffset;
    piece->OwnerCountOffset = OffsetOf(owner) + countOffset;
    piece->Count = static_cast<uint32_t>(count);
    return piece->Offset;
}

void* EndAggregateAllocation_(aggr_allocator& builder, const char* sourceFile, int32_t sourceLine) {
    const int64_t size = TotalSize(builder);
    // A failed builder allocates nothing. WritePieces then nulls every caller pointer, just as it
    // does when CallAllocate returns null.
    unsigned char* block =
        size >= 0 ? static_cast<unsigned char*>(CallAllocate(sourceFile, sourceLine, builder.Alignment, size)) : nullptr;
    WritePieces(builder, block);
    Clear(builder);
    return block;
}

void* EndAggregatePlacement_(aggr_allocator& builder, const char*, int32_t, void* memory) {
    // The caller's memory is written only when no piece was refused; otherwise null is returned
    // and the memory is left untouched.
    unsigned char* block = TotalSize(builder) >= 0 ? static_cast<unsigned char*>(memory) : nullptr;
    WritePieces(builder, block);
    Clear(builder);
    return block;
}

int64_t EndAggregateSize_(aggr_allocator& builder, const char*, int32_t) {
    const int64_t size = TotalSize(builder);
    Clear(builder);
    return size;
}

}  // namespace rig
