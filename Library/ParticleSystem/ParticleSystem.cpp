/*
 * Simulates a fixed pool of particles and draws them as camera-facing textured quads in one mesh.
 * Create sizes the pool, loads the texture, bakes the four colour keys into a colour table, fills
 * the quad indices and sets the render states. Serialize reruns Destroy and Create after reading,
 * so new settings take effect. Update births particles from the emitters, ages and moves the live
 * ones, and returns dead ones to the free list. Render writes one quad per live particle into the
 * vertex buffer and draws it under its own states, restoring the previous ones afterward.
 */
#include "Library/ParticleSystem/ParticleSystem.h"

#include <cmath>
#include <cstring>
#include <typeinfo>

#include "Library/Debug/Debug.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/RenderState.h"
#include "Library/Graphics/Techniques.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Graphics/VertexColor.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Math/MathUtil.h"

typedef RenderState RS;

// The settings store a blend factor as its position in BLEND_HINT, so the constructor's defaults
// must sit at positions 6 and 7, the Source Alpha entries.
static_assert(RS::BLEND_SOURCEALPHA == 6 && RS::BLEND_INVSOURCEALPHA == 7, "blend numbers of the settings");

namespace {

const char* const BLEND_HINT =
    "combobox [Zero][One][Source Color][Inv Source Color][Dest Color][Inv Dest Color][Source Alpha][Inv Source "
    "Alpha][Dest Alpha][Inv Dest Alpha]";

// 255 x value truncated toward zero, as the colour constructor takes it.
int ColorByte(float value) { return static_cast<int>(VertexColorChannel(value)); }

// Each channel is mixed linearly from a at f = 0 to b at f = 1: red 0 to 1 at f = 0.5 gives 0.5,
// stored as byte 127.
Color Blend(const Color& a, const Color& b, float f) {
    return Color(ColorByte(a.red + f * (b.red - a.red)), ColorByte(a.green + f * (b.green - a.green)),
                 ColorByte(a.blue + f * (b.blue - a.blue)), ColorByte(a.alpha + f * (b.alpha - a.alpha)));
}

}  // namespace

ParticleSystem::ParticleSystem(int maxParticles, const char* textureFilename)
    : textureFilename(textureFilename ? textureFilename : ""),
      maxParticles(maxParticles),
      renderStates(new RenderStates()),
      blendSrc(RS::BLEND_SOURCEALPHA),
      blendDest(RS::BLEND_INVSOURCEALPHA),
      positionEmitter(VectorEmitterFactory::CreatePointEmitter(Vector3::ZERO)),
      velocityEmitter(VectorEmitterFactory::CreatePointEmitter(Vector3::ZERO)),
      angleEmitter(FloatEmitterFactory::CreateLinearEmitter(Math::PI, Math::PI)),
      deltaAngleEmitter(FloatEmitterFactory::CreateConstantEmitter(0.0f)),
      sizeEmitter(FloatEmitterFactory::CreateConstantEmitter(0.15f)),
      deltaSizeEmitter(FloatEmitterFactory::CreateConstantEmitter(-0.001f)),
      lifeTimeEmitter(FloatEmitterFactory::CreateLinearEmitter(4.0f, 0.1f)),
      gravity(0.0f, -0.1f, 0.0f),
      savedStates(new RenderStates()) {
    for (Color& entry : colorTable) {
        entry = Color::BLACK;
    }
    for (Color& key : colors) {
        key = Color::WHITE;
    }
}

ParticleSystem::~ParticleSystem() {
    Destroy();
    delete technique;
    delete savedStates;
    delete renderStates;
}

// ---- Settings --------------------------------------------------------------

void ParticleSystem::SerializeEmission(Serializer* serializer) {
    // These keys sit directly in the ParticleSystem section. The four colours are the colour
    // table's keys in life order.
    serializer->Update("Generate Particles", &doGenerateParticles);
    serializer->Update("maxParticles", &maxParticles);
    serializer->Update("emitter", &emitterSpeed);
    serializer->Update("position", &positionEmitter);
    serializer->Update("velocity", &velocityEmitter);
    serializer->Hint("children angle", nullptr);
    serializer->Update("angle", &angleEmitter);
    serializer->Hint("children angle", nullptr);
    serializer->Update("deltaAngle", &deltaAngleEmitter);
    serializer->Update("size", &sizeEmitter);
    serializer->Update("deltaSize", &deltaSizeEmitter);
    serializer->Update("lifeTime", &lifeTimeEmitter);
    serializer->Update("gravity", &gravity);
    serializer->Update("fadeInTimeFactor", &fadeInTimeFactor);
    serializer->Update("fadeOutTimeFactor", &fadeOutTimeFactor);
    serializer->Update("FadeIn Color Begin", &colors[0]);
    serializer->Update("FadeIn Color End", &colors[1]);
    serializer->Update("FadeOut Color Begin", &colors[2]);
    serializer->Update("FadeOut Color End", &colors[3]);
}

void ParticleSystem::SerializeBlending(Serializer* serializer) {
    serializer->Section("Blending", "");
    serializer->Hint(BLEND_HINT, nullptr);
    serializer->Update("Source", &blendSrc);
    serializer->Hint(BLEND_HINT, nullptr);
    serializer->Update("Dest", &blendDest);
    serializer->SectionEnd();
    // The device draws a factor it does not know as One; a number outside
    // the blend factors becomes that One here, so that it is never taken for
    // a factor it is not.
    for (int* factor : {&blendSrc, &blendDest}) {
        if (*factor < RS::BLEND_ZERO || *factor > RS::BLEND_INVFACTOR) {
            Warning("ParticleSystem: unknown blend factor %d, using One\n", *factor);
            *factor = RS::BLEND_ONE;
        }
    }
}

void ParticleSystem::SerializeMisc(Serializer* serializer) {
    serializer->Section("Misc", "");
    serializer->Update("Z Write", &zWrite);
    serializer->Update("Z Test", &zTest);
    serializer->Update("absolutePosition", &hasAbsolutePosition);
    serializer->Update("Use Own Rotation", &useOwnRotation);
    serializer->Update("Render Inverse", &doInverseRender);
    // Because the flag is handled just above, a file that switches it on has its rotation read in
    // the same pass.
    if (useOwnRotation) {
        serializer->Update("Particle Rotation", &particleOrientation);
    }
    serializer->Update("Show debug position", &showDebugPosition);
    serializer->SectionEnd();
}

void ParticleSystem::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("ParticleSystem", name);
    SerializeEmission(serializer);
    serializer->Section("Billboard", "");
    serializer->Hint("filename", nullptr);
    serializer->Update("Particle Texture", textureFilename);
    serializer->SectionEnd();
    SerializeBlending(serializer);
    SerializeMisc(serializer);
    serializer->SectionEnd();
    if (serializer->IsReading()) {
        // Reading rebuilds the pool, texture, colour table and render states from the new values;
        // writing leaves the running system alone.
        Destroy();
        Create();
    }
}

// ---- Resources -------------------------------------------------------------

void ParticleSystem::Create() {
    if (isInitialized) {
        Destroy();
    }
    isInitialized = true;
    // Sizes are clamped: -5 becomes 0 and anything above MAX_PARTICLES becomes MAX_PARTICLES. With
    // 0 the system is initialized but empty, and Update and Render return at once.
    if (maxParticles > MAX_PARTICLES || maxParticles < 0) {
        const int limited = maxParticles < 0 ? 0 : MAX_PARTICLES;
        Warning("ParticleSystem: maxParticles %d, using %d\n", maxParticles, limited);
        maxParticles = limited;
    }
    if (maxParticles < 1) {
        return;
    }
    // CreateResources must run first, because it loads the texture that SetRenderStates binds to
    // stage 0.
    CreateResources();
    CreateColorTable();
    CreateParticleMesh();
    SetRenderStates();
    const float uvs[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int corner = 0; corner < 4; ++corner) {
        quadVertices[corner].uv[0] = uvs[corner][0];
        quadVertices[corner].uv[1] = uvs[corner][1];
    }
    particleCount = 0;
}

void ParticleSystem::Destroy() {
    if (!isInitialized) {
        return;
    }
    isInitialized = false;
    delete[] particleList;
    delete particleMesh;
    particleMesh = nullptr;
    if (texture) {
        texture->Release();
        texture = nullptr;
    }
    particleList = nullptr;
    activeList = nullptr;
    freeList = nullptr;
    particleCount = 0;
    // Its entries point into the freed pool, so they must not outlive it.
    inverseParticles.clear();
}

void ParticleSystem::CreateResources() {
    particleList = new Particle[static_cast<size_t>(maxParticles)];
    // The last particle keeps the null next it was built with, which ends the free list.
    for (int i = 0; i + 1 < maxParticles; ++i) {
        particleList[i].next = &particleList[i + 1];
    }
    freeList = particleList;
    activeList = nullptr;
    inverseParticles.reserve(static_cast<size_t>(maxParticles));
    if (!textureFilename.IsEmpty()) {
        if (texture) {
            texture->Release();
        }
        // With an empty filename the texture stays null, as Destroy left it.
        texture = TextureManager::Instance()->Load(textureFilename, 1);
    }
}

void ParticleSystem::CreateColorTable() {
    const float fadeIn = fadeInTimeFactor;
    const float fadeOut = fadeOutTimeFactor;
    for (int i = 0; i < COLOR_TABLE_SIZE; ++i) {
        // The part of the life already spent: entry 255 is birth, entry 0 death.
        const float t = 1.0f - static_cast<float>(i) / 255.0f;
        // With fadeIn 0.2 and fadeOut 0.3, entry 255 (t = 0) is colors[0], entry 204 (t = 0.2)
        // starts the middle blend at colors[1], and entry 76 (t ≈ 0.702) is just into the last
        // blend, which reaches colors[3] at entry 0. A zero-length phase uses factor 0 instead of
        // dividing by zero.
        if (t < fadeIn) {
            colorTable[i] = Blend(colors[0], colors[1], fadeIn != 0.0f ? t / fadeIn : 0.0f);
        } else if (t < 1.0f - fadeOut) {
            const float span = 1.0f - fadeOut - fadeIn;
            colorTable[i] = Blend(colors[1], colors[2], span != 0.0f ? (t - fadeIn) / span : 0.0f);
        } else {
            colorTable[i] = Blend(colors[2], colors[3], fadeOut != 0.0f ? (t - (1.0f - fadeOut)) / fadeOut : 0.0f);
        }
        StoreVertexColor(packedColors[i], PackVertexColor(colorTable[i]));
    }
}

void ParticleSystem::CreateParticleMesh() {
    GraphicsManager* graphics = GraphicsManager::Instance();
    VertexDescriptor layout;
    layout.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 0);
    // Each particle gets four vertices and six indices, sized once for a full pool.
    VertexUnit* unit = graphics->CreateVertexUnit(layout, maxParticles * 4);
    AttributeStream* indices = graphics->CreateIndexStream(ATTRIBUTETYPE_U16, maxParticles * 6);
    // Indices are written as 16-bit values, so they are filled only when the stream reports a
    // 2-byte stride and the lock succeeds.
    if (indices && indices->GetDescription().stride == 2 && indices->Lock(0, -1, LOCKFLAG_DISCARD)) {
        uint16_t* index = static_cast<uint16_t*>(indices->GetLockedData());
        for (int quad = 0; index && quad < maxParticles; ++quad) {
            const uint16_t base = static_cast<uint16_t>(quad * 4);
            // Each quad is two triangles, (0, 1, 3) and (1, 2, 3): quad 2 gets 8, 9, 11, 9, 10,
            // 11. After this only the vertices are rewritten.
            const uint16_t corners[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 3),
                                         static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                         static_cast<uint16_t>(base + 3)};
            std::memcpy(index + 6 * quad, corners, sizeof(corners));
        }
        indices->Unlock();
    }
    particleMesh = new Mesh(unit, indices);
}

void ParticleSystem::SetRenderStates() {
    RenderStates& states = *renderStates;
    // Stage 0 multiplies vertex colour by texture for both colour and alpha, and stage 1 is
    // disabled so nothing further is combined.
    states.Clear();
    states.Set(RS::ZCOMPARE, RS::COMPARE_LESSEQUAL, -1);
    states.Set(RS::LIGHTING, 0, -1);
    states.Set(RS::ALPHA_BLENDING, 1, -1);
    states.Set(RS::ALPHA_TEST, 0, -1);
    states.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_MODULATE, 0);
    states.Set(RS::COMBINER_COLORARG1, RS::COMBINERARG_COLOR, 0);
    states.Set(RS::COMBINER_COLORARG2, RS::COMBINERARG_TEXTURE, 0);
    states.Set(RS::COMBINER_ALPHAOP, RS::COMBINEROP_MODULATE, 0);
    states.Set(RS::COMBINER_ALPHAARG1, RS::COMBINERARG_COLOR, 0);
    states.Set(RS::COMBINER_ALPHAARG2, RS::COMBINERARG_TEXTURE, 0);
    states.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_DISABLE, 1);
    states.Set(RS::COMBINER_ALPHAOP, RS::COMBINEROP_DISABLE, 1);
    states.Set(RS::TEXTURE, texture, 0);
    // Blend factors, z write and z test take the values held when Create runs; later changes to
    // the fields apply only after the next Create.
    states.Set(RS::SOURCE_BLEND, blendSrc, -1);
    states.Set(RS::DESTINATION_BLEND, blendDest, -1);
    states.Set(RS::ZWRITE, zWrite ? 1 : 0, -1);
    states.Set(RS::CULLING, 2, -1);
    states.Set(RS::ZBUFFERING, zTest ? 1 : 0, -1);
    if (!technique) {
        technique = new BlendTechnique(true, true, false);
    }
}

// ---- Simulation ------------------------------------------------------------

void ParticleSystem::Update(float seconds) {
    if (!isInitialized || maxParticles < 1) {
        return;
    }
    if (doGenerateParticles) {
        // emitterTime counts births owed, one per whole unit above zero. At emitterSpeed 30 and
        // 0.05 s it gains 1.5. Starting from 0, births happen at 1.5 and 0.5, leaving -0.5. The
        // next frame reaches 1.0, gives one birth and leaves 0.
        emitterTime += seconds * emitterSpeed;
        while (emitterTime > 0.0f) {
            // With 2.3 owed and the pool full, ceil takes 3 and leaves -0.7, the same remainder
            // that three births would have left.
            if (particleCount >= maxParticles) {
                // Every further birth of this frame would be lost: drop them at
                // once, keeping the fraction, so that no rate costs more than a pool.
                emitterTime -= std::ceil(emitterTime);
                break;
            }
            // A particle born with no life still counts as a birth and holds a slot until the walk
            // below frees it.
            CreateParticle();
            emitterTime -= 1.0f;
        }
    }
    // The walk follows the link that points at each particle, so a dead one is unlinked in place.
    // Particles born above are aged in this same pass and lose seconds of life before their first
    // draw.
    Particle** link = &activeList;
    while (Particle* particle = *link) {
        if (UpdateParticle(*particle, seconds)) {
            link = &particle->next;
            continue;
        }
        *link = particle->next;
        --particleCount;
        particle->next = freeList;
        freeList = particle;
    }
    if (doInverseRender) {
        // The vector is rebuilt in active-list order, newest first, since births go to the head;
        // FillParticleMesh walks it backwards, oldest first.
        inverseParticles.clear();
        for (Particle* particle = activeList; particle; particle = particle->next) {
            inverseParticles.push_back(particle);
        }
    }
}

bool ParticleSystem::UpdateParticle(Particle& particle, float seconds) const {
    // A particle already out of life is dropped unchanged.
    if (particle.timer <= 0.0f) {
        return false;
    }
    particle.timer -= seconds;
    if (particle.timer <= 0.0f) {
        return false;
    }
    // The move uses the velocity from before this step's gravity.
    particle.position += particle.velocity * seconds;
    particle.velocity += gravity * seconds;
    particle.angle += particle.deltaAngle * seconds;
    particle.size += particle.deltaSize * seconds;
    return true;
}

Particle* ParticleSystem::CreateParticle() {
    // Both checks track one invariant: the free list holds maxParticles minus particleCount
    // particles.
    if (particleCount >= maxParticles || !freeList) {
        return nullptr;
    }
    Particle* particle = freeList;
    freeList = particle->next;
    particle->next = activeList;
    activeList = particle;
    ++particleCount;
    // Seeded scenes rely on this order of the draws.
    const float life = lifeTimeEmitter->Create();
    if (life <= 0.0f) {
        // Stays listed with no life left and goes back to the free list at the next update.
        particle->lifeTime = life;
        particle->timer = life;
        return nullptr;
    }
    Vector3 position = positionEmitter->Create();
    Vector3 velocity = velocityEmitter->Create();
    particle->angle = angleEmitter->Create();
    particle->deltaAngle = deltaAngleEmitter->Create();
    particle->size = sizeEmitter->Create();
    particle->deltaSize = deltaSizeEmitter->Create();
    // Absolute particles are moved into world space at birth, with the velocity only rotated, so
    // they stay put when the system moves. Other particles stay local and follow the matrix at
    // draw time.
    if (hasAbsolutePosition) {
        position = matrix * position;
        velocity = matrix.GetRotation() * velocity;
    }
    particle->position = position;
    particle->velocity = velocity;
    particle->lifeTime = life;
    particle->timer = life;
    return particle;
}

void ParticleSystem::MoveAllParticles(Vector3 offset) {
    for (Particle* particle = activeList; particle; particle = particle->next) {
        particle->position += offset;
    }
}

// An out-of-range index is ignored, and a new key reaches the colour table only at the next
// Create. GetColor returns key 0 for such indices.
void ParticleSystem::SetColor(int index, const Color& color) {
    if (index >= 0 && index < 4) {
        colors[index] = color;
    }
}

const Color& ParticleSystem::GetColor(int index) const { return colors[index >= 0 && index < 4 ? index : 0]; }

// ---- Drawing ---------------------------------------------------------------

void ParticleSystem::Render() {
    // When no particle is active, nothing is drawn and no state is touched.
    if (!isInitialized || maxParticles < 1 || !activeList) {
        return;
    }
    int vertexCount = 0;
    int indexCount = 0;
    FillParticleMesh(vertexCount, indexCount);
    GraphicsManager* graphics = GraphicsManager::Instance();
    savedStates->Clear();
    // The states this system sets are saved first, so the final ApplyStates restores them even
    // when no quad was written.
    graphics->SaveStates(*renderStates, *savedStates);
    graphics->ApplyStates(*renderStates, false);
    if (indexCount > 0) {
        // The batch is added on the first draw and changed afterward: 10 quads give 60 indices and
        // 20 triangles.
        if (particleMesh->GetBatchCount() == 0) {
            particleMesh->AddBatch(0, 0, vertexCount, 0, indexCount / 3, nullptr, PRIMITIVETYPE_TRIANGLELIST);
        } else {
            particleMesh->ChangeBatch(0, 0, 0, vertexCount, 0, indexCount / 3, nullptr, PRIMITIVETYPE_TRIANGLELIST);
        }
        technique->BeginSinglePass(false);
        // Particle positions are already in world space.
        graphics->PushMatrix(MATRIXSTACK_WORLD);
        graphics->SetMatrix(Matrix4::IDENTITY, MATRIXSTACK_WORLD);
        RenderParticleMesh();
        graphics->PopMatrix(MATRIXSTACK_WORLD);
        technique->End();
    }
    graphics->ApplyStates(*savedStates, false);
}

void ParticleSystem::FillParticleMesh(int& vertexCount, int& indexCount) {
    VertexUnit* unit = particleMesh->GetVertexUnit();
    // If the lock fails, both counts stay 0 and Render draws nothing.
    if (!unit || !unit->Lock(0, 0, -1, LOCKFLAG_DISCARD)) {
        return;
    }
    unsigned char* data = static_cast<unsigned char*>(unit->GetLockedData());
    if (!data) {
        unit->Unlock();
        return;
    }
    // The camera's orientation: the rotation of the inverse view matrix.
    const Matrix3 orientation = GraphicsManager::Instance()->GetMatrix(MATRIXSTACK_VIEW).Inverse().GetRotation();
    // A plain system builds each quad where it is drawn from; a variant that
    // replaces the drawing hooks gets them called one after another.
    const bool hooked = typeid(*this) != typeid(ParticleSystem);
    auto emit = [&](Particle* particle) {
        // The debug display draws nothing on this platform: the markers of
        // "Show debug position" have nowhere to go.
        if (particle->timer <= 0.0f) {
            return;
        }
        // Quads are packed in draw order: the fourth drawn particle starts at vertex 12, wherever
        // it sits in the pool.
        unsigned char* destination = data + static_cast<size_t>(vertexCount) * VERTEX_BYTES;
        if (hooked) {
            CreateVertexPositionInformation(particle, orientation);
            CreateVertexColorInformation(particle);
            CopyQuadToVertexUnit(destination, quadVertices, QUAD_BYTES);
        } else {
            // The buffer's own layout: a quad in place of the copy of one.
            VertexFormat* quad = reinterpret_cast<VertexFormat*>(destination);
            WriteCorners(quad, *particle, orientation);
            WriteColor(quad, *particle);
            for (int corner = 0; corner < 4; ++corner) {
                std::memcpy(quad[corner].uv, quadVertices[corner].uv, sizeof(quad[corner].uv));
            }
        }
        vertexCount += 4;
        indexCount += 6;
    };
    if (doInverseRender) {
        for (auto it = inverseParticles.rbegin(); it != inverseParticles.rend(); ++it) {
            emit(*it);
        }
    } else {
        for (Particle* particle = activeList; particle; particle = particle->next) {
            emit(particle);
        }
    }
    unit->Unlock();
}

void ParticleSystem::WriteCorners(VertexFormat* quad, const Particle& particle, const Matrix3& orientation) const {
    const Vector3 centre = hasAbsolutePosition ? particle.position : matrix * particle.position;
    // The first two rows of the rotation: the quad's right and up.
    const float* r = (useOwnRotation ? particleOrientation : orientation).entry;
    // a and b are the quad's right and up, turned by the angle and scaled by size, so every corner
    // lies size from the centre. At angle 0 and size 1 the corners are right, up, left and down, a
    // diamond; at π/4 they form an axis-aligned square.
    const float s = std::sin(particle.angle) * particle.size;
    const float k = std::cos(particle.angle) * particle.size;
    const float a[3] = {r[0] * k + r[3] * s, r[1] * k + r[4] * s, r[2] * k + r[5] * s};
    const float b[3] = {r[3] * k - r[0] * s, r[4] * k - r[1] * s, r[5] * k - r[2] * s};
    const float c[3] = {centre.x, centre.y, centre.z};
    for (int axis = 0; axis < 3; ++axis) {
        quad[0].position[axis] = c[axis] + a[axis];
        quad[1].position[axis] = c[axis] + b[axis];
        quad[2].position[axis] = c[axis] - a[axis];
        quad[3].position[axis] = c[axis] - b[axis];
    }
}

void ParticleSystem::WriteColor(VertexFormat* quad, const Particle& particle) const {
    const unsigned char* packed = packedColors[ColorTableIndex(particle)];
    for (int corner = 0; corner < 4; ++corner) {
        std::memcpy(quad[corner].color, packed, sizeof(quad[corner].color));
    }
}

void ParticleSystem::CreateVertexPositionInformation(Particle* particle, const Matrix3& orientation) {
    WriteCorners(quadVertices, *particle, orientation);
}

int ParticleSystem::ColorTableIndex(const Particle& particle) {
    // Remaining life maps to 0..255: timer 1 of lifeTime 4 gives 63.75, entry 63. Zero, negative
    // and NaN results go to entry 0, and a timer above lifeTime is held at 255.
    const float scaled = 255.0f * particle.timer / particle.lifeTime;
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255 : static_cast<int>(scaled);
}

void ParticleSystem::CreateVertexColorInformation(Particle* particle) { WriteColor(quadVertices, *particle); }

void ParticleSystem::CopyQuadToVertexUnit(unsigned char* destination, VertexFormat* quad, int bytes) {
    // This is a raw byte copy, so the staging quad must match the buffer's vertex layout.
    std::memcpy(destination, quad, static_cast<size_t>(bytes));
}

void ParticleSystem::RenderParticleMesh() { particleMesh->Render(); }
