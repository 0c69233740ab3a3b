#!/bin/bash
# The layer check passes on a tree that keeps to its layers and fails, naming
# the file, the line and the include, on one that reaches above them.
set -u
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/text" "$tree/engine" "$tree/windows"
printf '#include "text/a.h"\n' > "$tree/engine/driver.cpp"
printf '#include "engine/driver.h"\n#include "text/a.h"\n' > "$tree/windows/view.cpp"
: > "$tree/text/a.h"
if ! out=$(python3 "$check" "$tree"); then
  echo "a tree that keeps to its layers was refused:"; echo "$out"; exit 1
fi
printf '#include <string>\n\n#include "windows/view.h"\n' > "$tree/engine/driver.cpp"
# Run as a shell script too, as CI scripts may call it.
if out=$(bash "$check" "$tree"); then
  echo "an include from the engine into the windows passed"; exit 1
fi
case "$out" in
  *"engine/driver.cpp:3:"*'#include "windows/view.h"'*) ;;
  *) echo "the report does not name the file, line and include:"; echo "$out"; exit 1 ;;
esac
mkdir -p "$tree/gadgets" && : > "$tree/gadgets/x.cpp"
printf '#include "text/a.h"\n' > "$tree/engine/driver.cpp"
if out=$(python3 "$check" "$tree"); then
  echo "a folder with no layer passed"; exit 1
fi
rm -rf "$tree/gadgets"
# The server beside the layers may use the text helpers and nothing else.
server=$(mktemp -d)
trap 'rm -rf "$tree" "$server"' EXIT
printf '#include "text/a.h"\n#include "options.h"\n' > "$server/main.cpp"
if ! out=$(python3 "$check" "$tree" "$server"); then
  echo "a server that uses only the text helpers was refused:"; echo "$out"; exit 1
fi
printf '#include "engine/driver.h"\n' > "$server/bad.cpp"
if out=$(python3 "$check" "$tree" "$server"); then
  echo "a server that includes the engine passed"; exit 1
fi
case "$out" in
  *"bad.cpp:1:"*'engine'*) ;;
  *) echo "the report does not name the server's include:"; echo "$out"; exit 1 ;;
esac
echo "ok"
