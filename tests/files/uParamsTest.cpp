/*
 * Checks how command line items are turned into calls of registered routines. The routines
 * registered here only note their name and value in Calls, so a test passes items to ProcessParam
 * or ReadCommandLine and then looks at Calls and at the messages shown. Registration lasts for the
 * whole process, while the calls, the messages and the temporary folder start anew for each test.
 */
#include "files/uParams.h"

#include "TestFolders.h"
#include "services/uMsg.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Global because the registered routines outlive the single test; SetUp empties it.
std::vector<std::pair<std::u16string, std::u16string>> Calls;

void RegisterOnce() {
    // SetUp runs before each test, and without this flag every name would be registered again.
    static bool Done = false;
    if (Done) return;
    Done = true;
    // The lambda keeps only the pointer, which stays valid because string literals last as long as
    // the program.
    for (const char16_t* Name : {u"Help", u"Minimized", u"Exit", u"Log", u"No Open", u"--file"})
        RegisterParam(Name, u"Does " + std::u16string(Name),
                      [Name](const std::u16string& Value) { Calls.emplace_back(Name, Value); });
    RegisterParam(u"Fail", u"Throws",
                  [](const std::u16string&) { throw std::runtime_error("Broken routine"); });
}

class Params : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterOnce();
        Calls.clear();
        // The name begins with the parameter Log on purpose, so that a file and a parameter
        // compete for the same item.
        WriteBytes(Folders.Path + "/Logbook.csv", "x");
    }
    TTempFolder Folders;
    TRecordingPresenter Presenter;
    TScopedPresenter Scope{Presenter};
};

TEST_F(Params, ItemsReachTheirRoutines) {
    const std::u16string Dir = Folders.Name();
    struct Case {
        std::u16string Item;
        std::u16string Routine, Value = {}; // empty Routine: a warning
        std::u16string Warning = {}, Param = {};
    };
    // Names match without regard to case or to spaces in the registered name, and a value may
    // follow directly or after "=". So -Logbook.csv calls Log with "book.csv", while the same item
    // without the dash names the existing file. A shortened name such as -min is refused.
    for (const Case& C : std::vector<Case>{
             {u"-LogDebug", u"Log", u"Debug"},
             {u"--log=debug", u"Log", u"debug"},
             {u"Log=Debug", u"Log", u"Debug"},
             {u"-Log=\"fatal error\"", u"Log", u"fatal error"},
             {u"\"-Exit\"", u"Exit", u""},
             {u"-MINIMIZED", u"Minimized", u""},
             {u"-NoOpen", u"No Open", u""},
             // An existing file wins over a parameter that begins its name.
             {u"Logbook.csv", u"--file", Dir + u"Logbook.csv"},
             {Dir + u"Logbook.csv", u"--file", Dir + u"Logbook.csv"},
             {u"-Logbook.csv", u"Log", u"book.csv"},
             {u"-min", u"", u"", u"Illegal %1 command line parameter.", u"min"},
             {u"-Foo", u"", u"", u"Illegal %1 command line parameter.", u"Foo"},
             {u"missing.csv", u"", u"", u"Command line file %1 not found.", Dir + u"missing.csv"},
             // "/" starts a file name, never a parameter.
             {u"/Exit", u"", u"", u"Command line file %1 not found.", u"/Exit"},
             {u"--", u""},
         }) {
        SCOPED_TRACE(TextToUTF8(C.Item));
        Calls.clear();
        Presenter.Messages.clear();
        ProcessParam(C.Item, Dir);
        if (!C.Routine.empty()) {
            ASSERT_EQ(Calls.size(), 1u);
            EXPECT_EQ(Calls[0].first, C.Routine);
            EXPECT_EQ(Calls[0].second, C.Value);
            EXPECT_TRUE(Presenter.Messages.empty());
        } else {
            EXPECT_TRUE(Calls.empty());
            // A row with neither routine nor warning, here "--", must pass without a call or a
            // message.
            ASSERT_EQ(Presenter.Messages.size(), C.Warning.empty() ? 0u : 1u);
            if (C.Warning.empty()) continue;
            EXPECT_EQ(Presenter.Messages[0].Text, C.Warning);
            EXPECT_EQ(Presenter.Messages[0].Param, std::vector<std::u16string>{C.Param});
        }
    }
}

TEST_F(Params, CommandLineSkipsProgramAndOneCharacterItems) {
    // The first item stands for the program and is skipped even though it looks like a parameter;
    // "5" and "x" are too short to count. That leaves only -Help.
    const std::vector<std::u16string> Items = {u"-Exit", u"5", u"-Help", u"x"};
    ReadCommandLine(Items, Folders.Name());
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].first, u"Help");
}

TEST_F(Params, FailingRoutineIsLoggedAsFatal) {
    std::vector<std::u16string> Logged;
    // The sink lambda captures nothing, so it reaches the local list through this static pointer.
    static std::vector<std::u16string>* Sink;
    Sink = &Logged;
    SetMessageLogSink([](const std::u16string& Text, TMessageLevel Level) {
        if (Level == mlFatalError) Sink->push_back(Text);
    });
    ProcessParam(u"-Fail", Folders.Name());
    // Removed before Logged goes out of scope, or a later fatal message would be written to a
    // destroyed list.
    SetMessageLogSink(nullptr);
    EXPECT_EQ(Logged, std::vector<std::u16string>{u"Broken routine"});
}

TEST_F(Params, HelpText) {
    const std::u16string Text = ParamsHelpText();
    const std::u16string Head = u"Parameter\tDescription\n" + std::u16string(78, u'-') + u"\n";
    EXPECT_EQ(Text.substr(0, Head.size()), Head);
    // The help shows the name as it is typed, so "No Open" loses its space, while the description
    // keeps it.
    EXPECT_NE(Text.find(u"\nNoOpen\t\tDoes No Open\n"), std::u16string::npos);
    EXPECT_EQ(Text.back(), u'.');
    ShowHelp();
    ASSERT_EQ(Presenter.Messages.size(), 1u);
    EXPECT_EQ(Presenter.Messages[0].MsgType, mlInformation);
    // The names are the message's parameters, so a translation of the message leaves them.
    const TMessage& Shown = Presenter.Messages[0];
    EXPECT_NE(std::find(Shown.Param.begin(), Shown.Param.end(), u"NoOpen"), Shown.Param.end());
    EXPECT_EQ(Shown.Text.find(u"NoOpen"), std::u16string::npos);
}

} // namespace
