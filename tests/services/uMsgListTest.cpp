#include "services/uMsg.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Answers like the message dialog: through the list, optionally for all later messages.
class TBrowsingPresenter : public TMessagePresenter {
  public:
    int Answer = 0;
    TIgnoreAll ForAll = iaNone;
    int Shown = 0;
    int Present(const TMessage& Message) override {
        ++Shown;
        AnswerMessage(Message.Index, Answer, ForAll);
        return -1;
    }
};

int FirstUnanswered() {
    for (std::size_t i = 0; i < MessageList().size(); ++i)
        if (MessageList()[i].Res < 0) return int(i);
    return -1;
}

// Raises a message of its own while presenting one.
class TNestingPresenter : public TMessagePresenter {
  public:
    int Inner = 0;
    int Present(const TMessage&) override {
        Inner = MsgDlgCaptions(u"inner", {}, 15, {u"OK"}, mlWarning, false);
        return 0;
    }
};

// The message list and the answer-for-all mode belong to the run; every test starts a fresh
// one without a presenter and leaves none behind.
class MessageListRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetMessageList();
        SetMessagePresenter(nullptr);
    }
    void TearDown() override {
        ResetMessageList();
        SetMessagePresenter(nullptr);
    }
};

TEST_F(MessageListRun, EveryMessageIsKeptWithItsAnswer) {
    TRecordingPresenter Presenter;
    TScopedPresenter Scope(Presenter);
    Presenter.Answers = {1};
    const std::size_t Before = MessageList().size();
    ASSERT_EQ(Before, 0u);
    EXPECT_EQ(Confirmation(u"Keep %1?", DlgButtons({mbYes, mbNo})), mbNo);
    Warning(u"Disk %1 full.", {u"sda"});
    ASSERT_EQ(MessageList().size(), Before + 2);
    const TIgnore& Asked = MessageList()[Before];
    EXPECT_EQ(Asked.MsgType, mlConfirmation);
    EXPECT_EQ(Asked.Text, u"Keep %1?");
    EXPECT_EQ(Asked.Buttons, (std::vector<std::u16string>{u"&Yes", u"&No"}));
    EXPECT_EQ(Asked.Res, 1);
    EXPECT_EQ(Asked.TimeLeft, 0) << "answering stops the quiet-time clock";
    EXPECT_EQ(Asked.Ignore, iaNone);
    EXPECT_LT(std::fabs(Asked.DateTime - Now()), 1.0 / 86400);
    const TIgnore& Told = MessageList()[Before + 1];
    EXPECT_EQ(Told.Param, std::vector<std::u16string>{u"sda"});
    EXPECT_EQ(Told.Res, -1);
    EXPECT_EQ(Told.TimeLeft, 15);
    EXPECT_EQ(Presenter.Messages[1].Index, Before + 1);
}

TEST_F(MessageListRun, MessageRaisedWhileShowingStaysUnanswered) {
    {
        TNestingPresenter Presenter;
        TScopedPresenter Scope(Presenter);
        EXPECT_EQ(MsgDlgCaptions(u"outer", {}, 15, {u"OK"}, mlError, false), 0);
        EXPECT_EQ(Presenter.Inner, -1);
    }
    const std::size_t Inner = MessageList().size() - 1;
    EXPECT_EQ(MessageList()[Inner].Text, u"inner");
    EXPECT_EQ(MessageList()[Inner].Res, -1);
    // Without a presenter a message stays unanswered too.
    EXPECT_EQ(MsgDlgCaptions(u"later", {}, 15, {u"OK"}, mlError, false), -1);
    // Answered later from the list, the next one to show is the first still unanswered.
    const int Next = AnswerMessage(Inner, 0, iaNone);
    EXPECT_EQ(Next, FirstUnanswered());
    EXPECT_EQ(MessageList()[Inner].Res, 0);
    EXPECT_EQ(MessageList()[FirstUnanswered()].Text, u"later");
}

TEST_F(MessageListRun, AnswerForAllAnswersIdenticalMessages) {
    TBrowsingPresenter Presenter;
    TScopedPresenter Scope(Presenter);
    Presenter.Answer = 1;
    Presenter.ForAll = iaSame;
    EXPECT_FALSE(ErrorRetry(u"Drive not ready."));
    EXPECT_EQ(IgnoreAll(), iaSame);
    const std::size_t Count = MessageList().size();
    Presenter.Answer = 0;
    Presenter.ForAll = iaNone;
    // The same text, level and retry flag: answered at once, not shown, not listed again.
    EXPECT_FALSE(ErrorRetry(u"Drive not ready."));
    EXPECT_EQ(Presenter.Shown, 1);
    EXPECT_EQ(MessageList().size(), Count);
    // Any difference is a new message.
    EXPECT_TRUE(ErrorRetry(u"Drive not ready!"));
    std::u16string Name = u"Drive not ready.";
    EXPECT_TRUE(IOErrorMessageRetry(Name, u"x"));
    EXPECT_EQ(Presenter.Shown, 3);
}

TEST_F(MessageListRun, NeverShowSilencesTheRestOfTheRun) {
    TBrowsingPresenter Presenter;
    TScopedPresenter Scope(Presenter);
    Presenter.ForAll = iaAll;
    Information(u"Shown once.");
    const std::size_t Count = MessageList().size();
    EXPECT_EQ(Confirmation(u"Sure?", DlgButtons({mbYes, mbNo})), mbCancel);
    EXPECT_EQ(Presenter.Shown, 1);
    ASSERT_EQ(MessageList().size(), Count + 1);
    EXPECT_EQ(MessageList().back().Res, -1);
    EXPECT_EQ(IgnoreAll(), iaAll);
}

TEST_F(MessageListRun, ResetStartsAFreshRun) {
    TBrowsingPresenter Presenter;
    TScopedPresenter Scope(Presenter);
    Presenter.ForAll = iaAll;
    Information(u"Before.");
    ASSERT_EQ(IgnoreAll(), iaAll);
    ResetMessageList();
    EXPECT_TRUE(MessageList().empty());
    EXPECT_EQ(IgnoreAll(), iaNone);
    Presenter.ForAll = iaNone;
    Information(u"After.");
    EXPECT_EQ(Presenter.Shown, 2);
    ASSERT_EQ(MessageList().size(), 1u);
    EXPECT_EQ(MessageList()[0].Text, u"After.");
    EXPECT_EQ(MessageList()[0].Res, 0) << "the answer reaches the new run's first entry";
}

} // namespace
