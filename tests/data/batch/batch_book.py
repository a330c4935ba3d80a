#!/usr/bin/python3
"""Writes and reads batch workbooks for the batch engine tests with openpyxl (an independent reader/writer).

make <path> <json>: {"sheets": [{"name": ..., "rows": [[cell, ...], ...], "start": 1}]}; null cells stay empty,
    "start" is the first row written (rows above it stay empty).
dump <path>: {"sheets": [{"name": ..., "rows": [[text or null, ...], ...]}]} with every cell as text.
"""
import json
import sys

import openpyxl


def make(path, spec):
    book = openpyxl.Workbook()
    book.remove(book.active)
    for sheet in spec["sheets"]:
        ws = book.create_sheet(sheet["name"])
        start = sheet.get("start", 1)
        for r, row in enumerate(sheet["rows"]):
            for c, value in enumerate(row):
                if value is not None:
                    ws.cell(row=start + r, column=c + 1, value=value)
    book.save(path)


def dump(path):
    book = openpyxl.load_workbook(path)
    out = {"sheets": []}
    for ws in book.worksheets:
        rows = []
        for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column):
            rows.append([None if c.value is None else str(c.value) for c in row])
        out["sheets"].append({"name": ws.title, "rows": rows})
    print(json.dumps(out))


def main():
    if sys.argv[1] == "make":
        make(sys.argv[2], json.loads(sys.argv[3]))
    elif sys.argv[1] == "dump":
        dump(sys.argv[2])
    else:
        sys.exit("unknown command")


if __name__ == "__main__":
    main()
