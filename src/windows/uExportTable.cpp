/*
 * Asks which table of the sun to export and writes it to a file. Ask loads the form from a
 * request, repeats the dialog until Problem has no objection, and then stores the answers back.
 * RunTableExport splits the work between a worker thread, which computes the text through
 * WriteSunTable, and the interface thread, which writes it and moves the progress bar. A short
 * queue under one mutex joins them, and the worker posts Drain to the interface thread when there
 * is something to fetch. An export that is stopped or fails marks its file for deletion.
 */
#include "windows/uExportTable.h"
#include "graphics/uQtText.h"

#include "controls/uAPI.h"
#include "controls/uDialogButtons.h"
#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "files/uFile.h"
#include "services/uMsg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QProgressDialog>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

QDate ToQDate(const TCalendarDate& D) {
    return QDate(D.Year, D.Month, D.Day);
}

TCalendarDate FromQDate(const QDate& D) {
    return {D.year(), std::uint8_t(D.month()), std::uint8_t(D.day())};
}

// The buddy gets the focus when the user presses the label's underlined letter. The parent owns
// the label.
QLabel* LabelAt(QWidget* Parent, const QString& Text, QWidget* Buddy, int Y) {
    auto* L = new QLabel(Text, Parent);
    L->setGeometry(8, Y, 90, 23);
    L->setBuddy(Buddy);
    return L;
}

} // namespace

TfExportTable::TfExportTable(QWidget* Owner) : TBaseForm(Owner, QStringLiteral("fExportTable")) {
    SetCaption(tr("Export Table"));
    setFixedSize(380, 206);
    EditFrom = new QDateEdit(this);
    EditFrom->setObjectName("EditFrom");
    EditTo = new QDateEdit(this);
    EditTo->setObjectName("EditTo");
    for (QDateEdit* E : {EditFrom, EditTo}) {
        E->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        E->setCalendarPopup(true);
        E->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    }
    EditFrom->setGeometry(100, 8, 120, 23);
    EditTo->setGeometry(100, 38, 120, 23);
    LabelAt(this, tr("&From"), EditFrom, 8);
    LabelAt(this, tr("&To"), EditTo, 38);
    CheckTwilight = new QCheckBox(tr("T&wilight and solar noon"), this);
    CheckTwilight->setObjectName("CheckTwilight");
    CheckTwilight->setGeometry(100, 68, 260, 23);
    ComboBoxFormat = new QComboBox(this);
    ComboBoxFormat->setObjectName("ComboBoxFormat");
    ComboBoxFormat->addItems({tr("CSV (comma-separated values)"), tr("iCalendar")});
    ComboBoxFormat->setGeometry(100, 98, 270, 23);
    LabelAt(this, tr("F&ormat"), ComboBoxFormat, 98);
    EditFile = new TEditBox(this);
    EditFile->setObjectName("EditFile");
    EditFile->setGeometry(100, 128, 240, 23);
    LabelAt(this, tr("F&ile"), EditFile, 128);
    ButtonBrowse = new TFlatButton(this);
    ButtonBrowse->setObjectName("ButtonBrowse");
    ButtonBrowse->SetCaption(QStringLiteral("..."));
    ButtonBrowse->setGeometry(344, 128, 26, 23);
    connect(ButtonBrowse, &QPushButton::clicked, this, [this] { Browse(); });
    // The extension follows the format as long as the user keeps the name it gives.
    connect(ComboBoxFormat, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // From is the extension of the format just left: choosing CSV turns sun.ics into sun.csv,
        // while sun.txt stays as it is.
        QString Name = EditFile->text();
        const QString From = Index == 0 ? ".ics" : ".csv", To = Index == 0 ? ".csv" : ".ics";
        if (Name.endsWith(From, Qt::CaseInsensitive)) {
            Name.chop(From.size());
            EditFile->setText(Name + To);
        }
    });
    const TDialogButtons OkCancel = AddOkCancel(this);
    ButtonOk = OkCancel.Ok;
    ButtonCancel = OkCancel.Cancel;
    PlaceBottomRow(this, {ButtonCancel, ButtonOk});
}

void TfExportTable::Browse() {
    const bool Calendar = ComboBoxFormat->currentIndex() == 1;
    // The pointer deletes the dialog on return; with a parent alone it would live as long as this
    // form.
    const std::unique_ptr<QFileDialog> Dialog(NewFileDialog(
        this, true, Calendar ? u"iCalendar files (*.ics)|*.ics" : u"CSV files (*.csv)|*.csv"));
    Dialog->setWindowTitle(tr("Export Table"));
    Dialog->setObjectName("ExportFileDialog");
    Dialog->setDefaultSuffix(Calendar ? "ics" : "csv");
    StartDialogAt(*Dialog, U(EditFile->text()));
    QStringList Chosen;
    if (RunFileDialogModal(*Dialog, Chosen)) EditFile->setText(Chosen.first());
}

// Gives the first reason the entries cannot be used, or an empty text when there is none. The
// range is judged for the chosen format, since iCalendar has year limits of its own.
std::u16string TfExportTable::Problem() const {
    const TCalendarDate From = FromQDate(EditFrom->date()), To = FromQDate(EditTo->date());
    switch (CheckTableRange(From, To, ComboBoxFormat->currentIndex() == 1 ? tfICS : tfCSV)) {
    case trReversed:
        return u"The last day lies before the first.";
    case trICSYears:
        return u"An iCalendar file holds the years 1583 to 9998.";
    case trTooLong:
        return u"A table spans at most 36525 days.";
    case trNone:
        break;
    }
    if (EditFile->text().trimmed().isEmpty()) return u"Choose the file to write.";
    return {};
}

// Request and FileName change only when the user accepts entries that pass Problem; on cancel both
// stay as they were.
bool TfExportTable::Ask(TTableRequest& Request, std::u16string& FileName) {
    EditFrom->setDate(ToQDate(Request.From));
    EditTo->setDate(ToQDate(Request.To));
    CheckTwilight->setChecked(Request.Twilight);
    ComboBoxFormat->setCurrentIndex(Request.Format == tfICS ? 1 : 0);
    // A name left from an earlier use of this form wins over the one passed in.
    if (EditFile->text().isEmpty()) EditFile->setText(Q(FileName));
    for (;;) {
        // After an error the same form opens again with the entries as the user left them.
        Center();
        if (exec() != QDialog::Accepted) return false;
        const std::u16string Why = Problem();
        if (Why.empty()) break;
        ErrorMsg(Why);
    }
    Request.From = FromQDate(EditFrom->date());
    Request.To = FromQDate(EditTo->date());
    Request.Twilight = CheckTwilight->isChecked();
    Request.Format = ComboBoxFormat->currentIndex() == 1 ? tfICS : tfCSV;
    FileName = U(EditFile->text().trimmed());
    return true;
}

bool RunTableExport(QWidget* Owner, const TTableRequest& Request, const std::u16string& FileName) {
    TFile File;
    if (!File.Open(FileName, fmRewrite, ffSequentialScan | ffNoByteOrderMark)) return false;

    // The worker computes the text and hands it over in pieces; the file is written here, in
    // the interface thread, where its messages may ask the user. A few pieces in hand at most,
    // so that a slow disk holds the worker back instead of filling the memory.
    constexpr std::size_t MostPieces = 4;
    // Lock guards Pieces, Done, Stop, Finished and Complete, which the two threads share. Failed
    // belongs to the interface thread alone, and Complete is read without the lock only after the
    // join.
    std::mutex Lock;
    std::condition_variable Room;
    std::deque<std::string> Pieces;
    double Done = 0;
    bool Stop = false, Finished = false, Complete = false, Failed = false;

    QProgressDialog Progress(QObject::tr("Writing the table..."), QObject::tr("Cancel"), 0, 1000,
                             Owner);
    Progress.setObjectName("ProgressExport");
    Progress.setWindowTitle(QObject::tr("Export Table"));
    Progress.setWindowModality(Qt::WindowModal);
    Progress.setMinimumDuration(300);
    // With these on, reaching 1000 would reset and hide the dialog while the last pieces may still
    // wait to be written.
    Progress.setAutoReset(false);
    Progress.setAutoClose(false);
    QEventLoop Loop;
    bool Draining = false, Again = false;
    const auto DrainOnce = [&] {
        std::deque<std::string> Taken;
        bool End;
        double Share;
        {
            // All waiting pieces are taken under one lock, and the writing happens outside it so
            // that the worker can go on. Finished is set after the last piece is queued, so a true
            // End means that no piece will follow those in Taken.
            std::lock_guard Guard(Lock);
            Taken.swap(Pieces);
            End = Finished;
            Share = Done;
        }
        Room.notify_all();
        for (const std::string& Piece : Taken)
            if (!Failed && !File.WriteNoConversion(Piece)) {
                // After the first failed write the remaining pieces are dropped and the worker is
                // told to stop.
                Failed = true;
                std::lock_guard Guard(Lock);
                Stop = true;
            }
        if (Failed || Progress.wasCanceled()) {
            std::lock_guard Guard(Lock);
            Stop = true;
        }
        // Wakes a worker that waits for room, so that it sees Stop.
        Room.notify_all();
        if (!End) Progress.setValue(int(Share * 1000));
        if (End) Loop.quit();
    };
    const auto Drain = [&] {
        // Setting the bar's value runs the event loop of a modal progress dialog, which may
        // bring the next call here before this one ends: that call is made after it.
        if (Draining) {
            // A nested call leaves just this note. If a message during a write brought it here,
            // running it at once would put newer pieces into the file before the rest of those
            // already taken.
            Again = true;
            return;
        }
        Draining = true;
        do {
            Again = false;
            DrainOnce();
        } while (Again);
        Draining = false;
    };
    // Stops the worker at the click itself, even while it waits for room, without relying on the
    // next Drain.
    QObject::connect(&Progress, &QProgressDialog::canceled, &Progress, [&] {
        {
            std::lock_guard Guard(Lock);
            Stop = true;
        }
        Room.notify_all();
    });

    // The worker uses this function's locals and Request by reference, so it must be joined before
    // the function returns.
    std::thread Worker([&] {
        const bool Ok = WriteSunTable(Request, [&](std::string_view Text, double Share) {
            std::unique_lock Guard(Lock);
            // The wait must also end on Stop: with the queue full and nothing being taken, the
            // worker would otherwise sleep on and the join would hang.
            Room.wait(Guard, [&] { return Pieces.size() < MostPieces || Stop; });
            if (Stop) return false;
            Pieces.emplace_back(Text);
            Done = Share;
            Guard.unlock();
            // Queued to Progress, which lives in the interface thread, so Drain runs there and not
            // in the worker.
            QMetaObject::invokeMethod(&Progress, Drain, Qt::QueuedConnection);
            return true;
        });
        {
            // Finished is set whether WriteSunTable succeeded or not, because Loop ends only when
            // a Drain sees it.
            std::lock_guard Guard(Lock);
            Finished = true;
            Complete = Ok;
        }
        QMetaObject::invokeMethod(&Progress, Drain, Qt::QueuedConnection);
    });
    Loop.exec();
    Worker.join();
    // The last pieces arrived with the end.
    Drain();
    // Known before the dialog closes, which counts as a cancel of its own.
    const bool Written = Complete && !Failed && !Progress.wasCanceled();
    Progress.close();
    if (!Written) File.SetDeleteAfterClose(true);
    // Close stands first so that it runs even when the table was not written; a failed close makes
    // the result false as well.
    return File.Close() && Written;
}
