#pragma once
// Helpers of the control tests: a picture whose every pixel names its position, pixel reads
// of a back buffer, and running code on the modal dialog that a call is about to open.

#include "graphics/uRasterBitmap.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace controls_test {

// Pixel (x, y) holds x in its low 12 bits and y in the next 12.
inline std::uint32_t PositionValue(int X, int Y) {
    return std::uint32_t(X & 0xFFF) | (std::uint32_t(Y & 0xFFF) << 12);
}

inline void MakePositionPicture(TRasterBitmap& B, int W, int H) {
    B.SetSize(W, H, clBlack);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            *reinterpret_cast<std::uint32_t*>(B.GetPixelAddr(X, Y)) = PositionValue(X, Y);
}

// The colour bytes of a pixel as the store holds them.
inline std::uint32_t Raw(const TRasterBitmap& B, int X, int Y) {
    return *reinterpret_cast<const std::uint32_t*>(B.GetPixelAddr(X, Y)) & 0xFFFFFF;
}

// The pixel as a TColor (red in the low byte).
inline TColor Px(const TRasterBitmap& B, int X, int Y) {
    const std::uint32_t V = Raw(B, X, Y);
    return ((V & 0xFF) << 16) | (V & 0xFF00) | ((V >> 16) & 0xFF);
}

// Runs Action on the application's modal widget of kind T once the event loop shows it. A
// dialog that a failed check left open is closed, so the test cannot hang.
template <class T = QWidget> void WhenModal(std::function<void(T*)> Action) {
    auto* Poll = new QTimer;
    Poll->setInterval(10);
    QObject::connect(Poll, &QTimer::timeout, [Poll, Action] {
        T* W = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!W || !W->isVisible()) return;
        Poll->stop();
        Poll->deleteLater();
        Action(W);
        if (auto* Dialog = qobject_cast<QDialog*>(W);
            Dialog && Dialog->isVisible() && QTest::currentTestFailed())
            Dialog->reject();
    });
    Poll->start();
}

} // namespace controls_test
