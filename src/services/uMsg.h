#pragma once
// Errors, warnings and questions for the user. Every routine writes its message to the
// log, keeps it in the message list of the run and hands it to the process-wide presenter,
// which shows it and returns the answer. The presenter is replaceable: the command-line tool
// prints to standard error, tests record, the GUI shows its message dialog.

#include "services/uLogger.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Display name of a level: "Confirmation", "Debug", ..., "Fatal Error", "None".
std::u16string MessageLevelName(TMessageLevel Level);

enum TDlgBtn : std::uint8_t {
    mbOK,
    mbYes,
    mbYesToAll,
    mbRetry,
    mbIgnore,
    mbAbort,
    mbDelete,
    mbDeleteAll,
    mbNo,
    mbNoToAll,
    mbCancel
};

// A set of buttons: bit i stands for the TDlgBtn of value i.
using TDlgButtons = std::uint32_t;
constexpr TDlgButtons DlgButtons(std::initializer_list<TDlgBtn> Buttons) {
    TDlgButtons Set = 0;
    for (TDlgBtn B : Buttons)
        Set |= TDlgButtons(1) << B;
    return Set;
}

// Caption of a standard button: "OK", "&Yes", "Yes to &All", ...
std::u16string DlgBtnCaption(TDlgBtn Button);
// The button among Captions that Esc stands for: Cancel, else No, else the only button; -1
// when there is none of them, and Esc then leaves the question open.
int EscapeButton(const std::vector<std::u16string>& Captions);

// Seconds of quiet after which a message dialog left alone closes by itself; every message
// of the program gets this many.
constexpr std::uint16_t QuietSeconds = 15;

// One message as the presenter receives it. Text holds placeholders %1, %2, ... for Param.
struct TMessage {
    TMessageLevel MsgType = mlNone;
    bool Retry = false;
    std::u16string Text;
    std::vector<std::u16string> Param;
    std::vector<std::u16string> Buttons;
    std::uint16_t TimeLeft = QuietSeconds;
    // Position of the message in the message list. A presenter that lets the user browse
    // the list answers its entries through AnswerMessage.
    std::size_t Index = 0;
};

// The answer-for-all mode of the run: none, answer later identical messages the way the
// user answered one, or show no message at all.
enum TIgnoreAll : std::uint8_t { iaNone, iaSame, iaAll };

// One entry of the message list, which keeps every message of the run.
struct TIgnore {
    TMessageLevel MsgType = mlNone;
    bool Retry = false;
    TIgnoreAll Ignore = iaNone; // the answer-for-all choice made with this message
    std::u16string Text;
    std::vector<std::u16string> Param;
    int Res = -1; // index of the chosen button; -1 while unanswered
    std::vector<std::u16string> Buttons;
    TDateTime DateTime = 0;     // when the message was raised
    std::uint16_t TimeLeft = 0; // seconds of quiet before the dialog closes by itself; 0: never
};

class TMessagePresenter {
  public:
    virtual ~TMessagePresenter() = default;
    // Shows the message; returns the index of the chosen caption, or -1 when unanswered.
    virtual int Present(const TMessage& Message) = 0;
    // Runs Call on the thread that owns the presenter and waits for it. The message routines
    // hand themselves over this way when a worker thread raises a message, so that the log,
    // the message list and the dialog are touched by one thread only. A presenter without a
    // thread of its own runs Call at once.
    virtual void RunOnPresentingThread(const std::function<void()>& Call) { Call(); }
};

// Where log lines of messages go until the log exists; nothing by default.
using TMessageLogSink = void (*)(const std::u16string& Text, TMessageLevel Level);

// The log line of a message raised while no log took it.
struct TUnloggedLine {
    TDateTime DateTime = 0;
    std::u16string Text;
    TMessageLevel Level = mlNone;
};

void SetMessagePresenter(TMessagePresenter* Presenter);
TMessagePresenter* GetMessagePresenter();
void SetMessageLogSink(TMessageLogSink Sink);

// The log lines of messages raised while there was no sink, oldest first (the first 100);
// taking them empties the list. The log writes them when it starts, so that what went wrong
// before it (a refused folder at start) is on record too.
std::vector<TUnloggedLine> TakeUnloggedLines();

// Every message raised so far, oldest first; the list lives until the program ends.
const std::vector<TIgnore>& MessageList();
TIgnoreAll IgnoreAll();
// Empties the message list and ends the answer-for-all mode, as at the start of a run. The
// program never calls it; tests do, so that each starts from a fresh run whatever ran before.
void ResetMessageList();

// The core of every message routine. With the answer-for-all mode iaSame, an identical
// earlier message answered for all (same Retry, level and text) gives its answer at once
// and nothing is added. Otherwise the message joins the list and goes to the presenter,
// unless the mode is iaAll or the presenter is busy with another message; then it stays
// unanswered. Returns the index of the chosen caption, or -1 when unanswered.
int MsgDlgCaptions(const std::u16string& Text, const std::vector<std::u16string>& Params,
                   std::uint16_t TimeLeft, const std::vector<std::u16string>& Captions,
                   TMessageLevel MsgType, bool Retry);

// The captions of the set's buttons in enumeration order go to MsgDlgCaptions; the chosen
// caption is mapped back to its button, and an unanswered message gives mbCancel, also when
// Cancel was not offered.
TDlgBtn MsgDlg(const std::u16string& Text, const std::vector<std::u16string>& Params,
               std::uint16_t TimeLeft, TDlgButtons Buttons, TMessageLevel MsgType);
TDlgBtn MsgDlg(const std::u16string& Text, TMessageLevel MsgType, TDlgButtons Buttons,
               std::uint16_t TimeLeft);

// The user chose caption Res for the entry at Index. ForAll other than iaNone also becomes
// the mode of the run. Returns the position of the first entry still unanswered, or -1, so
// that a browsing presenter knows what to show next.
int AnswerMessage(std::size_t Index, int Res, TIgnoreAll ForAll);

// Sets the quiet time of the entry at Index; 0 keeps the dialog from closing by itself.
void SetMessageTimeLeft(std::size_t Index, std::uint16_t Seconds);

std::u16string ReplaceParams(const std::u16string& Text, const std::vector<std::u16string>& Params);
std::u16string ErrorCodeToStr(std::uint32_t ErrorCode);

void ShowMsg(TMessageLevel Level, const std::u16string& Text,
             const std::vector<std::u16string>& Params = {});
void Information(const std::u16string& Text);
void Warning(const std::u16string& Text, const std::vector<std::u16string>& Params = {});
void ErrorMsg(const std::u16string& Text, const std::vector<std::u16string>& Params = {});
void ErrorMsg(std::uint32_t ErrorCode);
bool ErrorRetry(const std::u16string& Text);
// As ErrorRetry, but true only when the user chose Retry: for loops that repeat a system
// call, which must end when nobody can answer (no presenter, or another message on screen).
bool ErrorRetryConfirmed(const std::u16string& Text);
TDlgBtn Confirmation(const std::u16string& Text, TDlgButtons Buttons);
void IOErrorMessage(const std::u16string& FileName, const std::u16string& ErrorText);
bool IOErrorMessageRetry(std::u16string& FileName, const std::u16string& ErrorText);
void IOError(const std::u16string& FileName, std::uint32_t ErrorCode);
bool IOErrorRetry(std::u16string& FileName, std::uint32_t ErrorCode);
void Fatal(const std::exception& E, const char* SenderClass = nullptr);

// Presenter for the command-line tool: prints "Level: text" to standard error and answers
// without asking (Ignore where offered, else the last button), so a script never blocks.
class TConsolePresenter : public TMessagePresenter {
  public:
    int Present(const TMessage& Message) override;
};

// Presenter for tests: keeps every message and answers with queued answers (then -1).
class TRecordingPresenter : public TMessagePresenter {
  public:
    std::vector<TMessage> Messages;
    std::vector<int> Answers;
    int Present(const TMessage& Message) override;
};

// Installs a presenter for one scope and puts the previous one back.
class TScopedPresenter {
  public:
    explicit TScopedPresenter(TMessagePresenter& Presenter) : Previous(GetMessagePresenter()) {
        SetMessagePresenter(&Presenter);
    }
    ~TScopedPresenter() { SetMessagePresenter(Previous); }
    TScopedPresenter(const TScopedPresenter&) = delete;
    TScopedPresenter& operator=(const TScopedPresenter&) = delete;

  private:
    TMessagePresenter* Previous;
};
