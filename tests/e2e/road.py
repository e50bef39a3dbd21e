"""One working day at a new workstation, driven through the real window with real key presses
and read back through the accessibility bus: set-up, password, add stock, look it up in another
letter case, issue part of it, print a pallet label and location labels (read back by a barcode
reader), save the complete stock list as a workbook (read back by openpyxl), print the picking list, print and clear the end-of-day report, trace the batch, take stock of
the A locations and correct the difference, back up and exit. Every message box met is compared whole (title, text, buttons); every printed
sheet is compared line by line as it came out of the CUPS queue.

The same day runs on either store: a data folder chosen in the set-up window, or a database on the
tests' PostgreSQL server, set up through "Database Server...". What the day writes is read back
from the store, as the same bytes either way (see stores.py).

Usage: road.py PROGRAM WORK_FOLDER folder|database"""

import datetime
import json
import os
import pwd
import re
import subprocess
import sys
import time
from html import unescape

from desktop import Desktop, RoadFailure, descendants, items_of, names_of, text_of
from stores import DatabaseStore, FolderStore

PROGRAM, WORK, STORE = sys.argv[1], sys.argv[2], sys.argv[3]
SHEET_READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "read_sheet.py")
HOME = os.path.join(WORK, "home")
SITE = os.path.join(WORK, "site")
SETTINGS = os.path.join(HOME, "config", "radu2")
# cups-pdf writes each job into the PDF folder of the job's user.
PRINTED = os.path.join(pwd.getpwuid(os.getuid()).pw_dir, "PDF")

checks = []


def expect(what, seen, wanted):
    if seen != wanted:
        raise RoadFailure(f"{what}:\n  seen:   {seen!r}\n  wanted: {wanted!r}")
    checks.append(f"{what}: {seen!r}")


def expect_message(desktop, title, text, buttons):
    expect(f'message "{text}"', desktop.message(), {"title": title, "text": text, "buttons": buttons})


def printed_sheets():
    return set(os.listdir(PRINTED)) if os.path.isdir(PRINTED) else set()


def printed_sheet(desktop, before):
    """Waits for the PDF the queue writes for the job just sent, whole, and returns its path."""
    def probe():
        new = sorted(printed_sheets() - before)
        if not new:
            return None
        path = os.path.join(PRINTED, new[0])
        size = os.path.getsize(path)
        time.sleep(0.3)
        return path if size > 0 and os.path.getsize(path) == size else None
    return desktop.wait(f"a printed sheet in {PRINTED}", probe, 60)


def scanned(desktop, before):
    """What a barcode reader reads off the labels just printed: every page rasterised at 300 dpi,
    every symbol decoded, in the order the reader meets them."""
    path = printed_sheet(desktop, before)
    pages = os.path.join(WORK, "labels")
    os.makedirs(pages, exist_ok=True)
    subprocess.run(["pdftoppm", "-r", "300", "-gray", "-png", path, os.path.join(pages, "page")], check=True)
    os.remove(path)
    codes = []
    for page in sorted(os.listdir(pages)):
        found = subprocess.run(["zbarimg", "--raw", "-q", os.path.join(pages, page)], capture_output=True, text=True)
        codes += found.stdout.splitlines()
        os.remove(os.path.join(pages, page))
    return codes


def sheet_text(desktop, before):
    """Waits for the PDF the queue writes for the job just sent and returns its lines.

    Each word goes back to the character column and the line its position on the page gives, in
    the printer font's pitch (Liberation Mono for "Courier New": 0.6 em a character, 1.1333 em a
    line), counted from the leftmost word and the top line of its page."""
    path = printed_sheet(desktop, before)
    html = subprocess.run(["pdftotext", "-bbox", path, "-"], check=True, capture_output=True, text=True).stdout
    os.remove(path)
    lines = []
    for page in re.findall(r"<page.*?</page>", html, re.S):
        words = [(float(x), float(y), float(x_end), unescape(word)) for x, y, x_end, word in
                 re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">(.*?)</word>', page)]
        if not words:
            continue
        advance = sorted((x_end - x) / len(word) for x, _, x_end, word in words)[len(words) // 2]
        pitch = advance / 0.6 * 1.1333
        left, top = min(w[0] for w in words), min(w[1] for w in words)
        page_lines = {}
        for x, y, _, word in words:
            page_lines.setdefault(round((y - top) / pitch), []).append((round((x - left) / advance), word))
        for number in range(max(page_lines) + 1):
            line = ""
            for column, word in sorted(page_lines.get(number, [])):
                line = line.ljust(column) if len(line) <= column else line + " "
                line += word
            lines.append(line)
    return lines


def start_program():
    os.makedirs(os.path.join(HOME, "Documents"))
    os.makedirs(SITE)
    # The site names this workstation, as the README says: every record it writes carries it.
    os.makedirs(SETTINGS, mode=0o700)
    with open(os.path.join(SETTINGS, "workstation"), "wb") as file:
        file.write(b"PACK-1\r\n")
    environment = dict(os.environ, HOME=HOME, XDG_CONFIG_HOME=os.path.join(HOME, "config"),
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    log = open(os.path.join(WORK, "radu2.log"), "wb")
    return subprocess.Popen([PROGRAM], cwd=SITE, env=environment, stdout=log, stderr=subprocess.STDOUT)


def first_start(desktop, store):
    dialog = desktop.window("RADU2 Data Path Setup", "dialog")
    expect("set-up dialog's text",
           names_of(dialog, "label"),
           ["Please Select Where ORB Data Will Be Stored,", "A Save Folder Called Data Will Be Created.",
            "If you plan to use ORB on multiple machines over", "a network ensure the Data folder is held on the",
            "servers global drive and that all machines running", "ORB are set up to point to the same location.",
            "Destination Path"])
    path_box = desktop.control(dialog, "text", "Destination Path")
    expect("destination path at first", text_of(path_box), SITE + "/")
    desktop.expect_focus("tree", "Folders")
    if store.name == "folder":
        desktop.tab_to("push button", "Save Path And Continue")
        desktop.key("space")
    else:
        choose_database_server(desktop, store)

    expect_message(desktop, "Full or View Mode", "Allow This Workstation Full Access ?", ["Yes", "No"])
    desktop.expect_focus("push button", "Yes")
    desktop.key("Return")

    if store.name == "folder":
        expect("path file", open(os.path.join(SETTINGS, "orbpath"), "rb").read(),
               (store.data + "/\r\n").encode())
        expect("new data folder", sorted(os.listdir(store.data)), ["Backup", "WARNING.TXT", "eod"])
        expect("warning file", store.file("WARNING.TXT"), b"DO NOT MODIFY FILES IN THIS FOLDER\r\n")
    else:
        expect("database settings file", open(os.path.join(SETTINGS, "database"), "rb").read(),
               store.settings_file())
        expect("path file made", os.path.exists(os.path.join(SETTINGS, "orbpath")), False)
        expect("site folder with no data folder", os.listdir(SITE), [])


def choose_database_server(desktop, store):
    """The server typed into "ORB V2.0 Database Server", box by box, replacing what a box holds;
    the view-only role and the TLS choice are left as they are."""
    desktop.tab_to("push button", "Database Server...")
    desktop.key("space")
    dialog = desktop.window("ORB V2.0 Database Server", "dialog")
    boxes = ["Host", "Port", "Database", "User", "View Only User"]
    expect("database server boxes at first", [box_text(dialog, name, desktop) for name in boxes],
           ["", "5432", "", "", ""])
    for name, typed in (("Host", store.host), ("Port", store.port), ("Database", store.database),
                        ("User", store.user)):
        desktop.expect_focus("text", name)
        desktop.key("ctrl+a")
        desktop.type(typed)
        desktop.wait(f"{typed!r} in {name}", lambda: box_text(dialog, name, desktop) == typed)
        desktop.key("Tab")
    desktop.tab_to("push button", "Connect And Continue")
    desktop.key("space")


def password(desktop):
    for attempt, answer in ((1, "KVTQ"), (2, "kvtq")):
        # The first answer is in the wrong letter case, so a second prompt follows it.
        prompt = f"Enter Password Attempt {attempt} of 3"
        box = desktop.expect_focus("password text", prompt)
        dialog = desktop.window("ORB V2.0 Security Message", "dialog")
        expect(f"password prompt {attempt}",
               (names_of(dialog, "label"),
                names_of(dialog, "push button")),
               ([prompt], ["OK", "Cancel"]))
        desktop.type(answer)
        desktop.wait("the password typed", lambda: box.queryText().characterCount == len(answer))
        expect("password shown to a screen reader", answer in text_of(box), False)
        desktop.key("Return")


def box_text(window, name, desktop):
    return text_of(desktop.control(window, "text", name))


STOCK_LINE = b"ab100       B4711       BLUE WIDGETS                              10      A07         "


def add_stock(desktop, window, store):
    expect("mode display", box_text(window, "Workstation Mode", desktop), "    Full Mode")
    desktop.expect_focus("text", "Stock Code")
    for role, name, typed in (("text", "Stock Code", "ab100"), ("text", "Batch", "B4711"),
                              ("push button", "Clear Description", None),
                              ("text", "Description", "blue widgets"), ("text", "Quantity", "10"),
                              ("text", "Location", "a07")):
        desktop.expect_focus(role, name)
        if typed is not None:
            desktop.type(typed)
            desktop.wait(f"{typed!r} in {name}", lambda: box_text(window, name, desktop) == typed)
        desktop.key("Tab")
    desktop.expect_focus("push button", "Add to Stock")
    desktop.key("space")
    expect_message(desktop, "Info", "Stock File Updated", ["OK"])
    desktop.key("Return")
    desktop.expect_focus("text", "Stock Code")
    expect("entry boxes after the add",
           [box_text(window, name, desktop) for name in ("Stock Code", "Batch", "Description", "Quantity", "Location")],
           [""] * 5)
    expect("AB100's lines after the add", store.stock("AB100"), STOCK_LINE + b"\r\n")


def look_up_and_issue(desktop, window, store):
    desktop.type("AB100")
    stock_lines = desktop.control(window, "list", "Stock Lines")
    desktop.wait("the stock line listed", lambda: len(items_of(stock_lines)) == 1)
    expect("stock lines of AB100", items_of(stock_lines), [STOCK_LINE.decode().rstrip()])
    expect("total", box_text(window, "Total Of The Stock Lines", desktop), "Total: 10")
    expect("description proposed", box_text(window, "Description", desktop), "BLUE WIDGETS".ljust(40))

    desktop.tab_to("text", "Quantity")
    desktop.type("4")
    desktop.tab_to("list", "Stock Lines")
    desktop.key("space")
    desktop.wait("the stock line selected", lambda: items_of(stock_lines, selected_only=True) == [STOCK_LINE.decode().rstrip()])
    desktop.key("shift+Tab")
    desktop.tab_to("push button", "Issue Stock")
    desktop.key("space")
    desktop.expect_focus("text", "Quantity")
    picking = desktop.control(window, "list", "Picking List")
    desktop.wait("the picking line", lambda: len(items_of(picking)) == 1)
    expect("picking list", items_of(picking), [PICKING_LINE])
    expect("AB100's lines after the issue", store.stock("AB100"),
           b"ab100       B4711       BLUE WIDGETS                              6       A07         \r\n")


def print_labels(desktop, window):
    """A pallet label for the line on the list and a sheet of location labels, both from the stock
    line list's context menu, read back by a barcode reader."""
    stock_lines = desktop.control(window, "list", "Stock Lines")
    desktop.tab_to("list", "Stock Lines")
    desktop.key("space")
    desktop.wait("the stock line selected", lambda: len(items_of(stock_lines, selected_only=True)) == 1)
    before = printed_sheets()
    desktop.key("shift+F10")
    desktop.key("Down", "Return")
    expect("pallet label scanned", sorted(scanned(desktop, before)), ["A07", "B4711", "ab100"])
    desktop.key("shift+F10")
    desktop.key("Down", "Down", "Return")
    desktop.window("ORB V2.0 Location Labels")
    desktop.expect_focus("text", "Range Of Locations")
    before = printed_sheets()
    desktop.type("a01-a03")
    desktop.key("Return")
    expect("location labels scanned", sorted(scanned(desktop, before)), ["A01", "A02", "A03"])
    desktop.tab_to("push button", "Close")
    desktop.key("space")
    desktop.window("RADU2.0.170704")


STOCK_LINE_MENU = ["Print Pallet Label", "Location Labels...", "Save List As...",
                   "Save Complete Stock List As...", "Stock Take..."]


def choose_from_stock_line_menu(desktop, entry):
    """The stock line list's context menu by the keyboard (Shift+F10), down to the entry; the
    separators are passed over as the arrows pass them."""
    desktop.tab_to("list", "Stock Lines")
    desktop.key("shift+F10")
    desktop.key(*["Down"] * (STOCK_LINE_MENU.index(entry) + 1), "Return")


def save_complete_stock_list(desktop):
    """The complete stock list saved from the stock line list's context menu: the chooser opens
    in the documents folder with a dated name, Return saves it there, and a spreadsheet reader
    finds the line in it."""
    choose_from_stock_line_menu(desktop, "Save Complete Stock List As...")
    chooser = desktop.window("ORB V2.0 Save Full Stock List", "dialog")
    name = f"stock-list-{datetime.date.today():%Y-%m-%d}.xlsx"
    desktop.wait("the offered file name", lambda: name in [text_of(a) for a in descendants(chooser)
                                                            if a.getRoleName() == "text"])
    desktop.key("Return")
    path = os.path.join(HOME, "Documents", name)
    expect_message(desktop, "Info", f"Full Stock List Saved As {path}", ["OK"])
    desktop.key("Return")
    read = subprocess.run(["/usr/bin/python3", SHEET_READER, path], capture_output=True, text=True, check=True)
    rows = [[cell["value"] for cell in row] for row in json.loads(read.stdout)["rows"]]
    expect("saved stock list", rows,
           [["Stock Code", "Batch", "Description", "Quantity", "Location", "Quarantine"],
            ["ab100", "B4711", "BLUE WIDGETS", 6, "A07", None],
            ["Total", None, None, "=SUBTOTAL(109,D2:D2)", None, None]])
    desktop.window("RADU2.0.170704")


PICKING_LINE = "A07         ab100       B4711       BLUE WIDGETS                             4"


def print_picking_list(desktop):
    before = printed_sheets()
    desktop.tab_to("push button", "Print Pick List")
    desktop.key("space")
    dialog = desktop.window("Enter Details", "dialog")
    expect("details prompt", names_of(dialog, "label"),
           ["Picking List Details:"])
    desktop.type("DHL 0815")
    desktop.key("Return")
    expect("printed picking list", sheet_text(desktop, before),
           ["                                    PICKING LIST", "",
            "   PICKING LIST FOR DHL 0815", "",
            "   PLEASE TICK QUANTITY WHEN PICKED AND ENSURE ALL CARRIER DETAILS ARE COMPLETED", "",
            "Loc         Part No.    Batch       Description                              Qty", "",
            PICKING_LINE])


def print_end_of_day_report(desktop, store):
    desktop.tab_to("push button", "Print End Of Day Report")
    before = printed_sheets()
    desktop.key("space")
    expect_message(desktop, "Info", "Is The Printer Ready ?", ["Yes", "No"])
    desktop.key("Return")
    printed_at = datetime.datetime.now()
    expect_message(desktop, "Info", "Clear The End Of Day Report File", ["Yes", "No"])
    log = store.log().decode("cp1252").split("\r\n")
    lines = sheet_text(desktop, before)
    expect("report heading", lines[0], "                                 ORB SYSTEM END OF DAY REPORT")
    stamp = re.fullmatch(r"(\d\d/\d\d/\d\d\d\d) (\d\d:\d\d:\d\d)", lines[1])
    expect("report date", stamp is not None and stamp.group(1), printed_at.strftime("%d/%m/%Y"))
    # Blanks at the end of a line leave no mark on paper.
    expect("report body", lines[2:], [""] + [line.rstrip() for line in log[:-1]])
    expect("records in the log", [log[0], log[1], log[4], log[5]],
           ["Addition To Stock", STOCK_LINE.decode(), "Issue From Stock",
            "ab100       B4711       BLUE WIDGETS                              4       A07         "])
    expect("each record's time line names the workstation",
           [re.fullmatch(r"At \d\d:\d\d:\d\d on PACK-1", line) is not None for line in (log[2], log[6])],
           [True, True])
    log_bytes = store.log()
    desktop.key("Return")
    desktop.wait("the log emptied", lambda: store.log() == b"")
    # The cleared records are kept in the history of the day, unchanged.
    expect("history of the day", store.history(printed_at), log_bytes)


def trace_batch(desktop):
    """The cleared records, found again through the history by their batch typed in lower case."""
    desktop.tab_to("push button", "View EOD")
    desktop.key("space")
    desktop.window("ORB V2.0 End Of Day File Viewer")
    desktop.tab_to("push button", "History")
    desktop.key("space")
    window = desktop.window("ORB V2.0 Transaction History")
    desktop.expect_focus("text", "Search For")
    desktop.type("b4711")
    desktop.tab_to("push button", "Trace Batch")
    desktop.key("space")
    found = desktop.control(window, "list", "Records Found")
    desktop.wait("the records of the batch", lambda: len(items_of(found)) == 2)
    today = f"{datetime.date.today():%d/%m/%Y}"
    lines = items_of(found)
    expect("batch traced",
           [(line[:10], line[21:36].rstrip(), line[38:64].rstrip(), line[65:].rstrip()) for line in lines],
           [(today, "PACK-1", "Addition To Stock", STOCK_LINE.decode().rstrip()),
            (today, "PACK-1", "Issue From Stock",
             "ab100       B4711       BLUE WIDGETS                              4       A07")])
    expect("totals of the batch", items_of(desktop.control(window, "list", "Totals By Stock Code And Batch")),
           ["Stock Code  Batch       Added       Issued      Amendments",
            "ab100       B4711       10          4           0"])
    desktop.tab_to("push button", "Close")
    desktop.key("space")
    desktop.window("ORB V2.0 End Of Day File Viewer")
    desktop.tab_to("push button", "Close")
    desktop.key("space")
    desktop.window("RADU2.0.170704")


def stock_take(desktop, store):
    """A small blind stock take: the A locations listed with the expected figures hidden, the
    pallet's location scanned and 5 counted where 6 stand, the variance sheet printed through the
    queue. Another workstation issues from the pallet before the apply: the line is left and listed
    again where it stands, counted again in place, and the difference applied as an amendment."""
    choose_from_stock_line_menu(desktop, "Stock Take...")
    window = desktop.window("ORB V2.0 Stock Take")
    desktop.expect_focus("text", "Locations To Count")
    desktop.tab_to("check box", "Blind Count (Expected Figures Hidden)")
    desktop.key("space")
    desktop.tab_to("text", "Locations To Count")
    desktop.type("a0")
    desktop.key("Return")
    desktop.expect_focus("table", "Lines Counted")
    desktop.type("A07")
    desktop.key("Return")
    desktop.wait("the scanned location's line in the status line",
                 lambda: any(name.startswith("Counting A07") for name in names_of(window, "label")))
    desktop.type("5")
    desktop.key("Return")
    before = printed_sheets()
    desktop.tab_to("push button", "Print Variances")
    desktop.key("space")
    row = "A07        ab100      B4711      BLUE WIDGETS                6       5      -1 LESS"
    expect("variance sheet's line", [line for line in sheet_text(desktop, before) if line.startswith("A07")], [row])

    # Another workstation issues 2 of the 6 meanwhile.
    issued = b"ab100       B4711       BLUE WIDGETS                              4       A07\r\n"
    store.replace_stock("AB100", issued)
    desktop.tab_to("push button", "Apply Corrections")
    desktop.key("space")
    expect_message(desktop, "Info", "Apply 1 Corrections To The Stock Files ?\n1 Amended, 0 Amended To Zero, "
                   "0 Found Lines Added", ["Yes", "No"])
    desktop.key("Return")
    expect_message(desktop, "Info", "0 Corrections Applied\n1 Lines Were Left As They Are, Changed Since They "
                   "Were Counted; Their Lines Are Listed Again As They Stand, To Be Counted Where Marked RECOUNT:\n"
                   "ab100       B4711       BLUE WIDGETS                              6       A07", ["OK"])
    desktop.key("Return")
    expect("AB100's lines left as the other workstation made them", store.stock("AB100"), issued)
    # Counted again in place: the keyboard is on the line listed again.
    desktop.expect_focus("table", "Lines Counted")
    desktop.type("5")
    desktop.key("Return")
    desktop.tab_to("push button", "Apply Corrections")
    desktop.key("space")
    expect_message(desktop, "Info", "Apply 1 Corrections To The Stock Files ?\n1 Amended, 0 Amended To Zero, "
                   "0 Found Lines Added", ["Yes", "No"])
    desktop.key("Return")
    expect_message(desktop, "Info", "1 Corrections Applied", ["OK"])
    desktop.key("Return")
    expect("AB100's lines after the stock take", store.stock("AB100"), COUNTED)
    desktop.tab_to("push button", "Close")
    desktop.key("space")
    desktop.window("RADU2.0.170704")


COUNTED = b"ab100       B4711       BLUE WIDGETS                              5       A07\r\n"


def back_up_and_exit(desktop, program, store):
    desktop.tab_to("push button", "BackUp Files And Exit")
    desktop.key("space")
    expect_message(desktop, "Info", "Are You Sure Want To Quit ORB", ["Yes", "No"])
    desktop.key("Return")
    expect_message(desktop, "ORB AutoBackup", "ORB Will Now Backup All Stock Files", ["OK"])
    desktop.key("Return")
    if store.name == "folder":
        # The stock file, the log, the notice and the day's history.
        expect_message(desktop, "AutoBackup Complete", "Backup Of 4 Files Complete!", ["OK"])
    else:
        expect_message(desktop, "ORB AutoBackup", f"The Stock Record Is Kept In The database {store.database} "
                       f"on {store.host}, Whose Backups Keep It", ["OK"])
    desktop.key("Return")
    # The stock take's amendment is in the log, backed up above; cleared into the history now.
    expect_message(desktop, "Info", "End Of Day Report File Is Not Empty\nClear The File Now ?", ["Yes", "No"])
    today = datetime.date.today()
    log, history = store.log(), store.history(today)
    expect("the log's records before the clearing", log.split(b"\r\n")[:2], [b"Amend Stock Item", COUNTED[:-2]])
    desktop.key("Return")
    expect("exit status", program.wait(20), 0)
    expect("log after the clearing", store.log(), b"")
    expect("history of the day after the clearing", store.history(today), history + log)
    expect("AB100's lines at the end", store.stock("AB100"), COUNTED)
    if store.name == "folder":
        backup = os.path.join(store.data, "Backup")
        expect("backed up stock file", open(os.path.join(backup, "AB100"), "rb").read(), store.stock("AB100"))
        expect("backed up files", sorted(n for n in os.listdir(backup) if not n.startswith(".")),
               ["AB100", "Backup.txt", "History", "WARNING.TXT", "eod"])
        expect("backed up history", os.listdir(os.path.join(backup, "History")), [f"{today:%Y-%m-%d}.eod"])
    else:
        expect("site folder at the end", os.listdir(SITE), [])


def drive(store):
    """The day on the store given; the exit status of the road."""
    started = time.monotonic()
    program = start_program()
    desktop = Desktop(os.environ["DISPLAY"], program.pid)
    try:
        first_start(desktop, store)
        password(desktop)
        window = desktop.window("RADU2.0.170704")
        add_stock(desktop, window, store)
        look_up_and_issue(desktop, window, store)
        print_labels(desktop, window)
        save_complete_stock_list(desktop)
        print_picking_list(desktop)
        print_end_of_day_report(desktop, store)
        trace_batch(desktop)
        stock_take(desktop, store)
        back_up_and_exit(desktop, program, store)
        expect("controls a screen reader cannot name", sorted(desktop.unnamed), [])
    except RoadFailure as failure:
        print("Read so far:\n" + "\n".join("  " + line for line in desktop.transcript), file=sys.stderr)
        print(f"FAILED after {len(checks)} checks: {failure}", file=sys.stderr)
        print(open(os.path.join(WORK, "radu2.log"), errors="replace").read(), file=sys.stderr)
        return 1
    finally:
        # Before the store is dropped, whatever ended the road.
        if program.poll() is None:
            program.kill()
            program.wait()
    print("What the road met on the screen:")
    print("\n".join("  " + line for line in desktop.transcript))
    print(f"What it compared (screen, printed sheets, the {store.name}):")
    print("\n".join("  " + line for line in checks))
    print(f"{len(desktop.named)} controls met that a user can reach, every one with a name.")
    print(f"The road on the {store.name} passed: {len(checks)} checks in {time.monotonic() - started:.1f} s.")
    return 0


def main():
    store = FolderStore(SITE) if STORE == "folder" else DatabaseStore(os.environ["RADU2_TEST_PG"])
    with store:
        return drive(store)


if __name__ == "__main__":
    sys.exit(main())
