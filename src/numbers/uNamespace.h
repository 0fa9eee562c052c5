#pragma once
// The function namespace: every operator and function of an expression is a named entry,
// found without regard to case. The built-in libraries register their functions once, on
// first use of the namespace, in a fixed order.

#include "numbers/uVector.h"

#include <cstdint>
#include <string>
#include <vector>

using TFunctionArgs = std::vector<TVector>;
using TFunction0 = TVector (*)();
using TFunction1 = TVector (*)(const TVector& A0);
using TFunction2 = TVector (*)(const TVector& A0, const TVector& A1);
using TFunction3 = TVector (*)(const TVector& A0, const TVector& A1, const TVector& A2);
using TFunctionN = TVector (*)(const TFunctionArgs& Args);

struct TFunction {
    std::string Name;
    std::string Group;
    std::int32_t ArgCount = 0; // 0..3, or -1 for any number of arguments
    union {
        TFunction0 F0;
        TFunction1 F1;
        TFunction2 F2;
        TFunction3 F3;
        TFunctionN FN;
    } Address{};
    std::string Description;
};

void AddFunction(const std::string& Group, const std::string& Name, TFunction0 Address,
                 const std::string& Description);
void AddFunction(const std::string& Group, const std::string& Name, TFunction1 Address,
                 const std::string& Description);
void AddFunction(const std::string& Group, const std::string& Name, TFunction2 Address,
                 const std::string& Description);
void AddFunction(const std::string& Group, const std::string& Name, TFunction3 Address,
                 const std::string& Description);
void AddFunction(const std::string& Group, const std::string& Name, TFunctionN Address,
                 const std::string& Description);

// The function of that name accepting ArgCount arguments (-1: any count), or null.
const TFunction* FindFunction(const std::u16string& Name, std::int32_t ArgCount);
bool FunctionExists(const std::u16string& Name, std::int32_t ArgCount = -1);
// Result is empty when no function of that name takes that many arguments.
void CallFunction(const std::string& Name, const TFunctionArgs& Args, TVector& Result);
