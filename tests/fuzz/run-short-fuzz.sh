#!/bin/sh
# A short bounded fuzz run whose new inputs go to a throw-away folder, so the
# seed corpus in the repository stays as it is. Usage: run-short-fuzz.sh FUZZER CORPUS
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
"$1" -runs=30000 -max_len=4096 "$scratch" "$2"
