#!/usr/bin/env bash
# Checks the export directory of the shipped 32-bit Ostrel.dll as MT4 reads
# it: the library name, exactly these 34 names in ascending byte order, and
# both names of each function leading to the same address.
#   check_exports.sh DLL            check the file
#   check_exports.sh --broken DLL   check that damaged tables are refused
set -uo pipefail
source "$(dirname "$0")/exporttable.sh"

expected=(
    MyMessageBox MyMessageBox@4 TestDLL TestDLL@8 acceptSocket acceptSocket@4
    connectSocket connectSocket@4 mt4Connect mt4Connect@12 mt4Pause mt4Pause@4
    mt4Recv mt4Recv@4 mt4Send mt4Send@8 mt4Sleep mt4Sleep@4 openFileDlg openFileDlg@8
    runBRVN runBRVN@4 runProcess runProcess@8 runProcessWait runProcessWait@8
    runProgram runProgram@4 runTester runTester@4 setupSocket setupSocket@4
    socketCleanup socketCleanup@8
)

# check DUMP: objdump -p text on stdin-free file; prints what is wrong.
check() {
    local dump=$1 ok=0
    local libname
    libname=$(awk '/^The Export Tables/{e=1} e && /^Name[ \t]/{print $NF; exit}' "$dump")
    if [ "$libname" != "Ostrel.dll" ]; then echo "library name is '$libname'"; ok=1; fi

    # The names in table order, each with its address.
    local names=() name addr
    declare -A addrOf
    while read -r name addr; do names+=("$name"); addrOf[$name]=$addr; done < <(export_rvas "$dump")

    if [ "${names[*]}" != "${expected[*]}" ]; then
        echo "names: ${names[*]}"; echo "want:  ${expected[*]}"; ok=1
    fi
    if ! printf '%s\n' "${names[@]}" | LC_ALL=C sort -c 2>/dev/null; then echo "names are not in byte order"; ok=1; fi
    local i
    for ((i = 0; i < ${#expected[@]}; i += 2)); do
        local plain=${expected[$i]} decorated=${expected[$((i + 1))]}
        local a=${addrOf[$plain]:-none} b=${addrOf[$decorated]:-none}
        if [ "$a" = none ] || [ "$a" != "$b" ]; then echo "$plain ($a) and $decorated ($b) differ"; ok=1; fi
    done
    return $ok
}

if [ "${1:-}" = --broken ]; then
    dll=$2
    tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
    i686-w64-mingw32-objdump -p "$dll" > "$tmp/good" || exit 1
    check "$tmp/good" > /dev/null || { echo "the real table does not pass"; exit 1; }
    # Each damage must be refused.
    sed 's/\(Name[ \t]*[0-9a-f]* \)Ostrel.dll/\1Other.dll/' "$tmp/good" > "$tmp/name"
    sed '/\] mt4Pause@4$/d' "$tmp/good" > "$tmp/missing"
    sed 's/\] TestDLL$/] aTestDLL/' "$tmp/good" > "$tmp/order"
    awk '/Export RVA/ && !done {sub(/[0-9a-f]+ Export RVA/, "dead Export RVA"); done=1} {print}' "$tmp/good" > "$tmp/apart"
    status=0
    for damage in name missing order apart; do
        if check "$tmp/$damage" > /dev/null; then echo "damage '$damage' passed the check"; status=1; fi
    done
    [ $status = 0 ] && echo "every damaged table refused"
    exit $status
fi

dll=${1:?usage: check_exports.sh DLL}
[ -f "$dll" ] || { echo "no file $dll"; exit 1; }
dump=$(mktemp); trap 'rm -f "$dump"' EXIT
i686-w64-mingw32-objdump -p "$dll" > "$dump" || exit 1
if check "$dump"; then echo "export table of $dll: 34 names, sorted, pairs agree"; else exit 1; fi
