#!/usr/bin/env python3
"""The customer-service desk example's database: a SQLite file with the
customers and their tickets, made the same way every time.

    python3 desk_db.py create FILE     makes FILE anew (an old one is replaced)
    python3 desk_db.py dump FILE       every row of every table, one per line,
                                       tables and rows in a fixed order
    python3 desk_db.py total FILE      the tickets' amounts added up, with two
                                       decimals

A ticket's note is a long text (up to 400 characters), its due day a date
and its amount money with cents. Python's standard library only.
"""

import os
import sqlite3
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from example_db import Numbers, fresh, main  # noqa: E402

SCHEMA = """
create table customers (
  cust_id   integer primary key,
  name      varchar(40) not null,
  phone     varchar(20) not null
);
create table tickets (
  ticket_id integer primary key,
  cust_id   integer not null references customers(cust_id),
  subject   varchar(80) not null,
  note      varchar(400) not null default '',
  due       date,
  amount    numeric(12,2) not null default 0,
  urgent    integer not null default 0,
  status    varchar(10) not null default 'open'
);
"""

CUSTOMERS = [
    ("한빛상사", "02-555-0101"), ("Blue Harbor Trading", "051-555-0102"), ("대성물산", "053-555-0103"),
    ("Evergreen Office Supply", "02-555-0104"), ("미래문구", "032-555-0105"), ("Granite Works", "052-555-0106"),
    ("동해유통", "033-555-0107"), ("Lakeside Stationers", "042-555-0108"), ("새론전자", "031-555-0109"),
    ("Maple & Pine Co.", "062-555-0110"), ("청솔기획", "063-555-0111"), ("Northgate Books", "02-555-0112"),
]

SUBJECTS = [
    "Late delivery of the March order", "Invoice shows the wrong address", "Printer toner arrived damaged",
    "배송 지연 문의", "Refund for a returned stapler", "세금계산서 재발행 요청", "Missing items in the box",
    "Late delivery again", "Wrong colour of binders", "견적서 요청", "Account login does not work",
    "Damaged pallet on arrival",
]

TICKETS = 30
FIRST_TICKET = 1001


def create(path):
    db = fresh(path, SCHEMA)
    db.executemany("insert into customers values (?, ?, ?)",
                   [(i + 1, name, phone) for i, (name, phone) in enumerate(CUSTOMERS)])
    numbers = Numbers(20261224)
    for n in range(TICKETS):
        month, day = 1 + numbers.below(12), 1 + numbers.below(28)
        # Amounts with cents that a whole-number rounding would change.
        cents = (25, 50, 75, 5, 95)[numbers.below(5)]
        db.execute("insert into tickets(ticket_id, cust_id, subject, due, amount, urgent, status) "
                   "values (?, ?, ?, ?, ?, ?, ?)",
                   (FIRST_TICKET + n, 1 + numbers.below(len(CUSTOMERS)), SUBJECTS[n % len(SUBJECTS)],
                    f"2026-{month:02d}-{day:02d}", f"{10 + numbers.below(140)}.{cents:02d}",
                    1 if numbers.below(4) == 0 else 0, "open" if numbers.below(3) else "closed"))
    db.commit()
    db.close()


def total(path):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    (cents,) = db.execute("select sum(cast(round(amount * 100) as integer)) from tickets").fetchone()
    db.close()
    print(f"{(cents or 0) // 100}.{(cents or 0) % 100:02d}")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "total":
        total(sys.argv[2])
        sys.exit(0)
    sys.exit(main(sys.argv, create, __doc__))
