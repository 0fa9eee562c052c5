// Picture files of TRasterBitmap: loading and saving by extension. BMP, PPM and TGA are
// the program's own code; JPEG, PNG, GIF and TIFF go through their libraries, and icons and
// the BMP variants the fast reader leaves through the platform's readers.

#include "graphics/uBmpFile.h"
#include "files/uFiles.h"
#include "graphics/uGifFile.h"
#include "graphics/uJpegFile.h"
#include "services/uMsg.h"
#include "graphics/uPictureFile.h"
#include "graphics/uPngFile.h"
#include "graphics/uPpmFile.h"
#include "graphics/uRasterBitmap.h"
#include "graphics/uTgaFile.h"
#include "graphics/uTiffFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cerrno>

// Counts pixels, not bytes: 1 << 28 is 268435456, so a 16384 x 16384 picture meets the limit
// exactly and still passes. At four bytes a pixel that is a block of 1 GiB.
std::int64_t MaxPicturePixels = std::int64_t(1) << 28;
TJpegQualityQuestion AskJpegQuality;

// The 64-bit parameters keep the product of two int sizes from overflowing. A zero or negative
// size passes without an exception, so callers have to handle it themselves.
void CheckPictureSize(std::int64_t Width, std::int64_t Height) {
    if (Width > 0 && Height > 0 && Width * Height > MaxPicturePixels)
        throw EInvalidGraphic("Picture is too large.");
}

std::u16string PictureExt(std::u16string_view FileName) {
    const std::size_t Slash = FileName.rfind(u'/');
    const std::size_t Dot = FileName.rfind(u'.');
    // A dot before the last slash belongs to a directory: "a.b/c" gives an empty extension, while
    // "a.b/c.PNG" gives "png".
    if (Dot == std::u16string_view::npos || (Slash != std::u16string_view::npos && Dot < Slash))
        return {};
    std::u16string Ext(FileName.substr(Dot + 1));
    for (char16_t& C : Ext)
        if (C >= u'A' && C <= u'Z') C = char16_t(C - u'A' + u'a');
    return Ext;
}

namespace {

// A picture of a format the platform reads; Format names it to the reader, so that the
// content is not guessed.
QImage PlatformPicture(std::string_view Stream, const char* Format) {
    // The array refers to the caller's bytes without copying them, so Stream has to stay alive
    // until the read below is done.
    QByteArray Bytes = QByteArray::fromRawData(Stream.data(), qsizetype(Stream.size()));
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, Format);
    Reader.setDecideFormatFromContent(false);
    QImage Picture = Reader.read();
    if (Picture.isNull()) throw EInvalidGraphic(Reader.errorString().toStdString());
    return Picture;
}

// The largest picture of an icon file (the deepest of equally large ones, the first of equal
// ones).
QImage LargestIcon(std::string_view Stream) {
    QByteArray Bytes = QByteArray::fromRawData(Stream.data(), qsizetype(Stream.size()));
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, "ico");
    Reader.setDecideFormatFromContent(false);
    QImage Best;
    // A reported count of 0 or less still gets one read. A failed jump ends the search with the
    // best picture so far, whereas a failed read skips just that entry.
    for (int I = 0; I < std::max(Reader.imageCount(), 1); ++I) {
        if (I > 0 && !Reader.jumpToImage(I)) break;
        QImage Picture = Reader.read();
        if (Picture.isNull()) continue;
        const auto Area = [](const QImage& P) { return qint64(P.width()) * P.height(); };
        // Of 32x32 at depth 32, 48x48 at depth 8 and 48x48 at depth 32, the third wins: area
        // decides first, then depth. The strict comparisons keep the earlier of two equals.
        if (Best.isNull() || Area(Picture) > Area(Best) ||
            (Area(Picture) == Area(Best) && Picture.depth() > Best.depth()))
            Best = Picture;
    }
    if (Best.isNull()) throw EInvalidGraphic(Reader.errorString().toStdString());
    return Best;
}

} // namespace

// The load result is dropped here; a caller learns of a failure from Empty().
TRasterBitmap::TRasterBitmap(std::u16string_view FileName) : TRasterBitmap() {
    LoadFromFile(FileName);
}

bool TRasterBitmap::LoadFromFileEx(std::u16string_view FileName) {
    FreeImage();
    std::u16string Name(FileName);
    while (!FileExistsEx(Name))
        if (!IOErrorRetry(Name, ENOENT)) return false;
    const std::u16string Ext = PictureExt(Name);
    bool Result = false;
    try {
        // Only -1 goes on to ReadFromStream, which hands a BMP to the platform reader. A 0 ends
        // the load, as its message has already been given.
        const int Fast = Ext == u"bmp" ? ReadBitmapFromFile(Name) : -1;
        if (Fast >= 0) {
            Result = Fast == 1;
        } else {
            std::string Stream;
            if (ReadBufferFromFile(Name, Stream)) {
                ReadFromStream(Stream, Ext);
                Result = true;
            }
        }
        if (ChangeRB) SwapRB();
    } catch (const std::exception& E) {
        Fatal(E, "TRasterBitmap");
        // A reader may throw after it has sized and partly filled the bitmap, so the block is
        // dropped again.
        FreeImage();
        Result = false;
    }
    return Result;
}

// Ext has to come as PictureExt returns it; "PNG" would end in the exception. The red-first order
// is not applied here but by LoadFromFileEx after the read.
void TRasterBitmap::ReadFromStream(std::string_view Stream, std::u16string_view Ext) {
    if (Ext == u"bmp") {
        const QImage Picture = PlatformPicture(Stream, "bmp");
        FromBitmap(&Picture);
    } else if (Ext == u"jpg" || Ext == u"jpeg" || Ext == u"jfif") {
        ReadJpeg(Stream, *this);
    } else if (Ext == u"gif") {
        ReadGif(Stream, *this);
    } else if (Ext == u"png") {
        ReadPng(Stream, *this);
    } else if (Ext == u"ppm") {
        TPPMImage::LoadFromStream(Stream, *this);
        Transparent = false;
    } else if (Ext == u"tga") {
        TTGAImage::LoadFromStream(Stream, *this);
        Transparent = false;
    } else if (Ext == u"tif" || Ext == u"tiff") {
        ReadTiff(Stream, *this);
    } else if (Ext == u"ico") {
        const QImage Icon = LargestIcon(Stream);
        // Drawn over the hole colour, which then is the transparent colour.
        QImage Picture(Icon.size(), QImage::Format_RGB32);
        Picture.fill(ToQColor(PictureHoleColor));
        // The temporary painter ends with this statement, so drawing is complete before FromBitmap
        // reads the pixels. Half-transparent icon pixels blend with the hole colour and, where the
        // result differs from it, stay visible.
        QPainter(&Picture).drawImage(0, 0, Icon);
        FromBitmap(&Picture);
        TransparentColor = PictureHoleColor;
        Transparent = true;
    } else {
        throw EInvalidGraphic(NotSupportedText);
    }
}

bool TRasterBitmap::SaveToFileEx(std::u16string& FileName, int& Quality) {
    const std::u16string Ext = PictureExt(FileName);
    const bool Jpeg = Ext == u"jpg" || Ext == u"jpeg" || Ext == u"jfif";
    if (!Jpeg && Ext != u"bmp" && Ext != u"gif" && Ext != u"png" && Ext != u"ppm" &&
        Ext != u"tga") {
        IOErrorMessage(FileName, u"Picture format not supported.");
        return false;
    }
    // A false answer cancels the save without a message. Zero and negative qualities skip the
    // question.
    if (Jpeg && Quality > 0 && AskJpegQuality && !AskJpegQuality(Quality)) return false;
    try {
        // The writers take the normal byte order; a red-first store is written from a copy.
        TRasterBitmap Normal;
        const TRasterBitmap* Source = this;
        if (ChangeRB) {
            Normal.FromBitmap(this);
            Normal.SwapRB();
            Source = &Normal;
        }
        std::string Stream;
        if (Jpeg) {
            // The caller sees this change through the reference. Then -90 is encoded as 90, -75 as
            // 75 and 60 as 60.
            if (Quality == 0) Quality = -90;
            Stream = WriteJpeg(*Source, Quality < 0 ? -Quality : Quality);
        } else if (Ext == u"bmp") {
            Stream = WriteBmp(*Source);
        } else if (Ext == u"gif") {
            Stream = WriteGif(*Source);
        } else if (Ext == u"png") {
            Stream = WritePng(*Source);
        } else if (Ext == u"ppm") {
            Stream = TPPMImage::SaveToStream(*Source);
        } else {
            Stream = TTGAImage::SaveToStream(*Source);
        }
        // Encoding is complete before the file is touched, so an encoder that throws leaves an
        // existing file as it was.
        return WriteBufferToFile(FileName, Stream);
    } catch (const std::exception& E) {
        Fatal(E, "TRasterBitmap");
        return false;
    }
}

void TRasterBitmap::SaveToFile(std::u16string_view FileName) {
    std::u16string Name(FileName);
    // Being negative, the value bypasses the quality question.
    int Quality = -90;
    SaveToFileEx(Name, Quality);
}
