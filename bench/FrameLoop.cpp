// The program's frame loop with one empty game state, run with the program's
// own allocator: every allocation of the engine and of the loop goes through
// the memory tracker into the console heaps, as in the program, so a cost or
// a growth that depends on how long the program has run shows here.
//
// BM_FrameLoop times 1,000 frames (start-up and shut-down left out).
// BM_FrameLoopLongRun runs 100,000 frames once and reports the cost of a frame
// at frame 100 and at frame 99,000 (the median of the 1,000 frames from frame
// 100 on, and of the 1,000 around frame 99,000), and what the heaps and the
// memory tracker hold at both points; run it alone with
// --benchmark_filter=LongRun.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "Library/Base/Factory.h"
#include "Library/Base/Singleton.h"
#include "Library/Main/wii/WiiMain.h"
#include "Library/Platform/Heap.h"
#include "Library/Platform/MemoryTracker.h"
#include "Library/Platform/Platform.h"
#include "tests/support/TestState.h"

namespace {

typedef std::chrono::steady_clock Clock;

// The first state of the run, registered and doing nothing.
class EmptyState : public TestState {
public:
    bool Update(float) override {
        if (watch) {
            watch->Frame();
        }
        return true;
    }
    const char* GetClassName() override { return "EmptyBenchState"; }

    // Called once a frame, from the state's update.
    struct Watch {
        virtual ~Watch() = default;
        virtual void Frame() = 0;
    };
    static inline Watch* watch = nullptr;
};

FactoryRegister<GameState, EmptyState> registerEmptyState("EmptyBenchState");

// The sample disc, copied once, with the empty state as its start state: the
// game starts up as in the program and then runs only that state.
std::string BenchDisc() {
    static const std::string root = [] {
        namespace fs = std::filesystem;
        const fs::path disc = fs::temp_directory_path() / "zorvello-bench-disc";
        std::error_code error;
        fs::remove_all(disc, error);
        fs::copy(ZORVELLO_SAMPLE_DISC, disc, fs::copy_options::recursive, error);
        std::ofstream config(disc / "common" / "config.xml", std::ios::trunc);
        config << "<Config><Common><GameState name=\"EmptyBenchState\"/><CommonPath name=\"common\"/></Common>"
                  "<Wii><ProjectPath name=\"wii\"/></Wii></Config>";
        return disc.string();
    }();
    return root;
}

void StartHost() {
    HostReset();
    HostSetReportEcho(false);
    HostGetConfig().discRoot = BenchDisc();
    HostGetConfig().nandRoot = (std::filesystem::temp_directory_path() / "zorvello-bench-nand").string();
    ResetMainRequests();
}

void StopHost() {
    ReleaseSingletons();
    ResetMainRequests();
    HostReset();
}

// The host time of every frame from the state's first update on.
struct FrameTimes : EmptyState::Watch {
    explicit FrameTimes(size_t frames) { stamps.reserve(frames + 2); }
    void Frame() override { stamps.push_back(Clock::now()); }
    // The median seconds of the frames from `first` to `last`, each measured
    // between two updates: a frame takes about a microsecond, so a mean over
    // a few would mostly measure the host's interruptions.
    double Median(size_t first, size_t last) const {
        std::vector<double> seconds;
        for (size_t frame = first; frame < last; ++frame) {
            seconds.push_back(std::chrono::duration<double>(stamps[frame + 1] - stamps[frame]).count());
        }
        std::nth_element(seconds.begin(), seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2),
                         seconds.end());
        return seconds[seconds.size() / 2];
    }
    std::vector<Clock::time_point> stamps;
};

void BM_FrameLoop(benchmark::State& state) {
    constexpr int FRAMES = 1000;
    for (auto _ : state) {
        StartHost();
        FrameTimes times(FRAMES);
        EmptyState::watch = &times;
        RunMain(FRAMES);
        EmptyState::watch = nullptr;
        // The first update is the switch's own; the frames' updates follow.
        state.SetIterationTime(std::chrono::duration<double>(times.stamps.back() - times.stamps[1]).count());
        StopHost();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()) * (FRAMES - 1),
                                                  benchmark::Counter::kIsRate);
}

// Takes the heaps' and the tracker's figures at two frames of a long run.
struct LongRunWatch : FrameTimes {
    explicit LongRunWatch(size_t frames) : FrameTimes(frames) {}
    void Frame() override {
        FrameTimes::Frame();
        const size_t frame = stamps.size() - 1;
        if (frame == EARLY || frame == LATE) {
            Sample& sample = frame == EARLY ? early : late;
            int usedBlocks = 0;
            int freeBytes = 0;
            int biggest = 0;
            int minBiggest = 0;
            GetHeap1()->GetStatistics(usedBlocks, freeBytes, biggest, minBiggest);
            sample.heap1Free = freeBytes;
            GetHeap2()->GetStatistics(usedBlocks, freeBytes, biggest, minBiggest);
            sample.heap2Free = freeBytes;
            sample.trackedObjects = MemoryTracker::GetNumberOfObjects();
            sample.trackedBytes = MemoryTracker::GetAllocatedBytes();
        }
    }
    struct Sample {
        double heap1Free = 0;
        double heap2Free = 0;
        double trackedObjects = 0;
        double trackedBytes = 0;
    };
    static constexpr size_t EARLY = 100;
    static constexpr size_t LATE = 99000;
    Sample early;
    Sample late;
};

void BM_FrameLoopLongRun(benchmark::State& state) {
    constexpr int FRAMES = 100000;
    constexpr size_t SPAN = 500;
    for (auto _ : state) {
        StartHost();
        LongRunWatch watch(FRAMES);
        EmptyState::watch = &watch;
        RunMain(FRAMES);
        EmptyState::watch = nullptr;
        state.SetIterationTime(std::chrono::duration<double>(watch.stamps.back() - watch.stamps[1]).count());
        state.counters["us_per_frame_at_100"] = watch.Median(LongRunWatch::EARLY, LongRunWatch::EARLY + 2 * SPAN) * 1e6;
        state.counters["us_per_frame_at_99000"] = watch.Median(LongRunWatch::LATE - SPAN, LongRunWatch::LATE + SPAN) * 1e6;
        state.counters["heap1_free_at_100"] = watch.early.heap1Free;
        state.counters["heap1_free_at_99000"] = watch.late.heap1Free;
        state.counters["heap2_free_at_100"] = watch.early.heap2Free;
        state.counters["heap2_free_at_99000"] = watch.late.heap2Free;
        state.counters["tracked_objects_at_100"] = watch.early.trackedObjects;
        state.counters["tracked_objects_at_99000"] = watch.late.trackedObjects;
        state.counters["tracked_bytes_at_100"] = watch.early.trackedBytes;
        state.counters["tracked_bytes_at_99000"] = watch.late.trackedBytes;
        StopHost();
    }
}

}  // namespace

BENCHMARK(BM_FrameLoop)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLoopLongRun)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
