/*
 * Checks the render state record and the lists built from it. A record stores its value as an
 * integer, float bits, a packed colour or a full pointer. Lists key entries by state and stage,
 * merge and compare them, and take their storage from a dedicated heap. A material keeps texture
 * references and texture bindings in step. Textures here belong to no manager and are counted by
 * hand, so each test releases what it creates.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "HostTest.h"
#include "Library/Graphics/Material.h"
#include "Library/Graphics/RenderState.h"
#include "Library/Graphics/Texture.h"
#include "Library/Platform/Heap.h"
#include "Library/Util/Color.h"

namespace {

typedef RenderState RS;

class RenderStateTest : public HostTest {};

// A texture outside any manager: releasing its last reference only deletes it.
Texture* LooseTexture() { return new Texture(nullptr, 4, 4, FORMAT_A8R8G8B8, 1, true); }

}  // namespace

TEST_F(RenderStateTest, ValuesAreIntegersFloatBitsPackedColoursOrWidePointers) {
    // A default record has state NONE, stage -1 and value zero.
    const RenderState none;
    EXPECT_EQ(none.state, RS::NONE);
    EXPECT_EQ(none.index, -1);
    EXPECT_EQ(none.GetValue(), 0u);

    EXPECT_EQ(RenderState(RS::ALPHA_REFERENCE, 128, -1).GetInt(), 128);
    // Floats are kept as their IEEE single-precision bits and read back exactly.
    EXPECT_EQ(RenderState(RS::FOG_START, 2.5f, -1).value, 0x40200000u);
    EXPECT_EQ(RenderState(RS::FOG_START, 2.5f, -1).GetFloat(), 2.5f);
    // Alpha in the top byte, each channel times 255 truncated.
    EXPECT_EQ(RenderState(RS::FOG_COLOR, Color(1.0f, 0.5f, 0.0f, 0.25f), -1).value, 0x3FFF7F00u);
    EXPECT_EQ(RenderState::PackColor(Color(255, 0, 255, 255)), 0xFFFF00FFu);

    // A texture pointer keeps all 64 bits: two that differ only above bit 31 differ.
    Texture* low = reinterpret_cast<Texture*>(static_cast<uintptr_t>(0x000000019ABCDEF0ull));
    Texture* high = reinterpret_cast<Texture*>(static_cast<uintptr_t>(0x000000029ABCDEF0ull));
    const RenderState a(RS::TEXTURE, low, 3);
    const RenderState b(RS::TEXTURE, high, 3);
    EXPECT_EQ(a.GetTexture(), low);
    EXPECT_EQ(b.GetTexture(), high);
    // Equality covers the stage as well as the state and value.
    EXPECT_NE(a, b);
    EXPECT_EQ(a, RenderState(RS::TEXTURE, low, 3));
    EXPECT_NE(a, RenderState(RS::TEXTURE, low, 2));
    // The record stays at the 4-byte alignment of the pool that holds the lists.
    EXPECT_EQ(alignof(RenderState), 4u);
    EXPECT_EQ(sizeof(RenderState), 16u);
}

TEST_F(RenderStateTest, ListsHoldOneEntryPerStateAndStageInFirstSetOrder) {
    RenderStates list;
    // Set replaces an entry with the same state and stage where it stands and otherwise appends.
    // The list is therefore ZWRITE, COLOROP at stage 0, then COLOROP at stage 1.
    list.Set(RS::ZWRITE, 1, -1);
    list.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_MODULATE, 0);
    list.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_ADD, 1);
    list.Set(RS::ZWRITE, 0, -1);  // replaces the first entry in place
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0].state, RS::ZWRITE);
    EXPECT_EQ(list[0].GetInt(), 0);
    EXPECT_EQ(list[2].index, 1);
    // FindIndex gives a position or -1, and Find gives a pointer or nullptr when no entry matches.
    EXPECT_EQ(list.FindIndex(RS::COMBINER_COLOROP, 1), 2);
    EXPECT_EQ(list.FindIndex(RS::COMBINER_COLOROP, 2), -1);
    EXPECT_EQ(list.Find(RS::ZBUFFERING, -1), nullptr);
    EXPECT_EQ(list.Find(RS::COMBINER_COLOROP, 0)->GetInt(), RS::COMBINEROP_MODULATE);

    Texture* texture = LooseTexture();
    list.Set(RS::TEXTURE, texture, 1);
    // A stage with no texture entry reads as nullptr.
    EXPECT_EQ(list.GetTexture(RS::TEXTURE, 1), texture);
    EXPECT_EQ(list.GetTexture(RS::TEXTURE, 0), nullptr);
    texture->Release();

    RenderStates more;
    more.Set(RS::FOG, 1, -1);
    more.Set(RS::ZWRITE, 1, -1);
    // AddStates sets each entry of the other list in turn: ZWRITE changes at position 0 and FOG
    // goes after TEXTURE, making five entries.
    list.AddStates(more);
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list[0].GetInt(), 1);  // replaced where it stood
    EXPECT_EQ(list[4].state, RS::FOG);
}

TEST_F(RenderStateTest, ListsCompareByEntriesWhateverTheOrder) {
    RenderStates a;
    a.Set(RS::ZWRITE, 1, -1);
    a.Set(RS::COMBINER_COLOROP, 3, 0);
    RenderStates b;
    b.Set(RS::COMBINER_COLOROP, 3, 0);
    b.Set(RS::ZWRITE, 1, -1);
    // Lists with the same entries in a different order compare equal. A changed value, an extra
    // entry on either side, or the same state at another stage makes them differ.
    EXPECT_EQ(a, b);
    b.Set(RS::ZWRITE, 0, -1);
    EXPECT_NE(a, b);
    b.Set(RS::ZWRITE, 1, -1);
    b.Set(RS::FOG, 0, -1);
    EXPECT_NE(a, b);
    EXPECT_NE(b, a);
    RenderStates c;
    c.Set(RS::ZWRITE, 1, -1);
    c.Set(RS::COMBINER_COLOROP, 3, 1);  // another stage
    EXPECT_NE(a, c);
}

TEST_F(RenderStateTest, StorageComesFromTheRenderStatePool) {
    Heap* pool = GetRenderStatePool();
    EXPECT_STREQ(pool->GetName(), "RenderStatePool");
    // The pool is 64 KiB with 4-byte alignment, and every call returns the same heap.
    EXPECT_EQ(pool->GetHeapSize(), 64u * 1024u);
    EXPECT_EQ(pool->GetAlignment(), 4);
    EXPECT_EQ(GetRenderStatePool(), pool);

    RenderStates list;
    for (int stage = 0; stage < 8; ++stage) {
        // Eight stages of one state make eight entries, enough that the list allocates storage the
        // pool must own.
        list.Set(RS::SAMPLER_ADDRESSU, RS::ADDRESS_CLAMP, stage);
    }
    EXPECT_TRUE(pool->Owns(list.states.data()));
    const size_t capacity = list.states.capacity();
    // Clear empties the list but keeps its capacity for reuse; Dispose gives the storage back.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.states.capacity(), capacity);
    list.Dispose();
    EXPECT_EQ(list.states.capacity(), 0u);

    RenderStates copy;
    copy.Set(RS::FOG, 1, -1);
    // A copy allocates its own storage from the same pool and compares equal.
    RenderStates second = copy;
    EXPECT_TRUE(pool->Owns(second.states.data()));
    EXPECT_EQ(second, copy);
}

TEST_F(RenderStateTest, MaterialsHoldTheirTexturesAndBindThem) {
    Texture* first = LooseTexture();
    Texture* second = LooseTexture();
    {
        Material material;
        // Adding a texture takes a reference (count 1 to 2) and binds it as TEXTURE at the next
        // stage. A null texture still adds a stage-1 entry whose value reads as nullptr.
        material.AddTexture(first);
        material.AddTexture(nullptr);
        EXPECT_EQ(first->GetReferenceCount(), 2);
        EXPECT_EQ(material.GetTextureCount(), 2);
        EXPECT_EQ(material.GetRenderStates().GetTexture(RS::TEXTURE, 0), first);
        ASSERT_NE(material.GetRenderStates().Find(RS::TEXTURE, 1), nullptr);
        EXPECT_EQ(material.GetRenderStates().GetTexture(RS::TEXTURE, 1), nullptr);

        // Replacing a texture releases the old one and references the new one. Setting the same
        // one again changes no count, and an index past the end returns nullptr.
        material.SetTexture(0, second);
        EXPECT_EQ(first->GetReferenceCount(), 1);
        EXPECT_EQ(second->GetReferenceCount(), 2);
        EXPECT_EQ(material.GetTexture(0), second);
        EXPECT_EQ(material.GetRenderStates().GetTexture(RS::TEXTURE, 0), second);
        material.SetTexture(0, second);  // the same texture again
        EXPECT_EQ(second->GetReferenceCount(), 2);
        EXPECT_EQ(material.GetTexture(5), nullptr);

        // New states keep the texture bindings.
        RenderStates states;
        states.Set(RS::ALPHA_BLENDING, 1, -1);
        // The new list replaces the other states but the two texture entries stay, giving three;
        // passing the material's own list keeps three.
        material.SetRenderStates(states);
        EXPECT_EQ(material.GetRenderStates().Count(), 3);
        EXPECT_EQ(material.GetRenderStates().GetTexture(RS::TEXTURE, 0), second);
        material.SetRenderStates(material.GetRenderStates());
        EXPECT_EQ(material.GetRenderStates().Count(), 3);

        Material other;
        other.AddTexture(second);
        other.AddTexture(nullptr);
        EXPECT_NE(material, other);
        other.SetRenderStates(states);
        // Materials are equal once textures and states match; the tidy-up list is compared too, so
        // changing only it breaks equality.
        EXPECT_EQ(material, other);
        // Each of the three parts decides: a texture, a state and the tidy-up states.
        Material otherTexture;
        otherTexture.AddTexture(first);
        otherTexture.AddTexture(nullptr);
        otherTexture.SetRenderStates(states);
        EXPECT_NE(material, otherTexture);
        Material otherState;
        otherState.AddTexture(second);
        otherState.AddTexture(nullptr);
        RenderStates moreStates = states;
        moreStates.Set(RS::FOG, 1, -1);
        otherState.SetRenderStates(moreStates);
        EXPECT_NE(material, otherState);
        other.GetTidyUp().Set(RS::ALPHA_BLENDING, 0, -1);
        EXPECT_NE(material, other);
    }
    // Leaving the scope destroys every material and drops each reference they held, back to the
    // test's own one.
    EXPECT_EQ(second->GetReferenceCount(), 1);
    first->Release();
    second->Release();
}
