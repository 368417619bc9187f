// A frame of the largest particle system: 16,384 live particles (the most the
// 16-bit indices reach) moved by one update, then their quads written into
// the particle mesh's vertex buffer, 96 bytes each. The fill is set beside a
// plain copy of the same 1.5 MB in the same run; "ratio" is the fill's time
// over the copy's (the bound: at most 4). Each part is timed on the thread's
// CPU clock, so that time the machine gives to other work counts for neither.

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Library/Base/Singleton.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Math/Random.h"
#include "Library/ParticleSystem/ParticleSystem.h"

namespace {

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct Scene {
    Scene() : system(ParticleSystem::MAX_PARTICLES, "") {
        HostReset();
        HostSetReportEcho(false);
        ReleaseSingletons();
        GraphicsManager::Instance()->Init(nullptr);
        Random::Seed(5);
        system.lifeTimeEmitter.Set(FloatEmitterFactory::CreateConstantEmitter(1.0e6f));
        system.positionEmitter.Set(VectorEmitterFactory::CreateBoxEmitter(Vector3::ZERO, Vector3(20, 5, 20)));
        system.velocityEmitter.Set(VectorEmitterFactory::CreateSphereEmitter(Vector3::ZERO, 1.0f));
        system.deltaAngleEmitter.Set(FloatEmitterFactory::CreateLinearEmitter(0.0f, 1.0f));
        system.Create();
        while (system.CreateParticle()) {
        }
    }
    ~Scene() {
        system.Destroy();
        ReleaseSingletons();
        Random::Seed(1);
    }

    ParticleSystem system;
};

void BM_ParticleUpdateAndFill(benchmark::State& state) {
    Scene scene;
    const size_t bytes = static_cast<size_t>(scene.system.GetParticleCount()) * ParticleSystem::QUAD_BYTES;
    std::vector<unsigned char> source(bytes, 0x5A);
    std::vector<unsigned char> target(bytes);
    double update = 0.0;
    double fill = 0.0;
    double copy = 0.0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        scene.system.Update(1.0f / 60.0f);
        const double updated = ThreadSeconds();
        int vertices = 0;
        int indices = 0;
        scene.system.FillParticleMesh(vertices, indices);
        const double filled = ThreadSeconds();
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
        copy += ThreadSeconds() - filled;
        fill += filled - updated;
        update += updated - start;
        benchmark::DoNotOptimize(vertices);
    }
    const double micro = 1e6 / static_cast<double>(state.iterations());
    state.counters["particles"] = scene.system.GetParticleCount();
    state.counters["update_us"] = update * micro;
    state.counters["fill_us"] = fill * micro;
    state.counters["memcpy_us"] = copy * micro;
    state.counters["ratio"] = fill / copy;
}
BENCHMARK(BM_ParticleUpdateAndFill)->Unit(benchmark::kMicrosecond);

}  // namespace
