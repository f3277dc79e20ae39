#!/usr/bin/python3
"""The page's link leaves out of ASYNCIFY the functions asyncify_scan.py finds never wait: a
function it wrongly finds so would break the page's waits, so its rules are held here on a small
program as wasm-dis prints one, and so is its refusal of advice or code it does not read.

usage: asyncify_scan_test.py ASYNCIFY_SCAN_PY
"""
import os
import subprocess
import sys
import tempfile

TYPES = """\
(module
 (type $none_=>_none (func))
 (type $i32_=>_none (func (param i32)))
 (type $none_=>_i32 (func (result i32)))
 (import "env" "wait" (func $wait (result i32)))
 (import "env" "invoke_v" (func $invoke_v (param i32)))
 (import "env" "invoke_vi" (func $invoke_vi (param i32 i32)))
 (table $0 6 6 funcref)
 (elem (i32.const 1) $reads $plain $sink $viaReads $other)
"""

# name: (signature, body lines, waits?)
FUNCTIONS = {
    "reads": (" (result i32)", ["  (call $wait)"], True),
    "plain": ("", ["  (nop)"], False),
    "sink": (" (param $0 i32)", ["  (nop)"], False),
    "other": ("", ["  (call $plain)"], False),
    "viaReads": ("", ["  (drop", "   (call $reads)", "  )"], True),
    # An indirect call reaches the table's functions of its type only: none -> i32 holds reads.
    "indirectWaits": ("", ["  (drop", "   (call_indirect (type $none_=>_i32)",
                           "    (i32.const 1)", "   )", "  )"], True),
    "indirectNever": ("", ["  (call_indirect (type $i32_=>_none)", "   (i32.const 0)",
                           "   (i32.const 3)", "  )"], False),
    # A constant index is the one function called.
    "invokePlain": ("", ["  (call $invoke_v", "   (i32.const 2)", "  )"], False),
    "invokeWaits": ("", ["  (call $invoke_v", "   (i32.const 4)", "  )"], True),
    # Any other index: every function of the invoke's type (none -> none: plain, viaReads, other).
    "invokeAnyV": (" (param $0 i32)", ["  (call $invoke_v", "   (local.get $0)", "  )"], True),
    "invokeAnyVi": (" (param $0 i32)", ["  (call $invoke_vi", "   (local.get $0)",
                                        "   (i32.const 0)", "  )"], False),
    "top": ("", ["  (call $indirectWaits)"], True),
    # Names with a dot, as the link-time optimiser makes them, and one that may wait that the
    # second one's pattern would name too.
    "plain.llvm.merged": ("", ["  (nop)"], False),
    "reads.1": ("", ["  (nop)"], False),
    "readsAgain1": ("", ["  (call $viaReads)"], True),
}

# How the list writes a name that is not plainly itself (None: left out, instrumented).
WRITTEN = {"plain.llvm.merged": "plain*llvm*merged", "reads.1": None}

# What ASYNCIFY counts: whatever reaches wait, an invoke_* or any indirect call.
COARSE = sorted(set(FUNCTIONS) - {"plain", "sink", "other", "plain.llvm.merged", "reads.1"})


def program(extra=""):
    text = TYPES
    for name, (signature, body, _) in FUNCTIONS.items():
        text += " (func $%s%s\n%s\n )\n" % (name, signature, "\n".join(body))
    return text + extra + ")\n"


def advice(functions):
    lines = ["[asyncify] %s is an import that can change the state" % i
             for i in ("wait", "invoke_v", "invoke_vi")]
    lines += ["[asyncify] %s can change the state due to initial scan" % f for f in functions]
    return "\n".join(lines) + "\n"


def scan(script, directory, wat, advised):
    paths = [os.path.join(directory, n) for n in ("program.wat", "advice.txt", "never.txt")]
    for path, text in zip(paths, (wat, advised)):
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    if os.path.exists(paths[2]):
        os.remove(paths[2])
    run = subprocess.run([sys.executable, script] + paths, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, universal_newlines=True)
    never = open(paths[2], encoding="utf-8").read().split() if run.returncode == 0 else None
    return run.returncode, never, run.stderr


def main():
    (script,) = sys.argv[1:]
    failures = []
    with tempfile.TemporaryDirectory() as directory:
        code, never, err = scan(script, directory, program(), advice(COARSE))
        expected = [WRITTEN.get(n, n) for n, (_, _, waits) in sorted(FUNCTIONS.items())
                    if not waits and WRITTEN.get(n, n) is not None]
        if code != 0 or never != expected:
            failures.append("never waits: %s, expected %s (%s)" % (never, expected, err.strip()))
        # Advice the scan does not reproduce, or code it does not read, stops the build.
        refused = {
            "advice naming a function fewer": (program(), advice(COARSE[1:])),
            "advice naming a function more": (program(), advice(COARSE + ["plain"])),
            "a tail call": (program(" (func $tail\n  (return_call $reads)\n )\n"),
                            advice(COARSE + ["tail"])),
            "a table segment at no constant place": (
                program(" (elem (global.get $base) $plain)\n"), advice(COARSE)),
        }
        for case, (wat, advised) in refused.items():
            code, never, _ = scan(script, directory, wat, advised)
            if code == 0:
                failures.append("%s: accepted, never waits: %s" % (case, never))
    for failure in failures:
        print("FAIL", failure)
    if failures:
        sys.exit(1)
    print("ok   %d functions, %d refusals" % (len(FUNCTIONS), len(refused)))


if __name__ == "__main__":
    main()
