#!/usr/bin/python3
"""Prints a workbook as JSON, read by openpyxl, so tests check files with a reader of their own.

    workbook_dump.py FILE

{"sheets": [names], "maxRow": n, "maxColumn": n,
 "rows": [[null | {"value", "type", "bold", "format"}, ...], ...]   (first sheet, every row)
 "widths": {"A": 12.7, ...}}                                         (columns given a width)
A date cell's "value" is its serial number and "type" is "date"; numbers are "number", texts "text".
"""
import datetime
import json
import sys

import openpyxl
from openpyxl.utils import datetime as xldate

EPOCH = datetime.datetime(1899, 12, 30)


def serial(value):
    if isinstance(value, datetime.timedelta):
        return value.total_seconds() / 86400
    if isinstance(value, datetime.time):
        return (value.hour * 3600 + value.minute * 60 + value.second + value.microsecond / 1e6) / 86400
    if isinstance(value, datetime.datetime):
        return xldate.to_excel(value)
    if isinstance(value, datetime.date):
        return xldate.to_excel(datetime.datetime.combine(value, datetime.time()))
    raise TypeError(type(value))


def cell_json(cell):
    if cell.value is None:
        return None
    out = {"bold": bool(cell.font and cell.font.b), "format": cell.number_format}
    if cell.is_date:
        out.update(value=serial(cell.value), type="date")
    elif isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool):
        out.update(value=cell.value, type="number")
    else:
        out.update(value=str(cell.value), type="text")
    return out


def main(path):
    # Opened as a stream: openpyxl judges a file by its contents then, not by a name ending in ".xls".
    with open(path, "rb") as stream:
        book = openpyxl.load_workbook(stream)
    sheet = book.worksheets[0]
    rows = [[cell_json(c) for c in row] for row in sheet.iter_rows()]
    widths = {key: dim.width for key, dim in sheet.column_dimensions.items() if dim.customWidth}
    json.dump({"sheets": book.sheetnames, "maxRow": sheet.max_row, "maxColumn": sheet.max_column,
               "rows": rows, "widths": widths}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
