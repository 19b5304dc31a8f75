#!/usr/bin/env python3
"""Writes the built-in translation files resources/<code>.xml from texts.py.

    generate.py           writes the 15 files
    generate.py --check   writes nothing; fails when a committed file differs from a fresh
                          generation or is not well-formed XML

The table is checked first: every entry has one non-empty translation per language, keeps
the placeholders of its source, and no (context, source, comment) appears twice.
"""

import argparse
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import texts  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
RESOURCES = ROOT / "resources"

# Language code -> the locale the file declares (Portuguese as spoken in Brazil, Serbian in
# Cyrillic script, Chinese in simplified characters).
LANGUAGES = {
    "ca": "ca_ES", "cs": "cs_CZ", "da": "da_DK", "de": "de_DE", "es": "es_ES",
    "fr": "fr_FR", "it": "it_IT", "ja": "ja_JP", "ko": "ko_KR", "nl": "nl_NL",
    "pl": "pl_PL", "pt": "pt_BR", "ru": "ru_RU", "sr": "sr_RS", "zh": "zh_CN",
}

# Contexts in file order, with the table part that holds their texts.
CONTEXTS = [
    ("PluginEditor", texts.EDITOR),
    ("PluginJuce", texts.FRAMEWORK),
    ("PluginProcessor", texts.PROCESSOR),
]

PLACEHOLDER = re.compile(r"%\d|FLNM")
# French puts a no-break space before ; : ! ? and the percent sign (not before "%1").
FRENCH_SPACE = re.compile(r" (?=[;:!?]|%(?!\d))")


class TableError(Exception):
    pass


def placeholders(text):
    return sorted(PLACEHOLDER.findall(text))


def parse_translations(context, source, block):
    """The "<code> <translation>" lines of one entry as a dict, validated."""
    where = f'{context} "{source}"'
    result = {}
    for line in block.strip("\n").split("\n"):
        code, _, text = line.partition(" ")
        if code not in LANGUAGES:
            raise TableError(f"{where}: unknown language line {line!r}")
        if code in result:
            raise TableError(f"{where}: two lines for {code}")
        if not text.strip() or text != text.strip():
            raise TableError(f"{where}: empty or padded {code} text")
        if placeholders(text) != placeholders(source):
            raise TableError(f"{where}: {code} text does not keep the placeholders")
        if code == "fr":
            text = FRENCH_SPACE.sub("\u00a0", text)
        result[code] = text
    missing = sorted(set(LANGUAGES) - set(result))
    if missing:
        raise TableError(f"{where}: no translation for {', '.join(missing)}")
    return result


def load_table():
    """[(context, [(source, comment, {code: translation})])], validated."""
    table = []
    seen = set()
    for context, entries in CONTEXTS:
        messages = []
        for source, comment, block in entries:
            key = (context, source, comment or "")
            if key in seen:
                raise TableError(f'{context} "{source}" ({comment}): listed twice')
            seen.add(key)
            messages.append((source, comment, parse_translations(context, source, block)))
        table.append((context, messages))
    return table


def escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("'", "&apos;"))


def render(table, code):
    lines = [
        '<?xml version="1.0" encoding="utf-8"?>',
        "<!DOCTYPE TS>",
        f'<TS version="2.1" language="{LANGUAGES[code]}" sourcelanguage="en">',
    ]
    for context, messages in table:
        lines.append("<context>")
        lines.append(f"    <name>{escape(context)}</name>")
        for source, comment, translations in messages:
            lines.append("    <message>")
            lines.append(f"        <source>{escape(source)}</source>")
            if comment:
                lines.append(f"        <comment>{escape(comment)}</comment>")
            lines.append(f"        <translation>{escape(translations[code])}</translation>")
            lines.append("    </message>")
        lines.append("</context>")
    lines.append("</TS>")
    return ("\n".join(lines) + "\n").encode("utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare the committed files with a fresh generation")
    args = parser.parse_args()

    try:
        table = load_table()
    except TableError as error:
        print(f"texts.py: {error}", file=sys.stderr)
        return 1

    failures = 0
    for code in LANGUAGES:
        path = RESOURCES / f"{code}.xml"
        content = render(table, code)
        ElementTree.fromstring(content)  # raises on a document that is not well-formed
        if not args.check:
            path.write_bytes(content)
            continue
        if not path.exists():
            print(f"{path.name}: missing", file=sys.stderr)
            failures += 1
            continue
        committed = path.read_bytes()
        try:
            ElementTree.fromstring(committed)
        except ElementTree.ParseError as error:
            print(f"{path.name}: not well-formed XML: {error}", file=sys.stderr)
            failures += 1
            continue
        if committed != content:
            print(f"{path.name}: differs from a fresh generation; run {pathlib.Path(__file__).name}",
                  file=sys.stderr)
            failures += 1

    count = sum(len(messages) for _, messages in table)
    if failures:
        return 1
    print(f"{'checked' if args.check else 'wrote'} {len(LANGUAGES)} files of {count} texts")
    return 0


if __name__ == "__main__":
    sys.exit(main())
