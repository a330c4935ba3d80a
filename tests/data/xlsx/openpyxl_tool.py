"""Independent reader and writer for the workbook tests (run with Debian's /usr/bin/python3).

make-rich PATH        write a workbook with styles, several sheets, shared strings, a formula, merged cells
dump PATH             print every sheet's cells, formats, merges and column widths as JSON
parts-diff A B        print the names of package parts whose bytes differ (or exist in one only)
make-table PATH R C   write an R x C sheet of mixed text and numbers
read-table PATH       read every cell of the active sheet, print the count
"""
import datetime
import hashlib
import json
import re
import sys
import time
import zipfile
from xml.sax.saxutils import escape

import openpyxl
from openpyxl.comments import Comment
from openpyxl.styles import Alignment, Font, PatternFill


def make_rich(path):
    wb = openpyxl.Workbook()
    summary = wb.active
    summary.title = "Summary"
    summary["A1"] = "Overview"
    summary["A1"].font = Font(bold=True, size=14)
    summary["A2"] = "Device"          # same text as on the next sheet: one shared string
    devices = wb.create_sheet("Devices")
    devices.append(["Device", "Port", "Online", "Added", "Double port", "Note"])
    devices.append(["192.168.1.10", 37777, True, datetime.date(2026, 3, 14), "=B2*2", "first"])
    devices.append(["192.168.1.11", 8000.5, False, datetime.datetime(2026, 3, 15, 8, 30), "=B3*2", None])
    devices["A5"] = "sparse"
    devices["F5"] = "far"
    devices["A1"].font = Font(italic=True, color="FF386698")
    devices["B1"].fill = PatternFill("solid", fgColor="FFFFFF00")
    devices["C1"].alignment = Alignment(horizontal="center")
    devices["D2"].number_format = "yyyy-mm-dd"
    devices.column_dimensions["A"].width = 24
    devices.column_dimensions["F"].width = 40
    devices.merge_cells("A7:C7")
    devices["A7"] = "merged note"
    devices["F2"].comment = Comment("kept comment", "tester")
    devices.freeze_panes = "A2"
    notes = wb.create_sheet("Notes")
    notes["B2"] = "=starts with equals"
    notes["B2"].data_type = "s"
    notes["B3"] = "Device"
    wb.active = 1
    wb.save(path)
    to_shared_strings(path)


def to_shared_strings(path):
    """openpyxl writes inline strings; spreadsheet programs write a shared-string table. Move the texts there."""
    with zipfile.ZipFile(path) as z:
        parts = [(i, z.read(i.filename)) for i in z.infolist()]
    table = []
    index = {}

    def shared(m):
        text = m.group(3)
        if text not in index:
            index[text] = len(table)
            table.append(text)
        return '<c r="%s"%s t="s"><v>%d</v></c>' % (m.group(1), m.group(2) or "", index[text])

    pattern = re.compile(r'<c r="([A-Z]+[0-9]+)"( s="[0-9]+")? t="inlineStr"><is><t>([^<]*)</t></is></c>')
    out = []
    for info, data in parts:
        if info.filename.startswith("xl/worksheets/sheet"):
            data = pattern.sub(shared, data.decode("utf-8")).encode("utf-8")
        elif info.filename == "[Content_Types].xml":
            data = data.replace(b"</Types>", b'<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                                b'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
        elif info.filename == "xl/_rels/workbook.xml.rels":
            data = data.replace(b"</Relationships>", b'<Relationship Id="rIdSst" Type="http://schemas.openxmlformats'
                                b'.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
                                b"</Relationships>")
        out.append((info.filename, data))
    sst = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<sst xmlns="http://schemas.openxmlformats.org/'
           'spreadsheetml/2006/main" count="%d" uniqueCount="%d">' % (len(table), len(table))
           + "".join("<si><t>%s</t></si>" % t for t in table) + "</sst>")
    out.append(("xl/sharedStrings.xml", sst.encode("utf-8")))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in out:
            z.writestr(name, data)


def color_of(c):
    if c is None or c.rgb is None or not isinstance(c.rgb, str):
        return None
    return c.rgb


def dump(path):
    wb = openpyxl.load_workbook(path)
    out = {"sheets": [], "active": wb.active.title}
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is None and not c.has_style:
                    continue
                v = c.value
                if isinstance(v, (datetime.date, datetime.datetime, datetime.time)):
                    v = v.isoformat()
                cells[c.coordinate] = {
                    "v": v, "t": c.data_type, "b": bool(c.font.b), "i": bool(c.font.i),
                    "color": color_of(c.font.color), "fill": color_of(c.fill.fgColor) if c.fill.fill_type else None,
                    "h": c.alignment.horizontal, "fmt": c.number_format,
                    "comment": c.comment.text if c.comment else None,
                }
        widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
        out["sheets"].append({
            "name": ws.title, "cells": cells, "merged": sorted(str(r) for r in ws.merged_cells.ranges),
            "widths": widths, "freeze": ws.freeze_panes, "max_row": ws.max_row, "max_column": ws.max_column,
        })
    print(json.dumps(out, sort_keys=True))


def parts_diff(a, b):
    def digests(path):
        with zipfile.ZipFile(path) as z:
            return {n: hashlib.sha1(z.read(n)).hexdigest() for n in z.namelist()}
    da, db = digests(a), digests(b)
    for name in sorted(set(da) | set(db)):
        if da.get(name) != db.get(name):
            print(name)


def make_table(path, rows, cols):
    start = time.perf_counter()
    wb = openpyxl.Workbook()
    ws = wb.active
    for r in range(1, rows + 1):
        ws.append([("text %d-%d" % (r, c)) if c % 2 else r * c for c in range(1, cols + 1)])
    wb.save(path)
    print("seconds=%f" % (time.perf_counter() - start))


def read_table(path):
    start = time.perf_counter()
    wb = openpyxl.load_workbook(path)
    n = 0
    for row in wb.active.iter_rows(values_only=True):
        n += sum(1 for v in row if v is not None)
    print("cells=%d" % n)
    print("seconds=%f" % (time.perf_counter() - start))


def main():
    cmd = sys.argv[1]
    if cmd == "make-rich":
        make_rich(sys.argv[2])
    elif cmd == "dump":
        dump(sys.argv[2])
    elif cmd == "parts-diff":
        parts_diff(sys.argv[2], sys.argv[3])
    elif cmd == "make-table":
        make_table(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif cmd == "read-table":
        read_table(sys.argv[2])
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
