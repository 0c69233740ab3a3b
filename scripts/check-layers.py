#!/usr/bin/env python3
# Run by a shell too (`bash scripts/check-layers.py`): the next line hands
# the file to Python there, and is a plain string to Python itself.
''''exec python3 -- "$0" "$@" # '''
# Fails when a source file includes from a layer above its own.
#
# The layers, lowest first; a folder may include its own layer and those
# below it:
#
#   0  text, imaging      characters, numbers, picture files
#   1  runtime            the game's state: configuration, saved games, files
#   2  stage              what the game shows, as plain data
#   3  engine             line syntax, the driver, the command table
#   4  presentation, world, media, minigame, online
#                         the stage's behaviour and the subsystems' commands
#   5  windows, network
#                         the Qt windows: views of the stage
#   6  app                the program
#
# The game server (server/) is a separate program beside the layers: it may
# include only the Windows-1252 text helpers from src/, which need neither
# widgets nor the engine.
#
# Usage: check-layers.py [SOURCE_ROOT [SERVER_ROOT]]
#   (default: src and server beside this script; a SOURCE_ROOT alone checks
#   no server)

import pathlib
import re
import sys

LAYERS = {
    "text": 0, "imaging": 0,
    "runtime": 1,
    "stage": 2,
    "engine": 3,
    "presentation": 4, "world": 4, "media": 4, "minigame": 4, "online": 4,
    "windows": 5, "network": 5,
    "app": 6,
}
# Known exceptions, each with the reason it still stands. Keep this short.
ALLOWED = {
    # The parsed line list remembers each line's handler lookup and splits
    # lines with the engine's syntax; it belongs to the driver's state but
    # needs the command table's cache type and the line syntax, which have
    # not been split out of the engine yet.
    ("runtime/driverstate.h", "engine/linelist.h"),
}
# What the server may include from src/.
SERVER_ALLOWED = {"text"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"(([^/"]+)/[^"]+)"')


def check_server(server: pathlib.Path, problems: list) -> None:
    for path in sorted(server.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and match.group(2) in LAYERS and match.group(2) not in SERVER_ALLOWED:
                problems.append(f"{path}:{number}: the server includes {match.group(2)}, which it may not "
                                f"(only {', '.join(sorted(SERVER_ALLOWED))}): {line.strip()}")


def main() -> int:
    here = pathlib.Path(__file__).resolve().parent.parent
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here / "src"
    server = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else (None if len(sys.argv) > 1 else here / "server")
    problems = []
    if server is not None and server.is_dir():
        check_server(server, problems)
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folder = path.relative_to(root).parts[0]
        if folder not in LAYERS:
            problems.append(f"{path}: the folder '{folder}' has no layer; add it to {pathlib.Path(__file__).name}")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included, target = match.group(1), match.group(2)
            if (path.relative_to(root).as_posix(), included) in ALLOWED:
                continue
            if target in LAYERS and LAYERS[target] > LAYERS[folder]:
                problems.append(f"{path}:{number}: {folder} (layer {LAYERS[folder]}) includes {target} "
                                f"(layer {LAYERS[target]}): {line.strip()}")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) reach above their layer", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
