#pragma once
// Errors, warnings and questions for the user. Every routine writes its message to the
// log and hands it to the process-wide presenter, which shows it and returns the answer.
// The presenter is replaceable: the command-line tool prints to standard error, tests
// record, the GUI shows its message dialog.

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

enum TMessageLevel : std::uint8_t {
    mlConfirmation,
    mlDebug,
    mlInformation,
    mlWarning,
    mlError,
    mlFatalError,
    mlNone
};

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
    for (TDlgBtn B : Buttons) Set |= TDlgButtons(1) << B;
    return Set;
}

// Caption of a standard button: "OK", "&Yes", "Yes to &All", ...
std::u16string DlgBtnCaption(TDlgBtn Button);

// One message as the presenter receives it. Text holds placeholders %1, %2, ... for Param.
struct TMessage {
    TMessageLevel MsgType = mlNone;
    bool Retry = false;
    std::u16string Text;
    std::vector<std::u16string> Param;
    std::vector<std::u16string> Buttons;
    std::uint16_t TimeLeft = 15;
};

class TMessagePresenter {
  public:
    virtual ~TMessagePresenter() = default;
    // Shows the message; returns the index of the chosen caption, or -1 when unanswered.
    virtual int Present(const TMessage& Message) = 0;
};

// Where log lines of messages go until the log exists; nothing by default.
using TMessageLogSink = void (*)(const std::u16string& Text, TMessageLevel Level);

void SetMessagePresenter(TMessagePresenter* Presenter);
TMessagePresenter* GetMessagePresenter();
void SetMessageLogSink(TMessageLogSink Sink);

std::u16string ReplaceParams(const std::u16string& Text, const std::vector<std::u16string>& Params);
std::u16string ErrorCodeToStr(std::uint32_t ErrorCode);

void ShowMsg(TMessageLevel Level, const std::u16string& Text,
             const std::vector<std::u16string>& Params = {});
void Information(const std::u16string& Text);
void Warning(const std::u16string& Text, const std::vector<std::u16string>& Params = {});
void ErrorMsg(const std::u16string& Text, const std::vector<std::u16string>& Params = {});
void ErrorMsg(std::uint32_t ErrorCode);
bool ErrorRetry(const std::u16string& Text);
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
    explicit TScopedPresenter(TMessagePresenter& Presenter)
        : Previous(GetMessagePresenter()) {
        SetMessagePresenter(&Presenter);
    }
    ~TScopedPresenter() { SetMessagePresenter(Previous); }
    TScopedPresenter(const TScopedPresenter&) = delete;
    TScopedPresenter& operator=(const TScopedPresenter&) = delete;

  private:
    TMessagePresenter* Previous;
};
