#pragma once
// The tree the expression parser builds and the evaluator walks. A number node holds its
// value; every other node names the namespace function to call with the values of its
// arguments. A missing operand is a null argument and evaluates to an empty vector, so that
// incomplete expressions still have a value ("-5" is Minus(none, 5)).

#include "numbers/uVector.h"

#include <string>
#include <vector>

// A function name as stored in a node: at most 15 one-byte characters.
using TFunctionName = std::string;
constexpr std::size_t MaxFunctionNameLength = 15;

struct TNode;
using PNode = TNode*;

struct TNode {
    TFunctionName Operation; // "Number" for a number node, else the function's name
    long double Num = 0;     // the value of a number node
    std::vector<PNode> Args; // the arguments of an operation node, owned; entries may be null
};

// The value of the tree under Node: arguments first, depth first, then the function.
TVector CalcTree(const TNode* Node);
// Frees the tree under Node (arguments first) and sets Node to null.
void FreeTree(PNode& Node);

// The tree of the latest reading; it owns the whole tree.
extern PNode ExprRoot;
void FreeExprRoot();
