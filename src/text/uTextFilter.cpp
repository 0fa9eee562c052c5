/*
 * Decides whether a text passes the filter by normalising pattern and text alike and then
 * comparing them by prefix, by substring or word by word. The setters and Clear go through
 * Changed, which drops the cached normalised pattern and notifies the owner; the next Accept
 * rebuilds it.
 */
#include "text/uTextFilter.h"

#include "text/uCharset.h"
#include "text/uStrings.h"

#include <vector>

namespace {

// The words of S between single blanks; two blanks in a row give an empty word between them.
std::vector<std::u16string> Words(std::u16string_view S) {
    std::vector<std::u16string> Result;
    const int End = int(S.size()) + 1;
    int Index = 1;
    // Runs at least once, so an empty text gives one empty word. Going on at length + 1 picks up
    // the empty word after a trailing blank.
    do
        Result.push_back(ReadToSeparator(S, Index, u' '));
    while (Index <= End);
    return Result;
}

// Word k of the pattern begins word k of the text, for every pattern word; missing text
// words are empty.
bool WordsMatch(std::u16string_view Pattern, std::u16string_view Text) {
    const std::vector<std::u16string> P = Words(Pattern), T = Words(Text);
    for (std::size_t K = 0; K < P.size(); ++K) {
        // A missing word matches only an empty pattern word: "a b" fails on the text "a", but "a "
        // passes.
        const std::u16string_view Word = K < T.size() ? std::u16string_view(T[K]) : u"";
        if (!StartsWith(P[K], Word)) return false;
    }
    return true;
}

} // namespace

TTextFilter::TTextFilter() {
    // OnUpdate is still unset during construction, so nobody is notified.
    Clear();
}

void TTextFilter::Clear() {
    FPattern.clear();
    FIgnoreCaseSensitive = true;
    FIgnoreDiacriticMarks = true;
    FWholeWords = false;
    FIntelligentMode = true;
    Changed();
}

void TTextFilter::Changed() {
    // Comes before the notification, because a handler may call Accept at once and must not match
    // against the old pattern.
    FNormalPatternValid = false;
    if (OnUpdate) OnUpdate(*this);
}

void TTextFilter::SetPattern(std::u16string_view Value) {
    if (Value == FPattern) return;
    FPattern = Value;
    Changed();
}

void TTextFilter::SetIgnoreCaseSensitive(bool Value) {
    if (Value == FIgnoreCaseSensitive) return;
    FIgnoreCaseSensitive = Value;
    Changed();
}

void TTextFilter::SetIgnoreDiacriticMarks(bool Value) {
    if (Value == FIgnoreDiacriticMarks) return;
    FIgnoreDiacriticMarks = Value;
    Changed();
}

void TTextFilter::SetWholeWords(bool Value) {
    if (Value == FWholeWords) return;
    FWholeWords = Value;
    Changed();
}

void TTextFilter::SetIntelligentMode(bool Value) {
    if (Value == FIntelligentMode) return;
    FIntelligentMode = Value;
    Changed();
}

std::u16string TTextFilter::Normalize(std::u16string_view Text) const {
    std::u16string S(Text);
    if (FIgnoreDiacriticMarks)
        S = AnsiToText(ConvertCharset(TextToAnsi(S), tcWindows1250, tcASCII));
    if (FIgnoreCaseSensitive) S = UpperCaseLocale(S);
    return S;
}

bool TTextFilter::Accept(std::u16string_view Text) const {
    // An override of Normalize that depends on further state must have this cache dropped when
    // that state changes.
    if (!FNormalPatternValid) {
        FNormalPattern = Normalize(FPattern);
        FNormalPatternValid = true;
    }
    const std::u16string& P = FNormalPattern;
    const std::u16string T = Normalize(Text);
    // Here an empty pattern rejects every text, whereas in intelligent mode it reaches WordsMatch
    // as one empty word and accepts every text.
    if (!FIntelligentMode) return !P.empty() && StartsWith(P, T);
    // Returns either way, so a single character is never sought further inside the text.
    if (P.size() == 1) return !T.empty() && T.front() == P.front();
    if (!P.empty() && T.find(P) != std::u16string::npos) return true;
    return WordsMatch(P, T);
}
