#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fills velkor-analyze's .po files with the window's translations of the
string table (the engine's messages that both programs print), so that each
such text is translated once, in the .ts file. Texts of the tool's own keep
what their .po file says.
    po_from_ts.py TRANSLATIONS_DIR
"""
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

ENTRY = re.compile(r'^msgid ((?:"(?:[^"\\]|\\.)*"\n?)+)msgstr ((?:"(?:[^"\\]|\\.)*"\n?)+)', re.M)
PIECE = re.compile(r'"((?:[^"\\]|\\.)*)"')
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def unquote(quoted):
    text = "".join(PIECE.findall(quoted))
    return re.sub(r"\\(.)", lambda e: ESCAPES.get(e.group(1), e.group(1)), text)


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t") + '"\n'


def table_translations(ts):
    found = {}
    for context in ET.parse(ts).getroot().findall("context"):
        if context.findtext("name") != "StringTable":
            continue
        for message in context.findall("message"):
            translation = message.find("translation")
            if translation is not None and translation.text and translation.get("type") != "unfinished":
                found[message.findtext("source")] = translation.text
    return found


def fill(po, table):
    blocks = po.read_text(encoding="utf-8").split("\n\n")
    for i, block in enumerate(blocks):
        entry = ENTRY.search(block)
        if not entry:
            continue
        english = unquote(entry.group(1))
        if english not in table:
            continue
        block = block[: entry.start(2)] + quote(table[english]) + block[entry.end(2):]
        # msgmerge's guess from a similar text gives way to the real translation.
        block = re.sub(r"^#\| .*\n", "", block, flags=re.M)
        block = re.sub(r"^#, fuzzy, ", "#, ", block, flags=re.M)
        block = re.sub(r"^#, fuzzy\n", "", block, flags=re.M)
        blocks[i] = block.rstrip("\n")
    po.write_text("\n\n".join(blocks).rstrip("\n") + "\n", encoding="utf-8")


def main():
    folder = Path(sys.argv[1])
    for po in sorted((folder / "velkor-analyze").glob("*.po")):
        ts = folder / ("velkor_%s.ts" % po.stem)
        if ts.exists():
            fill(po, table_translations(ts))


if __name__ == "__main__":
    main()
