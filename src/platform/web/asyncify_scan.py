#!/usr/bin/python3
"""Finds the functions of the linked program that can never wait, for -sASYNCIFY_REMOVE.

usage: asyncify_scan.py WAT ADVICE OUTPUT

WAT is the program as wasm-dis prints it, linked as the page is (names kept, not demangled);
ADVICE what -sASYNCIFY_ADVISE printed for that link, which names the imports that wait.

ASYNCIFY instruments every function that may reach a waiting import, and counts every indirect
call as one that may: each virtual call and each call made through invoke_* (the JS-based
exceptions' way to make a call that may throw) then instruments its caller, most of the program.
Here an indirect call reaches only the functions of the table of its exact type (the call traps
on any other); an invoke_* call with a constant index only the function at that index, and with
any other index the functions of the table of the invoke's type (the index is a function pointer
of the type called). The functions that reach no waiting import so are written to OUTPUT, one a
line.

The scan first holds itself against ASYNCIFY: counting every indirect call as one that may wait,
as ASYNCIFY counts them, it must find exactly the functions ADVICE names, or it stops the build
(a call, an import or a function it does not read).
"""
import re
import sys

FUNC = re.compile(r"^ \(func \$(\S+?)((?: \(param \$\S+ \w+\))*)((?: \(result [\w ]+\))?)$")
IMPORT = re.compile(r'^ \(import "[^"]*" "[^"]*" \(func \$(\S+?)((?: \(param [\w ]+\))?)((?: \(result [\w ]+\))?)\)\)$')
TYPE = re.compile(r"^ \(type \$(\S+) \(func((?: \(param [\w ]+\))?)((?: \(result [\w ]+\))?)\)\)$")
CALL = re.compile(r"^\s*\(call \$(\S+?)\)?$")
CALL_INDIRECT = re.compile(r"^\s*\(call_indirect (?:\$\S+ )?\(type \$(\S+)\)")
CONST = re.compile(r"^\s*\(i32\.const (-?\d+)\)$")
ELEM = re.compile(r"^ \(elem \(i32\.const (\d+)\)((?: \$\S+)*)\)$")
ADVISED = re.compile(r"^(?:\[asyncify\] )+(\S+) can change the state due to")
WAITING = re.compile(r"^(?:\[asyncify\] )+(\S+) is an import that can change the state$")


def unescape(name):
    # wasm-dis and the advice print some characters of a name as \xx.
    return re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)


def read(wat):
    functions = {}  # name -> (type, [callees], [indirect types], [invoke targets or None])
    imports = set()
    table = {}
    types = {}
    lines = open(wat, encoding="utf-8").read().split("\n")
    current = None
    for i, line in enumerate(lines):
        m = IMPORT.match(line)
        if m:
            imports.add(m.group(1))
            functions[m.group(1)] = (signature(m.group(2), m.group(3)), [], [], [])
            continue
        if line.startswith(" (import") and "(func" in line:
            sys.exit("asyncify_scan.py: an import it does not read: %s" % line[:80])
        m = TYPE.match(line)
        if m:
            types[m.group(1)] = signature(m.group(2), m.group(3))
            continue
        m = FUNC.match(line)
        if m:
            params = " ".join(re.findall(r"\(param \$\S+ (\w+)\)", m.group(2)))
            current = functions.setdefault(
                m.group(1), (signature("(param %s)" % params, m.group(3)), [], [], []))
            continue
        if line.startswith(" (func") or line.startswith(" (type"):
            sys.exit("asyncify_scan.py: a function it does not read: %s" % line[:80])
        m = ELEM.match(line)
        if m:
            for offset, name in enumerate(m.group(2).split()):
                table[int(m.group(1)) + offset] = name[1:]
            continue
        if line.startswith(" (elem"):
            sys.exit("asyncify_scan.py: a table segment it does not read: %s" % line[:80])
        if current is None:
            continue
        m = CALL.match(line)
        if m:
            callee = m.group(1)
            current[1].append(callee)
            if is_invoke(callee):
                c = CONST.match(lines[i + 1]) if not line.endswith(")") else None
                current[3].append((callee, int(c.group(1)) if c else None))
            continue
        m = CALL_INDIRECT.match(line)
        if m:
            current[2].append(types[m.group(1)])
            continue
        if re.search(r"\(call(_indirect|_ref)?\b", line) or "return_call" in line:
            sys.exit("asyncify_scan.py: a call it does not read: %s" % line.strip())
    return functions, imports, table


def signature(params, results):
    return (tuple(re.sub(r"[()]|param|result", " ", params).split()),
            tuple(re.sub(r"[()]|param|result", " ", results).split()))


def invoke_signature(name):
    # invoke_vij: the result, then the parameters, as the JS-based exceptions name them.
    letters = re.sub(r"^(legalimport\$)?invoke_", "", name)
    kinds = {"v": None, "i": "i32", "j": "i64", "f": "f32", "d": "f64"}
    if not letters or any(c not in kinds for c in letters) or "v" in letters[1:]:
        sys.exit("asyncify_scan.py: an invoke it does not read: %s" % name)
    result = kinds[letters[0]]
    return tuple(kinds[c] for c in letters[1:]), (result,) if result else ()


def is_invoke(name):
    return re.sub(r"^legalimport\$", "", name).startswith("invoke_")


def reaching(functions, table, waiting, exact):
    """The functions that may reach a waiting import; `exact` reads indirect calls as above."""
    types = {}
    for name in table.values():
        types.setdefault(functions[name][0], set()).add(name)
    callers = {}  # callee -> callers
    marked = {name for name in waiting if not (exact and is_invoke(name))}
    for name, (_, callees, indirect, invoked) in functions.items():
        for callee in callees:
            callers.setdefault(callee, set()).add(name)
        if not exact:
            if indirect:
                marked.add(name)
            continue
        for t in indirect:
            for target in types.get(t, ()):
                callers.setdefault(target, set()).add(name)
        for callee, index in invoked:
            if index is None:
                targets = types.get(invoke_signature(callee), ())
            elif index in table:
                targets = [table[index]]
            else:
                targets = []  # a null or out-of-table index traps
            for target in targets:
                callers.setdefault(target, set()).add(name)
    work = list(marked)
    while work:
        for caller in callers.get(work.pop(), ()):
            if caller not in marked:
                marked.add(caller)
                work.append(caller)
    return marked


def listed(name, may_wait):
    """How `name` is written in ASYNCIFY's list, or None where it cannot be without naming a
    function that may wait."""
    # emcc reads a dot in the list as a blank (for names once written demangled), so a name with
    # one (the link-time optimiser's ".llvm.merged" copies) is written with a * for each dot,
    # which the list matches as any run of characters: only while that names no function that may
    # wait.
    if "." not in name:
        return name
    pattern = name.replace(".", "*")
    matches = re.compile(".*".join(re.escape(part) for part in pattern.split("*"))).fullmatch
    return None if any(matches(n) for n in may_wait) else pattern


def main():
    wat, advice, output = sys.argv[1:]
    functions, imports, table = read(wat)
    if not functions or not table:
        sys.exit("asyncify_scan.py: no functions or no table in %s" % wat)
    if not all(name in functions for name in table.values()):
        sys.exit("asyncify_scan.py: the table holds a function it does not read")
    advised, waiting = set(), set()
    for line in open(advice, encoding="utf-8"):
        m = ADVISED.match(line)
        if m:
            advised.add(unescape(m.group(1)))
        m = WAITING.match(line)
        if m:
            waiting.add(unescape(m.group(1)))
    if not waiting or not waiting <= imports:
        sys.exit("asyncify_scan.py: the waiting imports %s are not the program's"
                 % ", ".join(sorted(waiting - imports)))
    # A few of them (dynCall_* that no invoke_* uses) are gone from the linked program.
    advised &= set(functions)
    coarse = reaching(functions, table, waiting, exact=False) - imports
    if coarse != advised:
        sys.exit("asyncify_scan.py: the scan does not agree with ASYNCIFY: %d functions only it "
                 "finds (%s), %d only ASYNCIFY (%s)" % (
                     len(coarse - advised), ", ".join(sorted(coarse - advised)[:5]),
                     len(advised - coarse), ", ".join(sorted(advised - coarse)[:5])))
    fine = reaching(functions, table, waiting, exact=True)
    # ASYNCIFY's own functions (asyncify_start_unwind, ...): added by it, never instrumented.
    program = [n for n in functions if n not in imports and not n.startswith("asyncify_")]
    never = [listed(n, fine) for n in sorted(program) if n not in fine]
    never = [n for n in never if n is not None]
    print("asyncify_scan.py: %d of %d functions may wait (%d by ASYNCIFY's count)"
          % (len(program) - len(never), len(program), len(advised)))
    with open(output, "w", encoding="utf-8") as f:
        f.write("".join(n + "\n" for n in never))


if __name__ == "__main__":
    main()
