#pragma once
// The place list as the document of the opened-files manager: the content routines the main
// window binds to the manager's events, the file dialogs with the place list filter, and the
// sample list a first run opens.

#include "places/uDb.h"

#include <functional>
#include <string>

class TOpenedFiles;
class TOpenedFileItem;

// "Daylark Places (*.dlp;*.csv)|*.dlp;*.csv|All Files (*)|*".
std::u16string PlaceListFilter();
// The place list types the user may associate with the program: the binary list, whose type
// the program defines, and the text list, which stays the desktop's comma-separated type.
void DeclarePlaceFileTypes();

// A new, unnamed list: ".csv" is appended to the name the manager gave, so that a new list
// is saved as text; the list is emptied.
bool OpenedFilesNewFile(TDb& Db, TOpenedFileItem& Item);
// Replaces the list with the file's places; false (the list untouched) when it cannot be read.
bool OpenedFilesLoadFromFile(TDb& Db, const std::u16string& FileName);
// Writes the list to the file in the format of its name. The manager also writes copies and
// backups this way, so the list's own name and state are left as they were.
bool OpenedFilesSaveToFile(TDb& Db, const std::u16string& FileName);
// After another list was loaded or made: the working item becomes current, and the name box,
// the counters and the buttons show the new list. The current place keeps its values.
void OpenedFilesChangeFile(TDb& Db);

// Binds the list to the manager: its events, and every change of the list marking the
// document changed. AfterChangeFile runs after OpenedFilesChangeFile (the main window's
// enabled states). The manager is used with one document at a time and no data of its own.
void BindPlaceDocument(TOpenedFiles& Files, TDb& Db, std::function<void()> AfterChangeFile);

// Gives the manager's open and save dialogs the place list filter.
void InitPlaceFileDialogs(TOpenedFiles& Files);

// On the first run on this account the sample list "Places/World.csv" beside the program is
// opened as a normal, writable document. True when it was opened.
bool OpenSampleListOnFirstRun(TOpenedFiles& Files);
