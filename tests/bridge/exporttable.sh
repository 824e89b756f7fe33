# Sourced by the checks that read the shipped Ostrel.dll itself.
# export_rvas DUMP: from `objdump -p` text, one line per export name in the
# order of the name table: "name address" (the address relative to the image
# base, in hex; "none" when the name's index has no address).
export_rvas() {
    local dump=$1
    declare -A rva
    local idx addr name
    while read -r idx addr; do rva[$idx]=$addr; done < <(
        sed -n 's/^[ \t]*\[ *\([0-9]*\)\] +base\[ *[0-9]*\] \([0-9a-f]*\) Export RVA.*/\1 \2/p' "$dump")
    while read -r idx name; do echo "$name ${rva[$idx]:-none}"; done < <(
        awk '/^\[Ordinal\/Name Pointer\] Table/{t=1; next} t && /^[ \t]*\[/{gsub(/[][]/," "); print $1, $2; next} t{exit}' "$dump")
}

# image_base DUMP: the image base from `objdump -p` text, in hex.
image_base() {
    awk '$1 == "ImageBase" {print $2; exit}' "$1"
}
