#!/usr/bin/python3
"""Moves the program (the wasm, in base64) out of the runtime's script in the linked page.

usage: program_out_of_script.py PAGE

With -sSINGLE_FILE the runtime's script holds the wasm as one string of some 330 KB: the browser
parses it as script, and parses it again when it first makes an Error's stack (the runtime does
at start-up). Here it goes into a <script type="application/wasm" id="program"> of its own, which
no script engine reads; the page hands its bytes to the runtime as Module.wasmBinary (page.html).
"""
import re
import sys

PREFIX = 'wasmBinaryFile="data:application/octet-stream;base64,'
PLACE = '<script type="application/wasm" id="program"></script>'


def main():
    (path,) = sys.argv[1:]
    with open(path, encoding="utf-8") as f:
        page = f.read()
    found = re.findall(re.escape(PREFIX) + r'([A-Za-z0-9+/=]*)"', page)
    if len(found) != 1:
        sys.exit("program_out_of_script.py: %d programs in %s" % (len(found), path))
    program = found[0]
    if not program:
        return  # moved already
    if page.count(PLACE) != 1:
        sys.exit("program_out_of_script.py: %d places for the program in %s"
                 % (page.count(PLACE), path))
    page = page.replace(PREFIX + program + '"', PREFIX + '"')
    page = page.replace(PLACE, PLACE.replace("></", ">" + program + "</"))
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
