#!/usr/bin/env python3
"""pandas' C CSV reader on the CSV answer of bench/packet_bench.cpp.

    FOLIO_BENCH_CSV_OUT=/tmp/answer.csv build/bench/bench/packet_bench
    python3 bench/pandas_csv.py /tmp/answer.csv

Reads the same bytes from memory (as the data set loads them) several times
and prints the best time and rows per second, to set beside
BM_LoadCsvText. Needs pandas (Debian: python3-pandas).
"""
import io
import sys
import time

try:
    import pandas
except ImportError:
    sys.exit("pandas is not installed (Debian: apt-get install python3-pandas)")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    best = None
    rows = 0
    for _ in range(5):
        start = time.perf_counter()
        frame = pandas.read_csv(io.BytesIO(data), engine="c")
        elapsed = time.perf_counter() - start
        rows = len(frame)
        best = elapsed if best is None else min(best, elapsed)
    print(f"pandas {pandas.__version__} read_csv (C engine): {rows} rows, best of 5 {best * 1000:.0f} ms, "
          f"{rows / best / 1000:.0f}k rows/s, {len(data) / best / 2**20:.1f} MB/s")


if __name__ == "__main__":
    main()
