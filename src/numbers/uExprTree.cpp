#include "numbers/uExprTree.h"

#include "numbers/uNamespace.h"

PNode ExprRoot = nullptr;

TVector CalcTree(const TNode* Node) {
    if (!Node) return {};
    if (Node->Operation == "Number") return ScalarVector(Node->Num);
    // Every argument is evaluated, even those the function will not use (IfElse), so that
    // a fault anywhere in the expression is always seen.
    TFunctionArgs Args;
    Args.reserve(Node->Args.size());
    for (const TNode* Arg : Node->Args)
        Args.push_back(CalcTree(Arg));
    TVector Result;
    CallFunction(Node->Operation, Args, Result);
    return Result;
}

void FreeTree(PNode& Node) {
    if (!Node) return;
    for (PNode& Arg : Node->Args)
        FreeTree(Arg);
    delete Node;
    Node = nullptr;
}

void FreeExprRoot() {
    FreeTree(ExprRoot);
}
