// Rule text of funcs full of placeholders, next to the time it takes to
// write that much text: every shape must cost about what it reads and writes.
//   BM_ManyPlaceholders/N   one rule whose func holds N "@@a@@" placeholders
//   BM_FuncChain/N          N func variables, each holding the next one's
//                           placeholder twice, so the text doubles N times
//   BM_LastFirst/N/R        N func variables v0, v1, ...; R rules, each
//                           holding all their placeholders, the last first
//   BM_InListOrder/N        one rule holding N placeholders in list order
//   BM_NestedNames/N        N func variables named a, aa, aaa, ...; one rule
//                           holding all their placeholders, the longest first
//   BM_SharedPrefix/N       N func variables whose names share a 100-byte
//                           prefix; one rule holding all, in list order
//   BM_RuleEach/N           N rules beside N func variables, rule i holding
//                           variable i's placeholder
// bytes_per_second is MB of rule text per second.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "time_render.h"

namespace devctl::bench {
namespace {

Variable func_variable(std::string name, StringList values) {
    return Variable{std::move(name), VariableTypes{VariableTypes::Value(
                                         std::in_place_index<kind_index<VariableKind::Func>>, std::move(values))}};
}

PolicyRule func_rule(std::string func) {
    PolicyRule rule;
    rule.operation = "disallow";
    rule.user = rule.subject = rule.object = "*";
    rule.object_type = "file";
    rule.permission = {"read"};
    rule.func = std::move(func);
    return rule;
}

Policy one_module_policy(std::vector<PolicyRule> rules, std::vector<Variable> variables) {
    Module module;
    module.type = "devctl";
    module.rules = std::move(rules);
    module.variables = std::move(variables);
    Policy policy;
    policy.scene = "demo";
    module_map_insert(policy.modules, "m", std::move(module));
    return policy;
}

void BM_ManyPlaceholders(benchmark::State& state) {
    std::string func;
    for (int64_t i = 0; i < state.range(0); ++i) func += "@@a@@";
    time_render(state, one_module_policy({func_rule(std::move(func))}, {func_variable("a", {"0951:1666"})}));
}

void BM_FuncChain(benchmark::State& state) {
    std::vector<Variable> chain;
    for (int64_t i = 0; i < state.range(0); ++i) {
        const std::string next = "@@v" + std::to_string(i + 1) + "@@";
        chain.push_back(func_variable("v" + std::to_string(i), {next + next}));
    }
    time_render(state, one_module_policy({func_rule("@@v0@@")}, std::move(chain)));
}

// count func variables named name(i), each with the value "x"; the func of
// each of rules holds all their placeholders, in list order or the last first.
template <class Name>
void time_placeholders(benchmark::State& state, int64_t count, int64_t rules, Name name, bool last_first) {
    std::vector<Variable> variables;
    std::string func;
    for (int64_t i = 0; i < count; ++i) {
        variables.push_back(func_variable(name(i), {"x"}));
        func += "@@" + name(last_first ? count - 1 - i : i) + "@@";
    }
    time_render(state, one_module_policy(std::vector(static_cast<size_t>(rules), func_rule(func)), std::move(variables)));
}

std::string numbered(int64_t i) { return "v" + std::to_string(i); }

void BM_LastFirst(benchmark::State& state) {
    time_placeholders(state, state.range(0), state.range(1), numbered, true);
}

void BM_InListOrder(benchmark::State& state) { time_placeholders(state, state.range(0), 1, numbered, false); }

void BM_NestedNames(benchmark::State& state) {
    time_placeholders(state, state.range(0), 1, [](int64_t i) { return std::string(static_cast<size_t>(i) + 1, 'a'); },
                      true);
}

void BM_SharedPrefix(benchmark::State& state) {
    time_placeholders(state, state.range(0), 1, [](int64_t i) { return std::string(100, 'p') + std::to_string(i); },
                      false);
}

void BM_RuleEach(benchmark::State& state) {
    std::vector<Variable> variables;
    std::vector<PolicyRule> rules;
    for (int64_t i = 0; i < state.range(0); ++i) {
        variables.push_back(func_variable(numbered(i), {"x"}));
        rules.push_back(func_rule("if ($devctl & f(@@" + numbered(i) + "@@))"));
    }
    time_render(state, one_module_policy(std::move(rules), std::move(variables)));
}

// Four times the placeholders, or two more links (four times the text),
// should take about four times as long.
BENCHMARK(BM_ManyPlaceholders)->Arg(400'000)->Arg(1'600'000)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_FuncChain)->Arg(20)->Arg(22)->Arg(24)->Unit(benchmark::kMillisecond)->MinTime(3);
// Each variable searches the whole func: their number times its length.
BENCHMARK(BM_LastFirst)->Args({40'000, 1})->Args({3'000, 30})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InListOrder)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedNames)->Arg(3'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedPrefix)->Arg(3'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuleEach)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace devctl::bench
