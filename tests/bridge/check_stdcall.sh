#!/usr/bin/env bash
# Checks, from the shipped 32-bit Ostrel.dll itself, that every export removes
# its own arguments as MT4 expects of the standard Windows calling convention:
# from each decorated export's address in the export table, the code is
# followed through every branch and jump (calls return to the next
# instruction), and every ret reached must pop exactly the byte count the
# name declares ("ret $0x8" for mt4Send@8). A plain "ret" (a cdecl function)
# or another count fails, and so does code that cannot be followed.
#   check_stdcall.sh DLL            check the file
#   check_stdcall.sh --broken DLL   check that damaged code is refused
set -uo pipefail
source "$(dirname "$0")/exporttable.sh"

# entries DLL: "name bytes address" for each decorated export, the address
# absolute (image base plus the export's address), all in hex but bytes.
entries() {
    local dump base name rva
    dump=$(mktemp)
    i686-w64-mingw32-objdump -p "$1" > "$dump" || { rm -f "$dump"; return 1; }
    base=$(image_base "$dump")
    while read -r name rva; do
        case $name in
        *@*) [ "$rva" = none ] && { echo "$name none"; continue; }
             printf '%s %s %x\n' "$name" "${name##*@}" $((0x$base + 0x$rva)) ;;
        esac
    done < <(export_rvas "$dump")
    rm -f "$dump"
}

# disassemble DLL: the code as "address<TAB>instruction", no raw bytes.
disassemble() {
    i686-w64-mingw32-objdump -d --no-show-raw-insn "$1" |
        sed -n 's/^ *\([0-9a-f][0-9a-f]*\):\t\(.*\)$/\1\t\2/p'
}

# check ENTRIES CODE [list]: follows each export; prints what is wrong (or,
# with "list", every ret reached as "name address"), fails when anything is.
check() {
    awk -F'\t' -v list="${3:-}" '
    FNR == NR { split($0, e, " "); name[++n] = e[1]; bytes[n] = e[2]; start[n] = e[3]; next }
    {
        addr = $1; sub(/^0+/, "", addr)
        text[addr] = $2
        if (prev != "") after[prev] = addr
        prev = addr
    }
    function hex(s,   v, k) {
        v = 0; s = tolower(s); sub(/^0x/, "", s)
        for (k = 1; k <= length(s); k++) v = v * 16 + index("0123456789abcdef", substr(s, k, 1)) - 1
        return v
    }
    function target(words, k) {
        for (k = 2; k in words; k++)
            if (words[k] ~ /^(0x)?[0-9a-f]+$/) { sub(/^0x0*/, "", words[k]); sub(/^0+/, "", words[k]); return words[k] }
        return ""
    }
    END {
        bad = 0
        for (i = 1; i <= n; i++) {
            if (start[i] == "none" || start[i] == "") { print name[i] ": no address"; bad = 1; continue }
            delete seen; delete todo
            top = 0; todo[++top] = start[i]; rets = 0
            while (top > 0) {
                at = todo[top--]
                while (at != "" && !(at in seen)) {
                    seen[at] = 1
                    if (!(at in text)) { print name[i] ": no instruction at " at; bad = 1; break }
                    nw = split(text[at], w, /[ \t]+/)
                    op = w[1]
                    if (op ~ /^(repz|repe|rep|bnd|notrack)$/) { op = w[2]; for (k = 1; k < nw; k++) w[k] = w[k + 1]; delete w[nw] }
                    if (op == "ret" || op == "retl" || op == "lret") {
                        rets++
                        pops = (w[2] ~ /^\$0x/) ? hex(substr(w[2], 2)) : 0
                        if (list != "") print name[i], at
                        else if (op != "ret" && op != "retl" || pops != bytes[i]) {
                            print name[i] ": \"" text[at] "\" at " at " pops " pops " bytes, not " bytes[i]; bad = 1
                        }
                        break
                    }
                    if (op ~ /^(hlt|ud2|int3)$/) break
                    if (op ~ /^j/ || op ~ /^loop/) {
                        t = target(w)
                        if (t == "") { print name[i] ": cannot follow \"" text[at] "\" at " at; bad = 1; break }
                        todo[++top] = t
                        if (op == "jmp") break
                    }
                    at = after[at]
                }
            }
            if (rets == 0 && list == "") { print name[i] ": no ret reached"; bad = 1 }
        }
        exit bad
    }' "$1" "$2"
}

if [ "${1:-}" = --broken ]; then
    dll=$2
    tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
    entries "$dll" > "$tmp/entries" && disassemble "$dll" > "$tmp/code" || exit 1
    check "$tmp/entries" "$tmp/code" > /dev/null || { echo "the real code does not pass"; exit 1; }
    check "$tmp/entries" "$tmp/code" list > "$tmp/rets"
    # The last ret reached from mt4Send (behind branches), made plain; then
    # one made to pop too few bytes; then a function that never returns.
    last=$(awk '$1 == "mt4Send@8" {a = $2} END {print a}' "$tmp/rets")
    first=$(awk '$1 == "socketCleanup@8" {print $2; exit}' "$tmp/rets")
    sed "s/^0*$last\tret .*/$last\tret/" "$tmp/code" > "$tmp/cdecl"
    sed "s/^0*$first\tret .*/$first\tret    \$0x4/" "$tmp/code" > "$tmp/short"
    sed '/\tret/d' "$tmp/code" > "$tmp/noret"
    status=0
    for damage in cdecl short noret; do
        if cmp -s "$tmp/code" "$tmp/$damage"; then echo "damage '$damage' changed nothing"; status=1; fi
        if check "$tmp/entries" "$tmp/$damage" > /dev/null; then echo "damage '$damage' passed the check"; status=1; fi
    done
    [ $status = 0 ] && echo "every damaged function refused"
    exit $status
fi

dll=${1:?usage: check_stdcall.sh DLL}
[ -f "$dll" ] || { echo "no file $dll"; exit 1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
entries "$dll" > "$tmp/entries" && disassemble "$dll" > "$tmp/code" || exit 1
count=$(wc -l < "$tmp/entries")
[ "$count" -gt 0 ] || { echo "no decorated exports in $dll"; exit 1; }
if check "$tmp/entries" "$tmp/code"; then
    echo "$dll: every ret of the $count decorated exports pops its arguments"
else
    exit 1
fi
