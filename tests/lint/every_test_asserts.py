#!/usr/bin/python3
"""Every Qt Test function under tests/<area>/tst_*.cpp checks something: its
body holds a QVERIFY, QCOMPARE, QTRY_..., QFAIL, QSKIP or QEXPECT_FAIL. A test
function without one passes whatever the code does. The _data functions and
the init/cleanup functions are left out; a test that checks only inside a
helper must say so with one of the macros in its own body (QVERIFY(helper())).

    every_test_asserts.py <tests-folder>
"""
import pathlib
import re
import sys

CHECKS = re.compile(r"\b(QVERIFY\w*|QCOMPARE\w*|QTRY_\w+|QFAIL|QSKIP|QEXPECT_FAIL)\b")
FIXTURE = {"initTestCase", "cleanupTestCase", "init", "cleanup"}


def body(text, start):
    """The text of the braces that open at or after start."""
    open_at = text.index("{", start)
    depth = 0
    for i in range(open_at, len(text)):
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        if depth == 0:
            return text[open_at:i + 1]
    return text[open_at:]


def silent_tests(path):
    text = path.read_text(encoding="utf-8")
    slots = text.find("private slots:")
    if slots < 0:
        return []
    names = sorted(set(re.findall(r"(?m)^    void\s+(\w+)\s*\(\s*\)", text[slots:])))
    found = []
    for name in names:
        if name.endswith("_data") or name in FIXTURE:
            continue
        # Defined out of the class (void Test::name()) or inside it.
        m = re.search(r"void\s+\w+::" + name + r"\s*\(\s*\)\s*(const\s*)?\{", text) or \
            re.search(r"(?m)^    void\s+" + name + r"\s*\(\s*\)\s*\{", text)
        if m and not CHECKS.search(body(text, m.start())):
            found.append(f"{path}: {name}() checks nothing")
    return found


def main():
    root = pathlib.Path(sys.argv[1])
    problems = [p for f in sorted(root.glob("*/tst_*.cpp")) for p in silent_tests(f)]
    print("\n".join(problems) or "every test function checks something")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
