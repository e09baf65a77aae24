#!/bin/sh
# Fails (and lists the files) when a tracked C++ file is not as clang-format (.clang-format)
# would write it. Installs Debian's clang-format if it is missing. Fix with
#   git ls-files '*.cpp' '*.h' '*.cc' | xargs clang-format -i
set -eu
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q clang-format
fi
bad=$(git ls-files '*.cpp' '*.h' '*.cc' | xargs clang-format --dry-run 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
    echo "Not clang-formatted (clang-format -i FILE):"
    echo "$bad"
    exit 1
fi
echo "clang-format: every C++ file is formatted"
