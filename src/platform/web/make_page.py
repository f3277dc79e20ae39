#!/usr/bin/python3
"""Makes the page's shell: the template with the page's code and a font of the code page 437 glyphs;
and, once the page is linked, its policy.

usage: make_page.py TEMPLATE CP437_CPP FONT VERSION OUTPUT PART...
       make_page.py --policy PAGE

The page's code is its PARTs (page/*.js), each an idea of its own, joined in the order given into
one script, inside one function, so that nothing of theirs is a global of the page. A part
declares; the last one puts them together.

The font is the subset of FONT (Unifont, whose glyphs are exact 8x16 cells) that holds the glyph of
every code page 437 code, as src/screen/cp437.cpp lists them, as WOFF2 in base64. The page shows
VERSION, the project's.

--policy lets the linked PAGE run only its own scripts: the script-src of its Content-Security-Policy
becomes the SHA-256 hash of each of its inline scripts, as they are now (the runtime's among them),
so a script put into the page by anyone else does not run.
"""
import base64
import hashlib
import io
import logging
import re
import sys

SCRIPT = re.compile(r"<script( [^>]*)?>(.*?)</script>", re.S)
SCRIPT_SRC = re.compile(r"(script-src )[^;\"]*( 'wasm-unsafe-eval')")


def seal(path):
    with open(path, encoding="utf-8") as f:
        page = f.read()
    hashes = []
    for m in SCRIPT.finditer(page):
        attributes = m.group(1) or ""
        if "src=" in attributes:
            sys.exit("make_page.py: %s loads a script from elsewhere" % path)
        if "application/wasm" in attributes:
            continue  # data, which no script engine runs
        digest = base64.b64encode(hashlib.sha256(m.group(2).encode("utf-8")).digest()).decode()
        hashes.append("'sha256-%s'" % digest)
    sealed, count = SCRIPT_SRC.subn(lambda m: m.group(1) + " ".join(hashes) + m.group(2), page)
    if count != 1 or not hashes:
        sys.exit("make_page.py: %s has %d script policies and %d scripts" % (path, count, len(hashes)))
    with open(path, "w", encoding="utf-8") as f:
        f.write(sealed)

from fontTools import subset


# A line that is only a comment: the page carries the code, the parts its comments.
COMMENT_LINE = re.compile(r"^[ \t]*//.*\n", re.M)


def joined(parts):
    texts = []
    for part in parts:
        with open(part, encoding="utf-8") as f:
            text = f.read()
        if "</script" in text.lower():
            sys.exit("make_page.py: %s would end the page's script" % part)
        texts.append(COMMENT_LINE.sub("", text.rstrip("\n") + "\n"))
    return "'use strict';\n(function() {\n" + "".join(texts) + "})();"


def main():
    if sys.argv[1:2] == ["--policy"]:
        seal(sys.argv[2])
        return
    logging.disable(logging.WARNING)  # Unifont's old timestamps
    template, cp437_cpp, font, version, output = sys.argv[1:6]
    parts = sys.argv[6:]
    if not parts:
        sys.exit("make_page.py: no parts of the page's code given")
    with open(cp437_cpp, encoding="utf-8") as f:
        table = f.read()
    codes = set(range(0x20, 0x7F))
    codes.update(int(h, 16) for h in re.findall(r"U'\\u([0-9A-Fa-f]{4})'", table))
    if len(codes) < 256 - 1:  # 0 and 32 share the blank
        sys.exit("make_page.py: found only %d glyphs in %s" % (len(codes), cp437_cpp))

    options = subset.Options()
    options.flavor = "woff2"
    options.hinting = False
    options.desubroutinize = True
    options.layout_features = []
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]  # the names and the licence
    options.notdef_outline = True
    # The font keeps its own time stamp: a page built later is the same bytes (scripts/release).
    options.recalc_timestamp = False
    # Unifont sets an OS/2 range bit this fontTools does not know, which recomputing would reject.
    options.prune_unicode_ranges = False
    loaded = subset.load_font(font, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(codes))
    subsetter.subset(loaded)
    missing = codes - set(loaded.getBestCmap())
    if missing:
        sys.exit("make_page.py: %s lacks %s" % (font, ", ".join("U+%04X" % c for c in sorted(missing))))
    out = io.BytesIO()
    subset.save_font(loaded, out, options)
    woff2 = base64.b64encode(out.getvalue()).decode("ascii")

    with open(template, encoding="utf-8") as f:
        page = f.read()
    script = joined(parts)
    page = page.replace("@FONT_WOFF2@", woff2).replace("@PAGE_JS@", script).replace("@VERSION@", version)
    with open(output, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
