// One care value caught up with the clock over a gap of 10,000 days beside
// the same over a gap of one day: the day walk stops once the value stands
// at the end of its scale, so the long gap should cost at most twice the
// short one (`ratio`, measured in the same run).

#include <benchmark/benchmark.h>

#include <chrono>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Game/Animal/Property/AnimalProperty.h"
#include "Game/GameData/GameData.h"
#include "Library/Base/Singleton.h"

namespace {

// Seconds for `rounds` catch-ups of a fresh value over `days`.
double CatchUp(GameData& game, int days, int rounds) {
    GameTime& clock = game.GetGameTime();
    double seconds = 0.0;
    for (int i = 0; i < rounds; ++i) {
        clock.Set(0, 10, 0, 0.0f);
        AnimalProperty property(AnimalProperty::TYPE_FOOD);
        property.Update(0.0f);
        clock.Set(days, 10, 0, 0.0f);
        const auto start = std::chrono::steady_clock::now();
        property.Update(0.0f);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(property.GetValue());
    }
    return seconds;
}

void BM_CareValueLongGap(benchmark::State& state) {
    HostReset();
    HostSetReportEcho(false);
    ReleaseSingletons();
    GameData& game = *GameData::Instance();
    game.Init();
    constexpr int ROUNDS = 1000;
    double longGap = 0.0;
    double oneDay = 0.0;
    for (auto _ : state) {
        longGap += CatchUp(game, 10000, ROUNDS);
        oneDay += CatchUp(game, 1, ROUNDS);
    }
    state.counters["long_gap_ns"] = longGap * 1e9 / (ROUNDS * static_cast<double>(state.iterations()));
    state.counters["one_day_ns"] = oneDay * 1e9 / (ROUNDS * static_cast<double>(state.iterations()));
    state.counters["ratio"] = longGap / oneDay;
    ReleaseSingletons();
    HostReset();
}
BENCHMARK(BM_CareValueLongGap)->Unit(benchmark::kMillisecond);

}  // namespace
