// Reading, merging and saving files: error chains and what is left on disk.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "merge_builders.h"
#include "model/policy_json.h"
#include "policy/merge.h"

namespace devctl {
namespace {

namespace fs = std::filesystem;

// Builds a policy whose one module "m" holds one uid variable "u". uids is spliced in as raw JSON
// list items, so "5, 1, 5" gives the list [5, 1, 5]. scene goes in unescaped, so it must not
// contain a quote or a backslash.
std::string policy_text(const std::string& scene, const std::string& uids) {
    return R"({"scene": ")" + scene +
           R"(", "enabled": true, "addon": "", "priority": 1, "audit": false, "interactive": "notice",
 "third_party": false, "version": 1, "modules": {"m": {"type": "t", "enabled": true, "interactive": "disabled",
 "modules": {}, "rules": [], "variables": [{"name": "u", "value": {"type": "uid", "value": [)" +
           uids + R"(]}}], "addon": ""}}})";
}

class MergeFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so the pattern has to be a writable array and not
        // a string literal; each test gets a directory of its own, and TearDown removes it with
        // everything the test left in it.
        char pattern[] = "/tmp/merge_files_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the path is returned.
    std::string put(const std::string& name, const std::string& content) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Gives the error text that deserialize_policy produces for text it rejects. It serves as the
    // last link of the expected chains, so it is called only with text that fails to deserialize.
    static std::string json_message(const std::string& text) { return to_string(deserialize_policy(text).error()); }

    fs::path dir_;
};

TEST_F(MergeFilesTest, FailureChains) {
    const std::string good = put("good.json", policy_text("s", "1"));
    const std::string bad_text = R"({"scene": 1})";
    const std::string bad = put("bad.json", bad_text);
    const std::string missing = path("missing.json");
    const std::string enoent = system_error_text(ENOENT);
    const std::string out = path("out.json");

    // what labels a failing case in the output; chain is the exact list of messages expected,
    // outermost first.
    struct Case {
        const char* what;
        std::string base;
        std::vector<std::string> to_add;
        std::string output;
        std::vector<std::string> chain;
    };
    // An unreadable base yields the bare system error with no context line. A bad add-on is
    // reported with the base wording nested under "failed to load to_add policy". The base is
    // loaded before any add-on is read.
    const Case cases[] = {
        {"base unreadable: the system error alone", missing, {good}, out, {enoent}},
        {"base invalid", bad, {good}, out,
         {"failed to load base_on policy from " + bad, "failed to deserialize policy", json_message(bad_text)}},
        {"base loaded before any add-on", bad, {missing}, out,
         {"failed to load base_on policy from " + bad, "failed to deserialize policy", json_message(bad_text)}},
        {"add-on unreadable", good, {missing}, out, {"failed to load to_add policy", enoent}},
        {"add-on invalid, named with the base wording", good, {bad}, out,
         {"failed to load to_add policy", "failed to load base_on policy from " + bad, "failed to deserialize policy",
          json_message(bad_text)}},
        {"first failing add-on stops the loading", good, {good, bad, missing}, out,
         {"failed to load to_add policy", "failed to load base_on policy from " + bad, "failed to deserialize policy",
          json_message(bad_text)}},
        {"output directory missing", good, {good}, path("no/such/dir.json"),
         {"failed to save merged policy", enoent}},
    };
    // Every case must fail with exactly its chain. out.json must never appear, even when a case
    // writes elsewhere, so a failed run leaves nothing at the default output.
    for (const auto& c : cases) {
        const Status status = merge_policy_files(c.base, c.to_add, c.output);
        ASSERT_FALSE(status) << c.what;
        EXPECT_EQ(status.error().messages, c.chain) << c.what;
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
}

TEST_F(MergeFilesTest, BaseMayBeTheOutput) {
    const std::string base = put("scene.json", policy_text("base", "5, 1, 5"));
    const std::string first = put("a1.json", policy_text("first", "3"));
    const std::string second = put("a2.json", policy_text("second", "7"));
    // The output path is the base itself, so the base has to be read in full before the file is
    // replaced.
    ASSERT_TRUE(merge_policy_files(base, {first, second}, base));

    const std::string written = slurp(base);
    ASSERT_FALSE(written.empty());
    // The saved text ends at the closing brace, with no trailing newline.
    EXPECT_EQ(written.back(), '}');
    auto policy = deserialize_policy(written);
    ASSERT_TRUE(policy) << to_string(policy.error());
    // The scene comes from the last add-on. The uid lists 5,1,5 then 3 then 7 are merged, sorted
    // and deduplicated, giving 1,3,5,7.
    EXPECT_EQ(policy->scene, "second");
    EXPECT_EQ(std::get<0>(policy->modules.at(0).module.variables.at(0).value.value),
              (std::vector<int32_t>{1, 3, 5, 7}));
}

// Add-ons merged in one run give the bytes of one run per add-on, where each
// run reads back the lists the last one sorted: u and m's rules are touched
// by both add-ons, w (empty in the add-on) by the second only, v and module n
// by none, and only the second add-on's first u counts.
TEST_F(MergeFilesTest, AddonsMergedTogetherMatchOneAtATime) {
    using namespace test;
    const Policy base = policy(
        "s", {{"m", module("t",
                           {uid_var("u", {5, 1, 5}), uid_var("v", {3, 3, 1}), uid_var("w", {2, 2}), uid_var("u", {7})},
                           {rule("b", "/x"), rule("a", "/x"), rule("b", "/x")})},
              {"n", module("t", {uid_var("u", {9, 9})}, {rule("b", "/x"), rule("a", "/x")})}});
    const Module first = module("t", {uid_var("u", {4, 1})});
    const Module second = module("t", {uid_var("u", {0, 4}), uid_var("w", {}), uid_var("u", {99})}, {rule("a", "/x")});
    const std::string scene = put("scene.json", serialize_policy(base));
    const std::string a1 = put("a1.json", serialize_policy(policy("a1", {{"m", first}})));
    const std::string a2 = put("a2.json", serialize_policy(policy("a2", {{"m", second}})));
    // The same add-ons are merged once together and once in two chained runs, with first.json
    // feeding the second run; the two outputs must match byte for byte.
    ASSERT_TRUE(merge_policy_files(scene, {a1, a2}, path("together.json")));
    ASSERT_TRUE(merge_policy_files(scene, {a1}, path("first.json")));
    ASSERT_TRUE(merge_policy_files(path("first.json"), {a2}, path("second.json")));
    const std::string together = slurp(path("together.json"));
    EXPECT_EQ(together, slurp(path("second.json")));

    auto out = deserialize_policy(together);
    ASSERT_TRUE(out) << to_string(out.error());
    const Module& m = out->modules[0].module;
    // Base {5,1,5}, first add-on {4,1} and second's first u {0,4} give {0,1,4,5}.
    EXPECT_EQ(std::get<0>(m.variables[0].value.value), (std::vector<int32_t>{0, 1, 4, 5}));
    // v is touched by no add-on, so it keeps its original order and duplicates: only merged lists
    // get sorted.
    EXPECT_EQ(std::get<0>(m.variables[1].value.value), (std::vector<int32_t>{3, 3, 1}));
    // The second add-on's w is empty, yet it still touches w, so {2,2} is deduplicated to {2}.
    EXPECT_EQ(std::get<0>(m.variables[2].value.value), (std::vector<int32_t>{2}));
    // The base's second u, {7}, takes the same add-on values as the first u; the second add-on's
    // {99} is not used.
    EXPECT_EQ(std::get<0>(m.variables[3].value.value), (std::vector<int32_t>{0, 1, 4, 7}));
    // Base rules b,a,b plus the second add-on's a leave two rules with a first. Module n is
    // touched by no add-on and keeps {9,9} and its order b,a.
    ASSERT_EQ(m.rules.size(), 2u);
    EXPECT_EQ(m.rules[0].name, "a");
    const Module& n = out->modules[1].module;
    EXPECT_EQ(std::get<0>(n.variables[0].value.value), (std::vector<int32_t>{9, 9}));
    EXPECT_EQ(n.rules[0].name, "b");
}

// A write that fails part-way (here: the file size limit) must not damage
// the file being replaced, even when it is also the base.
TEST_F(MergeFilesTest, FailedWriteLeavesTheOldFile) {
    const std::string old_text = policy_text("base", "1");
    const std::string base = put("scene.json", old_text);
    std::string many;
    for (int i = 0; i < 2000; ++i) many += (i ? ", " : "") + std::to_string(i);
    const std::string addon = put("addon.json", policy_text("addon", many));

    // The size limit is the old text plus 64 bytes, far below what 2000 uids need. SIGXFSZ is
    // ignored so that an oversized write fails with EFBIG instead of killing the process.
    struct rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = old_text.size() + 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Status status = merge_policy_files(base, {addon}, base);
    // The limit and the handler are restored before any assertion, since an ASSERT that returns
    // early would otherwise leave them in place for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().messages,
              (std::vector<std::string>{"failed to save merged policy", system_error_text(EFBIG)}));
    EXPECT_EQ(slurp(base), old_text);
    // No temporary file is left behind next to it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// A result the tool could not read back is not saved: the scene it would
// replace stays as it was, and one byte more of room saves it.
TEST_F(MergeFilesTest, AResultPastTheSizeLimitIsNotSaved) {
    const std::string old_text = policy_text("base", "1");
    const std::string base = put("scene.json", old_text);
    const std::string addon = put("addon.json", policy_text("addon", "2"));
    // A first merge into a separate file measures the exact size of the result, and that file is
    // then removed so the directory listing matches the starting state.
    ASSERT_TRUE(merge_policy_files(base, {addon}, path("merged.json")));
    const std::string merged = slurp(path("merged.json"));
    fs::remove(path("merged.json"));
    const auto names = [&] {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_)) found.insert(entry.path().filename());
        return found;
    };
    const std::set<std::string> before = names();

    KeepAlive keep;
    // A limit one byte below the merged size rejects the save before the base is touched, and the
    // message names that limit.
    const Status status = merge_policy_files(base, {addon}, base, keep, merged.size() - 1);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().messages,
              (std::vector<std::string>{"failed to save merged policy", "merged policy is larger than " +
                                                                            std::to_string(merged.size() - 1) +
                                                                            " bytes"}));
    EXPECT_EQ(slurp(base), old_text);
    // The directory listing is unchanged, so no temporary file is left behind by the refused save.
    EXPECT_EQ(names(), before);

    // A limit equal to the merged size is enough, so the limit includes its bound; the base then
    // holds exactly the bytes of the first merge.
    ASSERT_TRUE(merge_policy_files(base, {addon}, base, keep, merged.size()));
    EXPECT_EQ(slurp(base), merged);
}

}  // namespace
}  // namespace devctl
