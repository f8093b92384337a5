#!/usr/bin/env python3
"""Checks that the source tree keeps its layers.

The engine's folders form a stack: a folder includes only the folders below it. The game
(Classes/) builds on the engine and never includes the host; the engine includes neither. GL is
called only from engine/render. Prints every include or call that breaks a rule and exits 1 when
there is one; given a root, it checks the tree there (the test's own fixtures use that).
"""
import pathlib
import re
import sys

# Each engine folder and the folders it may include, besides itself.
ENGINE_LAYERS = {
    "base": set(),
    "platform": {"base"},
    "render": {"base", "platform"},
    "scene": {"base", "platform", "render"},
    "events": {"base", "platform", "render", "scene"},
    "director": {"base", "platform", "render", "scene", "events", "audio"},
    "ui": {"base", "platform", "render", "scene", "events", "director", "audio"},
    "audio": {"base", "platform"},
    "physics": {"base"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
# A call of a GL function (glClear, glDrawArrays...) or a GL header, outside comments.
GL_CALL = re.compile(r"\bgl[A-Z][A-Za-z0-9]*\s*\(")
GL_HEADER = re.compile(r"^(GLES2|GLES3|GL|EGL)/")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c"}


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)


def sources(folder):
    if not folder.is_dir():
        return []
    return sorted(p for p in folder.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())


def include_faults(root, path, lines):
    relative = path.relative_to(root)
    top = relative.parts[0]
    faults = []
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        target = match.group(1)
        target_top = target.split("/")[0]
        where = f"{relative}:{number}: includes {target}"
        if top == "engine":
            layer = relative.parts[1]
            if target_top in ("Classes", "host"):
                faults.append(f"{where}: the engine never includes the game or the host")
            elif target_top == "engine":
                target_layer = target.split("/")[1]
                allowed = ENGINE_LAYERS.get(layer)
                if allowed is None:
                    faults.append(f"{where}: engine/{layer} is not a known layer")
                elif target_layer != layer and target_layer not in allowed:
                    faults.append(f"{where}: engine/{layer} may include only {sorted(allowed) or 'nothing'}")
        elif top == "Classes" and target_top == "host":
            faults.append(f"{where}: the game never includes the host")
        if GL_HEADER.match(target) and not (top == "engine" and relative.parts[1] == "render"):
            faults.append(f"{where}: only engine/render uses GL")
    return faults


def gl_call_faults(root, path, text):
    relative = path.relative_to(root)
    if relative.parts[:2] == ("engine", "render"):
        return []
    faults = []
    for number, line in enumerate(strip_comments(text).split("\n"), 1):
        call = GL_CALL.search(line)
        if call:
            faults.append(f"{relative}:{number}: calls {call.group(0).rstrip('( ')}: only engine/render calls GL")
    return faults


def check(root, gl_exempt):
    faults = []
    for folder in ("engine", "Classes", "host"):
        for path in sources(root / folder):
            text = path.read_text(encoding="utf-8", errors="replace")
            faults += include_faults(root, path, text.split("\n"))
            if path.relative_to(root).as_posix() not in gl_exempt:
                faults += gl_call_faults(root, path, text)
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[3])
    gl_exempt = set(sys.argv[2:])
    if not (root / "engine").is_dir():
        print(f"check-layers: no engine folder under {root}", file=sys.stderr)
        return 2
    faults = check(root, gl_exempt)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
