#!/usr/bin/env python3
"""Applies one-line breaks to the source, one at a time, and tells which the tests miss.

Each break is a line of the list file: FILE ::: OLD ::: NEW [::: GTEST-FILTER]. OLD must occur
exactly once in FILE (relative to the repository root); "\\n" in OLD and NEW stands for a
line break. For every break the file is changed,
the test target rebuilt, the tests run, and the file put back as it was, whatever happens.
Lines starting with '#' and empty lines are skipped.

usage: tools/break_check.py LIST [--target script_tests] [--tree build/native]
"""
import argparse
import pathlib
import subprocess
import sys

root = pathlib.Path(__file__).resolve().parent.parent


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("list")
    parser.add_argument("--target", default="script_tests")
    parser.add_argument("--tree", default="build/native")
    parser.add_argument("--exe", default="tests/script/script_tests")
    args = parser.parse_args()
    tree = root / args.tree
    missed = 0
    for number, line in enumerate(pathlib.Path(args.list).read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split(" ::: ")
        if len(fields) < 3:
            print(f'{number}: needs FILE, OLD and NEW separated by " ::: "', file=sys.stderr)
            return 2
        path = root / fields[0]
        old, new = (f.replace("\\n", "\n") for f in fields[1:3])
        test_filter = fields[3] if len(fields) > 3 else "*"
        text = path.read_text()
        if text.count(old) != 1:
            print(f"{number}: SKIPPED, {old!r} occurs {text.count(old)} times in {fields[0]}")
            continue
        try:
            path.write_text(text.replace(old, new))
            build = subprocess.run(["cmake", "--build", str(tree), "--target", args.target, "-j4"],
                                   capture_output=True, text=True)
            if build.returncode != 0:
                print(f"{number}: DOES NOT BUILD  {fields[0]}: {old!r}")
                continue
            run = subprocess.run([str(tree / args.exe), f"--gtest_filter={test_filter}"],
                                 cwd=tree, capture_output=True, text=True, errors="replace", timeout=600)
            failed = [l.split("]", 1)[1].strip().split(" ")[0] for l in run.stdout.splitlines()
                      if l.startswith("[  FAILED  ]") and "(" in l]
            if run.returncode == 0:
                missed += 1
                print(f"{number}: MISSED  {fields[0]}: {old!r} -> {new!r}")
            else:
                shown = ", ".join(failed[:3]) or f"exit {run.returncode}"
                print(f"{number}: caught by {len(failed)} ({shown})")
        finally:
            path.write_text(text)
        sys.stdout.flush()
    subprocess.run(["cmake", "--build", str(tree), "--target", args.target, "-j4"],
                   capture_output=True)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
