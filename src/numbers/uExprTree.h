#pragma once
// The tree the expression parser builds and the evaluator walks. A number node holds its
// value; every other node names the namespace function to call with the values of its
// arguments. A missing operand is a null argument and evaluates to an empty vector, so that
// incomplete expressions still have a value ("-5" is Minus(none, 5)).
//
// A tree belongs to the reading that built it: the root owns its arguments, and the whole
// tree goes when the reading lets go of the root. Nothing of it is shared between readings,
// so readings on different threads never meet here.

#include "numbers/uVector.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A function name as stored in a node: at most 15 one-byte characters.
using TFunctionName = std::string;
constexpr std::size_t MaxFunctionNameLength = 15;

struct TNode;
using PNode = std::unique_ptr<TNode>;

struct TNode {
    TFunctionName Operation; // "Number" for a number node, else the function's name
    long double Num = 0;     // the value of a number node
    std::vector<PNode> Args; // the arguments of an operation node; entries may be null
};

// A number node of Value.
PNode NumberNode(long double Value);
// An operation node calling Operation with Args, which it takes over (null ones included).
template <typename... TArgs> PNode OperationNode(TFunctionName Operation, TArgs&&... Args) {
    auto Node = std::make_unique<TNode>();
    Node->Operation = std::move(Operation);
    Node->Args.reserve(sizeof...(Args));
    (Node->Args.push_back(PNode(std::forward<TArgs>(Args))), ...);
    return Node;
}

// The value of the tree under Node: arguments first, depth first, then the function.
TVector CalcTree(const TNode* Node);
