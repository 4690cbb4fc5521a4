#!/usr/bin/env python3
"""Fails on an include that reaches upward through the layers or into a layer's
internal header.

Every project include is written from src/ ("dataaccess/Dataset.h"). A file under
src/FOLDER/ may include its own folder's headers and those of the folders that
FOLDER may use below; tests, benchmarks and harnesses may include any public
header. The order here is the one src/CMakeLists.txt links by.
"""
import pathlib
import re
import sys

# What each folder may include besides itself.
BELOW = {
    "platform": set(),
    "lang": {"platform"},
    "dataaccess": {"platform"},
    "contact": {"platform"},
    "data": {"contact", "dataaccess", "platform"},
    "formats": {"contact", "dataaccess", "lang", "platform"},
    "ui": {"contact", "lang", "dataaccess", "platform"},
    "comm": {"ui", "data", "contact", "lang", "dataaccess", "platform"},
    "output": {"formats", "ui", "data", "contact", "lang", "dataaccess", "platform"},
    "search": {"ui", "data", "contact", "lang", "dataaccess", "platform"},
    "card": {"comm", "ui", "data", "contact", "lang", "dataaccess", "platform"},
    "scheduler": {"comm", "output", "search", "formats", "ui", "data", "contact", "lang",
                  "dataaccess", "platform"},
    "exchange": {"output", "formats", "ui", "data", "contact", "lang", "dataaccess", "platform"},
    "tools": {"ui", "data", "contact", "lang", "dataaccess", "platform"},
    "options": {"scheduler", "ui", "data", "contact", "lang", "dataaccess", "platform"},
}
BELOW["main"] = set(BELOW) - {"main"}
BELOW["app"] = set(BELOW) - {"app"}

# Headers only their own folder, the benchmarks (which time the layer against
# the bare API) and the named files may include.
INTERNAL = {
    "dataaccess/Statement.h": {"tests/tst_sqlparams.cpp",
                               # the contact store prepares the import's statements once
                               "src/data/ContactStore.cpp"},
    "dataaccess/FbApi.h": {"tests/tst_sqlparams.cpp"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main(root):
    root = pathlib.Path(root)
    problems = []
    for path in sorted(root.glob("src/**/*")) + sorted(root.glob("tests/*")) + \
            sorted(root.glob("bench/*")) + sorted(root.glob("fuzz/*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(root).as_posix()
        parts = rel.split("/")
        folder = parts[1] if parts[0] == "src" else None
        text = path.read_text(encoding="utf-8")
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            header = m.group(1)
            if "/" not in header:
                if folder is not None:
                    problems.append(f"{rel}:{number}: write the include from src/: {header}")
                continue
            target = header.split("/")[0]
            if header in INTERNAL and target != folder and rel not in INTERNAL[header] \
                    and parts[0] != "bench":
                problems.append(f"{rel}:{number}: {header} is internal to {target}/")
            if folder is None or target == folder:
                continue
            if folder not in BELOW:
                problems.append(f"{rel}:{number}: folder {folder}/ has no place in the layers")
            elif target not in BELOW[folder]:
                problems.append(f"{rel}:{number}: {folder}/ may not include {header}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent))
