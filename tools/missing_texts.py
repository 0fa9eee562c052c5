#!/usr/bin/env python3
"""Lists the program's texts that a language file does not translate.

    tools/missing_texts.py data/Languages/Czech.csv [more language files...]
    tools/missing_texts.py --list          the program's texts, one a line
    tools/missing_texts.py --shown FILE LANGUAGE.csv...
                                           also the texts in FILE, one a line, as the running
                                           program's windows showed them

The program's texts are the string literals of the sources of the windowed program (src/, the
command-line tool left out, as it speaks English only): the literals passed to tr(), the 16-bit
literals u"..." that read as words shown to a user, and the 8-bit literals that set a caption, a
text or a hint, make a labelled control, report a picture's fault or stand in a list of
captions. A literal is left out when it names
something rather than saying it (a key, an identifier, a file name, a colour name), when it goes
only to the log, or when tools/untranslated_texts.txt lists it (texts the program never shows,
and names that stay as they are in every language).

A language file covers a text when one of its English phrases equals the text once the
accelerator marks "&" are dropped, the case ignored, and the blanks and punctuation at both ends
(the "..." of a command, the ":" of a label, the "|- " of a sub-item) left aside: the dictionary
replaces the phrase and keeps what is around it. A text of several lines needs a phrase for each
line, as a record of the file is one line. Fragments of a longer message ("Only the first
", " places were read.") are texts of their own, as the message is translated after it is put
together. A translation that holds, as a whole word, the English phrase of an entry tried after it
is reported too, as that entry would change the translation, and so are a file without the UTF-8
byte-order mark (the program would read it as ANSI text) and a record of more than two fields.
The exit code is 1 when a file misses a text or has one of these faults."""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SOURCES = os.path.join(ROOT, "src")
LEFT_OUT_FOLDERS = {"cli"}
IGNORED = os.path.join(ROOT, "tools", "untranslated_texts.txt")

TR = re.compile(r'\btr\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)')
WIDE = re.compile(r'\bu"((?:[^"\\]|\\.)*)"')
NARROW = re.compile(r'"((?:[^"\\]|\\.)*)"')
# The 8-bit literals that the windows and the picture readers show: the first argument of a
# call that sets a caption, a text or a hint, makes a labelled control or reports a picture's
# fault, and the items of a list of captions or hints.
NARROW_TEXT = re.compile(r'\b(?:SetCaption|setText|setToolTip|setWindowTitle|setTitle|QLabel|'
                         r'TFlatButton|QPushButton|QCheckBox|QGroupBox|EInvalidGraphic|png_error|'
                         r'Panel)\(\s*(?:QStringLiteral\()?"((?:[^"\\]|\\.)*)"')
CAPTION_LIST = re.compile(r'\b\w*(?:Captions|Hints)\w*(?:\[\w*\])*\s*=\s*\{')
# Lines whose literals go to the log or name files and settings only.
LOG_ONLY = re.compile(r'\b(MainLogAdd|LogAdd|Debug|Add|RW[A-Za-z]*|Write(Num|List|String)|'
                      r'Read(Num|List|String)|Numbered|GetSection|ValueExists|SectionExists)\(|'
                      r'\bSection = ')
ENDS = " \t\r\n.:;,!?|-()'\"\u20260123456789"


def unescape(text):
    text = re.sub(r'\\u([0-9A-Fa-f]{4})', lambda m: chr(int(m.group(1), 16)), text)
    return (text.replace('\\n', '\n').replace('\\t', '\t').replace('\\r', '\r')
            .replace('\\"', '"').replace('\\\\', '\\'))


def is_name(text):
    """A literal that names something instead of saying it."""
    if not re.search(r'[A-Za-z]{2}', text):
        return True
    # A file name, also behind the number of its menu item ("0 Basic.jpg").
    if re.search(r'\.[A-Za-z]{2,4}$', text.strip()):
        return True
    if ' ' in text.strip() or '\n' in text:
        return False
    word = text.strip()
    # A small word with a blank beside it is a piece of a sentence (" since ", " days").
    if word != text and re.fullmatch(r'[a-z]+', word):
        return False
    return bool(re.search(r'[a-z][A-Z]|[A-Za-z][0-9]|[_/\\=]|^[.\-]|\.[a-z]{2,4}$|^[a-z]+$', word)
                or re.fullmatch(r'[A-Z0-9]+', word) or re.fullmatch(r'[a-z0-9]+(-[a-z0-9]+)+', word))


def core(text):
    text = re.sub(r'&(&?)', r'\1', text)
    return text.strip(ENDS).upper()


def pieces(text):
    """The lines (and the columns of a table's line) of a text that need a phrase each: a
    language file's record is one line."""
    return [c for c in (core(line) for line in re.split(r"[\n\t]", text))
            if re.search(r"[A-Za-z]{2}", c)]


def split_record(line):
    """The fields of a language file's line, read as the program reads delimited text: a tab,
    a comma or a semicolon separates, double quotes quote, nothing is trimmed."""
    fields, field, quoted, i = [], "", False, 0
    while i < len(line):
        c = line[i]
        if quoted:
            if c == '"' and line[i + 1:i + 2] == '"':
                field += '"'
                i += 1
            elif c == '"':
                quoted = False
            else:
                field += c
        elif c == '"':
            quoted = True
        elif c in "\t,;":
            fields.append(field)
            field = ""
        else:
            field += c
        i += 1
    fields.append(field)
    return fields


def ignored():
    names = set()
    if os.path.exists(IGNORED):
        with open(IGNORED, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                # A comment line starts with "# "; "\n" stands for a line break.
                if line and not line.startswith("# "):
                    names.add(unescape(line))
    return names


def program_texts():
    skip = ignored()
    texts = {}
    for folder, dirs, files in os.walk(SOURCES):
        rel = os.path.relpath(folder, SOURCES)
        if rel.split(os.sep)[0] in LEFT_OUT_FOLDERS:
            continue
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                source = f.read()
            in_captions = False
            for number, line in enumerate(source.split("\n"), 1):
                if CAPTION_LIST.search(line):
                    in_captions = True
                if in_captions:
                    found_captions = [unescape(x) for x in NARROW.findall(line.split("=", 1)[-1])]
                    in_captions = "};" not in line
                else:
                    found_captions = []
                stripped = line.strip()
                if stripped.startswith("//") or stripped.startswith("#include") or LOG_ONLY.search(line):
                    continue
                found = [unescape(x) for x in WIDE.findall(line)]
                found += [unescape(x) for x in NARROW_TEXT.findall(line)] + found_captions
                for text in found:
                    if not text.strip() or text in skip or is_name(text):
                        continue
                    texts.setdefault(text, f"src/{os.path.relpath(path, SOURCES)}:{number}")
            # A text passed to tr() may be written as several literals over several lines.
            for m in TR.finditer(source):
                text = "".join(unescape(x) for x in NARROW.findall(m.group(1)))
                number = source.count("\n", 0, m.start()) + 1
                if text.strip() and text not in skip and not is_name(text):
                    texts.setdefault(text, f"src/{os.path.relpath(path, SOURCES)}:{number}")
    return texts


def language_entries(file_name, faults):
    """The records of a language file. Faults receives what the program would read otherwise
    than meant: a file without the UTF-8 mark is read as ANSI text, and a record of more than
    two fields (a separator left unquoted) loses the rest of its translation."""
    entries = []
    with open(file_name, "rb") as f:
        if not f.read(3) == b"\xef\xbb\xbf":
            faults.append("the file does not start with the UTF-8 byte-order mark")
    with open(file_name, encoding="utf-8-sig") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            fields = split_record(line)
            if len(fields) > 2:
                faults.append(f"line {number} has {len(fields)} fields; quote a translation "
                              "that holds a comma, a semicolon or a tab")
            fields += [""]
            entries.append((fields[0], fields[1]))
    return entries


def whole_words(text, phrase):
    """How often the phrase stands in the text as the dictionary finds it: case ignored, with
    plain ASCII that is no letter (and no "/" before it) on both sides."""
    def boundary(c):
        return ord(c) < 128 and not (c.isalpha() or c == "_")
    upper, find, count, i = text.upper(), phrase.upper(), 0, 0
    while find:
        j = upper.find(find, i)
        if j < 0:
            break
        before = text[j - 1] if j > 0 else " "
        after = text[j + len(find)] if j + len(find) < len(text) else " "
        if boundary(before) and boundary(after) and before != "/":
            count += 1
        i = j + len(find)
    return count


def translated_again(entries):
    """Translations that hold, as a whole word, the English phrase of an entry tried after them
    (the dictionary tries the longer translations first, the order of equal lengths left open):
    that entry would translate the translation again ("Není to" becoming "Není do")."""
    faults = []
    for en, other in entries:
        for en2, other2 in entries:
            if (en2, other2) == (en, other) or not en2 or len(other2) > len(other):
                continue
            if other2.upper() == en2.upper():
                continue
            if whole_words(other, en2):
                faults.append((en, other, en2))
    return faults


HINT_PREFIX = "Default: "
NUMBER = re.compile(r"^[\s\d.,:;\[\]()+-]*$")


def shown_texts(file_name, texts):
    """Adds the texts a running program listed from its windows (line breaks written as
    "\\n"), leaving out names and the texts that are never translated."""
    skip = ignored()
    with open(file_name, encoding="utf-8") as f:
        for line in f:
            text = unescape(line.rstrip("\n"))
            # The options dialog's hints are the translated prefix and the default value, each
            # a text of its own.
            parts = [HINT_PREFIX, text[len(HINT_PREFIX):]] if text.startswith(HINT_PREFIX) else [text]
            for part in parts:
                # A value such as "14 [0..365]" is a number, not a text.
                if part.strip() and part not in skip and not is_name(part) and not NUMBER.match(part):
                    texts.setdefault(part, "shown by the program")


def main(argv):
    texts = program_texts()
    if len(argv) > 2 and argv[1] == "--shown":
        shown_texts(argv[2], texts)
        argv = argv[:1] + argv[3:]
    if argv[1:] == ["--list"]:
        for text in sorted(texts):
            print(text.replace("\n", "\\n"))
        return 0
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    missing_any = False
    for file_name in argv[1:]:
        faults = []
        entries = language_entries(file_name, faults)
        for fault in faults:
            print(f"{file_name}: {fault}")
            missing_any = True
        phrases = {core(en) for en, _ in entries}
        for en, other, again in translated_again(entries):
            print(f"{file_name}: the translation of \"{en}\" holds \"{again}\", which is translated again")
            missing_any = True
        missing = sorted((t, where) for t, where in texts.items()
                         if any(p not in phrases for p in pieces(t)))
        for text, where in missing:
            print(f"{file_name}: missing \"{text}\" ({where})".replace("\n", "\\n"))
        missing_any = missing_any or bool(missing)
    return 1 if missing_any else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
