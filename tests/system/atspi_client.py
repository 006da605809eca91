#!/usr/bin/python3
"""A screen reader's view of the running program, through AT-SPI: finds the program's window,
reads its list as a table (each cell's name and text) and its button, selects a row, reads the
selection back and presses the button through its action, as assistive technology does. Where
Qt's bridge offers the Selection interface (Qt 6.5 and later) the row is selected and read back
through it, and the Table interface agrees; with an older Qt, which offers it for no object, the
row is selected through the Table interface. Prints what it checked; exits 1 with the reason at
the first thing that is not as a screen reader needs it.

    atspi_client.py PID

It runs as a process of its own, so that it joins the case's session bus.
"""
import re
import sys
import time

import pyatspi

sys.dont_write_bytecode = True  # no compiled copies in the source tree
# The suite's deadline for every wait: a loaded machine may be slow to register the program on
# the bus.
from fixtures.support import DEADLINE  # noqa: E402

HEADERS = ["変数定義名", "値", "説明", "日本語説明"]
# The names a screen reader reads in each row's cells: what the list shows, except the first
# row's empty first cell, which is named for what the row is (its text stays what it shows).
ROWS = [
    ["Simple beep", "$ffffffff", "コンピュータのスピーカーによる標準ビープ音", ""],
    ["MB_ICONASTERISK", "$00000040", "SystemAsterisk", "メッセージ（情報）"],
    ["MB_ICONEXCLAMATION", "$00000030", "SystemExclamation", "メッセージ（警告）"],
    ["MB_ICONHAND", "$00000010", "SystemHand", "システムエラー"],
    ["MB_ICONQUESTION", "$00000020", "SystemQuestion", "メッセージ（問い合わせ）"],
    ["MB_OK", "$00000000", "SystemDefault", "一般の警告音"],
]
SHOWN = [[""] + ROWS[0][1:]] + ROWS[1:]


def fail(reason):
    print(f"FAIL: {reason}", file=sys.stderr)
    sys.exit(1)


def poll(condition, what):
    deadline = time.monotonic() + DEADLINE
    while True:
        try:
            result = condition()
        except Exception:  # an object still being registered may not answer yet
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            fail(f"{what} within {DEADLINE:.0f} s")
        time.sleep(0.1)


def program_window(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            for child in app:
                if child is not None and child.name == "Quorvane":
                    return child
    return None


def child_with_role(parent, role):
    return next((child for child in parent if child is not None and child.getRole() == role),
                None)


def text_of(accessible):
    try:
        text = accessible.queryText()
    except NotImplementedError:
        fail(f"the cell \"{accessible.name}\" has no Text interface")
    return text.getText(0, -1)


def qt_version(pid):
    """The version of the Qt library the program has loaded, as a tuple."""
    with open(f"/proc/{pid}/maps") as maps:
        found = re.search(r"libQt6Core\.so\.(\d+)\.(\d+)", maps.read())
    if not found:
        fail("the program has no Qt 6 core library loaded")
    return int(found.group(1)), int(found.group(2))


def selection_of(listed):
    try:
        return listed.querySelection()
    except NotImplementedError:
        return None


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def sensitive(accessible):
    return accessible.getState().contains(pyatspi.STATE_SENSITIVE)


def main():
    pid = int(sys.argv[1])
    window = poll(lambda: program_window(pid), "no window \"Quorvane\" of the program on the bus")
    if window.getRole() != pyatspi.ROLE_FRAME:
        fail(f"the window's role is \"{window.getRoleName()}\", expected \"frame\"")

    button = poll(lambda: child_with_role(window, pyatspi.ROLE_PUSH_BUTTON), "no push button")
    if button.name != "MessageBeep":
        fail(f"the button is named \"{button.name}\", expected \"MessageBeep\"")
    if sensitive(button):
        fail("the button is sensitive with no row selected")

    lists = [child for child in window if child is not None and child.name == "Beep types"]
    if not lists:
        fail("no control named \"Beep types\": " + ", ".join(
            f"{child.getRoleName()} \"{child.name}\"" for child in window))
    listed = lists[0]
    if listed.getRole() != pyatspi.ROLE_TABLE:
        fail(f"the list's role is \"{listed.getRoleName()}\", expected \"table\"")
    table = listed.queryTable()
    if (table.nRows, table.nColumns) != (len(ROWS), len(HEADERS)):
        fail(f"the list has {table.nRows} rows of {table.nColumns} columns, expected 6 of 4")
    headers = [table.getColumnHeader(column).name for column in range(table.nColumns)]
    if headers != HEADERS:
        fail(f"the headers read {headers}, expected {HEADERS}")
    for row in range(len(ROWS)):
        cells = [table.getAccessibleAt(row, column) for column in range(table.nColumns)]
        if any(cell.getRole() != pyatspi.ROLE_TABLE_CELL for cell in cells):
            fail(f"row {row + 1}'s cells have the roles {[c.getRoleName() for c in cells]}")
        names = [cell.name for cell in cells]
        if names != ROWS[row]:
            fail(f"row {row + 1} reads {names}, expected {ROWS[row]}")
        texts = [text_of(cell) for cell in cells]
        if texts != SHOWN[row]:
            fail(f"row {row + 1}'s cells hold the texts {texts}, expected {SHOWN[row]}")
        # A screen reader reads the cells that show; each cell's description tells the others,
        # after their headers (the fourth column lies beyond the window's right edge).
        hidden = ". ".join(f"{HEADERS[column]} {SHOWN[row][column]}"
                           for column, cell in enumerate(cells)
                           if SHOWN[row][column] and not showing(cell))
        descriptions = {cell.description for cell in cells}
        if descriptions != {hidden}:
            fail(f"row {row + 1}'s cells are described as {descriptions}, expected "
                 f"\"{hidden}\"")
        if row > 0 and showing(cells[3]):
            fail(f"row {row + 1}'s fourth cell, beyond the window's edge, claims to show")
    offered = qt_version(pid) >= (6, 5)
    selection = selection_of(listed)
    if (selection is not None) != offered:
        fail(f"the list {'lacks' if offered else 'offers'} the Selection interface with Qt "
             f"{'.'.join(map(str, qt_version(pid)))}")
    selected_cells = selection.nSelectedChildren if selection is not None else 0
    if selected_cells != 0 or table.nSelectedRows != 0:
        fail(f"{selected_cells} cells and {table.nSelectedRows} rows selected at start, expected "
             "none")
    print(f"read: frame \"Quorvane\", table \"Beep types\" with {table.nRows} rows, "
          f"{table.nColumns} headers and every name and text, nothing selected, button "
          "\"MessageBeep\" insensitive")

    # Row 3 plays the warning, long enough to be heard whole at the sink. Any of its cells
    # selects the whole row.
    if selection is not None:
        if not selection.selectChild(table.getIndexAt(2, 1)):
            fail("the list refused to select row 3's second cell through its Selection "
                 "interface")
    elif not table.addRowSelection(2):
        fail("the list refused to select row 3 through its Table interface")
    poll(lambda: table.isRowSelected(2), "row 3 not selected")
    poll(lambda: sensitive(button), "the button did not become sensitive after the selection")
    if table.getSelectedRows() != [2]:
        fail(f"the Table interface reports the rows {table.getSelectedRows()} selected, "
             "expected row 3 alone")
    marked = [[table.getAccessibleAt(row, column).getState().contains(pyatspi.STATE_SELECTED)
               for column in range(table.nColumns)] for row in range(len(ROWS))]
    if marked != [[row == 2] * table.nColumns for row in range(len(ROWS))]:
        fail(f"the cells report themselves selected as {marked}, expected row 3's alone")
    if selection is not None:
        selected = [selection.getSelectedChild(i).name
                    for i in range(selection.nSelectedChildren)]
        if selected != ROWS[2]:
            fail(f"the Selection interface reports the cells {selected} selected, expected row "
                 f"3's {ROWS[2]}")
        chosen = [selection.isChildSelected(table.getIndexAt(row, 0)) for row in range(len(ROWS))]
        if chosen != [row == 2 for row in range(len(ROWS))]:
            fail(f"the Selection interface reports the rows' first cells selected as {chosen}")
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail(f"the button's actions are {names}, without \"Press\"")
    if not action.doAction(names.index("Press")):
        fail("the button's press action failed")
    print(f"selected row 3 through the {'Selection' if selection is not None else 'Table'} "
          "interface; the Table interface and the cells' states report it alone; pressed the "
          "button through its action")


if __name__ == "__main__":
    main()
