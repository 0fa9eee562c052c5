// The dialog built from an option table: where its rows go, the marks and hints of what is
// typed, the "<<" buttons and Apply, and what OK and Cancel leave behind.

#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "files/uOptions.h"
#include "windows/ufOptions.h"

#include <QCheckBox>
#include <QtTest>

#include <vector>

namespace {

std::vector<TOption> Checks(int N) {
    return std::vector<TOption>(std::size_t(N), TOption{u"Option", vsCheck, 0, 0, 0, u""});
}

} // namespace

class TestOptions : public QObject {
    Q_OBJECT

  private slots:
    void rowsFillColumnsWithinTheWorkArea() {
        const QSize Frame(8, 30);
        const TOptionsLayout Nine =
            LayOutOptions(Checks(9), QSize(1920, 1080), Frame, 42, 25, 3 * 81);
        QCOMPARE(Nine.Columns, 1);
        QCOMPARE(Nine.Rows, 9);
        QCOMPARE(Nine.ClientWidth, 318);
        QCOMPARE(Nine.ClientHeight, 379);
        // 33 options start in three columns of eleven rows.
        QCOMPARE(LayOutOptions(Checks(33), QSize(1920, 1080), Frame, 42, 25, 243).Columns, 3);
        // Room for ten rows only: a fourth column, as the width allows ...
        const int TenRows = 10 * 32 + 30 + 24 + 25 + 42 + 16;
        const TOptionsLayout Low =
            LayOutOptions(Checks(33), QSize(1920, TenRows), Frame, 42, 25, 243);
        QCOMPARE(Low.Columns, 4);
        QCOMPARE(Low.Rows, 9);
        // ... and no more columns than fit beside each other.
        QCOMPARE(LayOutOptions(Checks(33), QSize(3 * 318 + 16, TenRows), Frame, 42, 25, 243).Columns,
                 3);
    }

    void spacedNames() {
        QCOMPARE(SpacedName(u"StartMenuIcon"), std::u16string(u"Start Menu Icon"));
        QCOMPARE(SpacedName(u"CheckForUpdateDaysPeriod"),
                 std::u16string(u"Check For Update Days Period"));
        QCOMPARE(SpacedName(u"ABC"), std::u16string(u"ABC"));
    }

    // A number out of range is marked and its message is the hint; Apply stores the value the
    // reader gives (the limit) and reports it; the default typed back hides "<<".
    void typingMarksAppliesAndRestoresDefaults() {
        std::vector<TOption> Table = {{u"Days", vsSpin, 14, 0, 365, u""},
                                      {u"Show", vsCheck, 1, 0, 0, u""}};
        std::vector<TParam> Params(2);
        SetDefaultParams(Table, Params);
        std::vector<int> Changed;
        TfOptions Dialog;
        Dialog.Setup("Test", Table, Params, [&Changed](int I) { Changed.push_back(I); }, {});
        Dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Dialog));
        auto* Days = qobject_cast<TEditBox*>(Dialog.Controls[0]);
        QVERIFY(Days);
        QCOMPARE(Days->objectName(), QString("Days"));
        QVERIFY(!Dialog.ButtonApply->isEnabled());
        QVERIFY(!Dialog.DefaultButtons[0]->isVisible());
        Days->setText("400");
        QVERIFY(Days->property("marked").toBool());
        QVERIFY2(Days->toolTip().contains("365"), qPrintable(Days->toolTip()));
        QVERIFY(Dialog.ButtonApply->isEnabled());
        QVERIFY(Dialog.DefaultButtons[0]->isVisible());
        Dialog.ButtonApply->click();
        QCOMPARE(Params[0].Num, 365);
        QCOMPARE(Changed, std::vector<int>{0});
        QVERIFY(!Dialog.ButtonApply->isEnabled());
        Days->setText("14");
        QVERIFY(!Days->property("marked").toBool());
        QVERIFY(Days->toolTip().startsWith("Default: 14 [0..365]"));
        QVERIFY(!Dialog.DefaultButtons[0]->isVisible());
        QVERIFY(Dialog.ButtonApply->isEnabled()); // 14 differs from the applied 365
        Dialog.DefaultButtons[1]->click();        // already the default: nothing changes
        auto* Show = qobject_cast<QCheckBox*>(Dialog.Controls[1]);
        Show->click();
        QVERIFY(Dialog.DefaultButtons[1]->isVisible());
        Dialog.DefaultButtons[1]->click();
        QVERIFY(Show->isChecked());
        // Cancel keeps what Apply stored and reports nothing more.
        Dialog.ButtonCancel->click();
        QCOMPARE(Params[0].Num, 365);
        QCOMPARE(Changed, std::vector<int>{0});
    }

    void okWithoutChangesReportsNothing() {
        std::vector<TOption> Table = {{u"Name", vsString, 0, 0, 0, u"abc"},
                                      {u"Side", vsCombo, 1, 0, 0, u"Left\tRight"}};
        std::vector<TParam> Params(2);
        SetDefaultParams(Table, Params);
        bool Told = false;
        TfOptions Dialog;
        Dialog.Setup("Test", Table, Params, [&Told](int) { Told = true; }, {});
        Dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Dialog));
        QCOMPARE(Dialog.Controls[1]->toolTip(), QString("Default: Right"));
        Dialog.ButtonOk->click();
        QVERIFY(!Told);
        QCOMPARE(Params[1].Num, 1);
    }
};

QTEST_MAIN(TestOptions)
#include "tst_Options.moc"
