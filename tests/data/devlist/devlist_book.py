"""Independent reader and writer of device-list workbooks for the device-list tests (Debian's /usr/bin/python3).

write PATH SPEC   write a workbook from SPEC, a JSON object: {"rows": [[...], ...], "cells": {"P2": "note"},
                  "sheets": {"Notes": {"A1": "kept"}}}; rows fill the first sheet from A1, cells add to it
set PATH CELLS     set cells of the active sheet of an existing workbook: {"B2": "secret", "O2": null}
read PATH         print the active sheet as JSON: {"active": name, "sheets": [...], "rows": [[...], ...],
                  "bold": [...] (bold flags of row 1), "other": {sheet: {cell: value}}}
"""
import json
import sys

import openpyxl


def write(path, spec):
    spec = json.loads(spec)
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Devices"
    for row in spec.get("rows", []):
        ws.append(row)
    for ref, value in spec.get("cells", {}).items():
        ws[ref] = value
    for name, cells in spec.get("sheets", {}).items():
        other = wb.create_sheet(name)
        for ref, value in cells.items():
            other[ref] = value
    wb.save(path)


def set_cells(path, cells):
    wb = openpyxl.load_workbook(path)
    for ref, value in json.loads(cells).items():
        wb.active[ref] = value
    wb.save(path)


def read(path):
    wb = openpyxl.load_workbook(path)
    ws = wb.active
    rows = [list(r) for r in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column, values_only=True)]
    other = {}
    for sheet in wb.worksheets:
        if sheet is ws:
            continue
        other[sheet.title] = {c.coordinate: c.value for r in sheet.iter_rows() for c in r if c.value is not None}
    print(json.dumps({
        "active": ws.title,
        "sheets": wb.sheetnames,
        "rows": rows,
        "bold": [bool(c.font and c.font.b) for c in ws[1]] if ws.max_row >= 1 else [],
        "other": other,
    }, default=str))


def main():
    cmd = sys.argv[1]
    if cmd == "write":
        write(sys.argv[2], sys.argv[3])
    elif cmd == "set":
        set_cells(sys.argv[2], sys.argv[3])
    elif cmd == "read":
        read(sys.argv[2])
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
