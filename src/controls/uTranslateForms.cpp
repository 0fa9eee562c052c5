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
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

constexpr const char* TranslatedMark = "translated";

// True the first time for an object; every later call is false.
bool TakeFirst(QObject* Object) {
    if (Object->property(TranslatedMark).toBool()) return false;
    Object->setProperty(TranslatedMark, true);
    return true;
}

QString T(const QString& Text) {
    return Text.isEmpty() ? Text : Q(Translate(U(Text)));
}

bool Translating() {
    return Dictionary && Dictionary->LanguageIndex >= 0;
}

void TranslateAction(QAction* A) {
    if (!TakeFirst(A)) return;
    // An action's hint follows its text unless it was set apart; only such a hint is
    // translated on its own.
    const QString Hint = A->toolTip();
    A->setText(T(A->text()));
    if (A->toolTip() == Hint) A->setToolTip(T(Hint));
}

void TranslateActions(QWidget* Menu) {
    for (QAction* A : Menu->actions()) {
        if (A->isSeparator()) continue;
        if (QMenu* Sub = A->menu()) {
            TranslateAction(A);
            TranslateMenu(Sub);
        } else
            TranslateAction(A);
    }
}

void TranslateTexts(QObject* Component) {
    if (auto* W = qobject_cast<QWidget*>(Component); W && !W->toolTip().isEmpty())
        W->setToolTip(T(W->toolTip()));
    if (auto* L = dynamic_cast<TDisplayLabel*>(Component))
        L->SetCaption(T(L->Caption()));
    else if (auto* L = qobject_cast<QLabel*>(Component)) {
        if (L->textFormat() != Qt::RichText) L->setText(T(L->text()));
    } else if (auto* B = qobject_cast<TFlatButton*>(Component))
        B->SetCaption(T(B->text()));
    else if (auto* B = qobject_cast<QAbstractButton*>(Component))
        B->setText(T(B->text()));
    else if (auto* G = qobject_cast<QGroupBox*>(Component))
        G->setTitle(T(G->title()));
    else if (auto* C = qobject_cast<QComboBox*>(Component)) {
        // A box the user types in lists the user's own data (the places).
        if (C->isEditable()) return;
        const int Selected = C->currentIndex();
        for (int I = 0; I < C->count(); ++I)
            C->setItemText(I, T(C->itemText(I)));
        C->setCurrentIndex(Selected);
    } else if (auto* V = dynamic_cast<TGridView*>(Component)) {
        for (int I = 0; I < V->ColumnCount(); ++I) {
            const TColumn Column = V->Column(I);
            V->SetColumn(I, Translate(Column.Caption), Column.Width, Column.Alignment,
                         Column.Click, Column.OwnDraw);
        }
    }
}

// Every object below Parent, a window below it as a window of its own.
void TranslateChildren(QObject* Parent) {
    for (QObject* Child : Parent->children()) {
        auto* W = qobject_cast<QWidget*>(Child);
        if (W && W->isWindow() && !qobject_cast<QMenu*>(W))
            TranslateForm(W);
        else
            TranslateComponent(Child);
    }
}

class TFormTranslator : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Show && Watched->isWidgetType()) {
            auto* W = static_cast<QWidget*>(Watched);
            if (qobject_cast<QMenu*>(W))
                TranslateMenu(W);
            else if (W->isWindow())
                TranslateForm(W);
        }
        return false;
    }
};

QPointer<TFormTranslator> FormTranslator;

} // namespace

void TranslateMenu(QWidget* Src) {
    if (!Translating() || !Src) return;
    if (auto* M = qobject_cast<QMenu*>(Src); M && TakeFirst(M)) M->setTitle(T(M->title()));
    TranslateActions(Src);
}

void TranslateComponent(QObject* Component) {
    if (!Translating() || !Component) return;
    if (auto* W = qobject_cast<QWidget*>(Component); W && W->isWindow() && !qobject_cast<QMenu*>(W))
        return TranslateForm(W);
    if (qobject_cast<QMenu*>(Component) || qobject_cast<QMenuBar*>(Component))
        TranslateMenu(static_cast<QWidget*>(Component));
    else if (auto* A = qobject_cast<QAction*>(Component))
        TranslateAction(A);
    else if (TakeFirst(Component))
        TranslateTexts(Component);
    TranslateChildren(Component);
}

void TranslateForm(QWidget* Form) {
    if (!Translating() || !Form) return;
    if (TakeFirst(Form) && Form->objectName() != QLatin1String("fMain")) {
        if (!Form->toolTip().isEmpty()) Form->setToolTip(T(Form->toolTip()));
        Form->setWindowTitle(T(Form->windowTitle()));
    }
    TranslateChildren(Form);
}

void MarkTranslated(QObject* Object) {
    Object->setProperty(TranslatedMark, true);
    for (QObject* Child : Object->findChildren<QObject*>())
        Child->setProperty(TranslatedMark, true);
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
