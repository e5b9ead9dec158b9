"""The program's language files: the built-in texts, the translation sources and the ".lng" files.

Shared by scripts/make-language-files and scripts/check-language-files.

A ".lng" file is UTF-8 with a byte-order mark, CR LF line ends: line 1 "Version=...", line 2
"Language=<the language's own name>", then one "Key=Text" line per key. The program answers a key
with the first line that begins with it (letters compared without case), so a key must stand
before every key that begins with it, and the words that the program asks for without a line of
their own ("Brutto", "Refresh", ...) must be answered by the same key as in the built-in table.
"""

import os
import re

PARTS = ("1a", "1b", "2a", "2b")
EXTRA = "extra"

# Folder name under translations/ -> the language's own name (line 2 of its file).
LANGUAGES = {
    "hungarian": "Magyar",
    "english": "English",
    "germany": "Deutsch",
}

# Words the program asks for that have no line of their own: the first line beginning with them
# answers, so every file must answer them with the same key as the built-in table does.
PREFIX_LOOKUPS = ("Brutto", "Refresh", "Receipt", "Solved", "DeleteConfirm", "DeliveryDeadline")

BOM = b"\xef\xbb\xbf"
PLACEHOLDER = re.compile(r"%(?:\d+:)?-?\d*(?:\.\d+)?[a-zA-Z]")

_ENTRY = re.compile(r'\{u"([^"]*)",\s*((?:u"[^"]*"\s*)+)\}')
_LITERAL = re.compile(r'u"([^"]*)"')


class LanguageError(Exception):
    pass


_UPPER_ASCII = {letter: letter - 32 for letter in range(ord("a"), ord("z") + 1)}


def upper_ascii(text):
    """Upper case of the ASCII letters only, as the program compares keys."""
    return text.translate(_UPPER_ASCII)


def placeholders(text):
    return PLACEHOLDER.findall(text)


def read_builtins(translation_dir):
    """The built-in texts by part: {part: [(key, text), ...]} in table order."""
    parts = {}
    for part in PARTS:
        path = os.path.join(translation_dir, "defaulttexts%s.cpp" % part)
        with open(path, encoding="utf-8") as source:
            code = source.read()
        entries = []
        for match in _ENTRY.finditer(code):
            text = "".join(_LITERAL.findall(match.group(2)))
            entries.append((match.group(1), text))
        if not entries:
            raise LanguageError("%s: no built-in texts found" % path)
        parts[part] = entries
    return parts


def read_source(path):
    """The "Key=Text" lines of one translation source as [(line number, key, text)]; lines
    beginning with "#" are comments.

    Raises LanguageError for a file that is not UTF-8 or a line without a key."""
    with open(path, "rb") as source:
        data = source.read()
    if data.startswith(BOM):
        data = data[len(BOM):]
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        raise LanguageError("%s: not UTF-8 (%s)" % (path, error))
    entries = []
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.startswith("#"):  # blank, or a comment naming a block
            continue
        key, equals, value = line.partition("=")
        if not equals or not key.strip():
            raise LanguageError("%s:%d: not a Key=Text line: %r" % (path, number, line))
        if key != key.strip():
            raise LanguageError("%s:%d: blanks around the key %r" % (path, number, key))
        entries.append((number, key, value.strip()))
    return entries


def read_language_sources(language_dir):
    """A language's sources: {part or "extra": [(line, key, text)]}; missing files are absent."""
    sources = {}
    for part in PARTS + (EXTRA,):
        path = os.path.join(language_dir, part + ".txt")
        if os.path.isfile(path):
            sources[part] = read_source(path)
    return sources


def first_line_beginning_with(keys_upper, word):
    """Index of the first key that begins with the word (ASCII case ignored); -1 when none."""
    wanted = upper_ascii(word)
    for index, key in enumerate(keys_upper):
        if key.startswith(wanted):
            return index
    return -1


def file_order(builtin_keys, keys):
    """The keys in the order of the file: the built-in keys in table order, then each other key
    just before the first key that begins with it (at the end when none does)."""
    present = {upper_ascii(k): k for k in keys}
    ordered = [present[upper_ascii(k)] for k in builtin_keys if upper_ascii(k) in present]
    # The upper-case keys beside them, kept in step: computing them anew for every inserted key
    # made this quadratic in the number of keys.
    ordered_upper = [upper_ascii(k) for k in ordered]
    known = set(ordered_upper)
    for key in keys:
        upper = upper_ascii(key)
        if upper in known:
            continue
        index = first_line_beginning_with(ordered_upper, key)
        if index < 0:
            ordered.append(key)
            ordered_upper.append(upper)
        else:
            ordered.insert(index, key)
            ordered_upper.insert(index, upper)
        known.add(upper)
    return ordered


def version_text(repository):
    with open(os.path.join(repository, "CMakeLists.txt"), encoding="utf-8") as source:
        match = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", source.read())
    if not match:
        raise LanguageError("CMakeLists.txt names no project version")
    return match.group(1)


def assemble(builtins, sources, own_name, version):
    """The bytes of a ".lng" file from a language's sources.

    Raises LanguageError for a key given twice."""
    texts = {}
    for part in PARTS + (EXTRA,):
        for number, key, text in sources.get(part, []):
            upper = upper_ascii(key)
            if upper in texts:
                raise LanguageError("%s.txt:%d: the key %s is given twice" % (part, number, key))
            texts[upper] = (key, text)
    builtin_keys = [key for part in PARTS for key, _ in builtins[part]]
    ordered = file_order(builtin_keys, [key for key, _ in texts.values()])
    lines = ["Version=" + version, "Language=" + own_name]
    lines += ["%s=%s" % (key, texts[upper_ascii(key)][1]) for key in ordered]
    return BOM + "".join(line + "\r\n" for line in lines).encode("utf-8")


def lng_path(output_dir, language):
    return os.path.join(output_dir, "KVI_%s.lng" % language)


def flg_path(output_dir, language):
    return os.path.join(output_dir, "KVI_%s.flg" % language)
