"""Prints what a written file holds as JSON, for the export tests.

read_table.py xls FILE   -> {"sheets": [{"name": ..., "rows": [[[ctype, value], ...], ...]}]}
                            through xlrd (.xls and .xlsx)
read_table.py html FILE  -> {"rows": [[text, ...], ...]} through html.parser
"""
import json
import sys
from html.parser import HTMLParser


def read_book(path):
    import xlrd
    book = xlrd.open_workbook(path)
    sheets = []
    for sheet in book.sheets():
        rows = []
        for r in range(sheet.nrows):
            rows.append([[c.ctype, c.value] for c in sheet.row(r)])
        sheets.append({"name": sheet.name, "rows": rows})
    return {"sheets": sheets}


class Table(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th"):
            self.cell = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def read_html(path):
    with open(path, encoding="utf-8") as f:
        parser = Table()
        parser.feed(f.read())
    return {"rows": parser.rows}


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    result = read_book(path) if kind == "xls" else read_html(path)
    json.dump(result, sys.stdout, ensure_ascii=False)
