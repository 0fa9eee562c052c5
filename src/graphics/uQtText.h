#pragma once
// The program's 16-bit strings and Qt's: both are UTF-16, so the conversion is lossless.

#include <QString>

#include <string>
#include <string_view>

inline QString Q(std::u16string_view S) {
    return QString(reinterpret_cast<const QChar*>(S.data()), qsizetype(S.size()));
}

inline std::u16string U(const QString& S) {
    return S.toStdU16String();
}
