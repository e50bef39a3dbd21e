#!/usr/bin/python3
"""Reads a saved list back the way a spreadsheet program would and prints what it holds as JSON.

A .xlsx is opened with openpyxl twice: once for the cells as stored (types, formulas, formats,
the frozen pane, the autofilter, column widths, bold headings) and once for the values a
spreadsheet last computed (the cached results of the formulas). A .csv is read with Python's
csv module after its byte-order mark.
"""
import csv
import datetime
import json
import sys

import openpyxl


def plain(value):
    if isinstance(value, datetime.datetime):
        if value.time() == datetime.time(0):
            return value.date().isoformat()
        return value.isoformat()
    if isinstance(value, (datetime.date, datetime.time)):
        return value.isoformat()
    return value


def kind(cell):
    if cell.value is None:
        return None
    if cell.data_type == "f":
        return "formula"
    if cell.is_date:
        return "time" if isinstance(cell.value, datetime.time) else "date"
    return {"s": "text", "n": "number", "inlineStr": "text"}.get(cell.data_type, cell.data_type)


def read_xlsx(path):
    stored = openpyxl.load_workbook(path)
    computed = openpyxl.load_workbook(path, data_only=True)
    sheet, values = stored.active, computed.active
    rows = []
    for row, value_row in zip(sheet.iter_rows(), values.iter_rows()):
        rows.append([{"type": kind(c), "value": plain(c.value), "computed": plain(v.value),
                      "bold": bool(c.font and c.font.b)} for c, v in zip(row, value_row)])
    widths = {letter: dim.width for letter, dim in sheet.column_dimensions.items()}
    return {"sheets": stored.sheetnames, "freeze": sheet.freeze_panes,
            "autofilter": sheet.auto_filter.ref, "widths": widths, "rows": rows}


def read_csv(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return {"rows": list(csv.reader(f))}


path = sys.argv[1]
print(json.dumps(read_csv(path) if path.lower().endswith(".csv") else read_xlsx(path)))
