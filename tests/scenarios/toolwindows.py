"""The tool windows as the scenarios reach them: a window by its title, its
client area, a toolbar slot clicked, pure red chosen in the colour window,
a tile of the brush window's pattern pane."""
TOOLBAR = "ツール"
COLOUR = "カラー"
PATTERN_PANE = "パターン"  # the brush window's title while it shows its pattern pane
STAMP_SLOT = 3


def tool_window(dump, title):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == title), None)


def client_of(window):
    return next(c for c in window.children if c.cls == "QWidget")


def click_slot(s, app, slot):
    """The toolbar's tool of that slot (two slots of 24 pixels a row)."""
    grid = client_of(s.wait_dump(app, lambda d: tool_window(d, TOOLBAR), "the toolbar"))
    s.click(grid["x"] + (slot % 2) * 24 + 13, grid["y"] + (slot // 2) * 24 + 13)


def colour_texts(dump):
    window = tool_window(dump, COLOUR)
    return window.texts() if window else []


def pick_pure_red(s, app):
    """A click on the top-right corner of the colour window's square makes
    pure red the foreground; its text then reads #FF0000."""
    colour = s.wait_dump(app, lambda d: tool_window(d, COLOUR), "the colour window")
    client = client_of(colour)
    s.click(client["x"] + 52 + 127, client["y"] + 4)
    s.wait_dump(app, lambda d: "#FF0000" in colour_texts(d), "the colour text #FF0000", describe=colour_texts)


def pattern_tile(pane, index):
    """The middle of a tile in the first row of the pattern pane's list, in
    the catalogue view (25-pixel tiles) right of the folder tree and its
    splitter band (100 pixels), below the head panel without the preview (24)."""
    area = client_of(pane)
    return area["x"] + 100 + index * 25 + 12, area["y"] + 24 + 12
