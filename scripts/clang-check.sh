#!/usr/bin/env bash
# Checks that every source file compiles with clang: a syntax-only pass (no code, no link) over the compile
# commands of a clang build folder, configured here when missing.
#   clang-check.sh [build folder] [path regex]   default build-clang, every file; e.g. clang-check.sh build-clang 'fees/|payroll/'
# Exit status 1 and the compiler's messages when a file fails.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-clang}
PATTERN=${2:-}
CLANGXX=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$CLANGXX" ]; then
    echo "clang-check: clang++ is not installed" >&2
    exit 2
fi
if [ ! -f "$BUILD/compile_commands.json" ]; then
    CC=${CLANGXX/++/} CXX=$CLANGXX cmake -S . -B "$BUILD" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# One line per file: the directory and the command, with -fsyntax-only instead of an object file.
python3 - "$BUILD/compile_commands.json" "$PATTERN" >"$WORK/cmds" <<'EOF'
import glob, json, re, shlex, sys
entries, pattern = json.load(open(sys.argv[1])), sys.argv[2]
for e in entries:
    f = e["file"]
    if "_autogen/" in f or (pattern and not re.search(pattern, f)):
        continue
    # A file that includes its own moc output needs the build's code generation first.
    if '.moc"' in open(f, encoding="utf-8").read() and not any(
            "_autogen/include" in a and glob.glob(a[2:] + "/*.moc") for a in shlex.split(e["command"]) if a.startswith("-I")):
        continue
    args = shlex.split(e["command"])
    if args[0].endswith("ccache"):
        args = args[1:]
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a in ("-o", "-MF", "-MT"):
            skip = True
        elif a not in ("-c", "-MD"):
            out.append(a)
    print(shlex.quote(e["directory"]) + " " + shlex.join(out + ["-fsyntax-only"]))
EOF
FAILED=$WORK/failed
: >"$FAILED"
export FAILED
JOBS=${JOBS:-$(nproc)}
xargs -P "$JOBS" -L 1 sh -c 'cd "$0" && "$@" 2>&1 || echo "$*" >>"$FAILED"' <"$WORK/cmds"
if [ -s "$FAILED" ]; then
    echo "clang-check: $(wc -l <"$FAILED") file(s) failed" >&2
    exit 1
fi
echo "clang-check: $(wc -l <"$WORK/cmds") file(s) compile with $CLANGXX"
