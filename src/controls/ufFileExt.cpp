/*
 * Shows the declared file types in a modal grid and registers or unregisters them from its pop-up
 * menu. The list from FileTypes() is the only model: the grid callbacks, the menu state and the
 * commands index it by row, so a row number is a position in that list. RefreshStates asks for the
 * states and repaints; it runs before the dialog is shown and at the end of every Apply. Position
 * and grid layout are read at construction and written whenever the dialog hides.
 */
#include "controls/ufFileExt.h"

#include "controls/uGridView.h"
#include "files/uConfigFile.h"
#include "files/uDictionary.h"
#include "graphics/uQtText.h"
#include "numbers/uOutputFormat.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Becomes null by itself when the owner destroys the dialog, so the next ShowFileTypesDialog makes
// a new one instead of using a dangling pointer.
QPointer<TfFileExt> Dialog;

// The values are the grid's column indices, so their order must match the order in which the
// constructor adds the columns.
enum TFileExtColumn : int { fcExtension, fcDescription, fcIcon, fcActionName, fcActionFilename };

// Registering runs the desktop's helpers, which may take a moment.
class TWaitCursor {
  public:
    // Qt stacks override cursors, so each one set needs its own restore; the destructor does it
    // even on an early exit.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// A row outside the list gives empty text. Of a type's actions only the first is shown, and a type
// without any leaves those cells empty.
std::u16string CellText(int Column, int Row) {
    const std::vector<TFileType>& Types = FileTypes();
    if (Row < 0 || Row >= int(Types.size())) return {};
    const TFileType& T = Types[std::size_t(Row)];
    switch (Column) {
    case fcExtension:
        return T.FileType;
    case fcDescription:
        return T.FileTypeCaption;
    case fcIcon:
        return T.Icon;
    case fcActionName:
        return T.MenuCaptions.empty() ? std::u16string() : T.MenuCaptions[0];
    case fcActionFilename:
        return T.OpenPrograms.empty() ? std::u16string() : T.OpenPrograms[0];
    default:
        return {};
    }
}

} // namespace

TfFileExt::TfFileExt(QWidget* Owner) : TBaseForm(Owner, QStringLiteral("fFileExt")) {
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    resize(620, 200);
    ViewFileExtensions = new TGridView(this);
    ViewFileExtensions->setObjectName("ViewFileExtensions");
    auto* Box = new QVBoxLayout(this);
    Box->setContentsMargins(0, 0, 0, 0);
    Box->addWidget(ViewFileExtensions);
    TGridView& Grid = *ViewFileExtensions;
    // The extension column is drawn here, to strike out the types that are not registered.
    Grid.AddColumn(u"Extension", Grid.CellWidth(u"Folder"), taLeftJustify, true, true);
    Grid.AddColumns({{u"Description", 128, taLeftJustify},
                     {u"Icon", 128, taLeftJustify},
                     {u"Action Name", 128, taLeftJustify},
                     {u"Action Filename", 128, taLeftJustify}});
    Grid.OnGetRowCount = [](TGridView&) { return int(FileTypes().size()); };
    Grid.OnGetData = [this](TGridView& Sender, std::u16string& Data, int Column, int Row,
                            const TRect& Rect) {
        Data = CellText(Column, Row);
        // A rectangle without width asks for the text alone, so nothing is drawn then.
        if (Column == fcExtension && Rect.Right > Rect.Left) DrawExtension(Sender, Row, Rect);
    };

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // Action and All are captured by value because the connection outlives the constructor.
    const auto Item = [this](const char* Name, const QString& Caption, TFileTypeAction Action,
                             bool All) {
        QAction* A = PopupMenu1->addAction(Caption);
        A->setObjectName(QString::fromLatin1(Name));
        connect(A, &QAction::triggered, this, [this, Action, All] { Apply(Action, All); });
        return A;
    };
    Register1 = Item("Register1", tr("Register"), faRegister, false);
    Unregister1 = Item("Unregister1", tr("Unregister"), faUnregister, false);
    PopupMenu1->addSeparator();
    RegisterAll1 = Item("RegisterAll1", tr("Register All"), faRegister, true);
    UnregisterAll1 = Item("UnregisterAll1", tr("Unregister All"), faUnregister, true);
    Register1->setCheckable(true);
    Unregister1->setCheckable(true);
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    Grid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& P) { PopupMenu1->popup(ViewFileExtensions->mapToGlobal(P)); });
    // Comes last, since the stored layout applies to the columns added above.
    RWOptions(false);
}

TfFileExt::~TfFileExt() = default;

void TfFileExt::hideEvent(QHideEvent* Event) {
    RWOptions(true);
    TBaseForm::hideEvent(Event);
}

void TfFileExt::RWOptions(bool Save) {
    RWFormPos(Save);
    if (MainIni) ViewFileExtensions->Serialize(*MainIni, Save);
}

void TfFileExt::DrawExtension(TGridView& Grid, int Row, const TRect& Rect) {
    const std::vector<TFileType>& Types = FileTypes();
    if (Row < 0 || Row >= int(Types.size())) return;
    QPainter& Canvas = Grid.Bitmap().Canvas();
    QFont Font = Grid.font();
    Font.setStrikeOut(!Types[std::size_t(Row)].Exists);
    Canvas.save();
    Canvas.setFont(Font);
    Canvas.setPen(ToQColor(Grid.Selected(Row) && Grid.IsFocused() ? clWindow : clWindowText));
    // Keeps 3 pixels free on both sides: a cell from 0 to 64 clips to 58 pixels from x = 3, and
    // one narrower than 6 clips to nothing.
    Canvas.setClipRect(QRect(Rect.Left + 3, Rect.Top, std::max(Rect.Right - Rect.Left - 6, 0),
                             Rect.Bottom - Rect.Top));
    // drawText takes the baseline, hence the ascent added to the top margin of 2.
    Canvas.drawText(Rect.Left + 3, Rect.Top + 2 + QFontMetrics(Font).ascent(),
                    Q(Types[std::size_t(Row)].FileType));
    Canvas.restore();
}

void TfFileExt::RefreshStates() {
    // The lambda limits the wait cursor to the query. With 3 of 5 types registered the caption
    // ends in "3 / 5".
    const int Registered = [] {
        TWaitCursor Wait;
        return RefreshFileTypes();
    }();
    SetCaption(Q(Translate(u"File Extensions")) + ' ' + Q(NumToText(Registered, ofDisplay)) +
               " / " + Q(NumToText(std::int64_t(FileTypes().size()), ofDisplay)));
    ViewFileExtensions->SetRowCount(int(FileTypes().size()));
    ViewFileExtensions->DataChanged();
}

void TfFileExt::Apply(TFileTypeAction Action, bool All) {
    const int Count = int(FileTypes().size());
    // The rows are collected before any action runs. With rows 1 and 3 selected this is {1, 3};
    // with none selected and row 2 current, {2}; with no valid row it stays empty and only the
    // states are refreshed.
    std::vector<int> Rows;
    for (int R = 0; R < Count; ++R)
        if (All || ViewFileExtensions->Selected(R)) Rows.push_back(R);
    if (Rows.empty() && ViewFileExtensions->ActualRow() >= 0 &&
        ViewFileExtensions->ActualRow() < Count)
        Rows.push_back(ViewFileExtensions->ActualRow());
    {
        TWaitCursor Wait;
        for (int R : Rows)
            FileTypeAction(Action, FileTypes()[std::size_t(R)]);
    }
    RefreshStates();
}

void TfFileExt::PopupMenu1Popup() {
    const int Row = ViewFileExtensions->ActualRow();
    const bool Valid = Row >= 0 && Row < int(FileTypes().size());
    const bool Registered = Valid && FileTypes()[std::size_t(Row)].Exists;
    Register1->setEnabled(Valid);
    Unregister1->setEnabled(Valid);
    Register1->setChecked(Registered);
    // Without a valid row neither item is checked, and both are disabled.
    Unregister1->setChecked(Valid && !Registered);
}

void ShowFileTypesDialog(QWidget* Owner) {
    // Owner counts only when the dialog is made; later calls reuse the existing one.
    if (!Dialog) Dialog = new TfFileExt(Owner);
    Dialog->RefreshStates();
    Dialog->exec();
}

void FreeFileTypes() {
    ClearFileTypes();
    // Deleting null does nothing, so this also holds when the dialog was never opened.
    delete Dialog.data();
}
