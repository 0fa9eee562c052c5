#pragma once
// The program's message dialog. It shows one entry of the run's message list at a time with
// the level's caption and picture, lets the user browse every earlier message, answer with
// any of the offered buttons, answer later identical messages the same way ("Use Answer for
// All") or stop all further messages ("Never Show", with Shift held), and closes by itself
// when left alone for the message's quiet time. It is the presenter of the message routines
// of the whole program; messages raised on a worker thread are handed to the interface
// thread and shown there.

#include "controls/uBaseForm.h"
#include "services/uMsg.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QTextEdit;
class TFlatButton;
class TFrameTimer;

class TfMsgDlg : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfMsgDlg(QWidget* Owner = nullptr);
    ~TfMsgDlg() override;

    // Shows the dialog modally on the entry at Item of the message list; the quiet time
    // starts now. Returns when the dialog has closed.
    void Execute(std::size_t Item);
    // Fills the dialog with the entry at Item.
    void ShowItem(std::size_t Item);
    // The dialog of this kind that is on screen, or null.
    static TfMsgDlg* OnScreen();

    std::size_t ActItem = 0;
    bool ShiftDown = false;
    // The answer buttons made so far; they are reused from message to message.
    std::vector<TFlatButton*> FButtons;

    QLabel* Image;
    QLabel* LabelMessage;
    TFlatButton* ButtonLeft;
    QLineEdit* EditIndex;
    TFlatButton* ButtonRight;
    QLabel* LabelX;
    QLineEdit* PanelCount;
    QLabel* LabelTimeLeft;
    QLabel* PanelTimeLeft;
    QLabel* LabelCreated;
    QLabel* PanelCreated;
    TFlatButton* ButtonExit;
    QTextEdit* MemoMsg;
    TFlatButton* ButtonAll;
    // The quiet-time clock: one step a second while the dialog is on screen.
    TFrameTimer* Timer1;

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

  private:
    void ButtonClick(std::size_t Index);
    void ButtonExitClick();
    void EditIndexChange();
    void Timer1Timer();
    void SetShiftDown(bool Down);
    void FillButtons(const TIgnore& Entry);
    void FillText(const TIgnore& Entry);
    void Arrange(const TIgnore& Entry);
    TFlatButton* AnswerButton(std::size_t Index);

    // The counter reading of the last mouse movement over the dialog, or of its opening.
    std::int64_t FQuietStart = 0;
    bool FFilling = false;
};

// The presenter that shows every message in the message dialog. Present returns at once,
// unanswered, while a message dialog is on screen; the message waits in the list.
class TMsgDlgPresenter : public TMessagePresenter {
  public:
    int Present(const TMessage& Message) override;
    // Hands Call to the interface thread and waits for it there. The interface thread must
    // not be waiting for the calling thread meanwhile.
    void RunOnPresentingThread(const std::function<void()>& Call) override;
};

// The presenter the program installs for its whole run.
TMsgDlgPresenter& MsgDlgPresenter();

// The dialog on the newest message for browsing; "No message found." when there is none.
void ShowMessages();

// Asks "Delete file %1." and deletes the file, logged, on Yes. True when it was deleted.
bool DeleteFileDialog(const std::u16string& FileName);
