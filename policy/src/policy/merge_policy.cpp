// The overlay of one policy on another: single values, modules, variables
// and their values, down to the list union of merge_list.h.
#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "log/log.h"
#include "policy/merge.h"
#include "policy/merge_list.h"
#include "policy/render_text.h"

namespace devctl {

std::string to_string(const MergeLocation& location) { return join_texts(location.path, "."); }

namespace {

void merge_module(Module& base, Module&& add, MergePath& path);
void merge_payload(DeviceClass& base, DeviceClass&& add);

template <class T>
void merge_payload(std::vector<T>& base, std::vector<T>&& add) {
    merge_list(base, std::move(add));
}

// String, Int and Bool: the add-on's value replaces the base's.
template <class T>
void merge_payload(T& base, T&& add) {
    base = std::move(add);
}

// Both variants hold the same alternative; several alternatives may share a
// payload type, so dispatch by index, not by type.
template <class Variant, size_t... I>
void merge_alternative(Variant& base, Variant&& add, std::index_sequence<I...>) {
    const size_t index = base.index();
    ((index == I ? merge_payload(std::get<I>(base), std::get<I>(std::move(add))) : void()), ...);
}

template <class... Ts>
void merge_alternative(std::variant<Ts...>& base, std::variant<Ts...>&& add) {
    merge_alternative(base, std::move(add), std::index_sequence_for<Ts...>{});
}

// Different sub-kinds are left alone without a warning.
void merge_payload(DeviceClass& base, DeviceClass&& add) {
    if (base.kind() != add.kind()) return;
    merge_alternative(base.value, std::move(add.value));
}

// Merges each base item with the first add-on item of the same name, in base
// order; lookups go through a sorted index, so matching stays O(n log n).
// A base list may name one add-on item several times: merge is told whether
// it is the item's last match, which may consume it.
template <class Item, class NameOf, class Merge>
void merge_by_name(std::vector<Item>& base, std::vector<Item>& add, NameOf name_of, Merge merge) {
    std::vector<std::pair<std::string_view, size_t>> index;  // (name, position), sorted
    index.reserve(add.size());
    for (size_t i = 0; i < add.size(); ++i) index.emplace_back(name_of(add[i]), i);
    std::sort(index.begin(), index.end());

    std::vector<std::optional<size_t>> match(base.size());
    std::vector<size_t> uses(add.size());
    for (size_t i = 0; i < base.size(); ++i) {
        const std::string_view name = name_of(base[i]);
        auto it = std::lower_bound(index.begin(), index.end(), std::pair(name, size_t{0}));
        if (it == index.end() || it->first != name) continue;
        match[i] = it->second;
        ++uses[it->second];
    }
    for (size_t i = 0; i < base.size(); ++i)
        if (match[i]) merge(base[i], add[*match[i]], --uses[*match[i]] == 0);
}

void merge_module_maps(ModuleMap& base, ModuleMap&& add, MergePath& path) {
    merge_by_name(base, add, [](const ModuleEntry& e) -> std::string_view { return e.name; },
                  [&](ModuleEntry& entry, ModuleEntry& match, bool last) {
                      merge_module(entry.module, last ? std::move(match.module) : Module(match.module), path);
                  });
}

// add has the same name as base; last: no later base variable takes it, so
// it may be consumed. Logs a warning at the path and leaves base alone when
// the kinds differ; then nothing of add is copied.
void merge_variable(Variable& base, Variable& add, bool last, MergePath& path) {
    path.push_back(base.name);
    if (base.value.kind() != add.value.kind())
        log_message(LogLevel::Warning, "skip merging variables differ in type at " + to_string(MergeLocation{path}));
    else
        merge_same_kind(base.value, last ? std::move(add.value) : VariableTypes(add.value));
    path.pop_back();
}

void merge_module(Module& base, Module&& add, MergePath& path) {
    path.push_back(base.type);
    base.type = std::move(add.type);
    base.enabled = add.enabled;
    base.interactive = add.interactive;
    base.addon = std::move(add.addon);
    merge_list(base.rules, std::move(add.rules));
    merge_by_name(base.variables, add.variables, [](const Variable& v) -> std::string_view { return v.name; },
                  [&](Variable& variable, Variable& match, bool last) { merge_variable(variable, match, last, path); });
    merge_module_maps(base.modules, std::move(add.modules), path);
    path.pop_back();
}

}  // namespace

bool merge_same_kind(VariableTypes& base, VariableTypes&& add) {
    if (base.kind() != add.kind()) return false;
    merge_alternative(base.value, std::move(add.value));
    return true;
}

void merge_policy(Policy& base, Policy&& add, MergePath& path) {
    path.push_back(base.scene);
    base.scene = std::move(add.scene);
    base.enabled = add.enabled;
    base.addon = std::move(add.addon);
    base.priority = add.priority;
    base.audit = add.audit;
    base.interactive = add.interactive;
    base.third_party = add.third_party;
    base.version = add.version;
    merge_module_maps(base.modules, std::move(add.modules), path);
    path.pop_back();
}

}  // namespace devctl
