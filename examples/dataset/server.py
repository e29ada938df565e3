#!/usr/bin/env python3
"""A small application server for data sets, written with the standard
library only: what a server answers to a data set's load, and how it reads
the changes a page sends back.

    python3 server.py [--port 8080]
    folio run http://127.0.0.1:8080/orders.html

GET /orders.html            the page (orders.html, next to this file)
GET /orders                 the orders as CSV text (docs/dataset.md, "Answers")
GET /orders?form=packet     the same as a packet stream: the CSV text in a
                            text packet, then a result packet with a message
GET /save?changes=TEXT      applies a data set's send text (its Text
                            property) and answers with a result packet

The table lives in memory for as long as the server runs.
"""

import argparse
import http.server
import os
import sys
import urllib.parse

HEADER = "id:int:keyvalue,item:str(20),qty:int,price:dec(10.2)"
ORDERS = {1: ["pencil", 12, 0.5], 2: ["notebook", 3, 2.75], 3: ["eraser", 5, 0.8]}
CODEC = "utf-8"  # the page's code page; a Korean page would use "cp949"


def quoted(text):
    """A text value: in double quotes, with a backslash before " and \\."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def orders_csv():
    """The header line, one line per row, each ended by LF. A server that
    has something to say adds an empty line and a result line:
    "FAIL,,,,why" fails the load, "SUCC,,,,message" passes a message."""
    lines = [HEADER]
    for key in sorted(ORDERS):
        item, qty, price = ORDERS[key]
        lines.append(f"{key},{quoted(item)},{qty},{price}")
    return ("\n".join(lines) + "\n").encode(CODEC)


MAGIC = b"VOoRLlAPpAXxELl"


def packet(kind, body, name=b""):
    """One packet: a 128-byte header, then the body. Types: 2 CSV text,
    99 result lines (1, a binary table, is what the local database writes)."""
    head = (b"\xfe" + MAGIC + b"02:002.005.000.001" + b"%02d" % kind + name.ljust(40, b"\0") +
            b"F" + b"F" + b" " + b" " * 10 + b" " + b" " * 28 + b"%10d" % len(body))
    assert len(head) == 128
    return head + body


def result_packet(ok, kind, code, message):
    """Line 1 says whether the request succeeded; the next line carries a
    code and a message: on success they become the data set's ErrorCode and
    ErrorMsg (no error event), on failure the load fails with them."""
    lines = ["Type:STRING(10),Code:STRING(5),Msg:STRING(256)",
             'Result,"0",SUCC' if ok else 'Result,"-1",FAIL',
             ",".join(quoted(str(v)) for v in (kind, code, message))]
    return packet(99, ("\r\n".join(lines) + "\r\n").encode(CODEC), b"RQ_DATA")


def fields(line):
    """The comma-separated values of a send-text line, quotes taken off."""
    values, value, quote, i = [], "", False, 0
    while i < len(line):
        c = line[i]
        if quote and c == "\\" and i + 1 < len(line):
            value += line[i + 1]
            i += 2
            continue
        if c == '"':
            quote = not quote
        elif c == "," and not quote:
            values.append(value)
            value = ""
        else:
            value += c
        i += 1
    values.append(value)
    return values


def apply_changes(text):
    """A send text: a header line naming the columns, then one line per
    changed row, opened by D (deleted: its old values), U (updated) or
    I (inserted). Answers the number of rows applied."""
    lines = [l for l in text.replace("\r\n", "\n").split("\n") if l]
    if not lines:
        raise ValueError("no header line")
    columns = [entry.split(":")[0].lower() for entry in lines[0].split(",")]
    for line in lines[1:]:
        letter, values = line[0], dict(zip(columns, fields(line[2:])))
        key = int(values["id"])
        if letter == "D":
            ORDERS.pop(key, None)
        elif letter in "UI":
            if letter == "I" and key in ORDERS:
                raise ValueError(f"order {key} exists")
            ORDERS[key] = [values["item"], int(values["qty"] or 0), float(values["price"] or 0)]
        else:
            raise ValueError(f"unknown row letter {letter!r}")
    return len(lines) - 1


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, body, kind="application/octet-stream"):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/orders.html":
            with open(os.path.join(os.path.dirname(__file__), "orders.html"), "rb") as page:
                return self.answer(page.read(), "text/html; charset=utf-8")
        if url.path == "/orders":
            if query.get("form") == ["packet"]:
                return self.answer(packet(2, orders_csv()) +
                                   result_packet(True, "INFO", 0, f"{len(ORDERS)} orders"))
            return self.answer(orders_csv(), "text/plain; charset=utf-8")
        if url.path == "/save":
            try:
                saved = apply_changes(query.get("changes", [""])[0])
                return self.answer(result_packet(True, "INFO", 0, f"saved {saved} rows"))
            except (ValueError, KeyError, IndexError) as refused:
                return self.answer(result_packet(False, "ERROR", 100, str(refused)))
        self.send_error(404)

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8080, help="0 takes a free port")
    port = parser.parse_args().port
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"serving on http://127.0.0.1:{server.server_address[1]}/orders.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
