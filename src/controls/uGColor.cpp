/*
 * Lets the user choose a colour by channel values, colour strips, swatches, a system colour menu
 * or a typed number. The choice is held in three forms that must agree: FNowColor as chosen,
 * NowRGB resolved to plain red, green and blue, and NowHLS. Each input changes these first and
 * then calls Refresh, which redraws the controls from them and passes the colour to OnApply if
 * there is one. GetColor reuses a single dialog, which Prepare loads with the caller's colours,
 * and runs it either modally or as a modeless window that reports through the callback.
 */
#include "controls/uGColor.h"

#include "controls/uDialogButtons.h"
#include "controls/uMenus.h"
#include "graphics/uQtText.h"

#include "controls/uConfigControls.h"
#include "controls/uDisplayLabel.h"
#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "controls/uImageView.h"
#include "controls/uTranslateForms.h"
#include "files/uConfigFile.h"
#include "files/uDictionary.h"
#include "graphics/GraphArith.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <algorithm>

namespace {

// Becomes null by itself when the dialog is destroyed along with its owner, so GetColor then makes
// a new one.
QPointer<TfGColor> TheDialog;

// The first three values are also the byte positions of the channels in a TColor, and all six
// index Edits, Images and the caption tables. Tests such as Channel <= chB rely on this order.
enum TChannel { chR, chG, chB, chH, chL, chS };

// The position is the system colour's number, the low part of 0xFF000000 + index, so the order
// must not change. Entry 15 is BtnFace, which makes 0xFF00000F read as clBtnFace.
constexpr std::array<std::u16string_view, 25> SystemColorNames = {
    u"ScrollBar",    u"Background",  u"ActiveCaption", u"InactiveCaption",
    u"Menu",         u"Window",      u"WindowFrame",   u"MenuText",
    u"WindowText",   u"CaptionText", u"ActiveBorder",  u"InactiveBorder",
    u"AppWorkSpace", u"Highlight",   u"HighlightText", u"BtnFace",
    u"BtnShadow",    u"GrayText",    u"BtnText",       u"InactiveCaptionText",
    u"BtnHighlight", u"3DDkShadow",  u"3DLight",       u"InfoText",
    u"InfoBk"};

struct TNamedColor {
    TColor Color;
    std::u16string_view Name;
};
constexpr TNamedColor NamedColors[] = {
    {clBlack, u"clBlack"}, {clMaroon, u"clMaroon"},   {clGreen, u"clGreen"},
    {clOlive, u"clOlive"}, {clNavy, u"clNavy"},       {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},   {clGray, u"clGray"},       {clSilver, u"clSilver"},
    {clRed, u"clRed"},     {clLime, u"clLime"},       {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},   {clFuchsia, u"clFuchsia"}, {clAqua, u"clAqua"},
    {clWhite, u"clWhite"}};

// Red is in the lowest byte, so 0x0000FF is pure red and 0xFF0000 pure blue.
int Red(TColor C) {
    return int(C & 0xFF);
}
int Green(TColor C) {
    return int((C >> 8) & 0xFF);
}
int Blue(TColor C) {
    return int((C >> 16) & 0xFF);
}
// Replaces one byte and keeps the others: channel 1 of 0x102030 set to 255 gives 0x10FF30. Channel
// must be 0 to 2 and Value 0 to 255, as a larger value would spill into the next byte.
TColor WithChannel(TColor C, int Channel, int Value) {
    const int Shift = 8 * Channel;
    return (C & ~(TColor(0xFF) << Shift)) | (TColor(Value) << Shift);
}

QIcon SwatchIcon(TColor Color) {
    QPixmap Pixmap(16, 16);
    // clNone has no colour to paint, so the window colour stands in for it.
    const TColor Fill = Color == clNone ? ColorToRGB(clWindow) : Color;
    Pixmap.fill(ToQColor(Fill));
    QPainter P(&Pixmap);
    P.setPen(ToQColor(ContrastColor(ColorToRGB(Fill))));
    P.drawRect(0, 0, 15, 15);
    return QIcon(Pixmap);
}

// The 2-pixel outline that marks the swatch of the current colour.
class TShapeBorder : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter P(this);
        P.setPen(ToQColor(clHighlight));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the
        // width less 1 here and less 3 for the inner one.
        P.drawRect(0, 0, width() - 1, height() - 1);
        P.drawRect(1, 1, width() - 3, height() - 3);
    }
};

} // namespace

// Prefers a name over a number: first clNone, then the fixed colours, then the system colours, and
// last eight hexadecimal digits, so that 0x102030 gives "$00102030". TextToColor reads each of
// these forms back.
std::u16string ColorToText(TColor Color) {
    if (Color == clNone) return u"clNone";
    for (const TNamedColor& N : NamedColors)
        if (N.Color == Color) return std::u16string(N.Name);
    if ((Color & 0xFF000000) == 0xFF000000 && (Color & 0xFFFFFF) < SystemColorNames.size())
        return u"cl" + std::u16string(SystemColorNames[Color & 0xFFFFFF]);
    return U(QString("$%1").arg(Color, 8, 16, QChar('0')).toUpper());
}

// Tries the names first and then a number, hexadecimal after "$" or "0x" and otherwise decimal.
// Color is left as it was when the text cannot be read.
bool TextToColor(std::u16string_view Text, TColor& Color) {
    const QString T = Q(std::u16string(Text)).trimmed();
    const std::u16string Name = U(T);
    if (Name == u"clNone") return Color = clNone, true;
    for (const TNamedColor& N : NamedColors)
        if (QString::compare(Q(std::u16string(N.Name)), T, Qt::CaseInsensitive) == 0)
            return Color = N.Color, true;
    for (std::size_t I = 0; I < SystemColorNames.size(); ++I)
        if (QString::compare("cl" + Q(std::u16string(SystemColorNames[I])), T,
                             Qt::CaseInsensitive) == 0)
            return Color = 0xFF000000u + TColor(I), true;
    bool Ok = false;
    const qlonglong V = T.startsWith('$')    ? T.mid(1).toLongLong(&Ok, 16)
                        : T.startsWith("0x") ? T.mid(2).toLongLong(&Ok, 16)
                                             : T.toLongLong(&Ok, 10);
    // Both signed and unsigned 32-bit notations are accepted; a negative number wraps to the same
    // bits, so -16777201 is 0xFF00000F, the colour clBtnFace.
    if (!Ok || V < INT32_MIN || V > qlonglong(UINT32_MAX)) return false;
    Color = TColor(std::uint32_t(V));
    return true;
}

// Builds the controls row by row, with lambdas that carry the channel or swatch number to the
// shared handlers. The combo boxes are filled and set before their signals are connected, so that
// filling them does not run Refresh on a half-built dialog.
TfGColor::TfGColor(QWidget* Owner) : TBaseForm(Owner, "fGColor") {
    setFixedSize(489, 314);
    SetCaption("Enter color");
    static const char* const Captions[6] = {"&Red", "&Green",     "&Blue",
                                            "&Hue", "&Lightness", "&Saturation"};
    static const char* const Names[6] = {"R", "G", "B", "H", "L", "S"};
    PopupMenu1 = new QMenu(this);
    // Runs one step past the table: the extra last entry is None.
    for (int I = 0; I <= int(SystemColorNames.size()); ++I) {
        const bool None = I == int(SystemColorNames.size());
        const TColor C = None ? clNone : 0xFF000000u + TColor(I);
        QAction* A = PopupMenu1->addAction(
            SwatchIcon(C), Q(std::u16string(None ? u"None" : SystemColorNames[std::size_t(I)])));
        connect(A, &QAction::triggered, this, [this, C] { SelectColor(C); });
    }
    MenuOwnerDraw(PopupMenu1);
    auto WithPopup = [this](QWidget* W) {
        W->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(W, &QWidget::customContextMenuRequested, this,
                [this, W](const QPoint& P) { PopupMenu1->popup(W->mapToGlobal(P)); });
    };
    for (int Ch = 0; Ch < 6; ++Ch) {
        // Red, green and blue stand at 8, 30 and 52, the other three at 96, 118 and 140. The gap
        // at 74 is the row of the RGB box.
        const int Y = Ch < 3 ? 8 + Ch * 22 : 30 + Ch * 22;
        auto* L = new TDisplayLabel(this);
        L->setObjectName(QString("Label") + Names[Ch]);
        L->setGeometry(8, Y, 70, 18);
        L->SetCaption(Captions[Ch]);
        if (Ch < 3) {
            const TColor Pure = WithChannel(0, Ch, 255);
            const TColor Back = MixColors(clBtnFace, Pure);
            L->SetColor(Back);
            L->SetFontColor(ContrastColor(Back));
        } else {
            L->SetFontShadow(1);
        }
        Labels[Ch] = L;
        auto* E = new TEditBox(this);
        E->setObjectName(QString("Edit") + Names[Ch]);
        E->setGeometry(82, Y, 52, 18);
        L->SetFocusControl(E);
        Edits[Ch] = E;
        // textEdited comes only from the user's typing, unlike textChanged, which setText would
        // raise as well.
        connect(E, &QLineEdit::textEdited, this, [this, Ch] { EditChange(Ch); });
        auto* V = new TImageView(this);
        V->setObjectName(QString("Image") + Names[Ch]);
        // A width of 256 gives the colour channels one pixel per value; 306 gives the 1530 hues
        // five to a pixel.
        V->setGeometry(138, Y + 1, Ch < 3 ? 256 : 306, 16);
        V->SetDisplayMode(dmCustom);
        V->OnFill = [this, Ch](QObject*) { FillImage(Ch); };
        V->OnMouseDown = [this, Ch](QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int X,
                                    int) {
            if (Button == Qt::LeftButton) ImagePick(Ch, X);
        };
        V->OnMouseMove = [this, Ch, V](QObject*, Qt::KeyboardModifiers, int X, int) {
            // While dragging, the strip follows the pointer only as long as it is over the strip.
            if (QApplication::mouseButtons() & Qt::LeftButton && V->underMouse()) ImagePick(Ch, X);
        };
        Images[Ch] = V;
        if (Ch < 3) {
            auto* B = new TFlatButton("&Invert", this);
            B->setObjectName(QString("Button") + Names[Ch]);
            B->setGeometry(400, Y, 60, 18);
            connect(B, &QPushButton::clicked, this, [this, Ch] { InvertChannel(Ch); });
            InvertButtons[Ch] = B;
        }
    }
    auto* LabelRGB = new QLabel("RGB", this);
    LabelRGB->setGeometry(8, 74, 70, 18);
    EditRGBA = new TEditBox(this);
    EditRGBA->setObjectName("EditRGBA");
    EditRGBA->setGeometry(82, 74, 110, 18);
    connect(EditRGBA, &QLineEdit::textEdited, this, &TfGColor::EditRGBAChange);

    // The 36 swatches in their frame, the current one outlined.
    auto* BevelBasicColors = new QFrame(this);
    BevelBasicColors->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    BevelBasicColors->setGeometry(8, 164, 252, 82);
    ShapeBorder = new TShapeBorder(BevelBasicColors);
    ShapeBorder->setGeometry(0, 0, 20, 20);
    for (int I = 0; I < 36; ++I) {
        auto* S = new TDisplayLabel(BevelBasicColors);
        S->setObjectName(QString("Swatch%1").arg(I));
        S->SetBevelOuter(bvNone);
        S->SetBorderStyle(bsSingle);
        // Two rows of twelve, then a third row set a little apart: swatch 24 is at 24 * 20 - 472 =
        // 8, again the left edge.
        const int X = I < 24 ? (I % 12) * 20 + 8 : I * 20 - 472;
        const int Y = I < 24 ? (I / 12) * 20 + 8 : 56;
        S->setGeometry(X, Y, 16, 16);
        S->SetColor(BasicColor(I));
        connect(S, &TDisplayLabel::clicked, this, [this, I] { SelectColor(BasicColor(I)); });
        WithPopup(S);
        Swatches[std::size_t(I)] = S;
    }

    auto Panel = [&](const char* Caption, const char* Name, int Y) {
        auto* L = new QLabel(Caption, this);
        L->setGeometry(270, Y, 70, 20);
        auto* P = new TDisplayLabel(this);
        P->setObjectName(Name);
        P->setGeometry(342, Y, 139, 20);
        P->SetAlignment(taCenter);
        WithPopup(P);
        L->setBuddy(P);
        return P;
    };
    PanelDefaultColor = Panel("&Default", "PanelDefaultColor", 164);
    PanelPrevious = Panel("&Previous", "PanelPrevious", 186);
    PanelCurrent = Panel("C&urrent", "PanelCurrent", 208);
    PanelNowBitColor = Panel("R&educed", "PanelNowBitColor", 230);
    // Narrowed to make room for the bit depth box on its left; it still ends at 481 like the
    // panels above.
    PanelNowBitColor->setGeometry(412, 230, 69, 20);
    ComboBoxBitDepth = new QComboBox(this);
    ComboBoxBitDepth->setObjectName("ComboBoxBitDepth");
    ComboBoxBitDepth->setGeometry(342, 230, 66, 20);
    for (int Bits : {1, 4, 15, 18, 24, 32})
        ComboBoxBitDepth->addItem(QString("%1 bit").arg(Bits), Bits);
    ComboBoxBitDepth->setCurrentIndex(5);
    auto* LabelFormat = new QLabel("&Format", this);
    LabelFormat->setGeometry(270, 252, 70, 20);
    ComboBoxNF = new QComboBox(this);
    ComboBoxNF->setObjectName("ComboBoxNF");
    ComboBoxNF->setGeometry(342, 252, 139, 20);
    ComboBoxNF->addItems({"Decadic", "Hexadecimal"});
    LabelFormat->setBuddy(ComboBoxNF);
    connect(PanelDefaultColor, &TDisplayLabel::clicked, this, [this] { SelectColor(DefColor); });
    connect(PanelPrevious, &TDisplayLabel::clicked, this, [this] { SelectColor(CurColor); });
    connect(PanelNowBitColor, &TDisplayLabel::clicked, this,
            [this] { SelectColor(ReduceColor(NowRGB, BitDepth())); });
    connect(ComboBoxBitDepth, &QComboBox::currentIndexChanged, this, [this] { Refresh(nullptr); });
    connect(ComboBoxNF, &QComboBox::currentIndexChanged, this, [this] { Refresh(nullptr); });

    // A dialog that applies as it goes applies the chosen colour on OK and gives the owner
    // its starting colour back on Cancel.
    const TDialogButtons OkCancel = AddOkCancel(
        this,
        [this] {
            if (OnApply) OnApply(FNowColor);
        },
        [this] {
            // Nothing needs giving back when the colour is still the starting one.
            if (OnApply && FNowColor != CurColor) OnApply(CurColor);
        });
    ButtonOk = OkCancel.Ok;
    ButtonCancel = OkCancel.Cancel;
    ButtonApply = new TFlatButton("&Apply", this);
    ButtonApply->setObjectName("ButtonApply");
    ButtonApply->hide();
    PlaceBottomRow(this, {ButtonApply, ButtonCancel, ButtonOk});
    SetBackground(baGradient);
    // Comes after all controls are made: a restored choice that changes a combo box's index runs
    // Refresh, which uses the panels, edits, strips and swatches.
    RWOptions(false);
    // Translated once when made; the caption of each choice is translated as it is set.
    TranslateForm(this);
}

void TfGColor::RWOptions(bool Save) {
    // Without a configuration file the boxes keep their built-in choices and nothing is stored.
    if (!MainIni) return;
    RWComboBox(*MainIni, u"ColorDialog", *ComboBoxBitDepth, Save);
    RWComboBox(*MainIni, u"ColorDialog", *ComboBoxNF, Save);
}

void TfGColor::hideEvent(QHideEvent* Event) {
    // Saved on hiding, so the choices are kept whichever way the dialog is closed.
    RWOptions(true);
    TBaseForm::hideEvent(Event);
}

int TfGColor::BitDepth() const {
    // The number of bits is the item's data, so the item's text can change without affecting it.
    return ComboBoxBitDepth->currentData().toInt();
}

// Sets all three forms of the colour together. FNowColor keeps a system colour or clNone as it was
// given, so the caller gets that same value back, while NowRGB holds what it looks like now for
// the strips and the channel boxes.
void TfGColor::SetNowColor(TColor Color) {
    FNowColor = Color;
    NowRGB = ColorToRGB(Color) & 0xFFFFFF;
    NowHLS = RGBToHLS(NowRGB);
}

void TfGColor::SelectColor(TColor Color) {
    SetNowColor(Color);
    Refresh(nullptr);
}

void TfGColor::ShowPanel(TDisplayLabel* Panel, TColor Color) {
    Panel->SetColor(Color);
    // clNone gives no colour to contrast with, so its text takes the normal window text colour.
    Panel->SetFontColor(Color == clNone ? clWindowText : ContrastColor(ColorToRGB(Color)));
    Panel->SetCaption(Q(ColorToText(Color)));
}

// Brings every control into line with the current colour. Typing is the box the user is writing
// in, or null; its text is left alone, because rewriting it would move the cursor and replace a
// half-typed number.
void TfGColor::Refresh(const TEditBox* Typing) {
    ShowPanel(PanelCurrent, FNowColor);
    ShowPanel(PanelNowBitColor, ReduceColor(NowRGB, BitDepth()));
    for (TImageView* V : Images)
        V->Invalidate();
    ShapeBorder->hide();
    for (int I = 0; I < 36; ++I)
        if (BasicColor(I) == FNowColor) {
            const QRect G = Swatches[std::size_t(I)]->geometry();
            // Two pixels more on each side make the 16-pixel swatch a 20-pixel outline, so the
            // frame lies around the colour and not over it.
            ShapeBorder->setGeometry(G.adjusted(-2, -2, 2, 2));
            ShapeBorder->show();
            ShapeBorder->raise();
            break;
        }
    const bool Hex = ComboBoxNF->currentIndex() == 1;
    // The sign goes before the "$": 255 gives "$FF" and a hue of -1 gives "-$1".
    auto Text = [Hex](std::int64_t V) {
        if (!Hex) return QString::number(V);
        return V < 0 ? "-$" + QString::number(-V, 16).toUpper()
                     : "$" + QString::number(V, 16).toUpper();
    };
    const std::int64_t Values[6] = {Red(NowRGB), Green(NowRGB), Blue(NowRGB),
                                    NowHLS.H,    NowHLS.L,      NowHLS.S};
    // While this is set, the edit handlers return at once and do not take the texts written here
    // as input.
    FUpdating = true;
    for (int Ch = 0; Ch < 6; ++Ch)
        if (Edits[Ch] != Typing) Edits[Ch]->setText(Text(Values[Ch]));
    if (EditRGBA != Typing) EditRGBA->setText(Text(std::int64_t(FNowColor)));
    FUpdating = false;
    // Also reached when only the bit depth or the number format changes, so a callback must accept
    // the same colour more than once.
    if (OnApply) OnApply(FNowColor);
}

// Takes one channel from its box. A colour channel changes NowRGB and derives NowHLS from it; hue,
// lightness and saturation change NowHLS and derive NowRGB. The second kind is not converted back,
// because grey or black has no hue of its own and the user's other two values would be lost.
void TfGColor::EditChange(int Channel) {
    if (FUpdating) return;
    const std::u16string Text = U(Edits[Channel]->text());
    const TColor OldRGB = NowRGB;
    const THLSColor OldHLS = NowHLS;
    if (Channel <= chB) {
        const int Old = int((NowRGB >> (8 * Channel)) & 0xFF);
        const int V = int(TextToInt64(Text, ifDisplay, &Messages, 0, Old, 255, 1));
        NowRGB = WithChannel(NowRGB, Channel, V);
        NowHLS = RGBToHLS(NowRGB);
    } else if (Channel == chH) {
        // The lower bound is -1, the hue of a colour without one; the colour circle itself runs
        // from 0 to 1529.
        NowHLS.H = std::int16_t(TextToInt64(Text, ifDisplay, &Messages, -1, NowHLS.H, 1529, 1));
    } else {
        std::uint8_t& Field = Channel == chL ? NowHLS.L : NowHLS.S;
        Field = std::uint8_t(TextToInt64(Text, ifDisplay, &Messages, 0, Field, 255, 1));
    }
    if (Channel > chB) NowRGB = HLSToRGB(NowHLS);
    Edits[Channel]->setToolTip(Q(Messages.ToString()));
    // The messages are now in the hint; emptying the list keeps them out of the next reading.
    Messages.Clear();
    // Both forms are compared, since a new hue on a grey changes NowHLS while NowRGB stays the
    // same. When neither changed, FNowColor is left alone and a system colour keeps its identity.
    if (NowRGB == OldRGB && NowHLS.A() == OldHLS.A()) return;
    FNowColor = NowRGB;
    Refresh(Edits[Channel]);
}

void TfGColor::EditRGBAChange() {
    if (FUpdating) return;
    const std::int64_t V = TextToInt64(U(EditRGBA->text()), ifDisplay, &Messages, INT64_MIN,
                                       std::int64_t(FNowColor), INT64_MAX, 1);
    EditRGBA->setToolTip(Q(Messages.ToString()));
    Messages.Clear();
    // Compared after the cast, in the form in which the colour is stored.
    if (TColor(V) == FNowColor) return;
    SetNowColor(TColor(V));
    Refresh(EditRGBA);
}

// Paints a strip with the colours the choice would take if this one channel ran over its whole
// range and the others stayed, then marks the present value with a contrasting line.
void TfGColor::FillImage(int Channel) {
    TImageView* V = Images[Channel];
    TRasterBitmap& B = V->Bitmap();
    const int W = B.Width();
    // The ramp divides by W - 1, so a strip of one pixel or none is left unpainted.
    if (W < 2) return;
    for (int X = 0; X < W; ++X) {
        TColor C;
        const int Ramp = int(RoundDiv(std::int64_t(X) * 255, W - 1));
        if (Channel <= chB) {
            C = WithChannel(NowRGB, Channel, Ramp);
        } else {
            // A copy, so that painting does not change the current colour.
            THLSColor H = NowHLS;
            if (Channel == chH)
                H.H = NowHLS.S == 0 ? -1 : std::int16_t(RoundDiv(std::int64_t(X) * 1529, W - 1));
            else if (Channel == chL)
                H.L = std::uint8_t(Ramp);
            else
                H.S = std::uint8_t(Ramp);
            C = HLSToRGB(H);
        }
        B.Line(X, 0, X, 15, C, ef16);
    }
    const int Values[6] = {Red(NowRGB), Green(NowRGB), Blue(NowRGB), NowHLS.H, NowHLS.L, NowHLS.S};
    const TColor Marker = ContrastColor(FNowColor == clNone ? clWindow : FNowColor);
    if (Channel == chH) {
        // A colour without a hue has no place on the circle and gets no marker. Otherwise hue 765
        // on a strip 306 wide is marked at 153.
        if (NowHLS.H >= 0) {
            const int X = int(RoundDiv(std::int64_t(NowHLS.H) * W, 1530));
            B.Line(X, 0, X, 15, Marker, ef16);
        }
    } else {
        const int X = int(RoundDiv(std::int64_t(Values[Channel]) * 255, W - 1));
        B.Line(X, 0, X, 15, Marker, ef16);
    }
}

void TfGColor::ImagePick(int Channel, int X) {
    const int W = Images[Channel]->width();
    // Keeps a pointer position beyond either end of the strip at its first or last pixel.
    X = std::clamp(X, 0, W - 1);
    if (Channel == chH) {
        // Maps the width onto the 1530 hues: pixel 153 of 306 gives 765. The cap keeps the result
        // below 1530, where the circle would begin again.
        NowHLS.H = std::int16_t(std::min<std::int64_t>(RoundDiv(std::int64_t(X) * 1530, W), 1529));
        NowRGB = HLSToRGB(NowHLS);
    } else {
        // Pixel 153 of 306 gives 128. The clamp is needed because rounding can reach 256 on a wide
        // strip, which does not fit a byte.
        const int V = int(std::clamp<std::int64_t>(RoundDiv(std::int64_t(X) * 256, W), 0, 255));
        if (Channel <= chB) {
            NowRGB = WithChannel(NowRGB, Channel, V);
            NowHLS = RGBToHLS(NowRGB);
        } else {
            (Channel == chL ? NowHLS.L : NowHLS.S) = std::uint8_t(V);
            NowRGB = HLSToRGB(NowHLS);
        }
    }
    // A picked colour is a plain one, even if a system colour or clNone was chosen before.
    FNowColor = NowRGB;
    Refresh(nullptr);
}

void TfGColor::InvertChannel(int Channel) {
    const int Old = int((NowRGB >> (8 * Channel)) & 0xFF);
    // Mirrors the channel within its range, 48 becoming 207, so a second click brings the old
    // value back.
    SelectColor(WithChannel(NowRGB, Channel, 255 - Old));
}

// Loads the dialog for a new caller. Color is kept in CurColor as the previous colour and as the
// one Cancel gives back.
void TfGColor::Prepare(const std::u16string& Caption, TColor Color, TColor DefaultColor,
                       TOnApplyColor Apply) {
    // Drops the callback of the caller before, so that it cannot receive this caller's colours.
    OnApply = nullptr;
    ButtonApply->setEnabled(bool(Apply));
    CurColor = Color;
    DefColor = DefaultColor;
    SetCaption(Q(Translate(Caption)));
    SetNowColor(Color);
    ShowPanel(PanelPrevious, CurColor);
    ShowPanel(PanelDefaultColor, DefColor);
    OnApply = std::move(Apply);
    // With the new callback in place, this already reports the starting colour to it once.
    Refresh(nullptr);
}

TfGColor* GColorDialog() {
    // Null until GetColor is first called, and again once the dialog has been destroyed.
    return TheDialog;
}

// With a callback the dialog is shown modeless and the function returns true at once, leaving
// Color untouched: the choices arrive through the callback. Without one it waits, and writes Color
// only on OK. A call while the modeless dialog is open takes over that same window, and the
// earlier callback is replaced.
bool GetColor(const std::u16string& Caption, TColor& Color, TColor DefaultColor,
              TOnApplyColor OnApply) {
    if (!TheDialog) TheDialog = new TfGColor(MainForm());
    TfGColor* D = TheDialog;
    // Read before the callback is moved into Prepare, as a moved-from function may be empty.
    const bool Modeless = bool(OnApply);
    D->Prepare(Caption, Color, DefaultColor, std::move(OnApply));
    D->Center();
    if (Modeless) {
        // Changing a window flag hides a visible window in Qt, so show has to come after it.
        D->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        D->setModal(false);
        D->show();
        D->raise();
        return true;
    }
    D->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // exec makes the dialog modal itself, so the setting left by an earlier modeless call does not
    // matter.
    if (D->exec() != mrOk) return false;
    Color = D->NowColor();
    return true;
}
