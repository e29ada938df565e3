#!/usr/bin/env python3
"""The order-entry example's database: a SQLite file with customers,
products, orders and their lines, made the same way every time.

    python3 orders_db.py create FILE     makes FILE anew (an old one is replaced)
    python3 orders_db.py dump FILE       every row of every table, one per line,
                                         tables and rows in a fixed order

The orders' `amount` and `line_count` are kept by triggers on the lines, so
whatever writes lines (the page's transaction) leaves the orders right.
Python's standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from example_db import Numbers, fresh, main  # noqa: E402

SCHEMA = """
create table customers (
  cust_id   integer primary key,
  name      varchar(40) not null,
  city      varchar(20) not null
);
create table products (
  prod_id   integer primary key,
  name      varchar(30) not null,
  name_en   varchar(30) not null,
  price     numeric(10,2) not null
);
create table orders (
  order_id   integer primary key,
  cust_id    integer not null references customers(cust_id),
  order_date date not null,
  line_count integer not null default 0,
  amount     numeric(12,2) not null default 0,
  note       varchar(60) not null default '',
  rush       integer not null default 0
);
create table order_lines (
  line_id   integer primary key,
  order_id  integer not null references orders(order_id),
  prod_id   integer not null references products(prod_id),
  qty       integer not null check (qty > 0),
  price     numeric(10,2) not null
);
create index order_lines_order on order_lines(order_id);
"""

# The totals of an order follow its lines: after each change of a line, the
# orders it belongs to (before and after) count and add their lines again.
TOTALS = """
create trigger totals_after_{event} after {event} on order_lines begin
  update orders set line_count = (select count(*) from order_lines l where l.order_id = orders.order_id),
                    amount = (select round(coalesce(sum(l.qty * l.price), 0), 2) from order_lines l
                              where l.order_id = orders.order_id)
   where order_id in ({orders});
end;
"""
TRIGGERS = "".join(TOTALS.format(event=event, orders=orders) for event, orders in
                   (("insert", "new.order_id"), ("delete", "old.order_id"), ("update", "old.order_id, new.order_id")))

CUSTOMERS = [
    ("한빛상사", "서울"), ("Blue Harbor Trading", "Busan"), ("대성물산", "대구"),
    ("Evergreen Office Supply", "Seoul"), ("미래문구", "인천"), ("Granite Works", "Ulsan"),
    ("동해유통", "강릉"), ("Lakeside Stationers", "Daejeon"), ("새론전자", "수원"),
    ("Maple & Pine Co.", "Gwangju"), ("청솔기획", "전주"), ("Northgate Books", "Seoul"),
    ("푸른들식품", "청주"), ("Orchard Lane Cafe", "Jeju"), ("금강산업", "대전"),
    ("Silver Birch Studio", "Seoul"), ("아람출판", "파주"), ("Tidewater Logistics", "Incheon"),
    ("온누리약품", "부산"), ("Westfield Schools", "Suwon"), ("해오름건설", "포항"),
    ("Copper Kettle Bakery", "Busan"), ("가온디자인", "서울"), ("Riverside Clinic", "Daegu"),
]

PRODUCTS = [
    ("연필", "Pencil", "0.50"), ("지우개", "Eraser", "0.80"), ("공책", "Notebook", "2.75"),
    ("볼펜", "Ballpoint pen", "1.20"), ("형광펜", "Highlighter", "1.50"), ("자", "Ruler", "1.10"),
    ("가위", "Scissors", "4.90"), ("풀", "Glue stick", "1.30"), ("스테이플러", "Stapler", "8.40"),
    ("클립", "Paper clips", "0.95"), ("A4 용지", "A4 paper", "5.60"), ("봉투", "Envelopes", "3.20"),
    ("포스트잇", "Sticky notes", "2.10"), ("파일철", "Binder", "3.75"), ("계산기", "Calculator", "12.90"),
    ("색연필", "Coloured pencils", "6.40"), ("마커", "Marker", "1.80"), ("테이프", "Tape", "1.40"),
    ("수첩", "Pocket diary", "4.25"), ("달력", "Calendar", "7.50"), ("명함첩", "Card holder", "5.10"),
    ("압정", "Drawing pins", "0.70"), ("칼", "Cutter", "2.30"), ("샤프", "Mechanical pencil", "2.60"),
    ("샤프심", "Pencil leads", "0.90"), ("화이트보드", "Whiteboard", "24.00"), ("보드마커", "Board marker", "1.95"),
    ("라벨지", "Labels", "6.80"), ("도장", "Stamp", "9.90"), ("잉크", "Ink", "3.30"),
]

ORDERS_PER_CUSTOMER = 10
FIRST_ORDER = 1001


def create(path):
    db = fresh(path, SCHEMA + TRIGGERS)
    db.executemany("insert into customers values (?, ?, ?)",
                   [(i + 1, name, city) for i, (name, city) in enumerate(CUSTOMERS)])
    db.executemany("insert into products values (?, ?, ?, ?)",
                   [(i + 1, name, en, price) for i, (name, en, price) in enumerate(PRODUCTS)])
    numbers = Numbers(20261214)
    order_id = FIRST_ORDER
    for cust_id in range(1, len(CUSTOMERS) + 1):
        for _ in range(ORDERS_PER_CUSTOMER):
            month, day = 1 + numbers.below(11), 1 + numbers.below(28)
            db.execute("insert into orders(order_id, cust_id, order_date) values (?, ?, ?)",
                       (order_id, cust_id, f"2026-{month:02d}-{day:02d}"))
            for _ in range(2 + numbers.below(3)):
                prod_id = 1 + numbers.below(len(PRODUCTS))
                db.execute("insert into order_lines(order_id, prod_id, qty, price) values (?, ?, ?, ?)",
                           (order_id, prod_id, 1 + numbers.below(24), PRODUCTS[prod_id - 1][2]))
            order_id += 1
    db.commit()
    db.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv, create, __doc__))
