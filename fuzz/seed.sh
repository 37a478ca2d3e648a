#!/usr/bin/env bash
# Makes the start corpus of every fuzz target from the project's own fixtures
# and data: fuzz/seed.sh <build folder>; the corpora land in <build>/corpus/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
corpus="$build/corpus"
mkdir -p "$corpus"
seed() { # seed <target> <name> <prefix bytes, printf format> [file]
    mkdir -p "$corpus/$1"
    if [[ $# -ge 4 ]]; then
        { printf "$3"; cat "$4"; } >"$corpus/$1/$2"
    else
        printf "$3" >"$corpus/$1/$2"
    fi
}
i=0
for f in "$build"/stage/share/*/cfg_data/*/*; do
    seed savestream "packed$((i++))" '\x01' "$f"
done
for f in "$root"/tests/fixtures/lang/* "$root"/data/cfg_data/*/*; do
    seed savestream "payload$((i++))" '\x03' "$f"
done
for f in "$root"/tests/fixtures/lang/*; do seed langreader "$(basename "$f")" '' "$f"; done
for f in "$root"/tests/fixtures/layouts/*/* "$root"/data/cfg_data/*/*; do
    case "$f" in
    *.xml) seed layoutxml "$(basename "$f")" '' "$f" ;;
    *.txt) seed layouttext "$(basename "$f")" '' "$f" ;;
    esac
    seed layoutload "$(basename "$f")" '' "$f"
    seed layoutvalues "$(basename "$f")" '' "$f"
done
seed configdata plain '\x01{ 81 0 7 \n00 ff 10 01 02 03 04 05 \n}\n'
seed configdata level '\x02{ 81 3 0 2 \n00 ff 10 \n}\n'
seed configdata reversed '\x00{ 81 5 2 \n00 ff 10 01 \n}\n'
section='{ 00000001 00000001 "Halle 2" "Tarnel8-V105" {1, 2580, 0, 1, 8, 1, 1} {01 02 02 0d 0a 00000000 00000000 00000000 00000000 00000000} { 81 0 3 \n00 01 02 03 \n}\n} \n'
network='{ 00000002 00000002 "n" "v" {0A000102}{01 02 02 0d 0a 00000000 00000000 00000000 00000000 00000000} { 81 0 3 \n00 01 02 03 \n}\n} \n'
for mode in 0 1 2; do
    seed devicesection "serial$mode" "\\x01\\x0$mode$section"
    seed devicesection "network$mode" "\\x01\\x0$mode$network"
done
seed framingtext serial '\x01{ 1, 2580, 0, 1, 8, 1, 1 }'
seed framingtext short '\x01{ 1, 2580, 0, 1, 8 }'
seed framingtext framing '\x00{ 01 02 02 0d 0a 00000000 00000000 00000000 00000000 00000000 } '
seed unframe plain '\x09\x00\x00\x02\x0d\x0a\x02PT3010960ab\x0d\x0a'
seed unframe address '\x09\x15\x03\x02\x0d\x0a\x0205OK7\x0d\x0a\x02S1\x0d\x0a'
seed unframe station '\x09\x12\x02\x02\x0d\x0axxS5OKr\x0d\x0a'
seed replies block '\x18\x04\x00PT30109600ab0fFF:'
seed replies version '\x00\x00\x02 Tarnel 8 V1.05 T2 build 7'
seed replies zirn '\x00\x00\x08RDA0001020304050607080910111213141516171819'
seed replies groups '\x00\x00\x00 3AP COa,PL,COn,GN,,BT'
seed quilby90groups fixture '' "$root/tests/fixtures/cfg_data/quilby90/quilby90.xml"
{ cat "$root/tests/fixtures/cfg_data/quilby90/quilby90.xml"; printf '\0L01 02 03 04 05V-1234W00FFX0000ABCD'; } \
    >"$corpus/quilby90groups/with-reply"
seed telnetlines plain '\x03OK\r\nREADY\r\n> '
seed telnetlines negotiation '\x00\xff\xfd\x18\xff\xfb\x01A\xff\xfa\x18\x01\xff\xf0B\r\n\xff\xff\r\n'
seed telnetlines split '\x01A\r\xff\xf1\nB\rC\r\n'
for f in "$root"/tests/fixtures/projects/*.txt "$root"/tests/fixtures/projects/broken/*; do
    seed projectfile "$(basename "$f")" '\x00' "$f"
done
for f in "$root"/tests/fixtures/projects/history/*; do seed projecthistory "$(basename "$f")" '' "$f"; done
for f in "$root"/tests/fixtures/commandfiles/*.* "$root"/tests/fixtures/commandfiles/broken/*; do
    case "$f" in
    *.xml) seed commandfilexml "$(basename "$f")" '' "$f" ;;
    *) seed commandfiletext "$(basename "$f")" '' "$f" ;;
    esac
done
for f in "$root"/tests/fixtures/terminal/*.vtf "$root"/tests/fixtures/terminal/broken_rtf/*; do
    seed terminalrtf "$(basename "$f")" '' "$f"
done
for f in "$root"/tests/fixtures/commandfiles/*.* "$root"/tests/fixtures/lang/*; do
    seed terminalplaintext "$(basename "$f")" '' "$f"
done
# Small shared libraries of the machine itself: real needed lists to mutate.
for f in /usr/lib/x86_64-linux-gnu/lib{dl,rt,util,pthread,anl}.so.[0-9]; do
    [[ -f "$f" ]] && seed elfneeded "$(basename "$f")" '' "$f"
done
seed terminalplaintext crlf 'V\r\nOK\r\n\r\r\n\n'
seed appoptions help 'tarnelconfigurationtool\0--help'
seed appoptions folder 'tarnelconfigurationtool\0--data-folder\0/tmp\0-platform\0offscreen'
seed appoptions joined 'tarnelconfigurationtool\0--data-folder='
for p in run.log 'sub\\run.log' sub/run.log ../run.log '..\\run.log' /tmp/run.log 'C:\\run.log' sub 'a/../b' '\\\\' 'sub/./x'; do
    seed runlogpath "$(echo "$p" | tr -c 'a-zA-Z0-9' '_')" "$p"
done
# Lines at and past the 64 KiB line limit, and frames at and past the frame
# limit (libFuzzer's own inputs stay below 4 KB unless -max_len is given).
long() { head -c "$1" /dev/zero | tr '\0' "$2"; }
{ printf '\x05'; long 65536 a; printf '\r\nOK\r\n'; } >"$corpus/telnetlines/at-limit"
{ printf '\x07'; long 70000 b; printf '\r\n\xff\xfd\x18NEXT\r\n'; } >"$corpus/telnetlines/past-limit"
{ printf '\x02\xff\xfa\x18'; long 70000 c; printf '\xff\xf0D\r\n'; } >"$corpus/telnetlines/long-subnegotiation"
mkdir -p "$corpus/telnetclient"
cp "$corpus"/telnetlines/* "$corpus/telnetclient/"
{ printf '\x09\x00\x00\x02\x0d\x0a\x02'; long 65536 x; printf '\x0d\x0a\x02OK\x0d\x0a'; } >"$corpus/unframe/at-limit"
{ printf '\x09\x00\x00\x02\x0d\x0a\x02'; long 70000 y; printf '\x0d\x0a\x02OK\x0d\x0a'; } >"$corpus/unframe/past-limit"
# Firmware files: the first byte picks the kind (0 application, 1 boot, 2 erase,
# 3 config, 4 write kernel; 0x80 and up place kernels low).
for f in "$root"/tests/fixtures/firmware/broken/*; do
    case "$(basename "$f")" in
    *-app-*) kind='\x00' ;; *-boot-*) kind='\x01' ;; *-erase-*) kind='\x02' ;; *-config-*) kind='\x03' ;; *) kind='\x04' ;;
    esac
    seed srecord "$(basename "$f")" "$kind" "$f"
done
seed srecord good '\x00S00F00007175696C627932302E6D6F747A\nS1050010ABCD72\nS9030000FC\n'
seed bootreceive reply '\x02\x0d\x05\x02US0\r\n\x03\x02OK\r'
seed bootreceive fromfirst '\x00\x0d\x10AB\x02CD\rEF'
{ printf '\x02\x0d\x40\x02'; long 5000 z; printf '\r\x02OK\r'; } >"$corpus/bootreceive/overlong"
echo "$corpus"
