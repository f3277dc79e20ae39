#!/usr/bin/python3
"""Links the page with ASYNCIFY instrumenting only the functions that may wait (the link's launcher).

usage: asyncify_link.py SCAN_DIR LINK_COMMAND...

Runs LINK_COMMAND twice. First with the program out in SCAN_DIR (names kept, ASYNCIFY's advice
printed), from which asyncify_scan.py finds the functions that can never reach a waiting import;
then as given, with those functions in -sASYNCIFY_REMOVE. Both links read the same objects with
the same options, so the program ASYNCIFY sees is the same both times.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    scan_dir, command = sys.argv[1], sys.argv[2:]
    if "-o" not in command:
        sys.exit("asyncify_link.py: no -o in the link")
    os.makedirs(scan_dir, exist_ok=True)
    scan = list(command)
    at = scan.index("-o")
    scan[at + 1] = os.path.join(scan_dir, "program.js")
    # Names not demangled: they hold no blanks or commas, which the lists of ASYNCIFY split at.
    scan += ["-sSINGLE_FILE=0", "--profiling-funcs", "-Wl,--no-demangle", "-sASYNCIFY_ADVISE"]
    # One thread, so that the advice comes one line at a time.
    env = dict(os.environ, BINARYEN_CORES="1")
    advice = subprocess.run(scan, env=env, stdout=subprocess.PIPE, universal_newlines=True)
    if advice.returncode != 0:
        sys.stdout.write(advice.stdout)
        sys.exit(advice.returncode)
    with open(os.path.join(scan_dir, "advice.txt"), "w", encoding="utf-8") as f:
        f.write(advice.stdout)
    wat = os.path.join(scan_dir, "program.wat")
    subprocess.run(["wasm-dis", os.path.join(scan_dir, "program.wasm"), "-o", wat], check=True)
    never = os.path.join(scan_dir, "never_waits.txt")
    subprocess.run([sys.executable, os.path.join(HERE, "asyncify_scan.py"), wat,
                    os.path.join(scan_dir, "advice.txt"), never], check=True)
    final = command + ["-Wl,--no-demangle", "-sASYNCIFY_REMOVE=@" + never]
    sys.exit(subprocess.run(final).returncode)


if __name__ == "__main__":
    main()
