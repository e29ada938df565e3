#!/usr/bin/env python3
"""pandas' DataFrame.to_html on the table of bench/mgrid_html_bench.cpp:
100,000 rows of 10 columns (five texts, five numbers).

    python3 bench/pandas_html.py

Prints the best of three times (wall and CPU) and rows per second, to set
beside BM_GridToHtml100kRows10Columns. Run it with the system's python3
(/usr/bin/python3) when another interpreter comes first on the PATH. Needs pandas (Debian: python3-pandas).
"""
import sys
import time

try:
    import pandas
except ImportError:
    sys.exit("pandas is not installed (Debian: apt-get install python3-pandas)")

ROWS = 100000


def main():
    data = {}
    for c in range(10):
        if c < 5:
            data["C%d" % c] = ["text %d-%d" % (row % 977, c) for row in range(1, ROWS + 1)]
        else:
            data["C%d" % c] = [row * (c + 1) for row in range(1, ROWS + 1)]
    frame = pandas.DataFrame(data)
    best = best_cpu = None
    size = 0
    for _ in range(3):
        start, start_cpu = time.perf_counter(), time.process_time()
        text = frame.to_html(index=False)
        elapsed, cpu = time.perf_counter() - start, time.process_time() - start_cpu
        size = len(text)
        best = elapsed if best is None else min(best, elapsed)
        best_cpu = cpu if best_cpu is None else min(best_cpu, cpu)
    print("pandas to_html: %.1f ms (CPU %.1f ms), %.0f rows/s, %d bytes"
          % (best * 1000, best_cpu * 1000, ROWS / best, size))


if __name__ == "__main__":
    main()
