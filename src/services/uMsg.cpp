#include "services/uMsg.h"

#include "text/uCharset.h"
#include "text/uStrings.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

namespace {

// Worker threads read it to find the thread their message has to go to.
std::atomic<TMessagePresenter*> Presenter = nullptr;
TMessageLogSink LogSink = nullptr;

// The system's error texts may be translated by the user's locale; they are truncated to
// this many characters so that a runaway text cannot flood the dialog.
constexpr std::size_t MaxSystemTextLength = 260;

bool IsBlankOrControl(char16_t C) {
    return C <= u' ' || C == u'\x7F';
}

// Lines kept for a log yet to start; a program that never starts one keeps no more.
constexpr std::size_t MaxUnloggedLines = 100;
std::vector<TUnloggedLine> UnloggedLines;

void Log(const std::u16string& Text, TMessageLevel Level) {
    if (LogSink)
        LogSink(Text, Level);
    else if (UnloggedLines.size() < MaxUnloggedLines)
        UnloggedLines.push_back({Now(), Text, Level});
}

// The message list and the answer-for-all mode live until the program ends. The list is
// never destroyed, so that messages raised while other objects are torn down at exit still
// find it.
std::vector<TIgnore>& List = *new std::vector<TIgnore>;
TIgnoreAll IgnoreAllMode = iaNone;
// The presenter is showing a message; a message raised meanwhile is not shown.
bool Presenting = false;

class TPresentingScope {
  public:
    TPresentingScope() { Presenting = true; }
    ~TPresentingScope() { Presenting = false; }
    TPresentingScope(const TPresentingScope&) = delete;
    TPresentingScope& operator=(const TPresentingScope&) = delete;
};

// Runs Work where the presenter lives and gives back its result: at once on that thread,
// else handed over and waited for, so that the log and the message list stay with one thread.
template <class F> auto OnPresentingThread(F Work) -> decltype(Work()) {
    TMessagePresenter* P = Presenter.load();
    if (!P) return Work();
    if constexpr (std::is_void_v<decltype(Work())>) {
        P->RunOnPresentingThread(Work);
    } else {
        decltype(Work()) Result{};
        P->RunOnPresentingThread([&Result, &Work] { Result = Work(); });
        return Result;
    }
}

int Present(TMessageLevel Level, const std::u16string& Text,
            const std::vector<std::u16string>& Params, const std::vector<std::u16string>& Buttons,
            bool Retry = false) {
    return MsgDlgCaptions(Text, Params, QuietSeconds, Buttons, Level, Retry);
}

} // namespace

std::u16string MessageLevelName(TMessageLevel Level) {
    static const char16_t* const Names[] = {
        u"Confirmation", u"Debug", u"Information", u"Warning", u"Error", u"Fatal Error", u"None"};
    return Level < std::size(Names) ? Names[Level] : u"None";
}

int EscapeButton(const std::vector<std::u16string>& Captions) {
    for (TDlgBtn Button : {mbCancel, mbNo}) {
        const auto Found = std::find(Captions.begin(), Captions.end(), DlgBtnCaption(Button));
        if (Found != Captions.end()) return int(Found - Captions.begin());
    }
    return Captions.size() == 1 ? 0 : -1;
}

std::u16string DlgBtnCaption(TDlgBtn Button) {
    static const char16_t* const Captions[] = {
        u"OK",      u"&Yes",       u"Yes to &All", u"&Retry",     u"&Ignore", u"&Abort",
        u"&Delete", u"Delete All", u"&No",         u"N&o to All", u"Cancel"};
    return Captions[Button];
}

void SetMessagePresenter(TMessagePresenter* NewPresenter) {
    Presenter = NewPresenter;
}

std::vector<TUnloggedLine> TakeUnloggedLines() {
    return std::exchange(UnloggedLines, {});
}

TMessagePresenter* GetMessagePresenter() {
    return Presenter;
}

void SetMessageLogSink(TMessageLogSink Sink) {
    LogSink = Sink;
}

const std::vector<TIgnore>& MessageList() {
    return List;
}

TIgnoreAll IgnoreAll() {
    return IgnoreAllMode;
}

void ResetMessageList() {
    List.clear();
    IgnoreAllMode = iaNone;
}

namespace {

int ListAndPresent(const std::u16string& Text, const std::vector<std::u16string>& Params,
                   std::uint16_t TimeLeft, const std::vector<std::u16string>& Captions,
                   TMessageLevel MsgType, bool Retry) {
    if (IgnoreAllMode == iaSame)
        for (auto It = List.rbegin(); It != List.rend(); ++It)
            if (It->Ignore != iaNone && It->Retry == Retry && It->MsgType == MsgType &&
                It->Text == Text)
                return It->Res;
    TIgnore Entry;
    Entry.MsgType = MsgType;
    Entry.Retry = Retry;
    Entry.Text = Text;
    Entry.Param = Params;
    Entry.Buttons = Captions;
    Entry.DateTime = Now();
    Entry.TimeLeft = TimeLeft;
    List.push_back(std::move(Entry));
    const std::size_t Index = List.size() - 1;
    TMessagePresenter* P = Presenter.load();
    if (IgnoreAllMode == iaAll || Presenting || !P) return -1;

    TMessage Message;
    Message.MsgType = MsgType;
    Message.Retry = Retry;
    Message.Text = Text;
    Message.Param = Params;
    Message.Buttons = Captions;
    Message.TimeLeft = TimeLeft;
    Message.Index = Index;
    int Answer;
    {
        TPresentingScope Scope;
        Answer = P->Present(Message);
    }
    // A presenter that answers through AnswerMessage has set the entry already; a plain one
    // returns its answer, which counts when it names one of the captions.
    if (List[Index].Res < 0 && Answer >= 0 && std::size_t(Answer) < Captions.size())
        AnswerMessage(Index, Answer, iaNone);
    return List[Index].Res;
}

} // namespace

int MsgDlgCaptions(const std::u16string& Text, const std::vector<std::u16string>& Params,
                   std::uint16_t TimeLeft, const std::vector<std::u16string>& Captions,
                   TMessageLevel MsgType, bool Retry) {
    return OnPresentingThread(
        [&] { return ListAndPresent(Text, Params, TimeLeft, Captions, MsgType, Retry); });
}

TDlgBtn MsgDlg(const std::u16string& Text, const std::vector<std::u16string>& Params,
               std::uint16_t TimeLeft, TDlgButtons Buttons, TMessageLevel MsgType) {
    std::vector<TDlgBtn> Offered;
    std::vector<std::u16string> Captions;
    for (int B = mbOK; B <= mbCancel; ++B)
        if (Buttons & DlgButtons({TDlgBtn(B)})) {
            Offered.push_back(TDlgBtn(B));
            Captions.push_back(DlgBtnCaption(TDlgBtn(B)));
        }
    const int Answer = MsgDlgCaptions(Text, Params, TimeLeft, Captions, MsgType, false);
    return Answer >= 0 && Answer < int(Offered.size()) ? Offered[std::size_t(Answer)] : mbCancel;
}

TDlgBtn MsgDlg(const std::u16string& Text, TMessageLevel MsgType, TDlgButtons Buttons,
               std::uint16_t TimeLeft) {
    return MsgDlg(Text, {}, TimeLeft, Buttons, MsgType);
}

void SetMessageTimeLeft(std::size_t Index, std::uint16_t Seconds) {
    List.at(Index).TimeLeft = Seconds;
}

int AnswerMessage(std::size_t Index, int Res, TIgnoreAll ForAll) {
    TIgnore& Entry = List.at(Index);
    Entry.Res = Res;
    Entry.Ignore = ForAll;
    if (ForAll != iaNone) IgnoreAllMode = ForAll;
    Entry.TimeLeft = 0;
    for (std::size_t i = 0; i < List.size(); ++i)
        if (List[i].Res < 0) return int(i);
    return -1;
}

// "%" followed by a number from 1 to the number of parameters becomes that parameter in
// single quotes; any other "%" sequence stays as written. Parameter values are inserted
// as they are and never searched for further placeholders.
std::u16string ReplaceParams(const std::u16string& Text,
                             const std::vector<std::u16string>& Params) {
    std::u16string Result;
    std::size_t i = 0;
    while (i < Text.size()) {
        const std::size_t Percent = Text.find(u'%', i);
        if (Percent == std::u16string::npos) break;
        std::size_t End = Percent + 1;
        std::uint64_t Number = 0;
        while (End < Text.size() && Text[End] >= u'0' && Text[End] <= u'9' &&
               Number <= Params.size()) {
            Number = Number * 10 + (Text[End] - u'0');
            ++End;
        }
        const bool Digits =
            End > Percent + 1 && (End == Text.size() || Text[End] < u'0' || Text[End] > u'9');
        Result.append(Text, i, Percent - i);
        if (Digits && Number >= 1 && Number <= Params.size()) {
            Result += u'\'';
            Result += Params[Number - 1];
            Result += u'\'';
            i = End;
        } else {
            Result += u'%';
            i = Percent + 1;
        }
    }
    Result.append(Text, i);
    return Result;
}

std::u16string ErrorCodeToStr(std::uint32_t ErrorCode) {
    char Buffer[1024];
    // The GNU strerror_r may return a static text instead of filling the buffer.
    const char* SystemText = strerror_r(static_cast<int>(ErrorCode), Buffer, sizeof Buffer);
    std::u16string Text = UTF8ToText(SystemText);
    if (Text.size() > MaxSystemTextLength) Text.resize(MaxSystemTextLength);
    std::size_t First = 0;
    std::size_t Last = Text.size();
    while (First < Last && IsBlankOrControl(Text[First]))
        ++First;
    while (Last > First && IsBlankOrControl(Text[Last - 1]))
        --Last;
    return u"Error Code " + Decimal(ErrorCode) + u" - " + Text.substr(First, Last - First);
}

void ShowMsg(TMessageLevel Level, const std::u16string& Text,
             const std::vector<std::u16string>& Params) {
    OnPresentingThread([&] {
        Log(ReplaceParams(Text, Params), Level);
        Present(Level, Text, Params, {DlgBtnCaption(mbOK)});
    });
}

void Information(const std::u16string& Text) {
    ShowMsg(mlInformation, Text);
}

void Warning(const std::u16string& Text, const std::vector<std::u16string>& Params) {
    ShowMsg(mlWarning, Text, Params);
}

void ErrorMsg(const std::u16string& Text, const std::vector<std::u16string>& Params) {
    ShowMsg(mlError, Text, Params);
}

void ErrorMsg(std::uint32_t ErrorCode) {
    if (ErrorCode != 0) ErrorMsg(ErrorCodeToStr(ErrorCode));
}

// An unanswered question means Retry: a caller that loops on this must not run without a
// presenter that answers.
bool ErrorRetry(const std::u16string& Text) {
    return OnPresentingThread([&] {
        Log(Text, mlError);
        return MsgDlg(Text, mlError, DlgButtons({mbRetry, mbIgnore}), QuietSeconds) != mbIgnore;
    });
}

bool ErrorRetryConfirmed(const std::u16string& Text) {
    return OnPresentingThread([&] {
        Log(Text, mlError);
        return MsgDlg(Text, mlError, DlgButtons({mbRetry, mbIgnore}), QuietSeconds) == mbRetry;
    });
}

TDlgBtn Confirmation(const std::u16string& Text, TDlgButtons Buttons) {
    return MsgDlg(Text, mlConfirmation, Buttons, QuietSeconds);
}

void IOErrorMessage(const std::u16string& FileName, const std::u16string& ErrorText) {
    OnPresentingThread([&] {
        Log(ErrorText + u": " + FileName, mlError);
        Present(mlError, ErrorText + u"\n%1", {FileName}, {DlgBtnCaption(mbOK)});
    });
}

bool IOErrorMessageRetry(std::u16string& FileName, const std::u16string& ErrorText) {
    return OnPresentingThread([&] {
        Log(ErrorText + u": " + FileName, mlError);
        return Present(mlError, ErrorText + u"\n%1", {FileName},
                       {DlgBtnCaption(mbRetry), DlgBtnCaption(mbIgnore)}, true) == 0;
    });
}

void IOError(const std::u16string& FileName, std::uint32_t ErrorCode) {
    IOErrorMessage(FileName, ErrorCodeToStr(ErrorCode));
}

bool IOErrorRetry(std::u16string& FileName, std::uint32_t ErrorCode) {
    return IOErrorMessageRetry(FileName, ErrorCodeToStr(ErrorCode));
}

void Fatal(const std::exception& E, const char* SenderClass) {
    const std::u16string Message = UTF8ToText(E.what());
    OnPresentingThread([&] {
        if (SenderClass)
            Log(ReplaceParams(Message + u" in class %1", {UTF8ToText(SenderClass)}), mlFatalError);
        else
            Log(Message, mlFatalError);
    });
}

int TConsolePresenter::Present(const TMessage& Message) {
    const std::string Line = TextToUTF8(MessageLevelName(Message.MsgType) + u": " +
                                        ReplaceParams(Message.Text, Message.Param));
    std::fprintf(stderr, "%s\n", Line.c_str());
    for (std::size_t i = 0; i < Message.Buttons.size(); ++i)
        if (Message.Buttons[i] == DlgBtnCaption(mbIgnore)) return int(i);
    return int(Message.Buttons.size()) - 1;
}

int TRecordingPresenter::Present(const TMessage& Message) {
    Messages.push_back(Message);
    if (Answers.empty()) return -1;
    const int Answer = Answers.front();
    Answers.erase(Answers.begin());
    return Answer;
}
