#!/bin/sh
# Reads the hardening of a built binary back from the binary itself (readelf, from binutils):
# PIE, full RELRO (GNU_RELRO and BIND_NOW), a non-executable stack, the stack protector and
# fortified libc calls linked in, and, where debug info records the compiler's switches,
# stack-clash protection. One line per missing property; exit 1 if any is missing.
#   sh tests/hardening/check_binary.sh build/release/app/demon-sky
set -u
bin=${1:?usage: check_binary.sh BINARY}
[ -f "$bin" ] || { echo "check_binary: no file $bin"; exit 1; }
missing=0
need() {  # description, then a command that succeeds when the property holds
    what=$1
    shift
    if "$@" >/dev/null 2>&1; then
        echo "ok       $what"
    else
        echo "MISSING  $what"
        missing=1
    fi
}
header=$(readelf -hW "$bin")
dynamic=$(readelf -dW "$bin")
segments=$(readelf -lW "$bin")
symbols=$(readelf --dyn-syms -W "$bin")
need "PIE (ELF type DYN)" sh -c 'printf "%s\n" "$1" | grep -Eq "Type: +DYN"' - "$header"
need "RELRO segment (GNU_RELRO)" sh -c 'printf "%s\n" "$1" | grep -q GNU_RELRO' - "$segments"
need "immediate binding (BIND_NOW / FLAGS_1 NOW)" \
    sh -c 'printf "%s\n" "$1" | grep -Eq "\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW"' - "$dynamic"
need "non-executable stack (GNU_STACK RW)" \
    sh -c 'printf "%s\n" "$1" | grep GNU_STACK | grep -Eq " RW +0x"' - "$segments"
need "stack protector (__stack_chk_fail)" \
    sh -c 'printf "%s\n" "$1" | grep -q "__stack_chk_fail"' - "$symbols"
need "fortified libc calls (__*_chk)" \
    sh -c 'printf "%s\n" "$1" | grep -Eq "__[a-z_]+_chk(@|$| )" ' - "$symbols"
if readelf -SW "$bin" | grep -q '\.debug_str'; then
    producers=$(readelf -p .debug_str "$bin" 2>/dev/null | grep 'GNU C++' | head -50)
    need "stack-clash protection (-fstack-clash-protection)" \
        sh -c 'printf "%s\n" "$1" | grep -q -- "-fstack-clash-protection"' - "$producers"
    need "strong stack protector (-fstack-protector-strong)" \
        sh -c 'printf "%s\n" "$1" | grep -q -- "-fstack-protector-strong"' - "$producers"
fi
exit $missing
