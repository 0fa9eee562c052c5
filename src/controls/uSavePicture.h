#pragma once
// The questions of saving a picture: the save-picture dialog and the JPEG quality.

#include "graphics/uRasterBitmap.h"

#include <QString>

#include <string>

// The file-dialog filter of the ten picture types in the toolkit's form: "Description
// (*.a *.b)" entries separated by ";;".
QString PictureSaveFilter();

// Asks for a file name in the save-picture dialog (overwrite confirmation on) starting at
// FileName; when confirmed the bitmap is saved with quality 90, so that a JPEG file asks for
// its quality. True when the file was written.
bool SaveToFileDialog(TRasterBitmap& Bitmap, std::u16string& FileName);

// Makes picture saving ask "JPEG Quality" with the integer input dialog when it is given a
// positive quality. The program calls it once at start-up.
void InstallJpegQualityQuestion();
