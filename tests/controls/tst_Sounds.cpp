// Sound events without a sound server: every call returns at once and the log says once why
// nothing is heard; the speaker gains, the global switch, the settings and the dialog.

#include "ControlsTestSupport.h"
#include "controls/uFlatButton.h"
#include "controls/uGridView.h"
#include "controls/uSounds.h"
#include "controls/uWavePlayer.h"
#include "controls/ufSounds.h"
#include "files/uConfigFile.h"
#include "services/uMsg.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A call that does any waiting for the sound server would take seconds; a loaded test
// machine still does these in far less than this.
constexpr qint64 AtOnceMs = 1000;

// Collects log lines in memory so that a test can count them. It installs itself as the main log
// when built and leaves no main log when destroyed, so it must be a local that lives as long as
// the calls it watches.
class TLineRecorder : public TLogger {
  public:
    TLineRecorder() : TLogger(mlDebug) { SetMainLog(this); }
    ~TLineRecorder() override { SetMainLog(nullptr); }
    // Passes the line on to the dated overload with a time of 0, so Lines is filled in one place
    // whichever overload the caller uses.
    void Add(const std::u16string& Line, TMessageLevel Level) override { Add(0, Line, Level); }
    void Add(TDateTime, const std::u16string& Line, TMessageLevel) override {
        Lines.push_back(Line);
    }
    // Matches only the start of a line, so a test can count a message without knowing the reason
    // that follows its fixed prefix.
    int Count(std::u16string_view Start) const {
        return int(std::count_if(Lines.begin(), Lines.end(),
                                 [Start](const std::u16string& L) { return L.starts_with(Start); }));
    }
    std::vector<std::u16string> Lines;
};

// A presenter that answers nothing and shows nothing.
class TSilentPresenter : public TMessagePresenter {
  public:
    int Present(const TMessage&) override { return -1; }
};

// The program's configuration for one test; the sounds let go of it before it goes.
class TScopedIni {
  public:
    // Ini is built before the body runs, so MainIni never points to an unfinished object.
    explicit TScopedIni(const std::u16string& Name) : Ini(Name) { MainIni = &Ini; }
    ~TScopedIni() {
        // FreeSounds comes first, while MainIni and Ini are both still valid. Ini itself is
        // destroyed only after this body ends.
        FreeSounds();
        MainIni = nullptr;
    }
    TConfigFile Ini;
};

// A mono 16-bit wave of a few frames.
void WriteWave(const std::u16string& Name, std::uint32_t Frames = 800) {
    // At 8000 frames a second the default 800 frames last 100 ms.
    TWave W(1, 16, 8000);
    W.SetSampleCount(Frames);
    QVERIFY(W.WriteToFile(Name));
}

// Gives the milliseconds spent inside the call itself. Work that the call hands to another thread
// is not counted, which is what the "at once" checks need.
template <class T> qint64 Took(T Call) {
    QElapsedTimer Clock;
    Clock.start();
    Call();
    return Clock.elapsed();
}

// A socket that takes connections and never says a word: a sound server that hangs.
class TSilentServer {
  public:
    explicit TSilentServer(const std::string& Path) {
        // Nothing ever calls accept: the system completes a connection from the listen queue, so a
        // client connects successfully and then waits for a reply that does not come.
        Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        // Address starts zeroed and one byte is held back from the copy, so the path always ends
        // in a null character.
        std::strncpy(Address.sun_path, Path.c_str(), sizeof Address.sun_path - 1);
        // A constructor has no result to return, so success is kept in Bound and the test checks
        // it before relying on the server.
        Bound = ::bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0 &&
                ::listen(Fd, 8) == 0;
    }
    ~TSilentServer() { ::close(Fd); }
    int Fd;
    bool Bound;
};

} // namespace

// Qt Test runs init and cleanup around every test function and every data row, so each starts with
// freshly registered events. The folder and the environment variables are shared by the whole run,
// and a test that changes one has to put it back.
class TestSounds : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir Dir;
    std::u16string File(const char* Name) const { return (Dir.path() + "/" + Name).toStdU16String(); }

  private slots:
    void initTestCase() {
        // Whatever the machine has, these tests run against a server that is not there.
        qputenv("PULSE_SERVER", ("unix:" + Dir.path() + "/no-server").toUtf8());
        // Nothing creates the share folder, so a lookup through these two variables finds none of
        // the machine's own data.
        qputenv("XDG_DATA_HOME", (Dir.path() + "/share").toUtf8());
        qputenv("XDG_DATA_DIRS", (Dir.path() + "/share").toUtf8());
    }

    void init() {
        // Starting from an empty list fixes the indexes: BDown is 0 and BUp is 1, which the tests
        // use directly. An event added later takes its index from the result of AddSounds.
        FreeSounds();
        // The buttons' events, as the program starts with them.
        QCOMPARE(AddSounds({u"BDown", u"BUp"}, true), 0);
        // This is a global switch that one test turns off, so it is set again before each test.
        SoundsEnabled = true;
    }

    void cleanup() { FreeSounds(); }

    void withoutServerEveryCallReturnsAtOnce() {
        TLineRecorder Log;
        WriteWave(File("a.wav"));
        const int Event = AddSounds({u"Test"}, false);
        Sounds()[std::size_t(Event)].FileName = File("a.wav");
        TSilentPresenter Silent;
        TScopedPresenter Scope(Silent);
        for (int Round = 0; Round < 3; ++Round) {
            QVERIFY(Took([&] { PlayRegisteredSound(Event, 10, 100); }) < AtOnceMs);
            QVERIFY(Took([&] { PlaySoundFile(File("a.wav")); }) < AtOnceMs);
            QVERIFY(Took([] { PlayWinSound(u"SystemHand"); }) < AtOnceMs);
            QVERIFY(Took([] { PlayMessageSound(mlError); }) < AtOnceMs);
            QVERIFY(Took([] { StopSound(); }) < AtOnceMs);
        }
        // A stop cancels a sound the player has not started yet, so one more is played.
        QVERIFY(Took([&] { PlayRegisteredSound(Event, 10, 100); }) < AtOnceMs);
        // The reason is logged some time after the call has returned, hence the wait of up to ten
        // seconds instead of a plain comparison.
        QTRY_COMPARE_WITH_TIMEOUT(Log.Count(u"Sounds are silent: "), 1, 10000);
        QVERIFY(Took([&] { PlayRegisteredSound(Event, 10, 100); }) < AtOnceMs);
        // Gives a second report time to arrive; without the pause the count could still be 1
        // merely because it was read too early.
        QTest::qWait(200);
        QCOMPARE(Log.Count(u"Sounds are silent: "), 1);
        QVERIFY(Took([] { FreeSounds(); }) < AtOnceMs);
    }

    void serverThatNeverAnswersHoldsNothingUp() {
        const std::string Path = (Dir.path() + "/mute-server").toStdString();
        TSilentServer Server(Path);
        QVERIFY(Server.Bound);
        // Replaces the address of the absent server for this test only. The last line puts it
        // back, since the later tests expect no server.
        qputenv("PULSE_SERVER", ("unix:" + Path).c_str());
        WriteWave(File("b.wav"));
        QVERIFY(Took([&] { PlaySoundFile(File("b.wav")); }) < AtOnceMs);
        QVERIFY(Took([&] { PlaySoundFile(File("b.wav")); }) < AtOnceMs);
        QVERIFY(Took([] { StopSound(); }) < AtOnceMs);
        // The player's thread may still be waiting for the server; the end does not wait.
        QVERIFY(Took([] { FreeSounds(); }) < 2 * AtOnceMs);
        qputenv("PULSE_SERVER", ("unix:" + Dir.path() + "/no-server").toUtf8());
    }

    void missingLibraryIsReportedOnce() {
        // The report may come from the player's thread while the test reads the list, so both
        // sides take this lock.
        std::mutex Lock;
        std::vector<std::u16string> Reports;
        WriteWave(File("c.wav"));
        auto Wave = std::make_shared<TWave>();
        QVERIFY(Wave->ReadFromFile(File("c.wav")));
        {
            // Lock and Reports are declared outside this block because the callback refers to them
            // and they must outlive the player.
            TWavePlayer Player(
                [&](const std::u16string& Reason) {
                    std::lock_guard L(Lock);
                    Reports.push_back(Reason);
                },
                "libdaylark-no-such-sound-library.so");
            Player.Play(Wave);
            Player.Play(Wave);
            // The lambda is evaluated again at each try and releases the lock in between, so the
            // callback can get in to add its report.
            QTRY_VERIFY([&] {
                std::lock_guard L(Lock);
                return !Reports.empty();
            }());
            // A play after the failure is known must stay quiet too: three plays in all, one
            // report.
            Player.Play(Wave);
            QTest::qWait(100);
        }
        QCOMPARE(Reports.size(), std::size_t(1));
        QVERIFY(QString::fromStdU16String(Reports[0]).contains("libdaylark-no-such-sound-library.so"));
    }

    // A gain of 65536 is full volume. The left gain is (Width - X) * 65536 / Width and the right
    // one X * 65536 / Width, both rounded down: X = 1 of 3 gives 43690 and 21845, which add up to
    // 65535. An X outside the area counts as its nearer edge, and a width of 0 gives both sides
    // full volume.
    void panGains_data() {
        QTest::addColumn<int>("X");
        QTest::addColumn<int>("Width");
        QTest::addColumn<uint>("ExpectedLeft");
        QTest::addColumn<uint>("ExpectedRight");
        QTest::newRow("left edge") << 0 << 1919 << 65536u << 0u;
        QTest::newRow("right edge") << 1919 << 1919 << 0u << 65536u;
        QTest::newRow("middle") << 960 << 1920 << 32768u << 32768u;
        QTest::newRow("a third, rounded down") << 1 << 3 << 43690u << 21845u;
        QTest::newRow("left of the area") << -50 << 1000 << 65536u << 0u;
        QTest::newRow("right of the area") << 1200 << 1000 << 0u << 65536u;
        QTest::newRow("no width") << 5 << 0 << 65536u << 65536u;
    }

    void panGains() {
        QFETCH(int, X);
        QFETCH(int, Width);
        QFETCH(uint, ExpectedLeft);
        QFETCH(uint, ExpectedRight);
        std::uint32_t Left = 0, Right = 0;
        PanGains(X, Width, Left, Right);
        QCOMPARE(uint(Left), ExpectedLeft);
        QCOMPARE(uint(Right), ExpectedRight);
    }

    void switchedOffNothingPlaysAndNothingIsRegistered() {
        TScopedIni Scope(File("off.ini"));
        TConfigFile& Ini = Scope.Ini;
        WriteWave(File("d.wav"));
        const int Event = AddSounds({u"Test"}, false);
        Sounds()[std::size_t(Event)].FileName = File("d.wav");
        SoundsEnabled = false;
        PlayRegisteredSound(Event, 0, 100);
        // Wave serves as the trace of a play: still null means the call stopped before loading the
        // file.
        QVERIFY(!Sounds()[std::size_t(Event)].Wave);
        Ini.RWData(true);
        QVERIFY(!Ini.SectionExists(u"Sounds"));
        SoundsEnabled = true;
        PlayRegisteredSound(Event, 0, 100);
        QVERIFY(Sounds()[std::size_t(Event)].Wave);
        // The same write now produces the section, because the play with sounds on has registered
        // the settings.
        Ini.RWData(true);
        QVERIFY(Ini.SectionExists(u"Sounds"));
    }

    void eventKeysAreReadAlwaysAndWrittenAfterAChange() {
        TScopedIni Scope(File("keys.ini"));
        TConfigFile& Ini = Scope.Ini;
        // The values have to be in place before RegisterSoundSettings, which reads them at once
        // into the events and into Music.
        Ini.WriteString(u"Sounds", u"BUp", u"Sounds/Other.wav");
        Ini.WriteString(u"Sounds", u"BUp Enabled", u"1");
        Ini.WriteString(u"Sounds", u"Music", u"0");
        RegisterSoundSettings();
        QCOMPARE(Sounds()[1].FileName, u"Sounds/Other.wav");
        QVERIFY(Sounds()[1].Enabled);
        QVERIFY(!Music);
        // Removes the values written above, so whatever is found afterwards must come from the
        // next write.
        Ini.DeleteSection(u"Sounds");
        Ini.RWData(true);
        QVERIFY(Ini.ValueExists(u"Sounds", u"Enabled"));
        QVERIFY(!Ini.ValueExists(u"Sounds", u"BDown"));
        // Until this call a write stores the general keys such as Enabled but not the keys of the
        // single events.
        SoundSettingsChanged();
        Ini.RWData(true);
        // The default "-" is no possible stored value here, so a missing key cannot pass for a
        // correct one.
        QCOMPARE(Ini.ReadString(u"Sounds", u"BDown", u"-"), u"Sounds/BDown.wav");
        QCOMPARE(Ini.ReadString(u"Sounds", u"BUp Enabled", u"-"), u"1");
        // Music is a global that init does not reset, and the configuration above turned it off.
        Music = true;
    }

    void dialogEditsACopyThatApplyHandsBack() {
        WriteWave(File("e.wav"), 12345);
        // Set before the dialog is built, since the dialog works on its own copy of the events.
        Sounds()[1].FileName = File("e.wav");
        TfSounds Dialog(nullptr);
        Dialog.resize(520, 200);
        Dialog.show();
        TGridView& View = *Dialog.ViewSounds;
        QCOMPARE(View.RowCount(), 2);
        // Asks the grid's data callback for the text directly, so the checks do not depend on
        // painting. Column 0 is the event, 1 whether it is enabled and 2 its file.
        auto Cell = [&View](int Column, int Row) {
            std::u16string Text;
            View.OnGetData(View, Text, Column, Row, TRect{});
            return Text;
        };
        QCOMPARE(Cell(0, 0), u"BDown");
        QCOMPARE(Cell(1, 0), u"No");
        QCOMPARE(Cell(2, 1), File("e.wav"));
        // 12345 frames at 8000 a second last 1543.125 ms, kept as whole milliseconds.
        QCOMPARE(Dialog.Copy()[1].Length, 1543u);
        QVERIFY(!Dialog.Copy()[0].Exists); // no Sounds folder beside the test
        // Both rows are selected, and the commands below act on the whole selection, not just on
        // the current row.
        View.SelectRow(0);
        View.SelectRow(1);
        Dialog.SetEnabled(true);
        QCOMPARE(Cell(1, 1), u"Yes");
        Dialog.SetBeep();
        QCOMPARE(Cell(2, 0), u"");
        QVERIFY(Dialog.Copy()[0].Exists);
        View.SetActualRow(1);
        // Emitted by hand so that the menu items are brought up to date for the current row
        // without opening the menu.
        emit Dialog.PopupMenu->aboutToShow();
        QVERIFY(Dialog.Enable1->isEnabled() && Dialog.Enable1->isChecked());
        QVERIFY(!Dialog.Disable1->isChecked());
        // Nothing reaches the events before Apply.
        QVERIFY(!Sounds()[0].Enabled);
        QCOMPARE(Sounds()[1].FileName, File("e.wav"));
        Dialog.Apply();
        QVERIFY(Sounds()[0].Enabled && Sounds()[1].Enabled);
        QCOMPARE(Sounds()[1].FileName, u"");
        Dialog.SetDefault();
        QCOMPARE(Cell(2, 1), u"Sounds/BUp.wav");
        // Saves a picture of the dialog to the file named by the variable; an ordinary run skips
        // this.
        if (qEnvironmentVariableIsSet("DAYLARK_SHOT")) Dialog.grab().save(qEnvironmentVariable("DAYLARK_SHOT"));
    }

    void aClickSoundsAndSettingDownFromCodeDoesNot() {
        TSilentPresenter Silent;
        TScopedPresenter Scope(Silent);
        // Events start disabled, so without this the silence checked below would prove nothing.
        for (TSound& S : Sounds())
            S.Enabled = true;
        TFlatButton Button("Go");
        Button.show();
        // A window that is not yet exposed is not painted, and the repaints below must really take
        // place.
        QVERIFY(QTest::qWaitForWindowExposed(&Button));
        Button.SetDown(true);
        Button.repaint();
        QCoreApplication::processEvents();
        QVERIFY(!Sounds()[0].Wave && !Sounds()[1].Wave);
        // Back up, so that the mouse press is a real change of state. The check after the press
        // also shows that this call played no BUp.
        Button.SetDown(false);
        QTest::mousePress(&Button, Qt::LeftButton);
        Button.repaint();
        // The press plays BDown alone; BUp has to wait for the release.
        QTRY_VERIFY(Sounds()[0].Wave != nullptr);
        QVERIFY(!Sounds()[1].Wave);
        QTest::mouseRelease(&Button, Qt::LeftButton);
        Button.repaint();
        QTRY_VERIFY(Sounds()[1].Wave != nullptr);
    }
};

QTEST_MAIN(TestSounds)
#include "tst_Sounds.moc"
