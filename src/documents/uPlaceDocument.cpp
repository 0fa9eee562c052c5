#include "documents/uPlaceDocument.h"

#include "documents/uOpenedFiles.h"
#include "files/uFileExt.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "places/uPlaceFiles.h"
#include "services/uStatistics.h"

std::u16string PlaceListFilter() {
    return MakeFilter(u"Daylark Places", {u"dlp", u"csv"}) + u"|" + AllFilesFilter();
}

void DeclarePlaceFileTypes() {
    // Opening a list runs this very program file with it, wherever it was started from.
    const std::vector<std::u16string> Programs = {DesktopExecLine(ExeFileName)};
    const std::vector<std::u16string> Captions = {ProjectInfo(piProductName)};
    AddFileType(u"dlp", u"Daylark Places", u"application-x-daylark-places", Programs, Captions,
                u"application/x-daylark-places", true);
    AddFileType(u"csv", u"Daylark Places", u"", Programs, Captions, u"text/csv", false);
}

bool OpenedFilesNewFile(TDb& Db, TOpenedFileItem& Item) {
    Item.FileName += u".csv";
    Db.SetItems(0);
    Db.FileName = Item.FileName;
    Db.IsNew = true;
    Db.DbItemsChanged = false;
    Db.DbInitComboBoxItems();
    Db.DbInitPanels();
    Db.DbInitButtons();
    return true;
}

bool OpenedFilesLoadFromFile(TDb& Db, const std::u16string& FileName) {
    if (!LoadPlaceList(Db, FileName)) return false;
    Db.FileName = FileName;
    Db.IsNew = false;
    Db.DbItemsChanged = false;
    return true;
}

bool OpenedFilesSaveToFile(TDb& Db, const std::u16string& FileName) {
    // The binary writer records the name it wrote to; a backup in the temporary folder or a
    // copy must not become the list's name, so the state is put back whatever the outcome.
    const std::u16string Name = Db.FileName;
    const bool IsNew = Db.IsNew;
    const bool Changed = Db.DbItemsChanged;
    const bool Saved = SavePlaceList(Db, FileName);
    Db.FileName = Name;
    Db.IsNew = IsNew;
    Db.DbItemsChanged = Changed;
    return Saved;
}

void OpenedFilesChangeFile(TDb& Db) {
    Db.DbItemIndex = 0;
    Db.DbInitComboBoxItems();
    Db.DbInitPanels();
    Db.DbInitButtons();
}

void BindPlaceDocument(TOpenedFiles& Files, TDb& Db, std::function<void()> AfterChangeFile) {
    Files.SetMultiFiles(false);
    Files.SetItemSize(0);
    Files.OnNewFile = [&Db](TOpenedFiles&, TOpenedFileItem& Item) {
        return OpenedFilesNewFile(Db, Item);
    };
    Files.OnLoadFromFile = [&Db](TOpenedFiles& Sender, std::u16string& FileName) {
        if (!OpenedFilesLoadFromFile(Db, FileName)) return false;
        // A kept copy taken back is loaded into the list of another file, or of a new one.
        if (const TOpenedFileItem* Item = Sender.ActualItem()) {
            Db.FileName = Item->FileName;
            Db.IsNew = Item->New != 0 && Item->New != TOpenedFileItem::NewInSetup;
        }
        return true;
    };
    Files.OnSaveToFile = [&Db](TOpenedFiles&, std::u16string& FileName) {
        return OpenedFilesSaveToFile(Db, FileName);
    };
    Files.OnChangeFile = [&Db, After = std::move(AfterChangeFile)](QObject*) {
        OpenedFilesChangeFile(Db);
        if (After) After();
    };
    // The list reports only its first change after a load or save. Clearing the flag at once
    // makes it report every change, so that a list saved as text (which keeps the flag) is
    // still marked changed by the next edit, and a long edit gets its timed backups.
    Db.OnDbItemsChanged = [&Db, &Files] {
        Db.DbItemsChanged = false;
        Files.Change();
    };
}

void InitPlaceFileDialogs(TOpenedFiles& Files) {
    Files.DialogFilter = PlaceListFilter();
}

bool OpenSampleListOnFirstRun(TOpenedFiles& Files) {
    return IsFirstRun() && Files.OpenedFileLoadFromFile(u"Places/World.csv", false);
}
