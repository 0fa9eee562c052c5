/*
 * Checks the message routines from call to answer: the text written to the log sink, the message
 * handed to the current presenter, and the result derived from the button index that comes back.
 * The fixture installs RecordLogLine as the sink and removes any presenter, and tests then install
 * one through TScopedPresenter for a limited scope. Table-driven cases compare log lines and
 * presented messages side by side, since the two carry different forms of the same text. The
 * remaining tests cover parameter replacement, system error texts, the console presenter, the
 * Escape button and the caption tables.
 */
#include "services/uMsg.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Params = std::vector<std::u16string>;
using LogLine = std::pair<std::u16string, TMessageLevel>;

// Shared by the sink and the tests, and it accumulates until cleared; a test that loops over cases
// must clear it itself.
std::vector<LogLine> LogLines;

void RecordLogLine(const std::u16string& Text, TMessageLevel Level) {
    LogLines.emplace_back(Text, Level);
}

// Cuts each UTF-16 unit down to one char, which is right for ASCII only. It serves just to label
// failed expectations.
std::string Narrow(const std::u16string& Text) {
    return std::string(Text.begin(), Text.end());
}

// Every test starts with no presenter and an empty log.
class Messages : public ::testing::Test {
  protected:
    void SetUp() override {
        LogLines.clear();
        SetMessageLogSink(RecordLogLine);
        SetMessagePresenter(nullptr);
    }
    // Removes the sink so that messages raised by later tests in the same program no longer reach
    // LogLines.
    void TearDown() override { SetMessageLogSink(nullptr); }
};

// Parameters are numbered from 1 and put in quotes. The whole number is read before the lookup, so
// with one value %12 stays as it is and does not become 'a' followed by 2. A number without a
// value, a bare percent sign and %0 also stay. Inserted text is not scanned again: a value of %1
// comes out as '%1'.
TEST_F(Messages, ReplaceParamsQuotesNumberedParameters) {
    struct Case {
        std::u16string Text;
        Params Values;
        std::u16string Expected;
    };
    const Params Ten = {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"};
    for (const Case& C : std::vector<Case>{
             {u"Delete file %1.", {u"a.txt"}, u"Delete file 'a.txt'."},
             {u"%2 before %1", {u"x", u"y"}, u"'y' before 'x'"},
             {u"%10 is not %1 followed by 0", Ten, u"'j' is not 'a' followed by 0"},
             {u"%12 stays", {u"a"}, u"%12 stays"},
             {u"%0 and %3 stay", {u"a", u"b"}, u"%0 and %3 stay"},
             {u"100% sure, %", {}, u"100% sure, %"},
             {u"%%1", {u"a"}, u"%'a'"},
             {u"%1%1", {u"%1"}, u"'%1''%1'"},
             {u"", {u"a"}, u""},
         })
        EXPECT_EQ(ReplaceParams(C.Text, C.Values), C.Expected) << Narrow(C.Text);
}

TEST_F(Messages, ErrorCodeToStrNamesCodeAndSystemText) {
    EXPECT_EQ(ErrorCodeToStr(2), u"Error Code 2 - No such file or directory");
    const std::u16string Huge = ErrorCodeToStr(4294967295u);
    // The system's wording for an unknown code varies, so only the prefix is compared, by a search
    // that may match at position 0 alone. The size check below then requires some text after it.
    // The code also has to print as unsigned, not as -1.
    EXPECT_EQ(Huge.rfind(u"Error Code 4294967295 - ", 0), 0u) << Narrow(Huge);
    EXPECT_GT(Huge.size(), std::u16string(u"Error Code 4294967295 - ").size());
}

// One call of a message routine, what it logs and what it hands to the presenter.
struct TRoutineCase {
    const char* Name;
    // Returns nothing, so results of the routines are dropped here; AnswersMapToResults checks
    // those.
    std::function<void()> Call;
    std::vector<LogLine> Logged;
    std::vector<TMessage> Shown;
};

// Builds an expected message from the fields that differ between cases. Index and TimeLeft keep
// their defaults: the loop checks the time against 15 and does not compare the index.
TMessage Msg(TMessageLevel Level, std::u16string Text, Params Values, Params Buttons,
             bool Retry = false) {
    TMessage M;
    M.MsgType = Level;
    M.Retry = Retry;
    M.Text = std::move(Text);
    M.Param = std::move(Values);
    M.Buttons = std::move(Buttons);
    return M;
}

TEST_F(Messages, RoutinesLogAndPresent) {
    const std::u16string NotFound = u"Error Code 2 - No such file or directory";
    // The log receives finished text, while the presenter receives the template and its parameters
    // separately. For file errors the log joins text and name with a colon, but the message puts
    // %1 on a second line. Confirmation is presented without being logged, Fatal is logged without
    // being presented, and error code 0 does neither.
    const std::vector<TRoutineCase> Cases = {
        {"ShowMsg",
         [] { ShowMsg(mlWarning, u"Delete file %1.", {u"a.txt"}); },
         {{u"Delete file 'a.txt'.", mlWarning}},
         {Msg(mlWarning, u"Delete file %1.", {u"a.txt"}, {u"OK"})}},
        {"Information",
         [] { Information(u"Done."); },
         {{u"Done.", mlInformation}},
         {Msg(mlInformation, u"Done.", {}, {u"OK"})}},
        {"ErrorMsg(0)", [] { ErrorMsg(0u); }, {}, {}},
        {"ErrorMsg(2)",
         [] { ErrorMsg(2u); },
         {{NotFound, mlError}},
         {Msg(mlError, NotFound, {}, {u"OK"})}},
        {"ErrorRetry",
         [] { ErrorRetry(u"Disk full."); },
         {{u"Disk full.", mlError}},
         {Msg(mlError, u"Disk full.", {}, {u"&Retry", u"&Ignore"})}},
        {"Confirmation",
         [] {
             // The buttons are given out of order on purpose: they are a set, and the message
             // lists them in a fixed order. Answer indexes count in that order, so 0 means Yes
             // here, not No.
             Confirmation(u"Sure?", DlgButtons({mbNo, mbYesToAll, mbYes}));
         },
         {},
         {Msg(mlConfirmation, u"Sure?", {}, {u"&Yes", u"Yes to &All", u"&No"})}},
        {"IOErrorMessage",
         [] { IOErrorMessage(u"/tmp/a.dlp", u"Is not Db file."); },
         {{u"Is not Db file.: /tmp/a.dlp", mlError}},
         {Msg(mlError, u"Is not Db file.\n%1", {u"/tmp/a.dlp"}, {u"OK"})}},
        {"IOErrorMessageRetry",
         [] {
             std::u16string Name = u"/tmp/a.dlp";
             IOErrorMessageRetry(Name, u"Bad.");
         },
         {{u"Bad.: /tmp/a.dlp", mlError}},
         {Msg(mlError, u"Bad.\n%1", {u"/tmp/a.dlp"}, {u"&Retry", u"&Ignore"}, true)}},
        {"IOError",
         [] { IOError(u"x", 2); },
         {{NotFound + u": x", mlError}},
         {Msg(mlError, NotFound + u"\n%1", {u"x"}, {u"OK"})}},
        {"IOErrorRetry",
         [] {
             std::u16string Name = u"x";
             IOErrorRetry(Name, 2);
         },
         {{NotFound + u": x", mlError}},
         {Msg(mlError, NotFound + u"\n%1", {u"x"}, {u"&Retry", u"&Ignore"}, true)}},
        {"Fatal",
         [] { Fatal(std::runtime_error("Range check error")); },
         {{u"Range check error", mlFatalError}},
         {}},
        {"Fatal with sender",
         [] { Fatal(std::runtime_error("Range check error"), "TfMain"); },
         {{u"Range check error in class 'TfMain'", mlFatalError}},
         {}},
    };
    for (const TRoutineCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // SetUp runs once for the whole table, so each case has to drop the lines of the one
        // before.
        LogLines.clear();
        TRecordingPresenter Recorder;
        // Declared after the recorder, so it is destroyed first and the presenter is detached
        // before the recorder goes away.
        TScopedPresenter Scope(Recorder);
        C.Call();
        EXPECT_EQ(LogLines, C.Logged);
        // A fatal check, because the loop below indexes both lists by the expected size. On a
        // mismatch the test ends and the remaining cases do not run.
        ASSERT_EQ(Recorder.Messages.size(), C.Shown.size());
        for (std::size_t i = 0; i < C.Shown.size(); ++i) {
            const TMessage& Got = Recorder.Messages[i];
            const TMessage& Want = C.Shown[i];
            EXPECT_EQ(Got.MsgType, Want.MsgType);
            EXPECT_EQ(Got.Retry, Want.Retry);
            EXPECT_EQ(Got.Text, Want.Text);
            EXPECT_EQ(Got.Param, Want.Param);
            EXPECT_EQ(Got.Buttons, Want.Buttons);
            EXPECT_EQ(Got.TimeLeft, 15);
        }
    }
}

// An answer is the index of a button in the message. Index 0 is Yes or Retry and 1 is No or
// Ignore; 7 lies past the last button and counts as unanswered, just like -1.
TEST_F(Messages, AnswersMapToResults) {
    struct Case {
        int Answer;
        TDlgBtn Confirmed;
        bool Retried;
        bool IORetried;
    };
    // -1 is a message nobody answered: Cancel, retry for ErrorRetry, ignore for file errors.
    for (Case C : {Case{0, mbYes, true, true},
                   {1, mbNo, false, false},
                   {-1, mbCancel, true, false},
                   {7, mbCancel, true, false}}) {
        SCOPED_TRACE(C.Answer);
        TRecordingPresenter Recorder;
        TScopedPresenter Scope(Recorder);
        // One answer for each of the three calls below, used in order.
        Recorder.Answers = {C.Answer, C.Answer, C.Answer};
        std::u16string Name = u"f";
        EXPECT_EQ(Confirmation(u"?", DlgButtons({mbYes, mbNo})), C.Confirmed);
        EXPECT_EQ(ErrorRetry(u"?"), C.Retried);
        EXPECT_EQ(IOErrorMessageRetry(Name, u"?"), C.IORetried);
    }
}

// With nobody to ask, the results equal those for answer -1, and ErrorRetry therefore returns
// true. A loop that repeats while it returns true would not end by itself in this state.
TEST_F(Messages, WithoutPresenterMessagesAreUnanswered) {
    std::u16string Name = u"f";
    EXPECT_EQ(Confirmation(u"?", DlgButtons({mbYes, mbNo})), mbCancel);
    EXPECT_TRUE(ErrorRetry(u"?"));
    EXPECT_FALSE(IOErrorMessageRetry(Name, u"?"));
    ErrorMsg(u"Still logged.");
    // Only the last line is compared, since the retry calls above have logged lines too.
    EXPECT_EQ(LogLines.back(), LogLine(u"Still logged.", mlError));
}

TEST_F(Messages, ScopedPresenterPutsPreviousBack) {
    TRecordingPresenter Outer, Inner;
    TScopedPresenter OuterScope(Outer);
    {
        TScopedPresenter InnerScope(Inner);
        Information(u"inner");
    }
    // Goes to Outer alone: the inner scope has ended and restored it. While both scopes were open,
    // only Inner received messages, so each recorder holds exactly one.
    Information(u"outer");
    ASSERT_EQ(Inner.Messages.size(), 1u);
    ASSERT_EQ(Outer.Messages.size(), 1u);
    EXPECT_EQ(Outer.Messages[0].Text, u"outer");
}

// The console presenter asks nobody but still gives an answer. Both retry routines return false,
// although an unanswered ErrorRetry would return true and keep a caller's loop going. A Yes/No
// question gets No.
TEST_F(Messages, ConsolePresenterPrintsAndNeverBlocksARetryLoop) {
    TConsolePresenter Console;
    TScopedPresenter Scope(Console);
    // Capture has to begin before the first message, and GetCapturedStderr below both ends it and
    // returns the text.
    testing::internal::CaptureStderr();
    std::u16string Name = u"/tmp/\u00e9t\u00e9.dlp";
    EXPECT_FALSE(IOErrorMessageRetry(Name, u"Bad."));
    EXPECT_FALSE(ErrorRetry(u"Again?"));
    EXPECT_EQ(Confirmation(u"Sure?", DlgButtons({mbYes, mbNo})), mbNo);
    Information(u"Done.");
    // Output is UTF-8, so U+00E9 becomes the two bytes C3 A9. Parameters are filled in and quoted
    // as in the log, but the line break before the file name is kept.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Bad.\n'/tmp/\xc3\xa9t\xc3\xa9.dlp'\n"
                                                      "Error: Again?\n"
                                                      "Confirmation: Sure?\n"
                                                      "Information: Done.\n");
}

// Esc answers a question with its Cancel, else its No; a lone button is the answer too.
TEST(EscapeButton, IsCancelThenNoThenTheOnlyButton) {
    // EscapeButton receives captions rather than button codes, so the cases take theirs from
    // DlgBtnCaption and follow any change of wording.
    const auto C = [](TDlgBtn B) { return DlgBtnCaption(B); };
    const struct {
        std::vector<std::u16string> Buttons;
        int Escape;
    } Cases[] = {
        {{C(mbYes), C(mbNo), C(mbCancel)}, 2},
        {{C(mbYes), C(mbNo)}, 1},
        {{C(mbRetry), C(mbIgnore)}, -1},
        {{C(mbOK)}, 0},
        {{C(mbYes), C(mbYesToAll), C(mbNo), C(mbNoToAll)}, 2},
        {{}, -1},
    };
    // The result is an index into the given list, or -1 when Escape has no answer. Retry with
    // Ignore gives -1 because neither is Cancel or No and there is more than one button; an empty
    // list gives -1 as well.
    for (const auto& Case : Cases)
        EXPECT_EQ(EscapeButton(Case.Buttons), Case.Escape) << Case.Buttons.size();
}

TEST_F(Messages, LevelNamesAndCaptions) {
    const std::vector<std::u16string> Names = {
        u"Confirmation", u"Debug", u"Information", u"Warning", u"Error", u"Fatal Error", u"None"};
    // The enum value is the index into the table, so both tables here must keep the order of their
    // enums. A value added inside the range needs an entry at the same place, or the later ones
    // shift and the last read runs past the end.
    for (int L = mlConfirmation; L <= mlNone; ++L)
        EXPECT_EQ(MessageLevelName(TMessageLevel(L)), Names[L]);
    const std::vector<std::u16string> Captions = {
        u"OK",      u"&Yes",       u"Yes to &All", u"&Retry",     u"&Ignore", u"&Abort",
        u"&Delete", u"Delete All", u"&No",         u"N&o to All", u"Cancel"};
    for (int B = mbOK; B <= mbCancel; ++B)
        EXPECT_EQ(DlgBtnCaption(TDlgBtn(B)), Captions[B]);
}

} // namespace
