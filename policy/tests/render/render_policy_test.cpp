// Whole-text rendering: header, module walk, sections, rule lines, "sm" block.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "policy/policy_writer.h"
#include "render_builders.h"

namespace devctl::render_test {
namespace {

// Reads a stored expected text whole and in binary mode, so line feeds compare byte for byte. A
// file that cannot be opened reads as empty, and the comparison then fails.
std::string read_data(const std::string& name) {
    std::ifstream in(std::string(RENDER_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of text that start with prefix; every line ends with a line feed.
long line_count(const std::string& text, std::string_view prefix = "") {
    // Walks from line feed to line feed, so text after the last line feed is not counted: "a",
    // line feed, "b" counts 1. With the empty prefix every line counts.
    long count = 0;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        // starts_with gives a bool, which is added as 0 or 1.
        count += std::string_view(text).substr(at, end - at).starts_with(prefix);
    }
    return count;
}

// net holds a two-entry uid list, a device-class list and two rules, the second with no
// permissions; wifi, which has an addon, sits under net. The scene is a parameter so the same
// policy renders both with and without the sm block.
Policy worked_example(const std::string& scene) {
    Module wifi = module("wireless");
    wifi.addon = "ext";
    Module net = module(
        "network",
        {var<VariableKind::Uid>("ids", std::vector<int32_t>{0, -1}),
         class_var("device_disable_list", std::vector{DeviceType::Ethernet, DeviceType::Wireless})},
        {rule("*", "ids", {"read", "write"}), rule("*", "ids", {})});
    net.enabled = true;
    net.interactive = Interactive::Authorize;
    Policy p = nested_policy(scene, "net", std::move(net), "wifi", std::move(wifi));
    p.priority = 5;
    p.audit = true;
    p.interactive = Interactive::Notice;
    return p;
}

TEST(RenderPolicy, WorkedExampleByteForByte) {
    EXPECT_EQ(policy_rule_text(worked_example("demo")), read_data("worked_example.policy"));
}

// Only the scene differs from the previous test, so every difference between the two stored files
// comes from the sm block.
TEST(RenderPolicy, WorkedExampleInSmSceneCarriesItsBlockInEverySection) {
    EXPECT_EQ(policy_rule_text(worked_example("sm")), read_data("worked_example_sm.policy"));
}

// The header holds name, priority, audit and interactive as a number (Authorize writes 1), then
// module_name set to the scene, then #@VARIABLES and nothing else.
TEST(RenderPolicy, PolicyWithoutModulesIsTheHeaderAndOneLineFeed) {
    Policy p = policy("s");
    p.priority = -3;
    p.interactive = Interactive::Authorize;
    EXPECT_EQ(policy_rule_text(p),
              "#@NAMESPACE\nstring name = s\nint priority = -3\nbool audit = false\n"
              "int interactive = 1\nstring module_name = s\n#@VARIABLES\n");
}

TEST(RenderPolicy, PolicyAddonIsNeverWritten) {
    Policy p = policy("s");
    p.addon = "vendor";
    EXPECT_EQ(policy_rule_text(p).find("vendor"), std::string::npos);
}

// mid (t2) holds leaf (t3), and other (t4) is a sibling of mid. The rules block opens with the
// section of t3, not t2, and each module adds a dynamic bool line named by its key and set to its
// enabled value.
TEST(RenderPolicy, WalkLeavesPathEmptyAndStartsRulesAtFirstLeaf) {
    Policy p = nested_policy("s", "mid", module("t2"), "leaf", module("t3"));
    module_map_insert(p.modules, "other", module("t4"));
    PolicyWriter writer = make_policy_writer(p.scene);
    write_policy(p, writer);
    EXPECT_TRUE(writer.path.empty());
    EXPECT_TRUE(block_text(writer.rules).starts_with("#@RULES\n\n# rules start: t3\n"));
    // Declarations follow the walk: parent before child, subtree before sibling.
    EXPECT_TRUE(block_text(writer.declarations)
                    .ends_with("#@VARIABLES\ndynamic bool mid = false\n"
                               "dynamic bool leaf = false\ndynamic bool other = false\n"));
}

// Parent and child are both keyed x, and both sections are named s_x. The section name is the
// scene, an underscore and the module's own key, with no parent key in it.
TEST(RenderPolicy, SectionNameUsesOnlyTheModulesOwnKey) {
    const std::string text = policy_rule_text(nested_policy("s", "x", module("b"), "x", module("a")));
    const size_t first = text.find("%SECTION s_x\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find("%SECTION s_x\n", first + 1), std::string::npos);
}

// The section has nine lines even with no variables or rules: start comment, SECTION, module_name,
// blank, ENDSEC and end comment, with blank lines around them.
TEST(RenderPolicy, EmptyModuleStillGetsItsFullSection) {
    EXPECT_EQ(section_rules("s", module("t")),
              "\n# rules start: t\n\n%SECTION s_m\nmodule_name = s\n\n%ENDSEC\n# rules end: t\n\n");
}

// The rules list is non-empty, so interactive = 2 (Notice) appears, even though its only rule has
// no permissions and writes no line.
TEST(RenderPolicy, InteractiveLineDependsOnTheRulesListNotOnLinesWritten) {
    Module with_empty_rule = module("t", {}, {rule("*", "*", {})});
    with_empty_rule.interactive = Interactive::Notice;
    EXPECT_EQ(section_rules("s", with_empty_rule),
              "\n# rules start: t\n\n%SECTION s_m\ninteractive = 2\nmodule_name = s\n\n%ENDSEC\n"
              "# rules end: t\n\n");
}

TEST(RenderPolicy, ModuleAddonReplacesTheSceneAsModuleName) {
    Module m = module("t");
    m.addon = "plug";
    EXPECT_NE(section_rules("s", m).find("\nmodule_name = plug\n"), std::string::npos);
}

struct RuleLineCase {
    const char* what;
    PolicyRule rule;
    std::vector<Variable> variables;
    std::string line;
};

// Lets gtest print a case by its label instead of by its bytes.
void PrintTo(const RuleLineCase& c, std::ostream* os) { *os << c.what; }

class RuleLineTest : public testing::TestWithParam<RuleLineCase> {};

// The rule lines are whatever lies between the module_name line and the last blank line before
// ENDSEC. rfind takes the last such ending, so an earlier match cannot cut the slice short.
TEST_P(RuleLineTest, RendersTheRuleLine) {
    const RuleLineCase& c = GetParam();
    const std::string rules = section_rules("s", module("t", c.variables, {c.rule}));
    const std::string_view before = "module_name = s\n";
    const std::string_view after = "\n\n%ENDSEC\n";
    ASSERT_NE(rules.find(before), std::string::npos);
    const size_t from = rules.find(before) + before.size();
    EXPECT_EQ(rules.substr(from, rules.rfind(after) - from), c.line) << c.what;
}

// Starts from a rule with permission use and the given func, then overwrites operation, user and
// object_type, which otherwise render as disallow, * and file.
PolicyRule full_rule(std::string operation, std::string user, std::string object_type,
                     std::string func) {
    PolicyRule r = rule("*", "*", {"use"}, std::move(func));
    r.operation = std::move(operation);
    r.user = std::move(user);
    r.object_type = std::move(object_type);
    return r;
}

// Line layout is operation, user, two operands, object type, {permissions} and func, each followed
// by one blank; operands other than * get a dollar sign. In func, each @@name@@ of a func variable
// becomes that variable's list, joined with commas and quoted, leftmost match first, with
// variables applied in list order. A variable does not rescan its own replacement, but a later
// variable does scan it, so p → @@q@@ and then q → z gives ""z"".
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleLineTest,
    testing::Values(
        RuleLineCase{"star stays", rule("*", "*", {"a"}), {}, "disallow * * * file {a} if ($devctl)"},
        RuleLineCase{"names get a dollar", rule("x", "y", {"a", "b"}), {},
                     "disallow * $x $y file {a,b} if ($devctl)"},
        RuleLineCase{"empty operands", rule("", "", {"a"}), {}, "disallow * $ $ file {a} if ($devctl)"},
        RuleLineCase{"two stars", rule("**", "*", {"a"}), {}, "disallow * $** * file {a} if ($devctl)"},
        RuleLineCase{"empty func keeps the blank", rule("*", "*", {"a"}, ""), {},
                     "disallow * * * file {a} "},
        RuleLineCase{"empty fields keep their blanks", full_rule("", "", "", "f"), {},
                     "  * *  {use} f"},
        RuleLineCase{"placeholder replaced everywhere", rule("*", "*", {"a"}, "@@p@@ & @@p@@"),
                     {func_var("p", {"x", "y"})}, "disallow * * * file {a} \"x,y\" & \"x,y\""},
        RuleLineCase{"empty func list gives two quotes", rule("*", "*", {"a"}, "f(@@p@@)"),
                     {func_var("p", {})}, "disallow * * * file {a} f(\"\")"},
        RuleLineCase{"unknown placeholder stays", rule("*", "*", {"a"}, "@@q@@"),
                     {func_var("p", {"x"})}, "disallow * * * file {a} @@q@@"},
        RuleLineCase{"overlapping occurrences: the leftmost is taken", rule("*", "*", {"a"}, "@@p@@p@@"),
                     {func_var("p", {"x"})}, "disallow * * * file {a} \"x\"p@@"},
        // The replacement "@@" and the text after it spell the placeholder @@"@@.
        RuleLineCase{"a replacement is not scanned again", rule("*", "*", {"a"}, "@@\"@@@@"),
                     {func_var("\"", {"@@"})}, "disallow * * * file {a} \"@@\"@@"},
        RuleLineCase{"a replacement holding its own placeholder is not expanded again",
                     rule("*", "*", {"a"}, "@@p@@"), {func_var("p", {"@@p@@"})},
                     "disallow * * * file {a} \"@@p@@\""},
        // A search that drops a partial match at the third "@" misses this.
        RuleLineCase{"a placeholder right after an extra at sign", rule("*", "*", {"a"}, "@@@p@@ @@@@p@@"),
                     {func_var("p", {"x"})}, "disallow * * * file {a} @\"x\" @@\"x\""},
        RuleLineCase{"a long name of one repeated character",
                     rule("*", "*", {"a"}, "@@" + std::string(301, 'a') + "@@ @@@" + std::string(300, 'a') + "@@"),
                     {func_var(std::string(300, 'a'), {"x"})},
                     "disallow * * * file {a} @@" + std::string(301, 'a') + "@@ @\"x\""},
        RuleLineCase{"later variable expands an earlier replacement",
                     rule("*", "*", {"a"}, "@@p@@"), {func_var("p", {"@@q@@"}), func_var("q", {"z"})},
                     "disallow * * * file {a} \"\"z\"\""},
        RuleLineCase{"earlier variable does not expand a later replacement",
                     rule("*", "*", {"a"}, "@@q@@"), {func_var("p", {"z"}), func_var("q", {"@@p@@"})},
                     "disallow * * * file {a} \"@@p@@\""},
        RuleLineCase{"a name given twice: the second sees the first's replacement",
                     rule("*", "*", {"a"}, "@@p@@"), {func_var("p", {"@@p@@"}), func_var("p", {"z"})},
                     "disallow * * * file {a} \"\"z\"\""},
        RuleLineCase{"non-func variable is no placeholder", rule("*", "*", {"a"}, "@@p@@"),
                     {string_var("p", "x")}, "disallow * * * file {a} @@p@@"},
        RuleLineCase{"line feeds are written verbatim", rule("a\nb", "*", {"r\n"}, "f"), {},
                     "disallow * $a\nb * file {r\n} f"}),
    [](const testing::TestParamInfo<RuleLineCase>& info) { return std::to_string(info.index); });

// The first rule has no permissions and writes no line, placeholder or not, so only the second
// rule counts.
TEST(RenderPolicy, RuleWithoutPermissionsGivesNoLine) {
    const std::string rules =
        section_rules("s", module("t", {}, {rule("*", "*", {}, "@@p@@"), rule("*", "*", {"a"})}));
    EXPECT_EQ(line_count(rules, "disallow"), 1);
}

// The child's rule names p, but p is a func variable of the parent only, so @@p@@ is written as it
// stands.
TEST(RenderPolicy, PlaceholdersComeOnlyFromTheModulesOwnVariables) {
    const Policy p = nested_policy("s", "parent", module("p", {func_var("p", {"x"})}), "child",
                                   module("c", {}, {rule("*", "*", {"a"}, "@@p@@")}));
    EXPECT_NE(policy_rule_text(p).find("{a} @@p@@\n"), std::string::npos);
}

// A plain section is 9 lines. Only the exact scene sm adds its block, which brings it to 17; other
// cases and trailing blanks get no block.
TEST(RenderPolicy, SceneBlockNeedsTheExactSceneName) {
    for (const char* scene : {"SM", "sm ", "Sm", "vop_Defender", "vop_defender "}) {
        EXPECT_EQ(line_count(section_rules(scene, module("t"))), 9) << scene;
    }
    EXPECT_EQ(line_count(section_rules("sm", module("t"))), 17);
}

// Large texts span many pieces, and a line longer than a whole piece is kept
// in one; the pieces must come back whole and in order.
TEST(TextBlock, LinesSpanningManyPiecesComeBackInOrder) {
    TextBlock block;
    std::string expected;
    for (int i = 0; i < 100000; ++i) {
        const std::string number = std::to_string(i);
        const std::string filler(i % 97, 'x');
        append_line(block, {"line ", number, " ", filler});
        expected.append("line ").append(number).append(" ").append(filler).push_back('\n');
        if (i == 50000) {
            const std::string long_line(3 << 20, 'y');
            append_line(block, {long_line});
            expected.append(long_line).push_back('\n');
        }
    }
    EXPECT_GT(block.pieces.size(), 2u);
    EXPECT_EQ(text_size(block), expected.size());
    EXPECT_TRUE(block_text(block) == expected);
}

// For module_name, the value given is ignored and the writer's scene is written instead, followed
// by #@VARIABLES. The next string variable appears after a #@NAMESPACE line.
TEST(RenderPolicy, WriteStringVariableSpecialCasesModuleName) {
    PolicyWriter writer = make_policy_writer("scene");
    write_string_variable(writer, "module_name", "ignored");
    write_string_variable(writer, "k", "v");
    EXPECT_EQ(block_text(writer.declarations),
              "string module_name = scene\n#@VARIABLES\n#@NAMESPACE\nstring k = v\n");
}

}  // namespace
}  // namespace devctl::render_test
