#include "numbers/uNamespace.h"

#include "numbers/uArithmetic.h"
#include "numbers/uChess.h"
#include "numbers/uGoniometric.h"
#include "numbers/uHashTable.h"
#include "numbers/uLogic.h"
#include "numbers/uPhysics.h"
#include "numbers/uStatisticalFunctions.h"
#include "text/uStrings.h"

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Room for the built-in names and those a program adds, sparse enough that the built-in
// names all land in slots of their own.
constexpr std::int32_t NamespaceCapacity = 10240;

// The table holds pointers to the records, which live in Records: a TFunction holds strings,
// and the table copies its values as plain bytes. A record whose slot a later registration
// takes stays in Records, unreachable.
struct TNamespace {
    THashTable Table{NamespaceCapacity, sizeof(const TFunction*)};
    std::vector<std::unique_ptr<TFunction>> Records;
};

TNamespace& Store() {
    static TNamespace Namespace;
    return Namespace;
}

// The built-in libraries register on the first use of the namespace, in this order, so that
// the namespace's content never depends on the order in which the linker placed static
// initialisers. The namespace is used from the main thread only.
void RegisterBuiltIns() {
    static bool Registered = false;
    if (Registered) return;
    Registered = true;
    RegisterArithmeticFunctions();
    RegisterLogicFunctions();
    RegisterGoniometricFunctions();
    RegisterStatisticsFunctions();
    RegisterPhysicsFunctions();
    RegisterChessFunctions();
}

// Names are identifiers of one-byte characters and are found without regard to case; only
// "a".."z" are folded, so that the key of a name does not depend on the user's locale.
std::uint32_t NameKey(std::u16string_view Name) {
    std::u16string Upper(Name);
    for (char16_t& C : Upper)
        if (C >= u'a' && C <= u'z') C = static_cast<char16_t>(C - (u'a' - u'A'));
    return StringHash(Upper);
}

std::u16string Widen(const std::string& Name) {
    std::u16string Wide(Name.size(), u'\0');
    for (std::size_t i = 0; i < Name.size(); ++i)
        Wide[i] = static_cast<unsigned char>(Name[i]);
    return Wide;
}

std::unique_ptr<TFunction> NewRecord(const std::string& Group, const std::string& Name,
                                     std::int32_t ArgCount, const std::string& Description) {
    auto Record = std::make_unique<TFunction>();
    Record->Name = Name;
    Record->Group = Group;
    Record->ArgCount = ArgCount;
    Record->Description = Description;
    return Record;
}

void AddRecord(std::unique_ptr<TFunction> Record) {
    // The built-in functions go in first, so that a program's own function that shares a
    // slot with one of them replaces it rather than the other way round.
    RegisterBuiltIns();
    const TFunction* Pointer = Record.get();
    TNamespace& Namespace = Store();
    Namespace.Table.Add(NameKey(Widen(Record->Name)), &Pointer);
    Namespace.Records.push_back(std::move(Record));
}

} // namespace

void AddFunction(const std::string& Group, const std::string& Name, TFunction0 Address,
                 const std::string& Description) {
    auto Record = NewRecord(Group, Name, 0, Description);
    Record->Address.F0 = Address;
    AddRecord(std::move(Record));
}

void AddFunction(const std::string& Group, const std::string& Name, TFunction1 Address,
                 const std::string& Description) {
    auto Record = NewRecord(Group, Name, 1, Description);
    Record->Address.F1 = Address;
    AddRecord(std::move(Record));
}

void AddFunction(const std::string& Group, const std::string& Name, TFunction2 Address,
                 const std::string& Description) {
    auto Record = NewRecord(Group, Name, 2, Description);
    Record->Address.F2 = Address;
    AddRecord(std::move(Record));
}

void AddFunction(const std::string& Group, const std::string& Name, TFunction3 Address,
                 const std::string& Description) {
    auto Record = NewRecord(Group, Name, 3, Description);
    Record->Address.F3 = Address;
    AddRecord(std::move(Record));
}

void AddFunction(const std::string& Group, const std::string& Name, TFunctionN Address,
                 const std::string& Description) {
    auto Record = NewRecord(Group, Name, -1, Description);
    Record->Address.FN = Address;
    AddRecord(std::move(Record));
}

const TFunction* FindFunction(const std::u16string& Name, std::int32_t ArgCount) {
    RegisterBuiltIns();
    const void* Slot = Store().Table.Find(NameKey(Name));
    if (!Slot) return nullptr;
    // A free slot holds key 0, which is also the key of the empty name: its value is null.
    const TFunction* Function;
    std::memcpy(&Function, Slot, sizeof Function);
    if (!Function) return nullptr;
    if (ArgCount != -1 && Function->ArgCount != -1 && Function->ArgCount != ArgCount)
        return nullptr;
    return Function;
}

bool FunctionExists(const std::u16string& Name, std::int32_t ArgCount) {
    return FindFunction(Name, ArgCount) != nullptr;
}

void CallFunction(const std::string& Name, const TFunctionArgs& Args, TVector& Result) {
    const TFunction* Function = FindFunction(Widen(Name), static_cast<std::int32_t>(Args.size()));
    if (!Function) {
        Result.clear();
        return;
    }
    switch (Function->ArgCount) {
    case 0:
        Result = Function->Address.F0();
        break;
    case 1:
        Result = Function->Address.F1(Args[0]);
        break;
    case 2:
        Result = Function->Address.F2(Args[0], Args[1]);
        break;
    case 3:
        Result = Function->Address.F3(Args[0], Args[1], Args[2]);
        break;
    case -1:
        Result = Function->Address.FN(Args);
        break;
    default:
        throw std::logic_error("Invalid number of function arguments.");
    }
}
