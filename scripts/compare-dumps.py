#!/usr/bin/env python3
"""Compares two --dump-state files and names what differs, or prints "same".

Frame-time figures depend on the machine and are left out. Exit 0 when the
same, 1 when not, 2 when a file cannot be read."""
import json
import sys

IGNORED = {"frameTime"}


def walk(a, b, path, out, limit=40):
    if len(out) >= limit:
        return
    if type(a) is not type(b) and not (isinstance(a, (int, float)) and isinstance(b, (int, float))):
        out.append(f"{path}: {json.dumps(a)[:80]} vs {json.dumps(b)[:80]}")
    elif isinstance(a, dict):
        for k in sorted(set(a) | set(b)):
            if path == "" and k in IGNORED:
                continue
            p = f"{path}.{k}" if path else k
            if k not in a:
                out.append(f"{p}: only in the second")
            elif k not in b:
                out.append(f"{p}: only in the first")
            else:
                walk(a[k], b[k], p, out, limit)
    elif isinstance(a, list):
        if len(a) != len(b):
            out.append(f"{path}: {len(a)} entries vs {len(b)}")
        for i, (x, y) in enumerate(zip(a, b)):
            walk(x, y, f"{path}[{i}]", out, limit)
    elif a != b:
        out.append(f"{path}: {json.dumps(a)[:80]} vs {json.dumps(b)[:80]}")


def main():
    if len(sys.argv) != 3:
        print("usage: compare-dumps.py FIRST.json SECOND.json", file=sys.stderr)
        return 2
    try:
        first, second = (json.load(open(p, encoding="utf-8")) for p in sys.argv[1:])
    except (OSError, ValueError) as e:
        print(f"cannot read a dump: {e}", file=sys.stderr)
        return 2
    out = []
    walk(first, second, "", out)
    if not out:
        print("same")
        return 0
    print(f"different ({len(out)}{'+' if len(out) >= 40 else ''} places):")
    for line in out:
        print("  " + line)
    return 1


if __name__ == "__main__":
    sys.exit(main())
