/*
 * Asks the desktop to open names or show their properties without holding up the interface.
 * RunInBackground does the blocking part of a job on a detached thread and queues the step it
 * returns to the interface thread, where errors are reported and windows shown; ShellOpen and
 * ShowProperties are built on it. Apart from that, ShortCutToText turns key codes into text, and
 * SelectFile and SelectFolder ask for names in dialogs, with the runner that shows the dialog as a
 * replaceable function.
 */
#include "controls/uAPI.h"

#include "controls/uBaseForm.h"
#include "controls/uTranslateForms.h"
#include "files/uDictionary.h"
#include "files/uFiles.h"
#include "graphics/uQtText.h"
#include "services/uLogger.h"
#include "services/uMsg.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <cerrno>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <utility>

// Without a slash in it, the name is looked up in PATH by posix_spawnp.
std::string ShellOpenProgram = "xdg-open";

namespace {

// The error code of one run of the opener on Target: 0 when it opened it.
int RunOpener(const std::string& Program, const std::string& Target) {
    // The name is passed as one argument without a shell, so blanks and quotes in it need no
    // escaping.
    const char* Argv[] = {Program.c_str(), Target.c_str(), nullptr};
    pid_t Pid = 0;
    const int Spawned =
        posix_spawnp(&Pid, Program.c_str(), nullptr, nullptr, const_cast<char**>(Argv), environ);
    // posix_spawnp returns the error number itself and does not report through errno.
    if (Spawned != 0) return Spawned;
    int Status = 0;
    // Waiting gives the exit code and also reaps the child, which would otherwise stay as a
    // zombie. It lasts as long as the opener runs, hence the background thread.
    while (waitpid(Pid, &Status, 0) < 0)
        if (errno != EINTR) return errno;
    if (!WIFEXITED(Status)) return EINTR;
    // The opener's exit codes become errno values so that IOErrorRetry can report them like a file
    // error: 2, for example, turns into ENOENT, and a code not listed into EINVAL.
    switch (WEXITSTATUS(Status)) {
    case 0:
        return 0;
    case 2:
        return ENOENT;
    case 3:
    case 4:
        return ENOEXEC; // no program to open it with, or that program failed
    default:
        return EINVAL;
    }
}

void StartOpen(const std::u16string& FileName) {
    // The environment is read here, on the interface thread, which is the one that may
    // change it.
    const std::string Target = SystemName(ExpandVariables(FileName));
    // The null context lets a failure be reported whichever window has closed meanwhile. The
    // program's name is copied into the job here, so the thread does not read the global while the
    // interface thread may change it. Retry starts again from the unexpanded FileName, on the
    // interface thread, so variables are expanded afresh.
    RunInBackground(nullptr, [FileName, Target, Program = ShellOpenProgram]() -> TInterfaceStep {
        const int Code = RunOpener(Program, Target);
        if (Code == 0) return {};
        return [FileName, Code] {
            std::u16string Name = FileName;
            if (IOErrorRetry(Name, std::uint32_t(Code))) StartOpen(FileName);
        };
    });
}

// Runs modally and returns when the window is closed. The labels, layout and buttons belong to
// Dialog, which is on the stack and deletes them on return.
void ShowPropertiesDialog(QWidget* Owner, const std::u16string& FileName) {
    const QFileInfo Info(Q(FileName));
    QDialog Dialog(Owner);
    Dialog.setWindowTitle(QObject::tr("Properties"));
    auto* Layout = new QFormLayout(&Dialog);
    auto Row = [&](const QString& Caption, const QString& Value) {
        auto* Label = new QLabel(Value, &Dialog);
        // The values are the file's own (its name, owner, times) and are never translated.
        MarkTranslated(Label);
        Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Layout->addRow(Caption, Label);
    };
    // A path ending in "/" has no file name part, so the whole path is shown for it.
    Row(QObject::tr("Name"), Info.fileName().isEmpty() ? Info.filePath() : Info.fileName());
    Row(QObject::tr("Folder"), Info.absolutePath());
    if (!Info.exists()) {
        Row(QObject::tr("State"), Q(Translate(u"The file does not exist.")));
    } else {
        Row(QObject::tr("Kind"), Q(Translate(Info.isDir() ? u"Folder" : u"File")));
        if (Info.isFile()) Row(QObject::tr("Size"), QLocale().formattedDataSize(Info.size()));
        Row(QObject::tr("Modified"), QLocale().toString(Info.lastModified(), QLocale::LongFormat));
        Row(QObject::tr("Owner"), Info.owner() + QLatin1Char(':') + Info.group());
        const QFile::Permissions P = Info.permissions();
        QString Mode;
        // Builds the nine characters known from ls, in the order owner, group, others: mode 0644
        // reads "rw-r--r--".
        for (auto [Read, Write, Exec] :
             {std::tuple{QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner},
              std::tuple{QFile::ReadGroup, QFile::WriteGroup, QFile::ExeGroup},
              std::tuple{QFile::ReadOther, QFile::WriteOther, QFile::ExeOther}})
            Mode +=
                QString(P & Read ? "r" : "-") + (P & Write ? "w" : "-") + (P & Exec ? "x" : "-");
        Row(QObject::tr("Permissions"), Mode);
    }
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &Dialog);
    QObject::connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
    Layout->addRow(Buttons);
    Dialog.exec();
}

// Asks the file manager that serves the freedesktop interface for the properties window of
// FileName. Nothing when it shows it; otherwise why not: empty when no file manager serves
// the interface, else the bus's error. Blocks for up to the bus's time-out, so it runs on a
// background thread; the bus connection may be used from any thread.
std::optional<std::u16string> AskFileManagerForProperties(const std::u16string& FileName) {
    static const QString Service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection Bus = QDBusConnection::sessionBus();
    if (!Bus.isConnected()) return std::u16string();
    // The bus itself is asked by plain messages: its interface object belongs to the thread
    // that made the connection.
    auto AskBus = [&Bus](const char* Method, const QVariantList& Args) {
        QDBusMessage Call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(Method));
        Call.setArguments(Args);
        const QDBusMessage Reply = Bus.call(Call, QDBus::Block);
        return Reply.arguments().value(0);
    };
    // It is enough that a file manager already owns the name or that the bus can start one on
    // demand; the second question is asked only when the first is answered no.
    if (!AskBus("NameHasOwner", {Service}).toBool() &&
        !AskBus("ListActivatableNames", {}).toStringList().contains(Service))
        return std::u16string();
    QDBusMessage Call =
        QDBusMessage::createMethodCall(Service, QStringLiteral("/org/freedesktop/FileManager1"),
                                       Service, QStringLiteral("ShowItemProperties"));
    // The method takes a list of URIs, not paths, and a startup id, which is left empty.
    Call << QStringList{QUrl::fromLocalFile(Q(FileName)).toString()} << QString();
    const QDBusMessage Reply = Bus.call(Call, QDBus::Block);
    if (Reply.type() == QDBusMessage::ErrorMessage) return U(Reply.errorMessage());
    return std::nullopt;
}

} // namespace

// The mailbox is created by the first call and belongs to the thread making it, which is why that
// call has to come from the interface thread: the steps run wherever the mailbox lives.
void RunInBackground(QObject* Context, std::function<TInterfaceStep()> Work) {
    // The steps are posted to an object of the interface thread that lives for the whole run,
    // so that a thread finishing late never posts to an object that has gone.
    static QObject* const Mailbox = new QObject;
    // A QPointer is null both for a Context that was never given and for one since deleted. This
    // flag tells them apart: the step runs in the first case and is dropped in the second.
    const bool Guarded = Context != nullptr;
    std::thread([Work = std::move(Work), Guard = QPointer<QObject>(Context), Guarded] {
        TInterfaceStep Step = Work();
        if (!Step) return;
        QMetaObject::invokeMethod(
            Mailbox,
            [Step = std::move(Step), Guard, Guarded] {
                // Tested when the step is about to run, not when it is posted, so a Context
                // deleted while the step waits in the queue is noticed too.
                if (!Guarded || Guard) Step();
            },
            Qt::QueuedConnection);
    }).detach();
}

void ShellOpen(const std::u16string& FileName) {
    MainLogAdd(u"ShellExecute " + FileName + u" ", mlDebug);
    StartOpen(FileName);
}

void ShowProperties(const std::u16string& FileName, QWidget* Owner) {
    std::u16string Name = FileName;
    // Each Retry tests the name again, so the bus is asked only about a name that was found;
    // giving up ends the request.
    while (!QFileInfo::exists(Q(ExpandDir(Name))))
        if (!IOErrorRetry(Name, ENOENT)) return;
    const std::u16string Target = ExpandDir(Name);
    // Asking the session bus may take as long as its time-out when the file manager hangs;
    // our own window, when it must stand in, is shown on the interface thread.
    QPointer<QWidget> Guard = Owner;
    // With Owner as the context the step is dropped when Owner goes first. Without an Owner it
    // still runs and the dialog has no parent.
    RunInBackground(Owner, [Target, Guard]() -> TInterfaceStep {
        const std::optional<std::u16string> Failure = AskFileManagerForProperties(Target);
        if (!Failure) return {};
        return [Target, Guard, Failure] {
            // An empty text only means that no file manager offers the service, which is no fault
            // to log; an error from the bus is logged. The own window appears in both cases.
            if (!Failure->empty()) MainLogAdd(u"ShowItemProperties: " + *Failure, mlWarning);
            ShowPropertiesDialog(Guard, Target);
        };
    });
}

namespace {

// The names of the key codes that are not a digit, a capital letter, a keypad digit or a
// function key.
struct TKeyName {
    int Code;
    const char16_t* Name;
};
// Searched from the start by KeyName, so the order is free, but of two entries with one code only
// the first would be found.
constexpr TKeyName KeyNames[] = {
    {1, u"L. Button"},     {2, u"R. Button"},     {3, u"Cancel"},        {4, u"M.Button"},
    {8, u"BkSp"},          {9, u"Tab"},           {12, u"Clear"},        {13, u"Enter"},
    {16, u"Shift"},        {17, u"Ctrl"},         {18, u"Alt"},          {19, u"Pause"},
    {20, u"Caps Lock"},    {21, u"Kana"},         {23, u"Junja"},        {24, u"Final"},
    {25, u"Hanja"},        {27, u"ESC"},          {28, u"Convert"},      {29, u"Nonconvert"},
    {30, u"Accept"},       {31, u"Mode Change"},  {32, u"Space"},        {33, u"PgUp"},
    {34, u"PgDn"},         {35, u"End"},          {36, u"Home"},         {37, u"Left"},
    {38, u"Up"},           {39, u"Right"},        {40, u"Down"},         {41, u"Select"},
    {42, u"Print"},        {43, u"Execute"},      {44, u"Print Screen"}, {45, u"Ins"},
    {46, u"Del"},          {47, u"Help"},         {91, u"L.Win"},        {92, u"R.Win"},
    {93, u"Apps"},         {106, u"Num *"},       {107, u"Num +"},       {108, u"Separator"},
    {109, u"Num -"},       {110, u"Num ,"},       {111, u"Num /"},       {144, u"Num Lock"},
    {145, u"Scroll Lock"}, {160, u"L. Shift"},    {161, u"R. Shift"},    {162, u"L. Control"},
    {163, u"R. Control"},  {164, u"L. Alt"},      {165, u"R. Alt"},      {170, u"Search"},
    {172, u"WWW"},         {180, u"Mail"},        {186, u";"},           {187, u"="},
    {188, u","},           {189, u"-"},           {190, u"."},           {191, u"/"},
    {192, u"~"},           {219, u"["},           {220, u"\\"},          {221, u"]"},
    {222, u"'"},           {229, u"Process Key"}, {246, u"Attn"},        {247, u"CRSEL"},
    {248, u"EXSEL"},       {249, u"EREOF"},       {250, u"Play"},        {251, u"Zoom"},
    {252, u"Noname"},      {253, u"PA1"},         {254, u"OEM Clear"}};

const char16_t* KeyName(int Code) {
    for (const TKeyName& K : KeyNames)
        if (K.Code == Code) return K.Name;
    return nullptr;
}

// The name of the key; a code without one names the whole short cut.
std::u16string KeyText(int Code, std::uint16_t ShortCut) {
    // A shortcut of modifiers alone gets no key name: 0x4000 reads "Ctrl+".
    if (Code == 0) return {};
    // Only capitals count as letters. The codes of small letters overlap the keypad and function
    // keys below: 97 is "Num 1", not "a".
    if ((Code >= '0' && Code <= '9') || (Code >= 'A' && Code <= 'Z'))
        return std::u16string(1, char16_t(Code));
    if (Code >= 96 && Code <= 105) return u"Num " + std::u16string(1, char16_t(u'0' + Code - 96));
    // Code 112 gives F1 and 135 gives F24.
    if (Code >= 112 && Code <= 135) return u"F" + QString::number(Code - 111).toStdU16String();
    if (const char16_t* Known = KeyName(Code)) return Known;
    // The number includes the modifier bits, and ShortCutToText still puts their names in front:
    // 0x4007 reads "Ctrl+SC: 16391".
    return u"SC: " + QString::number(ShortCut).toStdU16String();
}

} // namespace

std::u16string ShortCutToText(std::uint16_t ShortCut) {
    std::u16string Name = KeyText(ShortCut & 0xFF, ShortCut);
    // Each modifier is put in front of what is there, so they are tested in the reverse of the
    // order shown. 0x6073 has key 115, which is F4, then gains "Ctrl+" and last "Shift+":
    // "Shift+Ctrl+F4".
    if (ShortCut & 0x8000) Name = u"Alt+" + Name;
    if (ShortCut & 0x4000) Name = u"Ctrl+" + Name;
    if (ShortCut & 0x2000) Name = u"Shift+" + Name;
    return Name;
}

bool RunFileDialogModal(QFileDialog& Dialog, QStringList& FileNames) {
    if (Dialog.exec() != QDialog::Accepted) return false;
    FileNames = Dialog.selectedFiles();
    // An accepted dialog without any name counts as cancelled.
    return !FileNames.isEmpty();
}

QStringList DialogNameFilters(std::u16string_view Filter) {
    const QStringList Parts = Q(Filter).split(QLatin1Char('|'));
    QStringList Filters;
    // The parts come in pairs of description and patterns; a last description without patterns is
    // left out.
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        QString Description = Parts[I];
        // Patterns already in the description are cut off and written anew from the second part,
        // with blanks, which Qt expects between patterns: "Daylark Places
        // (*.dlp;*.csv)|*.dlp;*.csv" becomes "Daylark Places (*.dlp *.csv)". Searching from the
        // end keeps earlier parentheses of the description.
        const qsizetype Open = Description.lastIndexOf(QStringLiteral(" ("));
        if (Open >= 0) Description.truncate(Open);
        Filters << Description + QStringLiteral(" (") +
                       QString(Parts[I + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return Filters;
}

// Owner deletes the dialog as its parent; without an Owner that is left to the caller.
QFileDialog* NewFileDialog(QWidget* Owner, bool Save, std::u16string_view Filter) {
    auto* Dialog = new QFileDialog(Owner);
    Dialog->setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Dialog->setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    Dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    Dialog->setNameFilters(DialogNameFilters(Filter.empty() ? AllFilesFilter() : Filter));
    return Dialog;
}

void StartDialogAt(QFileDialog& Dialog, const std::u16string& FileName) {
    const std::u16string Full = ExpandDir(FileName);
    const std::size_t Slash = Full.rfind(u'/');
    // "/home/a/b.txt" splits into "/home/a/" and "b.txt". Without any slash, rfind gives npos and
    // Slash + 1 wraps to 0, so the folder is empty and the whole text is the file name.
    Dialog.setDirectory(Q(ExistingFolder(Full.substr(0, Slash + 1))));
    const std::u16string Name = Full.substr(Slash + 1);
    if (!Name.empty()) Dialog.selectFile(Q(Name));
}

// FileName is changed only after a choice was made, and takes the first name if there are several.
bool ExecuteDialog(QFileDialog& Dialog, std::u16string& FileName, const TRunFileDialog& Run) {
    StartDialogAt(Dialog, FileName);
    QStringList Chosen;
    if (!Run(Dialog, Chosen) || Chosen.isEmpty()) return false;
    FileName = ShortDir(U(Chosen.first()));
    return true;
}

bool SelectFile(std::u16string& FileName, const std::u16string& Title, const std::u16string& Filter,
                bool Save) {
    // The dialogs are children of the main form and are deleted with it; the QPointer then turns
    // null and the next call makes a new one instead of using a dead dialog.
    static QPointer<QFileDialog> Dialogs[2];
    QPointer<QFileDialog>& Dialog = Dialogs[Save ? 1 : 0];
    if (!Dialog) {
        Dialog = NewFileDialog(MainForm(), Save, Filter);
        Dialog->setObjectName(Save ? "SaveDialog" : "OpenDialog");
    }
    // A kept dialog still has the filters and title of its previous use, so both are set on every
    // call.
    Dialog->setNameFilters(DialogNameFilters(Filter.empty() ? AllFilesFilter() : Filter));
    Dialog->setWindowTitle(Q(Title));
    return ExecuteDialog(*Dialog, FileName);
}

bool SelectFolder(std::u16string& Folder, const std::u16string& Caption,
                  const TRunFileDialog& Run) {
    QFileDialog Dialog(MainForm(), Caption.empty() ? QString() : Q(u"Select " + Caption + u"."));
    Dialog.setFileMode(QFileDialog::Directory);
    Dialog.setOption(QFileDialog::ShowDirsOnly);
    // An empty Folder leaves the starting place to Qt.
    if (!Folder.empty()) Dialog.setDirectory(Q(ExistingFolder(Folder)));
    QStringList Chosen;
    if (!Run(Dialog, Chosen) || Chosen.isEmpty()) return false;
    Folder = U(Chosen.first());
    // The root folder already ends in "/" and must not get a second one; "/home/a" becomes
    // "/home/a/".
    if (!Folder.empty() && Folder.back() != u'/') Folder += u'/';
    return true;
}
