#!/usr/bin/python3
"""Writes res/data/ui/*.ExportJson from the layout data in assets-src/ui."""
import importlib.util
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def load():
    found = importlib.util.spec_from_file_location("layouts", os.path.join(ROOT, "assets-src", "ui", "layouts.py"))
    mod = importlib.util.module_from_spec(found)
    found.loader.exec_module(mod)
    return mod.LAYOUTS


def pictures(w, out):
    for k in ("image", "normal", "pressed", "disabled", "backgroundImage"):
        if k in w:
            out.add(w[k])
    for c in w.get("children", []):
        pictures(c, out)


def main():
    missing = []
    for name, rootw in load().items():
        doc = {"type": "layout", "version": 1, "root": rootw}
        path = os.path.join(ROOT, "res", "data", "ui", name + ".ExportJson")
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
            f.write("\n")
        used = set()
        pictures(rootw, used)
        missing += [p for p in sorted(used) if not os.path.exists(os.path.join(ROOT, "res", p))]
    if missing:
        sys.exit("layouts name missing pictures: %s" % ", ".join(missing))
    print("layouts: written", file=sys.stderr)


if __name__ == "__main__":
    main()
