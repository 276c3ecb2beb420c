// The overlay of one policy on another: single values, modules, variables
// and their values, down to the list union of merge_list.h.
#include <algorithm>
#include <functional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "log/log.h"
#include "policy/merge.h"
#include "policy/merge_list.h"
#include "policy/merge_match.h"
#include "policy/render_text.h"

namespace devctl {

std::string to_string(const MergeLocation& location) { return join_texts(location.path, "."); }

namespace {

// Base lists appended to, each sorted and de-duplicated once when the last
// add-on is in: a sorted union cut to the first of each run of equals comes
// out the same however the add-ons are grouped, and the walk reads no list.
// Lists are held by address, which stays put as the merge never changes the
// base's shape; one list may be listed several times.
struct PendingList {
    void* list;
    void (*finish)(void*);
};

struct MergeState {
    MergePath& path;
    std::vector<PendingList> pending = {};
    // By base list; the merge never changes a base name.
    std::unordered_map<const void*, BaseNames> base_names = {};
};

template <class T>
void finish_list(void* list) {
    auto& base = *static_cast<std::vector<T>*>(list);
    if constexpr (std::is_same_v<T, PolicyRule>)
        merge_rules(base, {});
    else
        merge_list(base, {});
}

void finish_lists(MergeState& state) {
    auto& pending = state.pending;
    std::sort(pending.begin(), pending.end(),
              [](const PendingList& a, const PendingList& b) { return std::less<>()(a.list, b.list); });
    auto end = std::unique(pending.begin(), pending.end(),
                           [](const PendingList& a, const PendingList& b) { return a.list == b.list; });
    for (auto it = pending.begin(); it != end; ++it) it->finish(it->list);
    pending.clear();
}

// An add-on value comes either as an rvalue, consumed, or, while a later
// base item still names it, as a const lvalue: then only what a merge takes
// is copied, and a value of another kind costs nothing.
template <class Add>
void merge_module(Module& base, Add&& add, MergeState& state);

template <class T, class Add>
void merge_payload(std::vector<T>& base, Add&& add, MergeState& state) {
    if constexpr (std::is_lvalue_reference_v<Add>)
        base.insert(base.end(), add.begin(), add.end());
    else
        base.insert(base.end(), std::make_move_iterator(add.begin()), std::make_move_iterator(add.end()));
    state.pending.push_back({&base, finish_list<T>});
}

// String, Int and Bool: the add-on's value replaces the base's.
template <class T, class Add>
void merge_payload(T& base, Add&& add, MergeState&) {
    base = std::forward<Add>(add);
}

template <class Add>
void merge_payload(DeviceClass& base, Add&& add, MergeState& state);

// Both variants hold the same alternative; several alternatives may share a
// payload type, so dispatch by index, not by type.
template <class Variant, class Add, size_t... I>
void merge_alternative(Variant& base, Add&& add, MergeState& state, std::index_sequence<I...>) {
    const size_t index = base.index();
    ((index == I ? merge_payload(std::get<I>(base), std::get<I>(std::forward<Add>(add)), state) : void()), ...);
}

template <class... Ts, class Add>
void merge_alternative(std::variant<Ts...>& base, Add&& add, MergeState& state) {
    merge_alternative(base, std::forward<Add>(add), state, std::index_sequence_for<Ts...>{});
}

// Different sub-kinds are left alone without a warning.
template <class Add>
void merge_payload(DeviceClass& base, Add&& add, MergeState& state) {
    if (base.kind() != add.kind()) return;
    merge_alternative(base.value, std::forward<Add>(add).value, state);
}

template <class Add>
bool merge_value(VariableTypes& base, Add&& add, MergeState& state) {
    if (base.kind() != add.kind()) return false;
    merge_alternative(base.value, std::forward<Add>(add).value, state);
    return true;
}

// Merges each base item with the first add-on item of the same name, in base
// order. A base list may name one add-on item twice: the earlier matches
// read it, the last one consumes it when the add-on list may be consumed.
template <class Item, class AddList, class NameOf, class Merge>
void merge_by_name(std::vector<Item>& base, AddList&& add, MergeState& state, NameOf name_of, Merge merge) {
    if (base.empty() || add.empty()) return;
    for (const NameMatch& match : match_by_name(state.base_names[&base], base, add, name_of)) {
        if constexpr (!std::is_lvalue_reference_v<AddList>)
            if (match.last) {
                merge(base[match.base], std::move(add[match.add]));
                continue;
            }
        merge(base[match.base], std::as_const(add[match.add]));
    }
}

template <class Add>
void merge_module_maps(ModuleMap& base, Add&& add, MergeState& state) {
    merge_by_name(base, std::forward<Add>(add), state, [](const ModuleEntry& e) -> std::string_view { return e.name; },
                  [&](ModuleEntry& entry, auto&& match) {
                      merge_module(entry.module, std::forward<decltype(match)>(match).module, state);
                  });
}

// add has the same name as base. Logs a warning at the path and leaves base
// alone when the kinds differ.
template <class Add>
void merge_variable(Variable& base, Add&& add, MergeState& state) {
    state.path.push_back(base.name);
    if (!merge_value(base.value, std::forward<Add>(add).value, state))
        log_message(LogLevel::Warning,
                    "skip merging variables differ in type at " + to_string(MergeLocation{state.path}));
    state.path.pop_back();
}

template <class Add>
void merge_module(Module& base, Add&& add, MergeState& state) {
    state.path.push_back(base.type);
    base.type = std::forward<Add>(add).type;
    base.enabled = add.enabled;
    base.interactive = add.interactive;
    base.addon = std::forward<Add>(add).addon;
    merge_payload(base.rules, std::forward<Add>(add).rules, state);
    merge_by_name(base.variables, std::forward<Add>(add).variables, state,
                  [](const Variable& v) -> std::string_view { return v.name; },
                  [&](Variable& variable, auto&& match) {
                      merge_variable(variable, std::forward<decltype(match)>(match), state);
                  });
    merge_module_maps(base.modules, std::forward<Add>(add).modules, state);
    state.path.pop_back();
}

// Leaves the lists the add-on appended to in state.
void merge_unfinished(Policy& base, Policy&& add, MergeState& state) {
    MergePath& path = state.path;
    path.push_back(base.scene);
    base.scene = std::move(add.scene);
    base.enabled = add.enabled;
    base.addon = std::move(add.addon);
    base.priority = add.priority;
    base.audit = add.audit;
    base.interactive = add.interactive;
    base.third_party = add.third_party;
    base.version = add.version;
    merge_module_maps(base.modules, std::move(add.modules), state);
    path.pop_back();
}

}  // namespace

bool merge_same_kind(VariableTypes& base, VariableTypes&& add) {
    MergePath path;
    MergeState state{path};
    const bool merged = merge_value(base, std::move(add), state);
    finish_lists(state);
    return merged;
}

void merge_policy(Policy& base, Policy&& add, MergePath& path) {
    MergeState state{path};
    merge_unfinished(base, std::move(add), state);
    finish_lists(state);
}

void merge_addons(Policy& base, std::span<Policy> addons) {
    MergePath path;
    MergeState state{path};
    for (Policy& addon : addons) merge_unfinished(base, std::move(addon), state);
    finish_lists(state);
}

}  // namespace devctl
