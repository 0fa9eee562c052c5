#include "controls/uTranslateForms.h"
#include "graphics/uQtText.h"

#include "controls/uDisplayLabel.h"
#include "controls/uFlatButton.h"
#include "controls/uGridView.h"
#include "files/uDictionary.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <functional>
#include <utility>

namespace {

// Marks an object whose texts are in the chosen language (or are names that stay as they are).
constexpr const char* TranslatedMark = "translated";
// Marks an object whose texts a listing has taken.
constexpr const char* ListedMark = "listed";

// One pass over windows, menus and controls that hands every text to Change and shows what it
// returns. Each object is passed once: the pass marks what it has done with Mark.
class TTextWalk {
  public:
    TTextWalk(const char* Mark, std::function<QString(const QString&)> Change)
        : FMark(Mark), FChange(std::move(Change)) {}

    void Menu(QWidget* Src) {
        if (auto* M = qobject_cast<QMenu*>(Src); M && First(M)) M->setTitle(Text(M->title()));
        for (QAction* A : Src->actions()) {
            if (A->isSeparator()) continue;
            if (QMenu* Sub = A->menu())
                Menu(Sub);
            else
                Action(A);
        }
    }

    void Component(QObject* C) {
        if (auto* W = qobject_cast<QWidget*>(C); W && W->isWindow() && !qobject_cast<QMenu*>(W))
            return Form(W);
        if (ToolkitOwn(C)) return;
        if (qobject_cast<QMenu*>(C) || qobject_cast<QMenuBar*>(C))
            Menu(static_cast<QWidget*>(C));
        else if (auto* A = qobject_cast<QAction*>(C))
            Action(A);
        else if (First(C))
            Texts(C);
        Children(C);
    }

    void Form(QWidget* F) {
        if (ToolkitOwn(F)) return;
        // A pop-up menu is a window of its own too; its texts are its title and items.
        if (qobject_cast<QMenu*>(F)) return Menu(F);
        if (First(F) && F->objectName() != QLatin1String("fMain")) {
            if (!F->toolTip().isEmpty()) F->setToolTip(Text(F->toolTip()));
            F->setWindowTitle(Text(F->windowTitle()));
        }
        Children(F);
    }

  private:
    // The calendar names its months and days by the locale itself, its month menu included,
    // and the toolkit's file dialog shows folder and file names in its boxes: both are left as
    // the toolkit makes them.
    static bool ToolkitOwn(const QObject* Object) {
        for (; Object; Object = Object->parent())
            if (qobject_cast<const QCalendarWidget*>(Object) ||
                qobject_cast<const QFileDialog*>(Object))
                return true;
        return false;
    }

    // True the first time for an object; false later, and for an object kept as it is.
    bool First(QObject* Object) {
        if (Object->property(FMark).toBool() || Object->property(TranslatedMark).toBool())
            return false;
        Object->setProperty(FMark, true);
        return true;
    }

    QString Text(const QString& S) { return S.isEmpty() ? S : FChange(S); }

    void Action(QAction* A) {
        // A submenu's action shows the submenu's title, which Menu passes.
        if (A->menu()) return Menu(A->menu());
        if (!First(A)) return;
        // An action's hint follows its text unless it was set apart; only such a hint is
        // passed on its own.
        const QString Hint = A->toolTip();
        A->setText(Text(A->text()));
        if (A->toolTip() == Hint) A->setToolTip(Text(Hint));
    }

    void Texts(QObject* C) {
        if (auto* W = qobject_cast<QWidget*>(C); W && !W->toolTip().isEmpty())
            W->setToolTip(Text(W->toolTip()));
        if (auto* L = dynamic_cast<TDisplayLabel*>(C))
            L->SetCaption(Text(L->Caption()));
        else if (auto* L = qobject_cast<QLabel*>(C)) {
            if (L->textFormat() == Qt::RichText) return;
            L->setText(Text(L->text()));
            // A label placed by hand grows to show a longer translation; one in a layout is
            // sized by the layout.
            const QWidget* Parent = L->parentWidget();
            const bool InLayout = Parent && Parent->layout() && Parent->layout()->indexOf(L) >= 0;
            if (!InLayout && L->sizeHint().width() > L->width())
                L->resize(L->sizeHint().width(), L->height());
        } else if (auto* B = qobject_cast<TFlatButton*>(C))
            B->SetCaption(Text(B->text()));
        else if (auto* B = qobject_cast<QAbstractButton*>(C))
            B->setText(Text(B->text()));
        else if (auto* G = qobject_cast<QGroupBox*>(C))
            G->setTitle(Text(G->title()));
        else if (auto* Box = qobject_cast<QComboBox*>(C)) {
            // A box the user types in lists the user's own data (the places).
            if (Box->isEditable()) return;
            const int Selected = Box->currentIndex();
            for (int I = 0; I < Box->count(); ++I)
                Box->setItemText(I, Text(Box->itemText(I)));
            Box->setCurrentIndex(Selected);
        } else if (auto* V = dynamic_cast<TGridView*>(C)) {
            for (int I = 0; I < V->ColumnCount(); ++I) {
                const TColumn Column = V->Column(I);
                V->SetColumn(I, U(Text(Q(Column.Caption))), Column.Width, Column.Alignment,
                             Column.Click, Column.OwnDraw);
            }
        }
    }

    // Every object below Parent, a window below it as a window of its own.
    void Children(QObject* Parent) {
        for (QObject* Child : Parent->children())
            Component(Child);
    }

    const char* FMark;
    std::function<QString(const QString&)> FChange;
};

bool Translating() {
    return Dictionary && Dictionary->LanguageIndex >= 0;
}

TTextWalk Translation() {
    return TTextWalk(TranslatedMark, [](const QString& S) { return Q(Translate(U(S))); });
}

class TFormTranslator : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Show && Watched->isWidgetType() && Translating()) {
            if (auto* W = static_cast<QWidget*>(Watched); W->isWindow()) Translation().Form(W);
        }
        return false;
    }
};

QPointer<TFormTranslator> FormTranslator;

} // namespace

void TranslateMenu(QWidget* Src) {
    if (Translating() && Src) Translation().Menu(Src);
}

void TranslateComponent(QObject* Component) {
    if (Translating() && Component) Translation().Component(Component);
}

void TranslateForm(QWidget* Form) {
    if (Translating() && Form) Translation().Form(Form);
}

void MarkTranslated(QObject* Object) {
    Object->setProperty(TranslatedMark, true);
    for (QObject* Child : Object->findChildren<QObject*>())
        Child->setProperty(TranslatedMark, true);
}

QStringList ShownTexts(QWidget* Form) {
    QStringList Texts;
    TTextWalk(ListedMark, [&Texts](const QString& S) {
        Texts << S;
        return S;
    }).Form(Form);
    return Texts;
}

void InstallFormTranslator() {
    if (FormTranslator || !qApp) return;
    FormTranslator = new TFormTranslator(qApp);
    qApp->installEventFilter(FormTranslator);
}

void CreateLanguageMenu(QMenu* Menu) {
    if (!Dictionary || !Menu || Dictionary->AvailableLanguageCount() == 0) return;
    QMenu* Language1 = Menu->addMenu(QObject::tr("Language"));
    Language1->setObjectName("Language1");
    auto* Group = new QActionGroup(Language1);
    for (int Tag = -1; Tag < Dictionary->AvailableLanguageCount(); ++Tag) {
        QString Caption = Tag < 0 ? QStringLiteral("English")
                                  : Q(Dictionary->AvailableLanguages[std::size_t(Tag)]);
        if (Tag == Dictionary->DefaultLanguageIndex)
            Caption += QStringLiteral(" (") + Q(Translate(u"Default")) + QStringLiteral(")");
        QAction* Item = Language1->addAction(Caption);
        // The names of the languages are shown as their files name them.
        MarkTranslated(Item);
        Item->setData(Tag);
        Item->setCheckable(true);
        Item->setChecked(Tag == Dictionary->LanguageIndex);
        Group->addAction(Item);
        QObject::connect(Item, &QAction::triggered, Item, [Item] {
            Item->setChecked(true);
            if (Dictionary) Dictionary->LanguageIndex = Item->data().toInt();
        });
    }
    // A setting read again (the configuration changed outside) checks its item.
    QPointer<QMenu> Guard(Language1);
    Dictionary->OnLanguageRead = [Guard] {
        if (!Guard || !Dictionary) return;
        for (QAction* Item : Guard->actions())
            Item->setChecked(Item->data().toInt() == Dictionary->LanguageIndex);
    };
}
