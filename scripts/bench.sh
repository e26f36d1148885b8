#!/usr/bin/env bash
# Builds the program, makes the three demonstration databases once (about 1 000, 100 000 and 1 000 000 work
# orders; the largest takes a few minutes and about 1.1 GB), runs the benchmark and writes docs/benchmarks.md.
#   ROZIZODA_BENCH_DATA  where the databases live (default: bench-data/ in the checkout)
#   ROZIZODA_BENCH_RUNS  repetitions per measure (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
data="${ROZIZODA_BENCH_DATA:-$PWD/bench-data}"
runs="${ROZIZODA_BENCH_RUNS:-5}"
make_demo() { # label customers work-orders parts
    if [ ! -f "$data/$1/DEMO.FDB" ]; then
        mkdir -p "$data/$1"
        ./build/bin/rozizoda-admin demo "$data/$1" --customers "$2" --work-orders "$3" --parts "$4"
    fi
}
make_demo 1k 200 1000 500
make_demo 100k 20000 100000 5000
make_demo 1m 200000 1000000 50000
# Databases made before the search index (or another index) get it here, once, instead of inside the first
# measured start.
for label in 1k 100k 1m; do ./build/bin/rozizoda-admin index "$data/$label/DEMO.FDB"; done
mkdir -p docs
QT_QPA_PLATFORM=offscreen ./build/bin/rozizoda-bench --runs "$runs" --out docs/benchmarks.md \
    --size "1k=$data/1k" --size "100k=$data/100k" --size "1m=$data/1m"

# Backup and restore through the administration tool, on a copy of each data folder (the backup holds and
# merges the database, so the prepared files are left alone): wall time and the tool's peak memory.
time_admin() { # prints "seconds MB"
    /usr/bin/time -f "%e %M" -o "$scratch/time" ./build/bin/rozizoda-admin "$@" >/dev/null 2>&1
    awk '{ printf "%.1f s, %d MB", $1, $2 / 1024 }' "$scratch/time"
}
backup_row="| backup of the data folder: archive written, unpacked and validated (rozizoda-admin, one run) |"
restore_row="| restore of that archive: checked, validated, files replaced (rozizoda-admin, one run) |"
size_row="| database / archive size |"
for label in 1k 100k 1m; do
    scratch=$(mktemp -d "$data/.backup-bench-XXXXXX")
    mkdir -p "$scratch/folder"
    cp "$data/$label/DEMO.FDB" "$scratch/folder/"
    backup_row+=" $(time_admin backup "$scratch/folder" "$scratch/shop.blr") |"
    restore_row+=" $(time_admin restore "$scratch/shop.blr" "$scratch/folder") |"
    size_row+=" $(awk -v d="$(stat -c %s "$data/$label/DEMO.FDB")" -v a="$(stat -c %s "$scratch/shop.blr")" \
        'BEGIN { printf "%.1f MB / %.1f MB", d / 1048576, a / 1048576 }') |"
    rm -rf "$scratch"
done
{
    echo
    echo "| backup and restore | 1k | 100k | 1m |"
    echo "|---|---|---|---|"
    echo "$backup_row"
    echo "$restore_row"
    echo "$size_row"
} >> docs/benchmarks.md

# Several counter PCs on one Firebird server of the benchmark's own (the same one the test suite starts).
server="$PWD/build/bench-server"
bash scripts/test-server.sh start "$server"
trap 'bash scripts/test-server.sh stop "$server"' EXIT
ROZIZODA_DB_PASSWORD="$(cat "$server/password")" ./build/bin/rozizoda-bench-server \
    --server "127.0.0.1/$(cat "$server/port")" --folder "$server/db" \
    --clients 1 --clients 2 --clients 4 --work-orders 400 --out docs/benchmarks.md
echo "written: docs/benchmarks.md"
