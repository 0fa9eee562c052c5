#include "numbers/uLogic.h"

#include "numbers/uNamespace.h"

#include <cstdint>

namespace {

using TCombine = std::uint64_t (*)(std::uint64_t R, std::uint64_t B);

// Shift counts outside 0..63 move every bit out: 0, whatever the direction or sign of the
// count.
std::uint64_t ShiftLeft(std::uint64_t R, std::uint64_t Count) {
    return Count < 64 ? R << Count : 0;
}
std::uint64_t ShiftRight(std::uint64_t R, std::uint64_t Count) {
    return Count < 64 ? R >> Count : 0;
}
std::uint64_t And(std::uint64_t R, std::uint64_t B) {
    return R & B;
}
std::uint64_t Or(std::uint64_t R, std::uint64_t B) {
    return R | B;
}
std::uint64_t Xor(std::uint64_t R, std::uint64_t B) {
    return R ^ B;
}
std::uint64_t Xnor(std::uint64_t R, std::uint64_t B) {
    return ~(R ^ B);
}

long double AsNumber(std::uint64_t Bits) {
    return static_cast<long double>(static_cast<std::int64_t>(Bits));
}

std::uint64_t AsBits(long double X) {
    return static_cast<std::uint64_t>(RoundToInt64(X));
}

// The running value starts as the first argument; each further argument combines its rounded
// first element with every rounded element of it. One argument comes back unchanged.
TVector Fold(const TFunctionArgs& Args, TCombine Combine) {
    if (Args.empty()) return {};
    TVector R = Args.front();
    for (std::size_t k = 1; k < Args.size(); ++k) {
        const std::uint64_t B = AsBits(VectorFirst(Args[k]));
        for (long double& Element : R)
            Element = AsNumber(Combine(AsBits(Element), B));
    }
    return R;
}

TVector False() {
    return ScalarVector(0);
}
TVector True() {
    return ScalarVector(1);
}
TVector Shl(const TFunctionArgs& Args) {
    return Fold(Args, ShiftLeft);
}
TVector Shr(const TFunctionArgs& Args) {
    return Fold(Args, ShiftRight);
}
TVector AndAll(const TFunctionArgs& Args) {
    return Fold(Args, And);
}
TVector OrAll(const TFunctionArgs& Args) {
    return Fold(Args, Or);
}
TVector XorAll(const TFunctionArgs& Args) {
    return Fold(Args, Xor);
}
TVector XnorAll(const TFunctionArgs& Args) {
    return Fold(Args, Xnor);
}

// Unlike the others, nor works on first elements only and leaves a one-element vector after
// each step.
TVector NorAll(const TFunctionArgs& Args) {
    if (Args.empty()) return {};
    TVector R = Args.front();
    for (std::size_t k = 1; k < Args.size(); ++k)
        R = ScalarVector(AsNumber(~(AsBits(VectorFirst(R)) | AsBits(VectorFirst(Args[k])))));
    return R;
}

} // namespace

void RegisterLogicFunctions() {
    AddFunction("Logic", "false", False, "https://en.wikipedia.org/wiki/False_(logic)");
    AddFunction("Logic", "true", True, "https://en.wikipedia.org/wiki/Truth");
    AddFunction("Logic", "shl", Shl, "https://en.wikipedia.org/wiki/Logical_shift");
    AddFunction("Logic", "shr", Shr, "https://en.wikipedia.org/wiki/Logical_shift");
    AddFunction("Logic", "and", AndAll, "https://en.wikipedia.org/wiki/Bitwise_operation#AND");
    AddFunction("Logic", "or", OrAll, "https://en.wikipedia.org/wiki/Bitwise_operation#OR");
    AddFunction("Logic", "nor", NorAll, "https://en.wikipedia.org/wiki/Logical_NOR");
    AddFunction("Logic", "xor", XorAll, "https://en.wikipedia.org/wiki/Bitwise_operation#XOR");
    AddFunction("Logic", "xnor", XnorAll, "https://en.wikipedia.org/wiki/XNOR_gate");
}
