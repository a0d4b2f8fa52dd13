#!/usr/bin/env bash
# The long reliability run of the running stock: four workstations post receipts and issues
# of the same 20 products for SECONDS seconds (120 unless given) while others are killed in
# the middle of a posting; the test then checks every product's running stock against a
# recomputation from its movements. Run from the build folder:
#   ../bench/stock_reliability.sh [SECONDS]
set -euo pipefail
export TELLORN_STOCK_RELIABILITY_SECONDS="${1:-120}"
export QT_QPA_PLATFORM=offscreen
exec ./tests/stock_test_reliability --gtest_print_time=1
