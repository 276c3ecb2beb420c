/*
 * Builds the fixed policy documents the merge benchmarks run on, so every run sees the same input.
 * make_merge_documents makes a base and an add-on of four modules each through make_policy and
 * make_module, whose range helper fills every rule list and value list. The three run builders
 * instead wrap hand-picked variables in a single module "m" through one_module_policy. The
 * variable template stores any payload as the variant alternative its kind selects. Only shuffled
 * lists draw from a generator, and each generator has a fixed seed.
 */
#include "merge_bench_documents.h"

#include <algorithm>
#include <random>
#include <string>

namespace devctl::bench {
namespace {

// Sizes per module before scaling: at scale 1 each base module holds 6000 rules and lists of 50000
// uids, 20000 paths and 5000 pvids.
constexpr int kModules = 4;
constexpr int kRulesPerModule = 6000;
constexpr int kUids = 50000;
constexpr int kPaths = 20000;
constexpr int kPvids = 5000;

PolicyRule make_rule(int i) {
    PolicyRule r;
    // Every third rule (i = 0, 3, 6, ...) is left without a name.
    if (i % 3 != 0) r.name = "rule_" + std::to_string(i);
    r.operation = i % 2 ? "allow" : "deny";
    r.user = "user" + std::to_string(i % 50);
    r.subject = "/usr/bin/program_" + std::to_string(i % 997);
    r.object = "/dev/device_" + std::to_string(i);
    r.object_type = "block";
    r.permission = {"read", "write"};
    r.func = "check_" + std::to_string(i % 7);
    r.eval_func = "eval";
    return r;
}

// Elements [first, first + count); the add-on starts half way into the base's range.
template <class T, class Make>
std::vector<T> range(int first, int count, Make make, std::mt19937& random, bool shuffle) {
    std::vector<T> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = first; i < first + count; ++i) out.push_back(make(i));
    if (shuffle) std::shuffle(out.begin(), out.end(), random);
    return out;
}

template <VariableKind K, class Payload>
Variable variable(std::string name, Payload payload) {
    return Variable{std::move(name), VariableTypes{VariableTypes::Value(std::in_place_index<kind_index<K>>, std::move(payload))}};
}

// The add-on's ranges start half way into the base's, so half of each list
// is shared.
Module make_module(int index, bool addon, double scale, std::mt19937& random) {
    // Never below 2, so the add-on's start of count / 2 is at least 1. For example, scale 0.12
    // gives 720 rules: the base has [0, 720), the add-on [360, 1080), and 360 are shared.
    auto count = [scale](int n) { return std::max(2, static_cast<int>(n * scale)); };
    auto start = [&](int n) { return addon ? count(n) / 2 : 0; };
    // Only the base lists are shuffled; the add-on's lists stay in ascending order.
    const bool shuffle = !addon;
    Module m;
    m.type = "module_" + std::to_string(index);
    m.enabled = true;
    m.interactive = Interactive::Notice;
    m.rules = range<PolicyRule>(start(kRulesPerModule), count(kRulesPerModule), make_rule, random, shuffle);
    m.variables.push_back(variable<VariableKind::Uid>(
        "uids", range<int32_t>(start(kUids), count(kUids), [](int i) { return i; }, random, shuffle)));
    m.variables.push_back(variable<VariableKind::Path>(
        "paths", range<std::string>(start(kPaths), count(kPaths),
                                    [](int i) { return "/opt/vendor/app_" + std::to_string(i) + "/bin/run"; }, random,
                                    shuffle)));
    m.variables.push_back(variable<VariableKind::Pvid>(
        "pvids", range<Pvid>(start(kPvids), count(kPvids),
                             [](int i) {
                                 return Pvid{8, static_cast<uint32_t>(i), 0x1234, "SN" + std::to_string(i),
                                             std::nullopt};
                             },
                             random, shuffle)));
    return m;
}

Policy make_policy(const std::string& scene, bool addon, double scale, std::mt19937& random) {
    Policy p;
    p.scene = scene;
    p.enabled = true;
    p.version = 1;
    for (int i = 0; i < kModules; ++i)
        p.modules.push_back(ModuleEntry{"module_" + std::to_string(i), make_module(i, addon, scale, random)});
    return p;
}

Policy one_module_policy(std::string scene, std::vector<Variable> variables) {
    Policy p;
    p.scene = std::move(scene);
    Module m;
    m.type = "t";
    m.variables = std::move(variables);
    p.modules.push_back(ModuleEntry{"m", std::move(m)});
    return p;
}

std::vector<int32_t> ids(int count) {
    std::vector<int32_t> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = i;
    return out;
}

}  // namespace

MergeRun long_list_run(int base_uids, int addons) {
    std::mt19937 random(42);
    std::vector<int32_t> uids = ids(base_uids);
    std::shuffle(uids.begin(), uids.end(), random);
    MergeRun run{one_module_policy("base", {variable<VariableKind::Uid>("u", std::move(uids))}), {}};
    for (int i = 0; i < addons; ++i)
        run.addons.push_back(one_module_policy("addon", {variable<VariableKind::Uid>("u", std::vector{base_uids + i})}));
    return run;
}

MergeRun repeated_name_run(int base_variables, int uids) {
    // Every element is a copy of the same Bool variable "x" with the value true.
    std::vector<Variable> flags(static_cast<size_t>(base_variables), variable<VariableKind::Bool>("x", true));
    MergeRun run{one_module_policy("base", std::move(flags)), {}};
    run.addons.push_back(one_module_policy("addon", {variable<VariableKind::Uid>("x", ids(uids))}));
    return run;
}

MergeRun repeated_addon_run(int base_variables, int paths, int addons, bool shuffle) {
    std::mt19937 random(7);
    auto path = [](int i) { return "/srv/p" + std::to_string(i); };
    std::vector<Variable> base;
    for (int v = 0; v < base_variables; ++v)
        base.push_back(variable<VariableKind::Path>("x", range<std::string>(v * 200, 200, path, random, false)));
    MergeRun run{one_module_policy("base", std::move(base)), {}};
    const Policy addon = one_module_policy(
        "addon", {variable<VariableKind::Path>("x", range<std::string>(paths, paths, path, random, shuffle))});
    // Every add-on is a copy of one document, so after the first, each one brings only paths that
    // are already merged.
    run.addons.assign(static_cast<size_t>(addons), addon);
    return run;
}

MergeDocuments make_merge_documents(double scale) {
    // Both documents share one generator, but only the base draws from it, since the add-on is
    // never shuffled.
    std::mt19937 random(42);
    return MergeDocuments{make_policy("sm", false, scale, random), make_policy("addon", true, scale, random)};
}

}  // namespace devctl::bench
