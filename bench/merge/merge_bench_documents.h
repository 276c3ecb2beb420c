#pragma once
// A base and an add-on policy of about the same size whose rules and lists
// overlap by half, with the base's lists shuffled so the merge has to sort.
#include <cstddef>
#include <vector>

#include "model/policy.h"

namespace devctl::bench {

struct MergeDocuments {
    Policy base;
    Policy addon;
};

// scale 1 gives roughly 20 MB of pretty JSON per document.
MergeDocuments make_merge_documents(double scale = 1.0);

// A base and add-ons to merge in turn, as the merge command does. Every
// document has one module "m".
struct MergeRun {
    Policy base;
    std::vector<Policy> addons;
};

// One uid list of base_uids shuffled ids; each add-on adds one new id.
MergeRun long_list_run(int base_uids, int addons);
// base_variables Bool variables all named "x", and one add-on whose uid
// variable "x" of uids ids each of them names and none can take.
MergeRun repeated_name_run(int base_variables, int uids);
// base_variables path variables all named "x" of 200 paths each, and addons
// copies of one add-on whose "x" holds that many new paths, sorted or shuffled.
MergeRun repeated_addon_run(int base_variables, int paths, int addons, bool shuffle);

}  // namespace devctl::bench
