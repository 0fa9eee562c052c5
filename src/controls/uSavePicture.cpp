/*
 * Builds the save filter from the PictureTypes table, runs the file dialog with it and writes the
 * bitmap under the chosen name. The quality question is a callback that the picture code calls
 * through AskJpegQuality.
 */
#include "controls/uSavePicture.h"
#include "graphics/uQtText.h"

#include "controls/uAPI.h"
#include "controls/uGetInt.h"
#include "files/uFiles.h"
#include "graphics/uPictureFile.h"

#include <QFileDialog>
#include <QStringList>

#include <memory>

namespace {

// Every picture type the program writes, one by one and all together.
std::u16string PictureTypesFilter() {
    // Parallel lists: entry N of both belongs to the same type.
    std::vector<std::u16string> Extensions, Descriptions;
    for (const TPictureType& T : PictureTypes) {
        Extensions.emplace_back(T.Extension);
        Descriptions.emplace_back(T.Description);
    }
    return MakeFilters(Extensions, Descriptions);
}

} // namespace

QString PictureSaveFilter() {
    return DialogNameFilters(PictureTypesFilter()).join(QStringLiteral(";;"));
}

bool SaveToFileDialog(TRasterBitmap& Bitmap, std::u16string& FileName) {
    const std::unique_ptr<QFileDialog> Dialog(NewFileDialog(nullptr, true, PictureTypesFilter()));
    Dialog->setObjectName("SavePictureDialog");
    StartDialogAt(*Dialog, FileName);
    QStringList Chosen;
    // Cancelling leaves FileName unchanged; after a confirmed dialog it holds the new name even if
    // writing fails.
    if (!RunFileDialogModal(*Dialog, Chosen)) return false;
    FileName = U(Chosen.first());
    int Quality = 90;
    return Bitmap.SaveToFileEx(FileName, Quality);
}

void InstallJpegQualityQuestion() {
    AskJpegQuality = [](int& Quality) {
        std::int32_t Value = Quality;
        // Quality is written only after confirmation.
        if (!GetNumber(u"JPEG Quality", Value, 1, 90, 100)) return false;
        Quality = Value;
        return true;
    };
}
