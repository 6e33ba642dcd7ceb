#!/usr/bin/env bash
# Fresh machine to green tests: install what is missing, build, run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
# QX4_WERROR=ON in the environment (as .ci/run sets it) makes compiler warnings errors;
# stated every time, so that one CI run does not leave it on in the cache.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DQX4_WERROR="${QX4_WERROR:-OFF}"
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
