/*
 * Checks the table of functions that are called by name: its built-in entries, the lookup by name
 * and argument count, and the calls. A name's slot is the hash of its upper-case form modulo
 * 10240, and a later entry takes the place of an earlier one there. The table is shared by the
 * whole program, so the functions added here remain for the tests that follow.
 */
#include "numbers/uNamespace.h"

#include "BuiltInFunctions.h"
#include "text/uStrings.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace {

std::u16string Wide(const std::string& S) {
    return std::u16string(S.begin(), S.end());
}

TVector Twice(const TVector& A0) {
    return VectorAdd(A0, A0);
}

TEST(Namespace, HoldsEveryBuiltInFunctionInASlotOfItsOwn) {
    ASSERT_EQ(BuiltInFunctions.size(), 73u);
    std::set<std::uint32_t> Slots;
    for (const TBuiltIn& Entry : BuiltInFunctions) {
        std::string Upper = Entry.Name;
        for (char& C : Upper)
            C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
        Slots.insert(StringHash(Wide(Upper)) % 10240);
        // A later registration in the same slot would have replaced this one.
        const TFunction* Function = FindFunction(Wide(Entry.Name), -1);
        ASSERT_NE(Function, nullptr) << Entry.Name;
        EXPECT_EQ(Function->Name, Entry.Name);
        EXPECT_EQ(Function->Group, Entry.Group) << Entry.Name;
        EXPECT_EQ(Function->ArgCount, Entry.ArgCount) << Entry.Name;
    }
    // A set drops repeats, so the sizes agree only if no two names share a slot.
    EXPECT_EQ(Slots.size(), BuiltInFunctions.size());
}

TEST(Namespace, FindsNamesWithoutRegardToCaseAndChecksTheArgumentCount) {
    // A count of -1 leaves the number of arguments unchecked. SUM takes 0 as well as 9, while sqrt
    // takes neither 0 nor 2.
    struct TCase {
        std::u16string Name;
        std::int32_t ArgCount;
        bool Found;
    } Cases[] = {
        {u"SQRT", 1, true},   {u"sqrt", -1, true},   {u"Sqrt", 2, false},    {u"sqrt", 0, false},
        {u"SUM", 0, true},    {u"sum", 9, true},     {u"pi", 0, true},       {u"Pi", 1, false},
        {u"ifelse", 3, true}, {u"IfElse", 2, false}, {u"nosuch", -1, false}, {u"", -1, false},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(FunctionExists(Case.Name, Case.ArgCount), Case.Found)
            << std::string(Case.Name.begin(), Case.Name.end()) << " / " << Case.ArgCount;
    EXPECT_TRUE(FunctionExists(u"MOD"));
}

TEST(Namespace, CallsThroughTheNameAndGivesNothingForAnUnknownCall) {
    // The 99 shows whether Result is really replaced or cleared by a call.
    TVector Result{99};
    CallFunction("SUM", {{1}, {2}, {3}}, Result);
    EXPECT_EQ(Result, TVector{6});
    CallFunction("sqrt", {{4}, {9}}, Result);
    EXPECT_TRUE(Result.empty());
    Result = {99};
    CallFunction("NoSuchFunction", {}, Result);
    EXPECT_TRUE(Result.empty());
}

TEST(Namespace, ALaterRegistrationReplacesTheFunctionOfItsSlot) {
    AddFunction("Test", "TwiceTest", Twice, "");
    TVector Result;
    CallFunction("twicetest", {{1, 2}}, Result);
    EXPECT_EQ(Result, (TVector{2, 4}));
    // Only the case differs, so the slot is the same and VectorSqr takes over: 3 gives 9, not 6.
    AddFunction("Test", "TWICETEST", VectorSqr, "");
    CallFunction("TwiceTest", {{3}}, Result);
    EXPECT_EQ(Result, TVector{9});
}

TEST(Namespace, AStoredArgumentCountOutsideTheShapesIsAnError) {
    AddFunction("Test", "BrokenCountTest", Twice, "");
    // Only a damaged record can hold such a count.
    const_cast<TFunction*>(FindFunction(u"BrokenCountTest", 1))->ArgCount = 4;
    TVector Result;
    try {
        // Four arguments match the altered count, so the lookup succeeds and the error comes from
        // the call itself.
        CallFunction("BrokenCountTest", {{}, {}, {}, {}}, Result);
        FAIL() << "no exception";
    } catch (const std::logic_error& Error) {
        EXPECT_STREQ(Error.what(), "Invalid number of function arguments.");
    }
}

} // namespace
