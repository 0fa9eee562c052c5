/*
 * Checks CalcTree on trees assembled by hand, so no text is parsed on the way. Num and Op build
 * the nodes, and each test passes a raw pointer to CalcTree while its own PNode keeps the tree
 * alive. The first test compares results with a table; the second registers Traced as a callable
 * function and reads the order of evaluation from Trace, which must be cleared before the run.
 */
#include "numbers/uExprTree.h"

#include "NumbersTestSupport.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

PNode Num(long double Value) {
    return NumberNode(Value);
}

// Forwarding keeps temporary child nodes as rvalues, so they can be moved into their parent. A
// nullptr argument stands for a missing operand: -5 is Minus with nothing on its left.
template <typename... TArgs> PNode Op(const char* Operation, TArgs&&... Args) {
    return OperationNode(Operation, std::forward<TArgs>(Args)...);
}

std::vector<long double> Trace;
TVector Traced(const TVector& A0) {
    Trace.push_back(VectorFirst(A0));
    return A0;
}

TEST(ExprTree, EvaluatesHandBuiltTrees) {
    struct TCase {
        // Serves only as the failure message; the tree beside it is what gets evaluated.
        const char* Text;
        PNode Tree;
        TVector Expected;
    } Cases[] = {
        {"(empty)", nullptr, {}},
        {"-5", Op("Minus", nullptr, Num(5)), {-5}},
        {"5*", Op("Mul", Num(5), nullptr), {0}},
        {"2^", Op("Power", Num(2), nullptr), {1}},
        {"*5", Op("Mul", nullptr, Num(5)), {}},
        {"1/0", Op("Div", Num(1), Num(0)), {Inf}},
        {"-1/0", Op("Div", Op("Minus", nullptr, Num(1)), Num(0)), {-Inf}},
        {"0/0", Op("Div", Num(0), Num(0)), {0}},
        {"7 mod 0", Op("mod", Num(7), Num(0)), {Inf}},
        {"-7 mod 3", Op("mod", Op("Minus", nullptr, Num(7)), Num(3)), {2}},
        {"7 mod -3", Op("mod", Num(7), Op("Minus", nullptr, Num(3))), {-2}},
        {"(-2)^3", Op("Power", Op("Minus", nullptr, Num(2)), Num(3)), {-8}},
        {"1 + sum(1 2 3)", Op("Plus", Num(1), Op("sum", Num(1), Num(2), Num(3))), {7}},
        {"1 + SUM(1;2;3)", Op("Plus", Num(1), Op("SUM", Num(1), Num(2), Num(3))), {7}},
        {"3! < 7", Op("Less", Op("fact", Num(3)), Num(7)), {1}},
        {"not 0", Op("not", Num(0)), {-1}},
        {"IfElse(0;1;2)", Op("IfElse", Num(0), Num(1), Num(2)), {2}},
        {"sqrt(4;9), a count it does not take", Op("sqrt", Num(4), Num(9)), {}},
        {"unknown()", Op("NoSuchFunction"), {}},
        // Only the exact word marks a number node; any other spelling is a function name.
        {"number node misspelt", std::make_unique<TNode>(TNode{"number", 4, {}}), {}},
    };
    for (TCase& Case : Cases) {
        EXPECT_TRUE(VectorsMatch(CalcTree(Case.Tree.get()), Case.Expected)) << Case.Text;
    }
}

TEST(ExprTree, EvaluatesEveryArgumentDepthFirstInOrder) {
    // Registration has to come before CalcTree, because nodes refer to functions by name and an
    // unknown name evaluates to an empty vector, leaving Trace empty.
    AddFunction("Test", "TracedTest", Traced, "");
    Trace.clear();
    // IfElse(1; TracedTest(1) - TracedTest(2); TracedTest(3)): the unused branch is evaluated
    // too, and each argument completely before the next.
    const PNode Tree =
        Op("IfElse", Num(1), Op("Minus", Op("TracedTest", Num(1)), Op("TracedTest", Num(2))),
           Op("TracedTest", Num(3)));
    // The condition 1 selects the second argument, 1 - 2 = -1. The 3 in Trace comes from the
    // argument whose value is discarded.
    EXPECT_EQ(CalcTree(Tree.get()), TVector{-1});
    EXPECT_EQ(Trace, (std::vector<long double>{1, 2, 3}));
}

} // namespace
