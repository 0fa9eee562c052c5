#include "numbers/uExprTree.h"

#include "numbers/uNamespace.h"

PNode NumberNode(long double Value) {
    auto Node = std::make_unique<TNode>();
    Node->Operation = "Number";
    Node->Num = Value;
    return Node;
}

TVector CalcTree(const TNode* Node) {
    if (!Node) return {};
    if (Node->Operation == "Number") return ScalarVector(Node->Num);
    // Every argument is evaluated, even those the function will not use (IfElse), so that
    // a fault anywhere in the expression is always seen.
    TFunctionArgs Args;
    Args.reserve(Node->Args.size());
    for (const PNode& Arg : Node->Args)
        Args.push_back(CalcTree(Arg.get()));
    TVector Result;
    CallFunction(Node->Operation, Args, Result);
    return Result;
}
