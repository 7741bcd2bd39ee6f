#!/usr/bin/env bash
# The code we ship to run inside the desktops: the KWin script and both GNOME
# Shell extensions parse (when node is there to parse them), each extension's
# metadata is valid JSON whose uuid is its folder's name, and each extension
# is in the module format its shell versions load and reports like its twin.
set -euo pipefail
platform=$1
fail() { echo "FAIL: $*"; exit 1; }

extensions=$platform/gnome
check_metadata() { # folder, expected shell versions
    python3 - "$1" "$2" <<'PY' || fail "$1/metadata.json"
import json, os, sys
folder, versions = sys.argv[1], sys.argv[2].split()
meta = json.load(open(os.path.join(folder, "metadata.json")))
assert meta["uuid"] == os.path.basename(folder), meta["uuid"]
assert meta["shell-version"] == versions, meta["shell-version"]
assert meta["name"] and meta["description"]
PY
}
check_metadata "$extensions/foreground@vornik.org" "45 46 47 48"
check_metadata "$extensions/foreground-legacy@vornik.org" "43 44"

modern=$extensions/foreground@vornik.org/extension.js
legacy=$extensions/foreground-legacy@vornik.org/extension.js
grep -q '^export default class' "$modern" || fail "$modern exports no default class"
grep -q '^function init()' "$legacy" || fail "$legacy has no init()"
! grep -qE '^(import|export) ' "$legacy" || fail "$legacy is a module; GNOME 43 and 44 load scripts"
# Both report the focus alike: the interface and focusOf() are the same text.
shared() { sed -n '/^const OBJECT_PATH/,/^}/p' "$1"; }
[ -n "$(shared "$modern")" ] && [ "$(shared "$modern")" = "$(shared "$legacy")" ] \
    || fail "the two extensions report the focus differently"

if ! command -v node >/dev/null; then
    echo "node is not installed: the JavaScript is not parsed"
    exit 0
fi
node --check "$platform/kwin/foreground.js" || fail "the KWin script does not parse"
node --check "$legacy" || fail "$legacy does not parse"
node --input-type=module --check <"$modern" || fail "$modern does not parse as a module"
