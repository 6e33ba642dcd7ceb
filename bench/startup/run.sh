#!/bin/sh
# Builds what the start-up benchmark needs in a build folder (default: build)
# and runs it; arguments go to bench_startup (--runs N, --graphs, --language).
#   bench/startup/run.sh [build-folder] [-- bench_startup arguments]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
[ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift
cmake --build "$build" --target bench_startup -j2 >/dev/null
exec "$build/bin/bench_startup" "$@"
