#include "controls/uSavePicture.h"
#include "graphics/uQtText.h"

#include "controls/uGetInt.h"
#include "files/uFiles.h"
#include "graphics/uPictureFile.h"

#include <QFileDialog>
#include <QStringList>

QString ToolkitFilter(std::u16string_view Filter) {
    // The filter text pairs "Description (*.a;*.b)" with "*.a;*.b"; the toolkit reads the
    // patterns from the last parentheses of one text, separated by blanks.
    const QStringList Parts = Q(std::u16string(Filter)).split('|');
    QStringList Filters;
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        QString Description = Parts[I];
        const QString Patterns = Parts[I + 1];
        const QString Listed = " (" + Patterns + ")";
        if (Description.endsWith(Listed)) Description.chop(Listed.size());
        Filters << Description + " (" + QString(Patterns).replace(';', ' ') + ")";
    }
    return Filters.join(";;");
}

QString PictureSaveFilter() {
    std::vector<std::u16string> Extensions, Descriptions;
    for (const TPictureType& T : PictureTypes) {
        Extensions.emplace_back(T.Extension);
        Descriptions.emplace_back(T.Description);
    }
    return ToolkitFilter(MakeFilters(Extensions, Descriptions));
}

bool SelectFile(std::u16string& FileName, const QString& Title, std::u16string_view Filter,
                bool Save) {
    QFileDialog Dialog(nullptr, Title, Q(ExpandDir(FileName)),
                       ToolkitFilter(Filter.empty() ? AllFilesFilter() : std::u16string(Filter)));
    Dialog.setObjectName(Save ? "SaveDialog" : "OpenDialog");
    Dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return false;
    FileName = ShortDir(U(Dialog.selectedFiles().first()));
    return true;
}

bool SaveToFileDialog(TRasterBitmap& Bitmap, std::u16string& FileName) {
    QFileDialog Dialog(nullptr, QString(), Q(FileName), PictureSaveFilter());
    Dialog.setObjectName("SavePictureDialog");
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    // The overwrite question stays on; the toolkit's dialog has no read-only box.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return false;
    FileName = U(Dialog.selectedFiles().first());
    int Quality = 90;
    return Bitmap.SaveToFileEx(FileName, Quality);
}

void InstallJpegQualityQuestion() {
    AskJpegQuality = [](int& Quality) {
        std::int32_t Value = Quality;
        if (!GetNumber(u"JPEG Quality", Value, 1, 90, 100)) return false;
        Quality = Value;
        return true;
    };
}
