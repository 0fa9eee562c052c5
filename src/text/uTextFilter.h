#pragma once
// The text filter: whether a text matches a search pattern under a few options. The owner
// (a list that shows only the rows the filter accepts) hears of every change of the pattern
// or an option through OnUpdate and filters again.
//
// Matching compares normalised texts: with IgnoreDiacriticMarks the marks are dropped through
// the 8-bit code page (windows-1250) and the 7-bit replacements of the charset tables, so
// "Žluťoučký" becomes "Zlutoucky" and a character the code page lacks becomes "?"; with
// IgnoreCaseSensitive the text is then upper-cased by the user's locale.

#include <functional>
#include <string>
#include <string_view>

class TTextFilter {
  public:
    using TUpdateEvent = std::function<void(TTextFilter& Sender)>;

    TTextFilter();
    virtual ~TTextFilter() = default;

    // Empty pattern, case and diacritic marks ignored, no whole words, intelligent mode; then
    // OnUpdate.
    void Clear();

    // Each setter stores a different value and calls OnUpdate; an equal value does nothing.
    const std::u16string& Pattern() const { return FPattern; }
    void SetPattern(std::u16string_view Value);
    bool IgnoreCaseSensitive() const { return FIgnoreCaseSensitive; }
    void SetIgnoreCaseSensitive(bool Value);
    bool IgnoreDiacriticMarks() const { return FIgnoreDiacriticMarks; }
    void SetIgnoreDiacriticMarks(bool Value);
    // Kept and shown in the find dialog; matching does not use it.
    bool WholeWords() const { return FWholeWords; }
    void SetWholeWords(bool Value);
    bool IntelligentMode() const { return FIntelligentMode; }
    void SetIntelligentMode(bool Value);

    // An empty filter stands for no filter at all: its owners check this first.
    bool IsEmpty() const { return FPattern.empty(); }

    // Without intelligent mode: the text begins with the pattern. In intelligent mode: a
    // one-character pattern must be the text's first character; a longer one may occur
    // anywhere, or else match word by word, each word of the pattern beginning the text's
    // word at the same place ("t i m p" finds "this is my pen"). Words are split at single
    // blanks, so two blanks in the pattern make an empty word that matches any text word.
    bool Accept(std::u16string_view Text) const;

    // The form in which texts and the pattern are compared under the current options.
    virtual std::u16string Normalize(std::u16string_view Text) const;

    TUpdateEvent OnUpdate;

  private:
    std::u16string FPattern;
    bool FIgnoreCaseSensitive = true;
    bool FIgnoreDiacriticMarks = true;
    bool FWholeWords = false;
    bool FIntelligentMode = true;
    // The normalised pattern, made again after any change: a list asks for thousands of
    // cells with one pattern.
    mutable std::u16string FNormalPattern;
    mutable bool FNormalPatternValid = false;

    void Changed();
};
