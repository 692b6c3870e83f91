#!/usr/bin/env python3
"""Prints what the tests of a build folder's last CTest run said where they
failed: the failure messages, and the last lines of a run that ended without
one (a crash, a sanitizer report, a time-out). A test that failed once and
passed on its second run is listed too, with what its failed run said: it
is a fault to find, not one to forget. The run prints the output of hundreds
of tests, so this goes after it, where a reader of only its end finds it."""
import sys
from pathlib import Path

BLOCK_LINES = 14  # of one failure message
TAIL_LINES = 25  # of a run that ended without a failure message


def runs(log):
    """Yields (name, output lines, passed) for each run of a test in LastTest.log."""
    name, lines, inside = None, [], False
    for line in log.splitlines():
        if line.startswith('"') and '" start time:' in line:
            name, lines, inside = line[1:line.index('" start time:')], [], False
        elif line == "Output:" and name is not None:
            inside = True
        elif line == "<end of output>":
            inside = False
        elif inside:
            lines.append(line)
        elif line.startswith("Test ") and name is not None and line.endswith("."):
            yield name, lines[1:], line == "Test Passed."
            name = None


def failure_blocks(lines):
    blocks, block = [], None
    for line in lines:
        if line.endswith(": Failure") or "ERROR: " in line or "runtime error:" in line:
            block = [line]
            blocks.append(block)
        elif block is not None:
            if line.startswith("[  ") or len(block) >= BLOCK_LINES:
                block = None
            else:
                block.append(line)
    return blocks


def show(lines):
    blocks = failure_blocks(lines)
    for block in blocks:
        print("\n".join(line[:300] for line in block))
    if not blocks:
        print("\n".join(line[:300] for line in lines[-TAIL_LINES:]))


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    log = folder / "Testing" / "Temporary" / "LastTest.log"
    if not log.exists():
        return
    failed_runs, last = {}, {}
    for name, lines, passed in runs(log.read_text(errors="replace")):
        last[name] = passed
        if not passed:
            failed_runs.setdefault(name, lines)
    for name, lines in failed_runs.items():
        how = "passed on its second run" if last[name] else "failed"
        print(f"===== {name}: {how} =====")
        show(lines)


if __name__ == "__main__":
    main()
