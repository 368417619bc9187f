// The loading screen's progress report when no frame is due: the loaders call
// it for every item they load, so between two drawn frames it costs a tick
// reading and a controller poll (to notice Home and reset), and little more.
// Measured beside exactly that work, 10,000 calls each, in the same run:
// AddProgress should stay within 1.5 times the bare tick reads and polls.

#include <benchmark/benchmark.h>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Game/LoadingScreen.h"
#include "Library/Base/Singleton.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Util/SystemTime.h"

namespace {

constexpr int CALLS = 10000;

struct Loading {
    Loading() {
        HostReset();
        HostSetReportEcho(false);
        ReleaseSingletons();
        GraphicsManager::Instance()->Init(nullptr);
        SpriteManager::Instance()->Init();
        WiiInput::Instance()->Init();
        screen = LoadingScreen::Instance();
        screen->BeginLoading(CALLS, LoadingScreen::TYPE_BLACK, LoadingScreen::BACKGROUND_NONE);
        // The frame just drawn: the virtual clock stands still, so none is due after it.
        screen->AddProgress(0, true);
    }
    ~Loading() {
        screen->Exit();
        ReleaseSingletons();
        HostReset();
    }

    LoadingScreen* screen = nullptr;
};

void BM_LoadingScreenAddProgress(benchmark::State& state) {
    Loading loading;
    for (auto _ : state) {
        for (int i = 0; i < CALLS; ++i) {
            loading.screen->AddProgress(1, false);
        }
        loading.screen->SetProgress(0, false);
    }
    state.SetItemsProcessed(state.iterations() * CALLS);
}
BENCHMARK(BM_LoadingScreenAddProgress);

// Its unavoidable work alone.
void BM_LoadingScreenTickAndPoll(benchmark::State& state) {
    Loading loading;
    const SystemTime* time = SystemTime::Instance();
    WiiInput* input = WiiInput::Instance();
    for (auto _ : state) {
        for (int i = 0; i < CALLS; ++i) {
            benchmark::DoNotOptimize(time->GetCurrentTick());
            input->Update(0.0f);
            benchmark::DoNotOptimize(input->GetButtonsTriggered(0));
        }
    }
    state.SetItemsProcessed(state.iterations() * CALLS);
}
BENCHMARK(BM_LoadingScreenTickAndPoll);

}  // namespace
