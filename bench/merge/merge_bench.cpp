// Merging an add-on into a base of about 20 MB each, next to reading both;
// a ~55 MiB scene document of many small modules merged into itself; and
// runs of many add-ons, each merged in turn into what the last one left.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../model/policy_generator.h"
#include "merge_bench_documents.h"
#include "model/policy_json.h"
#include "policy/merge.h"

namespace devctl::bench {
namespace {

struct Texts {
    std::string base;
    std::string addon;
};

const Texts& texts() {
    static const Texts t = [] {
        const MergeDocuments docs = make_merge_documents();
        return Texts{serialize_policy(docs.base), serialize_policy(docs.addon)};
    }();
    return t;
}

Policy parse(const std::string& text) {
    auto policy = deserialize_policy(text);
    if (!policy) std::abort();
    return std::move(*policy);
}

void set_bytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(texts().base.size() + texts().addon.size()));
    state.counters["base_MB"] = static_cast<double>(texts().base.size()) / 1e6;
    state.counters["addon_MB"] = static_cast<double>(texts().addon.size()) / 1e6;
}

void BM_ReadBoth(benchmark::State& state) {
    for (auto _ : state) {
        Policy base = parse(texts().base);
        Policy addon = parse(texts().addon);
        benchmark::DoNotOptimize(base);
        benchmark::DoNotOptimize(addon);
    }
    set_bytes(state);
}

// The add-ons merged in turn per iteration, consumed as the command gives
// them up; the copies they start from are not timed.
void time_merge(benchmark::State& state, const Policy& base, const std::vector<Policy>& addons) {
    for (auto _ : state) {
        state.PauseTiming();
        Policy merged = base;
        std::vector<Policy> consumed = addons;
        state.ResumeTiming();
        for (Policy& addon : consumed) {
            MergePath path;
            merge_policy(merged, std::move(addon), path);
        }
        benchmark::DoNotOptimize(merged);
        state.PauseTiming();
        { Policy release = std::move(merged); auto release_addons = std::move(consumed); }
        state.ResumeTiming();
    }
}

void BM_MergeInMemory(benchmark::State& state) {
    time_merge(state, parse(texts().base), {parse(texts().addon)});
}

// Growth with the list sizes (range: percent of the 20 MB documents); the
// fitted complexity should read N log N, not N^2.
void BM_MergeScaling(benchmark::State& state) {
    const MergeDocuments docs = make_merge_documents(static_cast<double>(state.range(0)) / 100.0);
    time_merge(state, docs.base, {docs.addon});
    state.SetComplexityN(state.range(0));
}

void BM_SerializeMerged(benchmark::State& state) {
    Policy merged = parse(texts().base);
    MergePath path;
    merge_policy(merged, parse(texts().addon), path);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = serialize_policy(merged);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["merged_MB"] = static_cast<double>(bytes) / 1e6;
}

// The whole command: read and parse both, merge, write, atomic replace.
void BM_MergeFiles(benchmark::State& state) {
    char pattern[] = "/tmp/merge_bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    const std::filesystem::path dir = pattern;
    const std::string base = dir / "base.json", addon = dir / "addon.json", output = dir / "out.json";
    std::ofstream(base, std::ios::binary) << texts().base;
    std::ofstream(addon, std::ios::binary) << texts().addon;
    for (auto _ : state)
        if (!merge_policy_files(base, {addon}, output)) state.SkipWithError("merge failed");
    set_bytes(state);
    std::filesystem::remove_all(dir);
}

// Many modules of a few rules each, as a scene document has them; merging
// it with itself makes every add-on rule a duplicate.
const Policy& scene_policy() {
    static const Policy p = generate_policy(shape_for_size(55u << 20));
    return p;
}

void BM_MergeSceneIntoItself(benchmark::State& state) { time_merge(state, scene_policy(), {scene_policy()}); }

// k add-ons of one new id each against a list of 1M ids: after the first,
// each costs a pass over the sorted list, not a sort of it.
void BM_MergeAddonsIntoLongList(benchmark::State& state) {
    const MergeRun run = long_list_run(1'000'000, static_cast<int>(state.range(0)));
    time_merge(state, run.base, run.addons);
}

// N base Bool variables named like one add-on uid variable of 200k ids.
// Each logs a warning: run with standard error sent away, as without a log
// daemon every warning is a line there.
void BM_MergeRepeatedName(benchmark::State& state) {
    const MergeRun run = repeated_name_run(static_cast<int>(state.range(0)), 200'000);
    time_merge(state, run.base, run.addons);
}

// 100 base path variables named "x", one add-on "x" of 20,000 paths given
// 100 times, its paths sorted (0) or shuffled (1).
void BM_MergeRepeatedAddon(benchmark::State& state) {
    const MergeRun run = repeated_addon_run(100, 20'000, 100, state.range(0) != 0);
    time_merge(state, run.base, run.addons);
}

BENCHMARK(BM_ReadBoth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeScaling)->Arg(12)->Arg(25)->Arg(50)->Arg(100)->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializeMerged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeSceneIntoItself)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeAddonsIntoLongList)->Arg(1)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeRepeatedName)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeRepeatedAddon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace devctl::bench

BENCHMARK_MAIN();
