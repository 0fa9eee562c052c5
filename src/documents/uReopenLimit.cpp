// The Reopen Limit command lives apart from the rest of the list: the integer dialog comes
// with the graphics headers, whose TPoint differs from the configuration file's.
#include "controls/uGetInt.h"
#include "documents/uReopen.h"

void TReopen::ReopenLimit1Click() {
    std::int32_t Limit = FReopenLimit;
    if (GetNumber(u"Reopen Limit", Limit, 0, DefaultReopenLimit, MaxReopenCount))
        SetReopenLimit(Limit);
}
