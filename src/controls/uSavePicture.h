#pragma once
// The questions of choosing files: any file to open or save, the save-picture dialog and
// the JPEG quality.

#include "graphics/uRasterBitmap.h"

#include <QString>

#include <string>

// A filter of the program's form, "Description (*.a;*.b)|*.a;*.b|...", in the toolkit's form:
// "Description (*.a *.b)" entries separated by ";;".
QString ToolkitFilter(std::u16string_view Filter);

// Asks for a file to open (an existing one) or to save (asking before an existing one is
// replaced), starting at FileName; Filter in the program's form, all files when empty. The
// choice is stored in FileName in its short form. False when the user cancelled.
bool SelectFile(std::u16string& FileName, const QString& Title, std::u16string_view Filter,
                bool Save);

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
