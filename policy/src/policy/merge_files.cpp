/*
 * Loads a base policy and every add-on policy, overlays the add-ons on the base in the order
 * given, and writes the result through replace_file. All reads finish before any merge or write,
 * so an unreadable add-on leaves the output file as it was. Parsed policies are handed to a
 * KeepAlive, which the shorter overload makes locally.
 */
#include "policy/merge.h"

#include <utility>

#include "fs/file_read.h"
#include "fs/file_replace.h"
#include "model/policy_json.h"

namespace devctl {

Result<Policy> load_policy(const std::string& path) {
    Result<FileBytes> bytes = read_file(path);
    if (!bytes) return fail(std::move(bytes.error()));
    auto policy = deserialize_policy(*bytes);
    if (!policy) {
        ChainedError error = with_context(make_error(to_string(policy.error())),
                                          "failed to deserialize policy");
        // The base and the add-ons share this message; merge_policy_files adds "failed to load
        // to_add policy" above it for add-ons.
        return fail(with_context(std::move(error), "failed to load base_on policy from " + path));
    }
    return std::move(*policy);
}

Status merge_policy_files(std::string base_on, std::vector<std::string> to_add, std::string output) {
    KeepAlive keep;
    return merge_policy_files(std::move(base_on), std::move(to_add), std::move(output), keep);
}

Status merge_policy_files(std::string base_on, std::vector<std::string> to_add, std::string output,
                          KeepAlive& keep, size_t max_size) {
    Result<Policy> base = load_policy(base_on);
    if (!base) return fail(std::move(base.error()));
    Policy& merged = keep.hold(std::move(*base));

    std::vector<Policy>& addons = keep.hold(std::vector<Policy>());
    addons.reserve(to_add.size());
    for (const std::string& path : to_add) {
        Result<Policy> addon = load_policy(path);
        if (!addon) return fail(with_context(std::move(addon.error()), "failed to load to_add policy"));
        addons.push_back(std::move(*addon));
    }

    // Each add-on starts from an empty path, which merge_policy empties again.
    for (Policy& addon : addons) {
        MergePath path;
        merge_policy(merged, std::move(addon), path);
    }

    // Serialising cannot fail; past max_size nothing more is written, and
    // the replacement is abandoned.
    Status saved = replace_file(output, [&](FileOutput& out) -> Status {
        size_t written = 0;
        bool too_large = false;
        serialize_policy(merged, [&](std::string_view piece) {
            // Testing against max_size - written rather than written + size cannot overflow, since
            // written never passes max_size. With max_size 10 and written 8, a piece of 3 exceeds
            // 2 and is refused, and every later piece is skipped.
            too_large = too_large || piece.size() > max_size - written;
            if (too_large) return;
            written += piece.size();
            out.write(piece);
        });
        // The failure returned here abandons the replacement.
        if (too_large) return fail(make_error("merged policy is larger than " + size_limit_text(max_size)));
        return Status{};
    });
    if (!saved) return fail(with_context(std::move(saved.error()), "failed to save merged policy"));
    return {};
}

}  // namespace devctl
