#!/usr/bin/env bash
# Builds and runs the whole suite: a Release build (as run.sh makes), the
# same tests under AddressSanitizer + UndefinedBehaviorSanitizer, the
# thread-using tests under ThreadSanitizer, and a short smoke run of every
# fuzz target. A warning in the project's own code fails every build.
#   FUZZ_SECONDS=N   seconds per fuzz target (default 20)
#   TW_STAGES="release asan tsan fuzz"   which stages to run
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
tw_install_deps

jobs=${TW_JOBS:-$(nproc)}
stages=${TW_STAGES:-release asan tsan fuzz}
fuzz_seconds=${FUZZ_SECONDS:-20}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"

# A new warning in the project's own code fails the run.
strict=-DTW_WERROR=ON

run_ctest() {
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$1" -j"$jobs" --output-on-failure "${@:2}"
}

for stage in $stages; do
  echo "== $stage"
  case $stage in
    release)
      tw_configure build/release $strict -DCMAKE_BUILD_TYPE=Release
      cmake --build build/release -j"$jobs"
      run_ctest build/release
      ;;
    asan)
      tw_configure build/asan $strict -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=address -DTW_BENCH=OFF
      cmake --build build/asan -j"$jobs"
      run_ctest build/asan
      ;;
    tsan)
      tw_configure build/tsan $strict -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=thread -DTW_BENCH=OFF
      cmake --build build/tsan -j"$jobs" --target thread_tests
      run_ctest build/tsan -L thread --no-tests=ignore
      ;;
    fuzz)
      tw_configure build/fuzz $strict -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_FUZZ=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
      cmake --build build/fuzz -j"$jobs"
      tools/fuzz.sh build/fuzz "$fuzz_seconds"
      ;;
    *) echo "unknown stage $stage" >&2; exit 2 ;;
  esac
done
